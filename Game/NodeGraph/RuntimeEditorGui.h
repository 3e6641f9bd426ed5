#pragma once

#include <cstdint>

#include "Managed/Engine/Color.h"
#include "Managed/Engine/Rect.h"
#include "Managed/Engine/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Material;
class Texture;
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// The canvas editor's run-time GUI toolkit. Drawing: anti-aliased lines,
// Bezier curves and polylines as triangle strips clipped to the innermost
// GUI clip rect (repaint only; curves and polylines also on key down), and
// small generated textures. Main thread, inside GUI events.
class RuntimeEditorGui final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using Vector2 = DerozEngine::Vector2;

    // Makes the line material (on first use), puts the texture (the default
    // line profile when null) and the colour on it and sets pass 0.
    static void PrepareLineMaterial(DerozEngine::Texture2D* texture, DerozEngine::Color color);
    static void DrawStraightLine(Vector2 start, Vector2 end, DerozEngine::Color color, DerozEngine::Texture2D* texture,
                                 float width);
    // With CurveSegmentCount segments, on repaint only.
    static void DrawCurve(Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent,
                          DerozEngine::Color color, DerozEngine::Texture2D* texture, float width);
    static void DrawCurve(Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent,
                          DerozEngine::Color color, DerozEngine::Texture2D* texture, float width, int32_t segments);
    // At least 6; more for long and bent curves.
    static int32_t CurveSegmentCount(Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent);
    static Vector2 CurvePoint(float t, Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent);
    // One strip per visible run of segments: a line leaving the clip rect and
    // coming back starts a new strip.
    static void DrawPolyline(System::ArrayOf<Vector2>* points, DerozEngine::Color color,
                             DerozEngine::Texture2D* texture, float width);

    // Liang-Barsky clipping of p0-p1 to bounds. False when nothing is inside
    // (both flags set, points untouched); otherwise the points are moved onto
    // the bounds and the flags tell which end was cut.
    static bool ClipSegment(DerozEngine::Rect bounds, Vector2& p0, Vector2& p1, bool& clippedStart, bool& clippedEnd);
    static bool ClipSegment(DerozEngine::Rect bounds, Vector2& p0, Vector2& p1);
    static Vector2 SegmentNormal(Vector2 start, Vector2 end);
    // The normal of the chord previous -> next, placed at point.
    static Vector2 ChordNormal(Vector2 previous, Vector2 point, Vector2 next);
    // point - offset with texture coordinate (0, 0), point + offset with (0, 1).
    static void EmitVertexPair(Vector2 point, Vector2 offset);

    // A new size x size texture of one colour, applied.
    static DerozEngine::Texture2D* MakeSwatch(int32_t size, DerozEngine::Color color);
    // A clone of the texture with every pixel multiplied channel by channel
    // by the colour, applied; a missing texture raises the clone's argument
    // error.
    static DerozEngine::Texture2D* TintCopy(DerozEngine::Texture2D* texture, DerozEngine::Color color);
    // The texture turned counter-clockwise by quarter steps, as a new
    // texture; null for null. A non-square texture turned an odd number of
    // times comes back with width and height swapped.
    static DerozEngine::Texture2D* RotateQuarterTurns(DerozEngine::Texture2D* texture, int32_t quarterSteps);

    // The shader of every line: textured, tinted by _Color, vertex coloured.
    static constexpr const char* kLineShaderName = "Sprites/Default";
    static constexpr const char* kLineProfilePath = "Textures/LineProfile.png";

    static inline DerozEngine::Material* channelMaterial = nullptr;
    static inline DerozEngine::Material* lineMaterial = nullptr;
    static inline DerozEngine::Texture2D* lineProfile = nullptr;
};
} // namespace DerozGame
