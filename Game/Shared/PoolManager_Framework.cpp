/*
 * Maps tiers 1, 2 and 3 to 5, 10 and 15, and other tiers to the caller's default.
 */
#include "Game/Shared/PoolManager.h"

namespace game::framework
{
int32_t PoolManager::TierValue(const int32_t tier, const int32_t defaultValue)
{
    switch (tier)
    {
    case 1:
        return 5;
    case 2:
        return 10;
    case 3:
        return 15;
    default:
        return defaultValue;
    }
}
} // namespace game::framework
