#pragma once

#include "Game/Shared/Items/ItemData.h"

namespace game::gameplay
{
class DecorationPalette;

// Kind 3, worn by the weapon: the palette that the models of the other
// equipment take over while it is equipped.
class ItemDataKind3 final : public ItemData
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    int32_t get_Kind() override { return 3; }
    DecorationPalette* get_Payload() const { return payload; }

    DecorationPalette* payload;
};
} // namespace game::gameplay
