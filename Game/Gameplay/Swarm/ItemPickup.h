#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Collider2D;
class SpriteRenderer;
} // namespace DerozEngine

namespace game
{
class ItemData;
class SoundEffect;
} // namespace game

namespace game::gameplay
{
// A crate drifting left across the view that equips one of its items when
// the player touches it.
class ItemPickup final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: 3 units a second, collectable.
    void Construct();
    // Engine wake: the first child's sprite and the object's sound.
    void CacheComponents();
    // Engine start: a random candidate, its icon shown.
    void ChooseItem();
    // Engine per-frame update: back to the pool once left of the view, the drift.
    void Tick();
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);

    float speed;
    bool collectable;
    DerozEngine::SpriteRenderer* iconRenderer;
    SoundEffect* pickupSound;
    System::ArrayOf<ItemData*>* candidates;
    ItemData* item;
};
} // namespace game::gameplay
