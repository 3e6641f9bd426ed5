#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::framework
{
// A blast that damages every damageable within 5 units of a point.
class AreaBlast final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kRadius = 5.0f;
    static constexpr float kDamage = 31.0f;

    // The effect at the point and 31 damage for the team to each damageable
    // around it. The point (0, 0) is no target: the blast's object is
    // destroyed instead and false answered.
    bool Explode(DerozEngine::Vector2 point);
    // (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2.
    static DerozEngine::Vector3 QuadraticBezier(float t, DerozEngine::Vector3 p0, DerozEngine::Vector3 p1,
                                                DerozEngine::Vector3 p2);

    DerozEngine::GameObject* blastEffectPrefab;
    int32_t team;
};
} // namespace game::framework
