#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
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
// second half on the other's, each sprite moved along x by its place and every
// eighth flipped upside down; a group holds one reference per run, as the
// renderer's batching takes them. The nodes, styles and runs stay with the
// batch until its jobs have run.
struct SpriteBatch
{
    std::vector<RenderNode> nodes;
    std::vector<SpriteBatchStyle> styles;
    std::vector<SpriteBatchRun> runs;
    std::vector<SpriteBatchJobData> groups;

    SpriteBatch(const int groupCount, SharedSpriteRenderData* const first, SharedSpriteRenderData* const second)
        : nodes(size_t(groupCount) * SpriteRenderer::kSpritesPerJob),
          styles(size_t(groupCount) * SpriteRenderer::kSpritesPerJob)
    {
        constexpr uint32_t half = SpriteRenderer::kSpritesPerJob / 2;
        uint32_t firstVertex = 0;
        for (int g = 0; g < groupCount; ++g)
        {
            const size_t firstNode = size_t(g) * SpriteRenderer::kSpritesPerJob;
            SpriteBatchJobData group{};
            group.nodes = &nodes[firstNode];
            group.styles = &styles[firstNode];
            group.runCount = 2;
            group.mask = kSpriteChannels;
            group.firstVertex = firstVertex;
            group.linearColors = g % 2 == 1;
            for (SharedSpriteRenderData* const data : {first, second})
            {
                data->Retain();
                runs.push_back(SpriteBatchRun{data, reinterpret_cast<const uint8_t*>(data->vertices.data()),
                                              data->indices.data(), uint32_t(data->vertices.size()),
                                              uint32_t(data->indices.size()), 0, half});
                group.vertexCount += half * uint32_t(data->vertices.size());
                group.indexCount += half * uint32_t(data->indices.size());
            }
            for (uint32_t s = 0; s < SpriteRenderer::kSpritesPerJob; ++s)
            {
                styles[firstNode + s] =
                    SpriteBatchStyle{ColorRGBAf(0.5f, float(s % 4) * 0.25f, 1.0f, 1.0f), false, s % 8 == 3};
                nodes[firstNode + s].worldMatrix.SetTranslate(Vector3f(float(g * 100 + int(s)), 0.0f, 0.0f));
            }
            firstVertex += group.vertexCount;
            groups.push_back(group);
        }
        for (size_t g = 0; g < groups.size(); ++g)
            groups[g].runs = &runs[2 * g];
    }
};

// What the groups write run inline, one after the other, into one buffer.
void WriteInline(SpriteBatch& batch, std::vector<uint8_t>& vertices, std::vector<uint16_t>& indices)
{
    const uint32_t stride = SpriteVertexStride(kSpriteChannels);
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const SpriteBatchJobData& group : batch.groups)
    {
        vertexCount += group.vertexCount;
        indexCount += group.indexCount;
    }
    vertices.assign(vertexCount * stride, 0);
    indices.assign(indexCount, 0);
    size_t vertexAt = 0;
    size_t indexAt = 0;
    for (SpriteBatchJobData& group : batch.groups)
    {
        group.head.vertexData = vertices.data() + vertexAt * stride;
        group.head.indexData = indices.data() + indexAt;
        group.head.vertexCount = group.vertexCount;
        group.head.indexCount = group.indexCount;
        vertexAt += group.vertexCount;
        indexAt += group.indexCount;
        SpriteBatchJob(&group);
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
    SpriteBatch inlineBatch(8, kept, dropped);
    WriteInline(inlineBatch, expectedVertices, expectedIndices);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(dropped->GetRefCount(), 1);

    SpriteBatch batch(8, kept, dropped);
    dropped->Release(MemoryLabel::Sprites);
    RecordingGfxDevice device;
    const uint32_t stride = SpriteVertexStride(kSpriteChannels);
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    std::vector<DynamicVBOGeometryJobData> requests;
    for (SpriteBatchJobData& group : batch.groups)
        requests.push_back(DynamicVBOGeometryJobData{fence, &group.head, stride, group.vertexCount, group.indexCount});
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
