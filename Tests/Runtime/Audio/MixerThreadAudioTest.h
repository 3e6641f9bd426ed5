/*
 * Gives each test an audio manager of its own, reachable as m_Manager and through the manager
 * context, and clears the hooks and the context entry again afterwards.
 */
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tests/Runtime/Objects/ObjectModelFixture.h"

// An audio manager with the sound layer's hooks whose kit renders on its own
// mixer thread (the null output), for the ThreadSanitizer tests.
class MixerThreadAudioTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
        RegisterSoundLayerHooks();
        // Created once the hooks are registered, and placed in the context before PostLoadSetup,
        // so that the setup can find both.
        m_Manager = static_cast<AudioManager*>(
            Object::CreateByClassID(AudioManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        SetManagerInContext(kAudioManager, m_Manager);
        m_Manager->PostLoadSetup(0);
    }

    void TearDown() override
    {
        // Runs first, while the hooks and the context entry are still in place; clearing them
        // earlier would leave the manager to shut down without them.
        m_Manager->PrepareForDelete();
        GetAudioSoundManagerHooks() = AudioSoundManagerHooks{};
        SetManagerInContext(kAudioManager, nullptr);
        ObjectModelTest::TearDown();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
    }

    void RegisterClasses() override { RegisterClassCallbacks(1, &RegisterAudioClasses, nullptr, nullptr, nullptr); }

    AudioManager* m_Manager = nullptr;

private:
    static void RegisterAudioClasses()
    {
        EditorExtension::RegisterClassInfo();
        AudioManager::RegisterClassInfo();
        AudioClip::RegisterClassInfo();
    }
};
