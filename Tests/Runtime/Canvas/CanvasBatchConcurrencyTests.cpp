/*
 * Checks that the canvas batch chain writes the same batches, vertices and indices on worker
 * threads as it does inline. The chain runs inline until a job system exists, so the tests take
 * their expected output first and start the workers afterwards. A frame goes through Move,
 * Schedule, a wait and Read, in that order, because the jobs read the elements and write the
 * buffers that Read copies. The comparison is byte for byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
constexpr int kQuadCount = 1500;
constexpr int kWorkers = 4;
constexpr float kQuadSize = 10.0f;

// A quad of kQuadSize with positions and colours, one sub-mesh.
SharedMeshData* MakeQuadMeshData()
{
    // The caller owns the reference that comes with the new data; the fixture gives it back in
    // TearDown.
    SharedMeshData* const data = NewWithLabel<SharedMeshData>(MemoryLabel::VertexData);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data->vertexData.Resize(4, mask, 0, kSingleStreamLayout, kDefaultChannelFormats);
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(kQuadSize, 0, 0), Vector3f(kQuadSize, kQuadSize, 0),
                                  Vector3f(0, kQuadSize, 0)};
    const StrideIterator position = data->vertexData.MakeStrideIterator(kShaderChannelVertex);
    const StrideIterator color = data->vertexData.MakeStrideIterator(kShaderChannelColor);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Vertices are reached by stride, not as an array of Vector3f: vertex 2 lies two strides
        // after the first, whatever channels sit between.
        std::memcpy(position.pointer + i * position.stride, &positions[i], sizeof(Vector3f));
        std::memset(color.pointer + i * color.stride, 255, 4);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2. The index buffer holds
    // bytes, so these six indices become twelve.
    const uint16_t indices[] = {0, 1, 2, 2, 3, 0};
    data->indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices + 6));
    SubMesh subMesh;
    // Fields not named below stay zero instead of being indeterminate.
    std::memset(&subMesh, 0, sizeof(subMesh));
    subMesh.topology = kPrimitiveTriangles;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    data->subMeshes.push_back(subMesh);
    return data;
}

// The batch chain of one canvas on worker threads: draw records filled per
// block, combined, sorted by overlap, merged, and the geometry job writing
// the canvas's buffers, against the same chain run inline.
class CanvasBatchConcurrencyTest : public ::testing::Test
{
protected:
    // TearDown undoes these steps in reverse order.
    void SetUp() override
    {
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        Object::InitializeAllClasses();
        FastPropertyName::InitializeNameTable();
        // Results are taken from the buffers' bytes, so the log of calls is not needed.
        device.knobs.recordsCalls = false;
        SetGfxDevice(&device);
        InitializeMeshVertexFormatManager();

        // Two live materials; rows of overlapping quads over three textures.
        for (int i = 0; i < 2; ++i)
        {
            // The elements store instance IDs, not pointers, so a plain registered object can
            // serve as the material.
            materials[i] = Object::CreateByClassID(EditorExtension::kClassID, 0, MemoryLabel::BaseObject,
                                                   CreationMode::RegisterNow)
                               ->GetInstanceID();
        }
        mesh = MakeQuadMeshData();
        for (int i = 0; i < kQuadCount; ++i)
        {
            UI::CanvasElement& element = list.AddElement();
            // Each element gets a reference of its own, on top of the one the fixture holds until
            // the list has been freed.
            mesh->Retain();
            element.meshData = mesh;
            element.subMeshes[0] = mesh->subMeshes[0];
            element.subMeshCount = 1;
            // The material changes every 400 quads (0 to 399 use the first, 400 to 799 the second,
            // then again), while the texture changes with every quad, which keeps the chain from
            // merging everything into one batch.
            element.materials[0] = materials[(i / 400) % 2];
            element.texture = 1 + i % 3;
            element.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(kQuadSize, kQuadSize, 0));
            // Four vertices and six indices a quad add up to 6000 and 9000, the totals that
            // Schedule hands to the chain.
            list.AddToTotals(4, 6);
        }
        Move(0);
    }

    void TearDown() override
    {
        // Clearing waits for a running chain, so it comes before the job system is taken down and
        // before the elements and the mesh are freed.
        batchData.Clear();
        // A test may have stopped before it started the workers.
        if (JobQueueExists())
            CleanupJobSystem();
        JobFence none;
        list.Free(none);
        mesh->Release(MemoryLabel::VertexData);
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        FastPropertyName::CleanupNameTable();
        dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Object::kClassID, alive, true);
        // The objects are gathered first and deleted afterwards, so deletion does not disturb the
        // search.
        for (Object* object : alive)
            Object::DeleteLocked(object);
        Object::CleanupAllClasses();
        Object::StaticDestroy(nullptr);
    }

    // Places and tints every quad for the frame, as the renderers' sync does
    // (on the main thread, between chains).
    void Move(const int frame)
    {
        for (int i = 0; i < kQuadCount; ++i)
        {
            UI::CanvasElement& element = list.GetElement(i);
            element.color = ColorRGBAf(1.0f, float((frame * 37 + i) % 255) / 255.0f, 1.0f, 1.0f);
            // Quads 10 wide stand 7 apart, 40 to a row, so neighbours overlap by 3 and their order
            // matters. Quad 85 in frame 2 is in column 5 of row 2 and lands at 37, 16.
            element.matrix.SetTranslate(
                Vector3f(float(i % 40) * 7.0f + float(frame), float(i / 40) * 7.0f + float(frame % 3), 0.0f));
            // The bounds follow from the matrix, so they are brought up to date after it changes.
            UI::UpdateCanvasElementBounds(element);
        }
    }

    void Schedule()
    {
        // The settings are the same for every chain, which leaves the presence of workers as the
        // difference under test.
        const UI::CanvasBatchSettings settings = {true, 0.1f, 1};
        batchData.ScheduleBatchJobs(list.GetElementCount(), list.GetElements(), list.GetVertexTotal(),
                                    list.GetIndexTotal(), settings, 1.0f);
    }

    struct Output
    {
        std::vector<uint8_t> batches;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
        // Equal means that all three byte arrays match in length and content.
        bool operator==(const Output&) const = default;
    };

    Output Read() const
    {
        // Call after waiting, since the jobs fill these buffers. The bytes are copied, so a later
        // frame that rewrites the buffers leaves earlier outputs intact.
        const auto* const batches = reinterpret_cast<const uint8_t*>(batchData.batches.data());
        return {std::vector<uint8_t>(batches, batches + batchData.batches.size() * sizeof(UI::CanvasBatch)),
                device.BufferBytes(batchData.vertexBuffer), device.BufferBytes(batchData.indexBuffer)};
    }

    // The frames' results with the chain run inline (no job system).
    std::vector<Output> InlineFrames(const int frames)
    {
        // Call before InitializeJobSystem; with workers running, the frames would no longer be the
        // inline reference.
        std::vector<Output> outputs;
        for (int frame = 0; frame < frames; ++frame)
        {
            Move(frame);
            Schedule();
            batchData.WaitForJobs();
            outputs.push_back(Read());
        }
        return outputs;
    }

    RecordingGfxDevice device;
    int32_t materials[2] = {};
    SharedMeshData* mesh = nullptr;
    UI::CanvasElementList list;
    UI::CanvasBatchData batchData;
};

TEST_F(CanvasBatchConcurrencyTest, ChainsOfSuccessiveFramesOnWorkersWriteWhatTheInlineChainWrites)
{
    constexpr int kFrames = 4;
    const std::vector<Output> expected = InlineFrames(kFrames);
    // More bytes than one batch means at least two batches, so the scene does exercise sorting and
    // merging.
    ASSERT_GT(expected[0].batches.size(), sizeof(UI::CanvasBatch));

    InitializeJobSystem(kWorkers);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        // Replays the same frame numbers, which restores the exact colours and positions behind
        // the expected output.
        Move(frame);
        Schedule();
        batchData.WaitForJobs();
        EXPECT_TRUE(Read() == expected[size_t(frame)]) << "frame " << frame;
    }
}

TEST_F(CanvasBatchConcurrencyTest, ANewChainWaitsForTheRunningOne)
{
    const std::vector<Output> expected = InlineFrames(1);
    InitializeJobSystem(kWorkers);
    // Scheduled again at once: each chain drops its batches only after the
    // previous one has appended them and written its buffers.
    for (int repeat = 0; repeat < 3; ++repeat)
        Schedule();
    batchData.WaitForJobs();
    // Three chains in a row must leave the batches of one; leftovers from an earlier chain would
    // make the array longer.
    EXPECT_TRUE(Read() == expected[0]);
    // Cleared while a chain runs: the chain ends first.
    Schedule();
    batchData.Clear();
    EXPECT_TRUE(batchData.batches.empty());
}

// A canvas of more draws than one geometry block writes: the blocks written
// in parallel give the bytes of the single pass.
TEST_F(CanvasBatchConcurrencyTest, GeometryWrittenInParallelBlocksIsTheSinglePassesBytes)
{
    // With the fixture's 1500 quads this makes 5500, or 22000 vertices and 33000 indices.
    constexpr int kExtra = 4000;
    for (int i = 0; i < kExtra; ++i)
    {
        UI::CanvasElement& element = list.AddElement();
        mesh->Retain();
        element.meshData = mesh;
        element.subMeshes[0] = mesh->subMeshes[0];
        element.subMeshCount = 1;
        element.materials[0] = materials[0];
        element.texture = 1;
        element.color = ColorRGBAf(float(i % 7) / 7.0f, 1.0f, 1.0f, 1.0f);
        element.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(kQuadSize, kQuadSize, 0));
        // The fixture's rows end at height 269, so starting at 400 keeps the new quads clear of
        // them. They stand 3 apart, 60 to a row: quad 61 is at 3, 403.
        element.matrix.SetTranslate(Vector3f(float(i % 60) * 3.0f, 400.0f + float(i / 60) * 3.0f, 0.0f));
        UI::UpdateCanvasElementBounds(element);
        list.AddToTotals(4, 6);
    }
    // No job system exists yet, so this chain runs inline and gives the single-pass reference.
    Schedule();
    batchData.WaitForJobs();
    const Output expected = Read();
    ASSERT_GT(expected.vertices.size(), size_t(kExtra) * 4 * UI::kCanvasVertexStride);

    InitializeJobSystem(kWorkers);
    Schedule();
    batchData.WaitForJobs();
    EXPECT_TRUE(Read() == expected);
}
} // namespace
