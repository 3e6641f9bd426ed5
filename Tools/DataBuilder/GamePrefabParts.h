#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Tools/DataBuilder/GamePrefabs.h"

class BoxCollider2D;
class CircleCollider2D;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
namespace DerozEngine
{
class AnimationCurve;
class GameObject;
class Transform;
} // namespace DerozEngine
namespace System
{
template <class T>
class ArrayOf;
} // namespace System
namespace game
{
class SoundEffect;
namespace gameplay
{
class ShopEntry;
} // namespace gameplay
} // namespace game

// Small parts the prefab areas share: placeholder sprites, renderers,
// trigger colliders, tones, upgrade offers and the managed objects of the
// engine objects made for a field.

// A straight curve from the first value at 0 to the second at 1 (a move's
// or a fade's progress); curve fields left without keys evaluate to 0.
DerozEngine::AnimationCurve* StraightCurve(float from, float to);

// A sprite of the game's art (GameArt: the shape its name asks for, in the
// colour), width units wide, kept in the prefab file.
Sprite* MakeArtSprite(GamePrefabs& prefabs, const char* name, ColorRGBA32 colour, float width);
// MakeArtSprite as wide as 8 texels at pixelsPerUnit; null when the texture
// cannot be made.
Sprite* MakeSolidSprite(GamePrefabs& prefabs, const char* name, ColorRGBA32 colour, float pixelsPerUnit);
SpriteRenderer& AddSprite(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const Sprite& sprite);
// A particle system and its renderer in the particle material, on the
// sorting layer of that name when one is given.
ParticleSystem& AddParticles(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const char* sortingLayer = nullptr);
CircleCollider2D& AddTriggerCircle(GamePrefabs& prefabs, Deroz::GameObject& gameObject, float radius);
BoxCollider2D& AddTriggerBox(GamePrefabs& prefabs, Deroz::GameObject& gameObject, float side);
// A sound effect over a source holding a tone of its own; null when the
// open assemblies lack the sound effect.
game::SoundEffect* AddToneEffect(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const char* tone, float seconds,
                                 float frequency);
// What each of an item's three upgrade types does, as the shop describes it.
using UpgradeTexts = const char* const[3];
// The icon of an item's upgrade of type 1..3 (faster, stronger, more often),
// in the type's colour, so one type looks alike on every item.
Sprite* MakeUpgradeIcon(GamePrefabs& prefabs, const char* item, int32_t type);
// Upgrade offers of the three types, type t priced basePrice x t, of value t,
// each described by its text and shown by its type's icon.
System::ArrayOf<game::gameplay::ShopEntry*>* MakeUpgradeOffers(GamePrefabs& prefabs, const char* title,
                                                               int32_t basePrice, UpgradeTexts& descriptions);

template <class T>
T* ManagedOf(Object& object)
{
    return GamePrefabs::Managed<T>(object);
}
DerozEngine::GameObject* ManagedObject(Deroz::GameObject& gameObject);
DerozEngine::Transform* ManagedTransform(Deroz::GameObject& gameObject);
