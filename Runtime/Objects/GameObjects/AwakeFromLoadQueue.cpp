/*
 * Sorts queued objects into ten groups by class and later sets them up group by group, from 0 to
 * 9. Add stores the instance ID instead of a pointer, and Run resolves it just before each use.
 * Run orders the script group once, before it walks any group. It leaves the entries in place, so
 * a second Run would visit them again.
 */
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/SceneClassIDs.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"

namespace
{

enum AwakeGroupClassID : int32_t
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kGameManagerClassID = 9,
    kRigidbody2DClassID = 50,
    kCollider2DClassID = 53,
    kRigidbodyClassID = 54,
    kAnimatorClassID = 95,
    kMonoBehaviourClassID = 114,
    kGroup1ClassID = 156,
    kCanvasClassID = 223,
};

} // namespace

AwakeFromLoadQueue::AwakeFromLoadQueue() = default;

int AwakeFromLoadQueue::GetGroup(const int32_t classID)
{
    // The classes every activation queues.
    if (classID == kTransformClassID)
        return 7;
    if (classID == kMonoBehaviourClassID)
        return 9;
    if (Object::IsDerivedFrom(classID, kGameManagerClassID))
        return 0;
    if (Object::IsDerivedFrom(classID, kGroup1ClassID))
        return 1;
    // Game objects are let through by their ID because they do not derive from Component; they
    // match none of the tests below and end in group 7.
    if (classID != kGameObjectClassID && !Object::IsDerivedFrom(classID, kComponentClassID))
        return 2;
    if (Object::IsDerivedFrom(classID, kCanvasClassID))
        return 3;
    if (Object::IsDerivedFrom(classID, kRectTransformClassID))
        return 4;
    if (Object::IsDerivedFrom(classID, kRigidbody2DClassID) || Object::IsDerivedFrom(classID, kRigidbodyClassID))
        return 5;
    if (Object::IsDerivedFrom(classID, kCollider2DClassID))
        return 6;
    if (Object::IsDerivedFrom(classID, kAnimatorClassID))
        return 8;
    // Classes derived from MonoBehaviour; the class itself was answered near the top.
    if (Object::IsDerivedFrom(classID, kMonoBehaviourClassID))
        return 9;
    return 7;
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const int32_t classID = object.GetClassID();
    const int group = GetGroup(classID);
    dynamic_array<Item>& items = m_Groups[group];
    // Zero capacity marks a group not used yet: it borrows its four inline slots, and the clear
    // resets the count while those slots stay its buffer.
    if (items.capacity() == 0)
    {
        items.assign_external(m_FirstItems[group], m_FirstItems[group] + kFirstItemsPerGroup);
        items.clear();
    }
    items.push_back(Item{object.GetInstanceID(), classID, 0});
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    for (const dynamic_array<Item>& group : m_Groups)
    {
        if (!group.empty())
            return false;
    }
    return true;
}

void AwakeFromLoadQueue::SortScriptBehaviours()
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    dynamic_array<Item>& scripts = m_Groups[9];
    if (hooks.scriptExecutionOrder == nullptr || scripts.size() < 2)
        return;

    // Keys are taken once, from the objects still alive; equal keys keep the
    // order in which the behaviours were queued.
    for (Item& item : scripts)
    {
        const Object* object = Object::IDToPointer(item.instanceID);
        // A dead object still needs a defined key for the sort, so it gets 0.
        item.order = object != nullptr ? hooks.scriptExecutionOrder(*object) : 0;
    }
    // Orders 5, 0, 5 become 0, 5, 5 with the first 5 still ahead, which an unstable sort would not
    // promise.
    std::stable_sort(scripts.begin(), scripts.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
}

void AwakeFromLoadQueue::Run(const int mode, const bool checkFirst)
{
    SortScriptBehaviours();
    for (dynamic_array<Item>& group : m_Groups)
    {
        // Indexed walks: a set-up may queue nothing here, but it may destroy
        // objects further on, which the ID lookup then skips.
        if (checkFirst)
        {
            for (size_t i = 0; i < group.size(); ++i)
            {
                if (Object* object = Object::IDToPointer(group[i].instanceID))
                    object->CheckConsistency();
            }
        }
        // A separate loop, so every check in the group has finished before its first set-up. The
        // ID is looked up again because the object may have gone since its check.
        for (size_t i = 0; i < group.size(); ++i)
        {
            if (Object* object = Object::IDToPointer(group[i].instanceID))
                object->PostLoadSetup(mode);
        }
    }
}
