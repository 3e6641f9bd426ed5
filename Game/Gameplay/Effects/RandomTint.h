#pragma once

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
// Colours the sprites and particle systems below it at random from their
// gradients, once at start.
class RandomTint final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct();
    // Start: every sprite from the sprite gradient; system i from gradient i,
    // for i below both counts.
    void Apply();

    bool tintSprites;
    bool tintParticles;
    DerozEngine::Gradient* spriteGradient;
    System::ArrayOf<DerozEngine::Gradient*>* particleGradients;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
    System::ArrayOf<DerozEngine::ParticleSystem*>* particles;
};
} // namespace game::gameplay
