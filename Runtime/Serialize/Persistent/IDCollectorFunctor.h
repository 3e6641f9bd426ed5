#pragma once

#include <cstdint>

#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

class Object;

// Gathers the instance IDs of every object reachable from a root through pointers
// flagged 0x40, loading objects from their files on the way. Each object is walked
// once, which also ends cycles. IDs are never changed.
class IDCollectorFunctor final : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& collected) : m_Collected(collected) {}

    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    InstanceIDSet& m_Collected;
};

// Adds the root and everything it reaches to the set (which is not cleared first).
void CollectReferencedObjects(Object* root, InstanceIDSet& collected);
