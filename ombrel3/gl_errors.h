// The GL's errors, read where a render can tell what it was doing, and the way
// tests make the GL refuse memory or a context.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstddef>
#include <new>
#include <vector>

namespace ombrel {

// Throws an ApiError naming what the render was doing when the GL has reported
// an error since the last check ("out of GL memory while uploading a mesh");
// every error the GL holds is read.
void checkGl(const char* doing);

// Forgets the errors the GL holds from before (a render that failed part-way).
void forgetGlErrors();

// The GL calls that make a buffer's store and a texture's images. With
// OMBREL_GL_FAILS=<n>[ <anything>], the n-th of them since the variable took
// this value fails as the GL's own fails out of memory: the buffer or texture is
// left empty and the next check reports GL_OUT_OF_MEMORY (the rest of the value
// lets a test ask for the same n again).
void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void texImage2D(GLenum target, GLint level, GLint format, GLsizei width, GLsizei height, GLenum pixelFormat,
                GLenum type, const void* pixels);
void texStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height);

// Memory a render makes sure of before a step that cannot fail cleanly without
// it: the room its workers use, and what the GL's driver takes to draw, which
// it does not always report but may crash for want of. Throws an ApiError
// "not enough memory while <doing>" when the bytes cannot be had. With
// OMBREL_GL_FAILS=memory <n>[ <anything>], the n-th of these checks since the
// variable took this value fails; with OMBREL_GL_FAILS=memory, every one.
void needMemory(std::size_t bytes, const char* doing);
[[noreturn]] void failForMemory(const char* doing);
bool memoryRefused();
template <class T>
void reserveOrFail(std::vector<T>& room, std::size_t count, const char* doing) {
    if (memoryRefused()) failForMemory(doing);
    try {
        room.reserve(count);
    } catch (const std::bad_alloc&) {
        failForMemory(doing);
    }
}

// OMBREL_GL_FAILS=context: no GL context can be made, as on a system whose GL
// cannot open.
bool glContextRefused();
// OMBREL_GL_FAILS=version: the display opens but the driver refuses an OpenGL
// 3.3 core context, as one too old does.
bool glVersionRefused();

}  // namespace ombrel
