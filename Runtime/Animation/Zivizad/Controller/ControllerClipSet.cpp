/*
 * Allocates and releases the clip set record with its arrays. Creation leaves the entries, masks
 * and value layout empty for the binding step to fill, and destruction releases whatever was
 * filled in since, so both must be given the same allocator.
 */
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"

#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
ControllerClipSet* CreateControllerClipSet(const uint32_t clipCount, const uint32_t layerCount,
                                           const uint32_t parameterMapCount, memory::Allocator& allocator)
{
    ControllerClipSet* const set = memory::NewRecord<ControllerClipSet>(allocator, 8);
    set->m_LayerCount = layerCount;
    set->m_ClipCount = clipCount;
    set->m_Clips = static_cast<ControllerClipEntry*>(
        memory::AllocateZeroedArray(allocator, clipCount, sizeof(ControllerClipEntry), 8));
    set->m_ParameterMapCount = parameterMapCount;
    set->m_ParameterMap =
        static_cast<int32_t*>(memory::AllocateZeroedArray(allocator, parameterMapCount, sizeof(int32_t), 4));
    // 0 is a valid value index, so the zeroed memory would map every parameter to the first float
    // value; -1 means none.
    for (uint32_t i = 0; i < parameterMapCount; ++i)
        set->m_ParameterMap[i] = -1;
    set->m_LayerMasks =
        static_cast<ValueArrayMask**>(memory::AllocateZeroedArray(allocator, layerCount, sizeof(ValueArrayMask*), 8));
    set->m_GravityWeightIndex = -1;
    return set;
}

void DestroyControllerClipSet(ControllerClipSet* const set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t layer = 0; layer < set->m_LayerCount && set->m_LayerMasks != nullptr; ++layer)
        DestroyValueArrayMask(set->m_LayerMasks[layer], allocator);
    // m_Binding points into this block, so freeing m_Maps covers the binding's index maps too.
    for (uint32_t clip = 0; clip < set->m_ClipCount; ++clip)
        allocator.Free(set->m_Clips[clip].m_Maps);
    // The arrays go only after the loops above have read the masks and maps out of them.
    allocator.Free(set->m_Clips);
    allocator.Free(set->m_ParameterMap);
    allocator.Free(set->m_LayerMasks);
    DestroyValueArrayConstant(set->m_Values, allocator);
    allocator.Free(set);
}
} // namespace zivizad
