/*
 * Supplies the functions through which the engine's object model reaches managed code, and
 * installs them as hooks at start-up. The hooks create wrappers, pin them with collector handles,
 * write their instance ID and native pointer, and answer class questions. The object model calls
 * only through these hooks, so they have to be installed before it needs wrappers.
 */
#include "Runtime/Mono/ObjectScriptingBinding.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"

namespace
{

// 0 when the collector's handle table cannot grow; the binding then keeps
// nothing bound (BindScriptingWrapper).
uint32_t CreateWrapperHandle(void* wrapper)
{
    return ScriptingGCHandleNew(static_cast<ScriptingObject>(wrapper));
}

// An instance of the wrapper class mapped to the engine class, or to its
// nearest mapped base class; no constructor runs.
ScriptingObject CreateWrapperForClassID(const int32_t classID)
{
    const ScriptingManager* const manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    // Climbs from the class towards the root until a mapped class is found. If class C has no
    // mapping but its base B has one, the wrapper is made from B.
    for (int32_t current = classID; current >= 0;)
    {
        if (ScriptingClass const klass = manager->GetScriptingClassForClassID(current))
            return ScriptingObjectNew(klass);
        // Object is the root, so the climb ends there and null is returned when even it has no
        // mapping.
        if (current == Object::kClassID)
            break;
        current = Object::GetSuperClassID(current);
    }
    return nullptr;
}

// Releases a handle from CreateWrapperHandle; until then the handle keeps the wrapper from being
// collected.
void FreeWrapperHandle(const uint32_t handle)
{
    ScriptingGCHandleFree(handle);
}

void SetWrapperInstanceID(void* wrapper, const int32_t instanceID)
{
    // The wrapper is managed memory without a C++ type here, so the field is written as bytes at
    // its fixed offset.
    std::memcpy(static_cast<uint8_t*>(wrapper) + kScriptingWrapperInstanceIDOffset, &instanceID, sizeof(instanceID));
}

void SetWrapperCachedPointer(void* wrapper, Object* object)
{
    // A null object is stored as a null pointer, which is how a wrapper loses its native side.
    void* const native = object;
    std::memcpy(static_cast<uint8_t*>(wrapper) + kScriptingWrapperCachedPtrOffset, &native, sizeof(native));
}

int StringToClassID(const char* className)
{
    return Object::StringToClassID(className);
}

bool IsDerivedFromClassID(const int classID, const int baseClassID)
{
    return Object::IsDerivedFrom(classID, baseClassID);
}

// DerozEngine.RectTransform.SendReapplyDrivenProperties with the rect
// transform's wrapper, made when it has none; nothing before the scripting
// manager is loaded.
void SendReapplyDrivenPropertiesToScripts(UI::RectTransform& rectTransform)
{
    // Checked first, because the class table read next depends on the loaded manager.
    if (GetMonoManagerIfLoaded() == nullptr)
        return;
    const ScriptingMethod method = GetCoreScriptingClasses().rectTransformSendReapplyDrivenProperties;
    if (method.IsNull())
        return;
    ScriptingObject const wrapper = GetOrCreateScriptingWrapper(&rectTransform);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.AddObject(wrapper);
    // Has to be set before the call, so that the invocation knows which object it belongs to.
    invocation.contextInstanceID = rectTransform.GetInstanceID();
    ScriptingException exception = nullptr; // logged by the invocation
    invocation.Invoke(&exception);
}

} // namespace

void InstallObjectScriptingHooks()
{
    SetObjectScriptingHooks(ObjectScriptingHooks{&CreateWrapperHandle, &FreeWrapperHandle, &SetWrapperInstanceID,
                                                 &SetWrapperCachedPointer});
    SetScriptingObjectModelHooks(ScriptingObjectModelHooks{&StringToClassID, &IsDerivedFromClassID});
    SetScriptingWrapperHooks(ScriptingWrapperHooks{&CreateWrapperForClassID});
    InstallScriptBehaviourLoadingHooks();
    // Reads the present hooks, changes one and writes them back, so the other rect transform hooks
    // survive.
    RectTransformHooks rectTransformHooks = GetRectTransformHooks();
    rectTransformHooks.sendReapplyDrivenProperties = &SendReapplyDrivenPropertiesToScripts;
    SetRectTransformHooks(rectTransformHooks);
}
