#include "Runtime/Objects/Behaviours/BehaviourManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{

BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;

template <class Manager>
void DeleteManager(Manager*& manager)
{
    DeleteWithLabel(manager, MemoryLabel::BaseObject);
    manager = nullptr;
}

} // namespace

BaseBehaviourManager::BaseBehaviourManager() : m_Cursor(nullptr)
{
}

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, const int32_t key)
{
    RemoveBehaviour(node);
    m_Lists[key].pending.push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    if (!node.IsInList())
        return;
    for (PassCursor* cursor = m_Cursor; cursor != nullptr; cursor = cursor->outer)
    {
        if (cursor->next == &node)
            cursor->next = node.GetNext();
    }
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& [key, lists] : m_Lists)
        lists.active.append(lists.pending);
}

// The active list is walked in place: the nodes before the cursor have been
// called, those after it wait. Removal unlinks a waiting node (and moves the
// cursor past it), addition goes to the pending list, so both behave as if the
// waiting nodes had been moved aside for the pass.
template <void (Behaviour::*Function)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();

    PassCursor cursor{nullptr, m_Cursor};
    m_Cursor = &cursor;
    // Keys added during the pass do not disturb the walk: map nodes never move.
    for (auto& [key, lists] : m_Lists)
    {
        const BehaviourListNode* const end = lists.active.end();
        cursor.next = lists.active.first();
        while (cursor.next != nullptr && cursor.next != end)
        {
            BehaviourListNode* const node = cursor.next;
            cursor.next = node->GetNext();
            (node->GetOwner()->*Function)();
        }
    }
    m_Cursor = cursor.outer;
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
