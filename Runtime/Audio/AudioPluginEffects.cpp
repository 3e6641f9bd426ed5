/*
 * Turns effect definitions offered by native and statically linked plugins into kit units and
 * routes the kit's callbacks back to the plugin's functions. RefreshAudioPluginEffects collects
 * the definitions into the audio manager's list, where each AudioPluginEffect holds a counted
 * reference to a description. CreateDSP builds a PluginEffectInstance, hands it to the kit as user
 * data, and the Plugin... callbacks find it again through InstanceOf. The instance holds its own
 * copy of the effect, so a unit keeps working after its effect has left the list. PluginRelease
 * ends the instance when the kit releases the unit.
 */
#include "Runtime/Audio/AudioPluginEffects.h"

#include <atomic>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Support/NativePlugins.h"

// The kit description of one effect definition, shared by its effects and
// their instances through a reference count.
struct AudioPluginDSPDescription
{
    // Points back at the Plugin... callbacks and at kitParameters; its userData is set only while
    // CreateDSP is calling the kit.
    AudioKit::DSPDescription kitDescription;
    // A copy of the plugin's record with a terminated name, and with parameterDefinitions
    // redirected to the parameters array below.
    AudioEffectDefinition definition;
    // Holds definition.numParameters entries, whose description texts are owned here and freed one
    // by one in ReleaseDescription.
    AudioKit::DSPParameterDesc* kitParameters;
    AudioEffectParameterDefinition* parameters;
    // Counts AudioPluginEffect objects, both list entries and the copies inside instances. One
    // list entry with two live units makes 3; dropping the entry leaves 2, and the last unit's
    // release frees the description.
    std::atomic<int> references;
};

namespace
{
// An instance's state: the part shared with the plugin, then the engine's own.
struct PluginEffectInstance
{
    AudioEffectState state;
    // Owned by the instance. It keeps the description, and with it the plugin's function pointers,
    // alive for as long as the unit exists.
    AudioPluginEffect* effect;
    AudioKit::DSP* dsp;
    // Length of state.sideChainBuffer in floats, 0 without a buffer; PluginRead never clears
    // beyond it.
    size_t sideChainLength;
};

constexpr int kMaxStaticAudioPlugins = 16;
AudioPluginDefinitionsFunction gStaticPlugins[kMaxStaticAudioPlugins];
int gStaticPluginCount = 0;

// The single host record; each instance's state.hostState points here.
AudioEffectHostState gHostState{};

// Returns an owned copy, or null for null input or a failed allocation. The copied length + 1
// bytes include the terminator.
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* const copy = static_cast<char*>(MallocWithLabel(length + 1, 16, MemoryLabel::Audio, 0, __FILE__, __LINE__));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void ReleaseDescription(AudioPluginDSPDescription* description)
{
    // fetch_sub returns the count before the decrement, so 1 means that this caller held the last
    // reference and must free everything.
    if (description == nullptr || description->references.fetch_sub(1) != 1)
        return;
    const uint32_t count = description->definition.numParameters;
    for (uint32_t i = 0; description->kitParameters != nullptr && i < count; ++i)
        FreeWithLabel(const_cast<char*>(description->kitParameters[i].description), MemoryLabel::Audio);
    FreeWithLabel(description->kitParameters, MemoryLabel::Audio);
    FreeWithLabel(description->parameters, MemoryLabel::Audio);
    DeleteWithLabel(description, MemoryLabel::Audio);
}

// The instance behind a kit unit: 36 (invalid handle) when there is none.
int InstanceOf(AudioKit::DSPState* kitState, PluginEffectInstance** instance)
{
    void* user = nullptr;
    const int result = kitState->instance->getUserData(&user);
    if (result != AudioKit::kOK)
        return result;
    if (user == nullptr)
        return AudioKit::kErrInvalidHandle;
    *instance = static_cast<PluginEffectInstance*>(user);
    return AudioKit::kOK;
}

void RefreshFromHost(AudioEffectState& state)
{
    // The host record is written on other threads; each field is read alone.
    AudioEffectHostState& host = *state.hostState;
    // Takes bits 0 and 1 from the host and keeps the instance's own higher bits, such as the
    // side-chain target bit: state flags 10 with host flags 1 give 8 | 1 = 9.
    state.flags = (state.flags & ~3u) | (std::atomic_ref<uint32_t>(host.flags).load(std::memory_order_relaxed) & 3u);
    state.currentDSPTick = std::atomic_ref<uint64_t>(host.dspClock).load(std::memory_order_relaxed);
    state.sampleRate = std::atomic_ref<uint32_t>(host.sampleRate).load(std::memory_order_relaxed);
    state.dspBufferSize = std::atomic_ref<uint32_t>(host.dspBufferLength).load(std::memory_order_relaxed);
}

// A plugin function that answers non-zero makes the kit call fail with 80;
// an absent function succeeds.
int PluginResult(const int result)
{
    return result == 0 ? AudioKit::kOK : AudioKit::kErrUnsupported;
}

const AudioEffectDefinition& DefinitionOf(const PluginEffectInstance& instance)
{
    return *instance.effect->GetDefinition();
}

int PluginCreate(AudioKit::DSPState* kitState)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    // Done before the plugin's create function runs, so that it already sees the current sample
    // rate and buffer size.
    RefreshFromHost(instance->state);
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    if ((definition.flags & kAudioEffectFlagIsSpatializer) != 0)
    {
        SpatializerData* const data = static_cast<SpatializerData*>(
            MallocWithLabel(sizeof(SpatializerData), 16, MemoryLabel::Audio, 0, __FILE__, __LINE__));
        if (data == nullptr)
            return AudioKit::kErrMemory;
        std::memset(data, 0, sizeof(SpatializerData));
        // Steps of 5 reach indices 0, 5, 10 and 15, the diagonal of a 4x4 matrix, so both matrices
        // start as identity.
        for (int i = 0; i < 16; i += 5)
        {
            data->listenerMatrix[i] = 1.0f;
            data->sourceMatrix[i] = 1.0f;
        }
        // Must be set before definition.create, which may read it; CreateDSP later passes the same
        // pointer to its caller.
        instance->state.spatializerData = data;
    }
    int result = AudioKit::kOK;
    if (definition.create != nullptr)
        result = PluginResult(definition.create(&instance->state));
    kitState->pluginData = &instance->state;
    return result;
}

// Frees the instance whatever the plugin's release answers; that answer only becomes the kit
// result. The spatializer record goes after the plugin's release, which may still use it.
int PluginRelease(AudioKit::DSPState* kitState)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    kitState->instance->setUserData(nullptr);
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    int result = AudioKit::kOK;
    if (definition.release != nullptr)
        result = PluginResult(definition.release(&instance->state));
    if ((definition.flags & kAudioEffectFlagIsSpatializer) != 0)
        FreeWithLabel(instance->state.spatializerData, MemoryLabel::Audio);
    // The definition reference points into the description this effect keeps alive, so the effect
    // may go only after definition.flags has been read for the last time.
    DeleteWithLabel(instance->effect, MemoryLabel::Audio);
    DeleteWithLabel(instance, MemoryLabel::Audio);
    return result;
}

int PluginReset(AudioKit::DSPState* kitState)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    return definition.reset != nullptr ? PluginResult(definition.reset(&instance->state)) : AudioKit::kOK;
}

// Runs one block through the plugin and empties the side-chain buffer around it. Without a process
// function the output buffer is left untouched and the call succeeds.
int PluginRead(AudioKit::DSPState* kitState, float* inBuffer, float* outBuffer, const unsigned int length,
               const int inChannels, const int outChannels)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    AudioEffectState& state = instance->state;
    RefreshFromHost(state);
    const bool sideChain = state.sideChainBuffer != nullptr && (state.flags & kAudioEffectStateIsSideChainTarget) != 0;
    // True when this block directly follows the last one: tick 2048 after 1024 with length 1024 is
    // contiguous, while tick 4096 after 1024 means that blocks were skipped.
    const bool contiguous = state.currentDSPTick - state.previousDSPTick == length;
    // Clears stay inside the buffer the side chain was given.
    size_t clearCount = static_cast<size_t>(length) * static_cast<size_t>(inChannels > 0 ? inChannels : 0);
    if (clearCount > instance->sideChainLength)
        clearCount = instance->sideChainLength;
    // After a gap the buffer may hold samples from before it, so it is cleared before the plugin
    // can read them. Without a gap it is cleared after processing instead, ready for the next
    // block's input.
    if (sideChain && !contiguous)
        std::memset(state.sideChainBuffer, 0, clearCount * sizeof(float));
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    int result = AudioKit::kOK;
    if (definition.process != nullptr)
        result = PluginResult(definition.process(&state, inBuffer, outBuffer, length, inChannels, outChannels));
    // Recorded even when the plugin reports an error, so one failed block does not make the next
    // look like a gap.
    state.previousDSPTick = state.currentDSPTick;
    if (sideChain && contiguous)
        std::memset(state.sideChainBuffer, 0, clearCount * sizeof(float));
    return result;
}

int PluginSetPosition(AudioKit::DSPState* kitState, const unsigned int position)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    return definition.setPosition != nullptr ? PluginResult(definition.setPosition(&instance->state, position))
                                             : AudioKit::kOK;
}

int PluginSetParameter(AudioKit::DSPState* kitState, const int index, const float value)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    // The kit's index is passed on unchanged; it fits because kitParameters is filled in the order
    // of the plugin's own parameter table.
    return definition.setFloatParameter != nullptr
               ? PluginResult(definition.setFloatParameter(&instance->state, index, value))
               : AudioKit::kOK;
}

int PluginGetParameter(AudioKit::DSPState* kitState, const int index, float* value, char* valueText)
{
    PluginEffectInstance* instance = nullptr;
    if (const int result = InstanceOf(kitState, &instance))
        return result;
    const AudioEffectDefinition& definition = DefinitionOf(*instance);
    return definition.getFloatParameter != nullptr
               ? PluginResult(definition.getFloatParameter(&instance->state, index, value, valueText))
               : AudioKit::kOK;
}

// Byte-wise equality of two 32-byte names, never reading past either.
bool SameEffectName(const char (&a)[32], const char (&b)[32])
{
    // Stops at the first terminator, so differing bytes behind the end of equal names do not
    // matter.
    return std::strncmp(a, b, sizeof(a)) == 0;
}

dynamic_array<AudioPluginEffect*>* EffectListOf(AudioManager& manager)
{
    return &manager.GetEffectList();
}

// Visits the native plugin table first and then the static plugins. The order matters to
// RefreshAudioPluginEffects, where the first definition to bring a new name is the one that is
// kept. Null arrays and null entries are skipped.
void VisitOfferedDefinitions(void (*visit)(AudioEffectDefinition& definition, void* user), void* user)
{
    for (int plugin = 0; plugin < GetNativePluginCount(); ++plugin)
    {
        void** definitions = nullptr;
        const int count = GetNativePluginAudioEffects(plugin, &definitions);
        for (int i = 0; definitions != nullptr && i < count; ++i)
        {
            if (definitions[i] != nullptr)
                visit(*static_cast<AudioEffectDefinition*>(definitions[i]), user);
        }
    }
    for (int plugin = 0; plugin < gStaticPluginCount; ++plugin)
    {
        AudioEffectDefinition** definitions = nullptr;
        const int count = gStaticPlugins[plugin](&definitions);
        for (int i = 0; definitions != nullptr && i < count; ++i)
        {
            if (definitions[i] != nullptr)
                visit(*definitions[i], user);
        }
    }
}
} // namespace

AudioEffectHostState& GetAudioEffectHostState()
{
    return gHostState;
}

// Builds the description from copies of the definition, its parameter records and the kit's
// parameter texts. m_Description is assigned last, so any early return leaves the effect invalid,
// which callers test with IsValid.
AudioPluginEffect::AudioPluginEffect(const AudioEffectDefinition& definition) : m_Description(nullptr)
{
    AudioPluginDSPDescription* const description = NewWithLabel<AudioPluginDSPDescription>(MemoryLabel::Audio);
    if (description == nullptr)
        return;
    // Clears the flags, user data and callbacks that are not set below, and pads the name with
    // zeros.
    std::memset(&description->kitDescription, 0, sizeof(description->kitDescription));
    description->definition = definition;
    description->kitParameters = nullptr;
    description->parameters = nullptr;
    description->references.store(1);
    // The name is at most 31 characters and a terminator, whatever the plugin wrote.
    const size_t nameLength = strnlen(definition.name, sizeof(definition.name) - 1);
    std::memcpy(description->kitDescription.name, definition.name, nameLength);
    description->kitDescription.name[nameLength] = '\0';
    // Copies the terminated name back, so that the definition and the kit description carry the
    // same one.
    std::memcpy(description->definition.name, description->kitDescription.name, sizeof(description->definition.name));
    // A parameter count without a table counts as 0, which keeps the copy loop and the kit away
    // from a null array.
    const uint32_t count = definition.parameterDefinitions != nullptr ? definition.numParameters : 0;
    description->definition.numParameters = count;
    if (count > 0)
    {
        description->parameters = static_cast<AudioEffectParameterDefinition*>(MallocWithLabel(
            sizeof(AudioEffectParameterDefinition) * count, 16, MemoryLabel::Audio, 0, __FILE__, __LINE__));
        description->kitParameters = static_cast<AudioKit::DSPParameterDesc*>(
            MallocWithLabel(sizeof(AudioKit::DSPParameterDesc) * count, 16, MemoryLabel::Audio, 0, __FILE__, __LINE__));
        if (description->parameters == nullptr || description->kitParameters == nullptr)
        {
            // The description texts have not been written yet; a count of 0 keeps
            // ReleaseDescription from freeing uninitialised pointers.
            description->definition.numParameters = 0;
            ReleaseDescription(description);
            return;
        }
        std::memcpy(description->parameters, definition.parameterDefinitions,
                    sizeof(AudioEffectParameterDefinition) * count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const AudioEffectParameterDefinition& parameter = definition.parameterDefinitions[i];
            AudioKit::DSPParameterDesc& kit = description->kitParameters[i];
            kit.min = parameter.min;
            kit.max = parameter.max;
            kit.defaultValue = parameter.defaultValue;
            std::memcpy(kit.name, parameter.name, sizeof(kit.name));
            // The last byte is overwritten in any case, so a name or unit that fills the kit's
            // field loses its final character but is always terminated.
            kit.name[sizeof(kit.name) - 1] = '\0';
            std::memcpy(kit.label, parameter.unit, sizeof(kit.label));
            kit.label[sizeof(kit.label) - 1] = '\0';
            kit.description = CopyText(parameter.description);
        }
    }
    description->definition.parameterDefinitions = description->parameters;
    AudioKit::DSPDescription& kit = description->kitDescription;
    kit.numParameters = static_cast<int>(count);
    kit.parameterDescs = description->kitParameters;
    kit.create = &PluginCreate;
    kit.release = &PluginRelease;
    kit.reset = &PluginReset;
    kit.read = &PluginRead;
    kit.setPosition = &PluginSetPosition;
    kit.setParameter = &PluginSetParameter;
    kit.getParameter = &PluginGetParameter;
    m_Description = description;
}

// Shares the description instead of duplicating it. CreateDSP relies on this to give each unit its
// own reference.
AudioPluginEffect::AudioPluginEffect(const AudioPluginEffect& other)
    : m_Seen(other.m_Seen), m_KitPluginIndex(other.m_KitPluginIndex), m_Description(other.m_Description)
{
    if (m_Description != nullptr)
        m_Description->references.fetch_add(1);
}

void AudioPluginEffect::MarkPureProcess()
{
    // The flags sit in the shared description, so they hold for all copies of this effect, not
    // just for this object.
    if (m_Description != nullptr)
        m_Description->kitDescription.flags |= AudioKit::kDSPFlagPureRead | AudioKit::kDSPFlagInPlace;
}

AudioPluginEffect::~AudioPluginEffect()
{
    ReleaseDescription(m_Description);
}

const AudioEffectDefinition* AudioPluginEffect::GetDefinition() const
{
    return m_Description != nullptr ? &m_Description->definition : nullptr;
}

// The instance is completely filled in before the kit is called, because PluginCreate works on it.
// On success the unit owns the instance and PluginRelease frees it; on failure null is returned
// and *spatializerData is left as it was.
AudioKit::DSP* AudioPluginEffect::CreateDSP(AudioKit::System* system, void* effectData, float* sideChainBuffer,
                                            const size_t sideChainLength, SpatializerData** spatializerData) const
{
    if (system == nullptr)
        return nullptr;
    if (m_Description == nullptr)
        return nullptr; // effects offered by kit plugin index are not used in this engine
    PluginEffectInstance* const instance = NewWithLabel<PluginEffectInstance>(MemoryLabel::Audio);
    if (instance == nullptr)
        return nullptr;
    std::memset(&instance->state, 0, sizeof(instance->state));
    instance->state.structSize = sizeof(AudioEffectState);
    instance->state.effectData = effectData;
    instance->state.sideChainBuffer = sideChainBuffer;
    instance->state.hostState = &GetAudioEffectHostState();
    instance->state.hostAPIVersion = kAudioEffectHostAPIVersion;
    if ((m_Description->definition.flags & kAudioEffectFlagSideChainTarget) != 0)
        instance->state.flags |= kAudioEffectStateIsSideChainTarget;
    instance->sideChainLength = sideChainBuffer != nullptr ? sideChainLength : 0;
    // A separate reference for the unit: the list may delete this effect while the unit is still
    // playing.
    instance->effect = NewWithLabel<AudioPluginEffect>(MemoryLabel::Audio, *this);
    instance->dsp = nullptr;
    // The description is shared by all units of the effect, so the pointer stays in it only for
    // the duration of createDSP and is reset right after, whatever the result.
    m_Description->kitDescription.userData = instance;
    // Without the copied effect the kit is not called, and -1 leads into the failure path.
    const int result =
        instance->effect != nullptr ? system->createDSP(&m_Description->kitDescription, &instance->dsp) : -1;
    m_Description->kitDescription.userData = nullptr;
    if (result == AudioKit::kOK && instance->dsp != nullptr)
    {
        // Only a spatializer has a record here; for other effects the caller's pointer keeps its
        // earlier value, so callers should initialise it.
        if (spatializerData != nullptr && instance->state.spatializerData != nullptr)
            *spatializerData = instance->state.spatializerData;
        return instance->dsp;
    }
    // A failed create already ran the release callback only when the kit made the unit.
    DeleteWithLabel(instance->effect, MemoryLabel::Audio);
    if ((m_Description->definition.flags & kAudioEffectFlagIsSpatializer) != 0)
        FreeWithLabel(instance->state.spatializerData, MemoryLabel::Audio);
    DeleteWithLabel(instance, MemoryLabel::Audio);
    return nullptr;
}

// Registering the same function twice has no effect, and once all 16 places are taken a further
// function is not added.
void RegisterStaticAudioPlugin(const AudioPluginDefinitionsFunction function)
{
    for (int i = 0; i < gStaticPluginCount; ++i)
    {
        if (gStaticPlugins[i] == function)
            return;
    }
    if (gStaticPluginCount < kMaxStaticAudioPlugins)
        gStaticPlugins[gStaticPluginCount++] = function;
}

void UnregisterStaticAudioPlugin(const AudioPluginDefinitionsFunction function)
{
    for (int i = 0; i < gStaticPluginCount; ++i)
    {
        if (gStaticPlugins[i] == function)
        {
            // Moves the later entries down by one to keep their order, which
            // VisitOfferedDefinitions follows: removing A from A, B, C leaves B, C.
            for (int j = i + 1; j < gStaticPluginCount; ++j)
                gStaticPlugins[j - 1] = gStaticPlugins[j];
            --gStaticPluginCount;
            return;
        }
    }
}

// Works as mark and sweep: clear the marks, mark or add whatever is offered, then delete what
// stayed unmarked. The result points into the manager's list, so it holds only until that list
// next changes. Without a usable manager the list is not touched.
AudioPluginEffect** RefreshAudioPluginEffects(int* const count)
{
    *count = 0;
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    dynamic_array<AudioPluginEffect*>& effects = *EffectListOf(*manager);
    if (effects.capacity() == 0)
        effects.reserve(1024);
    // Effects with a kit plugin index have no definition to be matched by name, so they are marked
    // here and survive the sweep.
    for (AudioPluginEffect* const effect : effects)
        effect->m_Seen = effect->m_KitPluginIndex != 0;
    VisitOfferedDefinitions(
        [](AudioEffectDefinition& definition, void* user)
        {
            dynamic_array<AudioPluginEffect*>& list = *static_cast<dynamic_array<AudioPluginEffect*>*>(user);
            // Names identify effects: a second definition with a known name only marks the
            // existing entry, whose description is not updated.
            for (AudioPluginEffect* const effect : list)
            {
                const AudioEffectDefinition* const known = effect->GetDefinition();
                if (known != nullptr && SameEffectName(known->name, definition.name))
                {
                    effect->m_Seen = true;
                    return;
                }
            }
            AudioPluginEffect* const added = NewWithLabel<AudioPluginEffect>(MemoryLabel::Audio, definition);
            if (added == nullptr)
                return;
            if (!added->IsValid())
            {
                DeleteWithLabel(added, MemoryLabel::Audio);
                return;
            }
            // The new entry starts with m_Seen true from its member initialiser, so the sweep
            // below keeps it.
            list.push_back(added);
        },
        &effects);
    // Effects no plugin offers any more: the last entry takes the freed place.
    for (size_t i = 0; i < effects.size();)
    {
        if (effects[i]->m_Seen)
        {
            ++i;
            continue;
        }
        DeleteWithLabel(effects[i], MemoryLabel::Audio);
        // The index does not advance, because the entry moved here is still unchecked: with A
        // unseen in A, B, C the list becomes C, B and C is examined next.
        effects[i] = effects.back();
        effects.pop_back();
    }
    *count = static_cast<int>(effects.size());
    return effects.empty() ? nullptr : effects.data();
}

// Refreshes the list first, so the result matches what plugins offer now. The pointers still
// belong to the manager's list, and a later refresh may delete the effects behind them.
void GetSpatializerPluginEffects(dynamic_array<AudioPluginEffect*>& destination)
{
    int count = 0;
    AudioPluginEffect** const effects = RefreshAudioPluginEffects(&count);
    for (int i = 0; i < count; ++i)
    {
        const AudioEffectDefinition* const definition = effects[i]->GetDefinition();
        if (definition != nullptr && (definition->flags & kAudioEffectFlagIsSpatializer) != 0)
            destination.push_back(effects[i]);
    }
}
