#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace DerozEngine
{
// One sphere's change of state in a culling pass: its index and the state
// bytes before and after, as the engine's culling writes them.
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
};
static_assert(sizeof(CullingGroupEvent) == 8, "events are read 8 bytes apart");

// CullingGroup/StateChangedCallback: told about one sphere's change.
class StateChangedCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(CullingGroupEvent sphere);
};

// A script's set of bounding spheres that the engine culls every frame. The
// native group lives until Dispose, which must be called on the main thread;
// the finalizer reports a group left undisposed.
class CullingGroup final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Dispose();
    void Finalize() override;

    // Called by the engine's culling with the events of one group.
    static void SendEvents(CullingGroup* group, intptr_t events, int32_t count);

    void* m_Ptr;
    StateChangedCallback* m_OnStateChanged;

private:
    void FinalizerFailure();
};
} // namespace DerozEngine
