/*
 * Checks how wind zones act on particles, first through a complete frame of a running system and
 * then by calling the external forces module directly. The first route compares the velocity
 * gained under differently scaled zones. The second allocates, fills and frees the wind samples by
 * hand, in that order, and inspects them in between.
 */
#include <gtest/gtest.h>

#include "ParticleSceneFixture.h"
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"

namespace
{
// Extends the particle scene with the wind zone class, which has to be registered before a zone
// can be added to an object.
class ParticleWindTest : public ParticleSceneTest
{
protected:
    void RegisterTestClasses() override
    {
        ParticleSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(WindZone::kClassID, &WindZone::RegisterClassInfo, &WindZone::InitializeClass, nullptr,
                               &WindZone::CleanupClass);
    }

    WindZone& MakeWindZone(const char* name, const Vector3f& scale)
    {
        Deroz::GameObject* gameObject = MakeGameObject(name, {WindZone::kClassID});
        static_cast<Transform*>(gameObject->QueryTransform())->SetLocalScale(scale);
        WindZone& zone = ComponentOf<WindZone>(*gameObject);
        // No pulse means the strength does not vary with time, so pushes measured in different
        // frames can be compared.
        zone.m_WindPulseMagnitude = 0.0f;
        return zone;
    }

    // The z velocity one particle gains in one frame of a windy system.
    float WindPush(const Vector3f& zoneScale)
    {
        WindZone& zone = MakeWindZone("zone", zoneScale);
        ParticleSystem& system = MakeQuietSystem("windy");
        // The module has to be switched on for the system to react to the zone.
        system.GetExternalForcesModule().enabled = true;
        system.Emit(1);
        // One frame is enough: the velocity read afterwards is what the wind added in that single
        // step of 0.02.
        ParticleFrame(0.02);
        const float push = system.GetParticleBuffer().velocity[0].z;
        // The samples live only for the frame.
        EXPECT_EQ(system.GetState().forceFieldSnapshot.data, nullptr);
        // The zone and system stay in the scene after this function returns. The zone is disabled
        // and the system emptied so that a second call measures only its own wind.
        zone.SetEnabled(false);
        system.Stop();
        system.Clear(false, false);
        return push;
    }
};
} // namespace

TEST_F(ParticleWindTest, ZoneScaledAlongZPushesTwiceAsHard)
{
    const float unscaled = WindPush(Vector3f(1.0f, 1.0f, 1.0f));
    // Only the z scale differs between the runs, so the factor of 2 in the result comes from that
    // axis.
    const float scaled = WindPush(Vector3f(1.0f, 1.0f, 2.0f));
    EXPECT_GT(unscaled, 0.0f);
    EXPECT_FLOAT_EQ(scaled, 2.0f * unscaled);
}

TEST_F(ParticleWindTest, SamplesFollowTheZonesInListOrderWithTheirPulse)
{
    WindZone& first = MakeWindZone("first", Vector3f(1.0f, 1.0f, 1.0f));
    WindZone& second = MakeWindZone("second", Vector3f(1.0f, 1.0f, 1.0f));
    first.m_WindPulseMagnitude = 1.0f;
    first.m_WindMain = 2.0f;
    second.m_Mode = WindZone::kSpherical;
    second.m_Radius = 7.0f;

    ParticleRuntimeState state;
    ParticleSystemSettings settings;
    ExternalForcesModule module;
    // The state is a local without a system around it, so the test allocates the samples before
    // sampling and frees them itself.
    ExternalForcesModule::AllocateWindSamples(state);
    module.SampleWindZones(settings, state, 0.0);
    ASSERT_EQ(state.forceFieldSnapshot.count, 2);
    // Most recently enabled first.
    EXPECT_EQ(state.forceFieldSnapshot.data[0].mode, 1);
    EXPECT_EQ(state.forceFieldSnapshot.data[0].radius, 7.0f);
    // Index 1 is the zone named first, enabled before the other. A main wind of 2 with a pulse
    // magnitude of 1 is expected to give 3.998 at time 0.
    EXPECT_FLOAT_EQ(state.forceFieldSnapshot.data[1].strength, 2.0f * 1.999f);
    ExternalForcesModule::FreeWindSamples(state);
    EXPECT_EQ(state.forceFieldSnapshot.data, nullptr);
    EXPECT_EQ(state.forceFieldSnapshot.count, 0);

    // Without zones there is nothing to sample.
    first.SetEnabled(false);
    // With both zones disabled the allocation must leave the pointer null, so there is nothing to
    // free afterwards.
    second.SetEnabled(false);
    ExternalForcesModule::AllocateWindSamples(state);
    EXPECT_EQ(state.forceFieldSnapshot.data, nullptr);
}
