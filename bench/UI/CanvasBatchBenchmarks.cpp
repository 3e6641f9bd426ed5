// One canvas frame of 2,000 UI quads: every quad's element changed and synced
// (colour, matrix and bounds, as a renderer's sync writes them), then the
// whole batch chain (draw records, overlap sort, merge, geometry job into the
// canvas's vertex and index buffers) on four workers, against a bare loop
// transforming the same 8,000 vertices with Matrix4x4f into one buffer.
// Prints the ratio after the runs.

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// The grid has 50 columns and 40 rows. Its step of 20 units is wider than the 16-unit quads, so
// neighbours stay 4 units apart and no two quads overlap.
constexpr int kQuadCount = 2000;
constexpr int kColumns = 50;
constexpr float kQuadSize = 16.0f;
constexpr int kWorkers = 4;

// The 60-byte canvas vertex.
struct Vertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
// The bare loops below fill this struct, so its size has to match the canvas's stride for them to
// write as many bytes per vertex: 12 + 12 + 4 + 8 + 8 + 16 = 60.
static_assert(sizeof(Vertex) == UI::kCanvasVertexStride);

// Places a quad by its index and moves the whole grid one unit right on odd frames, so a quad's
// matrix differs from the one of the frame before. Quad 51 in frame 1 lands at x = 1 * 20 + 1 = 21
// and y = 1 * 20 = 20.
Matrix4x4f QuadMatrix(const int quad, const int frame)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(
        Vector3f(float(quad % kColumns) * 20.0f + float(frame % 2), float(quad / kColumns) * 20.0f, 0.0f));
    return matrix;
}

// A quad of kQuadSize with positions, colours and uv0, one sub-mesh.
SharedMeshData* MakeQuadMeshData()
{
    SharedMeshData* const data = NewWithLabel<SharedMeshData>(MemoryLabel::VertexData);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    data->vertexData.Resize(4, mask, 0, kSingleStreamLayout, kDefaultChannelFormats);
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(kQuadSize, 0, 0), Vector3f(kQuadSize, kQuadSize, 0),
                                  Vector3f(0, kQuadSize, 0)};
    // The channels share a single stream, so consecutive positions or colours are a stride apart,
    // not packed together. Each step copies 12 bytes of position and sets 4 bytes of colour to
    // opaque white.
    const StrideIterator position = data->vertexData.MakeStrideIterator(kShaderChannelVertex);
    const StrideIterator color = data->vertexData.MakeStrideIterator(kShaderChannelColor);
    for (uint32_t i = 0; i < 4; ++i)
    {
        std::memcpy(position.pointer + i * position.stride, &positions[i], 12);
        std::memset(color.pointer + i * color.stride, 255, 4);
    }
    const uint16_t indices[] = {0, 1, 2, 2, 3, 0};
    // The index buffer holds raw bytes, so the six 16-bit indices go in as a range of 12 bytes.
    data->indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices + 6));
    SubMesh subMesh;
    // Fields not assigned below stay zero.
    std::memset(&subMesh, 0, sizeof(subMesh));
    subMesh.topology = kPrimitiveTriangles;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    // This box takes a centre and half-sizes: 8 and 8 describe the span from 0 to 16. The
    // element's localBounds further down gives the same box as minimum and maximum corners.
    subMesh.localAABB =
        AABB(Vector3f(kQuadSize * 0.5f, kQuadSize * 0.5f, 0), Vector3f(kQuadSize * 0.5f, kQuadSize * 0.5f, 0));
    data->subMeshes.push_back(subMesh);
    return data;
}

// The engine state one canvas needs: the object model (a live object stands
// in for the material), the property names, a device keeping buffer bytes
// and the job system.
struct CanvasBench
{
    // Declared first and so destroyed last: the batch data's vertex buffer lives in this device
    // and must not outlive it.
    RecordingGfxDevice device;
    SharedMeshData* mesh = nullptr;
    UI::CanvasElementList list;
    UI::CanvasBatchData batchData;
    int frame = 0;

    CanvasBench()
    {
        // The order matters here: the class is registered between StaticInitialize and
        // InitializeAllClasses so that the latter covers it, and the object used as material can
        // be created only after both.
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        Object::InitializeAllClasses();
        FastPropertyName::InitializeNameTable();
        // Call recording is switched off so that it does not add to the measured frames.
        device.knobs.recordsCalls = false;
        SetGfxDevice(&device);
        InitializeMeshVertexFormatManager();
        InitializeJobSystem(kWorkers);

        const int32_t material =
            Object::CreateByClassID(EditorExtension::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow)
                ->GetInstanceID();
        mesh = MakeQuadMeshData();
        for (int i = 0; i < kQuadCount; ++i)
        {
            UI::CanvasElement& element = list.AddElement();
            // All elements point at one mesh, so a reference is taken for each of them before the
            // pointer is stored.
            mesh->Retain();
            element.meshData = mesh;
            element.subMeshes[0] = mesh->subMeshes[0];
            element.subMeshCount = 1;
            // Material and texture are the same for all quads, so neither gives the merge a reason
            // to split the batch.
            element.materials[0] = material;
            element.texture = 11;
            element.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(kQuadSize, kQuadSize, 0));
            // The totals must agree with the sub-meshes added: after the loop they stand at 8,000
            // vertices and 12,000 indices, which Frame passes on to the batch jobs.
            list.AddToTotals(4, 6);
        }
    }

    // Changes and syncs every element, then batches and fills the buffers.
    void Frame()
    {
        ++frame;
        for (int i = 0; i < kQuadCount; ++i)
        {
            UI::CanvasElement& element = list.GetElement(i);
            // Green steps by 1/255 each frame and wraps to 0 after 254/255, so the colour differs
            // from the previous frame's.
            element.color = ColorRGBAf(1.0f, float(frame % 255) / 255.0f, 1.0f, 1.0f);
            element.matrix = QuadMatrix(i, frame);
            // The bounds depend on the matrix, so they are updated after it is set.
            UI::UpdateCanvasElementBounds(element);
        }
        const UI::CanvasBatchSettings settings = {true, 0.1f, 1};
        batchData.ScheduleBatchJobs(list.GetElementCount(), list.GetElements(), list.GetVertexTotal(),
                                    list.GetIndexTotal(), settings, 1.0f);
        // Waiting here puts the workers' time inside the measured frame, and keeps the next frame
        // from changing elements while jobs may still be reading them.
        batchData.WaitForJobs();
    }
};

CanvasBench& GetCanvasBench()
{
    // The benchmark library can call a benchmark function several times while it settles on an
    // iteration count. The static keeps one scene, with its frame counter, across those calls.
    static CanvasBench bench;
    return bench;
}

void BM_CanvasFrame2000Quads(benchmark::State& benchState)
{
    // Fetched ahead of the loop so that building the scene is not timed.
    CanvasBench& bench = GetCanvasBench();
    for (auto _ : benchState)
        bench.Frame();
    benchmark::DoNotOptimize(bench.device.BufferBytes(bench.batchData.vertexBuffer).data());
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * kQuadCount);
}
// Wall-clock time is used because the work is spread over worker threads, whose share the main
// thread's CPU time would miss.
BENCHMARK(BM_CanvasFrame2000Quads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareVertexTransform8000(benchmark::State& benchState)
{
    const Vector3f corners[] = {Vector3f(0, 0, 0), Vector3f(kQuadSize, 0, 0), Vector3f(kQuadSize, kQuadSize, 0),
                                Vector3f(0, kQuadSize, 0)};
    // The full vertex is allocated although just the position is written, so the loop steps
    // through memory at the canvas's 60-byte stride.
    std::vector<Vertex> vertices(size_t(kQuadCount) * 4);
    int frame = 0;
    for (auto _ : benchState)
    {
        ++frame;
        for (int quad = 0; quad < kQuadCount; ++quad)
        {
            // The matrix is built per quad, as in CanvasBench::Frame, so both sides pay for it.
            const Matrix4x4f matrix = QuadMatrix(quad, frame);
            for (int corner = 0; corner < 4; ++corner)
                vertices[size_t(quad * 4 + corner)].position = matrix.MultiplyPoint3(corners[corner]);
        }
        benchmark::DoNotOptimize(vertices.data());
        // Together with DoNotOptimize this forces the vertex writes to happen, since nothing else
        // reads them.
        benchmark::ClobberMemory();
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * kQuadCount);
}
BENCHMARK(BM_BareVertexTransform8000)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The unavoidable work of the canvas path alone: every vertex written whole
// (transformed position and normal, colour, both uvs, tangent) and every
// index rebased, into one vertex and one index buffer, on one thread.
void BM_FullVertexFillFloor(benchmark::State& benchState)
{
    const Vector3f corners[] = {Vector3f(0, 0, 0), Vector3f(kQuadSize, 0, 0), Vector3f(kQuadSize, kQuadSize, 0),
                                Vector3f(0, kQuadSize, 0)};
    const uint16_t quadIndices[] = {0, 1, 2, 2, 3, 0};
    std::vector<Vertex> vertices(size_t(kQuadCount) * 4);
    std::vector<uint16_t> indices(size_t(kQuadCount) * 6);
    int frame = 0;
    for (auto _ : benchState)
    {
        ++frame;
        // The same green sequence as in the canvas frame, converted once per frame instead of once
        // per quad.
        const ColorRGBA32 color(255, uint8_t(frame % 255), 255, 255);
        for (int quad = 0; quad < kQuadCount; ++quad)
        {
            const Matrix4x4f matrix = QuadMatrix(quad, frame);
            for (int corner = 0; corner < 4; ++corner)
            {
                Vertex& vertex = vertices[size_t(quad * 4 + corner)];
                vertex.position = matrix.MultiplyPoint3(corners[corner]);
                // The normal and the tangent are directions, so they go through MultiplyVector3
                // and not MultiplyPoint3. The tangent's fourth component is stored as it is.
                vertex.normal = matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
                vertex.color = color;
                vertex.uv0[0] = vertex.uv0[1] = 0.0f;
                vertex.uv1[0] = vertex.uv1[1] = 0.0f;
                const Vector3f tangent = matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
                vertex.tangent[0] = tangent.x;
                vertex.tangent[1] = tangent.y;
                vertex.tangent[2] = tangent.z;
                vertex.tangent[3] = -1.0f;
            }
            // Each quad's indices are shifted by its first vertex: quad 2 gets 8, 9, 10, 10, 11,
            // 8. The highest index is 1,999 * 4 + 3 = 7,999, which fits in 16 bits; more than
            // 16,384 quads would not.
            for (int i = 0; i < 6; ++i)
                indices[size_t(quad * 6 + i)] = uint16_t(quad * 4 + quadIndices[i]);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * kQuadCount);
}
BENCHMARK(BM_FullVertexFillFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The reporter takes part in the run itself, so the ratios can be printed only after
    // RunSpecifiedBenchmarks returns.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Canvas frame of 2,000 quads (changed, synced, batched, filled) vs bare Matrix4x4f transform",
                        "BM_CanvasFrame2000Quads", "BM_BareVertexTransform8000");
    reporter.PrintRatio("Canvas frame of 2,000 quads vs the floor of writing every vertex and index whole",
                        "BM_CanvasFrame2000Quads", "BM_FullVertexFillFloor");
    benchmark::Shutdown();
    return 0;
}
