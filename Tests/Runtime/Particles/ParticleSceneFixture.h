#pragma once

#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/SteppedTimeClock.h"

// Particle systems on game objects with a time manager on a clock the test
// steps, quality settings and the job system (no workers unless asked).
class ParticleSceneTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        InitializeJobSystem(m_Workers);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        m_Clock.Start(*m_Time);
        Frame(0.02);

        m_Quality = Create<QualitySettings>(QualitySettings::kClassID);
        m_Quality->Reset();
        ASSERT_TRUE(SetManagerInContext(kQualitySettings, m_Quality));
    }

    void TearDown() override
    {
        ParticleSystem::WaitForUpdates(true);
        SetManagerInContext(kTimeManager, nullptr);
        SetManagerInContext(kQualitySettings, nullptr);
        SceneObjectTest::TearDown();
        CleanupJobSystem();
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
        RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // Advances the clock and the time manager by one frame.
    void Frame(const double seconds) { m_Clock.Advance(seconds); }

    // One frame of the player loop as the particles see it.
    void ParticleFrame(const double seconds)
    {
        Frame(seconds);
        ParticleSystem::ScheduleAllUpdates();
        ParticleSystem::CompleteAllUpdates();
    }

    static MinMaxCurve SceneConstant(const float value)
    {
        MinMaxCurve curve;
        curve.minMaxState = MinMaxCurve::kModeScalar;
        curve.scalar = value;
        return curve;
    }

    // A system that does not play on awake: no rate, lifetime as given, start
    // speed 0, shape off, fixed seed.
    ParticleSystem& MakeQuietSystem(const char* name, const float lifetime = 10.0f, const uint32_t seed = 7)
    {
        ParticleSystem& system = ComponentOf<ParticleSystem>(*MakeGameObject(name, {ParticleSystem::kClassID}));
        // It played on awake: back to a stopped system without particles.
        system.Stop();
        system.Clear(false, false);
        system.GetSettings().playOnAwake = false;
        system.GetSettings().randomSeed = seed;
        system.GetInitialModule().startLifetime = SceneConstant(lifetime);
        system.GetInitialModule().startSpeed = SceneConstant(0.0f);
        system.GetEmissionModule().data.rate = SceneConstant(0.0f);
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().Seed(system.GetSettings());
        system.GetEmissionModule().Seed(system.GetSettings());
        return system;
    }

    static void Burst(ParticleSystem& system, const uint16_t count, const float time = 0.0f)
    {
        EmissionData& data = system.GetEmissionModule().data;
        data.m_BurstCount = 1;
        data.burstTime[0] = time;
        data.burstMinCount[0] = count;
        data.burstMaxCount[0] = count;
    }

    int m_Workers = 0;
    TimeManager* m_Time = nullptr;
    SteppedTimeClock m_Clock;
    QualitySettings* m_Quality = nullptr;
};
