#include "Platform/GLContext/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

class GLContext
{
public:
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace
{
// The display state; written under the display lock, read by the context
// functions after InitializeGLDisplay succeeded.
EGLDisplay gGLDisplay = EGL_NO_DISPLAY;
int32_t gGLContextCount = 0;
bool gGLDriverKeptResident = false;

thread_local GLContext* tCurrentGLContext = nullptr;

Mutex& GetGLDisplayLock()
{
    static Mutex lock;
    return lock;
}

using LoadedModules = std::set<std::string>;

LoadedModules ListLoadedModules()
{
    LoadedModules modules;
    dl_iterate_phdr(
        [](dl_phdr_info* const info, size_t, void* const data)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<LoadedModules*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &modules);
    return modules;
}

// The first eglInitialize loads the GL driver and its helpers; eglTerminate
// unloads them again. The driver makes one-time allocations (pthread_once
// initialisers) that only its own globals point to, so once it is unloaded
// they look lost to a leak checker, and a later display would load and
// initialise it all over again. Every module the first initialisation
// brought in stays resident for the life of the process.
void KeepModulesResident(const LoadedModules& before)
{
    for (const std::string& module : ListLoadedModules())
    {
        if (before.count(module) != 0)
            continue;
        // RTLD_NOLOAD only promotes the flags of a module already loaded; the
        // handle's extra reference is never released.
        if (dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr)
            WarningString(FormatString("EGL: could not keep %s resident", module.c_str()));
    }
}

void LogEGLFailure(const char* what)
{
    ErrorString(FormatString("EGL: %s failed (error 0x%04X)", what, static_cast<unsigned>(eglGetError())));
}

bool ChooseGLConfig(const GLContextParams& params, EGLConfig& config)
{
    const EGLint renderable = params.esMajorVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 renderable,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 params.depthBits,
                                 EGL_STENCIL_SIZE,
                                 params.stencilBits,
                                 EGL_NONE};
    EGLint count = 0;
    if (eglChooseConfig(gGLDisplay, attributes, &config, 1, &count) != EGL_TRUE || count < 1)
    {
        ErrorString(FormatString("EGL: no configuration for OpenGL ES %d with depth %d and stencil %d",
                                 params.esMajorVersion, params.depthBits, params.stencilBits));
        return false;
    }
    return true;
}
} // namespace

// The leak check's suppressions, for every sanitized program that links the
// engine. They name only the system's modules, never one the project builds:
// Mesa's drivers and its shader compiler (LLVM, behind llvmpipe) keep one-time
// allocations they never free, which show up as leaks at exit once the driver
// stays resident (and, through the player's operator new, as the engine's);
// so does the D-Bus connection SDL opens for a window on X.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:/dri/\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa\n"
           "leak:libLLVM\n"
           "leak:libdbus-1\n";
}

bool InitializeGLDisplay()
{
    AutoLock lock(GetGLDisplayLock());
    if (gGLDisplay != EGL_NO_DISPLAY)
        return true;

    const LoadedModules modulesBefore = gGLDriverKeptResident ? LoadedModules() : ListLoadedModules();
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        ErrorString("EGL: eglGetPlatformDisplayEXT is missing; no surfaceless display");
        return false;
    }
    const EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        LogEGLFailure("opening the surfaceless display");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
    {
        LogEGLFailure("eglInitialize of the surfaceless display");
        return false;
    }
    if (!gGLDriverKeptResident)
    {
        KeepModulesResident(modulesBefore);
        gGLDriverKeptResident = true;
    }
    gGLDisplay = display;
    return true;
}

void ShutdownGLDisplay()
{
    AutoLock lock(GetGLDisplayLock());
    if (gGLDisplay == EGL_NO_DISPLAY || gGLContextCount != 0)
        return;
    eglMakeCurrent(gGLDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(gGLDisplay);
    gGLDisplay = EGL_NO_DISPLAY;
}

GLContext* CreateGLContext(const GLContextParams& params, GLContext* const shareContext)
{
    if (!InitializeGLDisplay())
        return nullptr;

    AutoLock lock(GetGLDisplayLock());
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        LogEGLFailure("eglBindAPI(EGL_OPENGL_ES_API)");
        return nullptr;
    }
    EGLConfig config = nullptr;
    if (!ChooseGLConfig(params, config))
        return nullptr;

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, params.esMajorVersion, EGL_NONE};
    const EGLContext share = shareContext != nullptr ? shareContext->context : EGL_NO_CONTEXT;
    const EGLContext eglContext = eglCreateContext(gGLDisplay, config, share, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT)
    {
        LogEGLFailure("eglCreateContext");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, params.width, EGL_HEIGHT, params.height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(gGLDisplay, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
    {
        LogEGLFailure("eglCreatePbufferSurface");
        eglDestroyContext(gGLDisplay, eglContext);
        return nullptr;
    }

    GLContext* const context = NewWithLabel<GLContext>(MemoryLabel::GfxDevice);
    if (context == nullptr)
    {
        eglDestroySurface(gGLDisplay, surface);
        eglDestroyContext(gGLDisplay, eglContext);
        return nullptr;
    }
    context->context = eglContext;
    context->surface = surface;
    ++gGLContextCount;
    return context;
}

void DestroyGLContext(GLContext* const context)
{
    if (context == nullptr)
        return;
    if (tCurrentGLContext == context)
        ClearCurrentGLContext();

    AutoLock lock(GetGLDisplayLock());
    eglDestroySurface(gGLDisplay, context->surface);
    eglDestroyContext(gGLDisplay, context->context);
    DeleteWithLabel(context, MemoryLabel::GfxDevice);
    --gGLContextCount;
}

bool MakeGLContextCurrent(GLContext* const context)
{
    if (context == nullptr)
    {
        ClearCurrentGLContext();
        return true;
    }
    if (eglMakeCurrent(gGLDisplay, context->surface, context->surface, context->context) != EGL_TRUE)
    {
        LogEGLFailure("eglMakeCurrent");
        return false;
    }
    tCurrentGLContext = context;
    return true;
}

void ClearCurrentGLContext()
{
    if (tCurrentGLContext == nullptr)
        return;
    eglMakeCurrent(gGLDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrentGLContext = nullptr;
}

GLContext* GetCurrentGLContext()
{
    return tCurrentGLContext;
}

void* GetCurrentEAGLContext()
{
    return tCurrentGLContext;
}

void* GetGLProcAddress(const char* const name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
