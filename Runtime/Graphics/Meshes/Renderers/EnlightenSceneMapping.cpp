/*
 * Answers queries over lists of renderers, systems, atlases and terrain chunks that refer to one
 * another by position. A query usually starts from an instance ID or an input hash, finds a record
 * and follows its index into the next list. What is not found comes back as null, -1, 0, false or
 * a default hash. Returned pointers point into the lists, so they last only until the list is
 * changed.
 */
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"

#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"

namespace
{
// Indices come from stored data and may be negative or too large. An empty list accepts no index.
bool IsValidIndex(const int32_t index, const size_t count)
{
    return index >= 0 && size_t(index) < count;
}

// True for a mesh renderer whose additional vertex streams bring their own
// realtime lightmap UVs.
bool UsesAdditionalLightmapUVs(const Renderer& renderer)
{
    // The class test has to precede the static_cast below, since the renderer may be of another
    // class.
    if (!renderer.IsDerivedFromClass(MeshRenderer::kClassID))
        return false;
    const Mesh* const streams = static_cast<const MeshRenderer&>(renderer).GetAdditionalVertexStreamsMesh();
    return streams != nullptr && (streams->GetChannelMask() & (1u << kShaderChannelTexCoord2)) != 0;
}
} // namespace

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererOfSystem(const int32_t systemIndex) const
{
    if (!IsValidIndex(systemIndex, m_Systems.size()))
        return nullptr;
    const uint32_t first = m_Systems[size_t(systemIndex)].rendererIndex;
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

uint32_t EnlightenSceneMapping::GetRendererCountOfSystem(const int32_t systemIndex) const
{
    return IsValidIndex(systemIndex, m_Systems.size()) ? m_Systems[size_t(systemIndex)].rendererSize : 0;
}

const EnlightenRendererInformation*
EnlightenSceneMapping::FindRendererInformation(const int32_t rendererInstanceID) const
{
    // Depends on the sorted lookup, so it sees only renderers present at the last RebuildLookup.
    const int32_t index = FindRenderer(rendererInstanceID);
    return IsValidIndex(index, m_Renderers.size()) ? &m_Renderers[size_t(index)] : nullptr;
}

// An unknown renderer and one whose system index is out of range both give the default hash, so
// callers cannot tell the two apart.
Hash128 EnlightenSceneMapping::GetInputSystemHashOfRenderer(const int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* const renderer = FindRendererInformation(rendererInstanceID);
    if (renderer == nullptr || !IsValidIndex(renderer->systemId, m_Systems.size()))
        return Hash128();
    return m_Systems[size_t(renderer->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const
{
    // The new size is left uninitialised because the loop writes each element; hash i belongs to
    // system i.
    hashes.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].radiositySystemHash;
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.assign(m_Probesets.begin(), m_Probesets.end());
}

int32_t EnlightenSceneMapping::FindSystemByInputHash(const Hash128& hash) const
{
    // Linear search; when two systems share an input hash, the lower index wins.
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        if (m_Systems[i].inputSystemHash == hash)
            return int32_t(i);
    }
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetSystemByInputHash(const Hash128& hash) const
{
    const int32_t index = FindSystemByInputHash(hash);
    return index < 0 ? nullptr : &m_Systems[size_t(index)];
}

const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetAtlasOfSystem(const EnlightenSystemInformation* const system) const
{
    // Accepting null lets GetAtlasByInputHash pass on the result of a failed system search.
    if (system == nullptr || !IsValidIndex(system->atlasIndex, m_SystemAtlases.size()))
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetAtlasByInputHash(const Hash128& hash) const
{
    return GetAtlasOfSystem(GetSystemByInputHash(hash));
}

namespace
{
// The instance ID of the first renderer of the terrain entry's first system,
// or 0 when the entry names nothing.
int32_t TerrainOfChunks(const EnlightenSceneMapping& mapping, const EnlightenTerrainChunksInformation& chunks)
{
    const EnlightenRendererInformation* const first = mapping.GetRendererOfSystem(chunks.firstSystemId);
    return first == nullptr ? 0 : first->renderer.instanceID;
}
} // namespace

bool EnlightenSceneMapping::GetTerrainChunks(const int32_t terrainInstanceID, int32_t& firstSystem, int32_t& chunksInX,
                                             int32_t& chunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (TerrainOfChunks(*this, chunks) != terrainInstanceID)
            continue;
        firstSystem = chunks.firstSystemId;
        chunksInX = chunks.numChunksInX;
        chunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

// Only the hash of an entry's first system is compared, so later chunks are not matched by theirs,
// unlike in GetTerrainChunkUVScaleOffset, which walks the chunks. The outputs keep their old
// values when false is returned.
bool EnlightenSceneMapping::GetTerrainChunkCounts(const Hash128& hash, int32_t& chunksInX, int32_t& chunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (!IsValidIndex(chunks.firstSystemId, m_Systems.size()) ||
            m_Systems[size_t(chunks.firstSystemId)].inputSystemHash != hash)
            continue;
        chunksInX = chunks.numChunksInX;
        chunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkUVScaleOffset(const int32_t terrainInstanceID, const Hash128& hash,
                                                         Vector4f& scaleOffset) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (TerrainOfChunks(*this, chunks) != terrainInstanceID)
            continue;
        const int32_t x = chunks.numChunksInX;
        const int32_t y = chunks.numChunksInY;
        if (x <= 0 || y <= 0)
            continue;
        // Widened first, as the product of two 32-bit counts can exceed 32 bits.
        const int64_t count = int64_t(x) * y;
        for (int64_t j = 0; j < count; ++j)
        {
            const int64_t system = int64_t(chunks.firstSystemId) + j;
            if (system >= int64_t(m_Systems.size()))
                break;
            if (m_Systems[size_t(system)].inputSystemHash != hash)
                continue;
            // Chunks are numbered row by row along X. With 4 by 2 chunks, j = 6 is column 2 of row
            // 1: scale (0.25, 0.5), offset (0.5, 0.5).
            scaleOffset = Vector4f(1.0f / float(x), 1.0f / float(y), float(j % x) / float(x), float(j / x) / float(y));
            return true;
        }
    }
    return false;
}

Vector4f EnlightenSceneMapping::GetRendererUVScaleOffset(const Renderer* const renderer,
                                                         const EnlightenRendererInformation& information) const
{
    const Vector4f& st = information.dynamicLightmapSTInSystem;
    if (renderer == nullptr || !UsesAdditionalLightmapUVs(*renderer))
        return st;
    const Vector4f& own = renderer->GetLightmapTilingOffsetDynamic();
    const float inverseX = 1.0f / own.x;
    const float inverseY = 1.0f / own.y;
    // Combines st with the inverse of the renderer's own transform, so that applying own first and
    // then the result equals applying st alone. On X, st scale 0.5 and offset 0.25 with own scale
    // 0.25 and offset 0.5 give scale 2 and offset -0.75: a raw 0.4 becomes 0.6 by own and then
    // 0.45, the same as 0.4 * 0.5 + 0.25.
    return Vector4f(st.x * inverseX, st.y * inverseY, st.z - st.x * own.z * inverseX, st.w - st.y * own.w * inverseY);
}
