/*
 * Plays a scene frame by frame and checks the run flow by the clock: the weapon's attack and
 * cooldown, the carrier that brings the player in, the delayed level end, the exit portal, the
 * menu state and the waves of a stage. The first fixture adds a pool manager and a fixed view size
 * to the run-flow scene. The second builds on it, links waves into a graph by hand and ticks the
 * stage itself after every frame, so wave times can be compared with seconds from the stage's
 * start. Instance pointers and the list of spawned slots are static, so they are reset between
 * tests or builds.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Game/Gameplay/Levels/ExitPortal.h"
#include "Game/Gameplay/Levels/LevelEndTrigger.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/SpawnSlot.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "RunFlowSceneTest.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::StageState;
using game::gameplay::WaveNode;

// The run-flow scene with the player's movement on the managers and a pool
// manager.
class StageFlowTest : public RunFlowSceneTest
{
protected:
    // The base goes first because it creates the scene controller whose view size is set here. The
    // closing frame lets the new pool manager start before a test body runs.
    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        m_Pools = AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
        m_Scene->viewHalfWidth = 8.0f;
        m_Scene->viewHalfHeight = 5.0f;
        Step();
    }

    void TearDown() override
    {
        // These pointers are static and would otherwise reach the next test still naming objects
        // of this scene, so they are cleared before the base takes the scene down.
        game::gameplay::StageIntroCarrier::Instance = nullptr;
        game::gameplay::ExitPortal::Instance = nullptr;
        RunFlowSceneTest::TearDown();
    }

    GameObject* MakeObject(const char* name, const Vector3 position = Vector3(0.0f, 0.0f, 0.0f), bool active = true)
    {
        // Scene objects are made natively, while the game's fields take managed objects, so the
        // wrapper is what gets returned. The position is set in world space after creation.
        GameObject* const object = WrapperOf<GameObject>(MakeGameObject(name, {}, active));
        object->get_transform()->set_position(position);
        return object;
    }

    // Returns the first object whose whole name matches, or null when there is none. A spawned
    // copy has to be looked up with its suffix, as in "Strike(Clone)".
    static GameObject* FindNamed(const char* name)
    {
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
        {
            if (std::string(static_cast<Deroz::GameObject*>(object)->GetName()) == name)
                return WrapperOf<GameObject>(object);
        }
        return nullptr;
    }

    template <class T>
    static T* MakeAsset()
    {
        // The instance is created through the engine from the class's system type, as an asset
        // would be. The cast is unchecked, so T must be the type that s_Class describes.
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }

    game::framework::PoolManager* m_Pools = nullptr;
};

// The first attack lasts one second. A second one asked for at 0.5 s must change neither the fill
// nor the end time, so everything is over by 1.1 s.
TEST_F(StageFlowTest, ASecondAttackIsIgnoredAndTheFirstCooldownFillRunsOn)
{
    m_Weapon->cooldownImage = AddUIControl<DerozEngine::UI::Image>("Cooldown", "Image");
    m_Weapon->attackPrefab = MakeObject("Strike");
    m_Weapon->get_transform()->set_position(Vector3(1.0f, 2.0f, 0.0f));

    m_Weapon->Attack(1.0f);
    EXPECT_TRUE(m_Weapon->attacking && m_Weapon->cooldownRunning && m_Input->get_TargetLocked());
    EXPECT_TRUE(m_Weapon->cooldownImage->get_enabled());
    GameObject* const strike = FindNamed("Strike(Clone)");
    ASSERT_NE(strike, nullptr);
    // The weapon's body stands at y = 2.0, so the strike appears at 2.0 - 0.5 = 1.5.
    EXPECT_EQ(strike->get_transform()->get_position().y, 1.5f) << "half a unit below the body";

    StepFor(0.5);
    const float fill = m_Weapon->cooldownImage->get_fillAmount();
    // The fill drains from 1 to 0 over the cooldown, so half of one second leaves about 0.5. The
    // tolerance covers the length of a frame.
    EXPECT_NEAR(fill, 0.5f, 0.05f);
    m_Weapon->Attack(3.0f);
    EXPECT_TRUE(m_Weapon->StartCooldown(3.0f)) << "true with a fill running";
    // A restarted cooldown would set the fill back to 1, well above the value read before the
    // second attack.
    EXPECT_LE(m_Weapon->cooldownImage->get_fillAmount(), fill) << "the fill is not restarted";

    StepFor(0.6);
    EXPECT_FALSE(m_Weapon->attacking || m_Input->get_TargetLocked()) << "the first attack's end";
    // The pointer itself stays non-null after the object is destroyed; only the engine's
    // conversion to bool tells that the object is gone.
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(strike));
    EXPECT_FALSE(m_Weapon->cooldownRunning);
    // The return value is true both for a started and for an already running cooldown, so
    // cooldownRunning and the full fill are checked to prove a new start.
    EXPECT_TRUE(m_Weapon->StartCooldown(2.0f)) << "true when it starts a fill";
    EXPECT_TRUE(m_Weapon->cooldownRunning);
    EXPECT_EQ(m_Weapon->cooldownImage->get_fillAmount(), 1.0f);
}

// Times from StartPlayerEntry: at 0.3 s the holder is visible again and the player is at its start
// position, at 2.3 s input is still held, at 3.5 s it is back, and at 7.7 s the carrier is
// inactive.
TEST_F(StageFlowTest, TheCarrierDropsThePlayerAtItsPointAndFliesOut)
{
    GameObject* const holder = MakeChild(game::literals::WeaponHolderName);
    Deroz::GameObject* const carrierObject = MakeGameObject("Carrier", {::AudioSource::kClassID});
    // Turned off so that the source does not start playing by itself.
    ComponentOf<::AudioSource>(*carrierObject).m_PlayOnAwake = false;
    AddGameScript<game::SoundEffect>(*carrierObject, "Game", "SoundEffect");
    game::gameplay::StageIntroCarrier* const carrier =
        AddGameScript<game::gameplay::StageIntroCarrier>(*carrierObject, "Gameplay", "StageIntroCarrier");
    Step();
    EXPECT_EQ(game::gameplay::StageIntroCarrier::Instance, carrier);
    EXPECT_TRUE(Vector3::op_Equality(carrier->dropPoint, Vector3(-11.2f, 0.62f, 0.0f)));
    EXPECT_TRUE(Vector3::op_Equality(carrier->exitPoint, Vector3(-25.0f, 0.62f, 0.0f)));

    carrier->get_transform()->set_position(Vector3(3.0f, 3.0f, 0.0f));
    // Movement is switched on first, so that finding it off after StartPlayerEntry shows that the
    // entry took it away.
    m_Movement->set_MovementEnabled(true);
    m_State->StartPlayerEntry();
    // One expectation over three flags joined by "or": it passes only if the holder is hidden and
    // both input and movement are off.
    EXPECT_FALSE(holder->get_activeSelf() || m_Input->get_InputEnabled() || m_Movement->get_MovementEnabled());
    StepFor(0.3);
    EXPECT_TRUE(holder->get_activeSelf()) << "shown again as the carrier flies in";
    EXPECT_TRUE(Vector3::op_Equality(m_Movement->get_transform()->get_position(), m_Movement->startPosition));
    StepFor(2.0);
    EXPECT_FALSE(m_Input->get_InputEnabled()) << "held until the drop point";
    StepFor(1.2);
    EXPECT_TRUE(m_Input->get_InputEnabled() && m_Movement->get_MovementEnabled());
    EXPECT_TRUE(carrier->get_gameObject()->get_activeSelf());
    StepFor(4.2);
    EXPECT_FALSE(carrier->get_gameObject()->get_activeSelf()) << "gone after the fly-out";
}

TEST_F(StageFlowTest, ALevelEndTriggeredTwiceEndsTheLevelOnceFiveSecondsLater)
{
    game::gameplay::LevelEndTrigger* const trigger =
        AddGameScript<game::gameplay::LevelEndTrigger>(*MakeGameObject("LevelEnd", {}), "Gameplay", "LevelEndTrigger");
    Step();
    // runEnding serves as the marker here: it is raised by hand, and the level end that runs five
    // seconds after the trigger lowers it. It is still up at 4.9 s and down at 5.1 s.
    m_Scene->runEnding = true;
    trigger->Trigger();
    StepFor(4.9);
    EXPECT_TRUE(m_Scene->runEnding);
    StepFor(0.2);
    EXPECT_FALSE(m_Scene->runEnding) << "the run's booking ran";
    m_Scene->runEnding = true;
    trigger->TriggerFromEvent();
    // Six seconds is longer than the five-second delay, so an ending booked by the second trigger
    // would have lowered the flag by now.
    StepFor(6.0);
    EXPECT_TRUE(m_Scene->runEnding) << "a second trigger schedules nothing";

    // The field is written directly instead of through SetState, so only the stored state changes
    // and none of the menu's own work runs.
    m_Scene->state = game::GameSceneController::kMenuState;
    game::gameplay::LevelEndTrigger* const inMenu =
        AddGameScript<game::gameplay::LevelEndTrigger>(*MakeGameObject("MenuEnd", {}), "Gameplay", "LevelEndTrigger");
    Step();
    Step();
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(inMenu)) << "removed at start in the menu";
}

TEST_F(StageFlowTest, ThePortalGrowsThenPullsThePlayerAndARefusedPullNeverArrives)
{
    game::gameplay::ExitPortal* const portal =
        AddGameScript<game::gameplay::ExitPortal>(*MakeGameObject("Portal", {}), "Gameplay", "ExitPortal");
    portal->get_transform()->set_position(Vector3(3.0f, 1.0f, 0.0f));
    Step();
    EXPECT_EQ(game::gameplay::ExitPortal::Instance, portal);
    // After its first frame the portal has zero scale, and it starts to grow only once it is
    // opened.
    EXPECT_EQ(portal->get_transform()->get_localScale().x, 0.0f);

    LogCapture log;
    portal->Open();
    // Growth is bracketed in frames: after 25 the player still has input, after 30 the pull has
    // taken it. A changed growth time or frame length moves this window.
    for (int frame = 0; frame < 25; ++frame)
        Step();
    EXPECT_TRUE(m_Input->get_InputEnabled()) << "still growing";
    for (int frame = 0; frame < 5; ++frame)
        Step();
    EXPECT_FALSE(m_Input->get_InputEnabled()) << "the pull hands input away";
    StepFor(1.1);
    const Vector3 body = m_Movement->get_transform()->get_position();
    EXPECT_NEAR(body.x, 3.0f, 1e-4f);
    EXPECT_NEAR(body.y, 1.0f, 1e-4f);
    // The pull has put the body on the portal's position and the arrival has been logged once.
    // This count is the baseline for the refused pull below.
    EXPECT_EQ(CountContaining(log, game::literals::PortalArrivedMessage), 1);

    // Grown already: the pull starts at once, but the body's own tween
    // refuses it and the arrival never comes.
    m_Movement->TweenTo(DerozEngine::Vector2(-3.0f, 0.0f), nullptr, 5.0f);
    portal->GrowAndPull(game::MethodAction(portal, "LogArrival"));
    // Two seconds would be enough for a pull, which took at most 1.1 s above, yet they end well
    // within the body's own five-second tween.
    StepFor(2.0);
    EXPECT_EQ(CountContaining(log, game::literals::PortalArrivedMessage), 1);
}

TEST_F(StageFlowTest, TheMenuPlaysItsMusicHidesTheBackgroundAndEmptiesThePools)
{
    Deroz::GameObject* const audio = MakeGameObject("SceneAudio", {::AudioSource::kClassID});
    ComponentOf<::AudioSource>(*audio).m_PlayOnAwake = false;
    m_Scene->sceneAudio = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*audio));
    m_Scene->menuClip = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    GameObject* const background = MakeObject("Background");
    // Instance is assigned by hand. Switching the object off and on afterwards runs its disable
    // and enable callbacks again with the pointer already set.
    game::BackgroundScroller::Instance = AddGameScript<game::BackgroundScroller>(
        *static_cast<Deroz::GameObject*>(static_cast<Object*>(background->GetCachedPtr())), "Game",
        "BackgroundScroller");
    background->SetActive(false);
    background->SetActive(true);
    GameObject* const enemy = MakeObject("Registered");
    m_Pools->Register(enemy);
    // This tween would run for five seconds, so finding it ended right after SetState means the
    // menu state stopped it.
    m_Movement->TweenTo(DerozEngine::Vector2(3.0f, 0.0f), nullptr, 5.0f);

    m_Scene->SetState(game::GameSceneController::kMenuState);
    EXPECT_EQ(m_Scene->get_State(), game::GameSceneController::kMenuState);
    EXPECT_EQ(m_Scene->sceneAudio->get_clip(), m_Scene->menuClip);
    EXPECT_TRUE(m_Scene->sceneAudio->get_isPlaying());
    EXPECT_FALSE(background->get_activeSelf());
    EXPECT_EQ(m_Pools->RegisteredObjects->get_Count(), 0);
    EXPECT_FALSE(game::framework::TweenRunner::Instance->IsTweening(ManagersTransform())) << "the managers' tween ends";
    // The fixture's TearDown does not clear this pointer, so the test does it. The checks above
    // are all EXPECT, which do not return early, so this line runs even when one fails.
    game::BackgroundScroller::Instance = nullptr;
}

TEST_F(StageFlowTest, TheSinkWaitsForTheManagersToBeActive)
{
    m_Weapon->sinkPrefab = MakeObject("Sink");
    // The prefab is already assigned, so the inactive managers are what keeps Sink from creating
    // an instance.
    m_Managers->Deactivate(0);
    m_Weapon->Sink(false);
    EXPECT_EQ(m_Weapon->sinkInstance, nullptr);
}

TEST_F(StageFlowTest, StatesOtherThanMenuAndPlayAreOnlyStored)
{
    // The values run one after another on the same controller. Each is read back as given, so -1
    // is neither refused nor clamped.
    for (const int32_t value : {0, 3, -1})
    {
        m_Scene->SetState(value);
        EXPECT_EQ(m_Scene->get_State(), value);
    }
}

// A stage of waves of one enemy each, spawned through the stage's sequencer
// stepped once a frame.
class WaveSequenceTest : public StageFlowTest
{
protected:
    void SetUp() override
    {
        StageFlowTest::SetUp();
        m_UI->progressSlider = AddUIControl<DerozEngine::UI::Slider>("Progress", "Slider");
        m_Pools->set_enabled(false); // no off-view cull of the waves beyond the right edge
        // The prefab is inactive, so the template itself does not act as an enemy in the scene.
        m_Prefab = MakeGameObject("Enemy", {}, false);
        m_Enemy = AddGameScript<game::Actor>(*m_Prefab, "Game", "Actor");
        m_Enemy->team = 1;
        m_Definition = MakeAsset<game::gameplay::EnemyDefinition>();
        m_Definition->prefab = WrapperOf<GameObject>(m_Prefab);
        m_Stage = ManagedNew<StageState>();
        game::framework::StageDefinition* const definition = MakeAsset<game::framework::StageDefinition>();
        // Construct is a separate call after the allocation and has to come before the stage is
        // handed to the level code.
        m_Stage->Construct(definition, nullptr);
        m_Levels->CurrentStage = m_Stage;
    }

    // Waves with the given delays, the first n waiting for kills.
    void Build(const std::vector<float>& delays, const int waitingForKills = 0)
    {
        DerozGame::GraphCanvas* const canvas = MakeAsset<DerozGame::GraphCanvas>();
        WaveNode* previous = nullptr;
        for (size_t index = 0; index < delays.size(); ++index)
        {
            WaveNode* const wave = MakeAsset<WaveNode>();
            wave->delay = delays[index];
            // Only the leading waves wait for kills. With delays {1, 1} and waitingForKills 1, the
            // first wave waits and the second does not.
            wave->waitForKills = static_cast<int>(index) < waitingForKills ? WaveNode::kWaitsForKills : 0;
            // One definition per wave means one spawned slot per wave, so the slot count can be
            // compared with the number of waves sent.
            wave->items->Add(m_Definition);
            canvas->nodes->Add(wave);
            if (previous == nullptr)
                canvas->set_StartNode(wave);
            else
            {
                // The previous wave's output feeds this wave's input.
                DerozGame::OutputPort* const output = MakeAsset<DerozGame::OutputPort>();
                // A freshly created port may come without a list, because no scene data has filled
                // it.
                if (output->connections == nullptr)
                    output->connections = DerozGame::NewEmptyList<DerozGame::InputPort*>();
                DerozGame::InputPort* const input = MakeAsset<DerozGame::InputPort>();
                input->node = wave;
                output->connections->Add(input);
                // The link runs from the previous wave's outputs through the port's connections to
                // the input and its node. Without it the graph would end at the previous wave.
                previous->outputs->Add(output);
            }
            previous = wave;
        }
        m_Stage->Graph = canvas;
        m_Stage->StartNode = static_cast<WaveNode*>(canvas->get_StartNode());
        m_Stage->CurrentNode = m_Stage->StartNode;
        // A new list for each build keeps the slots of an earlier stage out of the counts and out
        // of KillSpawned.
        StageState::s_SpawnedSlots = DerozGame::NewEmptyList<game::gameplay::SpawnSlot*>();
        m_Stage->IsRunning = true;
        // The first wave's wait is measured from this time, and m_Start takes the same clock so
        // that the times returned by RunUntilWave line up with it.
        m_Stage->lastWaveTime = Clock::Time();
        m_Start = Clock::Time();
    }

    // Frames until the wave count changes or the time is up; the seconds from
    // the stage's start.
    double RunUntilWave(const int32_t count, const double limit = 30.0)
    {
        // The limit counts from the stage's start, not from this call. When it is reached the
        // function simply returns, so a wave that never comes shows up as a wrong time instead of
        // an endless loop.
        while (m_Stage->StepIndex < count && Clock::Time() - m_Start < limit)
        {
            Step();
            m_Stage->Tick();
        }
        return Clock::Time() - m_Start;
    }

    void RunFor(const double seconds)
    {
        // The small margin keeps rounding in the summed frame times from adding one frame too
        // many.
        const double until = Clock::gameTime + seconds - 1e-6;
        while (Clock::gameTime < until)
        {
            Step();
            m_Stage->Tick();
        }
    }

    // Destroys the spawned enemies but leaves their slots in the list, so the count still tells
    // how many were sent.
    void KillSpawned()
    {
        for (int32_t index = 0; index < StageState::s_SpawnedSlots->get_Count(); ++index)
            StageState::s_SpawnedSlots->get_Item(index)->DestroyInstance();
    }

    Deroz::GameObject* m_Prefab = nullptr;
    game::Actor* m_Enemy = nullptr;
    game::gameplay::EnemyDefinition* m_Definition = nullptr;
    StageState* m_Stage = nullptr;
    // Clock time at the end of Build, the zero point for RunUntilWave.
    float m_Start = 0.0f;
};

TEST_F(WaveSequenceTest, TheFirstWaveComesAfterFiveSecondsAndEachNextAfterItsDelayWithinTwenty)
{
    m_Stage->set_StepInterval(4.0f);
    // A wave's delay sets the gap to the wave after it: 25 is capped at 20, 0 falls back to the
    // interval of 4, and 2 is used as it is. The waves come at about 5, 25, 29 and 31 s, and the
    // last delay separates nothing.
    Build({25.0f, 0.0f, 2.0f, 1.0f});
    const double first = RunUntilWave(1);
    EXPECT_NEAR(first, 5.0, 0.03);
    EXPECT_EQ(StageState::s_SpawnedSlots->get_Count(), 1);
    const double second = RunUntilWave(2);
    EXPECT_NEAR(second - first, 20.0, 0.03) << "a delay of 25 waits 20";
    const double third = RunUntilWave(3);
    EXPECT_NEAR(third - second, 4.0, 0.03) << "0 waits the step interval";
    // The fourth wave is due at about 31 s, past the default limit of 30, so the limit is raised
    // to 40.
    EXPECT_NEAR(RunUntilWave(4, 40.0) - third, 2.0, 0.03);
}

TEST_F(WaveSequenceTest, AWaveWaitingForKillsHoldsTheNextWhileAnEnemyLives)
{
    Build({1.0f, 1.0f}, 1);
    RunUntilWave(1);
    // The first wave comes at 5 s and its delay of 1 would let the next one go at 6 s. At 8 s the
    // living enemy is still holding it back.
    RunFor(3.0);
    EXPECT_EQ(m_Stage->StepIndex, 1) << "its enemy lives";
    KillSpawned();
    EXPECT_NEAR(RunUntilWave(2) - 8.0, 0.0, 0.05) << "the next right after the kill";
}

TEST_F(WaveSequenceTest, TheStageFinishesASecondAfterTheLastWaveClearsLaterWithABoss)
{
    struct Row
    {
        bool boss;
        double delay;
    };
    for (const Row row : {Row{false, 1.0}, Row{true, 2.75}})
    {
        SCOPED_TRACE(row.boss ? "boss" : "no boss");
        GameObject* boss = nullptr;
        if (row.boss)
        {
            boss = MakeObject("Boss");
            // The component is disabled, so its own updates do not run, yet its presence is enough
            // to lengthen the finish from 1 to 2.75 s.
            AddGameScript<game::BossBase>(*static_cast<Deroz::GameObject*>(static_cast<Object*>(boss->GetCachedPtr())),
                                          "Game", "BossBase")
                ->set_enabled(false);
        }
        // Both rows share one stage, so whatever the first row left behind is put back. With
        // StepIndex still at 1, RunUntilWave(1) would return at once without sending a wave.
        m_Stage->Halted = false;
        m_Stage->StepIndex = 0;
        m_Stage->started = false;
        m_Scene->runEnding = false;
        m_Character->set_Active(true);
        Build({1.0f});
        RunUntilWave(1);
        RunFor(2.0);
        EXPECT_FALSE(m_Stage->Halted) << "its enemy lives";
        KillSpawned();
        RunFor(0.1);
        EXPECT_TRUE(m_Stage->Halted);
        // With 0.1 s already gone after the kill, the success is bracketed between 0.1 s before
        // and 0.1 s after the delay: 0.9 and 1.1 s without a boss, 2.65 and 2.85 s with one.
        RunFor(row.delay - 0.2);
        EXPECT_TRUE(m_Character->get_Active());
        RunFor(0.2);
        EXPECT_FALSE(m_Character->get_Active()) << "the stage's success";
        if (boss != nullptr)
            DerozEngine::Object::DestroyImmediate(boss);
    }
}

TEST_F(WaveSequenceTest, EveryWaveOfAStageOfTwentyOneIsSentAndTheStageFinishes)
{
    Build(std::vector<float>(21, 0.5f));
    m_Stage->set_StepInterval(0.5f);
    // The first wave at 5 s and twenty gaps of 0.5 s put the last one at about 15 s, far inside
    // the limit.
    RunUntilWave(21, 60.0);
    EXPECT_EQ(m_Stage->StepIndex, 21);
    KillSpawned();
    // Two seconds cover the one-second finish of a stage without a boss.
    RunFor(2.0);
    EXPECT_TRUE(m_Stage->Halted);
    EXPECT_FALSE(m_Character->get_Active());
    EXPECT_EQ(StageState::s_SpawnedSlots->get_Count(), 21) << "each wave once";
}
} // namespace
