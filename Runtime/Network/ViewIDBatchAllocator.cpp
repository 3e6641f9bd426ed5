/*
 * Maps view identifiers to players by dividing the identifier by the batch size. Init sets that
 * size and clears the records; after it a server adds owners and a client feeds in the batches it
 * receives, and FindOwner answers from whichever record is in use.
 */
#include "Runtime/Network/ViewIDBatchAllocator.h"

#include <algorithm>

ViewIDBatchAllocator::ViewIDBatchAllocator()
    : m_BatchOwners(MemoryLabel::Network), m_OwnBatches(MemoryLabel::Network), m_AvailableRanges(MemoryLabel::Network),
      m_BatchSize(50), m_MinimumAvailable(100), m_OutstandingBatchRequests(0), m_OwnPlayer(-1), m_ServerPlayer(0)
{
    Init(50, 100, 0, -1);
}

void ViewIDBatchAllocator::Init(const uint32_t batchSize, const uint32_t minimumAvailable,
                                const NetworkPlayer serverPlayer, const NetworkPlayer ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_AvailableRanges.clear();
    m_OutstandingBatchRequests = 0;
}

uint32_t ViewIDBatchAllocator::AddBatchOwner(const NetworkPlayer player)
{
    m_BatchOwners.push_back(player);
    // The batch number is the index in the owner array, so entries must keep their positions.
    return uint32_t(m_BatchOwners.size() - 1);
}

void ViewIDBatchAllocator::FeedBatch(const uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    // With a batch size of 50, batch 3 opens identifiers 150 to 199.
    m_AvailableRanges.push_back(AvailableRange{batch * m_BatchSize, m_BatchSize});
}

NetworkPlayer ViewIDBatchAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.kind == NetworkViewID::kSceneKind)
        return m_ServerPlayer;
    const uint32_t batch = m_BatchSize == 0 ? 0 : viewID.id / m_BatchSize;
    // Having no batches of its own selects the server's lookup: at size 50, identifier 120 belongs
    // to the owner of batch 2. A client knows only its own batches and attributes the rest to the
    // server.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool own = std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end();
    return own ? m_OwnPlayer : m_ServerPlayer;
}
