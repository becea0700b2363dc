#include "gl_errors.h"

#include "api_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

bool glContextRefused() {
    const char* env = std::getenv("OMBREL_GL_FAILS");
    return env && std::strcmp(env, "context") == 0;
}

}  // namespace ombrel
