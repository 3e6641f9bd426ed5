/*
 * Drives the spectrum visualiser and the pooled colour burst on real particle systems, with the
 * audio spectrum replaced by a fake. The fake gives every band one level, the visualiser turns
 * that level into beat sizes and particle sizes, and the tests read both back after stepping
 * frames. The fixture brings up the job system and the time and quality managers before a test
 * makes its systems, and takes them down in a set order. The burst fixture derives from it to
 * reuse the systems, the tween runner and the clock.
 */
#include "Game/Framework/ColorBurstEffect.h"
#include "Game/Framework/SpectrumVisualiser.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Audio/AudioListener.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
using game::framework::SpectrumVisualiser;

// The output spectrum the test plays: every band at the level.
struct FakeSpectrum
{
    static inline float level = 0.0f;
    static void Get(System::ArrayOf<float>* const samples, int32_t, DerozEngine::FFTWindow)
    {
        // Fills as many samples as the caller's array holds and ignores channel and window. As all
        // bands are equal, a test need not know which bands feed A, B or C.
        for (int32_t i = 0; i < samples->Length(); ++i)
            samples->Data()[i] = level;
    }
};

// Three real particle systems beside the visualiser, on the game scene's
// scripts and clock.
class SpectrumVisualiserTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Started before any particle system is made; its counterpart is the last call in
        // TearDown, after the base has taken the scene down.
        InitializeJobSystem(0);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        SetManagerInContext(kTimeManager, m_Time);
        m_Time->ResetTime(true);
        m_Quality = Create<QualitySettings>(QualitySettings::kClassID);
        m_Quality->Reset();
        SetManagerInContext(kQualitySettings, m_Quality);
        StandInInternalCall(
            "DerozEngine.AudioListener::GetSpectrumDataHelper(System.Single[],System.Int32,DerozEngine.FFTWindow)",
            &FakeSpectrum::Get);
        FakeSpectrum::level = 0.0f;
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
    }

    void TearDown() override
    {
        // Updates still in progress must finish before the managers and the systems they work on
        // go away.
        ParticleSystem::WaitForUpdates(true);
        // Clears the context entries so that they do not keep pointing at this test's managers.
        SetManagerInContext(kTimeManager, nullptr);
        SetManagerInContext(kQualitySettings, nullptr);
        GameSceneTest::TearDown();
        CleanupJobSystem();
    }

    // Adds to the base's registrations the native classes that this fixture creates by class ID.
    void RegisterTestClasses() override
    {
        GameSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
        RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // A stopped system of start size 1 holding three particles.
    Deroz::GameObject* MakeSystem(const char* name, const int32_t maxParticles = 10)
    {
        Deroz::GameObject* const object = MakeGameObject(name, {ParticleSystem::kClassID});
        ParticleSystem& system = ComponentOf<ParticleSystem>(*object);
        system.Stop();
        // Removes anything already emitted, so the three particles from Emit below are the only
        // ones and FirstSize reads one of them.
        system.Clear(false, false);
        system.GetSettings().playOnAwake = false;
        system.GetInitialModule().startSize.minMaxState = MinMaxCurve::kModeScalar;
        system.GetInitialModule().startSize.scalar = 1.0f;
        // The scalar is written directly into the curve, so the flag for its optimised form has to
        // be rebuilt by hand to match.
        system.GetInitialModule().startSize.isOptimized = system.GetInitialModule().startSize.BuildOptimizedCurves();
        // The visualiser sizes its buffers by this limit, not by the live particles: the default
        // 10 is the length the buffer test expects.
        system.GetInitialModule().maxNumParticles = maxParticles;
        system.GetShapeModule().enabled = false;
        WrapperOf<DerozEngine::ParticleSystem>(&system)->Emit(3);
        return object;
    }

    // Copies the live particles into a new array and returns the size of the first. An empty
    // system gives -1, which matches no expected size, so it fails instead of passing on an unset
    // entry. The 16 entries cover the default limit of 10.
    static float FirstSize(Deroz::GameObject* const object)
    {
        DerozEngine::ParticleSystem* const system =
            WrapperOf<DerozEngine::ParticleSystem>(&ComponentOf<ParticleSystem>(*object));
        SpectrumVisualiser::Particles* const buffer = SpectrumVisualiser::Particles::From(
            System::Array::New(ManagedClassOf<DerozEngine::ParticleSystem::Particle>(), 16));
        return system->GetParticles(buffer) > 0 ? buffer->Data()[0].m_Size : -1.0f;
    }

    SpectrumVisualiser* MakeVisualiser()
    {
        m_A = MakeSystem("A");
        m_B = MakeSystem("B");
        m_C = MakeSystem("C");
        auto* const visualiser =
            AddGameScript<SpectrumVisualiser>(*MakeGameObject("Visualiser", {}), "Framework", "SpectrumVisualiser");
        // The three objects are assigned before any frame runs, so the caller's first Step already
        // finds them.
        visualiser->ObjectA = WrapperOf<DerozEngine::GameObject>(m_A);
        visualiser->ObjectB = WrapperOf<DerozEngine::GameObject>(m_B);
        visualiser->ObjectC = WrapperOf<DerozEngine::GameObject>(m_C);
        return visualiser;
    }

    TimeManager* m_Time = nullptr;
    QualitySettings* m_Quality = nullptr;
    // Set by MakeVisualiser and null until then; the burst test never fills them.
    Deroz::GameObject* m_A = nullptr;
    Deroz::GameObject* m_B = nullptr;
    Deroz::GameObject* m_C = nullptr;
};

TEST_F(SpectrumVisualiserTest, ALoudBeatAddsAtMostAFifthAndQuietMusicDecaysToHalfTheBeat)
{
    FakeSpectrum::level = 0.9f;
    SpectrumVisualiser* const visualiser = MakeVisualiser();
    Step();
    // The level 0.9 is capped at 0.2 before it is added to 1, which gives 1.2.
    EXPECT_FLOAT_EQ(visualiser->BeatSizeA, 1.2f);
    EXPECT_FLOAT_EQ(visualiser->BeatSizeC, 1.2f);
    ASSERT_NE(visualiser->Spectrum, nullptr);
    EXPECT_EQ(visualiser->Spectrum->Length(), 64);

    // Quiet from here: every frame the peak shrinks by 0.96 down to 0.6.
    FakeSpectrum::level = 0.05f;
    Step();
    // Two decays after two frames, as the loud frame already counts: 1.2, then 1.152, then about
    // 1.106.
    EXPECT_NEAR(FirstSize(m_B), 1.2f * 0.96f * 0.96f, 1e-4f);
    // Long enough to reach the floor: 17 decays bring 1.2 just below 0.6, as 0.96 to the 17th is
    // about 0.4996, and from there the size is held at half the beat.
    StepFor(2.0);
    for (Deroz::GameObject* const system : {m_A, m_B, m_C})
        EXPECT_NEAR(FirstSize(system), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(visualiser->BeatSizeA, 1.2f) << "a quiet beat keeps the last beat size";

    // A band just above the threshold adds only itself.
    FakeSpectrum::level = 0.08f;
    StepFor(0.05);
    // 0.08 stays under the 0.2 cap, so the beat is 1 + 0.08. The earlier 0.05 left the beat size
    // alone, so the threshold lies between the two levels.
    EXPECT_FLOAT_EQ(visualiser->BeatSizeB, 1.08f);
}

TEST_F(SpectrumVisualiserTest, ABufferGrowsWithItsSystemAndKeepsItsSizeWhenTheSystemShrinks)
{
    SpectrumVisualiser* const visualiser = MakeVisualiser();
    Step();
    ASSERT_NE(visualiser->BufferA, nullptr);
    EXPECT_EQ(visualiser->BufferA->Length(), 10);
    // Kept to compare the array itself and not only its length: after the limit drops to 4 the
    // same buffer must still be in use.
    SpectrumVisualiser::Particles* const first = visualiser->BufferA;

    ComponentOf<ParticleSystem>(*m_A).GetInitialModule().maxNumParticles = 4;
    Step();
    EXPECT_EQ(visualiser->BufferA, first);
    ComponentOf<ParticleSystem>(*m_A).GetInitialModule().maxNumParticles = 30;
    Step();
    // The limit of 30 no longer fits in 10 entries, so this time the buffer is replaced.
    EXPECT_EQ(visualiser->BufferA->Length(), 30);
}
} // namespace

namespace
{
// A pooled colour burst over three particle systems of its own.
class ColorBurstTest : public SpectrumVisualiserTest
{
protected:
    DerozEngine::GameObject* MakeBurstPrefab()
    {
        // Inactive, so the prefab itself does not run and only spawned copies live and age.
        Deroz::GameObject* const root = MakeGameObject("Burst", {}, false);
        // The order matters: children are found by index, and the test expects the third, PartC,
        // as ChildC.
        for (const char* name : {"PartA", "PartB", "PartC"})
            TransformOf(*MakeSystem(name)).SetParent(&TransformOf(*root), false);
        auto* const burst = AddGameScript<game::framework::ColorBurstEffect>(*root, "Framework", "ColorBurstEffect");
        burst->GradientA = DerozEngine::Gradient::New();
        burst->GradientB = DerozEngine::Gradient::New();
        burst->GradientC = DerozEngine::Gradient::New();
        return WrapperOf<DerozEngine::GameObject>(root);
    }
};

TEST_F(ColorBurstTest, ABurstGoesBackToItsPoolAtTheFirstFrameAfterItsLifeCountedFromItsLastSpawn)
{
    // Only the pool manager is added here, as the base fixture's SetUp has already made the tween
    // runner.
    AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
    DerozEngine::GameObject* const prefab = MakeBurstPrefab();
    // The second pass spawns after the first burst has gone back, so an age of 0 there shows that
    // each spawn restarts the count.
    for (int life = 0; life < 2; ++life)
    {
        DerozEngine::GameObject* const burst = game::framework::PoolManager::Spawn(prefab);
        auto* const effect = burst->GetComponent<game::framework::ColorBurstEffect>();
        EXPECT_EQ(effect->Age, 0.0f) << life;
        EXPECT_EQ(effect->ChildC, burst->get_transform()->GetChild(2)->get_gameObject());
        // Stops just short of the 1.6 second life; the next 0.03 brings the total to 1.62, past
        // its end.
        StepFor(1.59);
        EXPECT_TRUE(burst->get_activeSelf()) << life;
        StepFor(0.03);
        // One more frame, because the burst goes back on the first frame that finds its life over,
        // not at the exact moment.
        Step();
        EXPECT_FALSE(burst->get_activeSelf()) << life << ": back in the pool after 1.6 s";
    }
}
} // namespace
