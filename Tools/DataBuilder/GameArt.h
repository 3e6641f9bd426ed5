#pragma once

#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"

class Texture2D;

// The game's sprites, drawn here: each shape a signed distance over the
// square texture, filled in the colour, lit from the upper left, outlined in
// a darker tone and antialiased at its edge on a clear ground.
namespace GameArt
{
enum class Shape
{
    // A bevelled block with rounded corners (turrets, crates, parts).
    Block,
    // A shaded ball (pickups, mines, plain discs).
    Disc,
    // A soft glowing dot (glows, flashes, sparks, auras).
    Glow,
    // A glowing capsule along x (shots of either team, missiles).
    Shot,
    // A gold coin with its rim and a highlight.
    Coin,
    // The player's craft, nose to the right, with its cockpit.
    Ship,
    // A hostile craft, nose to the left, swept wings and a glowing eye.
    Raider,
    // A spiked star (chargers, hazards).
    Spiked,
    // A hexagonal cell (the swarm's nodes and minions).
    Hex,
    // A heavy hull with side pods (bosses).
    Hull,
    // A rounded badge with a diamond (icons of items, stages, awards).
    Icon,
    // A rounded panel with a light frame (the interface's images).
    Panel,
    // A metal ring (the links of a chain).
    Ring,
    // A five-pointed star, a point up (a stage's rating).
    Star,
    // A pilot's head and shoulders in a helmet on a framed ground (the
    // guides' portraits): the ground in the colour, the suit and helmet in
    // a lighter tone of it.
    Portrait,
    // The parts worn on the craft, nose to the right: a gun's barrel on its
    // breech, a heavier cannon, a swept wing with its missile, a tail fin, a
    // pod with its window and a chevron of trim (the paint's, drawn white).
    Gun,
    Cannon,
    Wing,
    Fin,
    Pod,
    Trim,
};

// The shape a sprite's name asks for: "Coin", "Bullet", "Player", ... by the
// words in it; Block when none matches.
Shape ShapeFor(const char* name);

// side x side pixels, rows from the bottom.
std::vector<ColorRGBA32> Draw(Shape shape, ColorRGBA32 colour, int side);

// The sprites' textures are kSide pixels square.
constexpr int kSide = 32;
// The texture of the shape the name asks for in the colour, kSide square,
// bilinear and clamped; the caller destroys it.
Texture2D* MakeTexture(const char* name, ColorRGBA32 colour);
// The pixels per unit that make a kSide texture width units wide.
inline float PixelsPerUnitFor(const float width)
{
    return float(kSide) / width;
}
} // namespace GameArt
