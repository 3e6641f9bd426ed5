/*
 * Checks what the audio kit is told about the listener: its position, velocity and axes, which of
 * several listeners it hears, and how a source's distance and attenuation follow from that choice.
 * The fixture starts an AudioManager on the kit's manual output and puts it in the manager
 * context. A test then moves transforms or toggles components, calls Update() to carry the new
 * state to the kit, and reads the kit's values back.
 */
#include <gtest/gtest.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"

namespace
{
// One callback registers all three classes, because the fixture hands it over under the listener's
// class ID alone.
void RegisterListenerTestClasses()
{
    AudioManager::RegisterClassInfo();
    AudioListener::RegisterClassInfo();
    AudioSource::RegisterClassInfo();
}

// Game objects with listeners, an audio manager whose kit renders only when
// pulled; the kit's listener 0 is read back.
class AudioListenerTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        // The output is chosen before PostLoadSetup(), since that call starts the kit's system
        // with the default in force at that moment.
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual, nullptr);
        m_Manager = Create<AudioManager>(AudioManager::kClassID);
        SetManagerInContext(kAudioManager, m_Manager);
        m_Manager->PostLoadSetup(0);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    }

    void TearDown() override
    {
        // The manager shuts down while the scene objects still exist. The hooks and the default
        // output are global, so they are put back for whatever test runs next.
        m_Manager->PrepareForDelete();
        GetAudioSoundManagerHooks() = AudioSoundManagerHooks{};
        SceneObjectTest::TearDown();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(AudioListener::kClassID, &RegisterListenerTestClasses, nullptr, nullptr, nullptr);
    }

    struct Heard
    {
        AudioKit::Vector position;
        AudioKit::Vector velocity;
        AudioKit::Vector forward;
        AudioKit::Vector up;
    };

    Heard KitListener() const
    {
        // Zeroed first, so a failed read shows up as zero vectors and not as leftover stack
        // values.
        Heard heard{};
        m_Manager->GetFMODSystem()->get3DListenerAttributes(0, &heard.position, &heard.velocity, &heard.forward,
                                                            &heard.up);
        return heard;
    }

    static void ExpectVector(const AudioKit::Vector& v, const float x, const float y, const float z, const char* what)
    {
        // Expectations, not assertions: a mismatch in x still lets y and z be reported, each with
        // the label of the step.
        EXPECT_FLOAT_EQ(v.x, x) << what;
        EXPECT_FLOAT_EQ(v.y, y) << what;
        EXPECT_FLOAT_EQ(v.z, z) << what;
    }

    AudioManager* m_Manager = nullptr;
};
} // namespace

TEST_F(AudioListenerTest, KitHearsThePositionVelocityAndAxesOfTheTransform)
{
    // The object starts without a listener so that its position is in place before the component
    // is added and enabled.
    Deroz::GameObject* const ear = MakeGameObject("Ear", {});
    TransformOf(*ear).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    FakeAddComponent(*ear, AudioListener::kClassID);
    AudioListener& listener = ComponentOf<AudioListener>(*ear);
    EXPECT_EQ(m_Manager->GetActiveListener(), &listener);

    // Enabling takes the position first: no velocity on the first update.
    Heard heard = KitListener();
    ExpectVector(heard.position, 1.0f, 2.0f, 3.0f, "position when added");
    ExpectVector(heard.velocity, 0.0f, 0.0f, 0.0f, "velocity when added");
    ExpectVector(heard.forward, 0.0f, 0.0f, 1.0f, "forward");
    ExpectVector(heard.up, 0.0f, 1.0f, 0.0f, "up");

    // Without a time manager the step counts as one second.
    TransformOf(*ear).SetPosition(Vector3f(4.0f, 2.0f, 3.0f));
    // x goes from 1 to 4 in a step of one second, which gives the velocity 3 checked below.
    m_Manager->Update();
    EXPECT_EQ(listener.GetUpdateMode(), AudioListener::kUpdateModeFrame);
    heard = KitListener();
    ExpectVector(heard.position, 4.0f, 2.0f, 3.0f, "moved");
    ExpectVector(heard.velocity, 3.0f, 0.0f, 0.0f, "velocity of the move");
    // The velocity comes from the last two updates only: with no move in between, 4 - 4 gives 0.
    m_Manager->Update();
    ExpectVector(KitListener().velocity, 0.0f, 0.0f, 0.0f, "unmoved");
    // A frame-updated listener ignores the fixed step.
    TransformOf(*ear).SetPosition(Vector3f(9.0f, 9.0f, 9.0f));
    m_Manager->FixedUpdate();
    ExpectVector(KitListener().position, 4.0f, 2.0f, 3.0f, "fixed step of a frame listener");

    // A zero scale along an axis hands over a zero vector, not a division by it.
    TransformOf(*ear).SetLocalScale(Vector3f(1.0f, 0.0f, 2.0f));
    // Only y is scaled to zero, so only up collapses. The z scale of 2 must not stretch forward,
    // which is handed over with length 1.
    m_Manager->Update();
    heard = KitListener();
    ExpectVector(heard.up, 0.0f, 0.0f, 0.0f, "up of a zero-scaled axis");
    ExpectVector(heard.forward, 0.0f, 0.0f, 1.0f, "forward stays a unit vector");
}

// Follows the order of enabling through four states: the later of two, the first after it is
// enabled again, the second once the first is disabled, and none.
TEST_F(AudioListenerTest, TheListenerEnabledLastIsHeard)
{
    Deroz::GameObject* const first = MakeGameObject("First", {AudioListener::kClassID});
    Deroz::GameObject* const second = MakeGameObject("Second", {AudioListener::kClassID});
    TransformOf(*first).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    TransformOf(*second).SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    AudioListener& one = ComponentOf<AudioListener>(*first);
    AudioListener& two = ComponentOf<AudioListener>(*second);
    EXPECT_EQ(m_Manager->GetActiveListener(), &two);
    // The kit learns of the position at an update, so one is run before each read-back.
    m_Manager->Update();
    EXPECT_FLOAT_EQ(KitListener().position.x, 2.0f);

    // Switching the first listener off and on makes it the most recently enabled, although it was
    // created earlier.
    one.SetEnabled(false);
    one.SetEnabled(true);
    EXPECT_EQ(m_Manager->GetActiveListener(), &one);
    m_Manager->Update();
    EXPECT_FLOAT_EQ(KitListener().position.x, 1.0f);

    one.SetEnabled(false);
    // The second listener was never disabled, so it takes over without being enabled again.
    EXPECT_EQ(m_Manager->GetActiveListener(), &two);
    two.SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), nullptr);
}

TEST_F(AudioListenerTest, SourcesAttenuateByTheirDistanceToTheActiveListener)
{
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {AudioSource::kClassID});
    TransformOf(*speaker).SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    const AudioSource& source = ComponentOf<AudioSource>(*speaker);
    // No listener: distance 0, whole.
    EXPECT_EQ(source.GetListenerDistance(), 0.0f);
    EXPECT_EQ(source.GetAttenuation(), 1.0f);

    // The ear stays at the origin and the speaker is 10 up, so the distance is 10 and the
    // attenuation is 1 / 10 = 0.1.
    MakeGameObject("Ear", {AudioListener::kClassID});
    EXPECT_FLOAT_EQ(source.GetListenerDistance(), 10.0f);
    // Logarithmic rolloff from MinDistance 1.
    EXPECT_FLOAT_EQ(source.GetAttenuation(), 0.1f);
}
