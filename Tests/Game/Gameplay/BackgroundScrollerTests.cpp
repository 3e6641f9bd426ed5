/*
 * Checks how the background scroller builds its layers from the stored quality level, scrolls the
 * pieces on them and moves camera and layers against the input target. Rebuild creates the layers
 * as children of the scroller, and the next frame starts them, removes the old ones and lets
 * scrolling resume, so most tests call Rebuild and then Step before touching a layer. The scroller
 * is reached through a static instance, which the fixture clears around each test.
 */
#include <cmath>
#include <string>

#include "Game/Gameplay/Background/BackgroundLayer.h"
#include "Game/Gameplay/Background/PlacementGrid.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "SceneryTestSupport.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::BackgroundScroller;
using game::gameplay::BackgroundLayer;

class BackgroundScrollerTest : public SceneryTest
{
protected:
    void SetUp() override
    {
        SceneryTest::SetUp();
        // The instance must be empty before the script is added, because a scroller that finds
        // another one registered destroys its own object.
        BackgroundScroller::Instance = nullptr;
        m_Scroller = AddGameScript<BackgroundScroller>(*MakeGameObject("Background", {}), "Game", "BackgroundScroller");
    }

    void TearDown() override
    {
        BackgroundScroller::Instance = nullptr;
        // The scene's objects go while the base fixture is still set up, and only then does the
        // base tear down.
        GameSceneTest::DestroyRootHierarchies();
        SceneryTest::TearDown();
    }

    // Valid only after a Rebuild, since the layers array is filled there. The layer's grid exists
    // once a frame has started the layer.
    BackgroundLayer* Layer(const int32_t index)
    {
        return (*m_Scroller->layers)[index]->GetComponent<BackgroundLayer>();
    }

    // A piece of kind 1 on the layer at the position.
    GameObject* AddKind1Piece(const int32_t layer, const Vector3 position)
    {
        GameObject* const piece = WrapperOf<GameObject>(MakeGameObject("Piece", {212}));
        piece->get_transform()->set_position(position);
        // Adding the piece to the grid's list is what makes the scroller move it; its place in the
        // scene alone would not tie it to a layer.
        Layer(layer)->grid->kind1Pieces->Add(piece);
        return piece;
    }

    BackgroundScroller* m_Scroller = nullptr;
};

TEST_F(BackgroundScrollerTest, TheQualityLevelSetsTheLayersTheirDepthsAndNames)
{
    struct Case
    {
        int32_t stored; // -1: no stored level
        int32_t layers;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{-1, 3}})
    {
        // Clears the level stored by the previous case, so the -1 case really runs without one.
        DerozEngine::PlayerPrefs::DeleteAll();
        if (c.stored >= 0)
            SetIntPref(game::literals::PrefQualityLevel, c.stored);
        m_Scroller->Rebuild();
        Step(); // the layers start and the old ones go
        ASSERT_EQ(m_Scroller->layerCount, c.layers) << c.stored;
        ASSERT_EQ(m_Scroller->layers->Length(), c.layers);
        EXPECT_EQ(m_Scroller->get_transform()->get_childCount(), c.layers) << "the rebuild replaced the old layers";
        for (int32_t i = 0; i < c.layers; ++i)
        {
            GameObject* const layer = (*m_Scroller->layers)[i];
            // Names count from 1 while the index counts from 0: index 0 is BackgroundLayer1 with
            // depth 0, index 2 is BackgroundLayer3 with depth 4.
            EXPECT_EQ(Utf8(layer->get_name()), "BackgroundLayer" + std::to_string(i + 1));
            EXPECT_EQ(layer->get_transform()->get_parent(), m_Scroller->get_transform());
            EXPECT_EQ(Layer(i)->depth, 2 * i);
            EXPECT_EQ(Layer(i)->pieceCountMax, 6);
            EXPECT_NE(Layer(i)->grid, nullptr) << "the layer was started";
        }
    }

    // A level outside 0..2 keeps the count it had.
    SetIntPref(game::literals::PrefQualityLevel, 7);
    // The last case left three layers, which is also the count without a stored level. Setting 2
    // makes a kept count distinguishable from that default.
    m_Scroller->layerCount = 2;
    m_Scroller->Rebuild();
    EXPECT_EQ(m_Scroller->layerCount, 2);
}

TEST_F(BackgroundScrollerTest, ScrollingStaysOffUntilAHundredthOfASecondAfterARebuild)
{
    // Before the first build there are no layers to move: the frame passes.
    EXPECT_TRUE(m_Scroller->get_ScrollEnabled());
    EXPECT_NO_THROW(m_Scroller->Tick());
    EXPECT_TRUE(SameVector(CameraPosition(), Vector3(0.0f, 0.0f, 0.0f)));

    m_Scroller->Rebuild();
    EXPECT_FALSE(m_Scroller->get_ScrollEnabled());
    Step();
    EXPECT_TRUE(m_Scroller->get_ScrollEnabled()) << "one 0.02 s frame later";
}

TEST_F(BackgroundScrollerTest, PiecesScrollByKindAndDepthWhileAStoppedFollowLeavesCameraAndLayersAlone)
{
    m_Scroller->Rebuild();
    Step();
    m_Scroller->scrollSpeedKind1 = 0.25f;
    m_Scroller->verticalRange = 2.0f;
    m_Scroller->horizontalRange = 2.0f;
    // The target is well off centre, so a follow that was still running would visibly move the
    // camera.
    m_Input->target = Vector2(4.0f, 3.0f);
    GameObject* const near = AddKind1Piece(0, Vector3(1.0f, 1.0f, 5.0f));
    GameObject* const far = AddKind1Piece(2, Vector3(1.0f, 1.0f, 5.0f));

    // Turns the speed factor to -1, which stops the follow but not the pieces: they still move
    // left.
    m_Scroller->ReverseDirection();
    Step();
    Step();
    EXPECT_TRUE(SameVector(CameraPosition(), Vector3(0.0f, 0.0f, 0.0f))) << "speed factor -1: no follow";
    EXPECT_TRUE(SameVector((*m_Scroller->layers)[2]->get_transform()->get_position(), Vector3(0.0f, 0.0f, 0.0f)));
    // Two frames of 0.25 take x from 1 to 0.5. On the third layer two frames of 0.75 take it from
    // 1 to -0.5.
    EXPECT_TRUE(SameVector(near->get_transform()->get_position(), Vector3(0.5f, 1.0f, 0.0f))) << "0.25 a frame, z to 0";
    EXPECT_TRUE(SameVector(far->get_transform()->get_position(), Vector3(-0.5f, 1.0f, 0.0f)))
        << "the third layer: 0.75 a frame";

    // Following again: camera and layers move to the side away from the target.
    m_Scroller->set_SpeedFactor(1.0f);
    Step();
    EXPECT_LT(CameraPosition().x, 0.0f);
    EXPECT_LT(CameraPosition().y, 0.0f);
    EXPECT_LT((*m_Scroller->layers)[0]->get_transform()->get_position().x, 0.0f);
}

TEST_F(BackgroundScrollerTest, TimeStandingStillStopsTheScrollButNotTheFollow)
{
    m_Scroller->Rebuild();
    Step();
    m_Scroller->scrollSpeedKind1 = 0.25f;
    m_Scroller->verticalRange = 2.0f;
    m_Input->target = Vector2(0.0f, 3.0f);
    GameObject* const piece = AddKind1Piece(0, Vector3(1.0f, 1.0f, 0.0f));
    m_Scroller->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));

    // The scale is static, so it is put back to 1 further down.
    GameSceneTest::Clock::scale = 0.0f;
    Step();
    EXPECT_TRUE(SameVector(piece->get_transform()->get_position(), Vector3(1.0f, 1.0f, 0.0f))) << "no scroll";
    EXPECT_TRUE(SameVector(CameraPosition(), Vector3(0.0f, 0.0f, 0.0f))) << "the follow ran at a rate of 0";

    // The follow is what the time scale does not stop: with a frame time the
    // same call moves the camera.
    m_Scroller->FollowVertical();
    GameSceneTest::Clock::scale = 1.0f;
    Step();
    EXPECT_LT(CameraPosition().y, 0.0f);
    // One step of 0.25 from 1. The exact value also shows that the frame at scale 0 added nothing,
    // and quarters have no rounding error in a float.
    EXPECT_EQ(piece->get_transform()->get_position().x, 0.75f);
}

TEST_F(BackgroundScrollerTest, TargetsAreClampedAndDegenerateSizesGiveGoalsOfZero)
{
    m_Scroller->Rebuild();
    Step();
    m_Scroller->verticalRange = 2.0f;
    m_Scroller->horizontalRange = 2.0f;
    m_Movement->speed = 1000; // rate clamps at 1: the goal is reached at once

    // The target beyond the size counts as the size: y 5 -> camera goal
    // 5 / (0.4 * 5 * -0.5) = -5, layer 0 of 3: -5 / (5 * 0.5 * 0.5) = -4.
    m_Input->target = Vector2(0.0f, 50.0f);
    m_Scroller->FollowVertical();
    EXPECT_FLOAT_EQ(CameraPosition().y, -5.0f);
    EXPECT_FLOAT_EQ((*m_Scroller->layers)[0]->get_transform()->get_position().y, -4.0f);

    struct Case
    {
        float orthographicSize;
        float range;
        float factor;
    };
    // The first three cases each set one factor to 0, and the last sets all of them. Plain
    // division would give infinity or, where the clamped target is 0 too, NaN.
    for (const Case c :
         {Case{0.0f, 2.0f, 1.0f}, Case{5.0f, 0.0f, 1.0f}, Case{5.0f, 2.0f, 0.0f}, Case{0.0f, 0.0f, 0.0f}})
    {
        // Starting away from 0 proves the goal of 0 is applied: a follow that merely returned
        // early would leave the camera at 1.
        m_CameraObject->get_transform()->set_position(Vector3(1.0f, 1.0f, -10.0f));
        m_Scroller->orthoSize = c.orthographicSize;
        m_Scroller->verticalRange = m_Scroller->horizontalRange = c.range;
        m_Scroller->set_SpeedFactor(c.factor);
        m_Input->target = Vector2(3.0f, 3.0f);
        m_Scroller->FollowVertical();
        m_Scroller->FollowHorizontal();
        const Vector3 camera = CameraPosition();
        EXPECT_EQ(camera.x, 0.0f) << c.orthographicSize << " " << c.range << " " << c.factor;
        EXPECT_EQ(camera.y, 0.0f) << c.orthographicSize << " " << c.range << " " << c.factor;
        EXPECT_EQ(camera.z, -10.0f);
        // The camera comparisons already fail on NaN, which equals nothing, but the layer's
        // position has its own division and needs its own check.
        EXPECT_FALSE(std::isnan((*m_Scroller->layers)[1]->get_transform()->get_position().x));
    }
}

TEST_F(BackgroundScrollerTest, ASecondScrollerDestroysItsOwnObjectAndHidingClearsTheChildren)
{
    // Lets the fixture's scroller register itself before a rival is added.
    Step();
    EXPECT_EQ(BackgroundScroller::Instance, m_Scroller);
    Deroz::GameObject* const second = MakeGameObject("Second", {});
    AddGameScript<BackgroundScroller>(*second, "Game", "BackgroundScroller");
    EXPECT_EQ(BackgroundScroller::Instance, m_Scroller);
    // A PPtr looks the object up by its instance, so it reads as null after the destruction, when
    // the raw pointer would dangle.
    const PPtr<Object> secondPointer(second);
    Step();
    EXPECT_EQ(static_cast<Object*>(secondPointer), nullptr) << "destroyed at the end of the frame";

    m_Scroller->Rebuild();
    Step();
    m_Scroller->ToggleHidden();
    Step();
    EXPECT_FALSE(m_Scroller->get_ScrollEnabled());
    EXPECT_EQ(m_Scroller->get_transform()->get_childCount(), 0);
    m_Scroller->ToggleHidden();
    Step();
    EXPECT_TRUE(m_Scroller->get_ScrollEnabled());
    // The second toggle builds the layers anew, three of them as for no stored quality level, and
    // the step gives the scroll delay time to pass.
    EXPECT_EQ(m_Scroller->get_transform()->get_childCount(), 3);
}
} // namespace
