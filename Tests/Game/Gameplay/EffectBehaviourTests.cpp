#include <set>
#include <string>
#include <vector>

#include "EffectsTestSupport.h"
#include "Game/Gameplay/Effects/AnimatedEnemy.h"
#include "Game/Gameplay/Effects/BurstSpawner.h"
#include "Game/Gameplay/Effects/DebrisSpawner.h"
#include "Game/Gameplay/Effects/EffectBurst.h"
#include "Game/Gameplay/Effects/ExplosionEffect.h"
#include "Game/Gameplay/Effects/FrameRateMeter.h"
#include "Game/Gameplay/Effects/HitboxForwarder.h"
#include "Game/Gameplay/Effects/MaterialFloatRamp.h"
#include "Game/Gameplay/Effects/PopupPanel.h"
#include "Game/Gameplay/Effects/RandomTint.h"
#include "Game/Gameplay/Effects/SpriteAlphaCurve.h"
#include "Game/Gameplay/Effects/TriColourParticles.h"
#include "Game/Gameplay/Effects/TumblingDebris.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/UI/Graphics/Text.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using namespace game::gameplay;

// The material float of the effects, recorded.
struct BodyAndFloatStandIns
{
    // Starts at a value the ramp does not reach, so a missing write cannot pass for a real one. It
    // holds the last write of any material, so it suits tests with one writer.
    static inline float lastFloat = -1.0f;
    static void Install()
    {
        lastFloat = -1.0f;
        StandInInternalCall("DerozEngine.Shader::PropertyToID(System.String)", &PropertyToID);
        StandInInternalCall("DerozEngine.Material::SetFloat(System.Int32,System.Single)", &SetFloat);
        StandInInternalCall("DerozEngine.Renderer::get_material()", &GetMaterial);
    }
    // Every name gets the same ID and SetFloat ignores it, so the tests do not check which
    // property is written.
    static int32_t PropertyToID(System::String*) { return 1; }
    static void SetFloat(DerozEngine::Material*, int32_t, const float value) { lastFloat = value; }
    static DerozEngine::Material* GetMaterial(DerozEngine::Renderer*) { return EffectStandIns::material; }
};

// The animators' triggers, in order; class 95 stands for the animator.
struct TriggerStandIns
{
    static std::vector<std::string>& Triggers()
    {
        static std::vector<std::string> triggers;
        return triggers;
    }
    // The animator is not recorded, so with several in a scene only the number and order of the
    // triggers can be checked.
    static void SetTrigger(DerozEngine::Animator*, System::String* const name) { Triggers().push_back(Utf8(name)); }
    static void RegisterClasses()
    {
        Object::RegisterClass(95, 8, "Animator", sizeof(TestBehaviour<95>), &ProduceObject<TestBehaviour<95>>, false);
    }
};

class EffectBehaviourTest : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        BodyAndFloatStandIns::Install();
        // The list is static and would still hold the triggers of an earlier test.
        TriggerStandIns::Triggers().clear();
        StandInInternalCall("DerozEngine.Animator::SetTriggerString(System.String)", &TriggerStandIns::SetTrigger);
    }

    void RegisterTestClasses() override
    {
        EffectsTest::RegisterTestClasses();
        RegisterClassCallbacks(95, &TriggerStandIns::RegisterClasses, nullptr, nullptr, nullptr);
    }

    // A linear curve from (0, 0) to (1, 1).
    static DerozEngine::AnimationCurve* Rising()
    {
        // Tangents of 1 at both keys match the slope between them, which makes the curve straight:
        // its value equals its time, so 0.96 gives 0.96.
        auto* const keys = System::ArrayOf<DerozEngine::Keyframe>::From(
            System::Array::New(ManagedClassOf<DerozEngine::Keyframe>(), 2));
        (*keys)[0] = DerozEngine::Keyframe(0.0f, 0.0f, 1.0f, 1.0f);
        (*keys)[1] = DerozEngine::Keyframe(1.0f, 1.0f, 1.0f, 1.0f);
        return DerozEngine::AnimationCurve::New(keys);
    }
};

// With tinting on, the lifetime is the particles' duration plus the extra time, 2 + 0.5 = 2.5 s.
// With it off, it is a flat 1 s and the extra time is not added.
TEST_F(EffectBehaviourTest, AnExplosionLeavesAfterItsLongestParticlesPlusTheExtraOrAfterOneSecondUntinted)
{
    struct Case
    {
        bool tintParticles;
        float lifetime;
    };
    for (const Case c : {Case{true, 2.5f}, Case{false, 1.0f}})
    {
        Deroz::GameObject* const object = MakeGameObject("Explosion", {}, false);
        Deroz::GameObject* const child = MakeGameObject("Particles", {198});
        TransformOf(*child).SetParent(&TransformOf(*object), false);
        // Index 0 is the transform, so the particle system is at index 1. The duration has to be
        // set before activation, when the lifetime is worked out.
        EffectStandIns::SystemOf(WrapperOf<DerozEngine::Object>(child->GetComponentPtrAtIndex(1))).duration = 2.0f;
        auto* const explosion = AddGameScript<ExplosionEffect>(*object, "Gameplay", "ExplosionEffect");
        explosion->extraTime = 0.5f;
        explosion->tintSprites = false;
        explosion->tintParticles = c.tintParticles;
        explosion->particleGradients =
            System::ArrayOf<DerozEngine::Gradient*>::From(System::Array::New(DerozEngine::Gradient::s_Class, 1));
        (*explosion->particleGradients)[0] = DerozEngine::Gradient::New();
        // The wrapper is kept from before the end, because it can still be asked whether its
        // object is alive once that is destroyed.
        DerozEngine::GameObject* const wrapper = WrapperOf<DerozEngine::GameObject>(object);
        object->Activate();
        const double started = Clock::gameTime;
        // Stops 0.05 s before the end and then passes it by as much, so a frame of rounding either
        // way does not matter.
        StepFor(c.lifetime - 0.05);
        EXPECT_TRUE(DerozEngine::Object::op_Implicit(wrapper)) << c.lifetime;
        EXPECT_FLOAT_EQ(explosion->lifetime, c.lifetime);
        StepFor(0.1);
        EXPECT_FALSE(DerozEngine::Object::op_Implicit(wrapper)) << "gone by " << Clock::gameTime - started;
    }
}

// The limit is not a strict maximum: with 1 a burst may still give two pieces.
TEST_F(EffectBehaviourTest, ABurstOfAtMostOneGivesOneOrTwoPieces)
{
    DerozEngine::GameObject* const prefab = MakeSpritePrefab("Piece");
    Deroz::GameObject* const object = MakeGameObject("Burst", {}, false);
    auto* const burst = AddGameScript<BurstSpawner>(*object, "Gameplay", "BurstSpawner");
    EXPECT_EQ(burst->maxCount, 3);
    burst->prefab = prefab;
    burst->maxCount = 1;
    // The count is random, so one burst would prove little.
    for (int i = 0; i < 20; ++i)
    {
        // Pieces from earlier bursts are still there, so only the difference counts. The prefab
        // does not, as its name lacks the (Clone) suffix.
        const int before = CountNamed("Piece(Clone)");
        burst->SpawnBurst();
        const int spawned = CountNamed("Piece(Clone)") - before;
        EXPECT_TRUE(spawned == 1 || spawned == 2) << spawned;
    }
}

TEST_F(EffectBehaviourTest, AHalfSecondFadeReachesOneAtHalfASecond)
{
    Deroz::GameObject* const target = MakeGameObject("Target", {212});
    Deroz::GameObject* const object = MakeGameObject("Fade", {}, false);
    auto* const fade = AddGameScript<SpriteAlphaCurve>(*object, "Gameplay", "SpriteAlphaCurve");
    fade->duration = 0.5f;
    fade->fadeTarget = WrapperOf<DerozEngine::GameObject>(target);
    fade->alphaCurve = Rising();
    object->Activate();
    // 24 frames of 0.02 s are 0.48 s.
    for (int frame = 0; frame < 24; ++frame) // 0.48 s
        Step();
    // Elapsed is a fraction of the duration, not seconds: 0.48 / 0.5 = 0.96. The curve is
    // straight, so the alpha is the same number.
    EXPECT_NEAR(fade->elapsed, 0.96f, 1e-4f);
    EXPECT_NEAR(PieceStandIns::ColourOf(fade->fadeSprite).a, 0.96f, 1e-3f);
    Step(); // 0.5 s
    EXPECT_NEAR(fade->elapsed, 1.0f, 1e-4f);
    EXPECT_NEAR(PieceStandIns::ColourOf(fade->fadeSprite).a, 1.0f, 1e-3f);
}

// A pooled object is used again without being rebuilt, so OnSpawned has to undo what the last
// flight left behind.
TEST_F(EffectBehaviourTest, APooledFadingBulletRestartsItsFadeInItsFirstColour)
{
    Deroz::GameObject* const target = MakeGameObject("Target", {212});
    Deroz::GameObject* const object = MakeGameObject("Bullet", {}, false);
    auto* const bullet = AddGameScript<FadingBullet>(*object, "Gameplay", "FadingBullet");
    bullet->fadeTarget = WrapperOf<DerozEngine::GameObject>(target);
    bullet->alphaCurve = Rising();
    // Called by hand, since the object stays inactive and its start-up does not run.
    bullet->SetupFade();
    const Color first = bullet->fadeColor;
    // Imitates a bullet that was in use: partly faded, its sprite in another colour. If OnSpawned
    // took the colour from the sprite again, the red would come out as 0.2.
    bullet->elapsed = 0.7f;
    bullet->fadeSprite->set_color(Color{0.2f, 0.3f, 0.4f, 0.1f});
    bullet->OnSpawned();
    EXPECT_FLOAT_EQ(bullet->elapsed, 0.0f);
    EXPECT_FLOAT_EQ(bullet->fadeColor.r, first.r) << "the colour of its first set-up";
    EXPECT_FLOAT_EQ(bullet->fadeColor.g, first.g);
}

// Two scripts share one run because both need frames of 1/60 s: the ramp for its overshoot, the
// debris for its turn in a single frame.
TEST_F(EffectBehaviourTest, TheRampStopsBetweenOneAndOneAndAFrameAndTheDebrisTurnsElevenAndAHalfDegrees)
{
    Deroz::GameObject* const ramped = MakeGameObject("Ramp", {212}, false);
    auto* const ramp = AddGameScript<MaterialFloatRamp>(*ramped, "Gameplay", "MaterialFloatRamp");
    Deroz::GameObject* const debris = MakeGameObject("Debris", {50}, false);
    AddGameScript<TumblingDebris>(*debris, "Gameplay", "TumblingDebris");
    DerozEngine::Transform* const turned = WrapperOf<DerozEngine::GameObject>(debris)->get_transform();
    ramped->Activate();
    debris->Activate();
    // A frame is 0.02 s of unscaled time, so this factor of about 0.833 makes it 1/60 s of game
    // time.
    Clock::scale = (1.0f / 60.0f) / 0.02f;
    Step();
    EXPECT_NEAR(turned->get_eulerAngles().z, 11.5f, 1e-3f) << "690 degrees a second for 1/60 s";
    // The size is checked after a single frame and must be 1 before the element is read.
    ASSERT_EQ(EffectStandIns::forces.size(), 1u);
    EXPECT_FLOAT_EQ(EffectStandIns::forces[0].x, 150.0f);
    // Two more seconds, well past the point where the ramp stops.
    for (int i = 0; i < 120; ++i)
        Step();
    Clock::scale = 1.0f;
    EXPECT_GT(ramp->value, 1.0f);
    // The ramp grows by 1.2 / 60 = 0.02 a frame and stops once it is above 1, so it overshoots by
    // one frame's growth at most.
    EXPECT_LE(ramp->value, 1.0f + 1.2f / 60.0f + 1e-5f);
    EXPECT_FLOAT_EQ(BodyAndFloatStandIns::lastFloat, ramp->value) << "still written after the stop";
}

// Gradients and particle systems are paired by index, so a third system with only two gradients
// keeps its own colour.
TEST_F(EffectBehaviourTest, RandomTintColoursOnlyTheSystemsWithAGradient)
{
    Deroz::GameObject* const object = MakeGameObject("Tinted", {}, false);
    std::vector<DerozEngine::Object*> systems;
    for (int i = 0; i < 3; ++i)
    {
        Deroz::GameObject* const child = MakeGameObject("Particles", {198});
        TransformOf(*child).SetParent(&TransformOf(*object), false);
        systems.push_back(WrapperOf<DerozEngine::Object>(child->GetComponentPtrAtIndex(1)));
    }
    auto* const tint = AddGameScript<RandomTint>(*object, "Gameplay", "RandomTint");
    tint->tintSprites = false;
    tint->particleGradients =
        System::ArrayOf<DerozEngine::Gradient*>::From(System::Array::New(DerozEngine::Gradient::s_Class, 2));
    (*tint->particleGradients)[0] = DerozEngine::Gradient::New();
    (*tint->particleGradients)[1] = DerozEngine::Gradient::New();
    object->Activate();
    Step();
    EXPECT_FLOAT_EQ(EffectStandIns::SystemOf(systems[0]).startColour.a, 1.0f);
    EXPECT_FLOAT_EQ(EffectStandIns::SystemOf(systems[1]).startColour.a, 1.0f);
    EXPECT_FLOAT_EQ(EffectStandIns::SystemOf(systems[2]).startColour.a, 0.0f) << "no gradient for the third";
}

// The meter smooths the frame time from 0 upwards, so its first rates are far too high and the
// average falls toward the true rate from above.
TEST_F(EffectBehaviourTest, TheMeterAtASteadyThirtyFramesStartsHighAndSettlesTowardThirty)
{
    auto* const meter = AddGameScript<FrameRateMeter>(*MakeGameObject("Meter", {}), "Gameplay", "FrameRateMeter");
    // Asleep: the meter only reads its stats-hidden flag.
    auto* const ui =
        AddGameScript<game::framework::GameUI>(*MakeGameObject("GameUI", {}, false), "Framework", "GameUI");
    // Set by hand, because an inactive object does not wake and so cannot register itself.
    game::framework::GameUI::Instance = ui;
    Step();
    EXPECT_EQ(FrameRateMeter::Instance, meter);
    // Makes a frame 1/30 s of game time.
    Clock::scale = (1.0f / 30.0f) / 0.02f;
    meter->Measure(nullptr, 1.0f);
    Step();
    // One smoothing step covers a tenth of the way from 0 to 1/30, which gives 1/300 s and so a
    // rate of 300.
    EXPECT_NEAR(meter->averageFps, 300.0f, 0.5f) << "the smoothed delta starts at 0";
    float last = meter->averageFps;
    // With the first one these make 29 frames, about 0.967 s, so the one-second measurement is
    // still running. Each new rate is below those before it, so the average has to fall every
    // time.
    for (int i = 0; i < 28; ++i)
    {
        Step();
        EXPECT_LT(meter->averageFps, last);
        last = meter->averageFps;
    }
    EXPECT_GT(last, 30.0f);
    // After 29 steps about 5 percent of the gap is left (0.9 to the power 29), a rate near 31.5.
    // The average stays higher because it still includes the early frames.
    EXPECT_NEAR(1.0f / meter->smoothedDelta, 30.0f, 3.0f) << "the smoothed rate settles toward 30";
    StepFor(0.1);
    EXPECT_FALSE(meter->measuring) << "done after a second";

    ui->statsHidden = true;
    meter->Measure(nullptr, 1.0f);
    StepFor(0.2);
    // A new measurement starts its count at 0 and hidden stats add nothing to it, so frames of the
    // first run must not show here.
    EXPECT_EQ(meter->frames, 0) << "hidden stats count nothing";
    // The scale and both instances are static, and the next test would inherit them.
    Clock::scale = 1.0f;
    FrameRateMeter::Instance = nullptr;
    game::framework::GameUI::Instance = nullptr;
}

// A count of 0 is valid: the script still makes its array, with no elements, and runs on for a
// while without failing.
TEST_F(EffectBehaviourTest, ADebrisSpawnerOfNoPiecesSpawnsNothing)
{
    Deroz::GameObject* const object = MakeGameObject("Debris", {}, false);
    auto* const spawner = AddGameScript<DebrisSpawner>(*object, "Gameplay", "DebrisSpawner");
    spawner->count = 0;
    object->Activate();
    StepFor(2.5);
    ASSERT_NE(spawner->pieces, nullptr);
    EXPECT_EQ(spawner->pieces->Length(), 0);
}

// Show has to set the scale back to 0 itself, as the first showing leaves it at 1.
TEST_F(EffectBehaviourTest, APopupShownTwiceGrowsFromNothingEachTime)
{
    Deroz::GameObject* const panel = MakeGameObject("Popup", {}, false);
    Deroz::GameObject* const content = MakeGameObject("Content", {});
    TransformOf(*content).SetParent(&TransformOf(*panel), false);
    DerozEngine::UI::Text* const label = AddUIControl<DerozEngine::UI::Text>("Label", "Text");
    label->get_transform()->SetParent(WrapperOf<DerozEngine::GameObject>(content)->get_transform(), false);
    auto* const popup = AddGameScript<PopupPanel>(*panel, "Gameplay", "PopupPanel");
    // The curve runs over a fraction of the duration, so the scale reaches 1 after 0.2 s.
    popup->scaleCurve = Rising();
    popup->scaleDuration = 0.2f;
    // Waking switches the panel off again, so the object is inactive straight after its own
    // activation.
    panel->Activate();
    EXPECT_FALSE(panel->IsActive()) << "hidden from its wake";
    DerozEngine::Transform* const scaled = WrapperOf<DerozEngine::GameObject>(content)->get_transform();
    for (int shown = 0; shown < 2; ++shown)
    {
        popup->Show(System::String::NewUtf8("12"));
        EXPECT_TRUE(panel->IsActive());
        // Read before any frame is stepped: the zero must be there at once, or the panel would
        // flash at full size.
        EXPECT_FLOAT_EQ(scaled->get_localScale().x, 0.0f) << shown;
        // Longer than the 0.2 s of growth, so the scale must have stopped at the curve's end.
        StepFor(0.3);
        EXPECT_NEAR(scaled->get_localScale().x, 1.0f, 1e-3f) << shown;
    }
    EXPECT_EQ(Utf8(label->get_text()), "12");
}

// Set-up without an actor does not fail: the owner just stays null, and the error comes only when
// the hitbox is asked something.
TEST_F(EffectBehaviourTest, AHitboxWithoutAnActorRaisesOnEveryQuery)
{
    Deroz::GameObject* const parent = MakeGameObject("Plain", {});
    Deroz::GameObject* const box = MakeGameObject("Box", {});
    TransformOf(*box).SetParent(&TransformOf(*parent), false);
    auto* const hitbox = AddGameScript<HitboxForwarder>(*box, "Gameplay", "HitboxForwarder");
    EXPECT_EQ(hitbox->owner, nullptr);
    EXPECT_ANY_THROW(hitbox->TakeDamage(1, nullptr, 1.0f));
    EXPECT_ANY_THROW(hitbox->WouldSurvive(1, 1.0f));
    EXPECT_ANY_THROW(hitbox->IsFalse(true));
}
TEST_F(EffectBehaviourTest, AnAnimatedEnemyStartsOneOfTheFourDigitTriggersAndLeavesAfterNineSeconds)
{
    std::vector<DerozEngine::GameObject*> enemies;
    std::vector<AnimatedEnemy*> behaviours;
    // With four equally likely triggers, the chance that 24 enemies all draw the same one is
    // practically nil, so asking for two different ones is reliable.
    for (int i = 0; i < 24; ++i)
    {
        Deroz::GameObject* const object = MakeGameObject("Animated", {95}, false);
        auto* const enemy = AddGameScript<AnimatedEnemy>(*object, "Gameplay", "AnimatedEnemy");
        enemy->team = 1;
        // Kept apart from the behaviours, as the object's wrapper is what is asked later whether
        // the enemy still exists.
        enemies.push_back(WrapperOf<DerozEngine::GameObject>(object));
        behaviours.push_back(enemy);
        object->Activate();
    }
    // The start-up that draws the trigger runs in this frame, so the enemies may be disabled only
    // after it.
    Step();
    // Their movement and firing need a whole game scene: only the start and
    // its delayed despawn are looked at.
    for (AnimatedEnemy* const enemy : behaviours)
        enemy->set_enabled(false);
    // One trigger per enemy. An extra or missing one would go unnoticed in the set of distinct
    // names below.
    ASSERT_EQ(TriggerStandIns::Triggers().size(), enemies.size());
    std::set<std::string> seen;
    for (const std::string& trigger : TriggerStandIns::Triggers())
    {
        EXPECT_TRUE(trigger == "1" || trigger == "2" || trigger == "3" || trigger == "4") << trigger;
        seen.insert(trigger);
    }
    EXPECT_GE(seen.size(), 2u) << "a random one of the four";
    // With the first frame this makes 8.92 s, just short of nine, and the next 0.2 s goes past it.
    // The despawn comes although the behaviour is disabled.
    StepFor(8.9);
    EXPECT_TRUE(DerozEngine::Object::op_Implicit(enemies[0]));
    StepFor(0.2);
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(enemies[0])) << "despawned 9 s after its start";
}
} // namespace

namespace
{
// The end clip and the final particles wait for the main particles' duration. Of two clips only
// the first can be drawn, so the result is known despite the random choice.
TEST_F(EffectBehaviourTest, ABurstNeverPicksItsListsLastClipAndFollowsItsMainParticlesWithTheFinalOnes)
{
    auto* const clips =
        System::ArrayOf<DerozEngine::AudioClip*>::From(System::Array::New(DerozEngine::AudioClip::s_Class, 2));
    (*clips)[0] = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    (*clips)[1] = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    const auto particles = []
    {
        Deroz::GameObject* const child = MakeGameObject("Particles", {198});
        return WrapperOf<DerozEngine::ParticleSystem>(child->GetComponentPtrAtIndex(1));
    };
    // Twelve bursts make 24 draws. If the second clip could come up, it would almost surely do so
    // here.
    for (int burstIndex = 0; burstIndex < 12; ++burstIndex)
    {
        Deroz::GameObject* const object = MakeGameObject("Burst", {::AudioSource::kClassID}, false);
        // The source must stay silent on waking, so that only the burst decides what is played.
        ComponentOf<::AudioSource>(*object).m_PlayOnAwake = false;
        auto* const sound = AddGameScript<game::SoundEffect>(*object, "Game", "SoundEffect");
        sound->source = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*object));
        auto* const burst = AddGameScript<EffectBurst>(*object, "Gameplay", "EffectBurst");
        burst->startClips = clips;
        burst->endClips = clips;
        burst->colourGradient = DerozEngine::Gradient::New();
        burst->mainParticles = particles();
        burst->finalParticles = particles();
        // Has to be set before activation, so that the burst finds it when it starts.
        EffectStandIns::SystemOf(burst->mainParticles).duration = 0.5f;
        object->Activate();
        Step();
        EXPECT_EQ(burst->startClip, (*clips)[0]) << "kept as it is: the last clip is never drawn";
        EXPECT_EQ(burst->endClip, (*clips)[0]);
        EXPECT_TRUE(EffectStandIns::SystemOf(burst->mainParticles).playing);
        // The final particles must not have started with the main ones, so the single play counted
        // below can only come from the delay.
        EXPECT_EQ(EffectStandIns::SystemOf(burst->finalParticles).plays, 0);
        StepFor(0.55);
        EXPECT_EQ(EffectStandIns::SystemOf(burst->finalParticles).plays, 1) << "after the main duration";
    }
}
} // namespace

namespace
{
// A gradient with one key has the same colour at every time, so the expected result does not
// depend on where the script evaluates it.
DerozEngine::Gradient* OneColour(const Color colour)
{
    auto* const keys = System::ArrayOf<DerozEngine::GradientColorKey>::From(
        System::Array::New(ManagedClassOf<DerozEngine::GradientColorKey>(), 1));
    (*keys)[0] = DerozEngine::GradientColorKey::New(colour, 0.0f);
    DerozEngine::Gradient* const gradient = DerozEngine::Gradient::New();
    gradient->set_colorKeys(keys);
    return gradient;
}

// The first three children are matched with the three gradients by position. A third child without
// particles is allowed and must not keep the other two from being coloured.
TEST_F(EffectBehaviourTest, TriColourParticlesStartEachChildInItsOwnGradientAndSkipAThirdWithoutParticles)
{
    const Color colours[] = {Color{1.0f, 0.0f, 0.0f, 1.0f}, Color{0.0f, 1.0f, 0.0f, 1.0f},
                             Color{0.0f, 0.0f, 1.0f, 1.0f}};
    for (const bool thirdHasParticles : {true, false})
    {
        Deroz::GameObject* const object = MakeGameObject("TriColour", {}, false);
        std::vector<DerozEngine::Object*> systems;
        for (int i = 0; i < 3; ++i)
        {
            const bool particles = i < 2 || thirdHasParticles;
            Deroz::GameObject* const child = particles ? MakeGameObject("Part", {198}) : MakeGameObject("Part", {});
            TransformOf(*child).SetParent(&TransformOf(*object), false);
            // Only the third child can lack particles, so the index in this list still matches the
            // index of its colour.
            if (particles)
                systems.push_back(WrapperOf<DerozEngine::Object>(child->GetComponentPtrAtIndex(1)));
        }
        auto* const effect = AddGameScript<TriColourParticles>(*object, "Gameplay", "TriColourParticles");
        effect->gradient0 = OneColour(colours[0]);
        effect->gradient1 = OneColour(colours[1]);
        effect->gradient2 = OneColour(colours[2]);
        // Gradients and children have to be in place by now, as the script looks up its parts and
        // colours them when it starts.
        object->Activate();
        Step();
        for (size_t i = 0; i < systems.size(); ++i)
        {
            const Color shown = EffectStandIns::SystemOf(systems[i]).startColour;
            EXPECT_FLOAT_EQ(shown.r, colours[i].r) << i << " " << thirdHasParticles;
            EXPECT_FLOAT_EQ(shown.g, colours[i].g) << i << " " << thirdHasParticles;
            EXPECT_FLOAT_EQ(shown.b, colours[i].b) << i << " " << thirdHasParticles;
        }
        // The third child is found even when it has no particles: only the colouring is skipped,
        // not the lookup.
        EXPECT_EQ(effect->part2, WrapperOf<DerozEngine::Object>(&TransformOf(*object).GetChild(2)->GetGameObject()));
    }
}
} // namespace
