#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class Sprite;
}

namespace DerozEngine::UI
{
class Selectable;

// The tints of a selectable's four looks, how strongly they apply and how
// long a change fades. Stored inside the selectable.
struct ColorBlock
{
    Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(const Color value) { m_NormalColor = value; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(const Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(const Color value) { m_PressedColor = value; }
    Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(const Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(const float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(const float value) { m_FadeDuration = value; }

    // White, 245 grey, 200 grey and 200 grey at alpha 128, each byte over
    // 255; multiplier 1, a tenth of a second.
    static ColorBlock get_defaultColorBlock();

    // Colours under the engine's colour equality, the two floats exactly.
    bool Equals(const ColorBlock& other) const;
    int32_t GetHashCode() const;
    static bool op_Equality(const ColorBlock& left, const ColorBlock& right) { return left.Equals(right); }
    static bool op_Inequality(const ColorBlock& left, const ColorBlock& right) { return !left.Equals(right); }

    // Registered fields, in declaration order.
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;
};

// The sprites a selectable's target image shows in its highlighted, pressed
// and disabled looks.
struct SpriteState
{
    Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    // The three under the engine's object equality.
    bool Equals(const SpriteState& other) const;

    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;
};

// The animator trigger names of a selectable's four looks.
class AnimationTriggers final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // One default name per look.
    void Construct();
    static AnimationTriggers* New();

    System::String* get_normalTrigger() const { return m_NormalTrigger; }
    void set_normalTrigger(System::String* value) { m_NormalTrigger = value; }
    System::String* get_highlightedTrigger() const { return m_HighlightedTrigger; }
    void set_highlightedTrigger(System::String* value) { m_HighlightedTrigger = value; }
    System::String* get_pressedTrigger() const { return m_PressedTrigger; }
    void set_pressedTrigger(System::String* value) { m_PressedTrigger = value; }
    System::String* get_disabledTrigger() const { return m_DisabledTrigger; }
    void set_disabledTrigger(System::String* value) { m_DisabledTrigger = value; }

    static constexpr char kDefaultNormalTrigger[] = "Normal";
    static constexpr char kDefaultHighlightedTrigger[] = "Highlighted";
    static constexpr char kDefaultPressedTrigger[] = "Pressed";
    static constexpr char kDefaultDisabledTrigger[] = "Disabled";

    System::String* m_NormalTrigger;
    System::String* m_HighlightedTrigger;
    System::String* m_PressedTrigger;
    System::String* m_DisabledTrigger;
};

// How a selectable answers move events: not at all, by a geometric search
// along one or both axes, or to the neighbours set for each direction.
struct Navigation
{
    // Horizontal and Vertical are bits: Automatic is both.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4,
    };

    Mode get_mode() const { return m_Mode; }
    void set_mode(const Mode value) { m_Mode = value; }
    Selectable* get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    // Automatic, no neighbours.
    static Navigation get_defaultNavigation();
    // Same mode, the four neighbours under the engine's object equality.
    bool Equals(const Navigation& other) const;

    bool HasBit(const Mode bit) const { return (static_cast<int32_t>(m_Mode) & static_cast<int32_t>(bit)) != 0; }

    Mode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;
};
} // namespace DerozEngine::UI
