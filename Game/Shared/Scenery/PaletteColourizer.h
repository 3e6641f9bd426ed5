#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
class DecorationPalette;

// Colours each child sprite with the palette entry its object name gives.
class PaletteColourizer final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    DecorationPalette* get_Palette() const { return palette; }
    // Stores the palette and applies it at once.
    void set_Palette(DecorationPalette* value);
    // Each child sprite whose name (lower-cased) holds the palette marker
    // and ends in an index d from 1 to the palette's size takes colour d - 1,
    // tweened over the duration or at once; nothing without colours.
    void Apply(bool tween, float duration);
    void ApplyNow() { Apply(false, 0.0f); }
    // The index a sprite's name gives: the first digits among its last three
    // characters; 0 without the marker or digits.
    static int32_t IndexOfName(System::String* name);

    DecorationPalette* palette;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
};
} // namespace game::gameplay
