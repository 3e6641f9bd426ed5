#pragma once

#include <cstdint>

#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// The state passes are applied under: the keyword set and the global
// property values. The default context's keywords are the global keyword
// state that scripts and render loops switch.
struct ShaderPassContext
{
    // Copied along with the context; not read by the shader code.
    uint32_t flags = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties{MemoryLabel::Shader};
    // False: pass application hands only the stencil reference to the device
    // and leaves the stencil state to the caller.
    bool applyStencilState = true;

    // The flag word, the keywords and the property values; the stencil flag
    // stays as it is.
    void CopyFrom(const ShaderPassContext& source);
};

// The process-wide default context, from engine initialisation to engine
// cleanup (null outside).
ShaderPassContext* GetDefaultPassContextPtr();
// Callers assume engine initialisation has run.
ShaderPassContext& GetDefaultPassContext();

// The global keyword state: the name's bit in the default context.
void EnableGlobalShaderKeyword(const char* name);
void DisableGlobalShaderKeyword(const char* name);

// Sets up the default context's holder: created by the init pass before the
// order-0 entries, destroyed by the cleanup pass.
void RegisterDefaultPassContextInitCleanup();
