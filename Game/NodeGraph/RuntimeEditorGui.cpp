/*
 * Draws lines, curves and polylines as GL triangle strips and builds small textures from pixels. A
 * curve is sampled into points and passed on as a polyline; lines and polylines set the material
 * pass, open a strip, cut each segment to the clip rect and emit vertex pairs across the line. The
 * line material is made once and shared through a static field, so it holds the colour and texture
 * of the last line and must be prepared again for the next. The texture helpers return new
 * textures and leave the source as it was.
 */
#include "Game/NodeGraph/RuntimeEditorGui.h"

#include <cmath>
#include <vector>

#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Rendering/GL.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
using DerozEngine::Color;
using DerozEngine::EventType;
using DerozEngine::GL;
using DerozEngine::Rect;
using DerozEngine::Texture2D;
using DerozEngine::Vector2;

namespace
{
bool CurrentEventIs(const EventType first, const EventType second)
{
    DerozEngine::Event* const current = DerozEngine::Event::get_current();
    // Outside a GUI event there may be no current event; the drawing calls then do nothing.
    if (current == nullptr)
        return false;
    const EventType type = current->get_type();
    return type == first || type == second;
}

bool IsRepaint()
{
    return CurrentEventIs(EventType::Repaint, EventType::Repaint);
}

bool IsRepaintOrKeyDown()
{
    return CurrentEventIs(EventType::Repaint, EventType::KeyDown);
}

// The innermost group's visible area in its own coordinates.
Rect LineClipRect()
{
    // Only the size is kept: a clip of (120, 80, 400, 300) becomes (0, 0, 400, 300), matching
    // points given relative to the group.
    Rect clip = ScaledGuiRegions::InnerClipRect();
    clip.set_x(0.0f);
    clip.set_y(0.0f);
    return clip;
}

void BeginStrip()
{
    GL::Begin(GL::TRIANGLE_STRIP);
    // White vertices leave the tint to the material's colour alone.
    GL::Color(Color::get_white());
}

// One edge of the Liang-Barsky test; false rejects the segment.
bool ClipEdge(const float p, const float q, float& t0, float& t1)
{
    // p is how fast the segment moves outward across the edge and q how far its start lies inside.
    // With p of 0 it runs parallel to the edge, so only the side it lies on counts, and the
    // division below is avoided.
    if (p == 0.0f)
        return q >= 0.0f;
    const float r = q / p;
    // A negative p means the segment enters here, so t0 rises to the latest entry; a positive p
    // means it leaves, so t1 falls to the earliest exit. Entering after leaving rejects it.
    // Starting at x -5 and moving 10 right over an edge at 0 gives p -10, q -5 and t0 0.5.
    if (p < 0.0f)
    {
        if (r > t1)
            return false;
        t0 = std::max(t0, r);
    }
    else
    {
        if (r < t0)
            return false;
        t1 = std::min(t1, r);
    }
    return true;
}

System::ArrayOf<Color>* NewColorArray(const size_t length)
{
    return System::ArrayOf<Color>::From(System::Array::New(ManagedClassOf<Color>(), length));
}
} // namespace

void RuntimeEditorGui::PrepareLineMaterial(Texture2D* texture, const Color color)
{
    if (lineMaterial == nullptr)
        lineMaterial = DerozEngine::Material::New(DerozEngine::Shader::Find(ManagedText(kLineShaderName)));
    if (texture == nullptr)
    {
        if (lineProfile == nullptr)
            lineProfile = NodeGraphUtility::LoadCachedTexture(ManagedText(kLineProfilePath));
        texture = lineProfile;
    }
    lineMaterial->SetTexture(ManagedText(DerozEngine::Material::kMainTexturePropertyName), texture);
    lineMaterial->SetColor(ManagedText(DerozEngine::Material::kMainColorPropertyName), color);
    // SetPass comes last because it applies the material as it is now; a texture or colour set
    // afterwards would not reach the strip that follows.
    lineMaterial->SetPass(0);
}

// Draws the visible part as one strip of two vertex pairs. The offset is half the width to each
// side, so a width of 4 reaches 2 from the centre line.
void RuntimeEditorGui::DrawStraightLine(const Vector2 start, const Vector2 end, const Color color, Texture2D* texture,
                                        const float width)
{
    if (!IsRepaint())
        return;
    PrepareLineMaterial(texture, color);
    BeginStrip();
    Vector2 clippedStart = start;
    Vector2 clippedEnd = end;
    if (ClipSegment(LineClipRect(), clippedStart, clippedEnd))
    {
        const Vector2 offset = SegmentNormal(clippedStart, clippedEnd) * (width / 2.0f);
        EmitVertexPair(clippedStart, offset);
        EmitVertexPair(clippedEnd, offset);
    }
    // Reached even when the segment is fully clipped, because every Begin needs its End.
    GL::End();
}

void RuntimeEditorGui::DrawCurve(const Vector2 start, const Vector2 end, const Vector2 startTangent,
                                 const Vector2 endTangent, const Color color, Texture2D* texture, const float width)
{
    if (!IsRepaint())
        return;
    DrawCurve(start, end, startTangent, endTangent, color, texture, width,
              CurveSegmentCount(start, end, startTangent, endTangent));
}

void RuntimeEditorGui::DrawCurve(const Vector2 start, const Vector2 end, const Vector2 startTangent,
                                 const Vector2 endTangent, const Color color, Texture2D* texture, const float width,
                                 const int32_t segments)
{
    // Fewer than one segment is refused before the loop, which divides by the count.
    if (!IsRepaintOrKeyDown() || segments < 1)
        return;
    System::ArrayOf<Vector2>* const points = System::ArrayOf<Vector2>::From(
        System::Array::New(ManagedClassOf<Vector2>(), static_cast<uintptr_t>(segments) + 1));
    // Both ends are included, so n segments need n + 1 points: 4 segments sample t at 0, 0.25,
    // 0.5, 0.75 and 1. One segment yields two points, which DrawPolyline passes to
    // DrawStraightLine, so that case draws on repaint only.
    for (int32_t index = 0; index <= segments; ++index)
    {
        points->Data()[index] =
            CurvePoint(static_cast<float>(index) / static_cast<float>(segments), start, end, startTangent, endTangent);
    }
    DrawPolyline(points, color, texture, width);
}

// Combines a bend factor, from the angles between the tangents and the chord, with a length
// factor. The small exponents make the count grow slowly. For a straight curve of length 255 the
// bend is 0 and the length factor 256^0.25 = 4, so the result is (0 + 2) * 4 + 4 = 12.
int32_t RuntimeEditorGui::CurveSegmentCount(const Vector2 start, const Vector2 end, const Vector2 startTangent,
                                            const Vector2 endTangent)
{
    const float startAngle = Vector2::Angle(startTangent - start, end - start);
    const float endAngle = Vector2::Angle(endTangent - end, start - end);
    const float straightFactor = DerozEngine::Mathf::Pow(
        startAngle * endAngle * (endTangent.get_magnitude() + startTangent.get_magnitude()) / 400.0f, 0.125f);
    const float distanceFactor = DerozEngine::Mathf::Pow((start - end).get_magnitude() + 1.0f, 0.25f);
    return static_cast<int32_t>((straightFactor + 2.0f) * distanceFactor) + 4;
}

// A cubic Bezier point. The tangents are control points in the same coordinates as the ends, not
// offsets from them. The weights add up to 1; at t 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Vector2 RuntimeEditorGui::CurvePoint(const float t, const Vector2 start, const Vector2 end, const Vector2 startTangent,
                                     const Vector2 endTangent)
{
    const float r = 1.0f - t;
    return start * (r * r * r) + startTangent * (3.0f * r * r * t) + endTangent * (3.0f * r * t * t) +
           end * (t * t * t);
}

// Normally emits only the pair at each segment's far end, since a strip reuses it as the start of
// the next segment. Breaks in visibility close the strip and open another, so no triangles span
// the hidden part.
void RuntimeEditorGui::DrawPolyline(System::ArrayOf<Vector2>* points, const Color color, Texture2D* texture,
                                    const float width)
{
    if (!IsRepaintOrKeyDown())
        return;
    const int32_t count = points->Length();
    if (count < 2)
        return;
    if (count == 2)
    {
        DrawStraightLine((*points)[0], (*points)[1], color, texture, width);
        return;
    }

    PrepareLineMaterial(texture, color);
    BeginStrip();
    const Rect clip = LineClipRect();
    const float halfWidth = width / 2.0f;
    Vector2 current = (*points)[0];
    for (int32_t index = 1; index < count; ++index)
    {
        Vector2 next = (*points)[index];
        // ClipSegment moves its points in place. The uncut copies keep the normals independent of
        // where the clip falls and give the next segment its true start.
        const Vector2 currentUnclipped = current;
        const Vector2 nextUnclipped = next;
        bool clippedStart = false;
        bool clippedEnd = false;
        if (ClipSegment(clip, current, next, clippedStart, clippedEnd))
        {
            // At an inner joint the normal comes from the chord between the neighbouring points,
            // so both segments meet in one shared pair. The last point has no successor and uses
            // its own segment's normal.
            const Vector2 perpendicular = index < count - 1
                                              ? ChordNormal(currentUnclipped, nextUnclipped, (*points)[index + 1])
                                              : SegmentNormal(currentUnclipped, nextUnclipped);
            // The line comes in from outside here, so a new strip has to begin at the cut point
            // instead of joining the last visible one.
            if (clippedStart)
            {
                GL::End();
                GL::Begin(GL::TRIANGLE_STRIP);
                EmitVertexPair(current, perpendicular * halfWidth);
            }
            // The first point is not the far end of any segment, so its pair is emitted
            // separately.
            if (index == 1)
                EmitVertexPair(current, SegmentNormal(current, next) * halfWidth);
            EmitVertexPair(next, perpendicular * halfWidth);
        }
        else if (clippedEnd)
        {
            GL::End();
            GL::Begin(GL::TRIANGLE_STRIP);
        }
        // Continues from the uncut joint; starting from a cut point would bend the following
        // segment.
        current = nextUnclipped;
    }
    GL::End();
}

// Narrows the range t0..t1 edge by edge and stops at the first rejection. From (-50, 20) to (150,
// 20) in a 100 x 100 rect at the origin, the left edge gives t0 0.25 and the right edge t1 0.75,
// so the ends become x 0 and x 100 and both flags are set. A zero-length segment is kept if its
// point lies within the bounds.
bool RuntimeEditorGui::ClipSegment(const Rect bounds, Vector2& p0, Vector2& p1, bool& clippedStart, bool& clippedEnd)
{
    float t0 = 0.0f;
    float t1 = 1.0f;
    const Vector2 d = p1 - p0;
    const bool inside =
        ClipEdge(-d.x, p0.x - bounds.get_xMin(), t0, t1) && ClipEdge(d.x, bounds.get_xMax() - p0.x, t0, t1) &&
        ClipEdge(-d.y, p0.y - bounds.get_yMin(), t0, t1) && ClipEdge(d.y, bounds.get_yMax() - p0.y, t0, t1);
    if (!inside)
    {
        clippedStart = true;
        clippedEnd = true;
        return false;
    }
    clippedStart = t0 > 0.0f;
    clippedEnd = t1 < 1.0f;
    // The end first, from the uncut start.
    if (clippedEnd)
        p1 = p0 + d * t1;
    if (clippedStart)
        p0 = p0 + d * t0;
    return true;
}

bool RuntimeEditorGui::ClipSegment(const Rect bounds, Vector2& p0, Vector2& p1)
{
    bool clippedStart = false;
    bool clippedEnd = false;
    return ClipSegment(bounds, p0, p1, clippedStart, clippedEnd);
}

// Turns the direction by a quarter and scales it to length 1: (0, 0) to (10, 0) gives (0, -1).
// Coinciding points give a zero vector, and so a pair without width.
Vector2 RuntimeEditorGui::SegmentNormal(const Vector2 start, const Vector2 end)
{
    return Vector2(end.y - start.y, start.x - end.x).get_normalized();
}

Vector2 RuntimeEditorGui::ChordNormal(const Vector2 previous, const Vector2 point, const Vector2 next)
{
    // Only the difference of the two arguments counts, so point cancels out. For (0, 0), (10, 0),
    // (10, 10) the chord is (10, 10) and the normal about (0.71, -0.71).
    return SegmentNormal(point, point + next - previous);
}

// Each texture coordinate is set before its vertex because GL attaches the current one to the
// vertex that follows. The texture's second coordinate runs across the line, so its profile shapes
// both edges. Keeping low before high in every pair stops the strip from twisting.
void RuntimeEditorGui::EmitVertexPair(const Vector2 point, const Vector2 offset)
{
    const Vector2 low = point - offset;
    const Vector2 high = point + offset;
    GL::TexCoord2(0.0f, 0.0f);
    GL::Vertex(DerozEngine::Vector3(low.x, low.y, 0.0f));
    GL::TexCoord2(0.0f, 1.0f);
    GL::Vertex(DerozEngine::Vector3(high.x, high.y, 0.0f));
}

Texture2D* RuntimeEditorGui::MakeSwatch(const int32_t size, const Color color)
{
    Texture2D* const swatch = Texture2D::New(size, size);
    for (int32_t x = 0; x < size; ++x)
    {
        for (int32_t y = 0; y < size; ++y)
            swatch->SetPixel(x, y, color);
    }
    // SetPixel changes only the copy in main memory; Apply uploads all the pixels at once.
    swatch->Apply();
    return swatch;
}

Texture2D* RuntimeEditorGui::TintCopy(Texture2D* texture, const Color color)
{
    Texture2D* const tinted = DerozEngine::Object::Instantiate<Texture2D>(texture);
    const int32_t width = texture->get_width();
    const int32_t height = texture->get_height();
    for (int32_t x = 0; x < width; ++x)
    {
        // Reads from the source and writes to the clone, alpha included: a pixel of (1, 1, 1, 0.5)
        // times (1, 0, 0, 0.5) becomes (1, 0, 0, 0.25).
        for (int32_t y = 0; y < height; ++y)
            tinted->SetPixel(x, y, texture->GetPixel(x, y) * color);
    }
    tinted->Apply();
    return tinted;
}

// Turns a copy of the pixels one quarter at a time. With 0 or a negative count the loop does not
// run and the result is an unturned clone; 4 steps also bring the image back, after four passes
// over the pixels.
Texture2D* RuntimeEditorGui::RotateQuarterTurns(Texture2D* texture, const int32_t quarterSteps)
{
    if (texture == nullptr)
        return nullptr;
    int32_t width = texture->get_width();
    int32_t height = texture->get_height();
    System::ArrayOf<Color>* const source = texture->GetPixels();
    std::vector<Color> pixels(source->Data(), source->Data() + source->Length());
    std::vector<Color> rotated(pixels.size());
    for (int32_t step = 0; step < quarterSteps; ++step)
    {
        // Row r of the turned image is column r of the image, read upwards;
        // the turned image is height wide and width high.
        for (int32_t row = 0; row < width; ++row)
        {
            for (int32_t column = 0; column < height; ++column)
            {
                // With width 3 and height 2, the rows 0 1 2 and 3 4 5 become the rows 3 0, 4 1 and
                // 5 2.
                rotated[static_cast<size_t>(row * height + column)] =
                    pixels[static_cast<size_t>((height - 1 - column) * width + row)];
            }
        }
        // The turned image becomes the input of the next step and the old buffer is reused as its
        // output. The dimensions must swap with it, or the next step would index with the wrong
        // row length.
        pixels.swap(rotated);
        std::swap(width, height);
    }

    // A clone keeps the texture's settings; a turned non-square texture needs
    // a texture of the swapped size.
    Texture2D* const result = width == texture->get_width() ? DerozEngine::Object::Instantiate<Texture2D>(texture)
                                                            : Texture2D::New(width, height);
    System::ArrayOf<Color>* const colors = NewColorArray(pixels.size());
    std::copy(pixels.begin(), pixels.end(), colors->Data());
    result->SetPixels(colors);
    result->Apply();
    return result;
}

void RuntimeEditorGui::RegisterMembers()
{
    using Gui = RuntimeEditorGui;
    ManagedClassBuilder members(Gui::s_Class);
    // Static fields are registered by address with their type stated separately, so a change to a
    // member's type has to be made here as well.
    members.StaticField("channelMaterial", &Gui::channelMaterial, TypeOf<DerozEngine::Material*>(),
                        kPrivateStaticField);
    members.StaticField("lineMaterial", &Gui::lineMaterial, TypeOf<DerozEngine::Material*>(), kPrivateStaticField);
    members.StaticField("lineProfile", &Gui::lineProfile, TypeOf<DerozEngine::Texture2D*>(), kPrivateStaticField);
    members.StaticField("labelColumnWidth", &Gui::labelColumnWidth, TypeOf<float>(), kPublicStaticField);
    members.StaticField("numberWidth", &Gui::numberWidth, TypeOf<float>(), kPublicStaticField);
    members.StaticField("labelIndent", &Gui::labelIndent, TypeOf<float>(), kPublicStaticField);
    members.StaticField("ruleStyle", &Gui::ruleStyle, TypeOf<DerozEngine::GUIStyle*>(), kPrivateStaticField);
    members.StaticField("changeScopes", &Gui::changeScopes, TypeOf<decltype(Gui::changeScopes)>(), kPrivateStaticField);
    members.StaticField("focusedNumberId", &Gui::focusedNumberId, TypeOf<int32_t>(), kPrivateStaticField);
    members.StaticField("focusedNumberValue", &Gui::focusedNumberValue, TypeOf<float>(), kPrivateStaticField);
    members.StaticField("focusedNumberText", &Gui::focusedNumberText, TypeOf<System::String*>(), kPrivateStaticField);
    // Of the drawing and texture methods, only the three that make textures are registered.
    DEROZ_METHODS_FLAGGED(members, Gui, kPublicStatic, TintCopy, MakeSwatch, RotateQuarterTurns);
}
} // namespace DerozGame
