/*
 * Drives the director manager through its stages by hand and checks when playable graphs are
 * walked, on which thread, and how their time advances. A player's Play binds a graph and walks it
 * once; each RunStage then walks the bound graphs of that stage, from a job list or on the main
 * thread, and tells the player when the topology hash has changed. Stop takes effect at the next
 * stage, which drops the binding. Nodes count or record their PrepareFrame calls, so most
 * expectations are that one binding walk plus one walk per stage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SteppedTimeClock.h"

namespace
{
// A player that records its topology notifications and may ask for manual time.
class TestDirectorPlayer : public DirectorPlayer
{
public:
    static constexpr int32_t kClassID = 321; // unused by the scene test classes

    explicit TestDirectorPlayer(const MemoryLabel label) : DirectorPlayer(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    uint32_t GetTimeUpdateMode() const override { return timeUpdateMode; }
    // Names the stage callback that will walk this player's graph itself. Null leaves the walk to
    // the director, and so does a function that is not registered at the graph's stage.
    DirectorStageFunction GetWalkingStageCallback(const Playable*) const override { return walking; }
    void OnGraphTopologyChanged(const PlayableFrameData& frame, Playable*, int32_t) override
    {
        ++notifications;
        lastFlags = frame.m_Flags;
    }
    void RegisterStageCallbacks(StageCallbackList& callbacks) override
    {
        // The base class registers its own callbacks first; the test's callback is added only when
        // one is set.
        DirectorPlayer::RegisterStageCallbacks(callbacks);
        if (onUpdate != nullptr)
            callbacks.push_back({onUpdate, kDirectorUpdate});
    }

    uint32_t timeUpdateMode = kDirectorGameTime;
    int notifications = 0;
    uint32_t lastFlags = 0;
    DirectorStageFunction onUpdate = nullptr;
    DirectorStageFunction walking = nullptr;
};

// A node that must prepare on the main thread (as one with managed callbacks does),
// recording the threads its PrepareFrame ran on.
class MainThreadPlayable : public Playable
{
public:
    // One such node anywhere in a graph moves the whole graph from the job list,
    // GetBindings(stage, true), to the main thread list, GetBindings(stage, false).
    bool CanPrepareInJob() const override { return false; }
    void PrepareFrame(const PlayableFrameData&) override { threads.push_back(std::this_thread::get_id()); }
    // One entry per call, so the size also counts the prepares.
    std::vector<std::thread::id> threads;
};

// A native node that counts its PrepareFrame calls.
class CountingPlayable : public Playable
{
public:
    void PrepareFrame(const PlayableFrameData&) override { ++prepared; }
    int prepared = 0;
};

class DirectorTest : public SceneObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(
            TestDirectorPlayer::kClassID,
            []
            {
                // The parent class is registered before the test class that names it as its base.
                DirectorPlayer::RegisterClassInfo();
                Object::RegisterClass(TestDirectorPlayer::kClassID, DirectorPlayer::kClassID, "TestDirectorPlayer",
                                      sizeof(TestDirectorPlayer), &ProduceObject<TestDirectorPlayer>, false);
            },
            nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        SceneObjectTest::SetUp();
        // The manager is created after the base fixture is set up and destroyed before that is
        // torn down.
        CreateDirectorManager();
    }

    void TearDown() override
    {
        // The fixture owns the nodes. They are deleted while the manager still exists, then the
        // manager goes, then the scene.
        for (Playable* const node : nodes)
            delete node;
        DestroyDirectorManager();
        SceneObjectTest::TearDown();
    }

    // Makes a new game object with the player as its component on each call, so two calls give two
    // independent players. The fixture keeps no pointer to it and does not delete it.
    TestDirectorPlayer& Player()
    {
        return *static_cast<TestDirectorPlayer*>(MakeGameObject("Director", {TestDirectorPlayer::kClassID})
                                                     ->QueryComponentExactClass(TestDirectorPlayer::kClassID));
    }

    CountingPlayable* Node()
    {
        nodes.push_back(new CountingPlayable());
        return static_cast<CountingPlayable*>(nodes.back());
    }

    // Nodes that a test creates without Node() have to be added here too, or TearDown does not
    // delete them.
    std::vector<Playable*> nodes;
};
} // namespace

TEST_F(DirectorTest, TheManagerInstallsItsHooksAndIdentifiersCountFromOne)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_NE(hooks.directorPreFixed, nullptr);
    EXPECT_NE(hooks.directorAfterAudio, nullptr);
    // Compares differences and not absolute values, because the counter may already have been used
    // by the time this test runs.
    const int32_t first = GenerateDirectorUniqueId();
    EXPECT_EQ(GenerateDirectorUniqueId(), first + 1);
    EXPECT_EQ(GenerateDirectorUniqueId(), first + 2);
    DestroyDirectorManager();
    EXPECT_EQ(GetPlayerLoopHooks().directorPreFixed, nullptr);
    // TearDown destroys the manager again, so one has to be in place when the test ends.
    CreateDirectorManager();
}

TEST_F(DirectorTest, PlayedGraphsAdvanceEvaluateAndNotifyOncePerChange)
{
    TestDirectorPlayer& player = Player();
    CountingPlayable* const root = Node();
    CountingPlayable* const child = Node();
    // An output or input port of -1 lets Connect choose the port, while 0 or above names one.
    ASSERT_TRUE(Playable::Connect(child, root, -1, -1));
    player.Play(root, nullptr);
    EXPECT_EQ(root->GetOutput(0), nullptr) << "output 0 holds the bound marker";
    ASSERT_EQ(GetDirectorManager().GetBindings(kDirectorUpdate, true).size(), 1u) << "native nodes: the job list";

    DirectorManager& manager = GetDirectorManager();
    manager.RunStage(kDirectorUpdate);
    manager.RunStage(kDirectorUpdate);
    EXPECT_EQ(player.notifications, 0);
    EXPECT_EQ(child->prepared, 3); // the binding walk and two stages

    root->SetInputWeight(0, 0.5f); // no connection call: same hash
    manager.RunStage(kDirectorUpdate);
    EXPECT_EQ(player.notifications, 0);
    // Disconnecting and connecting again are two connection calls, yet both fall between two
    // stages. The first stage after them sees one changed hash and notifies once, and the second
    // sees the same hash and stays quiet.
    root->DisconnectInput(0);
    ASSERT_TRUE(Playable::Connect(child, root, -1, 0));
    manager.RunStage(kDirectorUpdate);
    manager.RunStage(kDirectorUpdate);
    EXPECT_EQ(player.notifications, 1);
    // Bit 0 of the frame flags marks the topology change for the player.
    EXPECT_EQ(player.lastFlags & 1u, 1u);

    // Advancing time clears the flags and raises the update id. RunStage does neither, so after
    // all the stages above the id is only 1.
    manager.AdvanceFrameTimePlayers();
    EXPECT_EQ(player.GetGraphState()->GetFrameData().m_Flags, 0u);
    EXPECT_EQ(player.GetGraphState()->GetFrameData().m_UpdateId, 1);

    // After Stop the next stage drops the binding before it evaluates.
    player.Stop();
    // Taken after Stop, so a walk made by Stop itself would not be mistaken for one made by the
    // stage.
    const int prepared = child->prepared;
    manager.RunStage(kDirectorUpdate);
    EXPECT_EQ(child->prepared, prepared);
    EXPECT_TRUE(manager.GetBindings(kDirectorUpdate, true).empty());
}

TEST_F(DirectorTest, ManualTimeIsNeverEvaluatedAndBindingNeedsARootAndAPlayer)
{
    TestDirectorPlayer& player = Player();
    // Set before Play, so the graph is in manual time from its binding on. Neither a stage nor a
    // frame advance may then walk it.
    player.timeUpdateMode = kDirectorManualTime;
    CountingPlayable* const root = Node();
    player.Play(root, nullptr);
    GetDirectorManager().RunStage(kDirectorUpdate);
    GetDirectorManager().AdvanceFrameTimePlayers();
    EXPECT_EQ(root->prepared, 1); // the binding walk only
    player.SetTime(2.5);
    EXPECT_EQ(player.GetTime(), 2.5);
    player.Stop();

    LogCapture log;
    DirectorGraphState state;
    // Each call lacks one of the two required arguments. Both are refused with a message of their
    // own and leave no binding behind.
    state.Bind(nullptr, &player, -1, nullptr);
    state.Bind(root, nullptr, -1, nullptr);
    EXPECT_EQ(state.GetBindingCount(), 0u);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_NE(log.Text().find("The playable you are trying to bind is null."), std::string::npos);
    EXPECT_NE(log.Text().find("The player you are trying to bind is null."), std::string::npos);
}

namespace
{
// Stage callbacks are plain function pointers that receive only the binding list, so the test
// hands them its player and root through statics.
TestDirectorPlayer* s_Late = nullptr;
Playable* s_LateRoot = nullptr;

void PlayAnotherGraph(DirectorBindingList&)
{
    // The callback runs again in the second stage; by then the late player has a graph state, so
    // it is not played twice.
    if (s_Late != nullptr && s_Late->GetGraphState() == nullptr)
        s_Late->Play(s_LateRoot, nullptr);
}
} // namespace

TEST_F(DirectorTest, PlayDuringAStageRunsFromTheNextStage)
{
    TestDirectorPlayer& first = Player();
    first.onUpdate = &PlayAnotherGraph;
    first.Play(Node(), nullptr);
    TestDirectorPlayer& late = Player();
    CountingPlayable* const lateRoot = Node();
    s_Late = &late;
    s_LateRoot = lateRoot;

    DirectorManager& manager = GetDirectorManager();
    manager.RunStage(kDirectorUpdate); // the callback plays the late graph mid-stage
    EXPECT_EQ(lateRoot->prepared, 1);  // its binding walk only
    // Only the first player's graph is listed so far. The late one joins at the start of the next
    // stage, and its count then rises from 1 to 2.
    EXPECT_EQ(manager.GetBindings(kDirectorUpdate, true).size(), 1u);
    manager.RunStage(kDirectorUpdate);
    EXPECT_EQ(lateRoot->prepared, 2);
    // Keeps the callback from reaching a player of a finished test.
    s_Late = nullptr;
}

TEST_F(DirectorTest, ANodeThatNeedsTheMainThreadAddedAfterBindingStaysOnIt)
{
    // Worker threads must exist here, since otherwise a walk on the wrong thread could not show
    // up.
    InitializeJobSystem(2);
    TestDirectorPlayer& player = Player();
    CountingPlayable* const root = Node();
    player.Play(root, nullptr);
    DirectorManager& manager = GetDirectorManager();
    ASSERT_EQ(manager.GetBindings(kDirectorUpdate, true).size(), 1u);

    MainThreadPlayable* const managedLike = new MainThreadPlayable();
    nodes.push_back(managedLike);
    // Connected after Play, so the graph already sits in the job list, and the first stage has to
    // find the change before it hands the graph to a job.
    ASSERT_TRUE(Playable::Connect(managedLike, root, -1, -1));
    for (int frame = 0; frame < 3; ++frame)
        manager.RunStage(kDirectorUpdate);
    EXPECT_EQ(manager.GetBindings(kDirectorUpdate, true).size(), 0u);
    EXPECT_EQ(manager.GetBindings(kDirectorUpdate, false).size(), 1u);
    // Three stages and no binding walk, because the node joined after the graph was bound.
    ASSERT_EQ(managedLike->threads.size(), 3u);
    for (const std::thread::id thread : managedLike->threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(player.notifications, 1) << "the connection is noticed once, on the main thread";
    // Stops the player and lets one stage drop the binding before the job system is shut down.
    player.Stop();
    manager.RunStage(kDirectorUpdate);
    CleanupJobSystem();
}

namespace
{
int s_CallbackWalks = 0;

// Walks the bindings the director leaves to this callback.
void WalkLeftBindings(DirectorBindingList& bindings)
{
    for (DirectorBinding& binding : bindings)
    {
        // The list holds the stage's other graphs too. Walking one that the director walks itself
        // would prepare its nodes twice.
        if (!binding.walkedByCallback)
            continue;
        ++s_CallbackWalks;
        DirectorManager::WalkCallbackBinding(binding);
    }
}
} // namespace

// A graph whose player's callback at its stage walks it is walked once a stage, by that
// callback, and still listed; a topology change is told once. A walking callback registered
// at no stage of the graph's leaves the walk to the director.
TEST_F(DirectorTest, AGraphWalkedByItsStageCallbackIsWalkedOnceAStage)
{
    DirectorManager& manager = GetDirectorManager();
    for (const bool registered : {true, false})
    {
        TestDirectorPlayer& player = Player();
        player.walking = &WalkLeftBindings;
        // The walking function stays set in both passes, and only its registration at the update
        // stage changes. In the second pass the callback is never called, so its walk count stays
        // 0.
        player.onUpdate = registered ? &WalkLeftBindings : nullptr;
        CountingPlayable* const root = Node();
        // A node that prepares on the main thread keeps the graph off the job list.
        MainThreadPlayable* const managedLike = new MainThreadPlayable();
        nodes.push_back(managedLike);
        ASSERT_TRUE(Playable::Connect(managedLike, root, -1, -1));
        // The main thread node is connected before Play, so the binding walk already places the
        // graph in the main thread list.
        player.Play(root, nullptr);
        ASSERT_EQ(manager.GetBindings(kDirectorUpdate, false).size(), 1u);
        EXPECT_EQ(manager.GetBindings(kDirectorUpdate, false)[0].walkedByCallback, registered);

        s_CallbackWalks = 0;
        manager.RunStage(kDirectorUpdate);
        manager.RunStage(kDirectorUpdate);
        EXPECT_EQ(s_CallbackWalks, registered ? 2 : 0);
        EXPECT_EQ(root->prepared, 3) << "the binding walk and one walk a stage";
        EXPECT_EQ(player.notifications, 0);

        // One connection and two stages: the walk count goes from 3 to 5, and only the first of
        // the two stages notifies.
        ASSERT_TRUE(Playable::Connect(Node(), root, -1, -1));
        manager.RunStage(kDirectorUpdate);
        manager.RunStage(kDirectorUpdate);
        EXPECT_EQ(root->prepared, 5);
        EXPECT_EQ(player.notifications, 1) << registered;
        EXPECT_EQ(player.lastFlags & 1u, 1u);
        player.Stop();
        // Drops the binding, so the next pass again starts from an empty list and can expect
        // exactly one entry.
        manager.RunStage(kDirectorUpdate);
        EXPECT_TRUE(manager.GetBindings(kDirectorUpdate, false).empty());
    }
}

namespace
{
// The director's time advances over a time manager on a test clock.
class DirectorTimeTest : public DirectorTest
{
protected:
    void RegisterTestClasses() override
    {
        DirectorTest::RegisterTestClasses();
        RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        DirectorTest::SetUp();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        // The manager has to be in the context before the director advances, and the clock is
        // started on that same instance.
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        m_Clock.Start(*m_Time);
    }

    void TearDown() override
    {
        // Clears the slot before the base fixture tears down the scene, so that the context does
        // not keep a pointer to this manager.
        SetManagerInContext(kTimeManager, nullptr);
        DirectorTest::TearDown();
    }

    TimeManager* m_Time = nullptr;
    SteppedTimeClock m_Clock;
};
} // namespace

TEST_F(DirectorTimeTest, EveryStateAdvancesByItsModesDeltaInALoopAndInJobs)
{
    struct Case
    {
        uint32_t count; // above 1024 the states advance in jobs
        uint32_t stage;
        uint32_t mode;
    };
    const Case cases[] = {
        {1, kDirectorUpdate, kDirectorGameTime},
        {3, kDirectorUpdate, kDirectorUnscaledGameTime},
        {2, kDirectorFixedUpdate, kDirectorUnscaledGameTime},
        {1100, kDirectorUpdate, kDirectorUnscaledGameTime},
        {1100, kDirectorFixedUpdate, kDirectorGameTime},
    };
    DirectorManager& manager = GetDirectorManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " states, stage " << c.stage << ", mode " << c.mode);
        std::vector<DirectorGraphState*> states;
        for (uint32_t i = 0; i < c.count; ++i)
        {
            // The states are made without a player or a graph, because this test looks at time
            // alone.
            DirectorGraphState* const state = NewWithLabel<DirectorGraphState>(MemoryLabel::Director);
            state->SetStage(c.stage);
            // Every third state of a mixed pass plays in game time.
            state->SetTimeUpdateMode(c.count > 2 && i % 3 == 0 ? kDirectorGameTime : c.mode);
            state->SetTime(1.0);
            state->Start();
            states.push_back(state);
        }
        // Half speed makes the scaled and the real delta differ; at full speed a state that used
        // the wrong one could go unnoticed.
        m_Time->SetTimeScale(0.5f);
        m_Clock.Advance(0.1);
        // Both passes run in every case. An update id of 1 below shows that a state was advanced
        // by the pass of its own stage and not by the other.
        manager.AdvanceFrameTimePlayers();
        manager.AdvanceFixedTimePlayers();
        for (DirectorGraphState* const state : states)
        {
            // The fixed stage uses the fixed delta whatever the mode. Real time is narrowed to
            // float before it is added, and the expected value must round the same way because the
            // comparison is exact.
            const double delta = c.stage == kDirectorFixedUpdate ? m_Time->GetFixedDeltaTime()
                                 : state->GetTimeUpdateMode() == kDirectorGameTime
                                     ? m_Time->GetDeltaTime()
                                     : static_cast<double>(static_cast<float>(m_Time->GetRealtimeDelta()));
            const PlayableFrameData& frame = state->GetFrameData();
            EXPECT_EQ(frame.m_Time, 1.0 + delta);
            EXPECT_EQ(frame.m_LastTime, 1.0);
            EXPECT_EQ(frame.m_UpdateId, 1);
            EXPECT_EQ(frame.m_TimeScale, 0.5f);
        }
        EXPECT_NE(m_Time->GetDeltaTime(), static_cast<float>(m_Time->GetRealtimeDelta())) << "the modes differ";
        // After the stage below, the pointers in this list are no longer valid, so each case
        // builds a new list.
        for (DirectorGraphState* const state : states)
            ASSERT_TRUE(state->Stop());
        manager.RunStage(kDirectorUpdate); // frees the stopped states
    }
}
