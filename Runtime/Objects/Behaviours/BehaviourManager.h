#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Platform/ManagedRuntime/ManagedBoundCall.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

// The engine's report of an exception a script's per-frame call raised,
// against the behaviour's instance ID (filled by the scripting layer).
using BehaviourScriptExceptionLogger = void (*)(void* exception, int32_t instanceID);
// The logger set before.
BehaviourScriptExceptionLogger SetBehaviourScriptExceptionLogger(BehaviourScriptExceptionLogger logger);

// The call a pass makes for one entry: for a script past its Start, the call
// made instead of the behaviour's own (method null otherwise; function null
// when called through its invoker, self then the method's target). 24 bytes:
// the pass walks them and reads nothing else for a bound script.
using BehaviourScriptCall = ManagedBoundEntry;

// The rest of an entry: the behaviour's slot (null once it left during a
// pass) and its instance ID, kept when the slot leaves so that an exception
// of the call that removed it is still logged against it.
struct BehaviourUpdateTarget
{
    BehaviourUpdateSlot* slot;
    int32_t instanceID;
};

// One key's entries: those of the passes (their calls and targets side by
// side, same index) and those added since the last.
struct BehaviourKeyLists
{
    BehaviourKeyLists()
        : calls(MemoryLabel::BaseObject), targets(MemoryLabel::BaseObject), pendingCalls(MemoryLabel::BaseObject),
          pendingTargets(MemoryLabel::BaseObject), removedActive(0)
    {
    }
    dynamic_array<BehaviourScriptCall> calls;
    dynamic_array<BehaviourUpdateTarget> targets;
    dynamic_array<BehaviourScriptCall> pendingCalls;
    dynamic_array<BehaviourUpdateTarget> pendingTargets;
    // Entries of the passes left empty by removals, dropped when no pass runs.
    uint32_t removedActive;
};

// Per-frame dispatch lists ordered by an execution-order key (negative keys
// before the default 0), each a flat array walked by index. Behaviours may be
// added and removed while a pass runs: a removed behaviour is not called any
// more in that pass (its entry is emptied), an added one waits for the next
// pass. Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();

    // The manager's pass.
    virtual void Update() = 0;

    // Takes the slot out of any manager and appends it to the key's pending list.
    void AddBehaviour(BehaviourUpdateSlot& slot, int32_t key);
    void RemoveBehaviour(BehaviourUpdateSlot& slot);

protected:
    // Calls the function of every registered behaviour, keys ascending, each
    // key's behaviours in the order they were added. Instantiated for Update,
    // FixedUpdate and LateUpdate.
    template <void (Behaviour::*Function)()>
    void CommonUpdate();
    // Moves every pending list to the end of its key's active list; outside a
    // pass, first drops the emptied entries.
    void IntegrateLists();

private:
    friend class BehaviourUpdateSlot;

    using KeyMap = std::map<int32_t, BehaviourKeyLists, std::less<int32_t>,
                            STLLabelAllocator<std::pair<const int32_t, BehaviourKeyLists>, MemoryLabel::BaseObject>>;

    static BehaviourScriptCall& CallOf(const BehaviourUpdateSlot& slot);
    static BehaviourUpdateTarget& TargetOf(const BehaviourUpdateSlot& slot);

    KeyMap m_Lists;
    // Passes running (a pass may run inside another's call): entries keep
    // their indices while any runs.
    int32_t m_PassDepth;
};

// Update for the behaviours that want it.
class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::Update>(); }
};

// FixedUpdate, after each fixed step.
class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::FixedUpdate>(); }
};

// LateUpdate.
class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::LateUpdate>(); }
};

// Update, run after the messages queued for scripts have been delivered.
class UpdateManager final : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::Update>(); }
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

void CreateBehaviourManagers();
void DestroyBehaviourManagers();
