#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "bench/Graphics/GraphicsBenchScopes.h"
#include "bench/Graphics/RingVBOGfxDevice.h"

namespace
{
constexpr int kSpriteCount = 10000;
constexpr uint32_t kVerticesPerSprite = 4;
// Position, colour, uv0.
constexpr uint32_t kSpriteChannels = 0x0D;
constexpr uint32_t kSpriteStride = 24;

// 10,000 sprite renderers of one four-vertex sprite, each node with its own
// world matrix, over a device whose dynamic VBO is one reused block.
struct SpriteScene
{
    RingVBOGfxDevice device;
    std::vector<RenderNode> nodes;
    Sprite* sprite = nullptr;
    std::vector<uint8_t> plainOutput;
    std::vector<uint16_t> plainIndices;

    SpriteScene()
        : nodes(kSpriteCount), plainOutput(size_t(kSpriteCount) * kVerticesPerSprite * kSpriteStride),
          plainIndices(size_t(kSpriteCount) * 6)
    {
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClassInfo, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        FastPropertyName::InitializeNameTable();
        Mesh::InitializeClass();
        const MainGfxDeviceScope deviceScope(&device);

        sprite = static_cast<Sprite*>(
            Object::CreateByClassID(Sprite::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        SharedSpriteRenderData& data = *sprite->GetRenderData().GetSharedData();
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (const auto& corner : corners)
            data.vertices.push_back(
                SpriteVertex{Vector3f(corner[0], corner[1], 0.0f), Vector2f(corner[0] + 0.5f, corner[1] + 0.5f)});
        for (const uint16_t index : {0, 1, 2, 0, 2, 3})
            data.indices.push_back(index);

        for (int i = 0; i < kSpriteCount; ++i)
        {
            SpriteRenderer* const renderer = NewWithLabel<SpriteRenderer>(MemoryLabel::Renderer, MemoryLabel::Renderer);
            renderer->SetSprite(sprite->GetInstanceID());
            renderer->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
            RenderNode& node = nodes[size_t(i)];
            node.renderer = renderer;
            node.worldMatrix.SetTRS(Vector3f(float(i % 100), float(i / 100), 0.0f),
                                    Quaternionf(0.0f, 0.0f, 0.38268343f, 0.9238795f), Vector3f(2.0f, 2.0f, 1.0f));
        }
    }
};

// Built once and kept to the end of the process; its device is the main
// device while its sprites are drawn.
SpriteScene& GetSpriteScene()
{
    static SpriteScene* const scene = new SpriteScene;
    return *scene;
}

// The batched path: the run of 10,000 sprite nodes through the geometry jobs
// (argument: worker threads; with 0 the waiting thread runs every job).
void BM_SpriteBatchedDraw(benchmark::State& state)
{
    InitializeJobSystem(int(state.range(0)));
    {
        SpriteScene& scene = GetSpriteScene();
        const MainGfxDeviceScope deviceScope(&scene.device);
        VertexChannelBindings channels;
        channels.channelMask = kSpriteChannels;
        for (auto _ : state)
        {
            scene.device.GetDynamicVBO()->BeginFrame(0);
            SpriteRenderer::RenderMultiple(scene.nodes.data(), kSpriteCount, channels);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount * kVerticesPerSprite);
    }
    CleanupJobSystem();
}
BENCHMARK(BM_SpriteBatchedDraw)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Peer: a plain loop transforming the same vertices with the core matrix
// into one buffer, with the colour, the uvs and the shifted indices.
void BM_PlainSpriteTransformLoop(benchmark::State& state)
{
    SpriteScene& scene = GetSpriteScene();
    const SharedSpriteRenderData& data = *scene.sprite->GetRenderData().GetSharedData();
    const uint32_t color = ColorRGBA32(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f)).GetUInt32();
    for (auto _ : state)
    {
        uint8_t* out = scene.plainOutput.data();
        uint16_t* indexOut = scene.plainIndices.data();
        uint32_t baseVertex = 0;
        for (int i = 0; i < kSpriteCount; ++i)
        {
            const Matrix4x4f& matrix = scene.nodes[size_t(i)].worldMatrix;
            for (const SpriteVertex& vertex : data.vertices)
            {
                const Vector3f position = matrix.MultiplyPoint3(vertex.pos);
                std::memcpy(out, &position, 12);
                std::memcpy(out + 12, &color, 4);
                std::memcpy(out + 16, &vertex.uv, 8);
                out += kSpriteStride;
            }
            for (const uint16_t index : data.indices)
                *indexOut++ = static_cast<uint16_t>(index + baseVertex);
            // Indices restart per draw of 32,767 vertices, as the batched path's do.
            baseVertex = (baseVertex + kVerticesPerSprite) % 32516;
        }
        benchmark::DoNotOptimize(scene.plainOutput.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount * kVerticesPerSprite);
}
BENCHMARK(BM_PlainSpriteTransformLoop)->Unit(benchmark::kMicrosecond);

// The floor the batched path cannot go below: the plain loop plus what every
// node must do before its vertices are written, resolving its renderer's
// sprite by instance ID and holding a reference to the sprite's mesh while
// it is read.
void BM_SpriteResolveAndTransformFloor(benchmark::State& state)
{
    SpriteScene& scene = GetSpriteScene();
    const uint32_t color = ColorRGBA32(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f)).GetUInt32();
    for (auto _ : state)
    {
        uint8_t* out = scene.plainOutput.data();
        uint16_t* indexOut = scene.plainIndices.data();
        uint32_t baseVertex = 0;
        for (int i = 0; i < kSpriteCount; ++i)
        {
            const RenderNode& node = scene.nodes[size_t(i)];
            SharedSpriteRenderData* const data =
                static_cast<const SpriteRenderer*>(node.renderer)->GetSharedSpriteRenderData();
            for (const SpriteVertex& vertex : data->vertices)
            {
                const Vector3f position = node.worldMatrix.MultiplyPoint3(vertex.pos);
                std::memcpy(out, &position, 12);
                std::memcpy(out + 12, &color, 4);
                std::memcpy(out + 16, &vertex.uv, 8);
                out += kSpriteStride;
            }
            for (const uint16_t index : data->indices)
                *indexOut++ = static_cast<uint16_t>(index + baseVertex);
            baseVertex = (baseVertex + kVerticesPerSprite) % 32516;
            data->Release(MemoryLabel::Sprites);
        }
        benchmark::DoNotOptimize(scene.plainOutput.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount * kVerticesPerSprite);
}
BENCHMARK(BM_SpriteResolveAndTransformFloor)->Unit(benchmark::kMicrosecond);
} // namespace
