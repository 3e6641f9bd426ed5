#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// Behaviours and a record without any effect.
class IdleBehaviour final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Nothing() {}
};

class IdleBehaviourB final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Nothing() {}
};

class EmptyRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();
};
} // namespace game::gameplay
