/*
 * Builds the mesh of a sprite image and answers hit tests and layout sizes for it. The setters
 * store a value and, when it changed, mark the graphic dirty; OnPopulateMesh picks a generator by
 * m_Type, which clears the vertex helper and writes quads in rect coordinates with uvs from the
 * sprite. Drawing starts from get_overrideSprite, the override or else the assigned sprite.
 * IsRaycastLocationValid goes the opposite way, from a screen point through MapCoordinate to a
 * spot in the texture whose alpha decides. The scratch arrays are refilled on each run and carry
 * nothing over.
 */
#include "Managed/UI/Graphics/Image.h"

#include <string>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedCast.h"

namespace DerozEngine::UI
{
namespace
{
constexpr float kQuarterTurn = 1.5707964f;

float ImageLerp(const float a, const float b, const float t)
{
    return Mathf::Lerp(a, b, t);
}

// Lets one loop treat both axes of a border: index axis and axis + 2 reach x and z (left, right)
// for axis 0, y and w (bottom, top) for axis 1. An index other than 0 to 2 gives w.
float& At(Vector4& value, const int32_t index)
{
    switch (index)
    {
    case 0:
        return value.x;
    case 1:
        return value.y;
    case 2:
        return value.z;
    default:
        return value.w;
    }
}

float At(const Vector4& value, const int32_t index)
{
    return At(const_cast<Vector4&>(value), index);
}

float& At(Vector2& value, const int32_t index)
{
    return index == 0 ? value.x : value.y;
}

// Corners run lower-left, upper-left, upper-right, lower-right, and both triangles share the
// diagonal from the first to the third. RadialCut relies on this order: it moves a corner onto its
// neighbour, which leaves one triangle without area and turns the quad into a wedge.
void AddQuadFromArrays(VertexHelper* vh, const Vector3* positions, const Color32 color, const Vector3* uvs)
{
    const int32_t start = vh->get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
        vh->AddVert(positions[i], color, Vector2{uvs[i].x, uvs[i].y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

void AddQuadFromCorners(VertexHelper* vh, const Vector2 posMin, const Vector2 posMax, const Color32 color,
                        const Vector2 uvMin, const Vector2 uvMax)
{
    const int32_t start = vh->get_currentVertCount();
    vh->AddVert(Vector3{posMin.x, posMin.y, 0.0f}, color, Vector2{uvMin.x, uvMin.y});
    vh->AddVert(Vector3{posMin.x, posMax.y, 0.0f}, color, Vector2{uvMin.x, uvMax.y});
    vh->AddVert(Vector3{posMax.x, posMax.y, 0.0f}, color, Vector2{uvMax.x, uvMax.y});
    vh->AddVert(Vector3{posMax.x, posMin.y, 0.0f}, color, Vector2{uvMax.x, uvMin.y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

// Borders (left, bottom, right, top) shrunk in proportion where the rect
// cannot hold both of an axis.
Vector4 GetAdjustedBorders(Vector4 border, const Rect rect)
{
    for (int32_t axis = 0; axis <= 1; ++axis)
    {
        const float combined = At(border, axis) + At(border, axis + 2);
        const float size = axis == 0 ? rect.get_width() : rect.get_height();
        // Borders of 30 and 10 in a width of 20 are scaled by 20 / 40 to 15 and 5, so they meet
        // and leave no centre. The zero test keeps a rect of negative size without borders from
        // dividing by zero.
        if (size < combined && combined != 0.0f)
        {
            const float borderScaleRatio = size / combined;
            At(border, axis) = At(border, axis) * borderScaleRatio;
            At(border, axis + 2) = At(border, axis + 2) * borderScaleRatio;
        }
    }
    return border;
}

Vector4 DividedBy(const Vector4 value, const float divisor)
{
    return Vector4{value.x / divisor, value.y / divisor, value.z / divisor, value.w / divisor};
}

// Trims the quad (positions or uvs) of one corner of a radial fill.
void RadialCut(Vector3* xy, float cos, float sin, const bool invert, const int32_t corner)
{
    // i0 is the pivot of the sweep and stays put, i2 is the corner opposite; i1 and i3 are the
    // neighbours between them.
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;

    // From an odd corner the next corner lies along x, from an even one along y, so the two
    // branches do the same work with x and y exchanged.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            // Dividing by the larger value extends the cutting line to the edge of the box. At
            // 67.5 degrees cos 0.383 / sin 0.924 gives 0.414: the line leaves through that edge
            // 41.4 percent of the way along it.
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }

        // Reads the axis of i2 that the branch above left alone, so the lerp still spans the whole
        // box.
        if (invert)
            xy[i1].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i3].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
    }
    else
    {
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i1].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i2].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }

        if (invert)
            xy[i3].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
    }
}

// Whether the quarter is drawn; trims positions and uvs to the fill.
bool RadialCut(Vector3* xy, Vector3* uv, const float fill, bool invert, const int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // The neighbours swap sides between odd and even corners, so the direction is flipped to keep
    // one sense of rotation.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;

    float angle = Mathf::Clamp01(fill);
    // For example fill 0.25 at corner 0, clockwise: the angle is 0.75 of a quarter turn, 67.5
    // degrees, and the wedge kept lies against the left edge, between corners 0 and 1.
    if (invert)
        angle = 1.0f - angle;
    angle *= kQuarterTurn;
    const float cos = Mathf::Cos(angle);
    const float sin = Mathf::Sin(angle);
    // The same cut for positions and uvs, in fractions of each quad, so the picture is trimmed and
    // not squeezed. It also means that a fill of one half ends at the opposite corner in a box of
    // any shape.
    RadialCut(xy, cos, sin, invert, corner);
    RadialCut(uv, cos, sin, invert, corner);
    return true;
}

// The tiled type's quads, stopped short of the vertex helper's limit: a
// sprite with tiny tiles would otherwise make millions of quads.
class TileWriter
{
public:
    TileWriter(VertexHelper* vh, const Color32 color) : m_Helper(vh), m_Color(color) {}

    // False once the limit is reached; the quad is not added.
    bool Add(const Vector2 posMin, const Vector2 posMax, const Vector2 uvMin, const Vector2 uvMax)
    {
        // Equality counts as reached, so the total stays below the limit. A refused quad leaves
        // the count as it was, so later calls are refused as well and m_Stopped stays set.
        if (m_Helper->get_currentVertCount() + 4 >= VertexHelper::kMaxVertexCount)
        {
            m_Stopped = true;
            return false;
        }
        AddQuadFromCorners(m_Helper, posMin, posMax, m_Color, uvMin, uvMax);
        return true;
    }
    bool Stopped() const { return m_Stopped; }

private:
    VertexHelper* m_Helper;
    Color32 m_Color;
    bool m_Stopped = false;
};

Vector2 Offset(const float x, const float y, const Rect rect)
{
    return Vector2{x + rect.get_x(), y + rect.get_y()};
}
} // namespace

void Image::Construct()
{
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    // A threshold of 1 makes IsRaycastLocationValid accept every point without reading the
    // texture.
    m_EventAlphaThreshold = 1.0f;
    MaskableGraphic::Construct();
    // Set after the base constructor, so that this value is the one left standing.
    useLegacyMeshGeneration = false;
}

void Image::set_sprite(Sprite* value)
{
    if (SetPropertyUtility::SetClass(m_Sprite, value))
        SetAllDirty();
}

Sprite* Image::get_overrideSprite()
{
    return IsNone(m_OverrideSprite) ? m_Sprite : m_OverrideSprite;
}

void Image::set_overrideSprite(Sprite* value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, value))
        SetAllDirty();
}

void Image::set_type(const Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        SetVerticesDirty();
}

void Image::set_fillCenter(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        SetVerticesDirty();
}

void Image::set_fillMethod(const FillMethod value)
{
    if (!SetPropertyUtility::SetStruct(m_FillMethod, value))
        return;
    SetVerticesDirty();
    // The range depends on the method: radial methods take 0 to 3, horizontal and vertical 0 or 1.
    // An origin of 3 would name no edge after a change to Horizontal, so it returns to 0.
    m_FillOrigin = 0;
}

void Image::set_fillAmount(const float value)
{
    // Clamped before the comparison, so setting 1.5 on an image already at 1 is no change and
    // marks nothing.
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        SetVerticesDirty();
}

void Image::set_fillOrigin(const int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        SetVerticesDirty();
}

Texture* Image::get_mainTexture()
{
    Sprite* const activeSprite = get_overrideSprite();
    if (!IsNone(activeSprite))
        return activeSprite->get_texture();
    Material* const currentMaterial = get_material();
    if (!IsNone(currentMaterial) && !IsNone(currentMaterial->get_mainTexture()))
        return currentMaterial->get_mainTexture();
    return s_WhiteTexture;
}

bool Image::get_hasBorder()
{
    Sprite* const activeSprite = get_overrideSprite();
    if (IsNone(activeSprite))
        return false;
    return activeSprite->get_border().get_sqrMagnitude() > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    // Both defaults are 100, so without a sprite and a canvas the ratio is 1. With 200 for
    // m_Sprite and 100 for the canvas it is 2, and 64 pixels take 32 units.
    float spritePixelsPerUnit = 100.0f;
    if (!IsNone(m_Sprite))
        spritePixelsPerUnit = m_Sprite->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100.0f;
    if (!IsNone(get_canvas()))
        referencePixelsPerUnit = get_canvas()->get_referencePixelsPerUnit();
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

void Image::OnAfterDeserialize()
{
    // Loaded values bypass the setters, so the ranges are restored here. Vertical with origin 2
    // goes back to 0; Radial360 keeps 3 but not 4.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillMethod != FillMethod::Horizontal && m_FillMethod != FillMethod::Vertical && m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp01(m_FillAmount);
}

void Image::SetNativeSize()
{
    Sprite* const activeSprite = get_overrideSprite();
    if (IsNone(activeSprite))
        return;
    const Rect spriteRect = activeSprite->get_rect();
    const float w = spriteRect.get_width() / get_pixelsPerUnit();
    const float h = spriteRect.get_height() / get_pixelsPerUnit();
    RectTransform* const rect = NullCheck(get_rectTransform());
    // With both anchors in one point sizeDelta is the size itself; between spread anchors it would
    // be added to their distance. A sprite 200 pixels wide at a ratio of 2 becomes 100 units wide.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
    SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper* toFill)
{
    if (IsNone(get_overrideSprite()))
    {
        Graphic::OnPopulateMesh(toFill);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple:
        GenerateSimpleSprite(toFill, m_PreserveAspect);
        break;
    case Type::Sliced:
        GenerateSlicedSprite(toFill);
        break;
    case Type::Tiled:
        GenerateTiledSprite(toFill);
        break;
    case Type::Filled:
        GenerateFilledSprite(toFill, m_PreserveAspect);
        break;
    }
}

// Returns the drawn box as edges: x left, y bottom, z right, w top. The sprite's padding is left
// free inside the rect, so the visible part lands where it would in the whole sprite.
Vector4 Image::GetDrawingDimensions(const bool shouldPreserveAspect)
{
    Sprite* const activeSprite = get_overrideSprite();
    const Vector4 padding = IsNone(activeSprite) ? Vector4{} : Sprites::DataUtility::GetPadding(activeSprite);
    Vector2 size{};
    if (!IsNone(activeSprite))
    {
        const Rect spriteRect = activeSprite->get_rect();
        size = Vector2{spriteRect.get_width(), spriteRect.get_height()};
    }

    Rect r = GetPixelAdjustedRect();
    const float spriteW = float(Mathf::RoundToInt(size.x));
    const float spriteH = float(Mathf::RoundToInt(size.y));
    // The edges as fractions of the sprite. For a width of 100 with padding of 10 left and 20
    // right they are 0.1 and 0.8, so a rect from 0 to 200 is drawn from 20 to 160.
    const Vector4 fractions{padding.x / spriteW, padding.y / spriteH, (spriteW - padding.z) / spriteW,
                            (spriteH - padding.w) / spriteH};

    if (shouldPreserveAspect && size.get_sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.get_width() / r.get_height();
        const Vector2 pivot = NullCheck(get_rectTransform())->get_pivot();
        // A sprite wider in proportion than the rect keeps the width and gives up height. At 2:1
        // in a 100 by 100 rect the height becomes 50, and a pivot of 0.5 puts 25 of the spare 50
        // below it.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.get_height();
            r.set_height(r.get_width() * (1.0f / spriteRatio));
            r.set_y(r.get_y() + (oldHeight - r.get_height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.get_width();
            r.set_width(r.get_height() * spriteRatio);
            r.set_x(r.get_x() + (oldWidth - r.get_width()) * pivot.x);
        }
    }

    return Vector4{r.get_x() + r.get_width() * fractions.x, r.get_y() + r.get_height() * fractions.y,
                   r.get_x() + r.get_width() * fractions.z, r.get_y() + r.get_height() * fractions.w};
}

void Image::GenerateSimpleSprite(VertexHelper* vh, const bool lPreserveAspect)
{
    const Vector4 v = GetDrawingDimensions(lPreserveAspect);
    Sprite* const activeSprite = get_overrideSprite();
    const Vector4 uv = IsNone(activeSprite) ? Vector4{} : Sprites::DataUtility::GetOuterUV(activeSprite);
    const Color32 color32 = Color32::FromColor(get_color());

    vh->Clear();
    vh->AddVert(Vector3{v.x, v.y, 0.0f}, color32, Vector2{uv.x, uv.y});
    vh->AddVert(Vector3{v.x, v.w, 0.0f}, color32, Vector2{uv.x, uv.w});
    vh->AddVert(Vector3{v.z, v.w, 0.0f}, color32, Vector2{uv.z, uv.w});
    vh->AddVert(Vector3{v.z, v.y, 0.0f}, color32, Vector2{uv.z, uv.y});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

void Image::GenerateSlicedSprite(VertexHelper* toFill)
{
    // Without borders there is nothing to slice, and one stretched quad does. Preserving the
    // aspect does not apply to this type, hence false.
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(toFill, false);
        return;
    }

    Sprite* const activeSprite = get_overrideSprite();
    Vector4 outer{};
    Vector4 inner{};
    Vector4 padding{};
    Vector4 border{};
    if (!IsNone(activeSprite))
    {
        outer = Sprites::DataUtility::GetOuterUV(activeSprite);
        inner = Sprites::DataUtility::GetInnerUV(activeSprite);
        padding = Sprites::DataUtility::GetPadding(activeSprite);
        border = activeSprite->get_border();
    }

    const Rect rect = GetPixelAdjustedRect();
    border = GetAdjustedBorders(DividedBy(border, get_pixelsPerUnit()), rect);
    padding = DividedBy(padding, get_pixelsPerUnit());

    // Four grid lines per axis: entry i holds the i-th vertical line in x and the i-th horizontal
    // one in y, with the uvs below in the same order. A width of 100 with borders of 10 and no
    // padding gives 0, 10, 90 and 100.
    s_VertScratch[0] = Vector2{padding.x, padding.y};
    s_VertScratch[3] = Vector2{rect.get_width() - padding.z, rect.get_height() - padding.w};
    s_VertScratch[1] = Vector2{border.x, border.y};
    s_VertScratch[2] = Vector2{rect.get_width() - border.z, rect.get_height() - border.w};
    for (Vector2& corner : s_VertScratch)
        corner = Vector2{corner.x + rect.get_x(), corner.y + rect.get_y()};

    s_UVScratch[0] = Vector2{outer.x, outer.y};
    s_UVScratch[1] = Vector2{inner.x, inner.y};
    s_UVScratch[2] = Vector2{inner.z, inner.w};
    s_UVScratch[3] = Vector2{outer.z, outer.w};

    const Color32 color32 = Color32::FromColor(get_color());
    toFill->Clear();
    for (int32_t x = 0; x < 3; ++x)
    {
        const int32_t x2 = x + 1;
        for (int32_t y = 0; y < 3; ++y)
        {
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            const int32_t y2 = y + 1;
            AddQuadFromCorners(toFill, Vector2{s_VertScratch[x].x, s_VertScratch[y].y},
                               Vector2{s_VertScratch[x2].x, s_VertScratch[y2].y}, color32,
                               Vector2{s_UVScratch[x].x, s_UVScratch[y].y},
                               Vector2{s_UVScratch[x2].x, s_UVScratch[y2].y});
        }
    }
}

void Image::GenerateTiledSprite(VertexHelper* toFill)
{
    Sprite* const activeSprite = get_overrideSprite();
    Vector4 outer{};
    Vector4 inner{};
    Vector4 border{};
    Vector2 spriteSize{100.0f, 100.0f};
    if (!IsNone(activeSprite))
    {
        outer = Sprites::DataUtility::GetOuterUV(activeSprite);
        inner = Sprites::DataUtility::GetInnerUV(activeSprite);
        border = activeSprite->get_border();
        const Rect spriteRect = activeSprite->get_rect();
        spriteSize = Vector2{spriteRect.get_width(), spriteRect.get_height()};
    }

    const Rect rect = GetPixelAdjustedRect();
    // Works on the border in sprite pixels, so it has to come before border is turned into units
    // below. A 64 pixel sprite with borders of 8 at a ratio of 1 gives a tile of 48.
    float tileWidth = (spriteSize.x - border.x - border.z) / get_pixelsPerUnit();
    float tileHeight = (spriteSize.y - border.y - border.w) / get_pixelsPerUnit();
    border = GetAdjustedBorders(DividedBy(border, get_pixelsPerUnit()), rect);

    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    const float xMin = border.x;
    const float xMax = rect.get_width() - border.z;
    const float yMin = border.y;
    const float yMax = rect.get_height() - border.w;

    toFill->Clear();
    TileWriter tiles(toFill, Color32::FromColor(get_color()));

    // A tile of no size, or a negative one (borders wider than the sprite),
    // covers the whole inner area once.
    if (!(tileWidth > 0.0f))
        tileWidth = xMax - xMin;
    // The negated test also catches NaN. A step of zero would place the same row again and again
    // until the writer stopped it.
    if (!(tileHeight > 0.0f))
        tileHeight = yMax - yMin;

    if (m_FillCenter)
    {
        // Rows go upwards and columns to the right, the last of each cut at the inner edge. An
        // inner width of 100 starting at 0 with tiles of 48 gives columns at 0, 48 and 96, the
        // last one 4 wide.
        for (float y1 = yMin; y1 < yMax && !tiles.Stopped(); y1 += tileHeight)
        {
            float y2 = y1 + tileHeight;
            Vector2 clipped = uvMax;
            if (y2 > yMax)
            {
                // y2 is still the uncut end here, so the quotient is the visible share of the
                // tile, 4 / 48 in the example above. Cutting y2 first would make it 1 and squeeze
                // the whole tile in.
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            clipped.x = uvMax.x;
            for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
            {
                float x2 = x1 + tileWidth;
                if (x2 > xMax)
                {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                if (!tiles.Add(Offset(x1, y1, rect), Offset(x2, y2, rect), uvMin, clipped))
                    break;
            }
        }
    }

    if (get_hasBorder())
    {
        Vector2 clipped = uvMax;
        // Left and right edges: repeated along y like the centre, but across x a single strip from
        // the outer uv to the inner one.
        for (float y1 = yMin; y1 < yMax && !tiles.Stopped(); y1 += tileHeight)
        {
            float y2 = y1 + tileHeight;
            if (y2 > yMax)
            {
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            tiles.Add(Offset(0.0f, y1, rect), Offset(xMin, y2, rect), Vector2{outer.x, uvMin.y},
                      Vector2{uvMin.x, clipped.y});
            tiles.Add(Offset(xMax, y1, rect), Offset(rect.get_width(), y2, rect), Vector2{uvMax.x, uvMin.y},
                      Vector2{outer.z, clipped.y});
        }

        clipped = uvMax;
        for (float x1 = xMin; x1 < xMax && !tiles.Stopped(); x1 += tileWidth)
        {
            float x2 = x1 + tileWidth;
            if (x2 > xMax)
            {
                clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                x2 = xMax;
            }
            tiles.Add(Offset(x1, 0.0f, rect), Offset(x2, yMin, rect), Vector2{uvMin.x, outer.y},
                      Vector2{clipped.x, uvMin.y});
            tiles.Add(Offset(x1, yMax, rect), Offset(x2, rect.get_height(), rect), Vector2{uvMin.x, uvMax.y},
                      Vector2{clipped.x, outer.w});
        }

        // The corners are added once each, without repeating. After a stop these calls are refused
        // too.
        tiles.Add(Offset(0.0f, 0.0f, rect), Offset(xMin, yMin, rect), Vector2{outer.x, outer.y},
                  Vector2{uvMin.x, uvMin.y});
        tiles.Add(Offset(xMax, 0.0f, rect), Offset(rect.get_width(), yMin, rect), Vector2{uvMax.x, outer.y},
                  Vector2{outer.z, uvMin.y});
        tiles.Add(Offset(0.0f, yMax, rect), Offset(xMin, rect.get_height(), rect), Vector2{outer.x, uvMax.y},
                  Vector2{uvMin.x, outer.w});
        tiles.Add(Offset(xMax, yMax, rect), Offset(rect.get_width(), rect.get_height(), rect),
                  Vector2{uvMax.x, uvMax.y}, Vector2{outer.z, outer.w});
    }

    if (tiles.Stopped())
    {
        std::string text = kTooManyTilesText;
        AppendManagedText(text, get_gameObject()->get_name());
        text += ": the tiling stops at " + std::to_string(VertexHelper::kMaxVertexCount) + " vertices";
        Debug::LogError(System::String::NewUtf8(text.c_str()), this);
    }
}

void Image::GenerateFilledSprite(VertexHelper* toFill, const bool preserveAspect)
{
    // Comes before the early return, so an empty fill leaves an empty mesh and not the previous
    // one.
    toFill->Clear();
    if (m_FillAmount < 0.001f)
        return;

    Vector4 v = GetDrawingDimensions(preserveAspect);
    Sprite* const activeSprite = get_overrideSprite();
    const Vector4 outer = IsNone(activeSprite) ? Vector4{} : Sprites::DataUtility::GetOuterUV(activeSprite);
    float tx0 = outer.x;
    float ty0 = outer.y;
    float tx1 = outer.z;
    float ty1 = outer.w;

    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Horizontal)
        {
            // Position and uv are cut by the same share, so the sprite is uncovered and not
            // squeezed. For a box from 0 to 200 at 0.25, origin 0 ends it at 50 and origin 1
            // starts it at 150.
            const float fill = (tx1 - tx0) * m_FillAmount;
            if (m_FillOrigin == 1)
            {
                v.x = v.z - (v.z - v.x) * m_FillAmount;
                tx0 = tx1 - fill;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * m_FillAmount;
                tx1 = tx0 + fill;
            }
        }
        else
        {
            const float fill = (ty1 - ty0) * m_FillAmount;
            if (m_FillOrigin == 1)
            {
                v.y = v.w - (v.w - v.y) * m_FillAmount;
                ty0 = ty1 - fill;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * m_FillAmount;
                ty1 = ty0 + fill;
            }
        }
    }

    s_Xy[0] = Vector3{v.x, v.y, 0.0f};
    s_Xy[1] = Vector3{v.x, v.w, 0.0f};
    s_Xy[2] = Vector3{v.z, v.w, 0.0f};
    s_Xy[3] = Vector3{v.z, v.y, 0.0f};
    s_Uv[0] = Vector3{tx0, ty0, 0.0f};
    s_Uv[1] = Vector3{tx0, ty1, 0.0f};
    s_Uv[2] = Vector3{tx1, ty1, 0.0f};
    s_Uv[3] = Vector3{tx1, ty0, 0.0f};

    const Color32 color32 = Color32::FromColor(get_color());
    if (m_FillAmount >= 1.0f)
    {
        AddQuadFromArrays(toFill, s_Xy, color32, s_Uv);
        return;
    }

    // The box split into parts by fractions (fx0, fy0) to (fx1, fy1).
    const auto placePart = [&](const float fx0, const float fx1, const float fy0, const float fy1)
    {
        // Writes x and y of all four corners in both arrays, because RadialCut has trimmed them in
        // place for the part before.
        s_Xy[0].x = ImageLerp(v.x, v.z, fx0);
        s_Xy[1].x = s_Xy[0].x;
        s_Xy[2].x = ImageLerp(v.x, v.z, fx1);
        s_Xy[3].x = s_Xy[2].x;
        s_Xy[0].y = ImageLerp(v.y, v.w, fy0);
        s_Xy[1].y = ImageLerp(v.y, v.w, fy1);
        s_Xy[2].y = s_Xy[1].y;
        s_Xy[3].y = s_Xy[0].y;
        s_Uv[0].x = ImageLerp(tx0, tx1, fx0);
        s_Uv[1].x = s_Uv[0].x;
        s_Uv[2].x = ImageLerp(tx0, tx1, fx1);
        s_Uv[3].x = s_Uv[2].x;
        s_Uv[0].y = ImageLerp(ty0, ty1, fy0);
        s_Uv[1].y = ImageLerp(ty0, ty1, fy1);
        s_Uv[2].y = s_Uv[1].y;
        s_Uv[3].y = s_Uv[0].y;
    };

    switch (m_FillMethod)
    {
    case FillMethod::Horizontal:
    case FillMethod::Vertical:
        AddQuadFromArrays(toFill, s_Xy, color32, s_Uv);
        break;
    case FillMethod::Radial90:
        // The origin is the corner index itself: 0 lower-left, 1 upper-left, 2 upper-right, 3
        // lower-right.
        if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
            AddQuadFromArrays(toFill, s_Xy, color32, s_Uv);
        break;
    case FillMethod::Radial180:
        // The two halves pivot on the middle of the origin's edge: 0 bottom, 1 left, 2 top, 3
        // right.
        for (int32_t side = 0; side < 2; ++side)
        {
            float fx0 = 0.0f;
            float fx1 = 1.0f;
            float fy0 = 0.0f;
            float fy1 = 1.0f;
            // Swaps the halves for origins 2 and 3, so that side 0 remains the half a clockwise
            // sweep enters first.
            const int32_t even = m_FillOrigin > 1 ? 1 : 0;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            placePart(fx0, fx1, fy0, fy1);
            // Each half takes its share of the doubled amount. 0.75 clockwise gives 1.5 and 0.5,
            // clamped to 1 and 0.5; counterclockwise the shares change places.
            const float value =
                m_FillClockwise ? m_FillAmount * 2.0f - float(side) : m_FillAmount * 2.0f - float(1 - side);
            // The corner is the one where the halves meet: origin 0 gives 3, lower-right, for the
            // left half and 0, lower-left, for the right half.
            if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                AddQuadFromArrays(toFill, s_Xy, color32, s_Uv);
        }
        break;
    case FillMethod::Radial360:
        // Quarters are numbered like the corners of a quad. The centre of the box is the opposite
        // corner of each quarter, hence the pivot corner + 2.
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0f : 0.5f;
            const float fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
            const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
            placePart(fx0, fx1, fy0, fy1);
            // k is the quarter's turn in the clockwise order. An amount of 0.6 with origin 0 gives
            // 2.4 - k: two full quarters, one at 0.4, and the last clamped to 0 and not drawn.
            const int32_t k = (corner + m_FillOrigin) % 4;
            const float value = m_FillClockwise ? m_FillAmount * 4.0f - float(k) : m_FillAmount * 4.0f - float(3 - k);
            if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
                AddQuadFromArrays(toFill, s_Xy, color32, s_Uv);
        }
        break;
    }
}

float Image::get_preferredWidth()
{
    Sprite* const activeSprite = get_overrideSprite();
    if (IsNone(activeSprite))
        return 0.0f;
    // These types stretch or repeat their middle, so the minimum size is enough for them; the
    // others ask for the whole sprite rect.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(activeSprite).x / get_pixelsPerUnit();
    return activeSprite->get_rect().get_width() / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Sprite* const activeSprite = get_overrideSprite();
    if (IsNone(activeSprite))
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(activeSprite).y / get_pixelsPerUnit();
    return activeSprite->get_rect().get_height() / get_pixelsPerUnit();
}

bool Image::IsRaycastLocationValid(const Vector2 screenPoint, Camera* eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    Sprite* const activeSprite = get_overrideSprite();
    if (IsNone(activeSprite))
        return true;

    Vector2 local{};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint, eventCamera, &local);
    const Rect rect = GetPixelAdjustedRect();
    const Vector2 pivot = NullCheck(get_rectTransform())->get_pivot();
    // The local point is measured from the pivot; this makes it relative to the lower-left corner.
    // With a width of 100 and a pivot of 0.5, -50 becomes 0.
    local.x += pivot.x * rect.get_width();
    local.y += pivot.y * rect.get_height();
    local = MapCoordinate(local, rect);

    const Rect textureRect = activeSprite->get_textureRect();
    const Vector2 normalized{local.x / textureRect.get_width(), local.y / textureRect.get_height()};
    Texture2D* const texture = NullCheck(activeSprite->get_texture());
    // Goes from the sprite's own area to the whole texture. An area starting at 256 and 64 wide in
    // a texture of 512 maps 0.5 to 288, a u of 0.5625.
    const float u =
        Mathf::Lerp(textureRect.get_x(), textureRect.get_xMax(), normalized.x) / float(texture->get_width());
    const float v =
        Mathf::Lerp(textureRect.get_y(), textureRect.get_yMax(), normalized.y) / float(texture->get_height());

    try
    {
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        System::Exception* const exception = wrapper.GetException();
        // Only a DerozException is taken as a texture that can not be sampled; other exceptions
        // are passed on unchanged.
        if (dynamic_cast<DerozException*>(exception) == nullptr)
            throw;
        std::string text = kAlphaHitTestFailedText;
        AppendManagedText(text, get_gameObject()->get_name());
        text += ": the texture can not be sampled (";
        AppendManagedText(text, exception->get_Message());
        text += "); the point counts as a hit";
        Debug::LogError(System::String::NewUtf8(text.c_str()), this);
        return true;
    }
}

// The point in the active sprite's pixels. The active sprite, not only the
// assigned one: an image with only an override sprite has no other to map.
Vector2 Image::MapCoordinate(Vector2 local, const Rect rect)
{
    Sprite* const activeSprite = get_overrideSprite();
    // Needs no check for none, because IsRaycastLocationValid returns earlier when there is no
    // active sprite.
    const Rect spriteRect = activeSprite->get_rect();
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2{local.x * spriteRect.get_width() / rect.get_width(),
                       local.y * spriteRect.get_height() / rect.get_height()};

    const Vector4 border = activeSprite->get_border();
    const Vector4 adjustedBorder = GetAdjustedBorders(DividedBy(border, get_pixelsPerUnit()), rect);
    // Each axis falls into one of three bands: low border, high border or middle. The numbers
    // below assume a rect of 200, a sprite of 64, borders of 8 and a ratio of 1.
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float rectSize = axis == 0 ? rect.get_width() : rect.get_height();
        const float spriteSize = axis == 0 ? spriteRect.get_width() : spriteRect.get_height();
        if (At(local, axis) <= At(adjustedBorder, axis))
            continue;
        if (rectSize - At(local, axis) <= At(adjustedBorder, axis + 2))
        {
            // Keeps the distance to the far end: 195 becomes 59, which is 5 short of the end in
            // both.
            At(local, axis) -= rectSize - spriteSize;
            continue;
        }
        if (m_Type == Type::Sliced)
        {
            // Stretched middle: 100 is halfway between 8 and 192, so it lands halfway between 8
            // and 56, at 32.
            const float lerp =
                Mathf::InverseLerp(At(adjustedBorder, axis), rectSize - At(adjustedBorder, axis + 2), At(local, axis));
            At(local, axis) = Mathf::Lerp(At(border, axis), spriteSize - At(border, axis + 2), lerp);
        }
        else
        {
            // Repeated middle: 100 lies 92 past the border, 92 wrapped at 48 leaves 44, and the
            // border added back gives 52.
            At(local, axis) -= At(adjustedBorder, axis);
            At(local, axis) = Mathf::Repeat(At(local, axis), spriteSize - At(border, axis) - At(border, axis + 2));
            At(local, axis) += At(border, axis);
        }
    }
    return local;
}
} // namespace DerozEngine::UI
