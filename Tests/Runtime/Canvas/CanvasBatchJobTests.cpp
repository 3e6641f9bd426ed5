/*
 * Checks how a list of canvas elements becomes batches, sub-batches and merged vertex and index
 * buffers, against values worked out by hand, builds with another worker count, or a point by
 * point calculation. Most scenes are quads that AddQuadElement turns into elements; Batch then
 * runs the job chain and waits for it, and only after that are ranges and buffer bytes read. The
 * job system is global, so one is shut down before the next is started. Elements and draw records
 * hold plain pointers to counted mesh data, so several tests also follow the reference counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

#include "Tests/Runtime/Canvas/CanvasBatchTestSupport.h"

namespace
{
// One scene and the drawing order it must give, in the notation of Describe: "A C|B" is one batch
// of two sub-batches, the first holding A and C, while " / " starts a new batch.
struct OrderCase
{
    const char* what;
    std::vector<TestQuad> quads;
    const char* expected;
};

// Texture is the only state set here. Material and flags keep the defaults of TestQuad, so quads
// with the same texture can share a sub-batch unless one of the wrappers below changes them.
TestQuad Quad(const char* name, const float minX, const float minY, const float maxX, const float maxY,
              const int texture)
{
    TestQuad quad = {name, minX, minY, maxX, maxY};
    quad.texture = texture;
    return quad;
}

// The quad is taken by value, so the wrappers can be put around a Quad call and leave their
// argument as it was. Only the left edge moves and the width stays 100: clipX 2 gives a rect from
// x 2 to 102.
TestQuad Clipped(TestQuad quad, const float clipX)
{
    quad.clip = true;
    quad.clipRect = Rectf(clipX, 0.0f, 100.0f, 100.0f);
    return quad;
}

// With flat cleared, AddQuadElement gives the bounds a depth from -1 to 1, although the mesh
// itself stays at z 0.
TestQuad NotFlat(TestQuad quad)
{
    quad.flat = false;
    return quad;
}

// For a nested quad AddQuadElement sets only the bounds and the placeholder flag; the element gets
// no mesh or material and adds nothing to the list's totals.
TestQuad Nested(TestQuad quad)
{
    quad.nested = true;
    return quad;
}
} // namespace

class CanvasBatchJobTests : public CanvasBatchTest
{
protected:
    // What a build leaves for drawing.
    struct Result
    {
        // These are copies, because the batch data they come from is cleared before the results
        // are compared.
        std::vector<UI::CanvasBatch> batches;
        std::vector<DrawBuffersRange> ranges;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
        MinMaxAABB bounds;
    };

    // The list batched once with each worker count, in a job system of its own.
    std::vector<Result> BatchWithWorkers(const UI::CanvasElementList& list, const std::vector<int>& workerCounts,
                                         const float alpha = 1.0f)
    {
        std::vector<Result> results;
        for (const int workers : workerCounts)
        {
            // The caller must not have a job system running, as the loop starts and ends one for
            // each count. The builds all read the same list, which stays the caller's to free.
            InitializeJobSystem(workers);
            UI::CanvasBatchData data;
            Batch(data, list, alpha);
            Result result;
            result.batches.assign(data.batches.begin(), data.batches.end());
            // The pool may hold more entries than this build used, so only the first
            // subBatchesInUse are copied.
            for (int32_t i = 0; i < data.subBatchesInUse; ++i)
                result.ranges.push_back(data.subBatches[size_t(i)].range);
            result.vertices = device.BufferBytes(data.vertexBuffer);
            result.indices = device.BufferBytes(data.indexBuffer);
            result.bounds = data.bounds;
            results.push_back(result);
            // Cleared while the job system that ran the build still exists; the workers are shut
            // down after it.
            data.Clear();
            CleanupJobSystem();
        }
        return results;
    }
};

TEST_F(CanvasBatchJobTests, OverlapsDecideTheDrawingOrderAndTheBatches)
{
    // In the first case C (20 to 30) meets neither quad, so it may move ahead of B and share
    // texture 1 with A, while B (5 to 15) must stay above A. In the second the quads only meet at
    // x 10, so texture 1 may sort before texture 2. The out of plane case also starts with texture
    // 2, yet A stays first: the barrier prevents the same reordering. The clip cases bracket the
    // tolerance between 1e-7 and 1e-5.
    const std::vector<OrderCase> cases = {
        {"C overlaps nothing and joins A before B",
         {Quad("A", 0, 0, 10, 10, 1), Quad("B", 5, 5, 15, 15, 2), Quad("C", 20, 20, 30, 30, 1)},
         "A C|B"},
        {"edges that only touch do not overlap", {Quad("A", 0, 0, 10, 10, 2), Quad("B", 10, 0, 20, 10, 1)}, "B|A"},
        {"overlapping alike share one range", {Quad("A", 0, 0, 10, 10, 1), Quad("B", 5, 5, 15, 15, 1)}, "A B"},
        {"a graphic out of the plane is a barrier",
         {Quad("A", 0, 0, 10, 10, 2), NotFlat(Quad("N", 20, 0, 30, 10, 1)), Quad("C", 40, 0, 50, 10, 1)},
         "A|N C"},
        {"a nested placeholder is a barrier with a batch of its own",
         {Quad("A", 0, 0, 10, 10, 1), Nested(Quad("P", 20, 0, 30, 10, 1)), Quad("C", 40, 0, 50, 10, 1)},
         "A / nested / C"},
        {"clip rects 1e-7 apart batch",
         {Clipped(Quad("A", 0, 0, 10, 10, 1), 0.0f), Clipped(Quad("B", 20, 0, 30, 10, 1), 1e-7f)},
         "A B"},
        {"clip rects 1e-5 apart do not",
         {Clipped(Quad("A", 0, 0, 10, 10, 1), 0.0f), Clipped(Quad("B", 20, 0, 30, 10, 1), 1e-5f)},
         "A|B"},
    };

    // One job system serves all the cases, and TearDown shuts it down.
    InitializeJobSystem(2);
    for (const OrderCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        UI::CanvasElementList list;
        for (const TestQuad& quad : testCase.quads)
            AddQuadElement(list, quad);
        UI::CanvasBatchData data;
        Batch(data, list);
        EXPECT_EQ(testCase.expected, Describe(data));
        // Batch has already waited for its jobs, so nothing reads the list any more and an empty
        // fence will do. Freeing the list gives back the mesh references its elements hold.
        JobFence none;
        list.Free(none);
    }
}

TEST_F(CanvasBatchJobTests, SubBatchIndicesCountFromTheirBaseVertex)
{
    UI::CanvasElementList list;
    for (const TestQuad& quad : {Quad("A", 0, 0, 10, 10, 1), Quad("B", 5, 5, 15, 15, 2), Quad("C", 20, 20, 30, 30, 1)})
        AddQuadElement(list, quad);
    UI::CanvasBatchData data;
    Batch(data, list);

    ASSERT_EQ(1, data.GetBatchCount());
    ASSERT_EQ(2, data.batches[0].subBatchCount);
    // A and C fill the first range with 8 vertices and 12 indices, so B starts at base vertex 8
    // and, with 2 bytes an index, at byte 24.
    const DrawBuffersRange& second = data.subBatches[1].range;
    EXPECT_EQ(8u, second.baseVertex);
    EXPECT_EQ(24u, second.firstIndexByte);
    EXPECT_EQ(6u, second.indexCount);
    EXPECT_EQ(4u, second.vertexCount);
    const std::vector<uint8_t>& bytes = device.BufferBytes(data.indexBuffer);
    std::vector<uint16_t> indices(bytes.size() / 2);
    std::memcpy(indices.data(), bytes.data(), bytes.size());
    // C follows A in the same sub-batch, so its indices are raised by A's 4 vertices to 4 to 7. B
    // opens a new sub-batch and counts from 0 again, relying on the base vertex when drawn.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 0, 1, 2, 2, 3, 0}), indices);
    EXPECT_FLOAT_EQ(0.0f, data.bounds.m_Min.x);
    EXPECT_FLOAT_EQ(30.0f, data.bounds.m_Max.y);
}

TEST_F(CanvasBatchJobTests, SubBatchesStopBelow65536Vertices)
{
    UI::CanvasElementList list;
    for (int i = 0; i < 2; ++i)
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.Reset();
        // Two meshes of 35000 vertices make 70000, more than 16-bit indices can tell apart, so
        // they must be split although their state is the same. The positions play no part in that,
        // and each mesh has all its vertices at one point.
        std::vector<Vector3f> positions(35000, Vector3f(float(100 * i), 0.0f, 0.0f));
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
        // 34999 is the last vertex of the mesh, so the triangle spans the whole range that the
        // sub-batch has to reach.
        const uint32_t triangle[] = {0, 1, 34999};
        mesh.SetTriangles(triangle, 3, 0, kPrimitiveTriangles);

        UI::CanvasElement& element = list.AddElement();
        element.meshData = mesh.AcquireSharedMeshData();
        element.subMeshes[0] = element.meshData->subMeshes[0];
        element.subMeshCount = 1;
        element.materials[0] = materials[0];
        // The box is set by hand because the mesh is a single point, and an element of zero width
        // on the screen is dropped. The boxes, 0 to 10 and 100 to 110, do not overlap.
        element.localBounds = MinMaxAABB(Vector3f(float(100 * i), 0, 0), Vector3f(float(100 * i) + 10.0f, 10, 0));
        UI::UpdateCanvasElementBounds(element);
        // The totals go to ScheduleBatchJobs along with the elements, so an element made without
        // AddQuadElement has to add its own vertices and indices.
        list.AddToTotals(35000, 3);
    }
    UI::CanvasBatchData data;
    Batch(data, list);

    ASSERT_EQ(1, data.GetBatchCount());
    ASSERT_EQ(2, data.batches[0].subBatchCount);
    EXPECT_EQ(35000u, data.subBatches[0].range.vertexCount);
    // In a shared sub-batch the second mesh would need index 35000 + 34999 = 69999, above the
    // 16-bit maximum of 65535.
    EXPECT_EQ(35000u, data.subBatches[1].range.baseVertex);
    EXPECT_EQ(35000u, data.subBatches[1].range.vertexCount);
    const std::vector<uint8_t>& bytes = device.BufferBytes(data.indexBuffer);
    std::vector<uint16_t> indices(bytes.size() / 2);
    std::memcpy(indices.data(), bytes.data(), bytes.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 34999, 0, 1, 34999}), indices);
}

TEST_F(CanvasBatchJobTests, RecordsThatCannotDrawAreDroppedButPlaceholdersNeverAre)
{
    UI::CanvasElementList list;
    AddQuadElement(list, Quad("A", 0, 0, 10, 10, 1));
    // This copy shares the mesh data pointer without taking a reference. The list keeps the data
    // alive, so it is freed only after the last case.
    UI::CanvasElement base = list.GetElement(0);

    struct Case
    {
        const char* what;
        // Lambdas without captures convert to this function pointer, so the material ID that one
        // case needs has to come in as an argument.
        void (*change)(UI::CanvasElement& element, int32_t material);
        // Decides what happens to an element of zero width: it is dropped when this is true and
        // kept when it is false, as the two zero width cases show.
        bool notWorld;
        bool visible;
    };
    const Case cases[] = {
        {"as made", [](UI::CanvasElement&, int32_t) {}, true, true},
        {"culled", [](UI::CanvasElement& e, int32_t) { e.cull = true; }, true, false},
        {"transparent", [](UI::CanvasElement& e, int32_t) { e.color.a = 0.0f; }, true, false},
        {"group alpha 0", [](UI::CanvasElement& e, int32_t) { e.inheritedAlpha = 0.0f; }, true, false},
        {"no material", [](UI::CanvasElement& e, int32_t) { e.materials[0] = 0; }, true, false},
        {"a material not loaded", [](UI::CanvasElement& e, int32_t m) { e.materials[0] = m + 1000; }, true, false},
        {"no mesh", [](UI::CanvasElement& e, int32_t) { e.meshData = nullptr; }, true, false},
        {"no indices", [](UI::CanvasElement& e, int32_t) { e.subMeshes[0].indexCount = 0; }, true, false},
        {"zero width on the screen",
         [](UI::CanvasElement& e, int32_t)
         {
             // The canvas bounds are derived from the local box, so they have to be worked out
             // again once it is narrowed.
             e.localBounds.m_Max.x = e.localBounds.m_Min.x;
             UI::UpdateCanvasElementBounds(e);
         },
         true, false},
        {"zero width in the world",
         [](UI::CanvasElement& e, int32_t)
         {
             e.localBounds.m_Max.x = e.localBounds.m_Min.x;
             UI::UpdateCanvasElementBounds(e);
         },
         false, true},
        {"a placeholder without mesh",
         [](UI::CanvasElement& e, int32_t)
         {
             // The record has no geometry of its own, but it must survive to keep the nested
             // canvas's place in the drawing order.
             e.nestedPlaceholder = true;
             e.meshData = nullptr;
         },
         true, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        UI::CanvasElement element = base;
        testCase.change(element, materials[0]);
        // Read before the record is made, so that the reference taken by a visible record shows as
        // exactly one more.
        const int32_t references = base.meshData->GetRefCount();
        UI::DrawRecord record;
        UI::MakeDrawRecord(record, element, 0, testCase.notWorld);
        EXPECT_EQ(testCase.visible, record.visible);
        if (record.visible && record.meshData != nullptr)
        {
            EXPECT_EQ(references + 1, base.meshData->GetRefCount());
            // The record's reference is given back by hand; left in place, it would keep the mesh
            // data alive after the list is freed.
            record.meshData->Release(MemoryLabel::VertexData);
        }
    }
    JobFence none;
    list.Free(none);
}

TEST_F(CanvasBatchJobTests, ZeroAndFourWorkersWriteTheSameBytes)
{
    // 2,500 quads in overlapping rows of three textures: several fill blocks
    // with workers, one without.
    UI::CanvasElementList list;
    for (int i = 0; i < 2500; ++i)
    {
        // The quads are 10 wide but 7 apart, so neighbours overlap by about 3, and each row is
        // shifted by 0.01. Quad 51, for example, lies at x 7.01 and y 7 and has texture 1.
        const float x = float(i % 50) * 7.0f + float(i / 50) * 0.01f;
        const float y = float(i / 50) * 7.0f;
        TestQuad quad = Quad("q", x, y, x + 10.0f, y + 10.0f, 1 + i % 3);
        // The material changes after every 700 quads and runs 0, 1, 0, 1 over the list, the last
        // stretch being 400 long.
        quad.material = (i / 700) % 2;
        AddQuadElement(list, quad);
    }

    const std::vector<Result> results = BatchWithWorkers(list, {0, 4});

    ASSERT_GT(results[0].batches.size(), 1u);
    ASSERT_EQ(results[0].batches.size(), results[1].batches.size());
    // The sizes are asserted first because memcmp reads that many entries from both arrays. It
    // compares whole structs, any padding included, so equal fields alone would not be enough.
    EXPECT_EQ(0, std::memcmp(results[0].batches.data(), results[1].batches.data(),
                             results[0].batches.size() * sizeof(UI::CanvasBatch)));
    ASSERT_EQ(results[0].ranges.size(), results[1].ranges.size());
    EXPECT_EQ(0, std::memcmp(results[0].ranges.data(), results[1].ranges.data(),
                             results[0].ranges.size() * sizeof(DrawBuffersRange)));
    EXPECT_EQ(results[0].vertices, results[1].vertices);
    EXPECT_EQ(results[0].indices, results[1].indices);
    JobFence none;
    list.Free(none);
}

TEST_F(CanvasBatchJobTests, OneStateCanvasesWriteTheSameInOneFillBlockAsInSeveral)
{
    // 2,500 overlapping quads of one state, some culled, some transparent,
    // each of its own colour and place: without workers one fill block
    // writes the draws itself, with four workers the blocks' records are
    // combined, sorted and merged.
    UI::CanvasElementList list;
    for (int i = 0; i < 2500; ++i)
    {
        const float x = float(i % 50) * 7.0f;
        const float y = float(i / 50) * 7.0f;
        AddQuadElement(list, Quad("q", x, y, x + 10.0f, y + 10.0f, 1));
        UI::CanvasElement& element = list.GetElement(i);
        // Alpha steps through 0.2, 0.4 and so on to 1.0, but is 0 for every eleventh quad, and
        // every thirteenth is culled. The dropped quads are spread over the list, so the vertices
        // after them have to close up, within a block and across blocks.
        element.color = ColorRGBAf(float(i % 7) / 7.0f, 1.0f, 0.5f, i % 11 == 0 ? 0.0f : float(i % 5 + 1) / 5.0f);
        element.cull = i % 13 == 0;
        element.matrix.SetTranslate(Vector3f(0.5f * float(i % 3), 0.0f, 0.0f));
        // AddQuadElement worked out the bounds before the matrix moved the quad by 0, 0.5 or 1, so
        // they are worked out again.
        UI::UpdateCanvasElementBounds(element);
    }

    const std::vector<Result> results = BatchWithWorkers(list, {0, 4}, 0.6f);

    ASSERT_EQ(1u, results[0].batches.size());
    ASSERT_EQ(1u, results[1].batches.size());
    EXPECT_EQ(0, std::memcmp(results[0].batches.data(), results[1].batches.data(), sizeof(UI::CanvasBatch)));
    ASSERT_EQ(1u, results[0].ranges.size());
    ASSERT_EQ(1u, results[1].ranges.size());
    EXPECT_EQ(0, std::memcmp(&results[0].ranges[0], &results[1].ranges[0], sizeof(DrawBuffersRange)));
    EXPECT_EQ(results[0].vertices, results[1].vertices);
    EXPECT_EQ(results[0].indices, results[1].indices);
    // Bounds gathered in several blocks must equal those gathered in one, to the last bit.
    EXPECT_EQ(0, std::memcmp(&results[0].bounds, &results[1].bounds, sizeof(MinMaxAABB)));
    JobFence none;
    list.Free(none);
}

TEST_F(CanvasBatchJobTests, OneStateRunsOfOneColourWriteTheSameInOneFillBlockAsInSeveral)
{
    // Runs of one colour in which the inherited alpha alone changes, and
    // runs where the colour changes but the alpha stays: the one-block build
    // reuses a draw colour only while both are the same.
    UI::CanvasElementList list;
    for (int i = 0; i < 2500; ++i)
    {
        const float x = float(i % 50) * 7.0f;
        const float y = float(i / 50) * 7.0f;
        AddQuadElement(list, Quad("q", x, y, x + 10.0f, y + 10.0f, 1));
        UI::CanvasElement& element = list.GetElement(i);
        // The colour changes every 6 quads and the inherited alpha every 4. At quad 4 the alpha
        // goes from 0.5 to 1 within one colour, at quad 6 the red goes from 0 to 1/3 while the
        // alpha stays 1, and at quad 12 both change. Checking only one of them would leave a stale
        // draw colour.
        element.color = ColorRGBAf(float(i / 6 % 3) / 3.0f, 1.0f, 0.5f, 1.0f);
        element.inheritedAlpha = float(i / 4 % 2 + 1) / 2.0f;
        UI::UpdateCanvasElementBounds(element);
    }

    const std::vector<Result> results = BatchWithWorkers(list, {0, 4}, 0.6f);

    ASSERT_EQ(1u, results[0].batches.size());
    ASSERT_EQ(1u, results[1].batches.size());
    EXPECT_EQ(results[0].vertices, results[1].vertices);
    EXPECT_EQ(results[0].indices, results[1].indices);
    JobFence none;
    list.Free(none);
}

TEST_F(CanvasBatchJobTests, SubBatchSheetsCarryTextureAndClipping)
{
    UI::CanvasElementList list;
    AddQuadElement(list, Clipped(Quad("A", 0, 0, 10, 10, 7), 2.0f));
    TestQuad plain = Quad("B", 20, 0, 30, 10, 8);
    AddQuadElement(list, plain);
    list.GetElement(1).alphaTexture = true;
    UI::CanvasBatchData data;
    Batch(data, list);

    ASSERT_EQ(2, data.subBatchesInUse);
    FastPropertyName clipRect;
    clipRect.index = FastPropertyName::InternName("_ClipRect");
    FastPropertyName sampleAdd;
    sampleAdd.index = FastPropertyName::InternName("_TextureSampleAdd");
    const ShaderPropertySheet& clipped = *data.subBatches[0].properties;
    const ShaderPropertySheet& alpha = *data.subBatches[1].properties;
    // FindVectorOffset gives the property's place in the sheet's float storage, and the four
    // floats there are read as one vector. It holds the low and high corners, not a size: x 2 and
    // width 100 give a z of 102.
    const Vector4f* clip = reinterpret_cast<const Vector4f*>(clipped.GetFloatValue(clipped.FindVectorOffset(clipRect)));
    EXPECT_FLOAT_EQ(2.0f, clip->x);
    EXPECT_FLOAT_EQ(102.0f, clip->z);
    const Vector4f* unclipped =
        reinterpret_cast<const Vector4f*>(alpha.GetFloatValue(alpha.FindVectorOffset(clipRect)));
    // An element without clipping still carries the property, with a rect that starts at minus
    // infinity and so cuts nothing off on that side.
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), unclipped->x);
    // For the alpha texture, 1 is added to x and 0 to w, so the alpha that was sampled stays as it
    // is.
    const Vector4f* add = reinterpret_cast<const Vector4f*>(alpha.GetFloatValue(alpha.FindVectorOffset(sampleAdd)));
    EXPECT_FLOAT_EQ(1.0f, add->x);
    EXPECT_FLOAT_EQ(0.0f, add->w);

    // A rebuild reuses the pooled entries and their sheets.
    const ShaderPropertySheet* const first = data.subBatches[0].properties;
    Batch(data, list);
    EXPECT_EQ(first, data.subBatches[0].properties);
    EXPECT_EQ(2u, data.subBatches.size());
    JobFence none;
    list.Free(none);
}

TEST_F(CanvasBatchJobTests, ElementsSharingMeshesGiveBackEveryReferenceTheBuildTook)
{
    // Runs of two shared meshes (X X X Y X X), one element culled; all of one
    // state (kept in order) and of two textures (reordered by the sort).
    for (const bool twoTextures : {false, true})
    {
        for (const int workers : {0, 2})
        {
            SCOPED_TRACE(testing::Message()
                         << (twoTextures ? "two textures" : "one state") << ", " << workers << " workers");
            InitializeJobSystem(workers);
            UI::CanvasElementList list;
            AddQuadElement(list, Quad("X", 0, 0, 10, 10, 1));
            AddQuadElement(list, Quad("Y", 0, 0, 10, 10, 1));
            // These pointers take no reference. Reading them once the list is emptied relies on
            // the meshes themselves still holding their data.
            SharedMeshData* const x = list.GetElement(0).meshData;
            SharedMeshData* const y = list.GetElement(1).meshData;
            UI::CanvasElement xElement = list.GetElement(0);
            UI::CanvasElement yElement = list.GetElement(1);
            JobFence none;
            list.Clear(none);
            // Counted while the list is empty, so these are the references held elsewhere, and the
            // counts must come back to them at the end.
            const int32_t xBefore = x->GetRefCount();
            const int32_t yBefore = y->GetRefCount();
            const char pattern[] = "XXXYXX";
            for (int i = 0; pattern[i] != 0; ++i)
            {
                UI::CanvasElement& element = list.AddElement();
                element = pattern[i] == 'X' ? xElement : yElement;
                // The assignment copies the pointer and counts nothing. The list releases one
                // reference for each element, so each has to bring its own.
                element.meshData->Retain();
                element.texture = twoTextures ? 1 + i % 2 : 1;
                element.cull = i == 1;
                element.matrix.SetTranslate(Vector3f(float(i) * 5.0f, 0.0f, 0.0f));
                UI::UpdateCanvasElementBounds(element);
                list.AddToTotals(4, 6);
            }
            EXPECT_EQ(xBefore + 5, x->GetRefCount());
            UI::CanvasBatchData data;
            Batch(data, list);
            // The list holds five X elements and one Y, the culled one included. Counts that are
            // the same after the build mean that whatever the jobs retained has been released by
            // the time the wait ends.
            EXPECT_EQ(xBefore + 5, x->GetRefCount());
            EXPECT_EQ(yBefore + 1, y->GetRefCount());
            int32_t drawnIndices = 0;
            for (int32_t i = 0; i < data.subBatchesInUse; ++i)
                drawnIndices += int32_t(data.subBatches[size_t(i)].range.indexCount);
            // Six quads less the culled second one leave 5 with 6 indices each, 30 in all.
            EXPECT_EQ(5 * 6, drawnIndices);
            data.Clear();
            list.Free(none);
            EXPECT_EQ(xBefore, x->GetRefCount());
            EXPECT_EQ(yBefore, y->GetRefCount());
            CleanupJobSystem();
        }
    }
}

// The bounds of boxes with one z against the fold of their four corners
// done point by point, bit for bit: signed zeros, infinities and NaNs must
// come out of the same products, sums and min and max choices.
TEST(CanvasElementBoundsTests, FlatBoundsFoldTheFourCornersBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(-0.0f, 0.0f, 3.0f));
    Matrix4x4f turned;
    // The quaternion is a turn of 45 degrees about z (sine and cosine of 22.5 degrees), so x and y
    // mix, and the scale of -1 mirrors y.
    turned.SetTRS(Vector3f(5.0f, -7.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.3826834f, 0.9238795f),
                  Vector3f(2.0f, -1.0f, 1.0f));
    Matrix4x4f zeroScale;
    zeroScale.SetScale(Vector3f(0.0f, -0.0f, 1.0f));
    Matrix4x4f infinite = translate;
    // This entry multiplies y into x. For a corner at y 0 the product of infinity and 0 is NaN, so
    // even the plain box of 16 by 16 produces one.
    infinite.Get(0, 1) = inf;
    Matrix4x4f withNaN = turned;
    withNaN.Get(1, 0) = nan;
    const Matrix4x4f matrices[] = {translate, turned, zeroScale, infinite, withNaN};
    // Each box has the same z at both ends, so four corners describe it. The last one is inverted,
    // with its low corner at plus infinity.
    const MinMaxAABB boxes[] = {
        MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(16.0f, 16.0f, 0.0f)),
        MinMaxAABB(Vector3f(-0.0f, -0.0f, -0.0f), Vector3f(0.0f, 0.0f, -0.0f)),
        MinMaxAABB(Vector3f(-inf, 2.0f, 1.0f), Vector3f(inf, 3.0f, 1.0f)),
        MinMaxAABB(Vector3f(nan, 0.0f, 0.0f), Vector3f(4.0f, nan, 0.0f)),
        MinMaxAABB(Vector3f(inf, inf, 0.0f), Vector3f(-inf, -inf, 0.0f)),
    };
    for (const Matrix4x4f& matrix : matrices)
    {
        for (const MinMaxAABB& box : boxes)
        {
            UI::CanvasElement element;
            element.localBounds = box;
            element.matrix = matrix;
            UI::UpdateCanvasElementBounds(element);
            const Vector3f& lo = box.m_Min;
            const Vector3f& hi = box.m_Max;
            MinMaxAABB expected = UI::EmptyMinMaxAABB();
            // When NaNs or zeros of both signs meet, the result can depend on the order of the
            // corners and of the arguments to Min and Max, so both orders are part of what is
            // expected.
            for (const Vector3f& corner : {Vector3f(lo.x, lo.y, lo.z), Vector3f(hi.x, lo.y, lo.z),
                                           Vector3f(hi.x, hi.y, lo.z), Vector3f(lo.x, hi.y, lo.z)})
            {
                const Vector3f p = matrix.MultiplyPoint3(corner);
                expected.m_Min = Min(expected.m_Min, p);
                expected.m_Max = Max(expected.m_Max, p);
            }
            // Bytes are compared because == takes 0.0 and -0.0 as equal and never finds a NaN
            // equal to itself.
            EXPECT_EQ(0, std::memcmp(&expected, &element.canvasBounds, sizeof(expected)))
                << "box (" << lo.x << ", " << lo.y << ", " << lo.z << ") .. (" << hi.x << ", " << hi.y << ", " << hi.z
                << ")";
        }
    }
}
