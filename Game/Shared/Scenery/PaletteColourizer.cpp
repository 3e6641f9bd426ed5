/*
 * Recolours the sprites below an object from a palette, choosing each colour by a number in the
 * sprite object's name. Setting a palette stores it and runs an immediate pass; a pass can also be
 * asked for directly, with a tween. The number counts from 1, so 0 can mean that the name asks for
 * no colour.
 */
#include "Game/Shared/Scenery/PaletteColourizer.h"

#include <cctype>
#include <string>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void PaletteColourizer::set_Palette(DecorationPalette* const value)
{
    // Stored first, because Apply reads the field and not the argument.
    palette = value;
    Apply(false, 0.0f);
}

int32_t PaletteColourizer::IndexOfName(System::String* const name)
{
    if (name == nullptr)
        return 0;
    std::string text;
    for (int32_t index = 0; index < name->GetLength(); ++index)
    {
        const char16_t unit = name->GetChars()[index];
        // Each UTF-16 unit becomes exactly one char, with '?' for non-ASCII, so the last three
        // chars below match the last three units of the name.
        text += unit < 128 ? static_cast<char>(std::tolower(static_cast<unsigned char>(unit))) : '?';
    }
    if (text.find(literals::PaletteMarker) == std::string::npos)
        return 0;

    // A tail of "e07" gives 7 and "a1b" gives 1, since reading stops at the first non-digit. Three
    // characters keep the value at 999 or less, so it cannot overflow.
    const std::string tail = text.size() > 3 ? text.substr(text.size() - 3) : text;
    const size_t first = tail.find_first_of("0123456789");
    if (first == std::string::npos)
        return 0;
    int32_t value = 0;
    for (size_t at = first; at < tail.size() && std::isdigit(static_cast<unsigned char>(tail[at])); ++at)
        value = value * 10 + (tail[at] - '0');
    return value;
}

void PaletteColourizer::Apply(const bool tween, const float duration)
{
    if (!DerozEngine::Object::op_Implicit(palette) || palette->colors == nullptr || palette->colors->Length() == 0)
        return;
    // Collected again on every pass, so children added since the last one are coloured too.
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    for (int32_t index = 0; index < sprites->Length(); ++index)
    {
        DerozEngine::SpriteRenderer* const sprite = (*sprites)[index];
        const int32_t colour = IndexOfName(sprite->get_gameObject()->get_name());
        // With 19 colours, 1 to 19 pass and read entries 0 to 18; 0 and 20 leave the sprite as it
        // is.
        if (colour < 1 || colour > palette->colors->Length())
            continue;
        if (tween)
            NullCheck(framework::TweenRunner::Instance)
                ->TweenSpriteColor(sprite, true, nullptr, duration, (*palette->colors)[colour - 1]);
        else
            sprite->set_color((*palette->colors)[colour - 1]);
    }
}

void PaletteColourizer::RegisterMembers()
{
    ManagedClassBuilder members(PaletteColourizer::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(PaletteColourizer, palette));
    members.Field(DEROZ_FIELD(PaletteColourizer, sprites), kGameRunTime);
    DEROZ_METHODS(members, PaletteColourizer, get_Palette, set_Palette, Apply, ApplyNow);
}
} // namespace game::gameplay
