/*
 * Checks special bullets and an animator state script in a swarm scene: a killing shot, a shot
 * with a trail, a shot coloured from a gradient, and a script that destroys its object when a
 * state is left. Animator and particle system are replaced by simple test classes, and the start
 * colour a bullet sets is caught in static fields that the fixture resets. Bullets are either
 * driven by calling their trigger method directly or sent through the pool with spawn and despawn,
 * with Step letting delayed work happen in between.
 */
#include "Game/Gameplay/Swarm/DestroyOnState.h"
#include "Game/Gameplay/Swarm/KillerBullet.h"
#include "Game/Gameplay/Swarm/TintedBullet.h"
#include "Game/Gameplay/Swarm/TrailBullet.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Graphics/Meshes/Renderers/TrailRenderer.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Object;
using DerozEngine::Vector3;
using game::framework::PoolManager;

// Class 95 stands for the animator, 198 for the particle system, whose start
// colour is recorded.
struct BulletStandIns
{
    // Static because the replacement for the engine call is a plain function with no object of its
    // own. Only the counter is reset between tests, so the colour means something only after the
    // counter has risen.
    static inline Color startColour;
    static inline int startColourSets = 0;
    static void SetStartColour(DerozEngine::ParticleSystem*, Color* const colour)
    {
        startColour = *colour;
        ++startColourSets;
    }
    static void RegisterClasses()
    {
        ::Object::RegisterClass(95, 8, "Animator", sizeof(TestBehaviour<95>), &ProduceObject<TestBehaviour<95>>, false);
        ::Object::RegisterClass(198, 2, "ParticleSystem", sizeof(TestBehaviour<198>),
                                &ProduceObject<TestBehaviour<198>>, false);
    }
};

class BulletVariantTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the replacements are installed, so these are the ones in
        // force when a test starts.
        SwarmSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)", &BodyAtObject);
        StandInInternalCall("DerozEngine.ParticleSystem::INTERNAL_set_startColor(DerozEngine.Color&)",
                            &BulletStandIns::SetStartColour);
        BulletStandIns::startColourSets = 0;
    }

    void RegisterTestClasses() override
    {
        SwarmSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(::TrailRenderer::kClassID, &::TrailRenderer::RegisterClassInfo,
                               &::TrailRenderer::InitializeClass, nullptr, &::TrailRenderer::CleanupClass);
        RegisterClassCallbacks(95, &BulletStandIns::RegisterClasses, nullptr, nullptr, nullptr);
    }

    // A started, unmoving actor of team 1 on a child of a collider's object.
    DerozEngine::Collider2D* MakeTarget(const char* const name, game::Actor*& actor)
    {
        Deroz::GameObject* const object = MakeGameObject(name, {kColliderClassID}, false);
        Deroz::GameObject* const core = MakeGameObject("Core", {TestRigidbody2D::kClassID});
        // The core is made active, so it is put under the inactive parent before the actor script
        // is added. The actor then wakes only at Activate, when its team, health and movement mode
        // are already set.
        TransformOf(*core).SetParent(&TransformOf(*object), false);
        actor = AddGameScript<game::Actor>(*core, "Game", "Actor");
        actor->team = 1;
        actor->health = 1000.0f;
        actor->movementMode = game::Actor::kStoppedMode;
        actor->rewardValue = 0;
        object->Activate();
        Step();
        return Wrap(object)->GetComponent<DerozEngine::Collider2D>();
    }

    // A gradient from one colour at 0 to another at 1.
    static DerozEngine::Gradient* Blend(const Color from, const Color to)
    {
        // Colours in between are mixed evenly: from red to blue, a quarter of the way gives red
        // 0.75 and blue 0.25, so the two always add up to 1.
        DerozEngine::Gradient* const gradient = DerozEngine::Gradient::New();
        auto* const keys = System::ArrayOf<DerozEngine::GradientColorKey>::From(
            System::Array::New(ManagedClassOf<DerozEngine::GradientColorKey>(), 2));
        (*keys)[0] = DerozEngine::GradientColorKey::New(from, 0.0f);
        (*keys)[1] = DerozEngine::GradientColorKey::New(to, 1.0f);
        gradient->set_colorKeys(keys);
        return gradient;
    }
};

// Touches a shot, then a first actor, then a second one. Only the first actor may die, and the
// bullet must stay for a while before it is handed back.
TEST_F(BulletVariantTest, AKillerBulletKillsOneActorOutrightAndPassesShotsAndLaterTargetsToTheBase)
{
    Deroz::GameObject* const object = MakeGameObject("Killer", {kColliderClassID, TestRigidbody2D::kClassID});
    auto* const killer = AddGameScript<game::gameplay::KillerBullet>(*object, "Gameplay", "KillerBullet");
    // With the script off, its own start does not prepare it, so the flags that make it a live,
    // armed shot are set by hand below.
    killer->set_enabled(false);
    killer->team = 0;
    killer->inPlay = true;
    killer->active = true;
    // An ordinary hit of 1 would leave a target of 1000 health at 999, so a dead target shows that
    // the kill does not go through the damage value.
    killer->rolledDamage = 1.0f;

    // Another shot is no target: the base finds nothing to hurt in it.
    Deroz::GameObject* const otherShot = MakeGameObject("Shot", {kColliderClassID, TestRigidbody2D::kClassID});
    AddGameScript<game::Bullet>(*otherShot, "Game", "Bullet")->set_enabled(false);
    killer->OnTriggerEnter2D(Wrap(otherShot)->GetComponent<DerozEngine::Collider2D>());
    EXPECT_TRUE(killer->active) << "still armed after touching a shot";

    game::Actor* first = nullptr;
    game::Actor* second = nullptr;
    DerozEngine::Collider2D* const firstTarget = MakeTarget("First", first);
    DerozEngine::Collider2D* const secondTarget = MakeTarget("Second", second);
    killer->OnTriggerEnter2D(firstTarget);
    EXPECT_FALSE(killer->active) << "one shot only";
    EXPECT_FALSE(first->alive) << "1000 health, killed outright";
    killer->OnTriggerEnter2D(secondTarget);
    // The frame lets the pending destruction of the first actor take effect; after it the actor's
    // wrapper tests as false.
    Step();
    EXPECT_FALSE(Object::op_Implicit(first));
    ASSERT_TRUE(Object::op_Implicit(second));
    EXPECT_FLOAT_EQ(second->health, 1000.0f) << "a disarmed killer hurts nothing";

    // Together with the frame above this stays just short of the two seconds; the next 0.2 s goes
    // past them.
    StepFor(1.9);
    EXPECT_TRUE(killer->get_gameObject()->get_activeSelf()) << "it stays two seconds after the kill";
    StepFor(0.2);
    EXPECT_FALSE(killer->get_gameObject()->get_activeSelf()) << "then back to its pool";
}

// Handing a shot back sets its trail time to -1 to wipe the trail, and a short delay later the
// original time returns. The test covers both the undisturbed case and a reuse that comes before
// the delay is over.
TEST_F(BulletVariantTest, ATrailBulletClearsItsTrailWhenHandedBackAndHasItWhenSpawnedAgain)
{
    Deroz::GameObject* const prefab =
        MakeGameObject("TrailShot", {::TrailRenderer::kClassID, TestRigidbody2D::kClassID}, false);
    // The time is set on the prefab, and the spawned copy must have picked it up as its own
    // trailTime, since that is the value restored later.
    prefab->QueryComponent<::TrailRenderer>()->SetTime(0.7f);
    AddGameScript<game::gameplay::TrailBullet>(*prefab, "Gameplay", "TrailBullet");

    DerozEngine::GameObject* const shot =
        PoolManager::SpawnAt(Wrap(prefab), Vector3(0.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    auto* const bullet = shot->GetComponent<game::gameplay::TrailBullet>();
    ASSERT_NE(bullet, nullptr);
    ASSERT_NE(bullet->trail, nullptr);
    EXPECT_FLOAT_EQ(bullet->trailTime, 0.7f);
    EXPECT_FLOAT_EQ(bullet->trail->get_time(), 0.7f);

    PoolManager::Despawn(shot, 0.0f);
    Step();
    ASSERT_FALSE(shot->get_activeSelf());
    EXPECT_FLOAT_EQ(bullet->trail->get_time(), -1.0f) << "cleared as it goes back";
    Step();
    EXPECT_FLOAT_EQ(bullet->trail->get_time(), 0.7f) << "its own time back 0.01 s later";

    // Reused before the restore: the spawn gives it its time at once.
    const auto spawn = [&]
    { return PoolManager::SpawnAt(Wrap(prefab), Vector3(1.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity()); };
    // Must be the very same object. A freshly made shot would have 0.7 from the prefab and prove
    // nothing about the restore.
    ASSERT_EQ(spawn(), shot);
    PoolManager::Despawn(shot, 0.0f);
    Step();
    ASSERT_FLOAT_EQ(bullet->trail->get_time(), -1.0f);
    ASSERT_EQ(spawn(), shot);
    // No frame passes between spawn and check, so the time can only come from the spawn itself and
    // not from the delayed restore.
    EXPECT_FLOAT_EQ(bullet->trail->get_time(), 0.7f);
    EXPECT_TRUE(bullet->inPlay);
}

TEST_F(BulletVariantTest, ATintedBulletColoursItsFirstSpriteAndItsParticlesFromItsGradient)
{
    // The pass without particles has to come first: the counter is not reset between passes, so it
    // is expected to be 0 and then 1.
    for (const bool withParticles : {false, true})
    {
        Deroz::GameObject* const object = MakeGameObject("Tinted", {TestRigidbody2D::kClassID}, false);
        // Attached before the particles, which makes the sprite child 0, the one read below.
        TransformOf(*MakeGameObject("Sprite", {::SpriteRenderer::kClassID})).SetParent(&TransformOf(*object), false);
        if (withParticles)
            TransformOf(*MakeGameObject("Sparks", {198})).SetParent(&TransformOf(*object), false);
        auto* const bullet = AddGameScript<game::gameplay::TintedBullet>(*object, "Gameplay", "TintedBullet");
        bullet->tintGradient = Blend(Color{1.0f, 0.0f, 0.0f, 1.0f}, Color{0.0f, 0.0f, 1.0f, 1.0f});
        // The colouring happens on activation, so children and gradient have to be in place before
        // it.
        object->Activate();

        const Color tint =
            bullet->get_transform()->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>()->get_color();
        // Any mix of red and blue adds up to 1, whichever point of the gradient was picked, while
        // an untouched white sprite would give 2.
        EXPECT_NEAR(tint.r + tint.b, 1.0f, 5e-3f) << "a colour of the gradient, not white";
        EXPECT_NEAR(tint.g, 0.0f, 1e-4f);
        EXPECT_EQ(BulletStandIns::startColourSets, withParticles ? 1 : 0);
        if (withParticles)
        {
            EXPECT_NEAR(BulletStandIns::startColour.r + BulletStandIns::startColour.b, 1.0f, 5e-3f);
        }
    }
}

// Calls the state script's two methods by hand with an empty state, so no real animation has to
// run.
TEST_F(BulletVariantTest, TheStateScriptDestroysTheAnimatedObjectWhenItsStateIsLeftOnly)
{
    Deroz::GameObject* const object = MakeGameObject("Animated", {95});
    auto* const animator = WrapperOf<DerozEngine::Animator>(object->QueryComponent(95));
    auto* const script = DerozEngine::ScriptableObject::CreateInstance<game::gameplay::DestroyOnState>();
    ASSERT_NE(script, nullptr);

    script->OnStateEnter(animator, DerozEngine::AnimatorStateInfo(), 0);
    // A destruction requested on entering would take effect in this frame, so the check after it
    // would notice.
    Step();
    EXPECT_TRUE(Object::op_Implicit(animator->get_gameObject())) << "entering the state keeps it";
    script->OnStateExit(animator, DerozEngine::AnimatorStateInfo(), 0);
    Step();
    // Looked up by name, because the animator that led to the object is destroyed along with it.
    EXPECT_EQ(CountNamed("Animated"), 0);
    EXPECT_TRUE(Object::op_Implicit(script)) << "the state script itself stays";
}
} // namespace
