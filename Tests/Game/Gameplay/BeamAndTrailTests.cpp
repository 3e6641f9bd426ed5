#include <string>

#include "EffectsTestSupport.h"
#include "Game/Gameplay/Effects/LightningBeam.h"
#include "Game/Gameplay/Effects/SmoothedTrailLine.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Canvas/CanvasGroup.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::gameplay::ChargedBeamWeapon;
using game::gameplay::LightningBeam;
using game::gameplay::SmoothedTrailLine;

class BeamTest : public EffectsTest
{
protected:
    // A beam on a child of a holder at (0, 1): one-wide curves, particles
    // from an inactive prefab.
    LightningBeam* MakeBeam(const float smoothness, const float growSpeed, const float segmentLength)
    {
        Deroz::GameObject* const holder = MakeGameObject("Weapon", {});
        m_Holder = WrapperOf<DerozEngine::GameObject>(holder);
        m_Holder->get_transform()->set_position(Vector3(0.0f, 1.0f, 0.0f));
        Deroz::GameObject* const object = MakeGameObject("Beam", {120}, false);
        // Parented before activation, so the beam already has its holder when it starts. The
        // beam's origin is therefore (0, 1).
        TransformOf(*object).SetParent(&TransformOf(*holder), false);
        auto* const beam = AddGameScript<LightningBeam>(*object, "Gameplay", "LightningBeam");
        beam->particlePrefab = MakeParticlePrefab("Spark");
        beam->hitEffectPrefab = MakeSpritePrefab("HitEffect");
        beam->widthCurve = Flat(1.0f);
        beam->fadeCurve = Flat(0.5f);
        beam->smoothness = smoothness;
        beam->growSpeed = growSpeed;
        beam->segmentLength = segmentLength;
        beam->team = 0;
        // Index 0 is the transform, so index 1 is the line renderer. Each call overwrites m_Line,
        // which then refers to the newest beam.
        m_Line = WrapperOf<DerozEngine::LineRenderer>(object->GetComponentPtrAtIndex(1));
        object->Activate();
        return beam;
    }

    // An actor of the team on an inactive object with a hit box child; the
    // line cast hits the box.
    game::Actor* PlaceActor(const int32_t team)
    {
        Deroz::GameObject* const object = MakeGameObject("Enemy", {}, false);
        auto* const actor = AddGameScript<game::Actor>(*object, "Game", "Actor");
        actor->team = team;
        actor->damageable = true;
        actor->maxHealth = 1000.0f;
        // Enough health to outlast the whole test, so the health lost can be read as the number of
        // hits.
        actor->health = 1000.0f;
        actor->showHealthUi = false;
        actor->flashOnHit = false;
        Deroz::GameObject* const box = MakeGameObject("Box", {56});
        TransformOf(*box).SetParent(&TransformOf(*object), false);
        EffectStandIns::hitCollider = WrapperOf<DerozEngine::Collider2D>(box->GetComponentPtrAtIndex(1));
        return actor;
    }

    // The tip is the last control point, so the beam must have started and hold at least one
    // point.
    float TipX(LightningBeam* const beam) { return beam->points->get_Item(beam->points->get_Count() - 1).x; }

    DerozEngine::GameObject* m_Holder = nullptr;
    DerozEngine::LineRenderer* m_Line = nullptr;
};

TEST_F(BeamTest, SmoothnessSetsTheSamplesPerControlPointAndTheParticles)
{
    struct Case
    {
        float smoothness;
        int32_t particles;
        int32_t samples; // for the two control points
    };
    // A smoothness of 2 gives 2 * 2 = 4 samples. A smoothness of 0 still draws the two control
    // points themselves and makes no particles.
    for (const Case c : {Case{0.0f, 0, 2}, Case{2.0f, 22, 4}})
    {
        // A segment length of 100 is far beyond the tip's reach, which keeps the beam at two
        // control points.
        LightningBeam* const beam = MakeBeam(c.smoothness, 1.0f, 100.0f);
        Step();
        EXPECT_EQ(beam->particles->Length(), c.particles) << c.smoothness;
        EXPECT_EQ(beam->points->get_Count(), 2);
        beam->SetTarget(5.0f, 1.0f);
        Step();
        ASSERT_NE(beam->curvePoints, nullptr);
        EXPECT_EQ(beam->curvePoints->Length(), c.samples) << c.smoothness;
        EXPECT_EQ(EffectStandIns::LineOf(m_Line).positions.size(), static_cast<size_t>(c.samples));
        EXPECT_FLOAT_EQ(EffectStandIns::LineOf(m_Line).startWidth, 0.1f) << "width curve 1 x scale 0.1";
    }
}

TEST_F(BeamTest, HeldForOneFrameItGrowsOnceThenFadesForAThirdOfASecondAndResets)
{
    LightningBeam* const beam = MakeBeam(1.0f, 10.0f, 100.0f);
    Step();
    beam->SetTarget(5.0f, 1.0f);
    Step();
    EXPECT_NEAR(TipX(beam), 0.2f, 1e-5f) << "10 units a second for one 0.02 s frame";
    EXPECT_FALSE(beam->active) << "the holder must ask again";

    int frames = 0;
    // The tip returns to 0 only at the reset, and the cap of 100 frames ends the loop if that
    // never happens.
    while (TipX(beam) != 0.0f && frames < 100)
    {
        Step();
        ++frames;
        // Skipped on the reset frame, where tip and width are already 0.
        if (TipX(beam) != 0.0f)
        {
            EXPECT_NEAR(TipX(beam), 0.2f, 1e-5f) << "no growth while fading";
            EXPECT_FLOAT_EQ(EffectStandIns::LineOf(m_Line).startWidth, 0.5f) << "the fade curve's width";
        }
    }
    // A third of a second is 16.7 frames. The tolerance of 0.04 s admits 15 to 18.
    EXPECT_NEAR(frames * 0.02f, 1.0f / 3.0f, 0.04f) << frames << " frames";
    EXPECT_EQ(beam->points->get_Count(), 2);
    EXPECT_FLOAT_EQ(beam->points->get_Item(1).y, 1.0f) << "a zero-length beam at the holder";
    EXPECT_FLOAT_EQ(EffectStandIns::LineOf(m_Line).startWidth, 0.0f);
    EXPECT_FLOAT_EQ(EffectStandIns::materialColour.a, 1.0f) << "the material is opaque again";
}

TEST_F(BeamTest, TheTipStopsAtTheViewsRightEdge)
{
    LightningBeam* const beam = MakeBeam(1.0f, 50.0f, 100.0f);
    Step();
    // At 50 units a second the tip gains 1 unit a frame, so 30 frames would carry it far past the
    // edge at x = 8 if nothing stopped it.
    for (int i = 0; i < 30; ++i)
    {
        beam->SetTarget(20.0f, 1.0f);
        Step();
    }
    EXPECT_GE(TipX(beam), 8.0f);
    EXPECT_LT(TipX(beam), 9.0f) << "one frame's growth past the edge at most";
    EXPECT_EQ(beam->points->get_Count(), 2);
}

TEST_F(BeamTest, ItHurtsOnlyAHostileActorInItsLineAboutEveryFifteenHundredths)
{
    struct Case
    {
        int32_t team;
        float minHits;
        float maxHits;
    };
    // The beam is on team 0, so the first actor is on its own side. One hit each 0.15 s makes
    // about 6.7 in a second, and the bounds of 6 and 8 leave room for frame rounding.
    for (const Case c : {Case{0, 0.0f, 0.0f}, Case{1, 6.0f, 8.0f}})
    {
        LightningBeam* const beam = MakeBeam(1.0f, 10.0f, 0.5f);
        game::Actor* const actor = PlaceActor(c.team);
        Step();
        // 60 frames a second for one second.
        Clock::scale = (1.0f / 60.0f) / 0.02f;
        for (int frame = 0; frame < 60; ++frame)
        {
            beam->SetTarget(20.0f, 1.0f);
            Step();
        }
        Clock::scale = 1.0f;
        const float hits = 1000.0f - actor->health;
        EXPECT_GE(hits, c.minHits) << "team " << c.team;
        EXPECT_LE(hits, c.maxHits) << "team " << c.team;
        // Holds for both teams: the line was tested even where nobody was hurt, so it was the team
        // that prevented the damage.
        EXPECT_GT(EffectStandIns::linecasts, 0);
        // The counter is static and would otherwise carry over into the next case.
        EffectStandIns::linecasts = 0;
    }
}

TEST_F(BeamTest, TheChargedWeaponHoldsTheBeamAndItsAimLineGrowsWithTheCharge)
{
    // The game UI's menu is closed and the input off, so the aim is the
    // weapon's last one.
    Deroz::GameObject* const ui = MakeGameObject("GameUI", {}, false);
    auto* const gameUI = AddGameScript<game::framework::GameUI>(*ui, "Framework", "GameUI");
    Deroz::GameObject* const menu = MakeGameObject("Menu", {::UI::CanvasGroup::kClassID}, false);
    gameUI->menuRoot = WrapperOf<DerozEngine::CanvasGroup>(menu->GetComponentPtrAtIndex(1));
    // Set by hand because the UI object is never activated. It is cleared at the end of the test
    // so that it does not outlast the scene.
    game::framework::GameUI::Instance = gameUI;
    m_Input->inputEnabled = false;

    Deroz::GameObject* const beamPrefab = MakeGameObject("BeamPrefab", {120}, false);
    auto* const prefabBeam = AddGameScript<LightningBeam>(*beamPrefab, "Gameplay", "LightningBeam");
    prefabBeam->widthCurve = Flat(1.0f);
    prefabBeam->fadeCurve = Flat(0.0f);
    prefabBeam->smoothness = 0.0f;
    prefabBeam->segmentLength = 100.0f;

    Deroz::GameObject* const object = MakeGameObject("Weapon", {120}, false);
    auto* const weapon = AddGameScript<ChargedBeamWeapon>(*object, "Gameplay", "ChargedBeamWeapon");
    weapon->muzzle = weapon->get_transform();
    weapon->beamPrefab = WrapperOf<DerozEngine::GameObject>(beamPrefab);
    object->Activate();
    Step();
    ASSERT_NE(weapon->beam, nullptr);
    EXPECT_EQ(weapon->beam->get_transform()->get_parent(), weapon->get_transform());
    auto* const beam = weapon->beam->GetComponent<LightningBeam>();

    // 1/3 s of charging fills it; held, the beam is active in each frame.
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_TRUE(weapon->TryFire(20.0f, 0.0f, 0.0f));
        EXPECT_TRUE(beam->active);
        Step();
    }
    EXPECT_FLOAT_EQ(weapon->get_Charge(), 100.0f);
    Step();
    // One frame without a request drains 300 * 0.02 = 6.
    EXPECT_FLOAT_EQ(weapon->get_Charge(), 94.0f) << "300 a second drained without a charge";

    // Charge 50 with the last aim on the right edge: halfway there.
    weapon->SetCharge(50.0f);
    // Marks the weapon as charging so that this Tick does not drain it first: a drain of 6 would
    // leave 44 and a shorter line.
    weapon->chargedThisFrame = true;
    weapon->lastAim = Vector2(8.0f, 0.0f);
    weapon->Tick();
    const auto& positions = EffectStandIns::LineOf(weapon->aimLine).positions;
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_TRUE(SameVector(positions[0], Vector3(0.0f, 0.0f, 0.0f)));
    // Half the charge covers half of the 8 units from the muzzle to the right edge.
    EXPECT_NEAR(positions[1].x, 4.0f, 1e-4f);
    EXPECT_NEAR(positions[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(weapon->lastAim.x, 8.0f, 1e-4f);
    game::framework::GameUI::Instance = nullptr;
}

// Builds a trail under a holder at the origin. Its samples are three for each control point, the
// control points being the origin, the recorded points and the moving end.
class TrailTest : public EffectsTest
{
protected:
    SmoothedTrailLine* MakeTrail()
    {
        Deroz::GameObject* const holder = MakeGameObject("Holder", {});
        Deroz::GameObject* const object = MakeGameObject("Trail", {120}, false);
        TransformOf(*object).SetParent(&TransformOf(*holder), false);
        auto* const trail = AddGameScript<SmoothedTrailLine>(*object, "Gameplay", "SmoothedTrailLine");
        // The gradient has to be assigned before activation, since the line is drawn from the
        // first update on.
        trail->colors = DerozEngine::Gradient::New();
        m_Line = WrapperOf<DerozEngine::LineRenderer>(object->GetComponentPtrAtIndex(1));
        object->Activate();
        return trail;
    }

    DerozEngine::LineRenderer* m_Line = nullptr;
};

TEST_F(TrailTest, TheFirstFrameDrawsSixSamplesFromTheOriginToTheEnd)
{
    SmoothedTrailLine* const trail = MakeTrail();
    Step();
    // Nothing is recorded yet, so origin and end are the only two control points: 2 * 3 = 6
    // samples.
    EXPECT_EQ(trail->points->get_Count(), 0);
    ASSERT_NE(trail->curvePoints, nullptr);
    EXPECT_EQ(trail->curvePoints->Length(), 6) << "smoothness 3 over origin and end";
    EXPECT_EQ(EffectStandIns::LineOf(m_Line).positions.size(), 6u) << "drawn from the first update on";
}

TEST_F(TrailTest, AnEndExactlyTheSpacingAwayIsNotRecorded)
{
    SmoothedTrailLine* const trail = MakeTrail();
    Step();
    trail->SetEnd(1.0f, 0.0f);
    // The distance must be greater than 1, not equal to it. With no recorded point yet it is
    // measured from the origin.
    trail->RecordIfFar();
    EXPECT_EQ(trail->points->get_Count(), 0);
    // The end is placed anew, so the second attempt starts from a known distance just past the
    // limit.
    trail->SetEnd(1.001f, 0.0f);
    trail->RecordIfFar();
    ASSERT_EQ(trail->points->get_Count(), 1);
    EXPECT_FLOAT_EQ(trail->end.x, 1.011f) << "the end moves on by 0.01";
}

TEST_F(TrailTest, TenMinutesOfFramesKeepThePointCountFlat)
{
    SmoothedTrailLine* const trail = MakeTrail();
    int32_t most = 0;
    int32_t atOneMinute = 0;
    for (int frame = 1; frame <= 36000; ++frame)
    {
        Step();
        // The peak is taken over each frame, so a brief growth between the two compared frames
        // would still show.
        most = std::max(most, trail->controlPoints->Length());
        // Frame 3000 is one minute at 0.02 s a frame. By then points leave the view as fast as new
        // ones are recorded.
        if (frame == 3000)
            atOneMinute = trail->controlPoints->Length();
    }
    EXPECT_LE(most, 12) << "at most the points within the 16-unit view, spaced over a unit apart";
    EXPECT_EQ(trail->controlPoints->Length(), atOneMinute);
    EXPECT_EQ(trail->curvePoints->Length(), 3 * trail->controlPoints->Length());
    // Over 36000 frames this is an average of more than 0.19 units a frame, so the flat count does
    // not come from a trail that stood still.
    EXPECT_GT(trail->end.x, 7000.0f) << "the end ran on all the while";
}
} // namespace
