#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"
#include "Runtime/Text/Font.h"

namespace
{
// The cached layouts (text layout) are not built yet: the cache is empty, so
// collecting and flushing it have nothing to do.
void GarbageCollectCachedTextMeshes()
{
}

void FlushTextMeshCache()
{
}

void TextRenderingModuleNothing()
{
}
} // namespace

TextRendering::CachedTextMesh* TextRenderingModule::GetCachedTextMesh(const UTF16String&, TextRendering::Font*,
                                                                      const TextRendering::CachedTextMeshSettings&)
{
    return nullptr;
}

Vector2f TextRenderingModule::GetCursorPosition(TextRendering::CachedTextMesh*, const Rectf&, int)
{
    return Vector2f(0.0f, 0.0f);
}

int TextRenderingModule::GetCursorIndexAtPosition(TextRendering::CachedTextMesh*, const Rectf&, const Vector2f&)
{
    return 0;
}

void TextRenderingModule::FlushCachedTextMeshes()
{
    FlushTextMeshCache();
}

int32_t TextRenderingModule::GetCharacterIndexAtWidth(TextRendering::Font* font, const UTF16String& text,
                                                      const int size, const int style, const float width)
{
    if (font == nullptr || text.length <= 0 || text.data == nullptr)
        return 0;
    TextRenderingPrivate::Font& privateFont = *static_cast<TextRenderingPrivate::Font*>(font);
    privateFont.CacheFontForText(text.data, text.length, size, style, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < text.length; ++i)
    {
        const float advance = privateFont.GetCharacterAdvance(text.data[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return text.length;
}

void TextRenderingModule::Create()
{
    if (GetITextRendering() != nullptr)
        return;
    SetITextRendering(NewWithLabel<TextRenderingModule>(MemoryLabel::Font));
    GetPlayerLoopHooks().textRenderingUpdate = &GarbageCollectCachedTextMeshes;
    EngineCallbackRegistry::Get().afterLevelLoad.Register(&FlushTextMeshCache);
}

void TextRenderingModule::Destroy()
{
    TextRendering::ITextRendering* module = GetITextRendering();
    if (module == nullptr)
        return;
    // Unregistered here: the callbacks must not outlive the module's state.
    EngineCallbackRegistry::Get().afterLevelLoad.Unregister(&FlushTextMeshCache);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.textRenderingUpdate == &GarbageCollectCachedTextMeshes)
        hooks.textRenderingUpdate = nullptr;
    DeleteWithLabel(static_cast<TextRenderingModule*>(module), MemoryLabel::Font);
    SetITextRendering(nullptr);
    FlushTextMeshCache();
}

void RegisterTextRenderingModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.postInitialize.Register(&TextRenderingModuleNothing);
    callbacks.initialize.Register(&TextRenderingModule::Create);
    callbacks.cleanup.Register(&TextRenderingModule::Destroy);
}
