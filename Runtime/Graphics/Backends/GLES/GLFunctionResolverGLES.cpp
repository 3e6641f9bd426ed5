#include "Runtime/Graphics/Backends/GLES/GLFunctionResolverGLES.h"

#include <dlfcn.h>

#include "Platform/GLContext/GLContext.h"

namespace
{
GLFunctionResolver gGLFunctionResolver = nullptr;

// The process's global symbol scope, opened once and kept for the life of the
// process. No GL library is opened by path.
void* GetProcessSymbolScope()
{
    static void* const handle = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    return handle;
}
} // namespace

void* ResolveGLFunction(const char* const name)
{
    const GLFunctionResolver resolver = gGLFunctionResolver;
    return resolver != nullptr ? resolver(name) : ResolveGLFunctionFromDriver(name);
}

void* ResolveGLFunctionFromDriver(const char* const name)
{
    void* const scope = GetProcessSymbolScope();
    void* const function = scope != nullptr ? dlsym(scope, name) : nullptr;
    return function != nullptr ? function : GetGLProcAddress(name);
}

void SetGLFunctionResolver(const GLFunctionResolver resolver)
{
    gGLFunctionResolver = resolver;
}
