#pragma once

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace game
{
// What the framework's group signal reaches: it calls OnGroupSignal only on
// receivers that react to it.
class IGroupSignalReceiver : public System::Interface
{
public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    inline static ManagedClass* s_Class = nullptr;

    virtual bool get_ReactsToGroupSignal() = 0;
    virtual void OnGroupSignal(bool strong) = 0;
};
} // namespace game
