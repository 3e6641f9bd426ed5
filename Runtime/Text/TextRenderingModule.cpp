/*
 * Puts text rendering behind one published object whose calls forward to the static functions of
 * the cached text meshes and to the font. Create builds and publishes that object and ties the
 * mesh cache to the player loop, level loading, the graphics device and atlas rebuilds; Destroy
 * takes those ties out again before it deletes the object. The register functions at the end only
 * hand over function pointers, so no module object exists until the initialize callback runs.
 */
#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextBindings.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
void TextRenderingModuleNothing()
{
}

// A rebuilt atlas moves the glyphs: every layout is made again.
void RefreshTextUsersOfModule()
{
    TextRendering::CachedTextMesh::Flush();
    TextMesh::ApplyToAllTextMeshes();
}
} // namespace

TextRendering::CachedTextMesh*
TextRenderingModule::GetCachedTextMesh(const UTF16String& text, TextRendering::Font* font,
                                       const TextRendering::CachedTextMeshSettings& settings)
{
    return TextRendering::CachedTextMesh::Get(text, font, settings);
}

Vector2f TextRenderingModule::GetCursorPosition(TextRendering::CachedTextMesh* mesh, const Rectf& rect,
                                                const int characterIndex)
{
    // The static function takes the mesh by reference, so null has to be answered here, with the
    // origin.
    if (mesh == nullptr)
        return Vector2f(0.0f, 0.0f);
    return TextRendering::CachedTextMesh::GetCursorPosition(*mesh, rect, characterIndex);
}

int TextRenderingModule::GetCursorIndexAtPosition(TextRendering::CachedTextMesh* mesh, const Rectf& rect,
                                                  const Vector2f& position)
{
    if (mesh == nullptr)
        return 0;
    return TextRendering::CachedTextMesh::GetCursorIndexAtPosition(*mesh, rect, position);
}

void TextRenderingModule::FlushCachedTextMeshes()
{
    TextRendering::CachedTextMesh::Flush();
}

// Sums advances and returns the index of the first character that no longer fits. With advances 5,
// 5, 5 and width 12 the sums run 5, 10, 15 and the result is 2; with width 15 all fit, since the
// comparison is strict, and the result is the length, 3.
int32_t TextRenderingModule::GetCharacterIndexAtWidth(TextRendering::Font* font, const UTF16String& text,
                                                      const int size, const int style, const float width)
{
    if (font == nullptr || text.length <= 0 || text.data == nullptr)
        return 0;
    // An unchecked downcast: the font passed in must really be the private font class.
    TextRenderingPrivate::Font& privateFont = *static_cast<TextRenderingPrivate::Font*>(font);
    // Glyphs are requested for the whole text before any advance is read, with the size and style
    // the lookups below use.
    privateFont.CacheFontForText(text.data, text.length, size, style, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < text.length; ++i)
    {
        const float advance = privateFont.GetCharacterAdvance(text.data[i], size, style);
        // A character without width before the limit is reached makes the whole answer -1, even if
        // earlier ones fitted; callers must tell it from index 0.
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
    // A second call changes nothing, so the callbacks below are not registered twice.
    if (GetITextRendering() != nullptr)
        return;
    SetITextRendering(NewWithLabel<TextRenderingModule>(MemoryLabel::Font));
    // The loop hook is a single slot that is assigned, unlike the callback lists below; Destroy
    // has to check who owns it.
    GetPlayerLoopHooks().textRenderingUpdate = &TextRendering::CachedTextMesh::GarbageCollect;
    EngineCallbackRegistry::Get().afterLevelLoad.Register(&TextRendering::CachedTextMesh::Flush);
    TextRenderingPrivate::SetTextUsersRefreshCallback(&RefreshTextUsersOfModule);
    // Cached meshes hold device buffers; dynamic atlases are rebuilt from their fonts.
    GfxDeviceCallbacks::Get().releaseResources.Register(&TextRendering::CachedTextMesh::Flush);
    GfxDeviceCallbacks::Get().recreateResources.Register(&TextRenderingPrivate::RecreateDynamicFontTextures);
}

void TextRenderingModule::Destroy()
{
    TextRendering::ITextRendering* module = GetITextRendering();
    if (module == nullptr)
        return;
    // Unregistered here: the callbacks must not outlive the module's state.
    EngineCallbackRegistry::Get().afterLevelLoad.Unregister(&TextRendering::CachedTextMesh::Flush);
    TextRenderingPrivate::SetTextUsersRefreshCallback(nullptr);
    GfxDeviceCallbacks::Get().releaseResources.Unregister(&TextRendering::CachedTextMesh::Flush);
    GfxDeviceCallbacks::Get().recreateResources.Unregister(&TextRenderingPrivate::RecreateDynamicFontTextures);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Cleared only while it still holds this module's function, so a hook set by other code
    // survives.
    if (hooks.textRenderingUpdate == static_cast<void (*)()>(&TextRendering::CachedTextMesh::GarbageCollect))
        hooks.textRenderingUpdate = nullptr;
    // Type and label must match the allocation in Create.
    DeleteWithLabel(static_cast<TextRenderingModule*>(module), MemoryLabel::Font);
    SetITextRendering(nullptr);
    // The cache is reached through static functions, so it can still be emptied once the module
    // object is gone.
    TextRendering::CachedTextMesh::Flush();
}

void RegisterTextRenderingModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.postInitialize.Register(&TextRenderingModuleNothing);
    callbacks.initialize.Register(&TextRenderingModule::Create);
    callbacks.cleanup.Register(&TextRenderingModule::Destroy);
}

void RegisterTextRenderingClasses(ClassRegistrationList& list)
{
    list.Add(TextRenderingPrivate::Font::kClassID, &TextRenderingPrivate::Font::RegisterClassInfo,
             &TextRenderingPrivate::Font::InitializeClass, nullptr, &TextRenderingPrivate::Font::CleanupClass);
}

void RegisterTextRenderingInternalCalls()
{
    RegisterTextBindings();
}
