#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace DerozEngine
{
class Font;
class Material;

// Font/FontTextureRebuildCallback: no parameters, no result.
class TextureRebuildCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke();
};

// The class library's Action<Font>, the type of Font.textureRebuilt.
class FontRebuiltAction final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(Font* font);
};

// The wrapper of a font asset. The engine calls InvokeTextureRebuilt_Internal
// by name after it rebuilt a font's glyph texture.
class Font final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    Material* get_material();
    bool HasCharacter(char16_t character);
    bool get_dynamic();
    int32_t get_fontSize();

    // Combine into, or remove from, the static event; a result of another
    // delegate type raises InvalidCastException.
    static void add_textureRebuilt(System::Delegate* handler);
    static void remove_textureRebuilt(System::Delegate* handler);
    // The static event's handlers with the font, then the font's own
    // callback (a null font raises NullReferenceException there).
    static void InvokeTextureRebuilt_Internal(Font* font);

    TextureRebuildCallback* m_TextureRebuildCallback;

    inline static FontRebuiltAction* textureRebuilt = nullptr;
};
} // namespace DerozEngine
