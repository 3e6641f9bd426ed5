/*
 * Runs spinning and spawning actors through scene time and checks how they answer damage, the
 * passing of frames and trigger contacts. MakeActor fills in the actor's fields on an inactive
 * object, then activates it and steps once, so a test starts with an actor that is already
 * running. From there a test calls TakeDamage or OnTriggerEnter2D directly, lets StepFor advance
 * the clock, and reads fields, colours and the names of spawned objects.
 */
#include <cmath>

#include "Game/Gameplay/Swarm/SpawningActor.h"
#include "Game/Gameplay/Swarm/SpinningActor.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Vector3;
using game::gameplay::SpawningActor;
using game::gameplay::SpinningActor;

class SpecialActorTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        SwarmSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)", &BodyAtObject);
    }

    // A started actor of team 1 at (1, 2) that does not move; two sprites for
    // the spinning one.
    template <class T>
    T* MakeActor(const char* const className)
    {
        Deroz::GameObject* const object =
            MakeGameObject("Actor", {::SpriteRenderer::kClassID, TestRigidbody2D::kClassID}, false);
        TransformOf(*MakeGameObject("Part", {::SpriteRenderer::kClassID})).SetParent(&TransformOf(*object), false);
        T* const actor = AddGameScript<T>(*object, "Gameplay", className);
        actor->team = 1;
        actor->health = 10.0f;
        actor->movementMode = game::Actor::kStoppedMode;
        actor->rewardValue = 0;
        actor->randomWavePhase = false;
        actor->get_transform()->set_position(Vector3(1.0f, 2.0f, 0.0f));
        // Both sprites, the actor's own and its child's, start pure blue, so any red seen later
        // comes from the flash.
        for (int32_t i = 0; i < 2; ++i)
            (i == 0 ? actor->get_transform() : actor->get_transform()->GetChild(0))
                ->template GetComponent<DerozEngine::SpriteRenderer>()
                ->set_color(Color{0.0f, 0.0f, 1.0f, 1.0f});
        object->Activate();
        Step();
        return actor;
    }

    DerozEngine::Collider2D* MakeToucher(const char* const name)
    {
        return Wrap(MakeGameObject(name, {kColliderClassID}))->GetComponent<DerozEngine::Collider2D>();
    }
};

TEST_F(SpecialActorTest, ASpinningActorIgnoresItsOwnTeamAndFlashesEverySpriteForOthers)
{
    SpinningActor* const actor = MakeActor<SpinningActor>("SpinningActor");
    ASSERT_EQ(actor->sprites->Length(), 2);
    EXPECT_LE(std::abs(actor->spinSpeed), 40.0f);

    EXPECT_FALSE(actor->TakeDamage(1, nullptr, 5.0f));
    StepFor(0.06);
    EXPECT_FLOAT_EQ(actor->health, 10.0f);
    EXPECT_FLOAT_EQ((*actor->sprites)[1]->get_color().r, 0.0f) << "no flash for its own team";

    EXPECT_TRUE(actor->TakeDamage(0, nullptr, 4.0f));
    EXPECT_FLOAT_EQ(actor->health, 6.0f);
    StepFor(0.06);
    EXPECT_GT((*actor->sprites)[0]->get_color().r, 0.3f);
    EXPECT_GT((*actor->sprites)[1]->get_color().r, 0.3f);
    StepFor(0.3);
    EXPECT_NEAR((*actor->sprites)[1]->get_color().r, 0.0f, 1e-3f) << "back to the base colour";
    EXPECT_NEAR((*actor->sprites)[1]->get_color().b, 1.0f, 1e-3f);
}

TEST_F(SpecialActorTest, ASpinningActorTurnsAboutZAtItsRate)
{
    SpinningActor* const actor = MakeActor<SpinningActor>("SpinningActor");
    actor->spinSpeed = 30.0f;
    const float before = actor->get_transform()->get_eulerAngles().z;
    StepFor(1.0);
    // Angles wrap at 360, so 720 is added to keep the dividend positive: from 350 to 20 gives 20 -
    // 350 + 720 = 390, which fmod reduces to 30.
    const float turned = std::fmod(actor->get_transform()->get_eulerAngles().z - before + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 30.0f, 0.7f);
    EXPECT_NEAR(actor->get_transform()->get_position().x, 1.0f, 1e-5f) << "it turns in place";
}

TEST_F(SpecialActorTest, TheFirstTouchOfThePlayerReleasesThreeASecondApartAndKillsAtFourSeconds)
{
    Deroz::GameObject* const minion = MakeGameObject("Minion", {}, false);
    SpawningActor* const actor = MakeActor<SpawningActor>("SpawningActor");
    EXPECT_EQ(actor->spawnCount, 3);
    actor->spawnPrefab = Wrap(minion);
    actor->dealsContactDamage = true;

    actor->OnTriggerEnter2D(MakeToucher("Enemy"));
    EXPECT_FALSE(actor->triggered) << "only the player sets it off";

    actor->OnTriggerEnter2D(MakeToucher("Player"));
    EXPECT_TRUE(actor->triggered);
    EXPECT_FALSE(actor->get_IsAlive()) << "it stops at once";
    // A repeated touch must not start a second series; if it did, the counts below would go past
    // three.
    actor->OnTriggerEnter2D(MakeToucher("Player"));

    struct Mark
    {
        double at;
        int32_t released;
        bool dead;
    };
    // Times count from the first player touch, and StepFor gets only the difference, such as 1.1 -
    // 0.1 = 1.0. The mark at 3.9 shows that no fourth minion follows at 3 s and that the actor
    // still exists just before its end.
    const Mark marks[] = {{0.1, 1, false}, {1.1, 2, false}, {2.1, 3, false}, {3.9, 3, false}, {4.1, 3, true}};
    double elapsed = 0.0;
    for (const Mark& mark : marks)
    {
        StepFor(mark.at - elapsed);
        elapsed = mark.at;
        EXPECT_EQ(CountNamed("Minion(Clone)"), mark.released) << mark.at;
        // The pointer can still be tested after the actor is destroyed: the engine's conversion to
        // bool then yields false.
        EXPECT_EQ(!DerozEngine::Object::op_Implicit(actor), mark.dead) << mark.at;
    }
}
} // namespace
