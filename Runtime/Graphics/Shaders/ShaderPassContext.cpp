/*
 * Keeps the default pass context in a static holder and switches the global shader keywords in it.
 */
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"

#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
StaticObjectHolder gDefaultPassContextHolder;
// Before the order-0 entries, whose objects may set global values.
constexpr int kDefaultPassContextOrder = -1;
} // namespace

void ShaderPassContext::CopyFrom(const ShaderPassContext& source)
{
    flags = source.flags;
    keywords = source.keywords;
    properties.CopyFrom(source.properties);
}

// The holder's object is null before the init pass and after cleanup, so code that may run at
// those times should test this pointer rather than use the reference.
ShaderPassContext* GetDefaultPassContextPtr()
{
    return static_cast<ShaderPassContext*>(gDefaultPassContextHolder.object);
}

ShaderPassContext& GetDefaultPassContext()
{
    return *GetDefaultPassContextPtr();
}

// An unknown name is registered on the spot, so a keyword can be switched before any shader
// mentions it.
void EnableGlobalShaderKeyword(const char* const name)
{
    GetDefaultPassContext().keywords.Enable(ShaderKeywordRegistry::GetOrCreate(name));
}

void DisableGlobalShaderKeyword(const char* const name)
{
    GetDefaultPassContext().keywords.Disable(ShaderKeywordRegistry::GetOrCreate(name));
}

void RegisterDefaultPassContextInitCleanup()
{
    SetupStaticObjectHolder<ShaderPassContext>(gDefaultPassContextHolder, nullptr, nullptr, kStaticObjectCreateOnInit,
                                               kDefaultPassContextOrder, MemoryLabel::Shader);
}
