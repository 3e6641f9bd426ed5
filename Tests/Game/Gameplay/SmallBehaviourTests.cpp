// The small effects and utilities that act once or every frame on their own
// object: the floating debris, the spark, the key spawner, the spinner, the
// timed despawn, the scene loader and the scroll indicator.

#include <cmath>
#include <vector>

#include "EffectsTestSupport.h"
#include "Game/Gameplay/Effects/FloatingDebris.h"
#include "Game/Gameplay/Effects/KeySpawner.h"
#include "Game/Gameplay/Effects/SceneOneLoader.h"
#include "Game/Gameplay/Effects/ScrollIndicator.h"
#include "Game/Gameplay/Effects/SparkDebris.h"
#include "Game/Gameplay/Effects/Spinner.h"
#include "Game/Gameplay/Effects/TimedDespawn.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Slider.h"
#include "SceneLoadStandIn.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using namespace game::gameplay;

// The bodies' gravity scales and the constant forces' torques and
// relative forces, recorded; class 247 stands for the constant force. The
// B key is down while `keyDown` is set.
struct PhysicsStandIns
{
    // The records are static, so they outlive a test. Each setter call appends, and entries stand
    // in the order of the calls.
    static inline std::vector<float> gravityScales;
    static inline std::vector<float> torques;
    static inline std::vector<Vector2> relativeForces;
    // Zero means that no key is down, which holds as long as nothing asks for key 0.
    static inline int32_t keyDown = 0;

    // Runs before each test. It empties what the last test recorded and lets go of the key before
    // the handlers go in, so a count read later belongs to the running test alone.
    static void Install()
    {
        gravityScales.clear();
        torques.clear();
        relativeForces.clear();
        keyDown = 0;
        StandInInternalCall("DerozEngine.Rigidbody2D::set_gravityScale(System.Single)", &SetGravityScale);
        StandInInternalCall("DerozEngine.ConstantForce2D::set_torque(System.Single)", &SetTorque);
        StandInInternalCall("DerozEngine.ConstantForce2D::INTERNAL_set_relativeForce(DerozEngine.Vector2&)",
                            &SetRelativeForce);
        StandInInternalCall("DerozEngine.Input::GetKeyDownInt(System.Int32)", &GetKeyDown);
    }
    static void RegisterClasses()
    {
        // The size and the producer must name the same TestBehaviour type, or an object would be
        // built in storage of another size.
        Object::RegisterClass(247, 8, "ConstantForce2D", sizeof(TestBehaviour<247>), &ProduceObject<TestBehaviour<247>>,
                              false);
    }

private:
    static void SetGravityScale(DerozEngine::Rigidbody2D*, const float value) { gravityScales.push_back(value); }
    static void SetTorque(DerozEngine::ConstantForce2D*, const float value) { torques.push_back(value); }
    static void SetRelativeForce(DerozEngine::ConstantForce2D*, Vector2* const value)
    {
        // Copies the vector out, since the pointer may lead to a local of the caller that is gone
        // when the test reads the record.
        relativeForces.push_back(*value);
    }
    // Answers true in every frame while `keyDown` holds that key, not only in the first. A test
    // that wants a press of one frame must set `keyDown` back itself.
    static bool GetKeyDown(const int32_t key) { return key == keyDown; }
};

class SmallBehaviourTest : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        PhysicsStandIns::Install();
    }

    void RegisterTestClasses() override
    {
        // The base fixture's classes are still needed, so class 247 is added to them rather than
        // replacing them.
        EffectsTest::RegisterTestClasses();
        RegisterClassCallbacks(247, &PhysicsStandIns::RegisterClasses, nullptr, nullptr, nullptr);
    }

    // Asks the engine's own conversion to bool instead of comparing with null: a wrapper pointer
    // held by a test stays non-null after its object has been destroyed.
    static bool Alive(DerozEngine::Object* const object) { return DerozEngine::Object::op_Implicit(object); }

    // Returns the first object with exactly this name, or null when there is none. With several of
    // one name the search order decides, so check the count first where it matters.
    static Deroz::GameObject* FindNamed(const std::string& name)
    {
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
        {
            // The cast holds because the search was limited to the GameObject class id.
            if (static_cast<Deroz::GameObject*>(object)->GetName() == name)
                return static_cast<Deroz::GameObject*>(object);
        }
        return nullptr;
    }
};

TEST_F(SmallBehaviourTest, FloatingDebrisDriftsWithoutGravityUnderATorqueAndPushWithinTheirNestedRanges)
{
    // Enough pieces that random draws all of one sign are very unlikely, which the sign checks at
    // the end rely on.
    constexpr int kPieces = 40;
    for (int i = 0; i < kPieces; ++i)
    {
        // Made inactive so that the script is in place beside its body and constant force before
        // activation starts it.
        Deroz::GameObject* const debris = MakeGameObject("Debris", {50, 247}, false);
        AddGameScript<FloatingDebris>(*debris, "Gameplay", "FloatingDebris");
        debris->Activate();
    }
    Step();
    // These two are assertions that stop the test, because the loop below indexes both records up
    // to kPieces and would read past the end of a shorter one.
    ASSERT_EQ(PhysicsStandIns::torques.size(), size_t(kPieces));
    ASSERT_EQ(PhysicsStandIns::relativeForces.size(), size_t(kPieces));
    for (const float scale : PhysicsStandIns::gravityScales)
        EXPECT_EQ(scale, 0.0f);
    int clockwise = 0;
    int upwards = 0;
    for (int i = 0; i < kPieces; ++i)
    {
        EXPECT_LE(std::fabs(PhysicsStandIns::torques[i]), 9.0f);
        const Vector2 push = PhysicsStandIns::relativeForces[i];
        EXPECT_EQ(push.x, 0.0f);
        // The push is along y alone and tiny: its bound of 0.009 is a thousandth of the torque's
        // bound of 9.
        EXPECT_LE(std::fabs(push.y), 0.009f);
        clockwise += PhysicsStandIns::torques[i] < 0.0f ? 1 : 0;
        upwards += push.y > 0.0f ? 1 : 0;
    }
    // A range between a negative and a positive draw: either sign comes.
    EXPECT_GT(clockwise, 0);
    // The strict upper bound demands at least one piece that does not turn clockwise. A count of
    // 40 out of 40 would mean that only negative torques are drawn.
    EXPECT_LT(clockwise, kPieces);
    EXPECT_GT(upwards, 0);
    EXPECT_LT(upwards, kPieces);

    // Without its constant force the launch is a null reference.
    Deroz::GameObject* const bare = MakeGameObject("Bare", {50}, false);
    // This object has the body but no constant force. It stays inactive and Launch is called
    // directly, so the exception comes straight to the test.
    auto* const debris = AddGameScript<FloatingDebris>(*bare, "Gameplay", "FloatingDebris");
    EXPECT_ANY_THROW(debris->Launch());
}

TEST_F(SmallBehaviourTest, APooledSparkFliesOffInAColourOfItsGradientAndComesBackAfterOneAndAHalfSecondsToFlyAgain)
{
    // The spark prefab: a body, particles and the spark in one red.
    Deroz::GameObject* const prefab = MakeGameObject("Spark", {50, 198}, false);
    auto* const spark = AddGameScript<SparkDebris>(*prefab, "Gameplay", "SparkDebris");
    auto* const keys = System::ArrayOf<DerozEngine::GradientColorKey>::From(
        System::Array::New(ManagedClassOf<DerozEngine::GradientColorKey>(), 1));
    (*keys)[0] = DerozEngine::GradientColorKey::New(Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    spark->colors = DerozEngine::Gradient::New();
    spark->colors->set_colorKeys(keys);
    DerozEngine::GameObject* const prefabObject = WrapperOf<DerozEngine::GameObject>(prefab);

    DerozEngine::GameObject* const first = game::framework::PoolManager::SpawnAt(
        prefabObject, Vector3(1.0f, 2.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    ASSERT_TRUE(Alive(first));
    Step();
    auto* const flying = first->GetComponent<SparkDebris>();
    ASSERT_FALSE(EffectStandIns::forces.empty());
    // Kept by value, because the second flight uses the same component and overwrites its spawn
    // time.
    const float spawned = flying->spawnTime;
    for (const Vector2 force : EffectStandIns::forces)
    {
        // A direction in [-1, 1]^2 times a strength of 100 to 500.
        EXPECT_LE(std::fabs(force.x), 500.0f);
        EXPECT_LE(std::fabs(force.y), 500.0f);
    }
    EXPECT_LE(std::fabs(flying->direction.x), 1.0f);
    EXPECT_LE(std::fabs(flying->direction.y), 1.0f);
    const EffectStandIns::Particles& particles = EffectStandIns::SystemOf(flying->system);
    EXPECT_GE(particles.clears, 1) << "the particles cleared for each flight";
    EXPECT_FLOAT_EQ(particles.startColour.r, 1.0f);
    EXPECT_FLOAT_EQ(particles.startColour.g, 0.0f);

    // The two waits lie on either side of the 1.5 seconds: 1.45 s, then 1.55 s in all, each on top
    // of the single step taken above.
    StepFor(1.45);
    EXPECT_TRUE(first->get_activeSelf()) << "still flying at 1.45 s";
    StepFor(0.1);
    EXPECT_FALSE(first->get_activeSelf()) << "back in the pool after 1.5 s";

    // Taken again, the same spark flies off afresh.
    const size_t pushes = EffectStandIns::forces.size();
    // `particles` is a reference and shows later clears as well, so the count before the second
    // flight has to be copied.
    const int clears = particles.clears;
    DerozEngine::GameObject* const again = game::framework::PoolManager::SpawnAt(
        prefabObject, Vector3(0.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    // Getting the same object back is also what keeps `flying` valid for the checks on the second
    // flight.
    EXPECT_EQ(again, first) << "the pooled copy";
    Step();
    EXPECT_GT(EffectStandIns::forces.size(), pushes);
    EXPECT_GT(EffectStandIns::SystemOf(flying->system).clears, clears);
    // The first flight lasted 1.5 s, so a spawn time that was set afresh must lie more than that
    // after the first.
    EXPECT_GT(flying->spawnTime, spawned + 1.5f);
    EXPECT_TRUE(again->get_activeSelf());
}

TEST_F(SmallBehaviourTest, TheKeySpawnerMakesOneCopyWhereItStandsInTheFrameTheBKeyGoesDown)
{
    DerozEngine::GameObject* const prefab = MakeSpritePrefab("Spawned");
    Deroz::GameObject* const object = MakeGameObject("Keys", {}, false);
    auto* const spawner = AddGameScript<KeySpawner>(*object, "Gameplay", "KeySpawner");
    spawner->prefab = prefab;
    // The spawner is moved away from the origin so that a copy left at a default position would
    // fail the last check.
    spawner->get_transform()->set_position(Vector3(3.0f, -4.0f, 0.0f));
    object->Activate();
    Step();
    EXPECT_EQ(CountNamed("Spawned(Clone)"), 0) << "no key";
    PhysicsStandIns::keyDown = 97;
    Step();
    EXPECT_EQ(CountNamed("Spawned(Clone)"), 0) << "another key";
    PhysicsStandIns::keyDown = KeySpawner::kSpawnKey;
    Step();
    // The key is let go after one frame, and the further step shows that no second copy follows.
    PhysicsStandIns::keyDown = 0;
    Step();
    // Instantiating adds "(Clone)" to the name, which tells the copy from its prefab. A count of
    // exactly one also makes the lookup by name below unambiguous.
    ASSERT_EQ(CountNamed("Spawned(Clone)"), 1) << "one frame of B";
    Deroz::GameObject* const copy = FindNamed("Spawned(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameVector(WrapperOf<DerozEngine::GameObject>(copy)->get_transform()->get_position(),
                           Vector3(3.0f, -4.0f, 0.0f)))
        << "at the spawner";
}

TEST_F(SmallBehaviourTest, TheSpinnerTurnsAFixedAmountAboutItsOwnYAxisEachFrameWhateverTheFrameTime)
{
    Deroz::GameObject* const object = MakeGameObject("Spinner", {}, false);
    auto* const spinner = AddGameScript<Spinner>(*object, "Gameplay", "Spinner");
    spinner->spinSpeed = 10.0f;
    DerozEngine::Transform* const transform = spinner->get_transform();
    // Tilted about x first: the turn is about the object's own y axis.
    transform->set_localRotation(DerozEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    object->Activate();
    Step();
    // A turn in proportion to the clock's scale would come to 10 + 30 + 5 = 45 degrees over the
    // three frames; a fixed one comes to 30.
    Clock::scale = 3.0f;
    Step();
    Clock::scale = 0.5f;
    Step();
    // The scale is shared static state, so it goes back to 1.
    Clock::scale = 1.0f;
    // With the tilt on the left, the 30 degrees are applied in the tilted object's own frame. The
    // other order would turn it about its parent's y axis.
    const DerozEngine::Quaternion expected = DerozEngine::Quaternion::op_Multiply(
        DerozEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f), DerozEngine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    const DerozEngine::Quaternion turned = transform->get_localRotation();
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
    // match as 1.
    EXPECT_NEAR(std::fabs(DerozEngine::Quaternion::Dot(turned, expected)), 1.0f, 1e-5f) << "three frames of 10 degrees";
}

TEST_F(SmallBehaviourTest, ATimedDespawnHandsItsObjectBackAfterItsDelay)
{
    struct Case
    {
        bool setDelay;
        float delay;
    };
    // The first case leaves the constructed delay alone and uses 2.0 only for its waits; the
    // second overrides it.
    for (const Case c : {Case{false, 2.0f}, Case{true, 0.5f}})
    {
        Deroz::GameObject* const object = MakeGameObject("Timed", {}, false);
        auto* const timed = AddGameScript<TimedDespawn>(*object, "Gameplay", "TimedDespawn");
        EXPECT_FLOAT_EQ(timed->delay, 2.0f) << "constructed";
        if (c.setDelay)
            timed->delay = c.delay;
        DerozEngine::GameObject* const wrapper = WrapperOf<DerozEngine::GameObject>(object);
        object->Activate();
        Step();
        // For a delay of 0.5 the object must live through 0.4 s and be gone at 0.55 s, both after
        // the first step.
        StepFor(c.delay - 0.1);
        EXPECT_TRUE(Alive(wrapper)) << c.delay;
        StepFor(0.15);
        EXPECT_FALSE(Alive(wrapper)) << "gone by " << c.delay << " s";
    }
}

TEST_F(SmallBehaviourTest, TheSceneLoaderLoadsBuildIndexOneAlone)
{
    SceneLoadStandIn::Install();
    Deroz::GameObject* const object = MakeGameObject("Loader", {});
    auto* const loader = AddGameScript<SceneOneLoader>(*object, "Gameplay", "SceneOneLoader");
    loader->Load();
    EXPECT_EQ(SceneLoadStandIn::requests, 1);
    EXPECT_EQ(SceneLoadStandIn::requested, 1);
    // A load by name would have left a name here.
    EXPECT_TRUE(SceneLoadStandIn::name.empty()) << "by index";
    EXPECT_FALSE(SceneLoadStandIn::additive);
}

TEST_F(SmallBehaviourTest, TheScrollIndicatorShowsOneLessTheViewsVerticalPositionZeroAtTheTopOneAtTheBottom)
{
    // A 100-unit view over a 300-unit content hanging from its top.
    Deroz::GameObject* const view = MakeRect("View");
    Deroz::GameObject* const content = MakeRect("Content", view);
    auto* const viewRect = WrapperOf<DerozEngine::RectTransform>(&TransformOf(*view));
    auto* const contentRect = WrapperOf<DerozEngine::RectTransform>(&TransformOf(*content));
    viewRect->set_sizeDelta(Vector2(100.0f, 100.0f));
    // Anchors and pivot all sit at the top centre, so the content's anchored y is the distance it
    // has been scrolled up.
    contentRect->set_anchorMin(Vector2(0.5f, 1.0f));
    contentRect->set_anchorMax(Vector2(0.5f, 1.0f));
    contentRect->set_pivot(Vector2(0.5f, 1.0f));
    contentRect->set_sizeDelta(Vector2(100.0f, 300.0f));
    auto* const scroll = AddUIScript<DerozEngine::UI::ScrollRect>(*view, "ScrollRect");
    scroll->set_content(contentRect);
    scroll->set_horizontal(false);
    auto* const slider = AddUIControl<DerozEngine::UI::Slider>("Indicator", "Slider");
    auto* const indicator =
        AddGameScript<ScrollIndicator>(*MakeGameObject("Mirror", {}), "Gameplay", "ScrollIndicator");
    indicator->indicator = slider;
    indicator->scrollView = scroll;

    struct Case
    {
        float position; // of the content, scrolled up from the top
        float shown;
    };
    // 300 units of content in a view of 100 leave 200 to scroll. At 50 the view's position is 1 -
    // 50 / 200 = 0.75, and the indicator shows 0.25. This case comes last, so the slider must also
    // move back down from 1.
    for (const Case c : {Case{0.0f, 0.0f}, Case{200.0f, 1.0f}, Case{50.0f, 0.25f}})
    {
        contentRect->set_anchoredPosition(Vector2(0.0f, c.position));
        indicator->OnScroll();
        EXPECT_NEAR(slider->get_value(), c.shown, 1e-4f) << "scrolled " << c.position;
    }
    // The slider is still set, so the missing view alone causes the exception.
    indicator->scrollView = nullptr;
    EXPECT_ANY_THROW(indicator->OnScroll()) << "without its scroll view";
}
} // namespace
