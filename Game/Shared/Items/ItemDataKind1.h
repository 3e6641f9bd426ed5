#pragma once

#include "Game/Shared/Items/ItemData.h"

namespace game::gameplay
{
// Kind 1: mounted on the weapon's root when the flag is nonzero, else on the
// mount's child named AnchorNameB.
class ItemDataKind1 final : public ItemData
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    int32_t get_Kind() override { return 1; }
    int32_t get_MountFlag() const { return mountFlag; }

    int32_t mountFlag;
};
} // namespace game::gameplay
