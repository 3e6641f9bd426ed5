/*
 * Turns clip assets into the plain source records that the binding set builder reads, then runs
 * the builder. Both entry points fill a temporary array with one record per clip, in input order.
 * The controller path also passes its layer count and default values, and adds masks afterwards.
 */
#include <cstdint>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"

// The binding sets of clip assets: each clip's muscle record, bindings and object mapping.
namespace
{
// The record borrows pointers into the clip's own arrays and copies no bindings, so the clip must
// stay alive and unchanged while the record is used.
ClipBindingSource SourceOf(const AnimationClip* const clip)
{
    ClipBindingSource source{};
    // A null clip still yields a zeroed record, so record i keeps describing clip i.
    if (clip == nullptr)
        return source;
    source.muscleClip = clip->GetMuscleClip();
    const AnimationClipBindingConstant& constant = clip->m_ClipBindingConstant;
    source.bindings = constant.genericBindings.data();
    source.bindingCount = static_cast<uint32_t>(constant.genericBindings.size());
    source.objectMapping = constant.pptrCurveMapping.data();
    source.objectMappingCount = static_cast<uint32_t>(constant.pptrCurveMapping.size());
    return source;
}
} // namespace

ClipBindingSet* BuildClipBindingSetForController(const zivizad::ControllerConstant* const controller,
                                                 const dynamic_array<PPtr<AnimationClip>>& clips,
                                                 zivizad::memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    dynamic_array<ClipBindingSource> sources(MemoryLabel::DynamicArray);
    sources.reserve(clips.size());
    for (const PPtr<AnimationClip>& clip : clips)
        sources.push_back(SourceOf(clip));
    ClipBindingSet* const set =
        BuildClipBindingSet(sources.data(), static_cast<uint32_t>(sources.size()), controller->m_LayerArray.size(),
                            controller->m_Values.Get(), allocator);
    // Masks come second because they are computed from the finished set.
    BuildClipBindingSetMasks(*controller, *set, allocator);
    return set;
}

ClipBindingSet* BuildClipBindingSetForClips(const AnimationClip* const* const clips, const uint32_t clipCount,
                                            zivizad::memory::Allocator& allocator)
{
    dynamic_array<ClipBindingSource> sources(MemoryLabel::DynamicArray);
    sources.reserve(clipCount);
    for (uint32_t i = 0; i < clipCount; ++i)
        sources.push_back(SourceOf(clips[i]));
    // A null parameter array means no curve feeds a controller parameter.
    return BuildClipBindingSet(sources.data(), clipCount, 1, nullptr, allocator);
}
