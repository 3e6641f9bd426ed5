#include <cmath>
#include <string>
#include <vector>

#include "Game/Gameplay/Levels/ExitPortal.h"
#include "Game/Gameplay/Levels/LevelEnd.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Actor.h"
#include "Game/Shared/BossBase.h"
#include "Game/Shared/EnemyDefinition.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/PlayerMovement.h"
#include "Game/Shared/PoolManager.h"
#include "Game/Shared/Projectile.h"
#include "Game/Shared/SpawnSlot.h"
#include "Game/Shared/StageDefinition.h"
#include "Game/Shared/StageIntroCarrier.h"
#include "Game/Shared/StageState.h"
#include "Game/Shared/WaveNode.h"
#include "Managed/Engine/Camera.h"
#include "Managed/Engine/ScriptableObject.h"
#include "Managed/UI/Image.h"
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

// The run-flow scene with the player's movement on the managers, a pool
// manager and a main camera whose orthographic size the stand-in keeps.
class StageFlowTest : public RunFlowSceneTest
{
public:
    static inline DerozEngine::Camera* s_Camera = nullptr;
    static inline float s_Size = 5.0f;
    static DerozEngine::Camera* MainCamera() { return s_Camera; }
    static float GetSize(DerozEngine::Camera*) { return s_Size; }
    static void SetSize(DerozEngine::Camera*, const float size) { s_Size = size; }

protected:
    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        Deroz::GameObject* const camera = MakeGameObject("MainCamera", {20});
        m_View = WrapperOf<GameObject>(camera)->get_transform();
        s_Camera = WrapperOf<DerozEngine::Camera>(camera->GetComponentPtrAtIndex(1));
        s_Size = 5.0f;
        StandInInternalCall("DerozEngine.Camera::get_main()", &StageFlowTest::MainCamera);
        StandInInternalCall("DerozEngine.Camera::get_orthographicSize()", &StageFlowTest::GetSize);
        StandInInternalCall("DerozEngine.Camera::set_orthographicSize(System.Single)", &StageFlowTest::SetSize);
        m_Movement = AddGameScript<game::PlayerMovement>(*m_Managers, "Game", "PlayerMovement");
        m_Movement->set_enabled(false);
        m_Pools = AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
        m_Scene->viewHalfWidth = 8.0f;
        m_Scene->viewHalfHeight = 5.0f;
        Step();
    }

    void TearDown() override
    {
        s_Camera = nullptr;
        game::gameplay::StageIntroCarrier::Instance = nullptr;
        game::gameplay::ExitPortal::Instance = nullptr;
        RunFlowSceneTest::TearDown();
    }

    GameObject* MakeObject(const char* name, const Vector3 position = Vector3(0.0f, 0.0f, 0.0f), bool active = true)
    {
        GameObject* const object = WrapperOf<GameObject>(MakeGameObject(name, {}, active));
        object->get_transform()->set_position(position);
        return object;
    }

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
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }

    DerozEngine::Transform* m_View = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
    game::framework::PoolManager* m_Pools = nullptr;
};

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
    EXPECT_EQ(strike->get_transform()->get_position().y, 1.5f) << "half a unit below the body";

    StepFor(0.5);
    const float fill = m_Weapon->cooldownImage->get_fillAmount();
    EXPECT_NEAR(fill, 0.5f, 0.05f);
    m_Weapon->Attack(3.0f);
    EXPECT_TRUE(m_Weapon->StartCooldown(3.0f)) << "true with a fill running";
    EXPECT_LE(m_Weapon->cooldownImage->get_fillAmount(), fill) << "the fill is not restarted";

    StepFor(0.6);
    EXPECT_FALSE(m_Weapon->attacking || m_Input->get_TargetLocked()) << "the first attack's end";
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(strike));
    EXPECT_FALSE(m_Weapon->cooldownRunning);
    EXPECT_TRUE(m_Weapon->StartCooldown(2.0f)) << "true when it starts a fill";
    EXPECT_TRUE(m_Weapon->cooldownRunning);
    EXPECT_EQ(m_Weapon->cooldownImage->get_fillAmount(), 1.0f);
}

TEST_F(StageFlowTest, SlowMotionFollowsACloseShotAndTimeRecoversOnceThePairParts)
{
    GameObject* const target = MakeObject("Target");
    GameObject* const shot = MakeObject("Shot", Vector3(4.0f, 2.0f, 0.0f)); // d2 = 20
    game::Projectile* const projectile = AddGameScript<game::Projectile>(
        *static_cast<Deroz::GameObject*>(static_cast<Object*>(shot->GetCachedPtr())), "Gameplay", "Projectile");
    projectile->set_enabled(false);
    projectile->active = true;
    GameObject* const far = MakeObject("Far", Vector3(4.0f, 2.1f, 0.0f));

    m_Weapon->BeginSlowMotion(target, far);
    EXPECT_EQ(m_Weapon->focusA, nullptr) << "beyond the range";
    m_Weapon->BeginSlowMotion(target, shot);
    m_Weapon->BeginSlowMotion(far, shot);
    EXPECT_EQ(m_Weapon->focusA, target) << "a second pair waits";
    EXPECT_EQ(m_Weapon->get_SlowMotionRange(), 20.0f);

    struct Row
    {
        Vector3 at;
        float scale;
    };
    for (const Row row : {Row{Vector3(4.0f, 2.0f, 0.0f), 20.0f / 20.0f / 1.1f}, Row{Vector3(2.0f, 1.2f, 0.0f), 0.25f},
                          Row{Vector3(1.0f, 1.0f, 0.0f), 0.25f}})
    {
        shot->get_transform()->set_position(row.at);
        Step();
        EXPECT_NEAR(DerozEngine::Time::get_timeScale(), row.scale, 1e-5f);
        EXPECT_LE(s_Size, 5.0f);
        EXPECT_GE(s_Size, 1.0f);
    }

    LogCapture log;
    shot->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(m_Weapon->focusA, nullptr);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 0.0f) << "the frame the pair parts";
    m_View->set_position(Vector3(3.0f, 3.0f, -10.0f));
    for (int frame = 0; frame < 12; ++frame)
        Step();
    EXPECT_LT(DerozEngine::Time::get_timeScale(), 1.0f);
    for (int frame = 0; frame < 14; ++frame)
        Step();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f) << "2 per second of unscaled time";
    EXPECT_EQ(s_Size, 5.0f);
    for (int frame = 0; frame < 400; ++frame)
        Step();
    EXPECT_TRUE(Vector3::op_Equality(m_View->get_position(), Vector3(0.0f, 0.0f, -10.0f)));
    EXPECT_EQ(CountContaining(log, "0.02"), 1) << "the rest step logs once, not every frame";

    // At rest the step leaves a pause's time scale alone.
    DerozEngine::Time::set_timeScale(0.0f);
    for (int frame = 0; frame < 50; ++frame)
        Step();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 0.0f);
    DerozEngine::Time::set_timeScale(1.0f);

    // A shot no longer in flight ends the follow without touching the view.
    shot->get_transform()->set_position(Vector3(1.0f, 1.0f, 0.0f));
    m_Weapon->BeginSlowMotion(target, shot);
    ASSERT_EQ(m_Weapon->focusB, shot);
    projectile->active = false;
    Step();
    EXPECT_EQ(m_Weapon->focusB, nullptr);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
}

TEST_F(StageFlowTest, TheCarrierDropsThePlayerAtItsPointAndFliesOut)
{
    GameObject* const holder = MakeChild(game::literals::WeaponHolderName);
    Deroz::GameObject* const carrierObject = MakeGameObject("Carrier", {::AudioSource::kClassID});
    ComponentOf<::AudioSource>(*carrierObject).m_PlayOnAwake = false;
    AddGameScript<game::SoundEffect>(*carrierObject, "Game", "SoundEffect");
    game::gameplay::StageIntroCarrier* const carrier =
        AddGameScript<game::gameplay::StageIntroCarrier>(*carrierObject, "Gameplay", "StageIntroCarrier");
    Step();
    EXPECT_EQ(game::gameplay::StageIntroCarrier::Instance, carrier);
    EXPECT_TRUE(Vector3::op_Equality(carrier->dropPoint, Vector3(-11.2f, 0.62f, 0.0f)));
    EXPECT_TRUE(Vector3::op_Equality(carrier->exitPoint, Vector3(-25.0f, 0.62f, 0.0f)));

    carrier->get_transform()->set_position(Vector3(3.0f, 3.0f, 0.0f));
    m_Movement->set_MovementEnabled(true);
    m_State->StartPlayerEntry();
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
    m_Scene->runEnding = true;
    trigger->Trigger();
    StepFor(4.9);
    EXPECT_TRUE(m_Scene->runEnding);
    StepFor(0.2);
    EXPECT_FALSE(m_Scene->runEnding) << "the run's booking ran";
    m_Scene->runEnding = true;
    trigger->TriggerFromEvent();
    StepFor(6.0);
    EXPECT_TRUE(m_Scene->runEnding) << "a second trigger schedules nothing";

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
    EXPECT_EQ(portal->get_transform()->get_localScale().x, 0.0f);

    LogCapture log;
    portal->Open();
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
    EXPECT_EQ(CountContaining(log, game::literals::PortalArrivedMessage), 1);

    // Grown already: the pull starts at once, but the body's own tween
    // refuses it and the arrival never comes.
    m_Movement->TweenTo(DerozEngine::Vector2(-3.0f, 0.0f), nullptr, 5.0f);
    portal->GrowAndPull(game::MethodAction(portal, "LogArrival"));
    StepFor(2.0);
    EXPECT_EQ(CountContaining(log, game::literals::PortalArrivedMessage), 1);
}

TEST_F(StageFlowTest, StatesOtherThanMenuAndPlayAreOnlyStored)
{
    for (const int32_t value : {0, 3, -1})
    {
        m_Scene->SetState(value);
        EXPECT_EQ(m_Scene->get_State(), value);
    }
}
} // namespace
