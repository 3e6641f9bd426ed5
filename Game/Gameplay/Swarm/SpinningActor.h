#pragma once

#include "Game/Shared/Actors/Actor.h"
#include "Managed/Engine/Math/Color.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GameObject;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// An actor turning about its z axis at a random rate, all its sprites
// flashing red when another team hurts it.
class SpinningActor final : public Actor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Actor::Construct(); }

    // The actor's start, then its sprites, their base colour and the spin.
    void Begin() override;
    // Engine per-frame update: the turn for the frame.
    void Spin();
    // The own team is refused; others flash the sprites, then the actor's damage.
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;

    DerozEngine::Color baseColor;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
    float spinSpeed;
};
} // namespace game::gameplay
