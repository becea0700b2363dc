// The GL's errors, read where a render can tell what it was doing, and the way
// tests make the GL refuse memory or a context.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace ombrel {

// Throws an ApiError naming what the render was doing when the GL has reported
// an error since the last check ("out of GL memory while uploading a mesh");
// every error the GL holds is read.
void checkGl(const char* doing);

// Forgets the errors the GL holds from before (a render that failed part-way).
void forgetGlErrors();

// The GL calls that make a buffer's store and a texture's image. With
// OMBREL_GL_FAILS=<n>[ <anything>], the n-th of them since the variable took
// this value fails as the GL's own fails out of memory: the buffer or texture is
// left empty and the next check reports GL_OUT_OF_MEMORY (the rest of the value
// lets a test ask for the same n again).
void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void texImage2D(GLenum target, GLint level, GLint format, GLsizei width, GLsizei height, GLenum pixelFormat,
                GLenum type, const void* pixels);

// OMBREL_GL_FAILS=context: no GL context can be made, as on a system whose GL
// cannot open.
bool glContextRefused();

}  // namespace ombrel
