#include "Runtime/Objects/Behaviours/BehaviourManager.h"

#include <type_traits>

#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{

BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
BehaviourScriptExceptionLogger gScriptExceptionLogger = nullptr;

template <class Manager>
void DeleteManager(Manager*& manager)
{
    DeleteWithLabel(manager, MemoryLabel::BaseObject);
    manager = nullptr;
}

[[gnu::noinline, gnu::cold]] void LogScriptException(System::Object* const exception, const int32_t instanceID)
{
    if (gScriptExceptionLogger != nullptr)
        gScriptExceptionLogger(exception, instanceID);
}

// The exception of a script's call, logged with the run's frame lowered as
// after an unraised call.
[[gnu::noinline, gnu::cold]] void LogScriptException(ManagedCallFrameRun& frames, System::Object* const exception,
                                                     const int32_t instanceID)
{
    frames.Lower();
    LogScriptException(exception, instanceID);
    frames.Raise();
}

// A script past its Start, with its game object active since it registered:
// the method with the engine boundary's exception guard, in the pass's raised
// run. The instance ID is read by index after a call that raised: the call
// may have removed the behaviour (its target keeps the ID) or run a pass that
// moved the arrays (indices hold while a pass runs).
[[gnu::always_inline]] inline void CallScript(ManagedCallFrameRun& frames, const BehaviourKeyLists& lists,
                                              const size_t index)
{
    const BehaviourScriptCall& call = lists.calls[index];
    System::Object* exception = nullptr;
    if (call.function != nullptr)
        exception = ManagedMethodCallBoundRaised(frames, call.method, ManagedBoundCall{call.function, call.self});
    else
    {
        ManagedMethodInvokeResolved(frames, call.method, call.self, nullptr, &exception);
        frames.Raise();
    }
    if (exception != nullptr) [[unlikely]]
        LogScriptException(frames, exception, lists.targets[index].instanceID);
}

// A bound script and the bound scripts of the same method after it, as
// CallScript calls each (see ManagedBoundRunner). The index to go on with.
[[gnu::always_inline]] inline size_t CallBoundScripts(ManagedCallFrameRun& frames, const BehaviourKeyLists& lists,
                                                      const size_t index)
{
    const ManagedBoundRunEnd end = lists.calls[index].method->runBound(frames, lists.calls, index);
    if (end.exception != nullptr) [[unlikely]]
        LogScriptException(frames, end.exception, lists.targets[end.index - 1].instanceID);
    return end.index;
}

// Inside an activation change (a pass run from OnEnable, OnDisable or Awake)
// a registered behaviour's game object may already be inactive: the script's
// own call checks it then.
inline bool ScriptGameObjectActive(const Behaviour& behaviour)
{
    const Deroz::GameObject* const gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

} // namespace

BehaviourUpdateSlot::~BehaviourUpdateSlot()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveBehaviour(*this);
}

void BehaviourUpdateSlot::SetScriptCall(const ManagedMethod* const method, void* const instance,
                                        const int32_t instanceID)
{
    if (m_Manager == nullptr)
        return;
    BehaviourScriptCall& call = BaseBehaviourManager::CallOf(*this);
    call = BehaviourScriptCall{nullptr, instance, method};
    BaseBehaviourManager::TargetOf(*this).instanceID = instanceID;
    if (method != nullptr && method->bindCall != nullptr && method->runBound != nullptr && instance != nullptr)
    {
        const ManagedBoundCall bound = method->bindCall(instance);
        if (bound.function != nullptr)
        {
            call.function = bound.function;
            call.self = bound.self;
        }
    }
}

void BehaviourUpdateSlot::ClearScriptCall()
{
    SetScriptCall(nullptr, nullptr, 0);
}

BehaviourScriptExceptionLogger SetBehaviourScriptExceptionLogger(const BehaviourScriptExceptionLogger logger)
{
    const BehaviourScriptExceptionLogger previous = gScriptExceptionLogger;
    gScriptExceptionLogger = logger;
    return previous;
}

BaseBehaviourManager::BaseBehaviourManager() : m_PassDepth(0)
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [key, lists] : m_Lists)
    {
        for (dynamic_array<BehaviourUpdateTarget>* const targets : {&lists.targets, &lists.pendingTargets})
        {
            for (const BehaviourUpdateTarget& target : *targets)
            {
                if (target.slot != nullptr)
                    target.slot->m_Manager = nullptr;
            }
        }
    }
}

BehaviourScriptCall& BaseBehaviourManager::CallOf(const BehaviourUpdateSlot& slot)
{
    BehaviourKeyLists& lists = *slot.m_Lists;
    return slot.m_Pending ? lists.pendingCalls[slot.m_Index] : lists.calls[slot.m_Index];
}

BehaviourUpdateTarget& BaseBehaviourManager::TargetOf(const BehaviourUpdateSlot& slot)
{
    BehaviourKeyLists& lists = *slot.m_Lists;
    return slot.m_Pending ? lists.pendingTargets[slot.m_Index] : lists.targets[slot.m_Index];
}

void BaseBehaviourManager::AddBehaviour(BehaviourUpdateSlot& slot, const int32_t key)
{
    if (slot.m_Manager != nullptr)
        slot.m_Manager->RemoveBehaviour(slot);
    BehaviourKeyLists& lists = m_Lists[key];
    slot.m_Manager = this;
    slot.m_Lists = &lists;
    slot.m_Index = static_cast<uint32_t>(lists.pendingCalls.size());
    slot.m_Pending = true;
    lists.pendingCalls.push_back(BehaviourScriptCall{nullptr, nullptr, nullptr});
    lists.pendingTargets.push_back(BehaviourUpdateTarget{&slot, 0});
}

// The entry stays, emptied (its instance ID kept): indices hold while a pass
// walks the arrays, and the next pass outside any other drops it.
void BaseBehaviourManager::RemoveBehaviour(BehaviourUpdateSlot& slot)
{
    if (slot.m_Manager != this)
    {
        if (slot.m_Manager != nullptr)
            slot.m_Manager->RemoveBehaviour(slot);
        return;
    }
    CallOf(slot) = BehaviourScriptCall{nullptr, nullptr, nullptr};
    TargetOf(slot).slot = nullptr;
    if (!slot.m_Pending)
        ++slot.m_Lists->removedActive;
    slot.m_Manager = nullptr;
    slot.m_Lists = nullptr;
}

void BaseBehaviourManager::IntegrateLists()
{
    const bool compact = m_PassDepth == 0;
    for (auto& [key, lists] : m_Lists)
    {
        if (compact && lists.removedActive != 0)
        {
            uint32_t kept = 0;
            for (size_t index = 0; index < lists.targets.size(); ++index)
            {
                const BehaviourUpdateTarget target = lists.targets[index];
                if (target.slot == nullptr)
                    continue;
                target.slot->m_Index = kept;
                lists.calls[kept] = lists.calls[index];
                lists.targets[kept++] = target;
            }
            lists.calls.resize_uninitialized(kept);
            lists.targets.resize_uninitialized(kept);
            lists.removedActive = 0;
        }
        for (size_t index = 0; index < lists.pendingTargets.size(); ++index)
        {
            const BehaviourUpdateTarget& target = lists.pendingTargets[index];
            if (target.slot == nullptr)
                continue;
            target.slot->m_Index = static_cast<uint32_t>(lists.targets.size());
            target.slot->m_Pending = false;
            lists.calls.push_back(lists.pendingCalls[index]);
            lists.targets.push_back(target);
        }
        lists.pendingCalls.clear();
        lists.pendingTargets.clear();
    }
}

// The call arrays are walked by index and their size read at each step:
// removal empties an entry (the walk skips it), addition goes to the pending
// array, so both behave as if the waiting entries had been set aside for the
// pass. A pass run from inside a call appends the pending entries, which the
// outer walk then reaches too.
template <void (Behaviour::*Function)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();

    // Constant for the walk: an activation change a call starts ends before it returns.
    const bool checkGameObjects = Deroz::GameObject::IsAnyActivationChangeRunning();
    // Scripts are called in a raised run: the walk between them reads no
    // frames, and the behaviours' own calls are made with it lowered.
    ManagedCallFrameRun frames;
    frames.Raise();
    ++m_PassDepth;
    // Keys added during the pass do not disturb the walk: map nodes never move.
    // Each walk is made for one value of the check.
    const auto walk = [this, &frames](auto checking)
    {
        for (auto& [key, lists] : m_Lists)
        {
            for (size_t index = 0; index < lists.calls.size();)
            {
                // An emptied entry has no function either.
                if (!checking && lists.calls[index].function != nullptr) [[likely]]
                {
                    index = CallBoundScripts(frames, lists, index);
                    continue;
                }
                const BehaviourUpdateSlot* const slot = lists.targets[index].slot;
                if (slot == nullptr)
                {
                    ++index;
                    continue;
                }
                if (lists.calls[index].method == nullptr)
                {
                    frames.Lower();
                    (slot->GetOwner()->*Function)();
                    frames.Raise();
                    ++index;
                }
                else
                {
                    if (!checking || ScriptGameObjectActive(*slot->GetOwner()))
                        CallScript(frames, lists, index);
                    ++index;
                }
            }
        }
    };
    if (checkGameObjects)
        walk(std::true_type{});
    else
        walk(std::false_type{});
    frames.Lower();
    --m_PassDepth;
}

template void BaseBehaviourManager::CommonUpdate<&Behaviour::Update>();
template void BaseBehaviourManager::CommonUpdate<&Behaviour::FixedUpdate>();
template void BaseBehaviourManager::CommonUpdate<&Behaviour::LateUpdate>();

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}

void CreateBehaviourManagers()
{
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = NewWithLabel<BehaviourManager>(MemoryLabel::BaseObject);
    gFixedBehaviourManager = NewWithLabel<FixedBehaviourManager>(MemoryLabel::BaseObject);
    gLateBehaviourManager = NewWithLabel<LateBehaviourManager>(MemoryLabel::BaseObject);
    gUpdateManager = NewWithLabel<UpdateManager>(MemoryLabel::BaseObject);
}

void DestroyBehaviourManagers()
{
    DeleteManager(gBehaviourManager);
    DeleteManager(gFixedBehaviourManager);
    DeleteManager(gLateBehaviourManager);
    DeleteManager(gUpdateManager);
}
