#pragma once

#include "Game/Shared/Items/ItemData.h"

namespace game::gameplay
{
// Kind 0: a weapon, with its projectile and muzzle flash and the time
// between shots.
class WeaponData final : public ItemData
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    int32_t get_Kind() override { return 0; }
    float get_FireInterval() const { return fireInterval; }
    void set_FireInterval(float seconds) { fireInterval = seconds; }

    DerozEngine::GameObject* projectilePrefab;
    DerozEngine::GameObject* muzzleFlashPrefab;
    float fireInterval;
};
} // namespace game::gameplay
