/*
 * Lays out animation controller records in blocks taken from the caller's allocator and links them
 * through OffsetPtr and BlobArray members. New and Array are the base; Values and Records fill
 * arrays on top of them, Leaf, Tree and Transition assemble the parts of a state machine, and
 * BuildSample joins such parts into a full controller. Raw pointers to earlier blocks are kept and
 * written through after later allocations, so the allocator must not move a block once it has
 * handed it out. Nothing here frees a block or runs a destructor: the records last as long as the
 * allocator's memory.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Blob/Allocator.h"

// Builds controller blobs for the data builder, tests, fuzz seeds and benchmarks: records and arrays from
// the allocator, with the helpers below or the sample controller of BuildSample.
class ControllerBuilder
{
public:
    // Holds a reference, so the allocator has to outlive the builder.
    explicit ControllerBuilder(zivizad::memory::Allocator& allocator) : m_Allocator(allocator) {}

    // The block, padding included, is cleared before T is constructed in it. The empty parentheses
    // of T() value-initialise, so a T without a constructor of its own starts with its members at
    // zero.
    template <class T>
    T* New()
    {
        void* const block = m_Allocator.Allocate(sizeof(T), alignof(T));
        std::memset(block, 0, sizeof(T));
        return new (block) T();
    }

    // Fills in an array header that already sits in its record and puts the elements in one
    // contiguous block. A count of 0 allocates nothing: the array gets size 0 and a null pointer,
    // and the caller gets null, which Tree uses to tell whether an optional array was made.
    template <class T>
    T* Array(BlobArray<T>& array, const uint32_t count)
    {
        array.m_Size = count;
        T* const elements = count != 0 ? static_cast<T*>(m_Allocator.Allocate(sizeof(T) * count, alignof(T))) : nullptr;
        for (uint32_t i = 0; i < count; ++i)
        {
            std::memset(static_cast<void*>(&elements[i]), 0, sizeof(T));
            new (&elements[i]) T();
        }
        array.m_Data.Set(elements);
        return elements;
    }

    // T is deduced from both arguments, so the list must hold exactly the array's element type. An
    // empty list gives an empty array, and the loop then writes nothing.
    template <class T>
    void Values(BlobArray<T>& array, std::initializer_list<T> values)
    {
        T* const elements = Array(array, static_cast<uint32_t>(values.size()));
        uint32_t i = 0;
        for (const T& value : values)
        {
            elements[i++] = value;
        }
    }

    // A new record for each pointer of the array.
    template <class T>
    std::vector<T*> Records(BlobArray<OffsetPtr<T>>& array, const uint32_t count)
    {
        // The returned vector lies outside the blob. records[i] is what pointers[i] refers to, so
        // callers can fill the records without going back through the array.
        OffsetPtr<T>* const pointers = Array(array, count);
        std::vector<T*> records;
        for (uint32_t i = 0; i < count; ++i)
        {
            records.push_back(New<T>());
            pointers[i].Set(records.back());
        }
        return records;
    }

    // Attaches a record for each of the three blend kinds, though a leaf leaves them unfilled:
    // Tree makes its root here too and writes through m_Blend1dData and m_Blend2dData without a
    // null check.
    zivizad::BlendTreeNodeConstant* Leaf(const uint32_t clip)
    {
        zivizad::BlendTreeNodeConstant* const node = New<zivizad::BlendTreeNodeConstant>();
        node->m_ClipID = clip;
        node->m_Duration = 1.0f;
        node->m_Blend1dData.Set(New<zivizad::Blend1dDataConstant>());
        node->m_Blend2dData.Set(New<zivizad::Blend2dDataConstant>());
        node->m_BlendDirectData.Set(New<zivizad::BlendDirectDataConstant>());
        return node;
    }

    // A tree of one root blending the leaves of the clips (1D by thresholds 0, 0.5, 1...,
    // or 2D by positions on a circle), the root first.
    zivizad::BlendTreeConstant* Tree(const uint32_t blendType, const uint32_t parameter,
                                     const std::vector<uint32_t>& clips)
    {
        zivizad::BlendTreeConstant* const tree = New<zivizad::BlendTreeConstant>();
        // One node more than there are clips, for the root at index 0.
        OffsetPtr<zivizad::BlendTreeNodeConstant>* const nodes =
            Array(tree->m_NodeArray, static_cast<uint32_t>(clips.size() + 1));
        zivizad::BlendTreeNodeConstant* const root = Leaf(zivizad::kNoClip);
        root->m_BlendType = blendType;
        root->m_BlendEventID = parameter;
        root->m_BlendEventYID = blendType == 1 ? parameter + 1 : zivizad::kNoBlendEvent;
        const uint32_t count = static_cast<uint32_t>(clips.size());
        uint32_t* const children = Array(root->m_ChildIndices, count);
        // The blend type picks the arrays through their counts: type 0 gets thresholds, type 1
        // gets positions and neighbours, and an array not wanted has count 0 and comes back null.
        // Positions and neighbours share one condition, so the test on positions in the loop
        // covers both.
        float* const thresholds = Array(root->m_Blend1dData->m_ChildThresholdArray, blendType == 0 ? count : 0);
        Vector2f* const positions = Array(root->m_Blend2dData->m_ChildPositionArray, blendType == 1 ? count : 0);
        zivizad::MotionNeighborList* const neighbors =
            Array(root->m_Blend2dData->m_ChildNeighborListArray, blendType == 1 ? count : 0);
        nodes[0].Set(root);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Children are indices into m_NodeArray, where the root takes 0, so the leaf of clip i
            // is at i + 1.
            children[i] = i + 1;
            nodes[i + 1].Set(Leaf(clips[i]));
            if (thresholds != nullptr)
            {
                // Spaces the thresholds evenly from 0 to 1: two clips get 0 and 1, five get steps
                // of 0.25. A single clip divides by 1 instead of 0 and gets 0.
                thresholds[i] = static_cast<float>(i) / static_cast<float>(count > 1 ? count - 1 : 1);
            }
            if (positions != nullptr)
            {
                // Three clips land at (-1, 0), (0, 1) and (1, 0).
                positions[i] = Vector2f(static_cast<float>(i) - 1.0f, static_cast<float>(i % 2));
                // The neighbours form a ring over child numbers, not node indices: with three
                // clips 0 lists 1, 1 lists 2 and 2 wraps to 0. A single clip lists itself.
                Values(neighbors[i].m_NeighborArray, {(i + 1) % count});
            }
        }
        return tree;
    }

    // Makes a transition with exactly one condition. The destination is an index into the
    // machine's state array. The threshold is not a parameter, so a caller that needs one sets it
    // on the returned record, as BuildSample does for "Speed".
    zivizad::TransitionConstant* Transition(const uint32_t destination, const uint32_t parameter, const uint32_t mode)
    {
        zivizad::TransitionConstant* const transition = New<zivizad::TransitionConstant>();
        transition->m_DestinationState = destination;
        transition->m_TransitionDuration = 0.25f;
        std::vector<zivizad::ConditionConstant*> conditions = Records(transition->m_ConditionConstantArray, 1);
        conditions[0]->m_ConditionMode = mode;
        conditions[0]->m_EventID = parameter;
        return transition;
    }

    // Two layers over two state machines: the first with the states Idle (clip 0),
    // Locomotion (a 1D tree of clips 0 and 1 by "Speed") and Strafe (a 2D tree of clips 0,
    // 1 and 2 by "DirectionX" and "DirectionY"), a transition Idle to Locomotion when Speed
    // is above 0.1, an any-state transition to Strafe on the trigger "Jump", and an entry
    // selector; the second, masked by a skeleton mask, plays clip 2 in one state.
    zivizad::ControllerConstant* BuildSample()
    {
        using namespace zivizad;
        ControllerConstant* const controller = New<ControllerConstant>();
        ValueArrayConstant* const parameters = New<ValueArrayConstant>();
        // m_Values is a bare pointer with a separate count, not a BlobArray, so Array does not
        // fit. This block is not cleared, so all four entries must be assigned and m_Count kept
        // equal to the number allocated.
        ValueConstant* const values = static_cast<ValueConstant*>(m_Allocator.Allocate(4 * sizeof(ValueConstant), 4));
        // The last number is the parameter's place among the defaults of its type: the three
        // floats take 0, 1 and 2, while the trigger starts again at 0 in the bool array.
        values[0] = {NameID("Speed"), 0, kFloatValue, 0};
        values[1] = {NameID("DirectionX"), 0, kFloatValue, 1};
        values[2] = {NameID("DirectionY"), 0, kFloatValue, 2};
        values[3] = {NameID("Jump"), 0, kTriggerValue, 0};
        parameters->m_Count = 4;
        parameters->m_Values.Set(values);
        controller->m_Values.Set(parameters);
        ValueArray* const defaults = New<ValueArray>();
        bool* const bools = static_cast<bool*>(m_Allocator.Allocate(1, 1));
        bools[0] = false;
        defaults->m_BoolCount = 1;
        defaults->m_BoolValues.Set(bools);
        float* const floats = static_cast<float*>(m_Allocator.Allocate(3 * sizeof(float), 4));
        floats[0] = 0.0f;
        floats[1] = 0.0f;
        floats[2] = 1.0f;
        defaults->m_FloatCount = 3;
        defaults->m_FloatValues.Set(floats);
        controller->m_DefaultValues.Set(defaults);

        std::vector<StateMachineConstant*> machines = Records(controller->m_StateMachineArray, 2);
        machines[0]->m_MotionSetCount = 1;
        std::vector<StateConstant*> states = Records(machines[0]->m_StateConstantArray, 3);
        const char* const names[] = {"Idle", "Locomotion", "Strafe"};
        for (uint32_t i = 0; i < 3; ++i)
        {
            states[i]->m_NameID = NameID(names[i]);
            // The temporary string lives until the end of the full expression, so its characters
            // stay valid while NameID reads them.
            states[i]->m_PathID = NameID((std::string("Base Layer.") + names[i]).c_str());
            states[i]->m_FullPathID = states[i]->m_PathID;
            states[i]->m_Loop = true;
            Values(states[i]->m_BlendTreeConstantIndexArray, {0});
            OffsetPtr<BlendTreeConstant>* const trees = Array(states[i]->m_BlendTreeConstantArray, 1);
            if (i == 0)
            {
                // One clip needs no blending, so the leaf itself is the root. Tree would put a
                // blending root above it.
                BlendTreeConstant* const tree = New<BlendTreeConstant>();
                Array(tree->m_NodeArray, 1)[0].Set(Leaf(0));
                trees[0].Set(tree);
            }
            else
            {
                trees[0].Set(i == 1 ? Tree(0, NameID("Speed"), {0, 1}) : Tree(1, NameID("DirectionX"), {0, 1, 2}));
            }
        }
        // State 1 is Locomotion, by the order of the names array. The next line reaches the new
        // condition through the blob's own pointers to add the threshold.
        Array(states[0]->m_TransitionConstantArray, 1)[0].Set(Transition(1, NameID("Speed"), 3));
        states[0]->m_TransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventThreshold = 0.1f;
        Array(machines[0]->m_AnyStateTransitionConstantArray, 1)[0].Set(Transition(2, NameID("Jump"), 1));
        std::vector<SelectorStateConstant*> selectors = Records(machines[0]->m_SelectorStateConstantArray, 1);
        selectors[0]->m_IsEntry = true;
        std::vector<SelectorTransitionConstant*> entries = Records(selectors[0]->m_TransitionConstantArray, 1);
        // Index 0 makes Idle the state that is entered first; the entry transition is given no
        // condition.
        entries[0]->m_Destination = 0;

        machines[1]->m_MotionSetCount = 1;
        std::vector<StateConstant*> upper = Records(machines[1]->m_StateConstantArray, 1);
        upper[0]->m_NameID = NameID("Wave");
        Values(upper[0]->m_BlendTreeConstantIndexArray, {0});
        BlendTreeConstant* const waveTree = New<BlendTreeConstant>();
        Array(waveTree->m_NodeArray, 1)[0].Set(Leaf(2));
        Array(upper[0]->m_BlendTreeConstantArray, 1)[0].Set(waveTree);

        std::vector<LayerConstant*> layers = Records(controller->m_LayerArray, 2);
        // The first layer does not set its state machine index, and so relies on a new
        // LayerConstant starting at 0.
        layers[0]->m_DefaultWeight = 1.0f;
        layers[1]->m_StateMachineIndex = 1;
        layers[1]->m_DefaultWeight = 0.5f;
        layers[1]->m_LayerBlendingMode = 1;
        SkeletonMask* const mask = New<SkeletonMask>();
        SkeletonMaskElement* const elements = Array(mask->m_Data, 2);
        elements[0] = {NameID("Hips/Spine"), 1.0f};
        elements[1] = {NameID("Hips/Spine/Arm"), 1.0f};
        layers[1]->m_SkeletonMask.Set(mask);
        return controller;
    }

    // The names the sample's identifiers stand for.
    static std::vector<std::pair<uint32_t, std::string>> SampleNames()
    {
        // The parameter and state names are repeated by hand from BuildSample, so a renamed one
        // has to change in both places.
        std::vector<std::pair<uint32_t, std::string>> names;
        for (const char* name : {"Speed", "DirectionX", "DirectionY", "Jump", "Idle", "Locomotion", "Strafe", "Wave"})
        {
            names.emplace_back(zivizad::NameID(name), name);
        }
        return names;
    }

private:
    zivizad::memory::Allocator& m_Allocator;
};
