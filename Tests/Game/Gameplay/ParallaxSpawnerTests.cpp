/*
 * Tests the spawner of scrolling scenery: its speed changes, the removal of objects that have left
 * the screen, and the wrapping of its tile strip. The fixture holds a spawner without bands or
 * tiles, started by one step and then kept from spawning, so that tests can fill its lists and
 * call its update by hand. The strip test builds a second spawner with children, because the tiles
 * are set up at the start.
 */
#include <string>

#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "SceneryTestSupport.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::gameplay::ParallaxSpawner;

// The scene tests have no tag manager: an object named "Tagged" carries the
// long-travel tag.
bool CompareTagByName(DerozEngine::Component* const component, System::String*)
{
    // The tag asked for is ignored, so a query for any tag is true for an object of this name.
    return Utf8(component->get_gameObject()->get_name()) == "Tagged";
}

class ParallaxSpawnerTest : public SceneryTest
{
protected:
    void SetUp() override
    {
        SceneryTest::SetUp();
        StandInInternalCall("DerozEngine.Component::CompareTag(System.String)", &CompareTagByName);
        // No bands or tiles: the start ends early, after the lists exist.
        m_Spawner = AddGameScript<ParallaxSpawner>(*MakeGameObject("Scenery", {}), "Gameplay", "ParallaxSpawner");
        // Runs the start, which creates the lists that the tests use. Spawning is switched off
        // only after that.
        Step();
        m_Spawner->spawningEnabled = false;
    }

    void TearDown() override
    {
        // The static pointer would otherwise outlive this test's spawner.
        ParallaxSpawner::Instance = nullptr;
        SceneryTest::TearDown();
    }

    GameObject* MakeObjectAt(const float x, const char* const name = "Cloud")
    {
        GameObject* const object = WrapperOf<GameObject>(MakeGameObject(name, {}));
        object->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        return object;
    }

    ParallaxSpawner* m_Spawner = nullptr;
};

// Halving 2 without animation gives 1 at once, though a duration is passed. The animated way back
// from 1 to 3 starts at 1 + 0.1 x 2 = 1.2.
TEST_F(ParallaxSpawnerTest, AnUnanimatedChangeIsAtOnceAndAnEasingStopsWithinATenth)
{
    EXPECT_EQ(ParallaxSpawner::Instance, m_Spawner);
    m_Spawner->speed = 2.0f;
    m_Spawner->MultiplySpeed(false, 0.5f, 3.0f);
    EXPECT_EQ(m_Spawner->speed, 1.0f);
    EXPECT_TRUE(m_Spawner->speedTweenActive);

    m_Spawner->baseSpeed = 3.0f;
    m_Spawner->RestoreSpeed(true, 1.0f);
    EXPECT_FLOAT_EQ(m_Spawner->speed, 1.2f) << "the first step runs with the start: 10 % of the way";
    float previous = m_Spawner->speed;
    // If each step takes a tenth of what is left, the gap of 2 is 0.105 after 28 steps and 0.094
    // after 29, where the easing stops. 200 frames are far more than enough, and the speed may
    // never fall on the way.
    for (int frame = 0; frame < 200; ++frame)
    {
        Step();
        EXPECT_GE(m_Spawner->speed, previous);
        previous = m_Spawner->speed;
    }
    EXPECT_LE(3.0f - m_Spawner->speed, 0.1f);
    EXPECT_GT(3.0f - m_Spawner->speed, 0.09f) << "stopped on entering the tenth";
}

TEST_F(ParallaxSpawnerTest, ObjectsPastOneAndAHalfHalfWidthsGoEveryOneVisitedAndALongDelaySpawnsNothing)
{
    // With no speed, the first update moves nothing and only removes.
    m_Spawner->speed = 0.0f;
    ParallaxSpawner::ObjectList* const list = m_Spawner->active1;
    GameObject* const kept = MakeObjectAt(-11.9f);
    GameObject* const tagged = MakeObjectAt(-23.9f, "Tagged");
    // Two neighbours that both have to go: a loop that removed the first and then moved on by
    // index would skip the second.
    list->Add(MakeObjectAt(-12.5f));
    list->Add(MakeObjectAt(-13.0f)); // right after a removal
    list->Add(kept);
    list->Add(MakeObjectAt(-24.1f, "Tagged"));
    list->Add(tagged);
    System::ArrayOf<GameObject*>* const noSources =
        System::ArrayOf<GameObject*>::From(System::Array::New(GameObject::s_Class, 0));

    // A delay of 1000 s: no spawn is tried (an empty source list would raise).
    m_Spawner->UpdateCategory(m_Spawner->band1, list, noSources, 5, 1000.0f, 1.1f, 0.0f);
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->get_Item(0), kept) << "half width 8: the limit is -12";
    EXPECT_EQ(list->get_Item(1), tagged) << "tagged: -24";

    // Moving by speed -1 x scale 10 x factor 1.1 for a 0.02 s step: -0.22.
    m_Spawner->speed = -1.0f;
    m_Spawner->UpdateCategory(m_Spawner->band1, list, noSources, 5, 1000.0f, 1.1f, 0.0f);
    // -11.9 - 0.22 = -12.12 and -23.9 - 0.22 = -24.12, each just past its limit.
    EXPECT_EQ(list->get_Count(), 0) << "both past their limits now";
}
TEST_F(ParallaxSpawnerTest, TilesMovingLeftWrapAtMinusTheirWidthAndNarrowToSevenTenths)
{
    // A spawner with its tile strip and bands, facing left, in a scene
    // without a controller. A tile is one unit wide.
    game::GameSceneController::Instance = nullptr;
    // Kept inactive until the children are in place and the direction is set, because the start
    // reads them.
    Deroz::GameObject* const root = MakeGameObject("Strip", {}, false);
    for (const char* const name : {"Rows", "Far", "Middle", "Near", "Front"})
    {
        Deroz::GameObject* const child = MakeGameObject(name, {});
        TransformOf(*child).SetParent(&TransformOf(*root), false);
        if (std::string(name) == "Rows")
        {
            Deroz::GameObject* const tile = MakeGameObject("Tile", {212});
            TransformOf(*tile).SetParent(&TransformOf(*child), false);
        }
    }
    // The fixture's spawner holds the instance from SetUp, so it is cleared before the second one
    // is added.
    ParallaxSpawner::Instance = nullptr;
    ParallaxSpawner* const strip = AddGameScript<ParallaxSpawner>(*root, "Gameplay", "ParallaxSpawner");
    strip->direction = -1;
    root->Activate();
    Step();
    // One tile was made, so the second entry is the copy that the spawner added.
    ASSERT_EQ(strip->rows->Length(), 2);
    EXPECT_EQ(strip->rowWidth, 1.0f);
    DerozEngine::Transform* const first = (*strip->rows)[0];
    DerozEngine::Transform* const second = (*strip->rows)[1];
    EXPECT_FLOAT_EQ(second->get_position().x - first->get_position().x, 1.0f) << "the copy one width behind";

    // Each fixed step moves a tile by 0.02 x -1 x 10 = -0.2.
    bool wrapped = false;
    // 40 steps of 0.2 move the strip 8 units, enough for both tiles to wrap several times.
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        Step();
        for (DerozEngine::Transform* const tile : {first, second})
        {
            // A tile may pass -1 by no more than one step before it wraps, hence -1.2 with a small
            // margin.
            EXPECT_GT(tile->get_position().x, -1.0f - 0.2f - 1e-4f) << frame;
            // The narrowed scale is the sign that a tile has wrapped, as both start at full width.
            if (tile->get_localScale().x == 0.7f)
                wrapped = true;
        }
        // Absolute, because a wrap changes which of the two tiles is in front while their distance
        // stays one width.
        EXPECT_NEAR(std::abs(second->get_position().x - first->get_position().x), 1.0f, 1e-4f) << frame;
    }
    EXPECT_TRUE(wrapped);
}
} // namespace
