#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Network/NetworkViewID.h"

// Which batches of run-time view identifiers belong to which player. The
// server records an owner per batch number; a client records the batches it
// was given and the identifier ranges they open.
class ViewIDBatchAllocator
{
public:
    struct AvailableRange
    {
        uint32_t first;
        uint32_t count;
    };

    ViewIDBatchAllocator();

    void Init(uint32_t batchSize, uint32_t minimumAvailable, NetworkPlayer serverPlayer, NetworkPlayer ownPlayer);
    // Server side: the new batch's number.
    uint32_t AddBatchOwner(NetworkPlayer player);
    // Client side: a batch the server gave this peer.
    void FeedBatch(uint32_t batch);
    // The owner of a view: the server for scene views; -1 for an allocated
    // identifier of a batch the server never handed out.
    NetworkPlayer FindOwner(const NetworkViewID& viewID) const;

    // A requested batch arrived.
    void BatchRequestAnswered() { --m_OutstandingBatchRequests; }
    int32_t GetOutstandingBatchRequests() const { return m_OutstandingBatchRequests; }

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumAvailable() const { return m_MinimumAvailable; }
    const dynamic_array<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const dynamic_array<AvailableRange>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    dynamic_array<NetworkPlayer> m_BatchOwners;
    dynamic_array<uint32_t> m_OwnBatches;
    dynamic_array<AvailableRange> m_AvailableRanges;
    uint32_t m_BatchSize;
    uint32_t m_MinimumAvailable;
    int32_t m_OutstandingBatchRequests;
    NetworkPlayer m_OwnPlayer;
    NetworkPlayer m_ServerPlayer;
};
