#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace game::framework
{
// Marks a pooled object that needs no behaviour of its own.
class PooledMarker final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()
};
} // namespace game::framework
