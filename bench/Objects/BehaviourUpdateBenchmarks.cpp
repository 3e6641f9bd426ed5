// One Update pass over 10,000 behaviours: the BehaviourManager's pass against
// a std::vector of the same behaviours making the same virtual calls in the
// same order. Compare time per pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"

namespace
{

constexpr int kBehaviourCount = 10000;

// The manager works with the node and the peer loop with the Behaviour pointer; both end in the
// same virtual Update.
class CountingBehaviour final : public Behaviour
{
public:
    explicit CountingBehaviour(const MemoryLabel label) : Behaviour(label), m_UpdateNode(this) {}
    // One increment is the whole body, so a pass measures traversal and dispatch rather than work
    // done in Update.
    void Update() override { ++m_Updates; }
    uint64_t GetUpdates() const { return m_Updates; }

protected:
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_UpdateNode, 0); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_UpdateNode); }

private:
    // AddToManager and RemoveFromManager pass the same node, so removal names exactly what was
    // added.
    BehaviourUpdateSlot m_UpdateNode;
    uint64_t m_Updates = 0;
};

struct RegisteredBehaviours
{
    std::vector<Behaviour*> peer;

    RegisteredBehaviours()
    {
        // AddToManager goes through GetBehaviourManager(), so the managers are created before any
        // behaviour is activated.
        CreateBehaviourManagers();
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            auto* behaviour = static_cast<CountingBehaviour*>(
                ProduceObject<CountingBehaviour>(MemoryLabel::BaseObject, CreationMode::RegisterLater));
            behaviour->UpdateManagerState(true);
            peer.push_back(behaviour);
        }
    }
};

const RegisteredBehaviours& GetRegisteredBehaviours()
{
    // Built on the first call by whichever benchmark runs first, then shared; the counters
    // therefore keep growing across both benchmarks.
    static const RegisteredBehaviours behaviours;
    return behaviours;
}

void BM_BehaviourManagerUpdate(benchmark::State& state)
{
    // Fetched before GetBehaviourManager(), because the constructor behind it creates the
    // managers, and before the loop, so set-up is not timed.
    const RegisteredBehaviours& behaviours = GetRegisteredBehaviours();
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    benchmark::DoNotOptimize(static_cast<CountingBehaviour*>(behaviours.peer.back())->GetUpdates());
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourManagerUpdate);

// Peer: the bare loop of virtual calls over a std::vector.
void BM_VectorVirtualUpdate(benchmark::State& state)
{
    const RegisteredBehaviours& behaviours = GetRegisteredBehaviours();
    for (auto _ : state)
    {
        for (Behaviour* behaviour : behaviours.peer)
            behaviour->Update();
        // Makes the counter writes count as observed after each pass, so increments of several
        // passes cannot be merged into one.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<CountingBehaviour*>(behaviours.peer.back())->GetUpdates());
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_VectorVirtualUpdate);

} // namespace
