/*
 * Checks hue arithmetic and the motion of two scripts against values worked out by hand. The
 * colour functions are static and are called directly. The motion tests set up an inactive object,
 * activate it, step frames and then read its transform. What activation sets up by itself, such as
 * the orbiter's centre, can be replaced only afterwards.
 */
#include <cmath>

#include "ActorSceneTest.h"
#include "Game/Gameplay/Orbiter.h"
#include "Game/Gameplay/Swarm/CircleMover.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Vector3;
using game::gameplay::CircleMover;
using game::gameplay::Orbiter;

using SmallMoverTest = ActorSceneTest;

TEST_F(SmallMoverTest, HueShiftsWrapRoundTheCircleAndKeepAlphaOne)
{
    struct Case
    {
        Color from;
        float degrees;
        Color to;
    };
    // Angles are taken modulo 360: 480 - 360 and -240 + 360 are both 120, and green at 120 plus
    // 240 comes round to red at 0. The third case starts with alpha 0.3 and must still give 1.
    const Case cases[] = {
        {Color{1.0f, 0.0f, 0.0f, 1.0f}, 120.0f, Color{0.0f, 1.0f, 0.0f, 1.0f}},
        {Color{1.0f, 0.0f, 0.0f, 1.0f}, 480.0f, Color{0.0f, 1.0f, 0.0f, 1.0f}},
        {Color{1.0f, 0.0f, 0.0f, 0.3f}, -240.0f, Color{0.0f, 1.0f, 0.0f, 1.0f}},
        {Color{0.0f, 1.0f, 0.0f, 1.0f}, 240.0f, Color{1.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const Color shifted = Orbiter::ShiftHue(c.from, c.degrees);
        EXPECT_NEAR(shifted.r, c.to.r, 1e-4f) << c.degrees;
        EXPECT_NEAR(shifted.g, c.to.g, 1e-4f) << c.degrees;
        EXPECT_NEAR(shifted.b, c.to.b, 1e-4f) << c.degrees;
        EXPECT_FLOAT_EQ(shifted.a, 1.0f);
    }
    // Half a turn from red is cyan, with green and blue both full.
    const Color opposite = Orbiter::ComplementaryColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(opposite.g, 1.0f, 1e-4f);
    EXPECT_NEAR(opposite.b, 1.0f, 1e-4f);
}

TEST_F(SmallMoverTest, AnOrbiterTintsItsChildrenAndClosesInOnItsOrbitWhileItTurns)
{
    Deroz::GameObject* const object = MakeGameObject("Orbiter", {::SpriteRenderer::kClassID}, false);
    // The order matters, since the orbiter finds its children by index: A is 0, B is 1 and C is 2.
    for (const char* name : {"A", "B", "C"})
        TransformOf(*MakeGameObject(name, {::SpriteRenderer::kClassID})).SetParent(&TransformOf(*object), false);
    Wrap(object)->GetComponent<DerozEngine::SpriteRenderer>()->set_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
    Orbiter* const orbiter = AddGameScript<Orbiter>(*object, "Gameplay", "Orbiter");
    orbiter->radius = 2.0f;
    object->Activate();

    EXPECT_EQ(orbiter->center, orbiter->get_transform()->GetChild(1)) << "the set-up centre is child 1";
    EXPECT_GE(orbiter->angularSpeed, -3.0f);
    EXPECT_LE(orbiter->angularSpeed, 3.0f);
    const Color shifted = orbiter->child0Sprite->get_color();
    // From hue 0 to 60 red stays full while green rises evenly from 0 to 1, so 20 degrees give 20
    // / 60. Child 2, at 35 degrees or more, has at least 35 / 60.
    EXPECT_NEAR(shifted.g, 20.0f / 60.0f, 1e-3f) << "child 0 is 20 degrees on";
    EXPECT_NEAR(orbiter->child1Sprite->get_color().g, 0.0f, 1e-4f) << "child 1 has the base colour";
    EXPECT_GT(orbiter->child2Sprite->get_color().g, shifted.g) << "child 2 is 35 to 55 degrees on";

    // The creator's centre, five units off.
    DerozEngine::Transform* const centre = Wrap(MakeGameObject("Centre", {}))->get_transform();
    centre->set_position(Vector3(0.0f, 0.0f, 0.0f));
    orbiter->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    orbiter->center = centre;
    // The drawn speed may be close to zero, so a fixed one makes the turn certain to show.
    orbiter->angularSpeed = 3.0f;
    StepFor(1.0);
    const Vector3 at = orbiter->get_transform()->get_position();
    // The distance shrinks from 5 to 4.5 in one second, still well outside the radius of 2.
    EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), 4.5f, 1e-3f);
    EXPECT_GT(at.y, 0.1f) << "it turned about the centre";
}

TEST_F(SmallMoverTest, ACircleMoverStepsAQuarterTurnPerUpdate)
{
    Deroz::GameObject* const object = MakeGameObject("Mover", {}, false);
    CircleMover* const mover = AddGameScript<CircleMover>(*object, "Gameplay", "CircleMover");
    mover->radius = 3.0f;
    mover->angleStep = 1.5707964f;
    object->Activate();
    // The first update lands at angle 0, not one step on; each later one adds a quarter turn
    // anticlockwise.
    const float expected[][2] = {{3.0f, 0.0f}, {0.0f, 3.0f}, {-3.0f, 0.0f}, {0.0f, -3.0f}};
    for (const auto& point : expected)
    {
        Step();
        const Vector3 at = mover->get_transform()->get_position();
        // The step is a rounded float, so the coordinates that should be zero come out only close
        // to it.
        EXPECT_NEAR(at.x, point[0], 1e-4f);
        EXPECT_NEAR(at.y, point[1], 1e-4f);
    }
}
} // namespace
