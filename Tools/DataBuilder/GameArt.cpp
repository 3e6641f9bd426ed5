/*
 * Draws textures from distance functions: a word in the texture's name picks a shape, and each
 * pixel is coloured by how far it lies from the shape's outline and inner details. MakeTexture
 * chains the steps: ShapeFor picks the shape, then Draw walks the pixels, asks Measure for the
 * distances and AccentOf for the second colour. Distances are negative inside a shape, and
 * dividing them by a pixel's width gives soft edges at any size. Nothing mutable is shared, so the
 * same name and colour give the same pixels.
 */
#include "Tools/DataBuilder/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"

namespace GameArt
{
namespace
{
// A place in the square, x to the right and y upward, as the lighting in Draw takes it.
struct Point
{
    float x;
    float y;
};

float Length(const float x, const float y)
{
    return std::sqrt(x * x + y * y);
}

// Draw relies on this for its blend weights and for keeping channels within what a byte can hold.
float Clamp01(const float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Distances below are in the square's own units: it spans -1 to 1.
float Circle(const Point p, const Point centre, const float radius)
{
    return Length(p.x - centre.x, p.y - centre.y) - radius;
}

// The half sizes include the rounded corners, so the radius must not exceed the smaller of them.
// With half sizes 0.9 and radius 0.3, the point (0.9, 0) gives qx 0.3 and qy -0.6, so 0.3 + 0 -
// 0.3 = 0: on the edge.
float RoundBox(const Point p, const float halfWidth, const float halfHeight, const float radius)
{
    const float qx = std::fabs(p.x) - halfWidth + radius;
    const float qy = std::fabs(p.y) - halfHeight + radius;
    // The first term measures outside the inner box, the second is negative only within it; one of
    // them is zero at any point.
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A segment along x thickened by the radius, so it reaches halfLength + radius from the centre:
// 0.9 for the shot's 0.45 and 0.45.
float Capsule(const Point p, const float halfLength, const float radius)
{
    const float x = std::max(std::fabs(p.x) - halfLength, 0.0f);
    return Length(x, p.y) - radius;
}

// The distance to a closed polygon, negative inside (the even-odd rule).
template <size_t N>
float Polygon(const Point p, const Point (&v)[N])
{
    // Kept squared through the loop, so one root at the end is enough.
    float distance = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float sign = 1.0f;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i)
    {
        const float ex = v[j].x - v[i].x;
        const float ey = v[j].y - v[i].y;
        const float wx = p.x - v[i].x;
        const float wy = p.y - v[i].y;
        // Where the nearest point lies along the edge, clamped to stay between its ends. Two equal
        // neighbouring vertices would make this a division by zero.
        const float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        const float bx = wx - ex * t;
        const float by = wy - ey * t;
        distance = std::min(distance, bx * bx + by * by);
        // Counts the edges a level ray from the point crosses, flipping the sign at each, so an
        // odd count means inside. One comparison includes equality and the other does not, so a
        // vertex shared by two edges is not counted twice. Either winding of the vertices works.
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            sign = -sign;
    }
    return sign * std::sqrt(distance);
}

float Star(const Point p, const int points, const float outer, const float inner)
{
    const float angle = std::atan2(p.y, p.x);
    const float sector = 6.2831853f / float(points);
    // Runs from 1 at a tip to 0 at the notch halfway between tips, with a tip at angle 0. The
    // added full turn keeps the angle positive, since fmod would keep a negative sign.
    const float local = std::fabs(std::fmod(angle + 6.2831853f, sector) - 0.5f * sector) / (0.5f * sector);
    const float radius = inner + (outer - inner) * local;
    // Measured along the radius, which overstates the distance to a slanted edge; the factor
    // shrinks it. The result is an estimate, exact only in being zero on the outline.
    return (Length(p.x, p.y) - radius) * 0.7f;
}

// The shape's outline and, inside it, an accent (a cockpit, an eye, a rim):
// a second distance whose inside takes the accent colour; a portrait's
// figure has a face and eyes over its suit.
struct Sample
{
    float body;
    float accent;
    // The default lies far outside the square, so shapes without a face or eyes get none of their
    // colour.
    float face = 10.0f;
    float eyes = 10.0f;
};

Sample Measure(const Shape shape, const Point p)
{
    // Greater than any distance within the square, whose diagonal is about 2.83, so a part given
    // this value is not drawn.
    constexpr float kNone = 10.0f;
    switch (shape)
    {
    case Shape::Block:
        return {RoundBox(p, 0.9f, 0.9f, 0.3f), RoundBox(p, 0.45f, 0.45f, 0.15f)};
    case Shape::Disc:
        return {Circle(p, {0.0f, 0.0f}, 0.9f), kNone};
    case Shape::Glow:
        return {Circle(p, {0.0f, 0.0f}, 0.95f), Circle(p, {0.0f, 0.0f}, 0.35f)};
    case Shape::Shot:
        return {Capsule(p, 0.45f, 0.45f), Capsule(p, 0.35f, 0.18f)};
    case Shape::Coin:
        // The absolute value turns the circle's edge into a band, here from radius 0.55 to 0.69.
        return {Circle(p, {0.0f, 0.0f}, 0.92f), std::fabs(Circle(p, {0.0f, 0.0f}, 0.62f)) - 0.07f};
    case Shape::Ship:
    {
        static const Point hull[] = {{0.95f, 0.0f},  {0.15f, 0.32f},  {-0.35f, 0.9f},  {-0.8f, 0.9f},
                                     {-0.55f, 0.2f}, {-0.9f, 0.12f},  {-0.9f, -0.12f}, {-0.55f, -0.2f},
                                     {-0.8f, -0.9f}, {-0.35f, -0.9f}, {0.15f, -0.32f}};
        return {Polygon(p, hull), Circle(p, {0.2f, 0.0f}, 0.2f)};
    }
    case Shape::Raider:
    {
        static const Point hull[] = {{-0.95f, 0.0f},  {-0.2f, 0.35f}, {0.5f, 0.92f},  {0.9f, 0.8f},   {0.55f, 0.15f},
                                     {0.55f, -0.15f}, {0.9f, -0.8f},  {0.5f, -0.92f}, {-0.2f, -0.35f}};
        return {Polygon(p, hull), Circle(p, {-0.25f, 0.0f}, 0.17f)};
    }
    case Shape::Spiked:
        return {Star(p, 8, 0.95f, 0.55f), Circle(p, {0.0f, 0.0f}, 0.25f)};
    case Shape::Hex:
    {
        static const Point cell[] = {{0.9f, 0.0f},  {0.45f, 0.78f},   {-0.45f, 0.78f},
                                     {-0.9f, 0.0f}, {-0.45f, -0.78f}, {0.45f, -0.78f}};
        return {Polygon(p, cell), Circle(p, {0.0f, 0.0f}, 0.3f)};
    }
    case Shape::Hull:
    {
        // Adding to the point moves the shape the other way: this core is centred at x -0.05. The
        // minimum of two distances joins the shapes.
        const float core = RoundBox({p.x + 0.05f, p.y}, 0.75f, 0.5f, 0.35f);
        const float pods = std::min(RoundBox({p.x - 0.2f, p.y - 0.7f}, 0.6f, 0.2f, 0.18f),
                                    RoundBox({p.x - 0.2f, p.y + 0.7f}, 0.6f, 0.2f, 0.18f));
        return {std::min(core, pods), Circle(p, {-0.4f, 0.0f}, 0.2f)};
    }
    case Shape::Icon:
    {
        static const Point diamond[] = {{0.0f, 0.55f}, {0.55f, 0.0f}, {0.0f, -0.55f}, {-0.55f, 0.0f}};
        return {RoundBox(p, 0.9f, 0.9f, 0.35f), Polygon(p, diamond)};
    }
    case Shape::Panel:
        return {RoundBox(p, 0.95f, 0.95f, 0.45f), kNone};
    case Shape::Ring:
        // The same band as the coin's rim, but wide: from radius 0.32 to 0.92, with a clear hole.
        return {std::fabs(Circle(p, {0.0f, 0.0f}, 0.62f)) - 0.3f, kNone};
    case Shape::Star:
        // Turned a quarter so that a point, not a notch, is up.
        return {Star({p.y, -p.x}, 5, 0.95f, 0.42f), kNone};
    case Shape::Portrait:
    {
        // Shoulders cut off by the frame, the helmet round the head, the
        // face in its opening.
        const float shoulders = RoundBox({p.x, p.y + 0.95f}, 0.72f, 0.5f, 0.4f);
        const float helmet = Circle(p, {0.0f, 0.2f}, 0.46f);
        // The maximum of two distances keeps only what lies in both, which trims the shoulders to
        // a box a little inside the frame.
        const float figure = std::max(std::min(shoulders, helmet), RoundBox(p, 0.82f, 0.82f, 0.25f));
        const float face = RoundBox({p.x, p.y - 0.14f}, 0.27f, 0.25f, 0.16f);
        const float eyes = std::min(Circle(p, {-0.12f, 0.18f}, 0.055f), Circle(p, {0.12f, 0.18f}, 0.055f));
        // The frame is the body and the figure is the accent, so the suit takes the accent colour
        // on a background of the base colour.
        return {RoundBox(p, 0.95f, 0.95f, 0.25f), figure, face, eyes};
    }
    case Shape::Gun:
    case Shape::Cannon:
    {
        // The two weapons share one drawing; only the bore differs, and the breech and muzzle
        // widen with it.
        const float bore = shape == Shape::Gun ? 0.2f : 0.32f;
        const float barrel = RoundBox({p.x - 0.2f, p.y}, 0.75f, bore, 0.5f * bore);
        const float breech = RoundBox({p.x + 0.6f, p.y}, 0.35f, bore + 0.25f, 0.2f);
        return {std::min(barrel, breech), RoundBox({p.x - 0.85f, p.y}, 0.08f, bore + 0.04f, 0.04f)};
    }
    case Shape::Wing:
    {
        static const Point wing[] = {{0.9f, -0.45f}, {-0.15f, 0.9f}, {-0.7f, 0.9f}, {-0.5f, -0.45f}};
        return {Polygon(p, wing), Capsule({p.x - 0.05f, p.y + 0.2f}, 0.35f, 0.12f)};
    }
    case Shape::Fin:
    {
        static const Point fin[] = {{0.85f, -0.7f}, {-0.2f, 0.9f}, {-0.7f, 0.9f}, {-0.6f, -0.7f}};
        static const Point stripe[] = {{0.45f, -0.7f}, {-0.25f, 0.4f}, {-0.45f, 0.4f}, {0.2f, -0.7f}};
        return {Polygon(p, fin), Polygon(p, stripe)};
    }
    case Shape::Pod:
        return {Capsule(p, 0.45f, 0.45f), Circle(p, {0.35f, 0.1f}, 0.17f)};
    case Shape::Trim:
    {
        static const Point chevron[] = {{0.9f, 0.0f},  {0.0f, 0.8f},    {-0.55f, 0.8f},
                                        {0.25f, 0.0f}, {-0.55f, -0.8f}, {0.0f, -0.8f}};
        return {Polygon(p, chevron), kNone};
    }
    }
    // Reached only for a value without a case above; Draw then gives every pixel zero alpha.
    return {kNone, kNone};
}

float Mix(const float a, const float b, const float t)
{
    return a + (b - a) * t;
}

// Channels from 0 to 1, with the colour not multiplied by the alpha.
struct Rgba
{
    float r;
    float g;
    float b;
    float a;
};

// A portrait's face.
constexpr Rgba kSkin{0.96f, 0.8f, 0.66f, 1.0f};

// Leaves the alpha alone, so shading cannot change how transparent a pixel is.
Rgba Scaled(const Rgba c, const float k)
{
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}

Rgba Toward(const Rgba a, const Rgba b, const float t)
{
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// The accent of each shape: a glass cockpit, a hot eye, a dark rim.
Rgba AccentOf(const Shape shape, const Rgba base)
{
    switch (shape)
    {
    case Shape::Ship:
        return {0.85f, 0.97f, 1.0f, 1.0f};
    case Shape::Raider:
    case Shape::Hull:
        return {1.0f, 0.95f, 0.55f, 1.0f};
    case Shape::Coin:
        return Scaled(base, 0.7f);
    case Shape::Shot:
    case Shape::Glow:
        // The white carries the base's own alpha, so the blend shifts the colour and not the
        // transparency.
        return Toward(base, {1.0f, 1.0f, 1.0f, base.a}, 0.75f);
    case Shape::Portrait:
        return Toward(base, {0.12f, 0.14f, 0.22f, base.a}, 0.7f);
    default:
        return Toward(base, {1.0f, 1.0f, 1.0f, base.a}, 0.35f);
    }
}
} // namespace

Shape ShapeFor(const char* const name)
{
    // Case matters, and the name must not be null.
    const auto has = [name](const char* const word) { return std::strstr(name, word) != nullptr; };
    // The first word found wins, so the order is part of the rule: "BossBullet" is a shot because
    // "Bullet" stands before "Boss", and an "EnemyIcon" is an icon. Put a new word before any
    // broader one that its names may also contain.
    static const std::pair<const char*, Shape> kWords[] = {
        {"Swatch", Shape::Disc},       {"Icon", Shape::Icon},       {"Coin", Shape::Coin},
        {"Glow", Shape::Glow},         {"Aura", Shape::Glow},       {"Flash", Shape::Glow},
        {"Spark", Shape::Glow},        {"Explosion", Shape::Glow},  {"Hit", Shape::Glow},
        {"Petal", Shape::Glow},        {"Warning", Shape::Glow},    {"Marker", Shape::Glow},
        {"Bullet", Shape::Shot},       {"Shot", Shape::Shot},       {"Missile", Shape::Shot},
        {"Beam", Shape::Shot},         {"Player", Shape::Ship},     {"Charger", Shape::Spiked},
        {"Hazard", Shape::Spiked},     {"Swarm", Shape::Hex},       {"Node", Shape::Hex},
        {"Boss", Shape::Hull},         {"Enemy", Shape::Raider},    {"Raider", Shape::Raider},
        {"Mine", Shape::Disc},         {"Capsule", Shape::Disc},    {"Pickup", Shape::Disc},
        {"Attractor", Shape::Disc},    {"Logo", Shape::Ship},       {"Panel", Shape::Panel},
        {"Model", Shape::Icon},        {"Rock", Shape::Disc},       {"Link", Shape::Ring},
        {"Portrait", Shape::Portrait}, {"GunPart", Shape::Gun},     {"CannonPart", Shape::Cannon},
        {"WingPart", Shape::Wing},     {"FinPart", Shape::Fin},     {"PodPart", Shape::Pod},
        {"TrimPart", Shape::Trim},     {"RatingStar", Shape::Star},
    };
    for (const auto& [word, shape] : kWords)
    {
        if (has(word))
            return shape;
    }
    return Shape::Block;
}

// Returns side * side pixels row by row from y = -1, so the first row is the bottom of the
// picture. The side must be positive.
std::vector<ColorRGBA32> Draw(const Shape shape, const ColorRGBA32 colour, const int side)
{
    const Rgba base{colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
    const Rgba accent = AccentOf(shape, base);
    const Rgba outline = Scaled(base, 0.45f);
    const bool glowing = shape == Shape::Glow || shape == Shape::Shot;
    // One pixel of the texture in the square's units.
    const float pixel = 2.0f / float(side);
    std::vector<ColorRGBA32> pixels;
    pixels.reserve(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            // Samples the middle of each pixel: with a side of 4 a pixel is 0.5 wide and the
            // centres are -0.75, -0.25, 0.25 and 0.75, even about zero.
            const Point p{(float(x) + 0.5f) * pixel - 1.0f, (float(y) + 0.5f) * pixel - 1.0f};
            const Sample sample = Measure(shape, p);
            Rgba c;
            float coverage;
            if (glowing)
            {
                // Bright at the core, fading out to the edge.
                const float depth = Clamp01(-sample.body / (shape == Shape::Glow ? 0.95f : 0.6f));
                // Half a pixel either side of the accent's edge the weight runs from 0 to 1, with
                // 0.5 on the edge itself.
                c = Toward(base, accent, Clamp01(0.5f - sample.accent / pixel));
                // A glow fades with the square of the depth, down to nothing at its edge. A shot
                // keeps at least 0.35 inside; its middle is 0.45 deep, so depth reaches 0.75 and
                // opacity about 0.84.
                coverage = Clamp01(0.5f - sample.body / pixel) *
                           (shape == Shape::Glow ? depth * depth : 0.35f + 0.65f * depth);
            }
            else
            {
                // Lit from the upper left, darker toward the lower right.
                const float light = 1.0f + 0.28f * (0.6f * p.y - 0.4f * p.x);
                // The brightness runs from about 1.28 in the upper left corner to 0.72 in the
                // lower right.
                c = Scaled(base, light);
                // Layers are painted in order, each over the last: accent, face, eyes, then the
                // rim.
                c = Toward(c, accent, Clamp01(0.5f - sample.accent / pixel));
                c = Toward(c, Scaled(kSkin, light), Clamp01(0.5f - sample.face / pixel));
                c = Toward(c, {0.1f, 0.1f, 0.15f, 1.0f}, Clamp01(0.5f - sample.eyes / pixel));
                // A rim of two pixels in the darker tone, with a highlight
                // along its upper left.
                const float rim = Clamp01(0.5f + (sample.body + 2.0f * pixel) / pixel);
                const Rgba edge = p.y - p.x > 0.3f ? Toward(outline, {1.0f, 1.0f, 1.0f, 1.0f}, 0.2f) : outline;
                c = Toward(c, edge, rim);
                coverage = Clamp01(0.5f - sample.body / pixel);
            }
            // Coverage goes into the alpha only. The colour stays full beyond the outline, so
            // bilinear filtering does not draw a dark fringe from clear pixels.
            const float alpha = c.a * coverage;
            pixels.emplace_back(uint8_t(std::lround(c.r * 255.0f)), uint8_t(std::lround(c.g * 255.0f)),
                                uint8_t(std::lround(c.b * 255.0f)), uint8_t(std::lround(alpha * 255.0f)));
        }
    }
    return pixels;
}
Texture2D* MakeTexture(const char* const name, const ColorRGBA32 colour)
{
    // Both the drawing and the texture take kSide, since the pixel count must match the texture's
    // size. The leading colons name the global MakeTexture, not this one.
    return ::MakeTexture(name, kSide, Draw(ShapeFor(name), colour, kSide), kTexFilterBilinear);
}
} // namespace GameArt
