#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace game
{
// The activation of an equipment model (its ability button): whether the
// activation happened. The model's first implementer answers.
class IActivationTarget : public System::Interface
{
public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    inline static ManagedClass* s_Class = nullptr;

    virtual bool Activate(DerozEngine::Vector2 point) = 0;
};
} // namespace game
