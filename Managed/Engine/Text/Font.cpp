/*
 * Forwards font queries to the engine and passes on the notice that a glyph texture was rebuilt.
 * Handlers of the static event are kept in one combined delegate shared by all fonts, while each
 * font may also hold a callback of its own.
 */
#include "Managed/Engine/Text/Font.h"

#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void TextureRebuildCallback::Invoke()
{
    DynamicInvoke(nullptr);
}

void FontRebuiltAction::Invoke(Font* font)
{
    // Font is a reference type, so the array holds the object pointer itself, not the address of
    // the parameter.
    void* arguments[] = {font};
    DynamicInvoke(arguments);
}

Material* Font::get_material()
{
    return DEROZ_EXTERN(Material * (*)(Font*), "DerozEngine.Font::get_material()")(this);
}

bool Font::HasCharacter(const char16_t character)
{
    return DEROZ_EXTERN(bool (*)(Font*, char16_t), "DerozEngine.Font::HasCharacter(System.Char)")(this, character);
}

bool Font::get_dynamic()
{
    return DEROZ_EXTERN(bool (*)(Font*), "DerozEngine.Font::get_dynamic()")(this);
}

int32_t Font::get_fontSize()
{
    return DEROZ_EXTERN(int32_t(*)(Font*), "DerozEngine.Font::get_fontSize()")(this);
}

void Font::add_textureRebuilt(System::Delegate* handler)
{
    // Delegates are immutable: Combine returns the joined delegate, and without the assignment the
    // new handler would be lost.
    textureRebuilt = ManagedCastChecked<FontRebuiltAction*>(System::Delegate::Combine(textureRebuilt, handler));
}

void Font::remove_textureRebuilt(System::Delegate* handler)
{
    // Removing the last handler yields null, which InvokeTextureRebuilt_Internal tests for.
    textureRebuilt = ManagedCastChecked<FontRebuiltAction*>(System::Delegate::Remove(textureRebuilt, handler));
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (textureRebuilt != nullptr)
        textureRebuilt->Invoke(font);
    // The font is checked only after the static handlers have run, so with a null font they are
    // still called.
    TextureRebuildCallback* const callback = NullCheck(font)->m_TextureRebuildCallback;
    if (callback != nullptr)
        callback->Invoke();
}
} // namespace DerozEngine
