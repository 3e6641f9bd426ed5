#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"
#include "Runtime/Core/Blob/Allocator.h"

// The runtime clip set of a controller or of a list of clips: per clip its curve index
// maps into one value array, the value array's layout, the per-layer value masks and the
// map from controller parameters to float values. The binding set fills it.
namespace zivizad
{
struct ClipMuscleConstant;
struct ValueArrayConstant;

struct ControllerClipEntry
{
    // Null for a clip that is missing or has no muscle record; such entries have no maps.
    const ClipMuscleConstant* m_Clip;
    // The curves worth evaluating: up to the last animated one and the human curves.
    uint32_t m_CurveCount;
    // Points into m_Maps, or is all null.
    ClipValueBinding m_Binding;
    // The one block holding every index map of the entry, owned by the set.
    int16_t* m_Maps;
};

struct ControllerClipSet
{
    uint32_t m_LayerCount;
    uint32_t m_ClipCount;
    ControllerClipEntry* m_Clips;
    // The float value of each controller parameter, -1 where none feeds it.
    uint32_t m_ParameterMapCount;
    int32_t* m_ParameterMap;
    ValueArrayConstant* m_Values;
    // One per layer, null until built.
    ValueArrayMask** m_LayerMasks;
    // The float index of "GravityWeight", -1 without it.
    int32_t m_GravityWeightIndex;
    bool m_Humanoid;
};

// Entries with no clip, parameter map all -1, no value constant and no masks.
ControllerClipSet* CreateControllerClipSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterMapCount,
                                           memory::Allocator& allocator);
// The layer masks, the entries' maps, the arrays, the value constant, then the record;
// null does nothing.
void DestroyControllerClipSet(ControllerClipSet* set, memory::Allocator& allocator);
} // namespace zivizad
