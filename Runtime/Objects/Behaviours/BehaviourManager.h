#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

// Per-frame dispatch lists ordered by an execution-order key (negative keys
// before the default 0). Behaviours may be added and removed while a pass
// runs: a removed behaviour is not called any more in that pass, an added one
// waits for the next pass. Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();

    // The manager's pass.
    virtual void Update() = 0;

    // Unlinks the node from any list and appends it to the key's pending list.
    void AddBehaviour(BehaviourListNode& node, int32_t key);
    void RemoveBehaviour(BehaviourListNode& node);

protected:
    // Calls the function of every registered behaviour, keys ascending, each
    // key's behaviours in the order they were added. Instantiated for Update,
    // FixedUpdate and LateUpdate.
    template <void (Behaviour::*Function)()>
    void CommonUpdate();
    // Moves every pending list to the end of its key's active list.
    void IntegrateLists();

private:
    struct KeyLists
    {
        List<Behaviour> active;
        List<Behaviour> pending;
    };
    using KeyMap = std::map<int32_t, KeyLists, std::less<int32_t>,
                            STLLabelAllocator<std::pair<const int32_t, KeyLists>, MemoryLabel::BaseObject>>;

    // The next node a running pass calls, one record per nested pass. A node
    // removed while it is next moves the record on, so removing from inside
    // a pass never leaves the walk on an unlinked node.
    struct PassCursor
    {
        BehaviourListNode* next;
        PassCursor* outer;
    };

    KeyMap m_Lists;
    PassCursor* m_Cursor;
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
