/*
 * Keeps one shared format object per distinct vertex layout and builds the device declarations
 * that bind a layout to the channels a shader reads. The manager finds or creates a format, and
 * the format then caches its declarations by channel set and additional-streams format. Channels
 * the device insists on but the mesh lacks are fed from default streams, which
 * AddDefaultVertexStreams appends to a draw's buffers. That function and CreateVertexDeclaration
 * both number these streams in ascending channel order and must stay in step. The manager has to
 * be initialised before any format is requested.
 */
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/VertexData.h"

namespace
{
MeshVertexFormatManager* gMeshVertexFormatManager = nullptr;

// Default stream 0 holds white colour then zero texture coordinates; stream 1
// the default normal then the default tangent.
int DefaultStreamKindOfChannel(const int channel)
{
    return channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
}

// Each default stream holds two four-byte entries: colour or normal at offset 0, and texture
// coordinates or tangent at offset 4.
uint8_t DefaultStreamOffsetOfChannel(const int channel)
{
    return channel == kShaderChannelNormal || channel == kShaderChannelColor ? 0 : 4;
}

bool IsTexCoordChannel(const int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}

// A dimension of zero marks an unused channel. A layout using channels 0 and 3 gives the mask 1 +
// 8 = 9.
uint32_t ChannelMaskOfLayout(const ChannelLayout& layout)
{
    uint32_t mask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (layout.channels[channel].dimension != 0)
            mask |= 1u << channel;
    }
    return mask;
}
} // namespace

MeshVertexFormat::MeshVertexFormat(const int32_t id, const ChannelLayout& layout, const bool useBackendDevice)
    : m_ID(id), m_ChannelMask(ChannelMaskOfLayout(layout)), m_Layout(layout), m_Declarations(MemoryLabel::VertexData),
      m_UseBackendDevice(useBackendDevice)
{
}

int MeshVertexFormat::GetStreamCount() const
{
    int highest = 0;
    // The loop ends at the highest set bit: with mask 9 it stops at channel 4, as 16 is greater
    // than 9. Gaps count, so streams 0 and 2 give 3.
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= m_ChannelMask; ++channel)
    {
        const ChannelInfo& info = m_Layout.channels[channel];
        if (info.dimension != 0 && info.stream > highest)
            highest = info.stream;
    }
    return highest + 1;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(const uint32_t shaderChannels, const MeshVertexFormat* extra)
{
    // Drops channels that cannot affect the result, so requests differing only in those share a
    // declaration. Texture coordinates are kept even when missing, because they may fall back to a
    // lower set.
    const uint32_t effective =
        shaderChannels & (m_ChannelMask | GetGraphicsCaps().alwaysPresentChannels | kTexCoordChannels);
    // The extra format's ID fills the upper 32 bits and the channels the lower ones: ID 3 with
    // channels 9 gives (3 << 32) | 9. The manager numbers formats from 1, so zero there means no
    // extra format.
    const uint64_t key = extra != nullptr ? (uint64_t(uint32_t(extra->m_ID)) << 32) | effective : effective;

    // Binary search for the first key not below the wanted one, which is either the match or the
    // place to insert.
    CachedDeclaration* first = m_Declarations.begin();
    size_t count = m_Declarations.size();
    while (count > 0)
    {
        const size_t half = count / 2;
        if (first[half].key < key)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    // Kept as an index because push_back may move the storage and invalidate the pointer.
    const size_t position = static_cast<size_t>(first - m_Declarations.begin());
    if (position < m_Declarations.size() && m_Declarations[position].key == key)
        return m_Declarations[position].declaration;

    VertexDeclaration* const declaration = CreateVertexDeclaration(effective, extra);
    m_Declarations.push_back();
    // Shifts the larger keys up by one to keep the order the search depends on. Inserting 7 into
    // 2, 5, 9 uses position 2 and moves 9 to position 3.
    for (size_t i = m_Declarations.size() - 1; i > position; --i)
        m_Declarations[i] = m_Declarations[i - 1];
    m_Declarations[position] = CachedDeclaration{key, declaration};
    return declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(const uint32_t channels,
                                                             const MeshVertexFormat* extra) const
{
    int nextStream = GetStreamCount();
    ChannelLayout extraLayout{};
    if (extra != nullptr)
    {
        // The additional streams follow this format's streams.
        extraLayout = extra->m_Layout;
        for (ChannelInfo& info : extraLayout.channels)
        {
            // With two streams in this format, stream 0 of the extra one becomes stream 2, and the
            // default streams start after both sets.
            if (info.dimension != 0)
                info.stream = static_cast<uint8_t>(info.stream + nextStream);
        }
        nextStream += extra->GetStreamCount();
    }

    const uint32_t alwaysPresent = GetGraphicsCaps().alwaysPresentChannels;
    ChannelLayout output{};
    int defaultStreams[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= channels; ++channel)
    {
        const ChannelInfo* source = &m_Layout.channels[channel];
        // Where both formats supply a channel, the extra one wins.
        if (extra != nullptr && extraLayout.channels[channel].dimension != 0)
            source = &extraLayout.channels[channel];
        // Recorded before the test for requested channels, so a set the shader does not read can
        // still stand in for a higher one that it does.
        if (IsTexCoordChannel(channel) && source->dimension != 0)
            lastTexCoord = source;
        if ((channels & (1u << channel)) == 0)
            continue;

        if (source->dimension != 0)
        {
            output.channels[channel] = *source;
        }
        else if (IsTexCoordChannel(channel) && lastTexCoord != nullptr)
        {
            // A missing higher set reads the nearest lower one.
            output.channels[channel] = *lastTexCoord;
        }
        else if ((alwaysPresent & (1u << channel)) != 0)
        {
            // Held by reference so that the second channel of a pair reuses the number given to
            // the first. Colour and texture coordinates share one stream, normal and tangent the
            // other.
            int& stream = defaultStreams[DefaultStreamKindOfChannel(channel)];
            if (stream < 0)
                stream = nextStream++;
            output.channels[channel] = {static_cast<uint8_t>(stream), DefaultStreamOffsetOfChannel(channel),
                                        kChannelFormatColor, 4};
        }
    }
    GfxDevice& device = m_UseBackendDevice ? GetBackendGfxDevice() : GetGfxDevice();
    return device.GetVertexDeclaration(output);
}

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const ChannelLayout& layout)
{
    FormatMap::iterator found = m_Formats.lower_bound(layout);
    if (found != m_Formats.end() && found->first == layout)
        return &found->second;
    // The pair is constructed in place because a format cannot be copied. Map nodes do not move on
    // later insertions, so the returned pointer stays valid as long as the map does.
    found = m_Formats.emplace_hint(found, std::piecewise_construct, std::forward_as_tuple(layout),
                                   std::forward_as_tuple(++m_LastID, layout, false));
    return &found->second;
}

MeshVertexFormat* MeshVertexFormatManager::GetDefaultMeshVertexFormat(const uint32_t channelMask)
{
    ChannelLayout layout{};
    BuildChannelLayoutFromMask(channelMask, kDefaultChannelFormats, layout);
    return GetMeshVertexFormat(layout);
}

// Dereferences without a check, so it may be called only between initialisation and clean-up.
MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    return *gMeshVertexFormatManager;
}

void InitializeMeshVertexFormatManager()
{
    if (gMeshVertexFormatManager == nullptr)
        gMeshVertexFormatManager = NewWithLabel<MeshVertexFormatManager>(MemoryLabel::Default);
}

// Destroys every format along with the manager, so pointers obtained earlier, including those held
// by LazyMeshVertexFormat, must not be used afterwards.
void CleanupMeshVertexFormatManager()
{
    if (gMeshVertexFormatManager != nullptr)
        DeleteWithLabel(gMeshVertexFormatManager, MemoryLabel::Default);
    gMeshVertexFormatManager = nullptr;
}

MeshVertexFormat* LazyMeshVertexFormat::Get()
{
    if (m_Format == nullptr)
        m_Format = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(m_ChannelMask);
    return m_Format;
}

bool AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, const uint32_t vertexCount,
                             const uint32_t shaderChannels, const uint32_t availableChannels)
{
    const uint32_t needed = shaderChannels & ~availableChannels & GetGraphicsCaps().alwaysPresentChannels;
    bool kindNeeded[2] = {false, false};
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= needed; ++channel)
    {
        if ((needed & (1u << channel)) != 0)
            kindNeeded[DefaultStreamKindOfChannel(channel)] = true;
    }
    // The streams are counted before any is appended, so a refusal changes nothing. Three streams
    // in use plus both default kinds would make five, and the draw is refused.
    const uint32_t added = (kindNeeded[0] ? 1 : 0) + (kindNeeded[1] ? 1 : 0);
    if (buffers.streamCount + added > MeshBuffers::kMaxStreams)
    {
        ErrorString("A draw needs more than four vertex streams; it is skipped");
        return false;
    }
    // Appended in ascending channel order, as the declaration numbers them.
    bool kindAdded[2] = {false, false};
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= needed; ++channel)
    {
        const int kind = DefaultStreamKindOfChannel(channel);
        // One stream serves both channels of its kind, so it is appended only for the first of
        // them.
        if ((needed & (1u << channel)) == 0 || kindAdded[kind])
            continue;
        kindAdded[kind] = true;
        uint32_t stride = 0;
        VertexBuffer* const buffer = GetDefaultVertexStream(device, kind, vertexCount, stride);
        buffers.streams[buffers.streamCount++] = VertexStreamSource{buffer, stride};
    }
    return true;
}

bool AddDefaultVertexStreamsForDrawRange(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range,
                                         const uint32_t shaderChannels, const uint32_t availableChannels)
{
    // The default streams must reach the last vertex the draw can address, not just the number it
    // draws. Base 100, first 20 and count 30 ask for 150 vertices.
    return AddDefaultVertexStreams(device, buffers, range.baseVertex + range.firstVertex + range.vertexCount,
                                   shaderChannels, availableChannels);
}
