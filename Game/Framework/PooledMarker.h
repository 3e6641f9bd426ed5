#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace game::framework
{
// Marks a pooled object that needs no behaviour of its own.
class PooledMarker final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its parent: it has no members of its own.
    static void RegisterMembers();
};
} // namespace game::framework
