/*
 * Collects class callbacks in a table indexed by class ID and later replays them to
 * RegisterClassCallbacks in an order the caller chooses. Add fills the slots and RegisterInOrder
 * drains them, so a class added after RegisterInOrder waits until that is called again.
 */
#include "Runtime/Objects/Registration/ClassRegistrationList.h"

#include "Runtime/Objects/BaseObject/Object.h"

void ClassRegistrationList::Add(const int32_t classID, const ClassCallback registerClassInfo,
                                const ClassCallback initialize, const ClassCallback postInitialize,
                                const ClassCallback cleanup)
{
    if (classID < 0 || classID >= kClassIDCount)
    {
        RegisterClassCallbacks(classID, registerClassInfo, initialize, postInitialize, cleanup);
        return;
    }
    Entry& entry = m_Entries[classID];
    entry.callbacks = ClassCallbacks{registerClassInfo, nullptr, initialize, postInitialize, cleanup};
    entry.added = true;
}

void ClassRegistrationList::RegisterInOrder(const int32_t* const order, const size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (order[i] >= 0 && order[i] < kClassIDCount)
            RegisterEntry(order[i]);
    }
    for (int32_t classID = 0; classID < kClassIDCount; ++classID)
        RegisterEntry(classID);
}

void ClassRegistrationList::RegisterEntry(const int32_t classID)
{
    Entry& entry = m_Entries[classID];
    if (!entry.added)
        return;
    // Clearing the flag makes a slot good for one registration: if classes 2 and 5 were added and
    // the order is {5, 2, 5}, each registers once and the sweep by ID then skips both.
    entry.added = false;
    const ClassCallbacks& callbacks = entry.callbacks;
    RegisterClassCallbacks(classID, callbacks.registerClassInfo, callbacks.initialize, callbacks.postInitialize,
                           callbacks.cleanup);
}
