#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Material;
class Renderer;
} // namespace DerozEngine

namespace game::gameplay
{
// Ramps a float of the renderer's own material from 0 past 1.
class MaterialFloatRamp final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kRate = 1.2f;

    void Setup();
    // Every frame: up by 1.2 dt while at most 1; the float written each frame.
    void Tick();
    void Restart() { value = 0.0f; }

    DerozEngine::Material* material;
    DerozEngine::Renderer* ramped;
    float value;
};
} // namespace game::gameplay
