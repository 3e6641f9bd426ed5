/*
 * Connects native culling groups to their managed objects. Start-up creates the manager and
 * installs three services, through which a group sends its events, frees its handle and reads a
 * reference transform; shutdown undoes both. In the other direction, the managed Dispose and
 * FinalizerFailure calls take the native pointer out of the managed object and destroy the group.
 */
#include "Runtime/Graphics/Cameras/Culling/CullingGroupBindings.h"

#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroup.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
void SendEventsToScript(CullingGroup& group, const CullingGroupEvent* const events, const int count)
{
    const ScriptingMethod method = GetCoreScriptingClasses().cullingGroupSendEvents;
    const ScriptingObject object = ScriptingGCHandleGetTarget(group.GetManagedHandle());
    // Without a method or a living managed object the batch is dropped; SendChanges has already
    // recorded these states as reported, so they are not sent again.
    if (method.IsNull() || object == nullptr)
        return;
    // The script reads the events during the call only.
    ScriptingInvocation invocation(method);
    invocation.AddObject(object);
    invocation.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.AddInt(count);
    invocation.Invoke(nullptr);
}

void ReleaseManagedHandle(const uint32_t handle)
{
    ScriptingGCHandleFree(handle);
}

bool TransformPosition(const int32_t instanceID, Vector3f& position)
{
    // The transform is looked up by ID at each call instead of being held by pointer. When it no
    // longer exists, or the ID names another kind of object, false makes GetReferencePosition fall
    // back to the fixed point.
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(Transform::kClassID))
        return false;
    position = static_cast<Transform*>(object)->GetPosition();
    return true;
}

void CreateCullingGroupManagerCallback(void*)
{
    CreateCullingGroupManager();
    SetCullingGroupServices(CullingGroupServices{&SendEventsToScript, &ReleaseManagedHandle, &TransformPosition});
}

void DestroyCullingGroupManagerCallback(void*)
{
    DestroyCullingGroupManager();
    // Empty services turn event delivery, handle release and transform lookup into no-ops for
    // groups that outlive the manager.
    SetCullingGroupServices(CullingGroupServices{});
}

// Takes the native group out of the managed object (m_Ptr), so that a second
// disposal, or the finalizer after Dispose, finds none.
CullingGroup* TakeNativeGroup(const ScriptingObject self)
{
    if (self == nullptr)
        return nullptr;
    // The field is looked up on the object's own class, and its offset is applied to the object's
    // address to reach the stored pointer.
    const ScriptingField field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(self));
    if (field == nullptr)
        return nullptr;
    uint8_t* const slot = reinterpret_cast<uint8_t*>(self) + ScriptingFieldGetOffset(field);
    CullingGroup* group = nullptr;
    // The pointer is read before the slot is zeroed; the other order would lose the group. Copying
    // bytes avoids treating the managed memory as a C++ pointer object.
    std::memcpy(&group, slot, sizeof(group));
    std::memset(slot, 0, sizeof(group));
    return group;
}

void CullingGroup_Dispose(const ScriptingObject self)
{
    // The group's destructor does the rest: it leaves the manager and frees the GC handle. This
    // may run inside an event handler, which is why Cull looks a group up again after sending.
    DestroyCullingGroup(TakeNativeGroup(self));
}

// Finalizers run at the main thread's drain point, never while a cull's jobs
// read the group's spheres.
void CullingGroup_FinalizerFailure(const ScriptingObject self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                "will likely result in a crash.");
    // The error is only a report; the native group is still destroyed, as in Dispose.
    DestroyCullingGroup(TakeNativeGroup(self));
}
} // namespace

void RegisterCullingGroupBindings()
{
    RegisterInternalCall("DerozEngine.CullingGroup::Dispose", &CullingGroup_Dispose);
    RegisterInternalCall("DerozEngine.CullingGroup::FinalizerFailure", &CullingGroup_FinalizerFailure);
}

void RegisterCullingGroupInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateCullingGroupManagerCallback, &DestroyCullingGroupManagerCallback, 0, nullptr);
}
