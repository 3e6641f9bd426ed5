#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"

class GfxDevice;
class VertexDeclaration;
struct MeshBuffers;
struct DrawBuffersRange;

// One interned vertex layout with the device declarations made for it, keyed
// by the channels a draw reads (and the additional-streams format, if any).
// The declarations belong to the device; the format only caches pointers.
class MeshVertexFormat
{
public:
    MeshVertexFormat(int32_t id, const ChannelLayout& layout, bool useBackendDevice);
    MeshVertexFormat(const MeshVertexFormat&) = delete;
    MeshVertexFormat& operator=(const MeshVertexFormat&) = delete;
    ~MeshVertexFormat() = default;

    // The declaration for the shader channels, with the extra format's streams
    // after this format's; created and cached on first use.
    VertexDeclaration* GetVertexDeclaration(uint32_t shaderChannels, const MeshVertexFormat* extra);
    // One more than the highest stream any channel uses; 1 without channels.
    int GetStreamCount() const;

    int32_t GetID() const { return m_ID; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const ChannelLayout& GetLayout() const { return m_Layout; }
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }

private:
    struct CachedDeclaration
    {
        uint64_t key;
        VertexDeclaration* declaration;
    };

    VertexDeclaration* CreateVertexDeclaration(uint32_t channels, const MeshVertexFormat* extra) const;

    int32_t m_ID;
    uint32_t m_ChannelMask;
    ChannelLayout m_Layout;
    // Ascending by key.
    dynamic_array<CachedDeclaration> m_Declarations;
    bool m_UseBackendDevice;
};

// Hands out one MeshVertexFormat per distinct layout. Formats live until the
// manager is destroyed at engine clean-up; callers keep raw pointers.
class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    MeshVertexFormat* GetMeshVertexFormat(const ChannelLayout& layout);
    // The single-stream layout of the mask with the default channel formats.
    MeshVertexFormat* GetDefaultMeshVertexFormat(uint32_t channelMask);
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    using FormatMap =
        std::map<ChannelLayout, MeshVertexFormat, std::less<ChannelLayout>,
                 STLLabelAllocator<std::pair<const ChannelLayout, MeshVertexFormat>, MemoryLabel::VertexData>>;
    FormatMap m_Formats;
    int32_t m_LastID = 0;
};

// Created by the engine's initialisation and destroyed at clean-up; null outside.
MeshVertexFormatManager& GetMeshVertexFormatManager();
void InitializeMeshVertexFormatManager();
void CleanupMeshVertexFormatManager();

// Holds one channel mask and looks its default format up on first use.
class LazyMeshVertexFormat
{
public:
    explicit LazyMeshVertexFormat(const uint32_t channelMask) : m_ChannelMask(channelMask) {}
    MeshVertexFormat* Get();

private:
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
};

// Appends the device's default streams for the channels the shader reads that
// neither the buffers provide nor the device may leave out, numbered after the
// real streams as GetVertexDeclaration numbers them. False (logged) when the
// four stream slots would not hold them; the buffers are then unchanged.
bool AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t shaderChannels,
                             uint32_t availableChannels);
bool AddDefaultVertexStreamsForDrawRange(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range,
                                         uint32_t shaderChannels, uint32_t availableChannels);
