#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"

namespace
{
SolverAABB MakeBox(const float x, const float y, const float hx, const float hy)
{
    SolverAABB box;
    box.lowerBound.Set(x - hx, y - hy);
    box.upperBound.Set(x + hx, y + hy);
    return box;
}

// User data of a proxy: its own id, so that reported pairs name ids.
struct ProxyRecord
{
    int32_t id;
};

struct PairRecorder
{
    void AddPair(void* a, void* b)
    {
        pairs.push_back({static_cast<ProxyRecord*>(a)->id, static_cast<ProxyRecord*>(b)->id});
    }
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

struct LeafCollector
{
    bool QueryCallback(const int32_t proxyId)
    {
        ids.push_back(proxyId);
        return true;
    }
    float RayCastCallback(const SolverRayCastInput&, const int32_t proxyId)
    {
        ids.push_back(proxyId);
        return answer;
    }
    float answer = -1.0f;
    std::vector<int32_t> ids;
};

// The pairs a pair update must report: every moved proxy against every live
// one by a plain fat-box test, each pair once, in ascending order.
std::vector<std::pair<int32_t, int32_t>>
BruteForcePairs(const SolverBroadPhase& broadPhase, const std::vector<int32_t>& moved, const std::vector<int32_t>& live)
{
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const int32_t a : moved)
    {
        for (const int32_t b : live)
        {
            if (a != b && SolverTestOverlap(broadPhase.GetFatAABB(a), broadPhase.GetFatAABB(b)))
                expected.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    return expected;
}
} // namespace

// Seeded create/move/touch/destroy operations; after every pair update the
// reported pairs equal a brute-force test of the fat boxes over the proxies
// that left their fat box, each pair once and in ascending order.
TEST(SolverBroadPhaseTests, PairUpdatesMatchABruteForceFatBoxTest)
{
    SolverBroadPhase broadPhase;
    std::mt19937 random(20261217u);
    std::uniform_real_distribution<float> position(-50.0f, 50.0f);
    std::uniform_real_distribution<float> size(0.05f, 2.0f);
    std::uniform_real_distribution<float> step(-0.6f, 0.6f);
    std::uniform_int_distribution<int> choice(0, 99);

    std::vector<ProxyRecord*> records(4096, nullptr);
    std::vector<ProxyRecord> storage(20000);
    int32_t storageUsed = 0;
    struct Live
    {
        int32_t id;
        float x;
        float y;
        float hx;
        float hy;
    };
    std::vector<Live> live;
    std::vector<int32_t> moved;
    int updates = 0;

    for (int operation = 0; operation < 10000; ++operation)
    {
        const int kind = live.size() < 20 ? 0 : choice(random);
        if (kind < 30)
        {
            Live item{0, position(random), position(random), size(random), size(random)};
            ProxyRecord* const record = &storage[storageUsed++];
            item.id = broadPhase.CreateProxy(MakeBox(item.x, item.y, item.hx, item.hy), record);
            record->id = item.id;
            live.push_back(item);
            moved.push_back(item.id);
        }
        else if (kind < 80)
        {
            Live& item = live[static_cast<size_t>(choice(random)) % live.size()];
            const float dx = step(random);
            const float dy = step(random);
            item.x += dx;
            item.y += dy;
            const SolverAABB box = MakeBox(item.x, item.y, item.hx, item.hy);
            const bool leaves = !broadPhase.GetFatAABB(item.id).Contains(box);
            broadPhase.MoveProxy(item.id, box, SolverVec2(dx, dy));
            if (leaves)
                moved.push_back(item.id);
        }
        else if (kind < 85)
        {
            const Live& item = live[static_cast<size_t>(choice(random)) % live.size()];
            broadPhase.TouchProxy(item.id);
            moved.push_back(item.id);
        }
        else
        {
            const size_t index = static_cast<size_t>(choice(random)) % live.size();
            const int32_t id = live[index].id;
            broadPhase.DestroyProxy(id);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
            moved.erase(std::remove(moved.begin(), moved.end(), id), moved.end());
        }

        if (operation % 20 != 19)
            continue;

        std::vector<int32_t> liveIds;
        for (const Live& item : live)
            liveIds.push_back(item.id);
        PairRecorder recorder;
        broadPhase.UpdatePairs(&recorder);
        ASSERT_EQ(recorder.pairs, BruteForcePairs(broadPhase, moved, liveIds)) << "after operation " << operation;
        moved.clear();
        ++updates;

        const SolverDynamicTree& tree = broadPhase.GetTree();
        ASSERT_TRUE(tree.Validate()) << "after operation " << operation;
        const double n = static_cast<double>(live.size());
        ASSERT_LE(tree.GetHeight(), 2.0 * std::log2(n) + 2.0) << "after operation " << operation;
        ASSERT_EQ(broadPhase.GetProxyCount(), static_cast<int32_t>(live.size()));
    }
    EXPECT_EQ(updates, 500);
}

// Hundreds of proxies in the move buffer at once, crowded so that each
// overlaps dozens: the walks run in several batches and the scratch and pair
// buffers grow during one update. A proxy buffered twice and a hole change
// nothing.
TEST(SolverBroadPhaseTests, ACrowdMovedAtOnceIsPairedLikeABruteForceTest)
{
    SolverBroadPhase broadPhase;
    std::mt19937 random(20261231u);
    std::uniform_real_distribution<float> position(0.0f, 12.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.5f);
    std::vector<ProxyRecord> records(450);
    std::vector<int32_t> live;
    for (ProxyRecord& record : records)
    {
        record.id =
            broadPhase.CreateProxy(MakeBox(position(random), position(random), size(random), size(random)), &record);
        live.push_back(record.id);
    }
    broadPhase.TouchProxy(live[7]);
    broadPhase.DestroyProxy(live[100]);
    live.erase(live.begin() + 100);

    PairRecorder created;
    broadPhase.UpdatePairs(&created);
    const std::vector<std::pair<int32_t, int32_t>> expectedCreated = BruteForcePairs(broadPhase, live, live);
    ASSERT_GT(expectedCreated.size(), 4000u);
    EXPECT_EQ(created.pairs, expectedCreated);

    // Every other proxy jumps out of its fat box.
    std::vector<int32_t> moved;
    for (size_t i = 0; i < live.size(); i += 2)
    {
        const SolverVec2 jump(position(random) - 6.0f, position(random) - 6.0f);
        SolverAABB box = broadPhase.GetFatAABB(live[i]);
        box.lowerBound += jump;
        box.upperBound += jump;
        broadPhase.MoveProxy(live[i], box, jump);
        moved.push_back(live[i]);
    }
    ASSERT_EQ(broadPhase.GetMoveCount(), static_cast<int32_t>(moved.size()));
    PairRecorder jumped;
    broadPhase.UpdatePairs(&jumped);
    EXPECT_EQ(jumped.pairs, BruteForcePairs(broadPhase, moved, live));
    EXPECT_TRUE(broadPhase.GetTree().Validate());
}

TEST(SolverBroadPhaseTests, SmallMovesStayInsideTheFatBox)
{
    SolverBroadPhase broadPhase;
    ProxyRecord a{0};
    ProxyRecord b{0};
    a.id = broadPhase.CreateProxy(MakeBox(0.0f, 0.0f, 0.5f, 0.5f), &a);
    b.id = broadPhase.CreateProxy(MakeBox(3.0f, 0.0f, 0.5f, 0.5f), &b);
    PairRecorder first;
    broadPhase.UpdatePairs(&first);
    EXPECT_TRUE(first.pairs.empty());

    // Less than the 0.1 margin in every direction: nothing buffered.
    broadPhase.MoveProxy(a.id, MakeBox(0.09f, -0.09f, 0.5f, 0.5f), SolverVec2(0.09f, -0.09f));
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);

    // Leaving it re-inserts the proxy stretched along the motion.
    broadPhase.MoveProxy(a.id, MakeBox(0.5f, 0.0f, 0.5f, 0.5f), SolverVec2(0.5f, 0.0f));
    EXPECT_EQ(broadPhase.GetMoveCount(), 1);
    const SolverAABB& fat = broadPhase.GetFatAABB(a.id);
    EXPECT_FLOAT_EQ(fat.lowerBound.x, -0.1f);
    EXPECT_FLOAT_EQ(fat.upperBound.x, 1.0f + 0.1f + 1.0f);
    EXPECT_FLOAT_EQ(fat.lowerBound.y, -0.6f);

    // Both moved and overlapping: reported once.
    broadPhase.MoveProxy(b.id, MakeBox(1.5f, 0.0f, 0.5f, 0.5f), SolverVec2(-1.5f, 0.0f));
    PairRecorder second;
    broadPhase.UpdatePairs(&second);
    ASSERT_EQ(second.pairs.size(), 1u);
}

TEST(SolverBroadPhaseTests, AProxyDestroyedAfterItMovedLeavesAHoleThatIsSkipped)
{
    SolverBroadPhase broadPhase;
    ProxyRecord records[3] = {};
    for (int i = 0; i < 3; ++i)
        records[i].id = broadPhase.CreateProxy(MakeBox(static_cast<float>(i), 0.0f, 0.95f, 0.95f), &records[i]);
    broadPhase.DestroyProxy(records[1].id);
    EXPECT_EQ(broadPhase.GetMoveCount(), 3);
    EXPECT_EQ(broadPhase.GetMoveBuffer()[1], kSolverNullNode);

    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    // Proxies 0 and 2 are 2 apart with half widths 1.05 after the margin.
    ASSERT_EQ(recorder.pairs.size(), 1u);
    EXPECT_EQ(recorder.pairs[0], std::make_pair(records[0].id, records[2].id));
}

TEST(SolverDynamicTreeTests, SingleLeafAndNodeCapacity)
{
    SolverDynamicTree tree;
    EXPECT_EQ(tree.GetNodeCapacity(), 16);
    const int32_t only = tree.CreateProxy(MakeBox(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(tree.GetRoot(), only);
    EXPECT_EQ(tree.GetHeight(), 0);
    tree.DestroyProxy(only);
    EXPECT_EQ(tree.GetRoot(), kSolverNullNode);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    EXPECT_TRUE(tree.Validate());

    // Eight leaves and seven inner nodes fit 16 nodes; the ninth leaf needs two
    // more.
    for (int i = 0; i < 8; ++i)
        tree.CreateProxy(MakeBox(static_cast<float>(i) * 3.0f, 0.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 15);
    EXPECT_EQ(tree.GetNodeCapacity(), 16);
    tree.CreateProxy(MakeBox(30.0f, 0.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 17);
    EXPECT_EQ(tree.GetNodeCapacity(), 32);
    EXPECT_TRUE(tree.Validate());
}

TEST(SolverDynamicTreeTests, QueriesAndRayCastsVisitTheLeavesTheyCross)
{
    SolverDynamicTree tree;
    // A row of boxes along x; one box off the row.
    std::vector<int32_t> row;
    for (int i = 0; i < 40; ++i)
        row.push_back(tree.CreateProxy(MakeBox(static_cast<float>(i) * 2.0f, 0.0f, 0.5f, 0.5f), nullptr));
    const int32_t off = tree.CreateProxy(MakeBox(10.0f, 10.0f, 0.5f, 0.5f), nullptr);

    // A box touching a fat box only at its edge reports it.
    LeafCollector touching;
    tree.Query(&touching, MakeBox(-1.1f, 0.0f, 0.5f, 0.5f) /* upper x = -0.6 */);
    ASSERT_EQ(touching.ids.size(), 1u);
    EXPECT_EQ(touching.ids[0], row[0]);

    // -1 for every leaf: every leaf the ray crosses, and only those.
    LeafCollector all;
    tree.RayCast(&all, SolverRayCastInput{SolverVec2(-5.0f, 0.0f), SolverVec2(100.0f, 0.0f), 1.0f});
    std::sort(all.ids.begin(), all.ids.end());
    std::vector<int32_t> sortedRow = row;
    std::sort(sortedRow.begin(), sortedRow.end());
    EXPECT_EQ(all.ids, sortedRow);
    EXPECT_EQ(std::count(all.ids.begin(), all.ids.end(), off), 0);

    // 0 stops at the first leaf reported.
    LeafCollector first;
    first.answer = 0.0f;
    tree.RayCast(&first, SolverRayCastInput{SolverVec2(-5.0f, 0.0f), SolverVec2(100.0f, 0.0f), 1.0f});
    EXPECT_EQ(first.ids.size(), 1u);

    // A zero-length segment walks without failing and finds the box it is in.
    LeafCollector point;
    tree.RayCast(&point, SolverRayCastInput{SolverVec2(4.0f, 0.0f), SolverVec2(4.0f, 0.0f), 1.0f});
    ASSERT_EQ(point.ids.size(), 1u);
    EXPECT_EQ(point.ids[0], row[2]);
}
