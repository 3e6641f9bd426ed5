#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

#include <cstring>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
ScriptingWrapperHooks gScriptingWrapperHooks{};

// Class identifier of script components, whose managed object their script makes.
constexpr int32_t kScriptBehaviourClassIDOfWrappers = 114;

uint8_t* WrapperBytes(ScriptingObject wrapper)
{
    return reinterpret_cast<uint8_t*>(wrapper);
}
} // namespace

void SetScriptingWrapperHooks(const ScriptingWrapperHooks& hooks)
{
    gScriptingWrapperHooks = hooks;
}

const ScriptingWrapperHooks& GetScriptingWrapperHooks()
{
    return gScriptingWrapperHooks;
}

Object* GetCachedPtrFromScriptingWrapper(ScriptingObject wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    Object* object = nullptr;
    std::memcpy(&object, WrapperBytes(wrapper) + kScriptingWrapperCachedPtrOffset, sizeof(object));
    return object;
}

int32_t GetInstanceIDFromScriptingWrapper(ScriptingObject wrapper)
{
    if (wrapper == nullptr)
        return 0;
    int32_t instanceID = 0;
    std::memcpy(&instanceID, WrapperBytes(wrapper) + kScriptingWrapperInstanceIDOffset, sizeof(instanceID));
    return instanceID;
}

void SetCachedPtrOfScriptingWrapper(ScriptingObject wrapper, Object* object)
{
    std::memcpy(WrapperBytes(wrapper) + kScriptingWrapperCachedPtrOffset, &object, sizeof(object));
}

void SetInstanceIDOfScriptingWrapper(ScriptingObject wrapper, const int32_t instanceID)
{
    std::memcpy(WrapperBytes(wrapper) + kScriptingWrapperInstanceIDOffset, &instanceID, sizeof(instanceID));
}

ScriptingObject CreateScriptingWrapperForClassID(const int32_t classID)
{
    const ScriptingWrapperHooks& hooks = GetScriptingWrapperHooks();
    return hooks.createWrapperForClassID != nullptr ? hooks.createWrapperForClassID(classID) : nullptr;
}

ScriptingObject BindScriptingWrapper(ScriptingObject wrapper, Object* object)
{
    if (wrapper == nullptr || object == nullptr)
        return nullptr;

    // The loading thread binds wrappers of the objects it reads while the main
    // thread may ask for the same object's wrapper: check and store under the
    // one lock, so the first binder wins.
    AutoLock lock(GetInstanceIDMapMutex());
    if (void* const bound = object->GetCachedScriptingObject())
        return static_cast<ScriptingObject>(bound);

    SetCachedPtrOfScriptingWrapper(wrapper, object);
    SetInstanceIDOfScriptingWrapper(wrapper, object->GetInstanceID());
    object->SetCachedScriptingObject(wrapper);
    if (object->GetGCHandle() != 0)
        return wrapper;

    // No handle (the collector's handle table is exhausted): the engine must
    // not keep a wrapper the collector may free, so nothing stays bound.
    SetInstanceIDOfScriptingWrapper(wrapper, 0);
    object->SetCachedScriptingObject(nullptr);
    return nullptr;
}

ScriptingObject GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (void* const bound = object->GetCachedScriptingObject())
        return static_cast<ScriptingObject>(bound);
    if (object->GetClassID() == kScriptBehaviourClassIDOfWrappers)
        return nullptr;

    ScriptingObject const wrapper = CreateScriptingWrapperForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    return BindScriptingWrapper(wrapper, object);
}

ScriptingObject ScriptingWrapperForInstanceID(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    PPtr<Object> pointer;
    pointer.SetInstanceID(instanceID);
    return GetOrCreateScriptingWrapper(pointer);
}

ScriptingObject ScriptingWrapperForInstanceIDThreaded(const int32_t instanceID, const uint32_t transferOptions)
{
    if ((transferOptions & kTransferOptionThreadedObjectRead) == 0)
        return ScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;

    {
        // Live objects only: the recursive lock is held across the bind.
        AutoLock lock(GetInstanceIDMapMutex());
        if (Object* const live = Object::IDToPointerNoLock(instanceID))
            return GetOrCreateScriptingWrapper(live);
    }
    return GetOrCreateScriptingWrapper(ResolveInstanceID(instanceID, true));
}
