/*
 * Checks which clip the music player starts, whether it loops, and how loud it is. The volume is
 * the stored music preference times the player's BaseVolume, so tests store the preference first,
 * then call Wake, then play. Fades run through the TweenRunner and need stepped game time before
 * the source's volume moves. Preferences outlive a single test, so they are cleared on both sides
 * of each one.
 */
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "SoundLayerTestSupport.h"

namespace
{
using game::MusicPlayer;

class MusicPlayerTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        DerozEngine::PlayerPrefs::DeleteAll();
        m_Runner =
            AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        // Created inactive, so the player does not wake until Wake activates it, after the clips
        // and the base volume are in place.
        Deroz::GameObject* const speaker = MakeGameObject("Music", {::AudioSource::kClassID}, false);
        m_Source = &ComponentOf<::AudioSource>(*speaker);
        m_Source->m_PlayOnAwake = false;
        m_Player = AddGameScript<MusicPlayer>(*speaker, "Game", "MusicPlayer");
        // The index of a clip is also its track number, which lets the tests compare the playing
        // clip with m_Clips[n].
        for (::AudioClip*& clip : m_Clips)
            clip = MakeClip();
        m_Player->track0 = Managed(m_Clips[0]);
        m_Player->track1 = Managed(m_Clips[1]);
        m_Player->track2 = Managed(m_Clips[2]);
        // Track 3 is an array of clips, unlike the others. With a single entry the clip that plays
        // is certain to be m_Clips[3].
        m_Player->track3 = System::ArrayOf<DerozEngine::AudioClip*>::From(
            System::Array::New(ManagedClassOf<DerozEngine::AudioClip*>(), 1));
        (*m_Player->track3)[0] = Managed(m_Clips[3]);
        m_Player->track4 = Managed(m_Clips[4]);
        m_Player->track5 = Managed(m_Clips[5]);
        m_Player->track6 = Managed(m_Clips[6]);
    }

    void TearDown() override
    {
        DerozEngine::PlayerPrefs::DeleteAll();
        // The source scans its object's components as it stops: both go first.
        DestroyObjectWithChecks(&speaker(), true);
        GameSceneTest::TearDown();
    }

    // Wakes the player with the stored music volume (none: absent).
    void Wake(const float baseVolume)
    {
        // Must come before activation, because the source already has its volume when Wake
        // returns.
        m_Player->BaseVolume = baseVolume;
        speaker().Activate();
    }
    Deroz::GameObject& speaker() { return m_Source->GetGameObject(); }

    static void StoreMusicVolume(const float volume)
    {
        DerozEngine::PlayerPrefs::SetFloat(System::String::NewUtf8(game::literals::PrefMusicVolume), volume);
    }

    ::AudioClip* MakeClip() { return MakeToneClip(); }
    // Script fields hold managed wrappers, while the checks on the source compare native clips.
    static DerozEngine::AudioClip* Managed(::AudioClip* clip) { return WrapperOf<DerozEngine::AudioClip>(clip); }

    game::framework::TweenRunner* m_Runner = nullptr;
    ::AudioSource* m_Source = nullptr;
    MusicPlayer* m_Player = nullptr;
    ::AudioClip* m_Clips[7] = {};
};

TEST_F(MusicPlayerTest, TheVolumeIsZeroBeforeTheDefaultsAreStored)
{
    // With no stored preference the volume counts as 0, so even a full base of 1 gives silence,
    // and playing a track does not change that.
    Wake(1.0f);
    EXPECT_EQ(m_Source->GetVolume(), 0.0f);
    m_Player->PlayMusic(0);
    EXPECT_EQ(m_Source->GetVolume(), 0.0f);
    EXPECT_EQ(m_Player->CurrentVolume, 0.0f);
}

TEST_F(MusicPlayerTest, TracksPlayAtTheStoredVolumeTimesTheBase)
{
    // 0.6 stored times 0.5 base gives the 0.3 expected below.
    StoreMusicVolume(0.6f);
    Wake(0.5f);
    EXPECT_FLOAT_EQ(m_Source->GetVolume(), 0.3f);

    m_Player->PlayMusic(0);
    EXPECT_EQ(m_Source->GetAudioClip(), m_Clips[0]);
    EXPECT_TRUE(m_Source->GetLoop());
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_FLOAT_EQ(m_Source->GetVolume(), 0.3f);

    // Track 1 plays once; a number outside 0..6 restarts that clip, looping.
    m_Player->PlayMusic(1);
    EXPECT_EQ(m_Source->GetAudioClip(), m_Clips[1]);
    EXPECT_FALSE(m_Source->GetLoop());
    // The clip from track 1 stays, but the loop flag changes from false to true.
    m_Player->PlayMusic(9);
    EXPECT_EQ(m_Source->GetAudioClip(), m_Clips[1]);
    EXPECT_TRUE(m_Source->GetLoop());
    EXPECT_TRUE(m_Source->IsPlaying());

    // A volume passed in takes the place of the stored one: 0.5 times the base 0.5 is 0.25.
    m_Player->ApplyVolume(0.5f);
    EXPECT_FLOAT_EQ(m_Source->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(m_Player->CurrentVolume, 0.25f);
    // A negative value selects the stored preference again, so the result is 0.6 times 0.5, or
    // 0.3.
    m_Player->ApplyVolume(-1.0f);
    EXPECT_FLOAT_EQ(m_Source->GetVolume(), 0.3f);
}

TEST_F(MusicPlayerTest, TrackThreeFadesInOverOneSecondOfGameTime)
{
    StoreMusicVolume(0.6f);
    Wake(0.5f);
    m_Player->PlayMusic(3);
    EXPECT_EQ(m_Source->GetAudioClip(), m_Clips[3]);
    EXPECT_EQ(m_Source->GetVolume(), 0.0f);
    // CurrentVolume holds the target of the fade from the start, while the source itself begins at
    // 0.
    EXPECT_FLOAT_EQ(m_Player->CurrentVolume, 0.3f);
    // Half of the one-second fade gives half of 0.3. The tolerance allows for the size of a frame.
    StepFor(0.5);
    EXPECT_NEAR(m_Source->GetVolume(), 0.15f, 0.01f);
    // The total of 1.02 seconds passes the end of the fade, so the volume is exactly on target and
    // the runner has dropped the tween.
    StepFor(0.52);
    EXPECT_FLOAT_EQ(m_Source->GetVolume(), 0.3f);
    EXPECT_FALSE(m_Runner->IsTweening(WrapperOf<DerozEngine::AudioSource>(m_Source)));
}

TEST_F(MusicPlayerTest, PausingAndResumingDoesNotRestartTheClip)
{
    StoreMusicVolume(1.0f);
    Wake(1.0f);
    m_Player->PlayMusic(2);
    for (int frame = 0; frame < 3; ++frame)
    {
        Step();
        Frame();
    }
    m_Player->SetPaused(true);
    EXPECT_TRUE(m_Source->IsPaused());
    m_Player->SetPaused(false);
    EXPECT_FALSE(m_Source->IsPaused());
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_EQ(m_Source->GetAudioClip(), m_Clips[2]);

    // With no source given, the player's own source is faded, here to 0 over 0.2 seconds.
    m_Player->FadeVolume(nullptr, 0.2f, 0.0f);
    StepFor(0.22);
    EXPECT_EQ(m_Source->GetVolume(), 0.0f);
    // Fading to 0 only silences the source; this call is what ends playback.
    m_Player->StopMusic();
    EXPECT_FALSE(m_Source->IsPlaying());
}
} // namespace
