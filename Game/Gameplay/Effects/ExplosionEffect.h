#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Gradient;
class ParticleSystem;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// An explosion that tints its sprites and particles at random and leaves
// once its longest particle system (plus the extra time) is over.
class ExplosionEffect final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: both tints on, a 1 s lifetime.
    void Construct();
    void Setup();
    void ComputeLifetime();
    void TintSprite(int32_t index);
    void TintSystem(int32_t index);
    void Tick();

    float elapsed;
    float extraTime;
    bool tintSprites;
    bool tintParticles;
    float lifetime;
    DerozEngine::Gradient* spriteGradient;
    System::ArrayOf<DerozEngine::Gradient*>* particleGradients;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
    System::ArrayOf<DerozEngine::ParticleSystem*>* systems;
};
} // namespace game::gameplay
