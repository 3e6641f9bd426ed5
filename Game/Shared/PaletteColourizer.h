#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace System
{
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
    // Stores the palette and applies it at once.
    void set_Palette(DecorationPalette* value);
    void Apply(bool flag, int32_t offset);

    DecorationPalette* palette;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
};
} // namespace game::gameplay
