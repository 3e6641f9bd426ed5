/*
 * Builds inspection textures from the data of one GI system. GetGIDebugTexture first asks for the
 * size, then collects texels from the system's atlas texture (irradiance and the second output) or
 * from memory through FillGIDebugTexels (albedo, emission and input lighting), and uploads them
 * into a new texture. Systems are named by their input hash, which m_GuidToAssetHash translates
 * into the hash the data store is searched with; an unknown hash makes the request fail. A terrain
 * is put together from all its chunks, which occupy consecutive entries of the scene mapping. The
 * key function lets a caller see when a texture it built is out of date.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GITextures.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// The range test in GetGIDebugTextureSize relies on the first four being consecutive. Types 5 and
// 6 are refused there.
constexpr int32_t kAlbedoType = 1;
constexpr int32_t kEmissionType = 2;
constexpr int32_t kIrradianceType = 3;
constexpr int32_t kOutputOneType = 4;
constexpr int32_t kInputLightingType = 7;

const EnlightenSceneMapping* SceneMapping()
{
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}
} // namespace

// Chains three hashes, each seeded with the result of the one before: system, type, counter.
// Albedo and emission follow the albedo batch counter and the other types the upload counter, so a
// new upload alone does not make an albedo texture look outdated.
Hash128 EnlightenRuntimeManager::GetGIDebugTextureKey(const Hash128& inputSystemHash, const int32_t type) const
{
    uint64_t first = inputSystemHash.hashData.u64[0];
    uint64_t second = inputSystemHash.hashData.u64[1];
    SpookyHash::Hash128(&type, sizeof(type), &first, &second);
    const int32_t counter =
        type == kAlbedoType || type == kEmissionType ? m_AlbedoBatchCounter : m_TextureUploadCounter;
    SpookyHash::Hash128(&counter, sizeof(counter), &first, &second);
    return Hash128(first, second);
}

// Answers -1 for an unknown system or one without an input workspace, which keeps that apart from
// a workspace with 0 points.
int32_t EnlightenRuntimeManager::GetInputLightingPointCount(const Hash128& inputSystemHash)
{
    const auto found = m_GuidToAssetHash.find(inputSystemHash);
    RadiosityData* const data = found != m_GuidToAssetHash.end() ? m_DataStore.FindSystemData(found->second) : nullptr;
    if (data == nullptr || data->inputWorkspace == nullptr)
        return -1;
    return int32_t(GIKit::GetNumberOfPointsInInputWorkspace(data->inputWorkspace));
}

// Appends one colour per input point, with alpha 1. Every failure is found before the first
// append, so on false the array is unchanged.
bool EnlightenRuntimeManager::ReadInputLighting(const Hash128& inputSystemHash, dynamic_array<ColorRGBAf>& points)
{
    const auto found = m_GuidToAssetHash.find(inputSystemHash);
    if (found == m_GuidToAssetHash.end() || m_UpdateManager == nullptr)
        return false;
    RadiosityData* const data = m_DataStore.FindSystemData(found->second);
    if (data == nullptr || data->inputWorkspace == nullptr)
        return false;
    float* buffer = nullptr;
    m_UpdateManager->CopyInputLighting(inputSystemHash, &buffer);
    // The commands are flushed before the buffer is read, so the requested copy has been carried
    // out by then. The buffer belongs to this method afterwards and is released through
    // GIKit::Free below.
    m_UpdateManager->FlushCommands();
    const uint32_t count = GIKit::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
    for (uint32_t i = 0; i < count; ++i)
    {
        GIKit::InputWorkspaceDebugPoint point;
        GIKit::InputWorkspaceLitDebugPoint lit;
        GIKit::GetInputWorkspaceDebugPoint(data->inputWorkspace, point, i);
        GIKit::GetInputWorkspaceLitDebugPoint(data->inputWorkspace, lit, buffer, i);
        points.push_back(ColorRGBAf(lit.colour[0], lit.colour[1], lit.colour[2], 1.0f));
    }
    GIKit::Free(buffer, "inputBuffer");
    return true;
}

bool EnlightenRuntimeManager::GetGIDebugTextureSize(const Hash128& inputSystemHash, const int32_t type, int32_t& width,
                                                    int32_t& height)
{
    // Both sizes are zeroed first, so an early failure leaves 0x0 and not the caller's old values.
    width = height = 0;
    if (type == kInputLightingType)
    {
        const int32_t points = GetInputLightingPointCount(inputSystemHash);
        if (points < 1)
            return false;
        // Lays the points out in a near-square grid. 10 points give width 3 and height 10 / 3 + 1
        // = 4, so 12 texels; 9 points also give 3x4. The extra row means that width * height
        // always exceeds the number of points.
        width = std::max(1, int32_t(std::sqrt(double(points))));
        height = points / width + 1;
        return true;
    }
    if (type < kAlbedoType || type > kOutputOneType)
        return false;
    const auto found = m_GuidToAssetHash.find(inputSystemHash);
    RadiosityData* const data = found != m_GuidToAssetHash.end() ? m_DataStore.FindSystemData(found->second) : nullptr;
    if (data == nullptr || data->systemCore == nullptr)
        return false;
    if (type == kIrradianceType || type == kOutputOneType)
        return GIKit::GetTextureSize(data->systemCore, 0, width, height);
    // Emission shares the albedo texture's size. Having a size is not enough: without texels in
    // memory the request fails.
    const uint8_t* const texels = type == kAlbedoType ? data->PeekAlbedoTextureData() : data->PeekEmissiveTextureData();
    return texels != nullptr && data->GetAlbedoTextureSize(width, height);
}

// The count is the capacity of the destination in texels, not bytes. Irradiance and the second
// output are refused here because GetGIDebugTexture reads them from the atlas.
bool EnlightenRuntimeManager::FillGIDebugTexels(const Hash128& inputSystemHash, const int32_t type,
                                                ColorRGBA32* const texels, const int64_t count)
{
    if (texels == nullptr || count < 0)
        return false;
    if (type == kInputLightingType)
    {
        dynamic_array<ColorRGBAf> points(MemoryLabel::TempAlloc);
        if (!ReadInputLighting(inputSystemHash, points))
            return false;
        // The grid has more texels than points, so the rest must be cleared: 10 points in a 3x4
        // grid leave two zero texels. Points beyond the capacity are dropped.
        std::memset(static_cast<void*>(texels), 0, size_t(count) * sizeof(ColorRGBA32));
        for (size_t i = 0; i < points.size() && int64_t(i) < count; ++i)
            texels[i] = ColorRGBA32(points[i]);
        return true;
    }
    if (type != kAlbedoType && type != kEmissionType)
        return false;
    const auto found = m_GuidToAssetHash.find(inputSystemHash);
    RadiosityData* const data = found != m_GuidToAssetHash.end() ? m_DataStore.FindSystemData(found->second) : nullptr;
    const uint8_t* const source = data == nullptr       ? nullptr
                                  : type == kAlbedoType ? data->PeekAlbedoTextureData()
                                                        : data->PeekEmissiveTextureData();
    int32_t width = 0, height = 0;
    // The source is null whenever data is, so testing it first protects the call on data. The
    // product is formed in 64 bits before it is compared with the capacity.
    if (source == nullptr || !data->GetAlbedoTextureSize(width, height) || int64_t(width) * height > count)
        return false;
    std::memcpy(static_cast<void*>(texels), source, size_t(width) * size_t(height) * 4);
    return true;
}

// Answers a newly created texture on each success, which the caller must destroy, or null when any
// step fails. For a terrain, the hash should be that of its first chunk, as the atlas offset and
// the chunk entries are counted from that system.
Texture2D* EnlightenRuntimeManager::GetGIDebugTexture(const Hash128& inputSystemHash, const int32_t type)
{
    int32_t width = 0, height = 0;
    if (!GetGIDebugTextureSize(inputSystemHash, type, width, height) || width <= 0 || height <= 0)
        return nullptr;
    const EnlightenSceneMapping* const mapping = SceneMapping();
    const int32_t systemIndex = mapping != nullptr ? mapping->FindSystemByInputHash(inputSystemHash) : -1;
    if (systemIndex < 0)
        return nullptr;
    const EnlightenSystemInformation& system = mapping->m_Systems[size_t(systemIndex)];
    int32_t chunksX = 1, chunksY = 1;
    const bool terrain =
        mapping->GetTerrainChunkCounts(inputSystemHash, chunksX, chunksY) && chunksX > 0 && chunksY > 0;
    // The counts may have been changed even though the system is not treated as a terrain, so they
    // are put back to one chunk.
    if (!terrain)
        chunksX = chunksY = 1;

    dynamic_array<ColorRGBA32> texels(MemoryLabel::TempAlloc);
    int32_t finalWidth = width;
    int32_t finalHeight = height;
    if (type == kIrradianceType || type == kOutputOneType)
    {
        Texture2D* const atlas = GetSystemTexture(system.radiositySystemHash, type == kIrradianceType ? 0 : 1);
        if (atlas == nullptr)
            return nullptr;
        if (terrain)
        {
            // In the atlas, neighbouring chunks share their border texels. Four chunks of width 17
            // therefore cover 4 * 16 + 1 = 65 texels, not 68, and can be read as a single
            // rectangle.
            finalWidth = chunksX * (width - 1) + 1;
            finalHeight = chunksY * (height - 1) + 1;
        }
        texels.resize_uninitialized(size_t(finalWidth) * size_t(finalHeight));
        if (!atlas->GetPixels(system.atlasOffsetX, system.atlasOffsetY, finalWidth, finalHeight, 0, texels.data(), 0))
            return nullptr;
    }
    else if (terrain)
    {
        // Albedo and emission are held separately for each chunk without shared borders, so the
        // full widths add up: four chunks of 16 make 64.
        finalWidth = width * chunksX;
        finalHeight = height * chunksY;
        texels.resize_uninitialized(size_t(finalWidth) * size_t(finalHeight));
        // Holds one chunk at a time and is sized from the first. A chunk with more texels than
        // that makes the whole request fail.
        dynamic_array<ColorRGBA32> chunk(size_t(width) * size_t(height), MemoryLabel::TempAlloc);
        const int32_t chunkCount = chunksX * chunksY;
        for (int32_t k = 0; k < chunkCount; ++k)
        {
            // Chunk k is the k-th system after the first. The bounds test stops a chunk count that
            // runs past the end of the system list.
            const size_t index = size_t(systemIndex) + size_t(k);
            if (index >= mapping->m_Systems.size() || !FillGIDebugTexels(mapping->m_Systems[index].inputSystemHash,
                                                                         type, chunk.data(), int64_t(chunk.size())))
                return nullptr;
            // Chunks are ordered row by row. With 4 chunks across, each 16x16, chunk 5 goes to
            // column 1, row 1, and its first texel is at 16 * 64 + 16 = 1040. Its rows are copied
            // singly because they are not adjacent in the wider image.
            const int32_t column = k % chunksX;
            const int32_t row = k / chunksX;
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(static_cast<void*>(texels.data() + size_t(row * height + y) * size_t(finalWidth) +
                                               size_t(column * width)),
                            chunk.data() + size_t(y) * size_t(width), size_t(width) * sizeof(ColorRGBA32));
        }
    }
    else
    {
        texels.resize_uninitialized(size_t(width) * size_t(height));
        if (!FillGIDebugTexels(inputSystemHash, type, texels.data(), int64_t(texels.size())))
            return nullptr;
    }

    const EngineString name = FormatString("Deroz GI textype:%d (%dx%d)", type, finalWidth, finalHeight);
    Texture2D* const texture = CreateGILightmapTexture(finalWidth, finalHeight, type, name.c_str());
    if (texture != nullptr)
    {
        // The pixels are first written to the texture's own copy; the apply step then makes them
        // available for drawing.
        texture->SetPixels32(0, texels.data(), int64_t(texels.size()));
        texture->ApplyWithoutMipmaps();
    }
    return texture;
}
