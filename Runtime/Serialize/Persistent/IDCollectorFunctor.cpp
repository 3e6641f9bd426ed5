/*
 * Walks the object graph depth first from one ID and records each object that resolves. Every
 * object visited reports its pointers through a remap transfer to a small functor, which puts them
 * on the work list that drives the loop.
 */
#include "Runtime/Serialize/Persistent/IDCollectorFunctor.h"

#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/BaseObject/Object.h"

int32_t IDCollectorFunctor::GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags)
{
    if ((metaFlags & kMetaFlagFollowReference) == 0)
    {
        return instanceID;
    }
    // An explicit work list instead of recursion: a long chain of references must not
    // deepen the stack.
    dynamic_array<int32_t> pending(MemoryLabel::TempAlloc);
    pending.push_back(instanceID);
    while (!pending.empty())
    {
        const int32_t current = pending.back();
        pending.pop_back();
        Object* const object = ResolveInstanceID(current, false);
        // An ID can be queued several times; the insert lets only its first visit continue. IDs
        // already in the set on entry count as visited, so their pointers are not followed.
        if (object == nullptr || !m_Collected.insert(current).second)
        {
            continue;
        }

        // The object's pointers come back through a functor that only records them.
        struct PendingFunctor final : GenerateIDFunctor
        {
            explicit PendingFunctor(dynamic_array<int32_t>& list) : list(list) {}
            int32_t GenerateInstanceID(const int32_t id, const uint32_t flags) override
            {
                if ((flags & kMetaFlagFollowReference) != 0 && id != 0)
                {
                    list.push_back(id);
                }
                return id;
            }
            dynamic_array<int32_t>& list;
        };
        // An index rather than an iterator, because the pushes during the transfer may move the
        // array.
        const size_t first = pending.size();
        PendingFunctor functor(pending);
        PPtrRemapTransfer transfer(kTransferOptionsNone, &functor, false);
        object->TransferPPtrRemap(transfer);
        // Walk them in field order.
        std::reverse(pending.begin() + first, pending.end());
    }
    return instanceID;
}

// The root is dereferenced at once and must not be null.
void CollectReferencedObjects(Object* root, InstanceIDSet& collected)
{
    IDCollectorFunctor functor(collected);
    functor.GenerateInstanceID(root->GetInstanceID(), kMetaFlagFollowReference);
}
