/*
 * Checks the slow motion PlayerWeapon applies while a shot is close to its target, and the return
 * to normal afterwards. BeginSlowMotion takes a pair, and later steps set the time scale and
 * camera size from the distance between the two until they part or the shot stops being active.
 * The single test goes through these stages in order, each relying on the state the last one left.
 * Time scale and camera size are static, shared state.
 */
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "SceneryTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;

// The weapon's slow-motion camera over the scenery tests' stand-in main
// camera, its orthographic size kept by the stand-ins.
class SlowMotionTest : public SceneryTest
{
protected:
    // Keeps the size in the static the checks read; which camera it was set on is ignored.
    static void SetSize(DerozEngine::Camera*, const float size) { s_OrthographicSize = size; }

    void SetUp() override
    {
        SceneryTest::SetUp();
        StandInInternalCall("DerozEngine.Camera::set_orthographicSize(System.Single)", &SlowMotionTest::SetSize);
        m_Weapon = AddGameScript<game::PlayerWeapon>(*MakeGameObject("Weapon", {}), "Game", "PlayerWeapon");
        // Placed before the first step: this is the position the test later expects the camera to
        // come back to.
        m_CameraObject->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        Step();
    }

    void TearDown() override
    {
        // The time scale is global, so a test that stops while it is 0 or 0.25 would slow down the
        // ones after it.
        DerozEngine::Time::set_timeScale(1.0f);
        SceneryTest::TearDown();
    }

    GameObject* MakeObject(const char* name, const Vector3 position = Vector3(0.0f, 0.0f, 0.0f))
    {
        GameObject* const object = WrapperOf<GameObject>(MakeGameObject(name, {}));
        object->get_transform()->set_position(position);
        return object;
    }

    game::PlayerWeapon* m_Weapon = nullptr;
};

TEST_F(SlowMotionTest, SlowMotionFollowsACloseShotAndTimeRecoversOnceThePairParts)
{
    GameObject* const target = MakeObject("Target");
    GameObject* const shot = MakeObject("Shot", Vector3(4.0f, 2.0f, 0.0f)); // d2 = 20
    game::Projectile* const projectile = AddGameScript<game::Projectile>(
        *static_cast<Deroz::GameObject*>(static_cast<Object*>(shot->GetCachedPtr())), "Gameplay", "Projectile");
    // The test places the shot by hand, so the projectile's own per-frame code is kept out of the
    // way. The active flag is set by hand too, because slow motion needs a shot in flight.
    projectile->set_enabled(false);
    projectile->active = true;
    // The range is a squared distance: 16 + 4 = 20 is just accepted, while 16 + 4.41 = 20.41 is
    // refused.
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
    // The scale is the squared distance over the range, divided by 1.1, but not below 0.25. At 20
    // it is about 0.909; (2, 1.2) has 5.44, which would give 0.247, and (1, 1) would give 0.091,
    // so both are raised to 0.25.
    for (const Row row : {Row{Vector3(4.0f, 2.0f, 0.0f), 20.0f / 20.0f / 1.1f}, Row{Vector3(2.0f, 1.2f, 0.0f), 0.25f},
                          Row{Vector3(1.0f, 1.0f, 0.0f), 0.25f}})
    {
        shot->get_transform()->set_position(row.at);
        Step();
        EXPECT_NEAR(DerozEngine::Time::get_timeScale(), row.scale, 1e-5f);
        EXPECT_LE(s_OrthographicSize, 5.0f);
        EXPECT_GE(s_OrthographicSize, 1.0f);
    }

    LogCapture log;
    // A squared distance of 25 is beyond the range of 20 and ends the pair.
    shot->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(m_Weapon->focusA, nullptr);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 0.0f) << "the frame the pair parts";
    m_CameraObject->get_transform()->set_position(Vector3(3.0f, 3.0f, -10.0f));
    // At 2 per second the climb from 0 to 1 takes half a second, so it must be unfinished after 12
    // frames and done after 26. It has to run on unscaled time, since scaled time stands still at
    // 0.
    for (int frame = 0; frame < 12; ++frame)
        Step();
    EXPECT_LT(DerozEngine::Time::get_timeScale(), 1.0f);
    for (int frame = 0; frame < 14; ++frame)
        Step();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f) << "2 per second of unscaled time";
    EXPECT_EQ(s_OrthographicSize, 5.0f);
    // Gives the camera time to ease back from (3, 3), and leaves many frames at rest in which a
    // repeated log entry would show.
    for (int frame = 0; frame < 400; ++frame)
        Step();
    EXPECT_TRUE(Vector3::op_Equality(m_CameraObject->get_transform()->get_position(), Vector3(0.0f, 0.0f, -10.0f)));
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
    // Unlike a pair that parts, this ending does not drop the time scale to 0 first; it stays at
    // 1.
    Step();
    EXPECT_EQ(m_Weapon->focusB, nullptr);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
}
} // namespace
