/*
 * Carries culling results from the engine to a group's managed handler, and passes disposal and
 * finalization the other way. SendEvents walks a raw event buffer and invokes the group's callback
 * once per event, in buffer order. Finalize uses m_Ptr to tell whether the native group is still
 * held.
 */
#include "Managed/Engine/Rendering/CullingGroup.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void StateChangedCallback::Invoke(CullingGroupEvent sphere)
{
    // The array holds the address of the by-value parameter, so it is valid only while this call
    // runs.
    void* arguments[] = {&sphere};
    DynamicInvoke(arguments);
}

void CullingGroup::Dispose()
{
    DEROZ_EXTERN(void (*)(CullingGroup*), "DerozEngine.CullingGroup::Dispose()")(this);
}

void CullingGroup::FinalizerFailure()
{
    DEROZ_EXTERN(void (*)(CullingGroup*), "DerozEngine.CullingGroup::FinalizerFailure()")(this);
}

void CullingGroup::Finalize()
{
    // Both paths run the base finalizer exactly once: after a normal finish, or before the
    // exception from FinalizerFailure is passed on.
    try
    {
        if (m_Ptr != nullptr)
            FinalizerFailure();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void CullingGroup::SendEvents(CullingGroup* group, const intptr_t events, const int32_t count)
{
    if (group == nullptr)
        ThrowNullReferenceException();
    // With no handler or no events the buffer is never touched.
    if (group->m_OnStateChanged == nullptr || count <= 0)
        return;
    const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(events);
    for (int32_t i = 0; i < count; ++i)
    {
        CullingGroupEvent sphere;
        // Event i starts at byte 8 * i, so the third one is read from byte 16.
        std::memcpy(&sphere, bytes + sizeof(CullingGroupEvent) * i, sizeof(sphere));
        // Read again each time: a handler may clear it, and the next call then raises.
        StateChangedCallback* const handler = group->m_OnStateChanged;
        if (handler == nullptr)
            ThrowNullReferenceException();
        handler->Invoke(sphere);
    }
}
} // namespace DerozEngine
