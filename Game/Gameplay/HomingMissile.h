#pragma once

#include "Game/Shared/PoolableBehaviour.h"

namespace DerozEngine
{
class GameObject;
class ParticleSystem;
class Rigidbody2D;
} // namespace DerozEngine

namespace game::gameplay
{
// The boss's missile of the missile pod: homes on the player for 10 s.
class HomingMissile final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: thrust 700, top speed 6, turn rate 10, homing and
    // live.
    void Construct();

    DerozEngine::Rigidbody2D* body;
    float thrust;
    float maxSpeed;
    float maxTurnRate;
    float turnRate;
    DerozEngine::GameObject* explosionPrefab;
    DerozEngine::ParticleSystem* trail;
    bool homing;
    bool live;
};
} // namespace game::gameplay
