/*
 * Draws GUI styles for the current display and runs labels, buttons and toggles on top of that.
 * Buttons and toggles send the event through GUIButtonLogic, which on repaint has
 * DrawGUIStyleWithControlID turn mouse and focus into flags; DrawGUIStyle then picks a state and
 * draws background, text and image in that order. With keyboard focus,
 * DrawGUIStyleWithTextSelection layers background, cursor or selection, and content in separate
 * steps. Colours, the enabled flag and the clip stack come from the current DisplayGUIState. The
 * clip rect used for drawing is shared, so a function that narrows it puts the visible rect back.
 */
#include "Runtime/IMGUI/GUIStyleDraw.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Text/CachedTextMesh.h"

namespace
{
// Takes null because ChooseGUIStyleState may reach its end with nothing chosen.
bool Qualifies(const GUIStyleState* const state)
{
    return state != nullptr && state->m_Background.m_InstanceID != 0;
}

ColorRGBAf Times(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. A shift by whole pixels
// therefore does not change how a position rounds, which std::round would not keep.
float Round(const float value)
{
    return std::floor(value + 0.5f);
}

// Loaded on first use: a skin's backgrounds stay in their file until drawn.
Texture* TextureOf(const int32_t instanceID)
{
    PPtr<Texture> texture;
    texture.SetInstanceID(instanceID);
    return texture;
}

// Clamps before scaling, since converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to the nearest step, so 0.5 becomes 128.
uint8_t DrawByte(const float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The right and bottom edges are outside, so a point on the border between two adjoining rects
// belongs to just one of them, and an empty rect contains nothing.
bool Contains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// Rects that do not meet give a width or height of 0 rather than a negative one: spans 0 to 10 and
// 15 to 20 yield x 15, width 0.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}
} // namespace

// Later tests overrule earlier ones, so their order is the priority: hover, focus, active. A state
// without a background is passed over together with its text colour. With on and focus alone, and
// no background in m_OnFocused, m_OnHover is taken if it has one, else m_OnNormal, and m_Normal if
// that has none either. The result refers into style and lives no longer than it does.
const GUIStyleState& ChooseGUIStyleState(const GUIStyle& style, const bool isHover, const bool isActive, const bool on,
                                         const bool hasKeyboardFocus, const bool enabled)
{
    const GUIStyleState* const hover = on ? &style.m_OnHover : &style.m_Hover;
    const GUIStyleState* const focused = on ? &style.m_OnFocused : &style.m_Focused;
    const GUIStyleState* const active = on ? &style.m_OnActive : &style.m_Active;
    const GUIStyleState* chosen = nullptr;
    if (isHover && Qualifies(hover))
        chosen = hover;
    // Focus borrows the hover look when there is no focused background, even with the mouse
    // elsewhere.
    if (hasKeyboardFocus)
    {
        if (Qualifies(focused))
            chosen = focused;
        else if (Qualifies(hover))
            chosen = hover;
    }
    if (isHover && isActive && Qualifies(active))
        chosen = active;
    // When off, the choice may stay null, as the final return turns that into m_Normal; when on,
    // m_OnNormal is tried first.
    if (!on)
    {
        if (!enabled)
            chosen = &style.m_Normal;
    }
    else if (!enabled || !Qualifies(chosen))
        chosen = &style.m_OnNormal;
    return Qualifies(chosen) ? *chosen : style.m_Normal;
}

// The first switch shrinks the image to fit and adds up the block's total size; the second splits
// the aligned block into image and text. Images are never enlarged. For a 100 by 24 rect at the
// origin, a 64 by 32 image and 40 by 16 text in position 0, the factor is min(24/32, 60/64) =
// 0.75, so the image becomes 48 by 24 and the total 88 by 24. With alignment 4 and no content
// offset the image starts at x 6 and the text at x 55, y 4.
GUIContentPlacement PlaceGUIContent(const GUIStyle& style, const Rectf& p, const Vector2f imageSize,
                                    const Vector2f textSize)
{
    float iw = imageSize.x, ih = imageSize.y;
    const float tw = textSize.x, th = textSize.y;
    const auto scaleImage = [&](const float k)
    {
        iw = Round(k * iw);
        ih = Round(k * ih);
    };
    GUIContentPlacement placement;
    Vector2f& total = placement.total;
    switch (style.m_ImagePosition)
    {
    case 0:
        // Text has first claim on the width: once it fills the rect, the factor clamps to 0 and
        // the image vanishes. The size check also prevents a division by 0.
        if (iw > 0.0f && ih > 0.0f)
            scaleImage(std::clamp(std::min(p.height / ih, (p.width - tw) / iw), 0.0f, 1.0f));
        total = Vector2f(iw + tw, std::max(ih, th));
        break;
    case 1:
        if (iw > 0.0f && ih > 0.0f)
            scaleImage(std::clamp(std::min(p.width / iw, (p.height - th) / ih), 0.0f, 1.0f));
        total = Vector2f(std::max(iw, tw), ih + th);
        break;
    case 2:
        if (iw > 0.0f && ih > 0.0f)
            scaleImage(std::min({p.height / ih, p.width / iw, 1.0f}));
        total = Vector2f(iw, ih);
        break;
    default:
        total = Vector2f(tw, th);
        break;
    }
    // The column gives 0, 0.5 or 1 of the spare width, the row the same share of the spare height.
    // The spare is negative when content overflows, so centred content then sticks out evenly on
    // both sides.
    const int anchor = std::clamp(style.m_Alignment, 0, 8);
    const float fx = float(anchor % 3) * 0.5f;
    const float fy = float(anchor / 3) * 0.5f;
    const float x = Round(style.m_ContentOffset.x + p.x + fx * (p.width - total.x));
    const float y = Round(style.m_ContentOffset.y + p.y + fy * (p.height - total.y));
    switch (style.m_ImagePosition)
    {
    case 0:
        if (iw > 0.0f)
            placement.image = Rectf(x, y + (total.y - ih) / 2.0f, iw, ih);
        // The 1 pixel gap after the image is not part of total, so it moves the text without
        // affecting the alignment or the caller's overflow test.
        if (tw > 0.0f)
            placement.text = Rectf(iw > 0.0f ? x + iw + 1.0f : x, y + (total.y - th) / 2.0f, tw, th);
        break;
    case 1:
    case 2:
        if (iw > 0.0f)
            placement.image = Rectf(Round(x + (total.x - iw) / 2.0f), y, iw, ih);
        if (style.m_ImagePosition == 1 && tw > 0.0f)
            placement.text = Rectf(Round(x + (total.x - tw) / 2.0f), y + ih, tw, th);
        break;
    default:
        if (tw > 0.0f)
            placement.text = Rectf(x, y, tw, th);
        break;
    }
    return placement;
}

void DrawGUIStyle(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, const bool isHover,
                  const bool isActive, const bool on, const bool hasKeyboardFocus)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr)
        return;
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    const float x = Round(rect.x);
    const float y = Round(rect.y);
    // The edges are rounded, not the size, so rects that share an edge still meet: x 10.4 with
    // width 20.3 runs from 10 to 31 and is 21 wide.
    const Rectf rounded(x, y, Round(rect.x + width) - x, Round(rect.y + height) - y);
    const Rectf& visible = state->clip.GetVisibleRect();
    // Only the vertical position is checked, which is enough to skip rows scrolled out of view
    // before any texture or text is fetched for them.
    if (rounded.y + rounded.height < visible.y || rounded.y > visible.y + visible.height)
        return;
    const bool enabled = state->enabled != 0;
    const GUIStyleState& chosen = ChooseGUIStyleState(style, isHover, isActive, on, hasKeyboardFocus, enabled);

    SetGUIClipRect(visible);
    if (Texture* const background = TextureOf(chosen.m_Background.m_InstanceID))
    {
        ColorRGBAf color = Times(state->color, state->backgroundColor);
        if (!enabled)
            color.a *= 0.5f;
        const RectOffset& overflow = style.m_Overflow;
        const Rectf grown(rounded.x - float(overflow.m_Left), rounded.y - float(overflow.m_Top),
                          rounded.width + float(overflow.m_Left + overflow.m_Right),
                          rounded.height + float(overflow.m_Top + overflow.m_Bottom));
        const RectOffset& border = style.m_Border;
        DrawGUITextureClipped(grown, background, color, border.m_Left, border.m_Right, border.m_Top, border.m_Bottom);
    }

    // Images take only the two GUI tints and not the style's text colour, so an icon keeps its own
    // colours while both tints are white.
    ColorRGBAf textColor = Times(Times(state->color, state->contentColor), chosen.m_TextColor);
    ColorRGBAf imageColor = Times(state->color, state->contentColor);
    if (!enabled)
    {
        textColor.a *= 0.5f;
        imageColor.a *= 0.5f;
    }
    TextRendering::CachedTextMesh* layout = nullptr;
    TextRendering::Font* font = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    // Position 2 shows no text, so the layout work is skipped; textSize then stays 0 and the text
    // rect below stays empty.
    if (style.m_ImagePosition != 2 && content.text.length > 0)
    {
        const ColorRGBA32 packed(DrawByte(textColor.r), DrawByte(textColor.g), DrawByte(textColor.b),
                                 DrawByte(textColor.a));
        layout = GetGUIStyleTextLayout(style, rounded, content, packed, &font);
        if (layout != nullptr)
            textSize = Vector2f(layout->extents.width, layout->extents.height);
    }
    const Vector2f imageSize = style.m_ImagePosition != 3 ? GetGUIImageSize(content.image) : Vector2f(0.0f, 0.0f);
    const RectOffset& padding = style.m_Padding;
    const Rectf padded(rounded.x + float(padding.m_Left), rounded.y + float(padding.m_Top),
                       rounded.width - float(padding.m_Left + padding.m_Right),
                       rounded.height - float(padding.m_Top + padding.m_Bottom));
    const GUIContentPlacement placement = PlaceGUIContent(style, padded, imageSize, textSize);
    bool clipped = false;
    // The narrower clip is set only when the content overflows the padded rect; content that fits
    // exactly keeps the visible rect.
    if (style.m_TextClipping != 0 && (padded.width < placement.total.x || padded.height < placement.total.y))
    {
        const Rectf moved(padded.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                          padded.y + style.m_ContentOffset.y + style.m_ClipOffset.y, padded.width, padded.height);
        const Rectf cut = Intersect(moved, visible);
        // Returning here needs no restore, since the cut has not been set yet. The background is
        // already drawn; only the content is dropped.
        if (cut.width <= 0.0f || cut.height <= 0.0f)
            return;
        SetGUIClipRect(cut);
        clipped = true;
    }
    if (layout != nullptr && placement.text.width != 0.0f)
        DrawGUIText(font, *layout, textColor, placement.text);
    if (placement.image.width != 0.0f)
    {
        if (Texture* const image = TextureOf(content.image))
            DrawGUITextureClipped(placement.image, image, imageColor, 0, 0, 0, 0);
    }
    // The clip rect outlives this call, so leaving the cut in place would clip whatever is drawn
    // next.
    if (clipped)
        SetGUIClipRect(visible);
}

void DrawGUIStyleWithControlID(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                               const int32_t controlID, const bool on)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr)
        return;
    const InputEvent& event = state->GetCurrentEvent();
    const bool mouseIn = Contains(rect, event.mousePosition);
    const int32_t hot = state->shared != nullptr ? state->shared->hotControl : 0;
    const bool enabled = state->enabled != 0;
    bool isHover = false;
    // Both tests are needed, because a control partly scrolled out of its clip area has a rect
    // that reaches beyond what is visible. mouseUsed is set for a disabled control as well.
    if (mouseIn && state->clip.IsMouseInside())
    {
        state->mouseUsed = 1;
        // While another control is hot this one shows no hover, so dragging across a row of
        // buttons does not light them up.
        isHover = hot == controlID || hot == 0;
    }
    const bool focus = controlID == state->keyboardControl && enabled;
    // A held button loses its active look while the mouse is outside the rect and regains it on
    // return, as hotControl stays set until the release.
    const bool isActive = controlID == hot && mouseIn && enabled;
    DrawGUIStyle(style, rect, content, isHover, isActive, on, focus);
}

// Positions on the same line must have an identical y, as the comparison is exact. With a rect at
// the origin of width 100, line height 10, p1 (30, 0) and p2 (20, 30), the result is (30, 0, 70,
// 10), (0, 10, 100, 20) and (0, 30, 21, 10).
int CalcGUISelectionRects(const Rectf& p, const Vector2f p1, const Vector2f p2, const float lineHeight, Rectf out[3])
{
    if (p1.y == p2.y)
    {
        out[0] = Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, lineHeight);
        return 1;
    }
    int count = 0;
    out[count++] = Rectf(p1.x, p1.y, p.x + p.width - p1.x, lineHeight);
    // When p2 lies exactly one line height below p1 this rect has height 0, yet it is still
    // written and counted.
    out[count++] = Rectf(p.x, p1.y + lineHeight, p.width, p2.y - p1.y - lineHeight);
    if (p2.x != p.x)
        out[count++] = Rectf(p.x, p2.y, p2.x - p.x + 1.0f, lineHeight);
    return count;
}

int CalcGUICompositionUnderlineRects(const Rectf& p, const Vector2f p1, const Vector2f p2, const float lineHeight,
                                     Rectf* const out, const int maxCount)
{
    const float thickness = std::max(0.03f * lineHeight, 1.0f);
    const float advance = std::ceil(lineHeight);
    int count = 0;
    float x = p1.x;
    float y = p1.y;
    // The 0.01 absorbs float error that could add a line, count + 1 keeps a slot for the final
    // rect, and the check on advance keeps a line height of 0 from filling out with rects at one
    // y.
    while (y < p2.y - 0.01f && count + 1 < maxCount && advance > 0.0f)
    {
        out[count++] = Rectf(x, y + 0.95f * lineHeight - thickness, p.x + p.width + 1.0f - x, thickness);
        y += advance;
        x = p.x;
    }
    // Fails only for a maxCount of 0 or less, as the loop leaves one slot free.
    if (count < maxCount)
        out[count++] = Rectf(x, y + 0.95f * lineHeight - thickness, p2.x + 1.0f - x, thickness);
    return count;
}

// In a rect from 0 to 100, a position of 100 at the text's end becomes 99, so the cursor covers 99
// to 100 and is not lost to a clip at the right edge.
Rectf CalcGUICursorRect(const Rectf& p, Vector2f pos, const float lineHeight, const bool atTextEnd)
{
    if (atTextEnd && pos.x >= p.x + p.width)
        pos.x -= 1.0f;
    return Rectf(pos.x, pos.y, 1.0f, lineHeight);
}

namespace
{
// Has to stay the same inset as in DrawGUIStyle, or cursor and selection no longer line up with
// the text.
Rectf PaddedRect(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& padding = style.m_Padding;
    return Rectf(rect.x + float(padding.m_Left), rect.y + float(padding.m_Top),
                 rect.width - float(padding.m_Left + padding.m_Right),
                 rect.height - float(padding.m_Top + padding.m_Bottom));
}

// Tinting a white texture yields the plain colour; without that texture nothing is drawn.
void DrawSolid(const Rectf& rect, const ColorRGBAf& color)
{
    if (Texture2D* const white = GetWhiteTexture())
        DrawGUITextureClipped(rect, white, color, 0, 0, 0, 0);
}

// The cursor position of index in the content rect, less the clip offset.
Vector2f CursorAt(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, const int32_t index)
{
    const Vector2f position = GetGUIStyleCursorPixelPosition(style, rect, content, index);
    return Vector2f(position.x - style.m_ClipOffset.x, position.y - style.m_ClipOffset.y);
}

// The cursor (first == last) or the selection, cut to the padding rect when
// the style clips.
// The padded rect; when the style clips, cut by the visible rect, moved by
// the content and clip offsets and set as the clip rect (the caller puts the
// visible rect back).
Rectf BeginTextDecoration(const GUIStyle& style, const Rectf& rect, const DisplayGUIState& state, bool& clipped)
{
    const Rectf& visible = state.clip.GetVisibleRect();
    Rectf p = PaddedRect(style, rect);
    clipped = style.m_TextClipping != 0;
    if (clipped)
    {
        const Rectf cut = Intersect(p, visible);
        p = Rectf(cut.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                  cut.y + style.m_ContentOffset.y + style.m_ClipOffset.y, cut.width, cut.height);
        SetGUIClipRect(p);
    }
    // The cut decides geometry as well as clipping: callers begin and end full-width selection and
    // underline parts at this rect's edges.
    return p;
}

// Underlines the composition between first and last in the state's text
// colour.
void DrawCompositionUnderline(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                              const int32_t first, const int32_t last, const ColorRGBAf& textColor)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr || state->enabled == 0)
        return;
    const Rectf visible = state->clip.GetVisibleRect();
    bool clipped = false;
    const Rectf p = BeginTextDecoration(style, rect, *state, clipped);
    // Bounds the stack array. The helper stops writing at this count, so a composition over more
    // lines is underlined only in part.
    constexpr int kMaxLines = 64;
    Rectf lines[kMaxLines];
    // The indices may come in either order, while the helper needs the earlier position first.
    const int count = CalcGUICompositionUnderlineRects(p, CursorAt(style, rect, content, std::min(first, last)),
                                                       CursorAt(style, rect, content, std::max(first, last)),
                                                       GetGUIStyleLineHeight(style), lines, kMaxLines);
    const ColorRGBAf color = Times(Times(textColor, state->color), state->contentColor);
    for (int index = 0; index < count; ++index)
        DrawSolid(lines[index], color);
    if (clipped)
        SetGUIClipRect(visible);
}

// Equal indices draw a cursor, different ones up to three selection rects. A disabled GUI shows
// neither. Both colours are tinted by color alone, whereas the composition underline also takes
// contentColor.
void DrawCursorOrSelection(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, const int32_t first,
                           const int32_t last, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr || state->enabled == 0)
        return;
    const Rectf visible = state->clip.GetVisibleRect();
    bool clipped = false;
    const Rectf p = BeginTextDecoration(style, rect, *state, clipped);
    const float lineHeight = GetGUIStyleLineHeight(style);
    if (first == last)
    {
        const bool atEnd = first >= content.text.length;
        DrawSolid(CalcGUICursorRect(p, CursorAt(style, rect, content, first), lineHeight, atEnd),
                  Times(cursorColor, state->color));
    }
    else
    {
        Rectf rects[3];
        const int count =
            CalcGUISelectionRects(p, CursorAt(style, rect, content, std::min(first, last)),
                                  CursorAt(style, rect, content, std::max(first, last)), lineHeight, rects);
        for (int index = 0; index < count; ++index)
            DrawSolid(rects[index], Times(selectionColor, state->color));
    }
    if (clipped)
        SetGUIClipRect(visible);
}
} // namespace

// Unlike DrawCursorOrSelection, this sets no clip rect and makes no shift at the text's end; it
// draws under whichever clip rect is current.
void DrawGUIStyleCursor(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, const int32_t index,
                        const ColorRGBAf& cursorColor)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr || state->enabled == 0)
        return;
    const Vector2f position = CursorAt(style, rect, content, index);
    DrawSolid(Rectf(position.x, position.y, 1.0f, GetGUIStyleLineHeight(style)), Times(cursorColor, state->color));
}

void DrawGUIStyleWithTextSelection(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                                   const bool isHover, const bool isActive, const bool on, const bool hasKeyboardFocus,
                                   const bool drawSelectionAsComposition, int32_t first, const int32_t last,
                                   const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr)
        return;
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    // With a whole origin and size, DrawGUIStyle's own rounding leaves the rect as it is, so the
    // layers below cover the same pixels.
    const Rectf rounded(Round(rect.x), Round(rect.y), Round(width), Round(height));
    if (hasKeyboardFocus)
    {
        // The background first, then the composition's underline and the
        // cursor or selection over it, then the content.
        GUIStyle background = style;
        background.m_Name.clear();
        GUIContentData none;
        DrawGUIStyle(background, rounded, none, isHover, isActive, on, hasKeyboardFocus);
        if (drawSelectionAsComposition)
        {
            // Uses the same flags as the background draw, so the underline gets the colour the
            // text is drawn in.
            const GUIStyleState& chosen =
                ChooseGUIStyleState(style, isHover, isActive, on, hasKeyboardFocus, state->enabled != 0);
            DrawCompositionUnderline(style, rounded, content, first, last, chosen.m_TextColor);
            // Collapses the range, so the call below draws a cursor at last instead of a
            // selection.
            first = last;
        }
        DrawCursorOrSelection(style, rounded, content, first, last, cursorColor, selectionColor);
        // The final draw passes no flags, so it cannot pick the focused look itself. The text
        // colour found with the real flags is therefore written into all eight states first.
        GUIStyle contentOnly = style;
        for (GUIStyleState* const s :
             {&contentOnly.m_Normal, &contentOnly.m_Hover, &contentOnly.m_Active, &contentOnly.m_Focused,
              &contentOnly.m_OnNormal, &contentOnly.m_OnHover, &contentOnly.m_OnActive, &contentOnly.m_OnFocused})
            s->m_TextColor = ChooseGUIStyleState(style, isHover, isActive, on, true, state->enabled != 0).m_TextColor;
        // Clearing these two is enough: without flags the choice ends in m_Normal, so the
        // backgrounds left in the other states are not drawn over the cursor or selection.
        for (GUIStyleState* const s : {&contentOnly.m_Normal, &contentOnly.m_OnNormal})
            s->m_Background.m_InstanceID = 0;
        DrawGUIStyle(contentOnly, rounded, content, false, false, false, false);
        return;
    }
    DrawGUIStyle(style, rounded, content, isHover, isActive, on, hasKeyboardFocus);
}

// Takes no control identifier, so adding or removing a label does not disturb the identifiers of
// the controls around it.
void DoGUILabel(const Rectf& rect, const GUIContentData& content, const GUIStyle& style)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state != nullptr && state->GetCurrentEvent().type == InputEvent::kRepaint)
        DrawGUIStyle(style, rect, content, false, false, false, false);
}

namespace
{
// Press and release over the rect, or space with focus; draws on repaint.
bool GUIButtonLogic(DisplayGUIState& state, const Rectf& rect, const int32_t id, const bool on,
                    const GUIContentData& content, const GUIStyle& style)
{
    // Held by reference, so marking the event used here is seen by the controls that run after
    // this one.
    InputEvent& event = state.GetCurrentEvent();
    SharedControlIDState* const shared = state.shared;
    bool clicked = false;
    switch (GetEventTypeForControl(event, state, id))
    {
    case InputEvent::kMouseDown:
        // Becoming hot ties the later drag and release to this control. The press alone is no
        // click and does not move keyboard focus.
        if (Contains(rect, event.mousePosition) && shared != nullptr)
        {
            shared->hotControl = id;
            event.type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseUp:
        // A release ends the hold wherever it happens, but clicks only inside the rect: pressed in
        // a rect from x 0 to 100 and let go at x 100, the control is freed without a click.
        if (shared != nullptr && shared->hotControl == id)
        {
            shared->hotControl = 0;
            event.type = InputEvent::kUsed;
            clicked = Contains(rect, event.mousePosition);
        }
        break;
    // Drags are used up while the control is held, so that others do not act on them.
    case InputEvent::kMouseDrag:
        if (shared != nullptr && shared->hotControl == id)
            event.type = InputEvent::kUsed;
        break;
    case InputEvent::kKeyDown:
        if (event.character == 32 && state.keyboardControl == id)
        {
            event.type = InputEvent::kUsed;
            clicked = true;
        }
        break;
    case InputEvent::kRepaint:
        DrawGUIStyleWithControlID(style, rect, content, id, on);
        break;
    default:
        break;
    }
    // Only set here, never cleared; BeginOnGUI resets it before the next OnGUI call.
    if (clicked)
        state.changed = 1;
    return clicked;
}
} // namespace

bool DoGUIButton(const Rectf& rect, const GUIContentData& content, const GUIStyle& style)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr)
        return false;
    // Requested on every event, not just on a press: hotControl is matched by identifier across
    // separate events, so controls must ask for identifiers in the same sequence each time.
    const int32_t id = state->GetControlID(kGUIButtonHint, 0);
    return GUIButtonLogic(*state, rect, id, false, content, style);
}

// Keeps no value itself: the flipped value is returned on the event that clicks, and the caller
// has to store it. value is also passed as on, so a true toggle draws with the m_On states.
// Without a GUI state the value comes back unchanged.
bool DoGUIToggle(const Rectf& rect, const int32_t controlID, const bool value, const GUIContentData& content,
                 const GUIStyle& style)
{
    DisplayGUIState* const state = GetCurrentGUIState();
    if (state == nullptr)
        return value;
    return GUIButtonLogic(*state, rect, controlID, value, content, style) ? !value : value;
}
