#pragma once

#include "Runtime/Text/Font.h"

// A static font of fixed metrics for layout tests, no FreeType: size 10,
// ascent 8, line spacing 10; every printable ASCII glyph is 10 x 10 (its quad
// from 8 above the baseline to 2 below) with advance 10; the space advances
// 10 and draws nothing; one kerning pair, "A" then "V", moves the pen by -2.
inline void MakeFixedMetricFont(TextRenderingPrivate::Font& font)
{
    using TextRenderingPrivate::Font;
    font.m_FontSize = 10;
    font.m_Ascent = 8.0f;
    font.m_LineSpacing = 10.0f;
    font.m_Tracking = 1.0f;
    font.m_AsciiStartOffset = 0;
    font.m_ConvertCase = 0;
    font.m_CharacterRects.clear();
    font.m_KerningValues.clear();
    font.RebuildCharacterTables();
    font.AppendCharacter(Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f), ' ', false, 0, 0, 10.0f);
    for (uint32_t code = 33; code < 127; ++code)
    {
        const float u = float(code % 16) / 16.0f;
        const float v = float(code / 16) / 8.0f;
        font.AppendCharacter(Rectf(u, v, 1.0f / 16.0f, 1.0f / 8.0f), Rectf(0.0f, 8.0f, 10.0f, -10.0f), code, false, 0,
                             0, 10.0f);
    }
    font.m_KerningValues.push_back(Font::KerningEntry{Font::KerningKey{'A', 'V'}, -2.0f});
}
