/*
 * Runs a script behaviour's audio callback inside the kit's mixer. The main thread builds a
 * filter, which joins the list of live filters and makes a bypassed DSP unit carrying the filter's
 * address as user data. The mixer thread comes back through that address, copies samples into a
 * managed array, invokes the script and copies the result out. The unit pointer and enabled flag
 * cross threads as atomics, the script's target and method under the filter mutex. Around a kit
 * reset, SaveAllBypassStates must run before RestoreAll, which reads the flags it stored.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
constexpr char kAudioCustomFilterUnit[] = "Runtime/Audio/AudioCustomFilter";

// The value is true on success, so a call can stand in a condition; on failure the log shows the
// call's own text, such as dsp->release().
#define FILTER_KIT_CALL(call) AUDIO_KIT_REPORT(kAudioCustomFilterUnit, call)

// Every live filter, main thread only.
dynamic_array<AudioCustomFilter*>& LiveFilters()
{
    static dynamic_array<AudioCustomFilter*> filters(MemoryLabel::Audio);
    return filters;
}

AudioCustomFilter* CreateFilter(MonoBehaviour* behaviour)
{
    return NewWithLabel<AudioCustomFilter>(MemoryLabel::NewDelete, behaviour);
}

void DestroyFilter(AudioCustomFilter* filter)
{
    DeleteWithLabel(filter, MemoryLabel::NewDelete);
}

AudioKit::DSP* FilterDSP(AudioCustomFilter* filter, const bool create)
{
    return create ? filter->GetOrCreateDSP() : filter->GetDSP();
}

// Going through the owning filter keeps m_Enabled in step with the unit's flag; with the kit call
// alone, ReadCallback would go by the old value. Units that no live filter owns take the kit call
// directly.
int SetFilterBypass(AudioKit::DSP* dsp, const bool bypass)
{
    if (AudioCustomFilter* const filter = AudioCustomFilter::FindByDSP(dsp))
        return filter->SetBypass(bypass);
    return dsp->setBypass(bypass);
}

// Sets a flag for the lifetime of the scope.
class FlagScope
{
public:
    explicit FlagScope(std::atomic<bool>& flag) : m_Flag(flag) { m_Flag.store(true, std::memory_order_release); }
    ~FlagScope() { m_Flag.store(false, std::memory_order_release); }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::atomic<bool>& m_Flag;
};
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour)
    : m_PlayingSource(nullptr), m_Listener(nullptr), m_Domain(nullptr), m_Target(nullptr), m_DSP(nullptr),
      m_Behaviour(behaviour), m_InCallback(false), m_SavedBypassState(false), m_Enabled(false)
{
    LiveFilters().push_back(this);
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The unit goes first, because its user data is this object's address and a later callback
    // would read freed memory.
    Cleanup();
    dynamic_array<AudioCustomFilter*>& filters = LiveFilters();
    for (AudioCustomFilter** it = filters.begin(); it != filters.end(); ++it)
    {
        if (*it == this)
        {
            filters.erase(it);
            break;
        }
    }
}

// Runs from the constructor and again from GetOrCreateDSP while there is no unit, so a filter
// built with audio disabled can still get one later. With a unit already present it just refreshes
// the domain and script.
void AudioCustomFilter::Init()
{
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    if (GetDSP() == nullptr)
    {
        AudioKit::DSPDescription dspdesc;
        std::memset(&dspdesc, 0, sizeof(dspdesc));
        dspdesc.read = &AudioCustomFilter::ReadCallback;
        dspdesc.userData = this;
        AudioKit::DSP* dsp = nullptr;
        if (FILTER_KIT_CALL(GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &dsp)) && dsp != nullptr)
        {
            // A new unit stays silent until its behaviour joins its manager.
            m_Enabled.store(false, std::memory_order_release);
            dsp->setBypass(true);
            m_DSP.store(dsp, std::memory_order_release);
        }
    }
    m_Domain = ScriptingGetDomain();
    if (m_Behaviour != nullptr)
        SetScript(m_Behaviour->GetInstance(), m_Behaviour->GetMethod(kScriptMessageOnAudioFilterRead));
}

void AudioCustomFilter::SetScript(const ScriptingObject target, const ScriptingMethod method)
{
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr)
    {
        m_Target = target;
        m_Method = method;
        return;
    }
    // Target and method change together under the lock, so the callback can't pair a new object
    // with an old method. Without a manager there is no mutex to take, and ReadCallback returns
    // before reading either.
    AutoLock guard(manager->GetScriptBuffers().GetFilterMutex());
    m_Target = target;
    m_Method = method;
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (GetDSP() == nullptr)
        Init();
    return GetDSP();
}

void AudioCustomFilter::Cleanup()
{
    // A source playing this filter stops before its unit goes.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    AudioKit::DSP* const dsp = GetDSP();
    // A repeated call ends here: once SaveAllBypassStates has released the unit, the destructor
    // finds a null pointer.
    if (dsp == nullptr)
        return;
    // The unit leaves the graph (under the mixer lock) before it is released,
    // so no read callback can still be running on it afterwards; taken out of
    // its chain first, so that what sits below it stays connected.
    m_DSP.store(nullptr, std::memory_order_release);
    FILTER_KIT_CALL(dsp->remove());
    FILTER_KIT_CALL(dsp->release());
}

int AudioCustomFilter::SetBypass(const bool bypass)
{
    AudioKit::DSP* const dsp = GetDSP();
    if (dsp == nullptr)
        return AudioKit::kErrInvalidParam;
    m_Enabled.store(!bypass, std::memory_order_release);
    return dsp->setBypass(bypass);
}

int AudioCustomFilter::ReadCallback(AudioKit::DSPState* state, float* inBuffer, float* outBuffer,
                                    const unsigned int length, const int inChannels, const int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&userData) != AudioKit::kOK ||
        userData == nullptr)
        return AudioKit::kOK;
    AudioCustomFilter& filter = *static_cast<AudioCustomFilter*>(userData);
    // Tested before the thread is attached or the mutex taken, so a bypassed filter doesn't wait
    // for another filter's script.
    if (!filter.m_Enabled.load(std::memory_order_acquire))
        return AudioKit::kOK;

    // Scopes unwind in reverse order: the mutex is released first, then the thread scope ends, and
    // m_InCallback clears last, on the early returns too.
    FlagScope inCallback(filter.m_InCallback);
    ScriptThreadScope attach(filter.m_Domain);
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return AudioKit::kOK;
    ScriptAudioBuffers& buffers = manager->GetScriptBuffers();
    AutoLock guard(buffers.GetFilterMutex());

    // Samples are interleaved floats, so 1024 frames of 2 channels make a count of 2048.
    const int32_t count = static_cast<int32_t>(length) * inChannels;
    if (count <= 0)
        return AudioKit::kOK;
    ScriptingArray array = buffers.GetFilterArray(count);
    const ScriptingObject instance = filter.m_Target;
    const ScriptingMethod method = filter.m_Method;
    if (array == nullptr || instance == nullptr || method.IsNull())
        return AudioKit::kOK;
    std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(float)), inBuffer, sizeof(float) * count);

    ScriptingInvocation invocation{method};
    invocation.target = instance;
    // The exception is logged below instead, together with the instance ID of the script object.
    invocation.logException = false;
    invocation.AddArray(array);
    invocation.AddInt(inChannels);
    ScriptingException exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, GetInstanceIDFromScriptingWrapper(instance), "");
        return AudioKit::kOK;
    }
    // The script edits the array in place, so the same array is the result. After an exception
    // this copy is skipped and half-processed samples don't reach the output.
    std::memcpy(outBuffer, ScriptingArrayElementPtr(array, 0, sizeof(float)), sizeof(float) * count);
    return AudioKit::kOK;
}

AudioCustomFilter* AudioCustomFilter::FindByDSP(const AudioKit::DSP* dsp)
{
    // Filters without a unit hold a null pointer, so a null argument would otherwise match the
    // first of them.
    if (dsp == nullptr)
        return nullptr;
    for (AudioCustomFilter* const filter : LiveFilters())
    {
        if (filter->GetDSP() == dsp)
            return filter;
    }
    return nullptr;
}

void AudioCustomFilter::SaveAllBypassStates()
{
    // The kit is closing: every unit goes now, also those no listener or
    // source holds, so that none is left pointing into the closed kit.
    for (AudioCustomFilter* const filter : LiveFilters())
    {
        if (AudioKit::DSP* const dsp = filter->GetDSP())
        {
            // The flag has to be read before Cleanup, which releases the unit that holds it.
            dsp->getBypass(&filter->m_SavedBypassState);
            filter->Cleanup();
        }
    }
}

void AudioCustomFilter::RestoreAll()
{
    for (AudioCustomFilter* const filter : LiveFilters())
    {
        // Null while audio is disabled or the kit has no system; such a filter is passed over. A
        // new unit starts bypassed, so SetBypass then applies the saved flag to both the unit and
        // m_Enabled.
        if (filter->GetOrCreateDSP() != nullptr)
            filter->SetBypass(filter->m_SavedBypassState);
    }
}

MonoBehaviour* AudioCustomFilter::ScriptBehaviourOf(Deroz::Component* const component)
{
    return component != nullptr && component->IsDerivedFromClass(MonoBehaviour::kClassID)
               ? static_cast<MonoBehaviour*>(component)
               : nullptr;
}

void AudioCustomFilter::RegisterHooks()
{
    AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    hooks.createCustomFilter = &CreateFilter;
    hooks.destroyCustomFilter = &DestroyFilter;
    hooks.getCustomFilterDSP = &FilterDSP;
    hooks.setDSPBypass = &SetFilterBypass;
    hooks.saveScriptFilterStates = &AudioCustomFilter::SaveAllBypassStates;
    hooks.restoreScriptFilters = &AudioCustomFilter::RestoreAll;
}
