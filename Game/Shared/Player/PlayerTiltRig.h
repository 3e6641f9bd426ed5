#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// Tilts the player's model with its motion. Its mounts: A the kind-1 root,
// B the kind-2 root, C the body anchor.
class PlayerTiltRig final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Start: the current angles, tilt factor 40.
    void Setup();
    // Every frame: tilts about z with the player's step (at most 9 degrees
    // either way) and eases x and y back to 0.
    void Tick();

    DerozEngine::Object* get_MountA() const { return mountA; }
    DerozEngine::Object* get_MountB() const { return mountB; }
    DerozEngine::Object* get_MountC() const { return mountC; }

    DerozEngine::Object* mountA;
    DerozEngine::Object* mountB;
    DerozEngine::Object* mountC;
    float tiltFactor;
    DerozEngine::Vector3 angles;
};
} // namespace game::gameplay
