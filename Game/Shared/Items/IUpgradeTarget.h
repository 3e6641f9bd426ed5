#pragma once

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace game
{
namespace gameplay
{
class ShopEntry;
} // namespace gameplay

// The upgrade-receiving part of a kind-1 or kind-2 item model, looked up by
// class on the model: the model's first implementer answers.
class IUpgradeTarget : public System::Interface
{
public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    inline static ManagedClass* s_Class = nullptr;

    virtual void ApplyUpgrade(gameplay::ShopEntry* upgrade) = 0;
};
} // namespace game
