#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

// Objects waiting for their set-up after a load, an activation or a clone,
// sorted into ten groups by class so that, for example, rect transforms are
// set up before the components that read them and script-backed behaviours
// last. Each entry is found again by its instance ID when the queue runs, so
// objects destroyed meanwhile are skipped.
class AwakeFromLoadQueue
{
public:
    static constexpr int kGroupCount = 10;

    AwakeFromLoadQueue();
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    void Add(Object& object);
    bool IsEmpty() const;
    // Group by group: CheckConsistency of every live object of the group when
    // checkFirst, then PostLoadSetup(mode) of every live object of the group.
    void Run(int mode, bool checkFirst);

    // 0 game managers, 1 class 156, 2 other classes outside Component, 3
    // Canvas, 4 RectTransform, 5 rigid bodies, 6 2D colliders, 7 game objects
    // and other components, 8 Animator, 9 script-backed behaviours.
    static int GetGroup(int32_t classID);

private:
    struct Item
    {
        int32_t instanceID;
        int32_t classID;
        // Execution order of a script-backed behaviour, while group 9 is sorted.
        int32_t order;
    };

    void SortScriptBehaviours();

    // Each group's first items live in the queue itself: activating an
    // object of a few components allocates nothing.
    static constexpr size_t kFirstItemsPerGroup = 4;

    dynamic_array<Item> m_Groups[kGroupCount];
    Item m_FirstItems[kGroupCount][kFirstItemsPerGroup];
};
