#pragma once

struct ColorRGBA32;

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the 22 colour names
// (letter case ignored). out is written only on success.
bool ParseHtmlColor(const char* text, ColorRGBA32& out);
