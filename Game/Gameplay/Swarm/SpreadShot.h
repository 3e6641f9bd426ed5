#pragma once

#include "Game/Shared/Actors/Projectile.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// A shot that fans out into child bullets around its aimed point and leaves.
class SpreadShot final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: four children 0.4 apart in y.
    void Construct();
    void Launch(int32_t shotTeam, float x, float y) override;

    int32_t childCount;
    float spreadStep;
    DerozEngine::GameObject* childPrefab;
};
} // namespace game::gameplay
