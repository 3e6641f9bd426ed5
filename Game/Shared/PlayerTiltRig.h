#pragma once

#include "Managed/Engine/MonoBehaviour.h"
#include "Managed/Engine/Vector3.h"

namespace game::gameplay
{
// Tilts the player's model with its motion. Its mounts: A the kind-1 root,
// B the kind-2 root, C the body anchor.
class PlayerTiltRig final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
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
