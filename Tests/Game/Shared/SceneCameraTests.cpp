#include <cmath>
#include <string>

#include "Game/Framework/ColorBurstEffect.h"
#include "Game/Framework/SpinningHazard.h"
#include "Game/Gameplay/Levels/PanelOpener.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Effects/GlowEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "RunFlowSceneTest.h"
#include "Support/InternalCallStandIn.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

std::string CameraTestNameOf(DerozEngine::Object* const object)
{
    char buffer[128];
    ManagedStringToUtf8(object->get_name(), buffer, sizeof(buffer));
    return buffer;
}

// The camera calls the scene tests stand in: with a test camera set, the
// main camera, its size 5, the screen and the viewport mapping of a view of
// 8 by 5 half units around the origin; without one, the engine's own. Installed before any test of the program
// runs, as an internal call binds once a process.
struct CameraStandIns
{
    static inline DerozEngine::Camera* camera = nullptr;
    static inline float size = 5.0f;
    static inline ManagedInternalCall mainCamera{};
    static inline ManagedInternalCall orthographicSize{};
    static inline ManagedInternalCall worldToViewport{};
    static inline ManagedInternalCall screenWidth{};
    static inline ManagedInternalCall screenHeight{};

    static DerozEngine::Camera* Main()
    {
        return camera != nullptr
                   ? camera
                   : reinterpret_cast<DerozEngine::Camera* (*)()>(const_cast<void*>(mainCamera.function))();
    }
    static float Size(DerozEngine::Camera* const of)
    {
        return camera != nullptr ? size
                                 : reinterpret_cast<float (*)(DerozEngine::Camera*)>(
                                       const_cast<void*>(orthographicSize.function))(of);
    }
    // The screen: 1600 x 1000 pixels with a test camera (a view of 8 by 5
    // half units), else what the name holds now (another test's stand-in
    // registered later, or the engine's), as the call stays bound to this.
    static int32_t Width()
    {
        return camera != nullptr ? 1600 : Fallback("DerozEngine.Screen::get_width()", screenWidth, &Width)();
    }
    static int32_t Height()
    {
        return camera != nullptr ? 1000 : Fallback("DerozEngine.Screen::get_height()", screenHeight, &Height)();
    }
    // Without a test camera: a stand-in another test registered after these
    // bound (the call stays bound to this one), else the engine's native.
    template <class Function>
    static Function* Fallback(const char* const name, const ManagedInternalCall& engine, Function* const self)
    {
        const void* const current = ManagedResolveInternalCall(name);
        const void* const chosen =
            current != nullptr && current != reinterpret_cast<const void*>(self) ? current : engine.function;
        return reinterpret_cast<Function*>(const_cast<void*>(chosen));
    }
    // Maps -8..8 to 0..1 across and -5..5 to 0..1 up: world (0, 2.5) gives (0.5, 0.75). The
    // camera's own position and size take no part in it, so expected anchors can be worked out
    // from world coordinates alone.
    static void WorldToViewport(DerozEngine::Camera* const of, Vector3* const world, Vector3* const viewport)
    {
        if (camera == nullptr)
        {
            reinterpret_cast<void (*)(DerozEngine::Camera*, Vector3*, Vector3*)>(
                const_cast<void*>(worldToViewport.function))(of, world, viewport);
            return;
        }
        *viewport = Vector3((world->x + 8.0f) / 16.0f, (world->y + 5.0f) / 10.0f, world->z);
    }

    template <class Function>
    static ManagedInternalCall Replace(const char* const name, Function* const function)
    {
        // The engine's native, registered under the name or under the name
        // cut at its "(", which the exact stand-in then shadows.
        const ManagedInternalCall engine{ManagedResolveInternalCall(name), nullptr};
        StandInInternalCall(name, function);
        return engine;
    }
};

class CameraStandInEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The engine's natives have to be registered before Replace looks them up, or there would
        // be nothing to forward to.
        RegisterAllInternalCallsOnce();
        CameraStandIns::mainCamera = CameraStandIns::Replace("DerozEngine.Camera::get_main()", &CameraStandIns::Main);
        CameraStandIns::orthographicSize =
            CameraStandIns::Replace("DerozEngine.Camera::get_orthographicSize()", &CameraStandIns::Size);
        CameraStandIns::screenWidth =
            CameraStandIns::Replace("DerozEngine.Screen::get_width()", &CameraStandIns::Width);
        CameraStandIns::screenHeight =
            CameraStandIns::Replace("DerozEngine.Screen::get_height()", &CameraStandIns::Height);
        CameraStandIns::worldToViewport =
            CameraStandIns::Replace("DerozEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(DerozEngine.Camera,"
                                    "DerozEngine.Vector3&,DerozEngine.Vector3&)",
                                    &CameraStandIns::WorldToViewport);
    }
};

// The variable exists for its initializer, which hands the environment to googletest while statics
// are being set up. Googletest owns and deletes the object, and runs its SetUp before the first
// test suite.
[[maybe_unused]] ::testing::Environment* const s_CameraStandIns =
    ::testing::AddGlobalTestEnvironment(new CameraStandInEnvironment);

// The scene's main camera, a component of the camera class, standing at
// (1, 2, -10) over the stood-in calls.
class SceneCameraTest : public RunFlowSceneTest
{
protected:
    static constexpr int32_t kCameraClassID = 20;

    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        Deroz::GameObject* const camera = MakeGameObject("MainCamera", {kCameraClassID});
        m_Camera = camera;
        m_CameraObject = WrapperOf<DerozEngine::GameObject>(camera);
        m_CameraObject->get_transform()->set_position(Vector3(1.0f, 2.0f, -10.0f));
        CameraStandIns::camera = WrapperOf<DerozEngine::Camera>(camera->GetComponentPtrAtIndex(1));
        CameraStandIns::size = 5.0f;
    }
    void TearDown() override
    {
        CameraStandIns::camera = nullptr;
        game::BackgroundScroller::Instance = nullptr;
        game::MusicPlayer::Instance = nullptr;
        RunFlowSceneTest::TearDown();
    }

    // A game UI child (a rect, with a canvas group when asked).
    DerozEngine::GameObject* UIChild(const char* name, const bool group)
    {
        Deroz::GameObject* const child = MakeRect(name);
        if (group)
            FakeAddComponent(*child, ::UI::CanvasGroup::kClassID);
        DerozEngine::GameObject* const wrapper = WrapperOf<DerozEngine::GameObject>(child);
        wrapper->get_transform()->SetParent(m_UI->get_transform(), false);
        return wrapper;
    }

    Vector3 CameraPosition() { return m_CameraObject->get_transform()->get_position(); }

    Deroz::GameObject* m_Camera = nullptr;
    DerozEngine::GameObject* m_CameraObject = nullptr;
};

TEST_F(SceneCameraTest, WakeMeasuresTheViewOnceWhileRandomViewPointsMeasureItAgain)
{
    DerozEngine::GameObject* const hint = MakeChild("TutorialHint");
    // Created inactive so that tutorialHint is in place before Activate lets the script wake,
    // which is when the hint gets hidden.
    Deroz::GameObject* const host = MakeGameObject("Controller", {}, false);
    auto* const scene = AddGameScript<game::GameSceneController>(*host, "Game", "GameSceneController");
    scene->tutorialHint = hint->get_transform();
    host->Activate();
    // Another test of the program may stand in the screen's height.
    const float aspect =
        static_cast<float>(DerozEngine::Screen::get_width()) / static_cast<float>(DerozEngine::Screen::get_height());
    EXPECT_EQ(game::GameSceneController::Instance, scene);
    EXPECT_FLOAT_EQ(scene->get_ViewExtents().x, 5.0f * aspect);
    EXPECT_FLOAT_EQ(scene->get_ViewExtents().y, 5.0f);
    EXPECT_FLOAT_EQ(scene->cameraStartPosition.y, 2.0f);
    EXPECT_FALSE(hint->get_activeSelf()) << "the guided steps' hint hidden at wake";

    CameraStandIns::size = 10.0f;
    EXPECT_FLOAT_EQ(scene->get_ViewExtents().y, 5.0f) << "the stored extents are the wake's";
    // Equal bounds leave nothing to chance: x is held at 1 and y at -1 of the half view. At size
    // 10 and an aspect of 1.6 that is (16, -10), with the camera's own position (1, 2) not added.
    const Vector3 corner = game::GameSceneController::RandomPointInView(1.0f, 1.0f, -1.0f, -1.0f);
    EXPECT_FLOAT_EQ(corner.x, 10.0f * aspect) << "the view measured again";
    EXPECT_FLOAT_EQ(corner.y, -10.0f);
}

TEST_F(SceneCameraTest, AShakeEndsWhereTheCameraStartedAndOneDuringItIsIgnored)
{
    const Vector3 start = CameraPosition();
    m_UI->ShakeCamera(0.5f, 3.0f);
    Step();
    Step();
    const Vector3 shaken = CameraPosition();
    EXPECT_NE(shaken.x, start.x);
    EXPECT_LE(std::abs(shaken.x - start.x), 1.0f) << "the strength is clamped to 1";
    // Had this 5 second shake replaced the running one, the camera would still be shaking 0.6 s
    // later; the first shake's 0.5 s are over by then.
    m_UI->ShakeCamera(5.0f, 1.0f);
    StepFor(0.6);
    EXPECT_FLOAT_EQ(CameraPosition().x, start.x) << "the second shake was ignored and the first ended";
    EXPECT_FLOAT_EQ(CameraPosition().y, start.y);
    EXPECT_FALSE(m_UI->shakeBusy);

    m_UI->ShakeCamera(0.0f, 1.0f);
    Step();
    EXPECT_FALSE(m_UI->shakeBusy) << "a zero duration ends at once";
    EXPECT_FLOAT_EQ(CameraPosition().x, start.x);

    m_UI->ShakeCamera(0.5f, 0.0f);
    Step();
    Step();
    const Vector3 faint = CameraPosition();
    EXPECT_TRUE(faint.x != start.x || faint.y != start.y) << "the strength is raised to 0.05";
    EXPECT_LE(std::abs(faint.x - start.x), 0.05f);
    EXPECT_LE(std::abs(faint.y - start.y), 0.05f);
}

TEST_F(SceneCameraTest, QualityZeroTurnsTheMainCamerasGlowOffAHigherLevelOnAndOutOfRangeLevelsChangeNothing)
{
    auto* const glow = AddGameScript<game::gameplay::GlowEffect>(*m_Camera, "Gameplay", "GlowEffect");
    ASSERT_NE(glow, nullptr);
    game::GameSceneController* const scene = ManagedNew<game::GameSceneController>();
    scene->SetQualityLevel(0);
    EXPECT_FALSE(glow->get_enabled());
    // Ignored levels are tried with the glow off and, further down, with it on. In one state
    // alone, a level that forced that same state would go unnoticed.
    for (const int32_t ignored : {3, -1})
    {
        scene->SetQualityLevel(ignored);
        EXPECT_FALSE(glow->get_enabled()) << ignored;
    }
    scene->SetQualityLevel(1);
    EXPECT_TRUE(glow->get_enabled());
    scene->SetQualityLevel(-1);
    EXPECT_TRUE(glow->get_enabled());
    scene->SetQualityLevel(0);
    scene->SetQualityLevel(2);
    EXPECT_TRUE(glow->get_enabled());
}

TEST_F(SceneCameraTest, TheIntroKeepsTheMainCameraOffForTwelveAndAHalfSecondsAndAPausePostponesIt)
{
    m_Scene->viewHalfWidth = 8.0f;
    m_Scene->viewHalfHeight = 5.0f;
    m_Scene->introRig = WrapperOf<DerozEngine::GameObject>(MakeGameObject("IntroRig", {}));
    m_Scene->introRig->SetActive(false);
    m_Scene->introScenery = MakeChild("IntroScenery");
    m_Scene->introScenery->get_transform()->SetParent(nullptr, true);
    m_Scene->introScenery->SetActive(false);
    game::BackgroundScroller::Instance =
        AddGameScript<game::BackgroundScroller>(*MakeGameObject("Background", {}, false), "Game", "BackgroundScroller");
    Deroz::GameObject* const speaker = MakeGameObject("Music", {::AudioSource::kClassID}, false);
    // Has to come before Activate, when a source with this flag set would start playing.
    ComponentOf<::AudioSource>(*speaker).m_PlayOnAwake = false;
    AddGameScript<game::MusicPlayer>(*speaker, "Game", "MusicPlayer");
    speaker->Activate();
    DerozEngine::GameObject* const curtain = UIChild(game::literals::ui::Curtain, true);
    curtain->SetActive(false);
    DerozEngine::GameObject* const playView = UIChild(game::literals::ui::PlayView, false);
    DerozEngine::GameObject* const introScreen = UIChild("IntroScreen", false);
    introScreen->SetActive(false);
    m_UI->introScreen = introScreen->get_transform();
    auto* const actor =
        AddGameScript<game::framework::MarkerBehaviour>(*MakeGameObject("Actor", {}), "Framework", "MarkerBehaviour");

    for (const bool paused : {false, true})
    {
        m_CameraObject->SetActive(true);
        // The curtain and camera checks are timed from here in game time, so the second pass
        // expects them at the same moments although 50 frames go by at time scale 0.
        const double begin = GameSceneTest::Clock::gameTime;
        m_Scene->PlayIntro(actor);
        // The gameplay's step that plays the intro holds the managers under the rig.
        ManagersTransform()->SetParent(m_Scene->introRig->get_transform(), true);
        EXPECT_FALSE(m_CameraObject->get_activeSelf());
        EXPECT_TRUE(m_Scene->introRig->get_activeSelf());
        EXPECT_FALSE(actor->get_enabled());
        EXPECT_EQ(CameraTestNameOf(actor->get_gameObject()), game::literals::IntroActorName);
        EXPECT_FLOAT_EQ(game::BackgroundScroller::Instance->get_SpeedFactor(), -1.0f);
        if (paused)
        {
            StepFor(5.0);
            // At time scale 0 game time stands still, so these frames must not bring the curtain
            // or the camera's return any closer.
            DerozEngine::Time::set_timeScale(0.0f);
            for (int frame = 0; frame < 50; ++frame)
                Step();
            DerozEngine::Time::set_timeScale(1.0f);
        }
        StepFor(begin + 10.05 - GameSceneTest::Clock::gameTime);
        EXPECT_TRUE(curtain->get_activeSelf()) << paused << ": the curtain comes in after 10 s";
        // 12.4 s and the 0.2 s stepped after it enclose the 12.5 s mark, so a return that is too
        // early and one that is too late are both caught.
        StepFor(begin + 12.4 - GameSceneTest::Clock::gameTime);
        EXPECT_FALSE(m_CameraObject->get_activeSelf()) << paused;
        StepFor(0.2);
        EXPECT_TRUE(m_CameraObject->get_activeSelf()) << paused << ": back after 12.5 s of game time";
        EXPECT_FALSE(m_Scene->introRig->get_activeSelf());
        EXPECT_TRUE(m_Scene->introScenery->get_activeSelf());
        // The rig is switched off when the intro ends, and children of an inactive object are
        // inactive too, so the managers have to be moved out from under it.
        EXPECT_EQ(ManagersTransform()->get_parent(), nullptr);
        EXPECT_TRUE(actor->get_enabled());
        EXPECT_FALSE(m_Levels->GateOpen);
        StepFor(7.0);
        EXPECT_FALSE(curtain->get_activeSelf()) << paused << ": lifted 2 s after covering the view";
        EXPECT_FALSE(playView->get_activeSelf());
        EXPECT_TRUE(introScreen->get_activeSelf());
        m_Scene->introScenery->SetActive(false);
        playView->SetActive(true);
    }
}

TEST_F(SceneCameraTest, AWonRunsFinishFliesInAndItsPanelOpenerBringsTheCurtainAClipLater)
{
    m_Scene->viewHalfWidth = 8.0f;
    DerozEngine::GameObject* const curtain = UIChild(game::literals::ui::Curtain, true);
    curtain->SetActive(false);
    Deroz::GameObject* const finish = MakeGameObject("Finish", {});
    AddGameScript<game::gameplay::PanelOpener>(*finish, "Gameplay", "PanelOpener");
    m_Scene->finishPrefab = WrapperOf<DerozEngine::GameObject>(finish);

    m_Scene->FinishRun(true);
    // op_Implicit is the engine's test for a living object, stricter than a null pointer check. It
    // is an ASSERT because the next lines use the instance.
    ASSERT_TRUE(DerozEngine::Object::op_Implicit(m_Scene->finishInstance));
    EXPECT_FLOAT_EQ(m_Scene->finishInstance->get_transform()->get_position().x, 10.0f) << "beyond the right edge";
    // At 2.1 s the flight from x = 10 to x = 2 is over while the opener's clip is still running;
    // one more second is enough for the clip to end and the curtain to appear.
    StepFor(2.1);
    EXPECT_NEAR(m_Scene->finishInstance->get_transform()->get_position().x, 2.0f, 1e-4f);
    EXPECT_FALSE(curtain->get_activeSelf()) << "the clip plays first";
    StepFor(1.0);
    EXPECT_TRUE(curtain->get_activeSelf()) << "the opener started the level end's curtain";
}

TEST_F(SceneCameraTest, AnEdgeWarningBlinksAtTheRightEdgeAtTheObjectsHeightAndIsGoneAfterTwoSeconds)
{
    m_Scene->viewHalfWidth = 8.0f;
    DerozEngine::GameObject* const parent = UIChild(game::literals::EdgeWarningParentName, false);
    m_UI->ShowEdgeWarning(7, 0.0f, Vector3(30.0f, 2.5f, 0.0f));
    ASSERT_EQ(parent->get_transform()->get_childCount(), 1);
    DerozEngine::Transform* const marker = parent->get_transform()->GetChild(0);
    EXPECT_EQ(CameraTestNameOf(marker->get_gameObject()), game::literals::EdgeWarningName);
    auto* const rect = DerozEngine::SoftCast<DerozEngine::RectTransform>(marker);
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->get_anchorMin().x, 15.5f / 16.0f) << "half a unit inside the right edge";
    EXPECT_FLOAT_EQ(rect->get_anchorMax().y, 0.75f);
    DerozEngine::CanvasGroup* const group = marker->GetComponent<DerozEngine::CanvasGroup>();
    EXPECT_FALSE(group->get_blocksRaycasts());
    StepFor(1.0);
    EXPECT_FLOAT_EQ(group->get_alpha(), 0.0f) << "blinked four times, then hidden";
    StepFor(1.1);
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);
}

// The spinning hazard announces itself with the edge marker and holds its
// team at 0, hurting nothing and taking nothing, until it arms.
TEST_F(SceneCameraTest, ASpinningHazardWarnsForAboutASecondWithItsTeamHeldAtZeroThenArmsAndSpins)
{
    m_Scene->viewHalfWidth = 8.0f;
    DerozEngine::GameObject* const parent = UIChild(game::literals::EdgeWarningParentName, false);
    Deroz::GameObject* const object = MakeGameObject("Hazard", {}, false);
    auto* const hazard = AddGameScript<game::framework::SpinningHazard>(*object, "Framework", "SpinningHazard");
    EXPECT_FLOAT_EQ(hazard->WarnTime, 1.0f);
    // Set while the object is inactive, so the script finds team 2 when it starts, keeps it in
    // SavedActorValue and holds 0 in its place.
    hazard->team = 2;
    object->Activate();
    Step();
    EXPECT_EQ(hazard->team, 0);
    EXPECT_EQ(hazard->SavedActorValue, 2);
    // The warning may last from 0.9 to 1.1 s once the hazard has started, and the waits below fit
    // that range: 0.85 s is short of the shortest warning, and 0.85 + 0.3 = 1.15 s is past the
    // longest.
    EXPECT_GE(hazard->WarnTime, 0.9f);
    EXPECT_LE(hazard->WarnTime, 1.1f);
    EXPECT_GE(hazard->SpinRate, 60.0f);
    EXPECT_LE(hazard->SpinRate, 120.0f);
    EXPECT_EQ(parent->get_transform()->get_childCount(), 1) << "the marker shows";

    const float before = hazard->get_transform()->get_eulerAngles().z;
    StepFor(0.85);
    EXPECT_EQ(hazard->team, 0) << "still warning";
    const float health = hazard->health;
    // The hit comes from team 0, which is also what the hazard's team reads while it warns, and it
    // is refused. The same call goes through below, once team is 2 again.
    EXPECT_FALSE(hazard->TakeDamage(0, nullptr, 5.0f)) << "the player's side cannot hurt it while it warns";
    EXPECT_FLOAT_EQ(hazard->health, health);
    // The angle wraps at 360, so the plain difference can be negative; adding 720 keeps the result
    // of fmod between 0 and 360. A turn from 350 to 50 gives -300 + 720 = 420, which leaves 60
    // degrees.
    const float turned = std::fmod(hazard->get_transform()->get_eulerAngles().z - before + 720.0f, 360.0f);
    EXPECT_GT(turned, 0.5f) << "it spins while it warns";
    StepFor(0.3);
    EXPECT_EQ(hazard->team, 2) << "armed after the warning";
    EXPECT_TRUE(hazard->TakeDamage(0, nullptr, 5.0f)) << "armed, it takes the player's hits";
}
} // namespace
