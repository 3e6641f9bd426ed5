#pragma once

#include "Game/Shared/BossBase.h"

namespace DerozEngine
{
class AudioClip;
} // namespace DerozEngine

namespace game::gameplay
{
// The gameplay's boss: at 50, 25 and 10 percent it changes to its second
// weapon and charges.
class BossEnemy final : public BossBase
{
    DEROZ_MANAGED_CLASS()

public:
    ItemData* secondWeapon;
    DerozEngine::AudioClip* chargeClip;
    DerozEngine::AudioClip* rageClip;
};
} // namespace game::gameplay
