/*
 * Turns a set of channel bindings and a vertex layout into GL vertex attribute state for one draw.
 * Each bound slot is resolved to a channel, then to a stream buffer and an attribute location, and
 * slots that lack any of these are passed over. The locations actually set are gathered in a mask,
 * which at the end decides which attributes to disable.
 */
#include "Runtime/Graphics/Backends/GLES/VertexInputGLES.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// The attribute location of an input slot and how it reads its components;
// false for slot 3, which no attribute serves.
bool GetVertexInputSlotAttribute(const int slot, uint32_t& location, uint32_t& kind)
{
    if (slot == 0 || slot == 2)
    {
        location = static_cast<uint32_t>(slot);
        kind = kGLAttribFloat;
        return true;
    }
    if (slot == 1)
    {
        location = 1;
        kind = kGLAttribNormalized;
        return true;
    }
    // Slot 3 has no attribute, so later slots shift down by one: slot 4 is location 3 and slot 11
    // is location 10.
    if (slot >= 4 && slot <= 11)
    {
        location = static_cast<uint32_t>(slot - 1);
        kind = kGLAttribFloat;
        return true;
    }
    // These slots reuse the locations from 0 up with normalized reads, so slot 12 shares location
    // 0 with slot 0. If both are bound, the higher slot is set last.
    if (slot >= 12 && slot < VertexChannelBindings::kMaxInputSlots)
    {
        location = static_cast<uint32_t>(slot - 12);
        kind = kGLAttribNormalized;
        return true;
    }
    return false;
}
} // namespace

void BindVertexInputsGLES(GfxDevice& device, GLCallLayerGLES& callLayer, const VertexChannelBindings& bindings,
                          const ChannelLayout& layout, const VertexStreamSource* const streams,
                          const uint32_t firstVertex, const int streamCount, const uint32_t defaultVertexCount)
{
    const int32_t maxAttribs = GetGraphicsCaps().maxVertexAttribs;
    uint32_t enabled = 0;
    for (int slot = 0; slot < VertexChannelBindings::kMaxInputSlots; ++slot)
    {
        // Ends the loop once no higher slot is bound: a mask of 0x75 stops it at slot 7.
        const uint32_t remaining = bindings.inputSlotMask >> slot;
        if (remaining == 0)
            break;
        if ((remaining & 1) == 0)
            continue;
        const int channel = bindings.slotChannels[slot];
        if (channel < 0 || channel >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        if (info.dimension == 0)
            continue;

        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
        if (info.stream > streamCount)
            continue;
        // A stream index equal to streamCount selects the default stream, which needs a vertex
        // count to be built; higher indices were skipped above.
        if (info.stream == streamCount)
        {
            if (defaultVertexCount == 0)
                continue;
            const bool normalOrTangent = channel == kShaderChannelNormal || channel == kShaderChannelTangent;
            buffer = GetDefaultVertexStream(device, normalOrTangent ? 1 : 0, defaultVertexCount, stride);
        }
        else
        {
            buffer = streams[info.stream].buffer;
            stride = streams[info.stream].stride;
        }
        const DrawBufferDataGLES* const data = GetDrawBufferDataGLES(buffer);
        if (data == nullptr)
            continue;

        const uint32_t components = info.format == kChannelFormatColor ? 4u : info.dimension;
        // Folds the first vertex into the pointer: stride 40, first vertex 10 and channel offset
        // 12 give 412.
        const uintptr_t offset = static_cast<uintptr_t>(stride) * firstVertex + info.offset;
        uint32_t location = 0;
        uint32_t kind = 0;
        if (!GetVertexInputSlotAttribute(slot, location, kind))
        {
            ConsolePrintf("Warning: unspecified texcoord bound\n");
            continue;
        }
        // Integer data overrides the slot's own kind, so inputs such as the skinning shader's
        // ivec4 bone indices arrive without conversion to float.
        if (info.format == kChannelFormatUInt32)
            kind = kGLAttribInteger;
        if (static_cast<int32_t>(location) < maxAttribs)
        {
            callLayer.SetVertexAttrib(location, data->GetGLBuffer(), kind, components, info.format, stride,
                                      reinterpret_cast<const void*>(offset));
            enabled |= 1u << location;
        }
        else
        {
            ConsolePrintf("Warning: Exceeds maximum vertex attributes.\n");
        }
    }
    // Attributes 1 up to the device's count (32 at most) that no channel took.
    const uint32_t attributes = maxAttribs >= 32 ? ~0u : maxAttribs > 0 ? (1u << maxAttribs) - 1u : 0u;
    // Slots skipped above are missing from the enabled mask, so their attributes are turned off
    // rather than left pointing at an earlier draw's buffer. With 16 attributes and locations 0,
    // 2, 3, 4 and 5 set, the result is 0xFFC2: attribute 1 and 6 to 15.
    callLayer.DisableVertexAttribs(attributes & ~enabled & ~1u);
}
