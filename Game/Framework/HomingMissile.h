#pragma once

#include "Game/Shared/PoolableBehaviour.h"

namespace DerozEngine
{
class Component;
class GameObject;
class ParticleSystem;
class Rigidbody2D;
class Transform;
} // namespace DerozEngine

namespace game::framework
{
// The player's missile of the missile launcher: homes on its target for 5 s.
class HomingMissile final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: thrust 700, top speed 6, turn rate 10, armed.
    void Construct();

    DerozEngine::Transform* target;
    DerozEngine::Rigidbody2D* body;
    float thrust;
    float currentThrust;
    float maxSpeed;
    float currentMaxSpeed;
    float maxTurnRate;
    float turnRate;
    DerozEngine::GameObject* explosionPrefab;
    DerozEngine::ParticleSystem* trail;
    bool armed;
    DerozEngine::Component* targetActor;
    DerozEngine::Component* targetSecondary;
};
} // namespace game::framework
