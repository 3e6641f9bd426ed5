#include "Runtime/IMGUI/GUIStyleLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Modules/ITextRendering.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"

namespace
{
int32_t gBuiltinFont = 0;
bool gBuiltinFontMissing = false;

constexpr float kTabSize = 16.0f;
constexpr float kLineSpacing = 1.0f;

TextRendering::Font* FontOf(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The class test instead of a cast through the type names: fonts are
    // registered under their class and derive from it.
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFromClass(TextRendering::Font::kClassID)
               ? static_cast<TextRendering::Font*>(object)
               : nullptr;
}

TextRendering::Font* BuiltinFont()
{
    if (TextRendering::Font* const font = FontOf(gBuiltinFont))
        return font;
    if (gBuiltinFontMissing)
        return nullptr;
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    Object* const font =
        resources != nullptr ? resources->GetResource(TextRendering::Font::kClassID, "Arial.ttf") : nullptr;
    if (font == nullptr)
    {
        gBuiltinFontMissing = true;
        ErrorString("Couldn't load default font or font material!");
        return nullptr;
    }
    gBuiltinFont = font->GetInstanceID();
    return static_cast<TextRendering::Font*>(font);
}

const DisplayGUIState* LayoutState()
{
    return GetCurrentGUIState();
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

uint8_t ToByte(const float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ColorRGBA32 Pack(const ColorRGBAf& color)
{
    return ColorRGBA32(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
}

Rectf Padded(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& padding = style.m_Padding;
    return Rectf(rect.x + float(padding.m_Left), rect.y + float(padding.m_Top),
                 rect.width - float(padding.m_Left) - float(padding.m_Right),
                 rect.height - float(padding.m_Top) - float(padding.m_Bottom));
}

Vector2f TextSize(const GUIStyle& style, const GUIContentData& content, const Rectf& rect)
{
    if (style.m_ImagePosition == 2 || content.text.length <= 0)
        return Vector2f(0.0f, 0.0f);
    const TextRendering::CachedTextMesh* const layout =
        GetGUIStyleTextLayout(style, rect, content, GetGUIStyleMeasureColor(style));
    return layout != nullptr ? Vector2f(layout->extents.width, layout->extents.height) : Vector2f(0.0f, 0.0f);
}

Vector2f ImageSize(const GUIStyle& style, const GUIContentData& content)
{
    return style.m_ImagePosition != 3 ? GetGUIImageSize(content.image) : Vector2f(0.0f, 0.0f);
}

// The width the style's text wraps at in the rect (0: none); false when the
// style lays out no text (wrapped and image only).
bool WrapWidthOf(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, float& wrapWidth)
{
    wrapWidth = 0.0f;
    if (!style.m_WordWrap)
        return true;
    if (style.m_ImagePosition == 2)
        return false;
    const Rectf padded = Padded(style, rect);
    wrapWidth = padded.width;
    const Vector2f image = GetGUIImageSize(content.image);
    if (style.m_ImagePosition == 0 && image.x > 0.0f && image.y > 0.0f)
    {
        const float scale = std::clamp(std::min(padded.height / image.y, padded.width / image.x), 0.0f, 1.0f);
        wrapWidth -= std::floor(scale * image.x + 0.5f);
    }
    wrapWidth = std::max(wrapWidth, 0.0f);
    return true;
}

float PixelScale()
{
    const DisplayGUIState* const state = LayoutState();
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

TextRendering::CachedTextMesh* LayoutOf(TextRendering::ITextRendering& text, const GUIStyle& style,
                                        const GUIContentData& content, TextRendering::Font* const font,
                                        const float wrapWidth, const float pixelScale, const ColorRGBA32 color)
{
    TextRendering::CachedTextMeshSettings settings;
    settings.anchor = style.m_Alignment;
    settings.alignment = style.m_Alignment % 3;
    settings.richText = style.m_RichText;
    settings.pixelCorrect = true;
    settings.color = color;
    settings.fontSize = style.m_FontSize;
    settings.wrapWidth = wrapWidth;
    settings.tabSize = kTabSize;
    settings.lineSpacing = kLineSpacing;
    settings.pixelScale = pixelScale;
    settings.fontStyle = style.m_FontStyle;
    return text.GetCachedTextMesh(content.text, font, settings);
}

// The text sizes of the measuring pass by text and every setting of its
// layout but the colour (which moves no glyph), so that measuring a control
// again is a lookup. Two-way sets chosen by the characters' address, bounded;
// a slot keeps its text's units, so it never answers for other characters at
// a reused address, and it holds only until the text module flushes its
// layouts (a font or atlas rebuilt). The GUI measures on the main thread only.
constexpr int kMeasuredTextUnits = 48;
constexpr int kMeasuredTextSetBits = 9;

struct MeasuredText
{
    // The text module's flush count + 1 when filled; 0: empty.
    uint32_t epoch = 0;
    int32_t font = 0;
    int32_t length = 0;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t anchor = 0;
    float wrapWidth = 0.0f;
    float pixelScale = 0.0f;
    bool richText = false;
    Vector2f size{0.0f, 0.0f};
    uint16_t text[kMeasuredTextUnits] = {};
};

struct MeasuredTextSet
{
    MeasuredText ways[2];
    // The way the next miss fills: the one not used last.
    uint8_t victim = 0;
};

MeasuredTextSet& MeasuredTextSetOf(const UTF16String& text, const int32_t font)
{
    static MeasuredTextSet sets[size_t(1) << kMeasuredTextSetBits];
    const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(text.data)) >> 1) ^
                         (uint64_t(uint32_t(text.length)) << 40) ^ (uint64_t(uint32_t(font)) << 20);
    return sets[(key * 0x9E3779B97F4A7C15ull) >> (64 - kMeasuredTextSetBits)];
}

bool Matches(const MeasuredText& slot, const uint32_t epoch, const UTF16String& text, const int32_t font,
             const GUIStyle& style, const float wrapWidth, const float pixelScale)
{
    return slot.epoch == epoch && slot.font == font && slot.length == text.length &&
           slot.fontSize == style.m_FontSize && slot.fontStyle == style.m_FontStyle &&
           slot.anchor == style.m_Alignment && slot.richText == style.m_RichText && slot.wrapWidth == wrapWidth &&
           slot.pixelScale == pixelScale && std::memcmp(slot.text, text.data, size_t(text.length) * 2) == 0;
}

// The text's size for CalcGUIStyleSize: its layout's extents in a zero rect.
Vector2f MeasuredTextSize(const GUIStyle& style, const GUIContentData& content)
{
    if (style.m_ImagePosition == 2 || content.text.length <= 0)
        return Vector2f(0.0f, 0.0f);
    TextRendering::ITextRendering* const text = GetITextRendering();
    if (text == nullptr)
        return Vector2f(0.0f, 0.0f);
    float wrapWidth = 0.0f;
    if (!WrapWidthOf(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, wrapWidth))
        return Vector2f(0.0f, 0.0f);
    TextRendering::Font* const font = GetGUIStyleFont(style);
    if (font == nullptr)
        return Vector2f(0.0f, 0.0f);
    const float pixelScale = PixelScale();
    const bool remembered = content.text.length <= kMeasuredTextUnits;
    const uint32_t epoch = TextRendering::CachedTextMesh::GetFlushCount() + 1;
    const int32_t fontID = font->GetInstanceID();
    MeasuredTextSet* const set = remembered ? &MeasuredTextSetOf(content.text, fontID) : nullptr;
    if (set != nullptr)
    {
        for (uint8_t way = 0; way < 2; ++way)
        {
            if (Matches(set->ways[way], epoch, content.text, fontID, style, wrapWidth, pixelScale))
            {
                set->victim = uint8_t(1 - way);
                return set->ways[way].size;
            }
        }
    }

    const TextRendering::CachedTextMesh* const layout =
        LayoutOf(*text, style, content, font, wrapWidth, pixelScale, GetGUIStyleMeasureColor(style));
    if (layout == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f size(layout->extents.width, layout->extents.height);
    if (set != nullptr)
    {
        MeasuredText& slot = set->ways[set->victim];
        set->victim = uint8_t(1 - set->victim);
        // The flush count again: laying the text out can rebuild the atlas.
        slot.epoch = TextRendering::CachedTextMesh::GetFlushCount() + 1;
        slot.font = fontID;
        slot.length = content.text.length;
        slot.fontSize = style.m_FontSize;
        slot.fontStyle = style.m_FontStyle;
        slot.anchor = style.m_Alignment;
        slot.richText = style.m_RichText;
        slot.wrapWidth = wrapWidth;
        slot.pixelScale = pixelScale;
        slot.size = size;
        std::memcpy(slot.text, content.text.data, size_t(content.text.length) * 2);
    }
    return size;
}
} // namespace

Vector2f GetGUIImageSize(const int32_t imageInstanceID)
{
    if (imageInstanceID == 0)
        return Vector2f(0.0f, 0.0f);
    const Texture* const texture = dynamic_cast<const Texture*>(Object::IDToPointer(imageInstanceID));
    if (texture == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight()));
}

TextRendering::Font* GetGUIStyleFont(const GUIStyle& style)
{
    if (TextRendering::Font* const own = FontOf(style.m_Font.m_InstanceID))
        return own;
    if (TextRendering::Font* const fallback = FontOf(GetGUIStyleDefaultFont()))
        return fallback;
    return BuiltinFont();
}

ColorRGBA32 GetGUIStyleMeasureColor(const GUIStyle& style)
{
    const DisplayGUIState* const state = LayoutState();
    ColorRGBAf color = style.m_Normal.m_TextColor;
    if (state != nullptr)
    {
        color = Multiply(Multiply(state->color, state->contentColor), color);
        if (state->enabled == 0)
            color.a *= 0.5f;
    }
    return Pack(color);
}

TextRendering::CachedTextMesh* GetGUIStyleTextLayout(const GUIStyle& style, const Rectf& rect,
                                                     const GUIContentData& content, const ColorRGBA32 color,
                                                     TextRendering::Font** const usedFont)
{
    TextRendering::ITextRendering* const text = GetITextRendering();
    if (text == nullptr || content.text.length <= 0)
        return nullptr;
    float wrapWidth = 0.0f;
    if (!WrapWidthOf(style, rect, content, wrapWidth))
        return nullptr;
    TextRendering::Font* const font = GetGUIStyleFont(style);
    if (font == nullptr)
        return nullptr;
    if (usedFont != nullptr)
        *usedFont = font;
    return LayoutOf(*text, style, content, font, wrapWidth, PixelScale(), color);
}

float GetGUIStyleLineHeight(const GUIStyle& style)
{
    const auto* const font = dynamic_cast<const TextRenderingPrivate::Font*>(GetGUIStyleFont(style));
    if (font == nullptr)
        return 0.0f;
    if (style.m_FontSize != 0 && font->m_FontSize != 0)
        return font->m_LineSpacing * float(std::min(style.m_FontSize, 500)) / float(font->m_FontSize);
    return font->m_LineSpacing;
}

Vector2f CalcGUIStyleSize(const GUIStyle& style, const GUIContentData& content, const Vector2f constraints)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    const Vector2f text = MeasuredTextSize(style, content);
    const Vector2f image = ImageSize(style, content);
    const float tw = text.x, th = text.y;
    float iw = image.x, ih = image.y;
    const float cw = constraints.x, ch = constraints.y;
    Vector2f size(0.0f, 0.0f);
    switch (style.m_ImagePosition)
    {
    case 0:
        if (iw > 0.0f && (cw > 0.0f || ch > 0.0f))
        {
            if (ch > 0.0f && ch < ih)
            {
                if (cw > 0.0f && cw < tw + iw && ch / ih >= cw / iw)
                    iw = cw - tw;
                else
                {
                    iw = iw * ch / ih;
                    ih = ch;
                }
            }
            else if (cw > 0.0f && cw < tw + iw)
                iw = cw - tw;
        }
        size = Vector2f(tw + iw, std::max(th, ih));
        break;
    case 1:
        if (ih > 0.0f && (cw > 0.0f || ch > 0.0f))
        {
            if (ch > 0.0f && ch < th + ih)
            {
                if (cw > 0.0f && cw < iw && ch / ih >= cw / iw)
                    iw = cw;
                else
                {
                    iw = iw * (ch - th) / ih;
                    ih = ch - th;
                }
            }
            else if (cw > 0.0f && cw < tw)
                iw = cw;
        }
        size = Vector2f(std::max(tw, iw), th + ih);
        break;
    case 2:
        size = Vector2f(iw, ih);
        break;
    case 3:
        size = Vector2f(tw, th);
        break;
    default:
        break;
    }
    if (style.m_ImagePosition != 2 && content.text.length <= 0 && image.x <= 0.0f)
        size.y = GetGUIStyleLineHeight(style);
    const RectOffset& padding = style.m_Padding;
    size.x = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : size.x + float(padding.m_Left + padding.m_Right);
    size.y = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : size.y + float(padding.m_Top + padding.m_Bottom);
    return size;
}

float CalcGUIStyleHeight(const GUIStyle& style, const GUIContentData& content, const float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    const float imageHeight = GetGUIImageSize(content.image).y;
    const float textHeight = TextSize(style, content, Rectf(0.0f, 0.0f, width, 1000.0f)).y;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
    case 0:
        height = std::max(imageHeight, textHeight);
        break;
    case 1:
        height = imageHeight + textHeight;
        break;
    case 2:
        height = imageHeight;
        break;
    case 3:
        height = textHeight;
        break;
    default:
        break;
    }
    return height + float(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
}

void CalcGUIStyleMinMaxWidth(const GUIStyle& style, const GUIContentData& content, float& minWidth, float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    if (GetITextRendering() == nullptr)
        return;
    float textWidth = 0.0f;
    if (style.m_ImagePosition != 2 && content.text.length > 0)
    {
        GUIStyle unwrapped = style;
        unwrapped.m_WordWrap = false;
        const TextRendering::CachedTextMesh* const layout =
            GetGUIStyleTextLayout(unwrapped, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, ColorRGBA32(255, 255, 255, 255));
        textWidth = layout != nullptr ? layout->extents.width : 0.0f;
    }
    float low = style.m_WordWrap ? std::min(textWidth, 32.0f) : textWidth;
    float high = textWidth;
    const float image = GetGUIImageSize(content.image).x;
    if (image > 0.0f)
    {
        switch (style.m_ImagePosition)
        {
        case 0:
            low += image;
            high += image;
            break;
        case 1:
            low = std::max(low, image);
            high = std::max(high, image);
            break;
        case 2:
            low = high = image;
            break;
        default:
            break;
        }
    }
    const float padding = float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    minWidth = low + padding;
    maxWidth = high + padding;
}

int32_t GetGUIStyleCharactersFittingWidth(const GUIStyle& style, const UTF16String& text, const float width)
{
    TextRendering::ITextRendering* const rendering = GetITextRendering();
    TextRendering::Font* const font = rendering != nullptr ? GetGUIStyleFont(style) : nullptr;
    if (font == nullptr)
        return 0;
    const float available = width - float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    return rendering->GetCharacterIndexAtWidth(font, text, style.m_FontSize, style.m_FontStyle, available);
}

Vector2f GetGUIStyleCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                                        const int32_t index)
{
    TextRendering::CachedTextMesh* const layout =
        GetGUIStyleTextLayout(style, rect, content, GetGUIStyleMeasureColor(style));
    if (layout == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f position = GetITextRendering()->GetCursorPosition(layout, Padded(style, rect), index);
    return Vector2f(position.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                    position.y + style.m_ContentOffset.y + style.m_ClipOffset.y);
}

int32_t GetGUIStyleCursorStringIndex(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                                     const Vector2f& position)
{
    TextRendering::CachedTextMesh* const layout =
        GetGUIStyleTextLayout(style, rect, content, GetGUIStyleMeasureColor(style));
    if (layout == nullptr)
        return 0;
    const Vector2f local(position.x - style.m_ContentOffset.x - style.m_ClipOffset.x,
                         position.y - style.m_ContentOffset.y - style.m_ClipOffset.y);
    return GetITextRendering()->GetCursorIndexAtPosition(layout, Padded(style, rect), local);
}
