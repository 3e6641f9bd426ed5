#include "Runtime/Mono/ScriptingWrappers.h"

#include <atomic>
#include <cstring>

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
std::atomic<ScriptingWrapperFactory> s_WrapperFactory{nullptr};
}

int32_t GetInstanceIDFromScriptingWrapper(ScriptingObject wrapper)
{
    if (wrapper == nullptr)
        return 0;
    int32_t instanceID = 0;
    std::memcpy(&instanceID, reinterpret_cast<const uint8_t*>(wrapper) + kScriptingWrapperInstanceIDOffset,
                sizeof(instanceID));
    return instanceID;
}

ScriptingObject GetScriptingWrapperForInstanceID(const int32_t instanceID, ScriptingClass, const uint32_t transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    Object* const object = ResolveInstanceID(instanceID, (transferFlags & kTransferOptionThreadedObjectRead) != 0);
    if (object == nullptr)
        return nullptr;
    if (void* const wrapper = object->GetCachedScriptingObject())
        return static_cast<ScriptingObject>(wrapper);
    const ScriptingWrapperFactory factory = s_WrapperFactory.load(std::memory_order_acquire);
    return factory != nullptr ? factory(object) : nullptr;
}

void SetScriptingWrapperFactory(const ScriptingWrapperFactory factory)
{
    s_WrapperFactory.store(factory, std::memory_order_release);
}
