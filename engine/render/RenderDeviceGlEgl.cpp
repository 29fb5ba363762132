// GL backend: an EGL context with no surface on Mesa's surfaceless platform, so frames can be drawn
// into frame buffers with no display server and no GPU (llvmpipe).
#include <epoxy/egl.h>

#include <fmt/format.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderDeviceGl.h"

namespace engine::gl {

namespace {

// Finds, initialises and hands out the one display that CreateEglSurfacelessContext builds on. The
// static initialiser runs on the first call only, even when threads race for it, so a failure is
// remembered too: later calls return EGL_NO_DISPLAY without trying or logging again.
EGLDisplay SurfacelessDisplay() {
    // The display is made once per process and never terminated: terminating it would pull the rug
    // from under any other device's context.
    static EGLDisplay display = [] {
        // Asking with EGL_NO_DISPLAY yields the client extensions, which can be read before a
        // display exists. An EGL that cannot answer this returns null, taken here as an empty
        // list.
        const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        const std::string clientExt = ext ? ext : "";
        EGLDisplay d = EGL_NO_DISPLAY;
        if (clientExt.find("EGL_MESA_platform_surfaceless") != std::string::npos &&
            clientExt.find("EGL_EXT_platform_base") != std::string::npos)
            d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) {
            Debug::LogError("render: EGL has no surfaceless platform (client extensions: " + clientExt + ")");
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            Debug::LogError("render: eglInitialize failed on the surfaceless platform");
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

// Owns the context but only borrows the display, which outlives it. The context is made current
// with no draw or read surface, so drawing needs a frame buffer object.
class EglContext final : public ContextOwner {
public:
    EglContext(EGLDisplay d, EGLContext c) : display(d), context(c) {}
    ~EglContext() override {
        // A context that is still current is only marked for deletion, so it is released from this
        // thread first for the destroy to take effect.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
    // Render and RenderOverlay call this before their GL work, so the common case of a context
    // that is already current skips the switch.
    bool MakeCurrent() override {
        if (eglGetCurrentContext() == context) return true;
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }

private:
    EGLDisplay display;
    EGLContext context;
};

}  // namespace

std::unique_ptr<ContextOwner> CreateEglSurfacelessContext(bool gles) {
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    const char* api = gles ? "GLES 3.0" : "GL 3.3 core";
    // The bound API is per-thread state that eglCreateContext reads to decide which kind of
    // context to make, so this has to come first.
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        Debug::LogWarning(std::string("render: EGL cannot bind the API for ") + api);
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with a count of 0 when nothing matches, so both results are
    // tested.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        // Without a pbuffer-capable config, a context with no config still works where
        // EGL_KHR_no_config_context is offered (Mesa offers it).
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint gles3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    const EGLint core33[] = {EGL_CONTEXT_MAJOR_VERSION,
                             3,
                             EGL_CONTEXT_MINOR_VERSION,
                             3,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK,
                             EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                             EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? gles3 : core33);
    if (context == EGL_NO_CONTEXT) {
        Debug::LogWarning(std::string("render: EGL cannot create a ") + api + " context (error " +
                          fmt::format("{:#x}", eglGetError()) + ")");
        return nullptr;
    }
    // Ownership passes to the wrapper before the first MakeCurrent, so the failure return below
    // also destroys the context.
    auto owner = std::make_unique<EglContext>(display, context);
    if (!owner->MakeCurrent()) {
        Debug::LogWarning(std::string("render: EGL cannot make the ") + api + " context current");
        return nullptr;
    }
    return owner;
}

}  // namespace engine::gl
