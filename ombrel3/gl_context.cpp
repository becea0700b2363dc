#include "gl_context.h"

#include "api_support.h"
#include "engine_state.h"
#include "gl_errors.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ombrel {
namespace {

struct Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool hardware = false;
    bool wantedHardware = false;
    bool made = false;
    bool loggedNoGpu = false;
    bool loggedFailure = false;  // since a context was last made
    GlInfo info;
    uint64_t nextSerial = 1;
    // A driver that cannot give what the renderer needs will not at the next
    // paint either, and each try costs loading it: after the n-th refusal in a
    // row, the next 2^n - 1 renders (at most 63) fail without trying.
    int refusals = 0, waiting = 0;
    std::string refusedWhy;
    uint64_t attempts = 0;
};

// What keeps a context from being made: a lack that may pass (memory, a
// display that failed to open) or the driver's refusal of what is asked.
enum class Made { yes, failed, refused };

// Loads the GL's vendor library while memory is there: the EGL dispatcher
// loads it once, at its first call, and a load that failed for want of memory
// leaves no display to be had for as long as the process lives.
[[maybe_unused]] const bool g_vendorLoaded = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS) != nullptr;

Context& ctx() {
    static Context c;
    return c;
}

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLDisplay openSoftware() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// A display on a hardware device: one that names a DRM node and is not Mesa's
// software device.
EGLDisplay openHardware() {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryString =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!queryDevices || !queryString || !getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLint count = 0;
    if (!queryDevices(0, nullptr, &count) || count <= 0) return EGL_NO_DISPLAY;
    std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
    queryDevices(count, devices.data(), &count);
    for (EGLDeviceEXT d : devices) {
        const char* ext = queryString(d, EGL_EXTENSIONS);
        if (hasExtension(ext, "EGL_MESA_device_software") || !hasExtension(ext, "EGL_EXT_device_drm")) continue;
        EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, d, nullptr);
        if (dpy != EGL_NO_DISPLAY) return dpy;
    }
    return EGL_NO_DISPLAY;
}

Made createOn(Context& c, EGLDisplay dpy, std::string& why) {
    ++c.attempts;
    if (dpy == EGL_NO_DISPLAY) {
        why = "no EGL display";
        return Made::failed;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        why = "eglInitialize failed";
        return Made::failed;
    }
    if (!hasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        !eglBindAPI(EGL_OPENGL_API)) {
        why = "the display offers no surfaceless OpenGL";
        eglTerminate(dpy);
        return Made::refused;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(dpy, configAttribs, &config, 1, &configs);
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = glVersionRefused()
                             ? EGL_NO_CONTEXT
                             : eglCreateContext(dpy, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // Short of memory, the driver says so; anything else, it will say again.
        const bool memory = eglGetError() == EGL_BAD_ALLOC;
        why = memory ? "not enough memory for an OpenGL context" : "no OpenGL 3.3 core context";
        if (context != EGL_NO_CONTEXT) eglDestroyContext(dpy, context);
        eglTerminate(dpy);
        return memory ? Made::failed : Made::refused;
    }
    c.display = dpy;
    c.context = context;
    GLint glMajor = 0, glMinor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &glMajor);
    glGetIntegerv(GL_MINOR_VERSION, &glMinor);
    bool clip = glMajor > 4 || (glMajor == 4 && glMinor >= 5);
    bool storage = glMajor > 4 || (glMajor == 4 && glMinor >= 2);
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        clip = clip || std::strcmp(name, "GL_ARB_clip_control") == 0;
        storage = storage || std::strcmp(name, "GL_ARB_texture_storage") == 0;
    }
    c.info.clipControl = clip;
    c.info.textureStorage = storage;
    c.info.serial = c.nextSerial++;
    logLine(1, std::string("rendering with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return Made::yes;
}

}  // namespace

void releaseGl() {
    Context& c = ctx();
    if (c.context != EGL_NO_CONTEXT) {
        eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(c.display, c.context);
        // The display stays initialised: terminating it lets the driver unload
        // and reload on the next switch, and what the driver kept is lost each time.
    }
    c.context = EGL_NO_CONTEXT;
    c.display = EGL_NO_DISPLAY;
    c.made = false;
}

const GlInfo& makeGlCurrent(bool accelerator) {
    Context& c = ctx();
    if ((glContextRefused() || glVersionRefused()) && c.made) releaseGl();
    if (c.made && c.wantedHardware == accelerator) {
        if (eglGetCurrentContext() != c.context) eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context);
        return c.info;
    }
    if (c.made) releaseGl();
    if (c.wantedHardware != accelerator) c.refusals = c.waiting = 0;
    c.wantedHardware = accelerator;
    if (c.waiting > 0) {
        --c.waiting;
        throw ApiError("no OpenGL context can be made: " + c.refusedWhy);
    }
    std::string why;
    auto made = [&](bool hardware) -> const GlInfo& {
        c.made = true;
        c.hardware = hardware;
        c.loggedFailure = false;
        c.refusals = 0;
        return c.info;
    };
    if (accelerator) {
        if (!glContextRefused() && createOn(c, openHardware(), why) == Made::yes) return made(true);
        if (!c.loggedNoGpu) logLine(1, "no hardware GPU for rendering (" + why + "); rendering in software");
        c.loggedNoGpu = true;
    }
    // Tried again at the next render: what kept it from opening may have gone.
    Made result = Made::failed;
    if (glContextRefused()) {
        why = "the GL refused";
    } else {
        result = createOn(c, openSoftware(), why);
        if (result == Made::yes) return made(false);
    }
    if (result == Made::refused) {
        c.refusals = std::min(c.refusals + 1, 6);
        c.waiting = (1 << c.refusals) - 1;
        c.refusedWhy = why;
    } else {
        c.refusals = 0;
    }
    if (!c.loggedFailure) logLine(2, "cannot render: " + why);
    c.loggedFailure = true;
    throw ApiError("no OpenGL context can be made: " + why);
}

uint64_t glContextAttempts() { return ctx().attempts; }

}  // namespace ombrel
