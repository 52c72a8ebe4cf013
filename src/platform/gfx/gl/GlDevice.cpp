// Making OpenGL devices: on a context the window made, or on an off-screen EGL context of
// their own.
#include <epoxy/egl.h>

#include <memory>

#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/gfx/gl/GlBackend.h"
#include "platform/sys/Log.h"

namespace gfx {

// Both hooks are required because the Device's mutex uses them to bind and release the context; a
// missing one is rejected before any GL object is made.
std::unique_ptr<Device> CreateGlDevice(ContextHooks hooks, const DeviceSettings& settings) {
    if (!hooks.makeCurrent || !hooks.releaseCurrent) {
        platform::LogError("gfx: CreateGlDevice needs both context hooks");
        return nullptr;
    }
    // A null backend has already logged its reason, so nothing more is logged here.
    std::unique_ptr<gl::GlBackend> backend = gl::GlBackend::Create(settings);
    if (!backend) {
        return nullptr;
    }
    return std::make_unique<Device>(std::move(backend), std::make_unique<DeviceMutex>(std::move(hooks)), settings);
}

namespace {

// An EGL context with a pbuffer surface on Mesa's surfaceless platform (no display needed).
class EglContext {
public:
    // A display that was never obtained means nothing else was created, so there is nothing to
    // tear down.
    ~EglContext() {
        if (display_ == EGL_NO_DISPLAY) {
            return;
        }
        // Unbind first so the context is not destroyed while it is still current on this thread.
        if (eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (surface_ != EGL_NO_SURFACE) {
            eglDestroySurface(display_, surface_);
        }
        if (context_ != EGL_NO_CONTEXT) {
            eglDestroyContext(display_, context_);
        }
    }

    bool Create(uint32_t width, uint32_t height) {
        // The client extension string is only available when EGL supports client extensions; if it
        // is null, the surfaceless platform is not tried.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (clientExtensions != nullptr && epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        // Fall back to the default display when the surfaceless platform is missing or gave no
        // display.
        if (display_ == EGL_NO_DISPLAY) {
            display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        }
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, &major, &minor) != EGL_TRUE) {
            return Fail("eglInitialize");
        }
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                           EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                           EGL_BLUE_SIZE,    8,               EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Takes the first config that offers a pbuffer, desktop OpenGL and at least 8 bits per
        // colour channel; count below one means nothing matched.
        if (eglChooseConfig(display_, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
            return Fail("eglChooseConfig");
        }
        // The API has to be bound to desktop OpenGL before eglCreateContext, or the context would
        // be made for the default API instead.
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
            return Fail("eglBindAPI(EGL_OPENGL_API)");
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) {
            return Fail("eglCreateContext (OpenGL 3.3 core)");
        }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, static_cast<EGLint>(width), EGL_HEIGHT,
                                            static_cast<EGLint>(height), EGL_NONE};
        // The pbuffer has the window's size, so it can stand in for the default framebuffer that
        // ReadWindow reads.
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
        if (surface_ == EGL_NO_SURFACE) {
            return Fail("eglCreatePbufferSurface");
        }
        // Leaves the new context current on this thread; Fail always returns false, so a failed
        // bind returns false after logging.
        return MakeCurrent() || Fail("eglMakeCurrent");
    }

    bool MakeCurrent() const { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
    void ReleaseCurrent() const { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

private:
    // Logs the EGL error code in hex together with the call that failed.
    static bool Fail(const char* call) {
        platform::LogError(platform::Format("gfx: %s failed (EGL error 0x%x)", call, eglGetError()));
        return false;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace

std::unique_ptr<Device> CreateHeadlessGlDevice(const HeadlessDeviceOptions& options) {
    // Shared so that both hook lambdas can hold it; it is destroyed only when the last of them
    // goes.
    auto context = std::make_shared<EglContext>();
    if (!context->Create(options.windowWidth, options.windowHeight)) {
        return nullptr;
    }
    // The hooks own the context, and the device owns the hooks: the context goes last.
    ContextHooks hooks{[context] { return context->MakeCurrent(); }, [context] { context->ReleaseCurrent(); }};
    // If device creation fails, the hooks are dropped here and they take the context with them.
    return CreateGlDevice(std::move(hooks), options.settings);
}

std::optional<image::Image> ReadHeadlessWindow(Device& device, uint32_t windowWidth, uint32_t windowHeight) {
    // Holding the device mutex keeps other users off the context while the window is read back.
    std::lock_guard guard(device.Mutex());
    // Null when the device does not run on the GL backend; that is reported as no image.
    auto* backend = dynamic_cast<gl::GlBackend*>(&device.GetBackend());
    if (backend == nullptr) {
        return std::nullopt;
    }
    return backend->ReadWindow(windowWidth, windowHeight);
}

}  // namespace gfx
