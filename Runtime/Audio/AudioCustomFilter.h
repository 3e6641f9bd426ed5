#pragma once

#include <atomic>

#include "Runtime/Mono/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;
namespace Deroz
{
class Component;
}
namespace AudioKit
{
class DSP;
struct DSPState;
} // namespace AudioKit

// The kit DSP unit behind a script behaviour whose script reads audio
// ("OnAudioFilterRead"): the kit's mixer thread hands it blocks of samples,
// which the script changes in a managed float array. Made, looked up and
// released on the main thread; the read callback runs on the mixer thread,
// serialised with the other script filters by the filter mutex of the audio
// manager's script buffers. The unit pointer and the enabled flag are shared
// with the mixer thread without a lock, hence atomic; the script's object and
// method are taken from the behaviour on the main thread and read by the
// callback under the filter mutex, so the mixer thread never reads the
// behaviour itself.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit (bypassed) unless audio is disabled or it exists, and
    // takes the behaviour's script object and "OnAudioFilterRead" method.
    void Init();
    // The script the callback runs: its object and filter method.
    void SetScript(ScriptingObject target, ScriptingMethod method);
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP.load(std::memory_order_acquire); }
    // Stops the source that plays the unit, then releases the unit.
    void Cleanup();
    // The unit's bypass flag; the script is called only while it is clear.
    int SetBypass(bool bypass);

    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback.load(std::memory_order_acquire); }

    // The kit's read callback (mixer thread).
    static int ReadCallback(AudioKit::DSPState* state, float* inBuffer, float* outBuffer, unsigned int length,
                            int inChannels, int outChannels);

    // The live filter that owns the unit; null when none does.
    static AudioCustomFilter* FindByDSP(const AudioKit::DSP* dsp);
    // Around a kit reset: every filter saves its unit's bypass flag and
    // releases the unit, then gets a new unit with the saved flag.
    static void SaveAllBypassStates();
    static void RestoreAll();
    // The script behaviour a component is (the only components that can
    // carry a filter), or null (also for the empty entry of a component that
    // could not be loaded).
    static MonoBehaviour* ScriptBehaviourOf(Deroz::Component* component);
    // Installs the sound manager hooks for script filters.
    static void RegisterHooks();

    // The source that plays the unit directly, or null.
    AudioSource* m_PlayingSource;
    // The listener whose group holds the unit, or null.
    AudioListener* m_Listener;

private:
    ScriptingDomain m_Domain;
    // Under the filter mutex while the kit runs.
    ScriptingObject m_Target;
    ScriptingMethod m_Method;
    std::atomic<AudioKit::DSP*> m_DSP;
    MonoBehaviour* const m_Behaviour;
    std::atomic<bool> m_InCallback;
    bool m_SavedBypassState;
    // Mirrors the unit's bypass: the behaviour is enabled while it is clear.
    std::atomic<bool> m_Enabled;
};
