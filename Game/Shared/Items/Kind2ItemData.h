#pragma once

#include "Game/Shared/Items/ItemData.h"

namespace game::framework
{
// Kind 2: the mount number the character's kind-2 equipment reads.
class Kind2ItemData final : public ItemData
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    int32_t get_Kind() override { return 2; }
    int32_t get_MountNumber() const { return MountNumber; }

    int32_t MountNumber;
};
} // namespace game::framework
