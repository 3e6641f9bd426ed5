#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteBatchJob.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
// Position, colour and the first texture coordinate.
constexpr uint32_t kSpriteChannels = 0x0D;

SharedSpriteRenderData* MakeSpriteData(const int quads)
{
    SharedSpriteRenderData* const data = NewWithLabel<SharedSpriteRenderData>(MemoryLabel::Sprites);
    for (int q = 0; q < quads; ++q)
    {
        const float x = float(q);
        data->vertices.push_back(SpriteVertex{Vector3f(x, 0.0f, 0.0f), Vector2f(0.0f, 0.0f)});
        data->vertices.push_back(SpriteVertex{Vector3f(x + 1.0f, 0.0f, 0.0f), Vector2f(1.0f, 0.0f)});
        data->vertices.push_back(SpriteVertex{Vector3f(x + 1.0f, 1.0f, 0.0f), Vector2f(1.0f, 1.0f)});
        data->vertices.push_back(SpriteVertex{Vector3f(x, 1.0f, 0.0f), Vector2f(0.0f, 1.0f)});
        const uint16_t first = uint16_t(q * 4);
        for (const uint16_t index : {0, 1, 2, 2, 3, 0})
            data->indices.push_back(uint16_t(first + index));
    }
    return data;
}

// Groups of 64 sprites, the first half of each on one sprite's data and the
// second half on the other's, each sprite moved along x by its place; a group
// holds one reference per run, as the renderer's batching takes them.
std::vector<SpriteBatchJobData*> MakeGroups(const int groupCount, SharedSpriteRenderData* const first,
                                            SharedSpriteRenderData* const second)
{
    std::vector<SpriteBatchJobData*> groups;
    uint32_t firstVertex = 0;
    for (int g = 0; g < groupCount; ++g)
    {
        SpriteBatchJobData* const group = NewWithLabel<SpriteBatchJobData>(MemoryLabel::TempJobAlloc);
        group->head = DynamicVBOGeometryJobDataHead{};
        group->firstVertex = firstVertex;
        group->spriteCount = SpriteRenderer::kSpritesPerJob;
        group->linearColors = g % 2 == 1;
        group->vertexCount = 0;
        group->indexCount = 0;
        for (uint32_t s = 0; s < group->spriteCount; ++s)
        {
            SharedSpriteRenderData* const data = s < group->spriteCount / 2 ? first : second;
            if (s == 0 || group->data[s - 1] != data)
                data->Retain();
            group->data[s] = data;
            group->colors[s] = ColorRGBAf(0.5f, float(s % 4) * 0.25f, 1.0f, 1.0f);
            group->masks[s] = kSpriteChannels;
            group->matrices[s].SetTranslate(Vector3f(float(g * 100 + int(s)), 0.0f, 0.0f));
            group->vertexCount += uint32_t(data->vertices.size());
            group->indexCount += uint32_t(data->indices.size());
        }
        firstVertex += group->vertexCount;
        groups.push_back(group);
    }
    return groups;
}

// What the groups write run inline, one after the other, into one buffer.
void WriteInline(const std::vector<SpriteBatchJobData*>& groups, std::vector<uint8_t>& vertices,
                 std::vector<uint16_t>& indices)
{
    const uint32_t stride = SpriteVertexStride(kSpriteChannels);
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const SpriteBatchJobData* const group : groups)
    {
        vertexCount += group->vertexCount;
        indexCount += group->indexCount;
    }
    vertices.assign(vertexCount * stride, 0);
    indices.assign(indexCount, 0);
    size_t vertexAt = 0;
    size_t indexAt = 0;
    for (SpriteBatchJobData* const group : groups)
    {
        group->head.vertexData = vertices.data() + vertexAt * stride;
        group->head.indexData = indices.data() + indexAt;
        group->head.vertexCount = group->vertexCount;
        group->head.indexCount = group->indexCount;
        vertexAt += group->vertexCount;
        indexAt += group->indexCount;
        SpriteBatchJob(group);
    }
}
} // namespace

// Eight groups of sprites on two sprites' data run as geometry jobs on four
// workers: each writes its slice of one chunk as the groups write inline, and
// drops its references on its own thread; the data the main thread let go of
// before the jobs ran is freed by the job dropping the last reference.
TEST(SpriteBatchJobThreadTest, GroupsWriteTheirSlicesAndDropTheirReferencesOnTheWorkers)
{
    InitializeJobSystem(4);
    SharedSpriteRenderData* const kept = MakeSpriteData(1);
    SharedSpriteRenderData* const dropped = MakeSpriteData(2);

    std::vector<uint8_t> expectedVertices;
    std::vector<uint16_t> expectedIndices;
    WriteInline(MakeGroups(8, kept, dropped), expectedVertices, expectedIndices);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(dropped->GetRefCount(), 1);

    const std::vector<SpriteBatchJobData*> groups = MakeGroups(8, kept, dropped);
    dropped->Release(MemoryLabel::Sprites);
    RecordingGfxDevice device;
    const uint32_t stride = SpriteVertexStride(kSpriteChannels);
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    std::vector<DynamicVBOGeometryJobData> requests;
    for (SpriteBatchJobData* const group : groups)
        requests.push_back(DynamicVBOGeometryJobData{fence, reinterpret_cast<DynamicVBOGeometryJobDataHead*>(group),
                                                     stride, group->vertexCount, group->indexCount});
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&SpriteBatchJob, requests.data(), int(requests.size()), kPrimitiveTriangles,
                                          &chunk);
    device.EndGeometryJob(fence);

    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    const RecordingGfxDevice::DynamicChunk& written = *device.DynamicChunks()[0];
    EXPECT_EQ(written.vertices, expectedVertices);
    EXPECT_EQ(written.indices, expectedIndices);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release(MemoryLabel::Sprites);
    CleanupJobSystem();
}
