#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Text/TextAnchor.h"

class SerializedFileWriter;
namespace TextRenderingPrivate
{
class Font;
}
namespace DerozEngine::UI
{
class CanvasScaler;
class Text;
} // namespace DerozEngine::UI

// The game's texts: every one draws with the built-in font ("Arial.ttf" of
// the built-in resources, a dynamic font over Liberation Sans), sized to fit
// its rect.
namespace GameText
{
// The built-in font's stand-in, made once; the caller destroys it. Each
// level's writer maps it to the built-in resources' font.
TextRenderingPrivate::Font* MakeFontStandIn();
void MapFont(const TextRenderingPrivate::Font& font, SerializedFileWriter& writer);

// The text in the font, best fit from minimum size up to size in its rect,
// wrapped, at the anchor; caption is its first string (null: none, the game
// sets it).
void Style(DerozEngine::UI::Text& text, TextRenderingPrivate::Font& font, const char* caption, int32_t size,
           DerozEngine::TextAnchor anchor = DerozEngine::TextAnchor::MiddleCenter);

// The game's canvases are laid out on a 320 x 180 screen: the scaler makes
// that reference the whole screen (it fits inside), so the interface and its
// glyphs grow with the screen's resolution.
void ScaleLikeReferenceScreen(DerozEngine::UI::CanvasScaler& scaler);

// The caption a control of the game UI shows in a label of its own; null
// when it has none.
const char* CaptionOf(const char* controlName);
// The largest size of that caption.
int32_t CaptionSizeOf(const char* controlName);
// The line a text of the game UI shows as it stands; null for the texts the
// game fills.
const char* FixedTextOf(const char* textName);
// The largest size of a text of the game UI by its name.
int32_t SizeOf(const char* textName);
// Its colour: gold for coins, white for the others.
DerozEngine::Color ColourOf(const char* textName);
} // namespace GameText
