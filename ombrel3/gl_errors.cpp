#include "gl_errors.h"

#include "api_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>

namespace ombrel {
namespace {

// Set when the seam made a call fail: the GL itself saw nothing wrong.
bool g_refused = false;

// Whether this store or image is the one OMBREL_GL_FAILS asks to fail. Only
// the thread holding the context makes them.
bool allocationRefused() {
    static std::string value;
    static long made = 0;
    const char* env = std::getenv("OMBREL_GL_FAILS");
    if (!env || std::strcmp(env, "context") == 0) {
        value.clear();
        return false;
    }
    if (value != env) {
        value = env;
        made = 0;
    }
    if (++made != std::strtol(env, nullptr, 10)) return false;
    g_refused = true;
    return true;
}

// The n-th of what env's value counts, since it took this value.
bool nthOf(const char* prefix, std::string& value, long& made) {
    const char* env = std::getenv("OMBREL_GL_FAILS");
    const std::size_t n = std::strlen(prefix);
    if (!env || std::strncmp(env, prefix, n) != 0) {
        value.clear();
        return false;
    }
    if (value != env) {
        value = env;
        made = 0;
    }
    return ++made == std::strtol(env + n, nullptr, 10);
}

const char* errorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "invalid enum";
        case GL_INVALID_VALUE: return "invalid value";
        case GL_INVALID_OPERATION: return "invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
        default: return "unknown";
    }
}

}  // namespace

void checkGl(const char* doing) {
    GLenum first = g_refused ? GL_OUT_OF_MEMORY : GL_NO_ERROR;
    g_refused = false;
    bool outOfMemory = first == GL_OUT_OF_MEMORY;
    // A bound on the reads: a lost context may report an error for ever.
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = e;
        outOfMemory = outOfMemory || e == GL_OUT_OF_MEMORY;
    }
    if (first == GL_NO_ERROR) return;
    // Running out of memory is the cause of whatever else failed with it.
    if (outOfMemory) throw ApiError(std::string("out of GL memory while ") + doing);
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(first));
    throw ApiError(std::string("GL error ") + code + " (" + errorName(first) + ") while " + doing);
}

void forgetGlErrors() {
    g_refused = false;
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (allocationRefused()) {
        glBufferData(target, 0, nullptr, usage);
        return;
    }
    glBufferData(target, size, data, usage);
}

void texImage2D(GLenum target, GLint level, GLint format, GLsizei width, GLsizei height, GLenum pixelFormat,
                GLenum type, const void* pixels) {
    if (allocationRefused()) {
        glTexImage2D(target, level, format, 0, 0, 0, pixelFormat, type, nullptr);
        return;
    }
    glTexImage2D(target, level, format, width, height, 0, pixelFormat, type, pixels);
}

void texStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height) {
    if (allocationRefused()) return;  // the texture stays without images
    glTexStorage2D(target, levels, format, width, height);
}

bool memoryRefused() {
    static std::string value;
    static long made = 0;
    const char* env = std::getenv("OMBREL_GL_FAILS");
    return (env && std::strcmp(env, "memory") == 0) || nthOf("memory ", value, made);
}

void failForMemory(const char* doing) { throw ApiError(std::string("not enough memory while ") + doing); }

void needMemory(std::size_t bytes, const char* doing) {
    if (memoryRefused()) failForMemory(doing);
    if (bytes == 0) return;
    // Mapped, not allocated: freeing a large block would move the allocator's
    // line between what it maps and what it keeps.
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) failForMemory(doing);
    ::munmap(room, bytes);
}

bool glContextRefused() {
    const char* env = std::getenv("OMBREL_GL_FAILS");
    return env && std::strcmp(env, "context") == 0;
}

bool glVersionRefused() {
    const char* env = std::getenv("OMBREL_GL_FAILS");
    return env && std::strcmp(env, "version") == 0;
}

}  // namespace ombrel
