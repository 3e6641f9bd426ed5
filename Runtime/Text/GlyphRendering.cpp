/*
 * Renders one character through FreeType into 8-bit pixels with a placement and an advance. Both
 * public entry points share one path: find a face holding the character, set its transform and
 * char size, load and render the glyph, then convert other pixel modes to 256 grey levels. A face
 * keeps its transform and last char size between calls, and a batch's memo lets an unchanged
 * transform be skipped. The pixels lie in buffers that later renders reuse, so they must be used
 * before the next render.
 */
#include <cmath>
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr FT_Fixed kFixedOne = 0x10000;
// In 16.16 fixed point this is 1.25, so synthetic bold widens the glyph by a quarter.
constexpr FT_Fixed kSyntheticBoldScale = 0x14000;
// This is 0.25: a point 20 units above the baseline moves 5 to the right.
constexpr FT_Fixed kSyntheticItalicShear = 0x4000;
// Char sizes in 26.6 points at or past this render nothing (FreeType's sizes are 16.16 internally).
constexpr float kLargestCharSize = 65536.0f * 64.0f;

// Bits 16 to 19 of these flags hold the render mode, which the caller takes back out for
// FT_Render_Glyph: mono for mode 2, normal for the others. An unknown mode logs an error and goes
// on unhinted.
FT_Int32 LoadFlagsForRenderingMode(const int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// Sets the face's char size at 72 dpi. The face's client field keeps the last
// size set here (plus one; zero when unknown): an unhinted load at that size
// skips setting it again, since a reset only matters to the hinter's state.
bool SetFaceCharSize(const FontFace face, const FT_F26Dot6 charSize, const bool hinted)
{
    void* const record = reinterpret_cast<void*>(intptr_t(charSize) + 1);
    if (!hinted && face->generic.data == record)
        return true;
    // Forgotten before the call, so that after a failed resize the next unhinted load sets the
    // size again.
    face->generic.data = nullptr;
    if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0)
        return false;
    face->generic.data = record;
    return true;
}

Font* GetBuiltinFont()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    Object* object = resources->GetResource(TextRendering::Font::kClassID, "Arial.ttf");
    if (object == nullptr || !object->IsDerivedFromClass(TextRendering::Font::kClassID))
        return nullptr;
    return static_cast<Font*>(object);
}
// RenderGlyph, or RenderBatchedGlyph with a memo.
bool RenderGlyphWithMemo(Font& font, const uint32_t code, int size, const float scale, const uint32_t style,
                         GlyphImage& image, GlyphRenderMemo* const memo)
{
    image = GlyphImage();
    if (size == 0)
        size = font.m_FontSize;
    uint32_t glyphIndex = 0;
    FontFace face = memo != nullptr ? FindFaceForCharacter(font, style, code, &glyphIndex, memo->search)
                                    : FindFaceForCharacter(font, style, code, &glyphIndex);
    if (face == nullptr)
    {
        // The built-in font is searched without the memo, which belongs to the caller's font. Size
        // and rendering mode still come from the caller's font.
        Font* builtin = GetBuiltinFont();
        if (builtin != nullptr && builtin != &font)
            face = FindFaceForCharacter(*builtin, style, code, &glyphIndex);
    }
    if (face == nullptr)
        return false;

    const uint32_t faceStyle = GetFaceStyleBits(face);
    FT_Matrix transform;
    // Only style bits the face itself lacks are imitated: bold italic from a bold face gets xx 1.0
    // and xy 0.25.
    transform.xx = (style & 1) != 0 && (faceStyle & 1) == 0 ? kSyntheticBoldScale : kFixedOne;
    transform.xy = (style & 2) != 0 && (faceStyle & 2) == 0 ? kSyntheticItalicShear : 0;
    transform.yx = 0;
    transform.yy = kFixedOne;
    // Only these renders set a face's transform.
    if (memo == nullptr)
    {
        FT_Set_Transform(face, &transform, nullptr);
    }
    else if (face != memo->transformed || transform.xx != memo->xx || transform.xy != memo->xy)
    {
        FT_Set_Transform(face, &transform, nullptr);
        memo->transformed = face;
        memo->xx = transform.xx;
        memo->xy = transform.xy;
    }

    const float charSize = float(size) * scale * 64.0f;
    // Size 16 at scale 2 gives 2048, which is 32 pixels in 26.6 units. The negated test also
    // refuses NaN.
    if (!(charSize >= 0.0f && charSize < kLargestCharSize))
        return false;
    // Modes 1 and 2 hint; the others load unhinted.
    const bool hinted = font.m_FontRenderingMode == 1 || font.m_FontRenderingMode == 2;
    if (!SetFaceCharSize(face, FT_F26Dot6(charSize), hinted))
        return false;
    if (glyphIndex == 0)
        return false;
    const FT_Int32 loadFlags = LoadFlagsForRenderingMode(font.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((loadFlags >> 16) & 15)) != 0)
        return false;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap* converted = GetSharedConversionBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, converted, 4) != 0)
            return false;
        if (converted->num_grays != 256 && converted->num_grays > 1)
        {
            const size_t byteCount = size_t(converted->rows) * size_t(std::abs(converted->pitch));
            // A mono bitmap has 2 levels, so 1 becomes 255; with 4 levels, 2 becomes 170.
            for (size_t i = 0; i < byteCount; ++i)
                converted->buffer[i] = uint8_t(converted->buffer[i] * 255u / (converted->num_grays - 1u));
        }
        bitmap = converted;
    }
    if (bitmap->pitch < 0)
        return false;

    image.width = int32_t(bitmap->width);
    image.height = int32_t(bitmap->rows);
    image.pitch = bitmap->pitch;
    // Dividing by the scale returns to unscaled units, and the negative height runs down from the
    // top edge: at scale 2, 20 rows give -10.
    image.vert = Rectf(float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale, float(image.width) / scale,
                       -float(image.height) / scale);
    // The advance is in 26.6 units too: 1000 at scale 2 is 7.8125, rounded to 8.
    image.advance = std::floor(float(slot->advance.x) / 64.0f / scale + 0.5f);
    // A glyph without area, such as a space, still succeeds and carries its advance.
    if (int64_t(image.width) * image.height != 0)
        image.pixels = bitmap->buffer;
    return true;
}
} // namespace

bool RenderGlyph(Font& font, const uint32_t code, const int size, const float scale, const uint32_t style,
                 GlyphImage& image)
{
    return RenderGlyphWithMemo(font, code, size, scale, style, image, nullptr);
}

bool RenderBatchedGlyph(Font& font, const uint32_t code, const int size, const float scale, const uint32_t style,
                        GlyphImage& image, GlyphRenderMemo& memo)
{
    return RenderGlyphWithMemo(font, code, size, scale, style, image, &memo);
}
} // namespace TextRenderingPrivate
