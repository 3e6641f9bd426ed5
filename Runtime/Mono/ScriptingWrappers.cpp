/*
 * Finds or makes the managed wrapper for an instance identifier. Without an installed factory the
 * whole request goes to ScriptingWrapperForInstanceIDThreaded; with one, the lookup steps run
 * here.
 */
#include "Runtime/Mono/ScriptingWrappers.h"

#include <atomic>

#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
std::atomic<ScriptingWrapperFactory> s_WrapperFactory{nullptr};
}

ScriptingObject GetScriptingWrapperForInstanceID(const int32_t instanceID, ScriptingClass, const uint32_t transferFlags)
{
    // Pairs with the release store in the setter: a thread that sees the factory also sees what
    // was written before it was installed.
    const ScriptingWrapperFactory factory = s_WrapperFactory.load(std::memory_order_acquire);
    if (factory == nullptr)
        return ScriptingWrapperForInstanceIDThreaded(instanceID, transferFlags);
    if (instanceID == 0)
        return nullptr;
    Object* const object = ResolveInstanceID(instanceID, (transferFlags & kTransferOptionThreadedObjectRead) != 0);
    if (object == nullptr)
        return nullptr;
    // An existing wrapper wins, so the factory is called only for objects without one.
    if (void* const wrapper = object->GetCachedScriptingObject())
        return static_cast<ScriptingObject>(wrapper);
    return factory(object);
}

void SetScriptingWrapperFactory(const ScriptingWrapperFactory factory)
{
    s_WrapperFactory.store(factory, std::memory_order_release);
}
