/*
 * Builds audio mixer constants in memory from plain descriptions. Tests fill the public vectors
 * directly or through the Add methods, which answer the index that other records use to refer to
 * the new entry. Build leaves the description untouched: it first works out an offset for each
 * table, then allocates the block once and fills it in. The offsets and the filling code have to
 * agree on element sizes and counts.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"

// Writes mixer constants for tests: groups, effects, snapshots and parameters described
// in code, laid out as one 16-aligned block whose references are offset pointers.
class AudioMixerConstantBuilder
{
public:
    struct Group
    {
        std::string name;
        int32_t parent = -1;
        // Volume and pitch are indices into a snapshot's values, not the values themselves;
        // AddGroup gives each group a pair of its own.
        uint32_t volumeIndex = 0;
        uint32_t pitchIndex = 0;
        bool mute = false;
        bool solo = false;
        bool bypassEffects = false;
        uint32_t guid[4] = {};
    };
    // Indices are copied into the record without a check; kAudioMixerNoIndex is the default for
    // those an effect doesn't use.
    struct Effect
    {
        int32_t type = 0;
        uint32_t group = 0;
        uint32_t sendTarget = kAudioMixerNoIndex;
        uint32_t wetMixIndex = kAudioMixerNoIndex;
        uint32_t dryReference = kAudioMixerNoIndex;
        bool bypass = false;
        // Indices of parameters in the snapshots' values, not parameter values.
        std::vector<uint32_t> parameters;
    };
    // values is indexed by parameter, so all snapshots need the same length. overrideTypes and
    // overrideIndices run in parallel, and the count written out comes from overrideIndices alone,
    // so keep both equally long.
    struct Snapshot
    {
        std::vector<float> values;
        int32_t transitionType = 0;
        std::vector<int32_t> overrideTypes;
        std::vector<int32_t> overrideIndices;
    };

    std::vector<Group> groups;
    std::vector<Effect> effects;
    std::vector<Snapshot> snapshots;
    std::vector<std::string> effectNames;
    std::vector<int32_t> exposedParameters;
    uint32_t sidechainBufferCount = 0;

    // A group with its own volume and pitch parameters (values 0 dB and 1 in every snapshot
    // already present); answers its index.
    uint32_t AddGroup(const std::string& name, const int32_t parent, const float volumeDb = 0.0f)
    {
        Group group;
        group.name = name;
        group.parent = parent;
        // Volume is added before pitch: in an empty builder the first group gets indices 0 and 1,
        // the second 2 and 3.
        group.volumeIndex = AddParameter(volumeDb);
        group.pitchIndex = AddParameter(1.0f);
        // Taken before the push_back, so the first group gets 1 and each further one the next
        // number, which keeps the GUIDs distinct.
        group.guid[0] = static_cast<uint32_t>(groups.size()) + 1;
        group.guid[3] = 0xC0FFEE;
        groups.push_back(group);
        return static_cast<uint32_t>(groups.size() - 1);
    }

    // A parameter with the same value in every snapshot; answers its index.
    uint32_t AddParameter(const float value)
    {
        // The first parameter brings snapshot 0 into being; without it the value would have
        // nowhere to go and the index below would read an empty vector.
        if (snapshots.empty())
            snapshots.emplace_back();
        for (Snapshot& snapshot : snapshots)
            snapshot.values.push_back(value);
        // Snapshot 0 can speak for the rest because each one grows by one value per call.
        return static_cast<uint32_t>(snapshots[0].values.size() - 1);
    }

    uint32_t AddEffect(const Effect& effect)
    {
        effects.push_back(effect);
        return static_cast<uint32_t>(effects.size() - 1);
    }

    // A copy of snapshot 0 with another transition type; answers its index.
    uint32_t AddSnapshot(const int32_t transitionType)
    {
        // at() throws when there is no snapshot yet, so add a group or a parameter first.
        Snapshot snapshot = snapshots.at(0);
        snapshot.transitionType = transitionType;
        snapshot.overrideTypes.clear();
        snapshot.overrideIndices.clear();
        snapshots.push_back(snapshot);
        return static_cast<uint32_t>(snapshots.size() - 1);
    }

    // The block; its first byte is the constant.
    struct Block
    {
        // Holds up to 15 unused bytes before the constant; start is the offset of the first
        // 16-aligned byte, and size counts from there without the slack.
        std::vector<uint8_t> storage;
        size_t size = 0;
        size_t start = 0;
        const AudioMixerConstant& Constant() const
        {
            return *reinterpret_cast<const AudioMixerConstant*>(storage.data() + start);
        }
        // Lets a test change fields of a built block in place.
        AudioMixerConstant& Constant() { return *reinterpret_cast<AudioMixerConstant*>(storage.data() + start); }
    };

    Block Build() const
    {
        // Layout first: header, then each table 16-aligned.
        size_t size = sizeof(AudioMixerConstant);
        // Rounds the running size up to 16, answers that offset and reserves the bytes. With size
        // 100, place(20) gives (100 + 15) & ~15 = 112 and leaves size at 132. An empty table
        // reserves nothing, so its offset may equal that of the next table.
        const auto place = [&size](const size_t bytes)
        {
            size = (size + 15) & ~size_t{15};
            const size_t at = size;
            size += bytes;
            return at;
        };
        const size_t groupsAt = place(groups.size() * sizeof(AudioMixerGroupConstant));
        const size_t guidsAt = place(groups.size() * 16);
        const size_t effectsAt = place(effects.size() * sizeof(AudioMixerEffectConstant));
        std::vector<size_t> effectParametersAt;
        for (const Effect& effect : effects)
            effectParametersAt.push_back(place(effect.parameters.size() * 4));
        const size_t snapshotsAt = place(snapshots.size() * sizeof(AudioMixerSnapshotConstant));
        std::vector<size_t> valuesAt, typesAt, indicesAt;
        for (const Snapshot& snapshot : snapshots)
        {
            valuesAt.push_back(place(snapshot.values.size() * 4));
            typesAt.push_back(place(snapshot.overrideTypes.size() * 4));
            indicesAt.push_back(place(snapshot.overrideIndices.size() * 4));
        }
        // Names lie back to back, each with its terminating zero: "A" and "Bc" take 2 + 3 = 5
        // bytes.
        size_t nameBytes = 0;
        for (const Group& group : groups)
            nameBytes += group.name.size() + 1;
        const size_t groupNamesAt = place(nameBytes);
        size_t effectNameBytes = 0;
        for (const std::string& name : effectNames)
            effectNameBytes += name.size() + 1;
        const size_t effectNamesAt = place(effectNameBytes);
        const size_t exposedAt = place(exposedParameters.size() * 4);

        Block block;
        // Zero-filled, so padding and fields not set below are defined. The extra 16 bytes leave
        // room for the shift to an aligned start.
        block.storage.assign(size + 16, 0);
        // For an address ending in 8 this is (16 - 8) % 16 = 8; the outer modulo turns 16 into 0
        // when the buffer is already aligned.
        block.start = (16 - reinterpret_cast<uintptr_t>(block.storage.data()) % 16) % 16;
        block.size = size;
        uint8_t* const base = block.storage.data() + block.start;
        AudioMixerConstant& c = block.Constant();
        // Takes the pointer by reference, since it must be set where it lies in the block. An
        // empty table becomes null instead of pointing at its neighbour's bytes. Get() appears
        // only inside decltype and is never run.
        const auto point = [base](auto& pointer, const size_t at, const size_t count)
        {
            using Target = std::remove_reference_t<decltype(*pointer.Get())>;
            pointer.Set(count == 0 ? nullptr : reinterpret_cast<Target*>(base + at));
        };

        c.groupCount = static_cast<uint32_t>(groups.size());
        // Set before the loop, which reaches the records through these pointers.
        point(c.groups, groupsAt, groups.size());
        point(c.groupGUIDs, guidsAt, groups.size());
        for (size_t g = 0; g < groups.size(); ++g)
        {
            AudioMixerGroupConstant& record = c.groups[g];
            record.parentIndex = groups[g].parent;
            record.volumeIndex = groups[g].volumeIndex;
            record.pitchIndex = groups[g].pitchIndex;
            record.mute = groups[g].mute;
            record.solo = groups[g].solo;
            record.bypassEffects = groups[g].bypassEffects;
            // Four words, or 16 bytes, per group: group 2 starts at word 8.
            std::memcpy(&c.groupGUIDs[g * 4], groups[g].guid, 16);
        }

        c.effectCount = static_cast<uint32_t>(effects.size());
        point(c.effects, effectsAt, effects.size());
        for (size_t e = 0; e < effects.size(); ++e)
        {
            AudioMixerEffectConstant& record = c.effects[e];
            const Effect& effect = effects[e];
            record.type = effect.type;
            record.groupIndex = effect.group;
            record.sendTarget = effect.sendTarget;
            record.wetMixIndex = effect.wetMixIndex;
            record.dryReference = effect.dryReference;
            record.bypass = effect.bypass;
            record.parameterCount = static_cast<uint32_t>(effect.parameters.size());
            point(record.parameterIndices, effectParametersAt[e], effect.parameters.size());
            // An empty vector's data() may be null, which memcpy doesn't allow even for zero
            // bytes.
            if (!effect.parameters.empty())
                std::memcpy(base + effectParametersAt[e], effect.parameters.data(), effect.parameters.size() * 4);
        }
        c.sidechainBufferCount = sidechainBufferCount;

        c.snapshotCount = static_cast<uint32_t>(snapshots.size());
        point(c.snapshots, snapshotsAt, snapshots.size());
        for (size_t s = 0; s < snapshots.size(); ++s)
        {
            AudioMixerSnapshotConstant& record = c.snapshots[s];
            const Snapshot& snapshot = snapshots[s];
            record.valueCount = static_cast<uint32_t>(snapshot.values.size());
            record.transitionType = snapshot.transitionType;
            record.overrideCount = static_cast<uint32_t>(snapshot.overrideIndices.size());
            point(record.values, valuesAt[s], snapshot.values.size());
            point(record.overrideTransitionTypes, typesAt[s], snapshot.overrideTypes.size());
            point(record.overrideParameterIndices, indicesAt[s], snapshot.overrideIndices.size());
            if (!snapshot.values.empty())
                std::memcpy(base + valuesAt[s], snapshot.values.data(), snapshot.values.size() * 4);
            if (!snapshot.overrideTypes.empty())
                std::memcpy(base + typesAt[s], snapshot.overrideTypes.data(), snapshot.overrideTypes.size() * 4);
            if (!snapshot.overrideIndices.empty())
                std::memcpy(base + indicesAt[s], snapshot.overrideIndices.data(), snapshot.overrideIndices.size() * 4);
        }

        // There is no table of name offsets: name n is found by stepping over n terminators, so
        // the names must follow the order of the groups.
        point(c.groupNames, groupNamesAt, nameBytes);
        size_t at = groupNamesAt;
        for (const Group& group : groups)
        {
            std::memcpy(base + at, group.name.c_str(), group.name.size() + 1);
            at += group.name.size() + 1;
        }
        point(c.effectNames, effectNamesAt, effectNameBytes);
        at = effectNamesAt;
        for (const std::string& name : effectNames)
        {
            std::memcpy(base + at, name.c_str(), name.size() + 1);
            at += name.size() + 1;
        }
        c.exposedParameterCount = static_cast<uint32_t>(exposedParameters.size());
        point(c.exposedParameterIndices, exposedAt, exposedParameters.size());
        if (!exposedParameters.empty())
            std::memcpy(base + exposedAt, exposedParameters.data(), exposedParameters.size() * 4);
        // The vector's buffer stays where it is when the block is returned or moved, so start and
        // the alignment still hold.
        return block;
    }
};
