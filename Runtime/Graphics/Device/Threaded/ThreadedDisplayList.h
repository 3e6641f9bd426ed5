#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"

class GfxDeviceClient;
struct GfxRecordingContext;

// A recorded run of render commands that can be replayed any number of
// times. Parameter values that the recording took from the property sheet,
// the built-ins or a default are patched afresh at every call: the patch
// records say where in the recorded bytes each value lies. Reference
// counted: the creator holds one reference, every call in flight to the
// render thread one more (dropped when the render thread reaches the list's
// end).
class ThreadedDisplayList : public ThreadSharedObject
{
public:
    // Value sizes in the recorded bytes, by patch kind.
    static constexpr uint32_t kValueSizes[ParamPatchLists::kKindCount] = {4, 16, 64, 12, 4};

    // Takes over the references of the lists the recording called.
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, size_t size, GfxRecordingContext& context);
    ~ThreadedDisplayList() override;

    // Replays the list with the values of sheet: sent to the render thread
    // while the client serialises, else run at once on this thread.
    void Call(const ShaderPropertySheet* sheet);

    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    size_t GetSize() const { return m_Bytes.size(); }
    const ParamPatchLists& GetPatches() const { return m_Patches; }
    size_t GetPatchCount() const;

    // The values of every patch, kind by kind in patch order, for sheet.
    void ComputePatchValues(const ShaderPropertySheet* sheet, dynamic_array<uint8_t>& values) const;
    // Stores values laid out as ComputePatchValues makes them into the
    // recorded bytes; patches whose value would not fit are skipped.
    void ApplyPatchValues(const uint8_t* values);

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Bytes;
    dynamic_array<ThreadedDisplayList*> m_CalledLists;
    ParamPatchLists m_Patches;
    bool m_ShadersSet;
    uint8_t m_StageActive[kShaderTypeCount];
    int32_t m_StencilRefBits;
};
