/*
 * Plays animation clips into a transform hierarchy with the playable tree alone. The constructor
 * binds the clips, builds and connects the nodes and allocates their memory, so the object is
 * ready once built. Play hands the tree to a director player, which moves the clip times on;
 * Evaluate then samples the tree at its current times and writes the values out. Both work on the
 * one tree, and everything the harness creates comes from a single allocator.
 */
#pragma once

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Bindings/AnimationBinding.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Objects/Transform/Transform.h"

// An animation tree on the director without an Animator: the clips' binding set, one
// clip playable per clip under a mixer under a layer mixer, the targets bound below a
// root; the director's walk advances the clips, Evaluate writes one frame into the
// hierarchy. Main thread; the director manager must exist while the tree plays.
class AnimationTreeHarness
{
public:
    // The root is kept by reference and written by each Evaluate, so it must outlive the harness.
    AnimationTreeHarness(const std::vector<const AnimationClip*>& clips, Transform& root) : m_Root(root)
    {
        m_Set = BuildClipBindingSetForClips(clips.data(), static_cast<uint32_t>(clips.size()), m_Heap);
        m_Defaults = zivizad::CreateValueArray(*m_Set->clipSet->m_Values, m_Heap);
        // The constant only borrows these pointers; the binding set and the defaults have to live
        // as long as the tree is evaluated.
        m_Constant.values = m_Set->clipSet->m_Values;
        m_Constant.defaultValues = m_Defaults;
        m_Constant.clips = m_Set->clipSet->m_Clips;
        m_Constant.clipCount = m_Set->clipSet->m_ClipCount;
        m_Mixer = NewAnimationPlayable<AnimationMixerPlayable>(m_Heap);
        m_Tree = NewAnimationPlayable<AnimationLayerMixerPlayable>(m_Heap);
        ConnectQuiet(m_Mixer, m_Tree, -1, -1);
        for (const AnimationClip* const clip : clips)
        {
            AnimationClipPlayable* const node = NewAnimationPlayable<AnimationClipPlayable>(m_Heap);
            node->SetClip(clip);
            // Connected in list order, which SetWeight relies on: clip i is input i of the mixer.
            ConnectQuiet(node, m_Mixer, -1, -1);
            m_Clips.push_back(node);
        }
        m_Targets = BindGenericTargets(*m_Set, root, nullptr, nullptr, false, m_Heap);
        // Sized from the bound targets' output, so it can only be made after the binding.
        m_Mask = zivizad::CreateValueArrayMask(*m_Targets->output->values, m_Heap);
        // Comes last, when the constant is filled in and each node hangs below m_Tree.
        VisitAllocateMemory(*m_Tree, m_Constant);
    }

    ~AnimationTreeHarness()
    {
        // What depends on other data goes first: the tree before the constant's values, the mask
        // before the targets, the binding set last. The mixer and the clip nodes get no destroy
        // call of their own, as they belong to the tree.
        m_Tree->DestroyTree(m_Heap);
        zivizad::DestroyValueArrayMask(m_Mask, m_Heap);
        DestroyBoundTargetSet(m_Targets, m_Heap);
        zivizad::DestroyValueArray(m_Defaults, m_Heap);
        DestroyClipBindingSet(m_Set, m_Heap);
    }

    // A copy would hold the same raw pointers and free them a second time.
    AnimationTreeHarness(const AnimationTreeHarness&) = delete;
    AnimationTreeHarness& operator=(const AnimationTreeHarness&) = delete;

    // The mixer's weight of clip i.
    void SetWeight(const int32_t clip, const float weight) { m_Mixer->SetInputWeight(clip, weight); }
    void Play(DirectorPlayer& player) { player.Play(m_Tree, nullptr); }

    // One frame of the tree into the bound targets, then the hierarchy's changes sent.
    void Evaluate()
    {
        AnimationOutput output;
        // The output writes into the targets' own array, which is reused from frame to frame;
        // hence the clear before the tree is evaluated.
        output.values = m_Targets->output->valueArray;
        output.mask = m_Mask;
        const AnimationEvaluationInput input;
        m_Tree->PreEvaluate(m_Constant, output);
        ClearAnimationOutput(m_Constant, input, output);
        m_Tree->Evaluate(m_Constant, input, output);
        FinishAnimationOutput(m_Constant, input, output);
        // The four apply steps read the finished values, so they must stay behind
        // FinishAnimationOutput.
        ApplyTransformValues(*m_Targets, *output.values, &m_Root);
        ApplyRootTransformValues(*m_Targets, *output.values, m_Root, false);
        ApplyFloatValues(*m_Targets, *output.values);
        ApplyObjectReferenceValues(*m_Targets, *output.values);
    }

    AnimationClipPlayable& ClipNode(const size_t index) { return *m_Clips[index]; }
    const ClipBindingSet& GetSet() const { return *m_Set; }
    const BoundTargetSet& GetTargets() const { return *m_Targets; }

private:
    // Declared first, so it is destroyed after the other members, and the destructor's body can
    // still free through it.
    zivizad::memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
    Transform& m_Root;
    ClipBindingSet* m_Set = nullptr;
    zivizad::ValueArray* m_Defaults = nullptr;
    AnimationEvaluationConstant m_Constant;
    AnimationMixerPlayable* m_Mixer = nullptr;
    AnimationLayerMixerPlayable* m_Tree = nullptr;
    std::vector<AnimationClipPlayable*> m_Clips;
    BoundTargetSet* m_Targets = nullptr;
    zivizad::ValueArrayMask* m_Mask = nullptr;
};
