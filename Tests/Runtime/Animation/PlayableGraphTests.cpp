#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NativeAllocationCounter.h"

namespace
{
// A native node that records every PrepareFrame walk reaching it with a weight.
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(const bool inJob = true) : m_InJob(inJob) {}
    bool CanPrepareInJob() const override { return m_InJob; }

private:
    bool m_InJob;
};

int CountContaining(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.Entries())
    {
        count += entry.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Nodes made and destroyed together.
class PlayableGraphTest : public ::testing::Test
{
protected:
    Playable* Node(const bool inJob = true)
    {
        m_Nodes.push_back(new RecordingPlayable(inJob));
        return m_Nodes.back();
    }

    void TearDown() override
    {
        for (Playable* const node : m_Nodes)
        {
            delete node;
        }
    }

    // The PrepareFrame walk: followPlayingInputs, one entry per callback.
    PlayableGraphVisitor Walk(Playable* const root, std::vector<const Playable*>* const visited = nullptr)
    {
        PlayableGraphVisitor visitor;
        visitor.followPlayingInputs = true;
        visitor.callback = [](const PlayableFrameData&, Playable& node, Playable*, void* a, void*, void*)
        {
            if (a != nullptr)
            {
                static_cast<std::vector<const Playable*>*>(a)->push_back(&node);
            }
        };
        VisitPlayableGraph(visitor, PlayableFrameData{}, root, nullptr, visited, nullptr, nullptr, 1.0f);
        return visitor;
    }

    std::vector<Playable*> m_Nodes;
};
} // namespace

TEST_F(PlayableGraphTest, PortsGrowByClassAndSteadyFramesAllocateNothing)
{
    PlayableConnectionPool& pool = GetPlayableConnectionPool();
    Playable* const mixer = Node();
    EXPECT_EQ(mixer->GetInputCount(), 0);
    EXPECT_EQ(mixer->GetOutputCount(), 1);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Playable::Connect(Node(), mixer, -1, -1));
    }
    EXPECT_EQ(mixer->GetConnections().sizeClass, 0);
    ASSERT_TRUE(Playable::Connect(Node(), mixer, -1, -1));
    EXPECT_EQ(mixer->GetConnections().sizeClass, 1);
    EXPECT_EQ(mixer->GetInputCount(), 4);

    // A frame that grew refills every exhausted class; the same frame again allocates nothing.
    const auto frame = [&]
    {
        RecordingPlayable node;
        for (int i = 0; i < 9; ++i)
        {
            node.SetInputConnection(nullptr, -1);
        }
        node.ClearInputs();
    };
    frame();
    pool.Refill();
    if (!NativeAllocationCounter::Install())
    {
        GTEST_SKIP() << "no allocation hooks in this build";
    }
    EXPECT_EQ(NativeAllocationCounter::CountDuring(frame), 0);
}

TEST_F(PlayableGraphTest, ConnectionRulesAndTheirMessages)
{
    Playable* const root = Node();
    Playable* const child = Node();
    Playable* const other = Node();
    ASSERT_TRUE(Playable::Connect(child, root, -1, -1));
    {
        LogCapture log;
        EXPECT_FALSE(Playable::Connect(child, other, -1, -1));
        EXPECT_EQ(CountContaining(log, "Cannot connect output 0, it is already connected, the tree topology will be "
                                       "invalid. Disconnect it first"),
                  1);
        EXPECT_EQ(other->GetInput(0), child) << "the target's input was written first";
    }
    {
        LogCapture log;
        EXPECT_FALSE(other->SetOutputConnection(root, 1));
        EXPECT_EQ(CountContaining(log, "attempting to explicitely set an output connection to a non-existing port"), 1);
    }
    {
        LogCapture log;
        root->DisconnectInput(5);
        EXPECT_EQ(CountContaining(log, "Attempt to disconnect invalid input (5)"), 1);
    }
    {
        LogCapture log;
        EXPECT_FALSE(root->SetInputConnection(other, -2));
        EXPECT_FALSE(root->SetOutputConnection(other, -2));
        EXPECT_TRUE(log.Entries().empty()) << "ports below -1 are refused silently";
    }
    // A cycle: the root under its own child.
    {
        LogCapture log;
        EXPECT_FALSE(Playable::Connect(root, child, -1, -1));
        EXPECT_FALSE(Playable::Connect(root, root, -1, -1));
        EXPECT_EQ(log.Entries().size(), 2u);
    }
    EXPECT_EQ(child->GetInputCount(), 0);

    root->SetInputWeight(0, 0.25f);
    ASSERT_TRUE(root->SetInputConnection(other, 0)); // overwrites, keeps the weight
    EXPECT_EQ(root->GetInput(0), other);
    EXPECT_EQ(root->GetInputWeight(0), 0.25f);
    root->SetInputWeight(0, -0.5f);
    root->SetInputWeight(1, 1.0f);
    EXPECT_EQ(root->GetInputWeight(0), 0.25f);
    EXPECT_EQ(root->GetInputWeight(-1), -1.0f);
    EXPECT_EQ(root->GetInputWeight(1), -1.0f);
}

TEST_F(PlayableGraphTest, TopologyHashFollowsTheVisitedNodesNotTheirOrder)
{
    Playable* const a = Node();
    Playable* const b = Node();
    Playable* const c = Node();
    ASSERT_TRUE(Playable::Connect(b, a, -1, -1));
    ASSERT_TRUE(Playable::Connect(c, a, -1, -1));
    const uint64_t first = Walk(a).topologyHash;

    Playable* const a2 = Node();
    Playable* const b2 = Node();
    Playable* const c2 = Node();
    ASSERT_TRUE(Playable::Connect(c2, a2, -1, -1));
    ASSERT_TRUE(Playable::Connect(b2, a2, -1, -1));
    EXPECT_EQ(Walk(a2).topologyHash, first) << "same versions, other port order";

    {
        LogCapture log;
        EXPECT_FALSE(b->SetOutputConnection(c, 0)); // refused, still a connection call
    }
    EXPECT_NE(Walk(a).topologyHash, first);

    // A paused child behind weight 0 is skipped; a playing one is walked without a callback.
    Playable* const root = Node();
    Playable* const playing = Node();
    Playable* const paused = Node();
    ASSERT_TRUE(Playable::Connect(playing, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(paused, root, -1, -1));
    root->SetInputWeight(0, 0.0f);
    root->SetInputWeight(1, 0.0f);
    paused->SetPlayState(0);
    std::vector<const Playable*> visited;
    const PlayableGraphVisitor walk = Walk(root, &visited);
    EXPECT_EQ(visited, std::vector<const Playable*>{root});
    const uint64_t rootOnly = [&]
    {
        uint64_t hash = 0;
        for (const Playable* node : {root, playing})
        {
            const uint64_t product = node->GetVersion() * 0x106689d45497fdb5ull;
            hash ^= (product << 1) | (product >> 63);
        }
        return hash;
    }();
    EXPECT_EQ(walk.topologyHash, rootOnly);
}

TEST_F(PlayableGraphTest, JobEligibilityAndNodesLeavingTheGraph)
{
    Playable* const root = Node();
    Playable* const managedLike = Node(false);
    ASSERT_TRUE(Playable::Connect(managedLike, root, -1, -1));
    EXPECT_FALSE(Walk(root).allCanPrepareInJob);
    EXPECT_TRUE(Walk(Node()).allCanPrepareInJob);

    // ClearInputs empties the children's parent links and keeps output port 0.
    Playable* const parent = Node();
    ASSERT_TRUE(Playable::Connect(root, parent, -1, -1));
    root->ClearInputs();
    EXPECT_EQ(root->GetInputCount(), 0);
    EXPECT_EQ(managedLike->GetOutput(0), nullptr);
    ASSERT_EQ(root->GetOutputCount(), 1);
    EXPECT_EQ(root->GetOutput(0), parent);

    // Destroy empties every neighbour's port naming the node.
    Playable* const doomed = Playable::Create(nullptr);
    Playable* const leaf = Node();
    ASSERT_TRUE(Playable::Connect(leaf, doomed, -1, -1));
    ASSERT_TRUE(Playable::Connect(doomed, parent, -1, -1));
    Playable::Destroy(doomed);
    EXPECT_EQ(parent->GetInput(1), nullptr);
    EXPECT_EQ(leaf->GetOutput(0), nullptr);
    EXPECT_TRUE(Playable::Connect(leaf, parent, -1, -1));
}

namespace
{
// Refused connection calls give the nodes versions of their own, so that no two
// nodes' hash terms cancel.
void MakeVersionsDistinct(const std::vector<Playable*>& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        for (size_t k = 0; k < 3 * i; ++k)
        {
            nodes[i]->SetInputConnection(nullptr, 1000);
        }
    }
}

uint64_t HashOf(const std::vector<const Playable*>& nodes)
{
    uint64_t hash = 0;
    for (const Playable* const node : nodes)
    {
        const uint64_t product = node->GetVersion() * 0x106689d45497fdb5ull;
        hash ^= (product << 1) | (product >> 63);
    }
    return hash;
}

// A PrepareFrame walk whose callback records the nodes and runs a change once, on
// reaching the node named.
struct ChangingWalk
{
    const Playable* at = nullptr;
    std::function<void()> change;
    std::vector<const Playable*> visited;

    PlayableGraphVisitor Run(Playable* const root)
    {
        visited.clear();
        PlayableGraphVisitor visitor;
        visitor.followPlayingInputs = true;
        visitor.callback = [](const PlayableFrameData&, Playable& node, Playable*, void* const self, void*, void*)
        {
            ChangingWalk& walk = *static_cast<ChangingWalk*>(self);
            walk.visited.push_back(&node);
            if (&node == walk.at && walk.change)
            {
                const std::function<void()> change = std::move(walk.change);
                walk.change = nullptr;
                change();
            }
        };
        VisitPlayableGraph(visitor, PlayableFrameData{}, root, nullptr, this, nullptr, nullptr, 1.0f);
        return visitor;
    }
};
} // namespace

TEST_F(PlayableGraphTest, WalksFollowConnectionsWeightsAndStatesChangedBetweenThem)
{
    Playable* const root = Node();
    Playable* const a = Node();
    Playable* const b = Node();
    ASSERT_TRUE(Playable::Connect(a, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(b, root, -1, -1));
    MakeVersionsDistinct({root, a, b});
    ChangingWalk walk;
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, b}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, b}));

    // A connection below, a disconnection and a refused connect between two walks.
    Playable* const c = Node();
    ASSERT_TRUE(Playable::Connect(c, a, -1, -1));
    root->DisconnectInput(1);
    {
        LogCapture log;
        EXPECT_FALSE(c->SetOutputConnection(root, 0));
    }
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, c}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c}));

    // Weights and play states are no connection calls; the walks see them all the same.
    root->SetInputWeight(0, 0.0f);
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, c}));
    EXPECT_EQ(walk.visited, std::vector<const Playable*>{root});
    a->SetPlayState(0);
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root}));
    root->SetInputWeight(0, 0.5f);
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, c}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c}));

    // A node's own walk sees only its subtree, and its parent's walk the new child.
    Playable* const d = Node();
    EXPECT_EQ(walk.Run(a).topologyHash, HashOf({a, c}));
    ASSERT_TRUE(Playable::Connect(d, c, -1, -1));
    EXPECT_EQ(walk.Run(a).topologyHash, HashOf({a, c, d}));
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, c, d}));
}

TEST_F(PlayableGraphTest, ACallbackChangingConnectionsMidWalkIsFollowedAsItHappens)
{
    // root -> [a, b], a -> [c]: c's callback connects e below b.
    Playable* const root = Node();
    Playable* const a = Node();
    Playable* const b = Node();
    Playable* const c = Node();
    Playable* const e = Node();
    ASSERT_TRUE(Playable::Connect(a, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(b, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(c, a, -1, -1));
    MakeVersionsDistinct({root, a, b, c, e});
    ChangingWalk walk;
    walk.Run(root);
    walk.at = c;
    walk.change = [&] { ASSERT_TRUE(Playable::Connect(e, b, -1, -1)); };
    // The walk runs first: it changes the versions the hash is checked against.
    uint64_t hash = walk.Run(root).topologyHash;
    EXPECT_EQ(hash, HashOf({root, a, b, c, e}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c, b, e}));
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, b, c, e}));

    // a's callback connects f below a and empties root's port naming b: f is walked at
    // once, b is passed by, and the hash takes the versions as they are after the change.
    Playable* const f = Node();
    walk.at = a;
    walk.change = [&]
    {
        ASSERT_TRUE(Playable::Connect(f, a, -1, -1));
        root->DisconnectInput(1);
    };
    hash = walk.Run(root).topologyHash;
    EXPECT_EQ(hash, HashOf({root, a, c, f}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c, f}));
    EXPECT_EQ(walk.Run(root).topologyHash, HashOf({root, a, c, f}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c, f}));

    // c's callback reconnects b and walks the same graph again from inside the walk: both
    // walks see b, and the next walk finds the graph as it now is.
    ChangingWalk inner;
    PlayableGraphVisitor innerVisitor;
    walk.at = c;
    walk.change = [&]
    {
        ASSERT_TRUE(Playable::Connect(b, root, -1, 1));
        innerVisitor = inner.Run(root);
    };
    hash = walk.Run(root).topologyHash;
    EXPECT_EQ(hash, HashOf({root, a, c, f, b, e}));
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c, f, b, e}));
    EXPECT_EQ(innerVisitor.topologyHash, hash);
    EXPECT_EQ(inner.visited, walk.visited);
    EXPECT_EQ(walk.Run(root).topologyHash, hash);
    EXPECT_EQ(walk.visited, (std::vector<const Playable*>{root, a, c, f, b, e}));
}

namespace
{
// A native node of a class of its own that counts its PrepareFrame calls.
class PreparingPlayable : public Playable
{
public:
    void PrepareFrame(const PlayableFrameData&) override { ++prepared; }
    int prepared = 0;
};
} // namespace

TEST_F(PlayableGraphTest, PrepareFrameWalksAskEveryNodeOfADerivedClassAndReadPlainNodesStates)
{
    // Plain nodes (Playable itself) hold the derived ones: root -> [p 0, q 0, k 0.5],
    // p -> [m], q (paused) -> [n], k -> [j, which cannot prepare in a job].
    std::vector<std::unique_ptr<Playable>> plain;
    const auto Plain = [&plain]
    {
        plain.push_back(std::make_unique<Playable>());
        return plain.back().get();
    };
    Playable* const root = Plain();
    Playable* const p = Plain();
    Playable* const q = Plain();
    PreparingPlayable m;
    PreparingPlayable n;
    PreparingPlayable k;
    Playable* const j = Node(false);
    ASSERT_TRUE(Playable::Connect(p, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(q, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&k, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&m, p, -1, -1));
    ASSERT_TRUE(Playable::Connect(&n, q, -1, -1));
    MakeVersionsDistinct({root, p, q, &m, &n, &k, j});
    root->SetInputWeight(0, 0.0f);
    root->SetInputWeight(1, 0.0f);
    root->SetInputWeight(2, 0.5f);
    q->SetPlayState(0);
    const auto Walk = [root]
    {
        PlayableGraphVisitor visitor;
        visitor.followPlayingInputs = true;
        visitor.callback = &CallPlayablePrepareFrame;
        VisitPlayableGraph(visitor, PlayableFrameData{}, root, nullptr, nullptr, nullptr, nullptr, 1.0f);
        return visitor;
    };

    PlayableGraphVisitor walk = Walk();
    EXPECT_EQ(walk.topologyHash, HashOf({root, p, &m, &k}));
    EXPECT_TRUE(walk.allCanPrepareInJob);
    EXPECT_EQ((std::vector<int>{m.prepared, n.prepared, k.prepared}), (std::vector<int>{0, 0, 1}));

    // A state and a weight changed between walks, and a child that keeps the walk on the
    // main thread.
    q->SetPlayState(kPlayStatePlaying);
    root->SetInputWeight(0, 1.0f);
    ASSERT_TRUE(Playable::Connect(j, &k, -1, -1));
    walk = Walk();
    EXPECT_EQ(walk.topologyHash, HashOf({root, p, &m, q, &n, &k, j}));
    EXPECT_FALSE(walk.allCanPrepareInJob);
    EXPECT_EQ((std::vector<int>{m.prepared, n.prepared, k.prepared}), (std::vector<int>{1, 0, 2}));
}
