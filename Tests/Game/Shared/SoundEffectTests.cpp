/*
 * Checks how the stored volumes reach an audio source through SoundEffect and SoundBank, using
 * real sources on scene objects. A test writes the volumes to PlayerPrefs, activates a speaker,
 * steps a frame so that the script starts, and then reads volume, playing state and one-shot count
 * back from the source. The bank fixture derives from the effect fixture and shares its clip, its
 * stored volumes and its list of speakers. That list also drives the teardown, so an object with a
 * source that is made in another way has to be added to it.
 */
#include <vector>

#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "SoundLayerTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
using game::SoundBank;
using game::SoundEffect;
using game::framework::PoolManager;

class SoundEffectTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Cleared before each test as well as after it, so a volume left by other code cannot
        // decide a result here.
        DerozEngine::PlayerPrefs::DeleteAll();
        m_Clip = MakeClip();
    }

    void TearDown() override
    {
        DerozEngine::PlayerPrefs::DeleteAll();
        // The instance is static and outlives the scene; left set, it would point at a bank whose
        // object is destroyed just below.
        SoundBank::Instance = nullptr;
        // A source scans its object's components as it stops: speakers go first.
        for (Deroz::GameObject* const speaker : m_Speakers)
            DestroyObjectWithChecks(speaker, true);
        GameSceneTest::TearDown();
    }

    // Changes only the stored values and touches no source: a source gets the new volume when a
    // script next applies it.
    static void StoreVolumes(const float sound, const float music)
    {
        DerozEngine::PlayerPrefs::SetFloat(System::String::NewUtf8(game::literals::PrefSoundVolume), sound);
        DerozEngine::PlayerPrefs::SetFloat(System::String::NewUtf8(game::literals::PrefMusicVolume), music);
    }

    // An inactive object with a source that does not play on its own.
    Deroz::GameObject* MakeSpeaker(const char* name, const bool withSource = true)
    {
        Deroz::GameObject* const speaker =
            withSource ? MakeGameObject(name, {::AudioSource::kClassID}, false) : MakeGameObject(name, {}, false);
        // Done while the object is still inactive, so activation cannot start the clip and the
        // playing checks see only what the scripts do.
        if (withSource)
            ComponentOf<::AudioSource>(*speaker).m_PlayOnAwake = false;
        // TearDown destroys what is listed here, and the bank tests find their newest speaker
        // through back().
        m_Speakers.push_back(speaker);
        return speaker;
    }

    ::AudioClip* MakeClip() { return MakeToneClip(); }
    static DerozEngine::AudioClip* Managed(::AudioClip* clip) { return WrapperOf<DerozEngine::AudioClip>(clip); }

    ::AudioClip* m_Clip = nullptr;
    std::vector<Deroz::GameObject*> m_Speakers;
};

TEST_F(SoundEffectTest, TheVolumeIsTheBaseTimesTheStoredSoundOrMusicVolume)
{
    StoreVolumes(0.8f, 0.3f);
    Deroz::GameObject* const speaker = MakeSpeaker("Effect");
    ComponentOf<::AudioSource>(*speaker).SetAudioClip(m_Clip);
    SoundEffect* const effect = AddGameScript<SoundEffect>(*speaker, "Game", "SoundEffect");
    // Set before activation, because start already multiplies by it: 0.5 times the stored sound
    // volume 0.8 gives the 0.4 expected below.
    effect->baseVolume = 0.5f;
    ::AudioSource& source = ComponentOf<::AudioSource>(*speaker);
    speaker->Activate();
    Step(); // start: the source fetched, the volume applied
    ASSERT_EQ(effect->get_Source(), WrapperOf<DerozEngine::AudioSource>(&source));
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.4f);
    EXPECT_FALSE(source.IsPlaying());

    // Switching to music applies 0.5 * 0.3 = 0.15 without a play. Switching back makes the plays
    // below use the sound volume again.
    effect->SetMusic(1);
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.15f) << "the music volume at once";
    effect->SetMusic(0);

    // Every play applies the volume stored just before it.
    StoreVolumes(0.6f, 0.3f);
    effect->PlayOneShot(Managed(m_Clip));
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.3f);
    EXPECT_EQ(source.GetOneShotCount(), 1);
    StoreVolumes(1.0f, 0.3f);
    // Plays the clip set on the source itself, unlike PlayOneShot, which is handed one. The volume
    // is now 0.5 * 1.0.
    effect->Play();
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.5f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(SoundEffectTest, APooledEffectPlaysOnSpawnOnlyWhenAsked)
{
    StoreVolumes(0.8f, 1.0f);
    Deroz::GameObject* const managers = MakeGameObject("Managers", {});
    AddGameScript<game::framework::TweenRunner>(*managers, "Framework", "TweenRunner");
    AddGameScript<PoolManager>(*managers, "Framework", "PoolManager");

    // The source's own play on awake is off in both passes, so the quiet prefab shows that only
    // playOnSpawn makes the loud one play.
    for (const bool playOnSpawn : {false, true})
    {
        Deroz::GameObject* const prefab = MakeSpeaker(playOnSpawn ? "Loud" : "Quiet");
        ComponentOf<::AudioSource>(*prefab).SetAudioClip(m_Clip);
        SoundEffect* const prefabEffect = AddGameScript<SoundEffect>(*prefab, "Game", "SoundEffect");
        prefabEffect->baseVolume = 0.5f;
        prefabEffect->playOnSpawn = playOnSpawn;

        // Taken before it ever started: it finds its source as it spawns.
        DerozEngine::GameObject* const instance = PoolManager::Spawn(WrapperOf<DerozEngine::GameObject>(prefab));
        SoundEffect* const effect = instance->GetComponent<SoundEffect>();
        ASSERT_NE(effect->get_Source(), nullptr) << playOnSpawn;
        // No frame has run since the spawn, so the spawn itself must have applied 0.5 * 0.8.
        EXPECT_FLOAT_EQ(effect->get_Source()->get_volume(), 0.4f);
        EXPECT_EQ(effect->get_Source()->get_isPlaying(), playOnSpawn);
        // Lets the first frame run on the copy: it must neither start the quiet one nor silence
        // the loud one.
        Step();
        EXPECT_EQ(effect->get_Source()->get_isPlaying(), playOnSpawn) << "silent until played";
        effect->Play();
        EXPECT_TRUE(effect->get_Source()->get_isPlaying());
        // The pool made this copy, not MakeSpeaker, so it is listed by hand to be destroyed before
        // the base teardown.
        m_Speakers.push_back(static_cast<Deroz::GameObject*>(instance->GetCachedPtr()));
    }
}

class SoundBankTest : public SoundEffectTest
{
protected:
    // Returns a bank that has already started, so the volumes must be stored before this call.
    // With withSource false the object has no source and start raises inside the Step.
    SoundBank* MakeBank(const bool withSource = true)
    {
        Deroz::GameObject* const speaker = MakeSpeaker("Bank", withSource);
        SoundBank* const bank = AddGameScript<SoundBank>(*speaker, "Game", "SoundBank");
        bank->baseVolume = 0.8f;
        speaker->Activate();
        Step();
        return bank;
    }
};

TEST_F(SoundBankTest, StartTakesTheStoredVolumeAndEveryPlayTheStoredVolumeTimesTheBase)
{
    StoreVolumes(0.5f, 1.0f);
    SoundBank* const bank = MakeBank();
    ASSERT_EQ(SoundBank::Instance, bank);
    ::AudioSource& source = ComponentOf<::AudioSource>(*m_Speakers.back());
    // Start uses the stored 0.5 alone; the 0.8 base only comes in with a play, which gives 0.4
    // below.
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.5f) << "without the base volume";

    // Numbers outside 0..24 set the volume and play nothing.
    for (const int32_t number : {25, -1})
    {
        // Put back to 1 each time, so the 0.4 can only come from this call and not from the pass
        // before.
        source.SetVolume(1.0f);
        bank->PlaySound(number);
        EXPECT_FLOAT_EQ(source.GetVolume(), 0.4f) << number;
        EXPECT_EQ(source.GetOneShotCount(), 0) << number;
    }
}

TEST_F(SoundBankTest, NumbersPlayTheirMappedSlotsOverWhatPlays)
{
    StoreVolumes(1.0f, 1.0f);
    SoundBank* const bank = MakeBank();
    ::AudioSource& source = ComponentOf<::AudioSource>(*m_Speakers.back());

    struct Case
    {
        int32_t number;
        int32_t slot;
    };
    const Case cases[] = {{0, 0}, {6, 6}, {7, 23}, {8, 7}, {20, 19}, {21, 22}, {22, 20}, {23, 21}, {24, 24}};
    // The expected total over all cases. Each number adds one, as a new one-shot joins those
    // already counted instead of replacing them.
    int32_t oneShots = 0;
    for (const Case& each : cases)
    {
        EXPECT_EQ(SoundBank::SlotOf(each.number), each.slot) << each.number;
        // Only the mapped slot holds a clip: the number plays it; an empty
        // slot plays nothing.
        for (DerozEngine::AudioClip*& clip : bank->clips)
            clip = nullptr;
        bank->clips[each.slot] = Managed(m_Clip);
        bank->PlaySound(each.number);
        EXPECT_EQ(source.GetOneShotCount(), ++oneShots) << each.number;
        // Rules out a fallback to the unmapped slot: for number 7, slot 23 is emptied and slot 7
        // filled, and the count must stay as it was.
        if (each.slot != each.number)
        {
            bank->clips[each.slot] = nullptr;
            bank->clips[each.number] = Managed(m_Clip);
            bank->PlaySound(each.number);
            EXPECT_EQ(source.GetOneShotCount(), oneShots) << "slot " << each.number << " is not played";
        }
    }
}

TEST_F(SoundBankTest, WithoutASourceStartAndEveryPlayRaiseAndTheNextFrameRuns)
{
    SoundBank* bank = nullptr;
    {
        // Start runs inside the frame, where the raise ends up in the log instead of reaching the
        // test, so the log text is what can be checked. The inner scope limits the capture to this
        // start.
        LogCapture log;
        bank = MakeBank(false);
        EXPECT_NE(log.Text().find("NullReferenceException"), std::string::npos) << log.Text();
    }
    EXPECT_EQ(SoundBank::Instance, bank) << "set before the source is asked for";
    // Called directly, the same missing source reaches the test as a C++ exception. Number 3 is in
    // range, so the raise is not about the number.
    EXPECT_THROW(bank->PlaySound(3), AotExceptionWrapper);
    EXPECT_THROW(bank->ApplyVolume(), AotExceptionWrapper);
    // Nothing is asserted after this: the test passes if a frame still completes after the raises.
    Step();
}
} // namespace
