#include "Runtime/Objects/Behaviours/BehaviourManager.h"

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

// A script past its Start, with its game object active since it registered:
// the method inline with the engine boundary's exception guard. The instance
// ID is the entry's, so a call that destroys the behaviour reads nothing of it.
[[gnu::always_inline]] inline void CallScript(ManagedCallFrameRun& frames, const BehaviourUpdateEntry& entry)
{
    System::Object* exception = nullptr;
    if (entry.scriptFunction != nullptr)
        ManagedMethodCallBound(frames, entry.scriptMethod, ManagedBoundCall{entry.scriptFunction, entry.scriptInstance},
                               &exception);
    else
        ManagedMethodInvokeResolved(frames, entry.scriptMethod, entry.scriptInstance, nullptr, &exception);
    if (exception != nullptr)
        LogScriptException(exception, entry.instanceID);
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
    BehaviourUpdateEntry& entry = BaseBehaviourManager::EntryOf(*this);
    entry.scriptMethod = method;
    entry.scriptInstance = instance;
    entry.scriptFunction = nullptr;
    entry.instanceID = instanceID;
    if (method != nullptr && method->bindCall != nullptr && instance != nullptr)
    {
        const ManagedBoundCall bound = method->bindCall(instance);
        if (bound.function != nullptr)
        {
            entry.scriptFunction = bound.function;
            entry.scriptInstance = bound.self;
        }
    }
}

void BehaviourUpdateSlot::ClearScriptCall()
{
    SetScriptCall(nullptr, nullptr, 0);
}

void SetBehaviourScriptExceptionLogger(const BehaviourScriptExceptionLogger logger)
{
    gScriptExceptionLogger = logger;
}

BaseBehaviourManager::BaseBehaviourManager() : m_PassDepth(0)
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [key, lists] : m_Lists)
    {
        for (dynamic_array<BehaviourUpdateEntry>* const entries : {&lists.active, &lists.pending})
        {
            for (const BehaviourUpdateEntry& entry : *entries)
            {
                if (entry.slot != nullptr)
                    entry.slot->m_Manager = nullptr;
            }
        }
    }
}

BehaviourUpdateEntry& BaseBehaviourManager::EntryOf(const BehaviourUpdateSlot& slot)
{
    BehaviourKeyLists& lists = *slot.m_Lists;
    return slot.m_Pending ? lists.pending[slot.m_Index] : lists.active[slot.m_Index];
}

void BaseBehaviourManager::AddBehaviour(BehaviourUpdateSlot& slot, const int32_t key)
{
    if (slot.m_Manager != nullptr)
        slot.m_Manager->RemoveBehaviour(slot);
    BehaviourKeyLists& lists = m_Lists[key];
    slot.m_Manager = this;
    slot.m_Lists = &lists;
    slot.m_Index = static_cast<uint32_t>(lists.pending.size());
    slot.m_Pending = true;
    lists.pending.push_back(BehaviourUpdateEntry{&slot, nullptr, nullptr, nullptr, 0});
}

// The entry stays, emptied: indices hold while a pass walks the array, and
// the next pass outside any other drops it.
void BaseBehaviourManager::RemoveBehaviour(BehaviourUpdateSlot& slot)
{
    if (slot.m_Manager != this)
    {
        if (slot.m_Manager != nullptr)
            slot.m_Manager->RemoveBehaviour(slot);
        return;
    }
    BehaviourUpdateEntry& entry = EntryOf(slot);
    entry = BehaviourUpdateEntry{nullptr, nullptr, nullptr, nullptr, 0};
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
            for (const BehaviourUpdateEntry& entry : lists.active)
            {
                if (entry.slot == nullptr)
                    continue;
                entry.slot->m_Index = kept;
                lists.active[kept++] = entry;
            }
            lists.active.resize_uninitialized(kept);
            lists.removedActive = 0;
        }
        for (const BehaviourUpdateEntry& entry : lists.pending)
        {
            if (entry.slot == nullptr)
                continue;
            entry.slot->m_Index = static_cast<uint32_t>(lists.active.size());
            entry.slot->m_Pending = false;
            lists.active.push_back(entry);
        }
        lists.pending.clear();
    }
}

// The active arrays are walked by index and their size read at each step:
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
    ManagedCallFrameRun frames;
    ++m_PassDepth;
    // Keys added during the pass do not disturb the walk: map nodes never move.
    for (auto& [key, lists] : m_Lists)
    {
        for (size_t index = 0; index < lists.active.size(); ++index)
        {
            const BehaviourUpdateEntry& entry = lists.active[index];
            const BehaviourUpdateSlot* const slot = entry.slot;
            if (slot == nullptr)
                continue;
            if (entry.scriptMethod == nullptr)
                (slot->GetOwner()->*Function)();
            else if (!checkGameObjects || ScriptGameObjectActive(*slot->GetOwner()))
                CallScript(frames, entry);
        }
    }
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
