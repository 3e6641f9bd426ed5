#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Canvas/CanvasGeometryJob.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Tests/Runtime/Canvas/CanvasBatchTestSupport.h"

namespace
{
struct WrittenVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(sizeof(WrittenVertex) == UI::kCanvasVertexStride);

UI::GeometryDraw MakeDraw(SharedMeshData* mesh, const int32_t firstVertex, const int32_t vertexCount,
                          const int32_t firstIndex, const int32_t indexCount, const int32_t baseVertex)
{
    UI::GeometryDraw draw;
    std::memset(static_cast<void*>(&draw), 0, sizeof(draw));
    draw.meshData = mesh;
    draw.firstVertex = firstVertex;
    draw.vertexCount = vertexCount;
    draw.firstByte = firstIndex * 2;
    draw.indexCount = indexCount;
    draw.matrix.SetIdentity();
    draw.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    draw.baseVertex = baseVertex;
    draw.valid = true;
    return draw;
}
} // namespace

// The geometry job run as the device runs it, over buffers of the test's own.
class CanvasGeometryJobTests : public CanvasBatchTest
{
protected:
    // A 200-vertex mesh (vertex i at x = i) whose 12 indices are 0..11; the
    // caller releases the data it acquires.
    SharedMeshData* AcquireCountingMesh()
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.Reset();
        std::vector<Vector3f> positions(200);
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = Vector3f(float(i), 0.0f, 0.0f);
        mesh.SetVertices(positions.data(), 200);
        std::vector<uint32_t> triangles;
        for (uint32_t i = 0; i < 12; ++i)
            triangles.push_back(i);
        mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
        return mesh.AcquireSharedMeshData();
    }

    // Hands the draws to the job as the merge job leaves them; each valid
    // draw carries one reference to its mesh data, as the records took.
    void Fill(const std::vector<UI::GeometryDraw>& draws, const bool linear, const bool mapped = true)
    {
        UI::BatchJobData* const jobData = static_cast<UI::BatchJobData*>(
            DEROZ_MALLOC_ALIGNED(MemoryLabel::TempJobAlloc, sizeof(UI::BatchJobData), 16));
        std::memset(static_cast<void*>(jobData), 0, sizeof(UI::BatchJobData));
        jobData->recordCount = int32_t(draws.size());
        jobData->draws = static_cast<UI::GeometryDraw*>(
            DEROZ_MALLOC_ALIGNED(MemoryLabel::TempJobAlloc, sizeof(UI::GeometryDraw) * draws.size(), 16));
        std::memcpy(static_cast<void*>(jobData->draws), draws.data(), sizeof(UI::GeometryDraw) * draws.size());
        for (const UI::GeometryDraw& draw : draws)
            if (draw.valid)
                draw.meshData->Retain();

        UI::CanvasGeometryFillData* const fill = static_cast<UI::CanvasGeometryFillData*>(
            DEROZ_MALLOC_ALIGNED(MemoryLabel::TempJobAlloc, sizeof(UI::CanvasGeometryFillData), 16));
        std::memset(static_cast<void*>(fill), 0, sizeof(UI::CanvasGeometryFillData));
        fill->jobData = jobData;
        fill->linearColorSpace = linear;
        fill->head.vertexData = mapped ? vertices.data() : nullptr;
        fill->head.indexData = indices.data();
        fill->head.vertexBytes = uint32_t(vertices.size() * sizeof(WrittenVertex));
        fill->head.indexBytes = uint32_t(indices.size() * 2);
        UI::FillCanvasGeometry(fill);
    }

    std::vector<WrittenVertex> vertices = std::vector<WrittenVertex>(200);
    std::vector<uint16_t> indices = std::vector<uint16_t>(64, 0xFFFF);
};

TEST_F(CanvasGeometryJobTests, IndicesAreRebasedOnTheirSubBatch)
{
    // A 200-vertex mesh whose indices 0..9 are 0..9.
    SharedMeshData* const data = AcquireCountingMesh();

    // 100 vertices of one sub-batch, then 30 and 4 of the next, based at 100.
    const int32_t before = data->GetRefCount();
    Fill({MakeDraw(data, 0, 100, 0, 3, 0), MakeDraw(data, 100, 30, 0, 3, 100), MakeDraw(data, 4, 4, 5, 1, 100)}, false);

    EXPECT_EQ(30 + 5 - 4, indices[6]);
    EXPECT_FLOAT_EQ(4.0f, vertices[130].position.x);
    EXPECT_FLOAT_EQ(7.0f, vertices[133].position.x);
    EXPECT_EQ(0xFFFF, indices[7]);
    EXPECT_EQ(before, data->GetRefCount());
    data->Release(MemoryLabel::VertexData);
}

// Quads take a path of their own: their six indices rebase and wrap at 16
// bits exactly as those of other draws do, below zero included.
TEST_F(CanvasGeometryJobTests, QuadIndicesRebaseAndWrapAsOtherDraws)
{
    SharedMeshData* const data = AcquireCountingMesh();

    struct Case
    {
        int32_t firstVertex, vertexCount, firstIndex, indexCount, baseVertex;
    };
    // A triangle, then quads rebased up, below zero and below zero from
    // their sub-mesh's second half of indices.
    const Case cases[] = {{100, 30, 0, 3, 0}, {8, 4, 0, 6, 0}, {0, 4, 6, 6, 100}, {150, 4, 2, 6, 0}};
    std::vector<UI::GeometryDraw> draws;
    std::vector<uint16_t> expected;
    int32_t vertexPosition = 0;
    for (const Case& c : cases)
    {
        draws.push_back(MakeDraw(data, c.firstVertex, c.vertexCount, c.firstIndex, c.indexCount, c.baseVertex));
        for (int32_t k = 0; k < c.indexCount; ++k)
            expected.push_back(uint16_t(vertexPosition - c.firstVertex - c.baseVertex + c.firstIndex + k));
        vertexPosition += c.vertexCount;
    }
    Fill(draws, false);

    ASSERT_EQ(21u, expected.size());
    EXPECT_EQ(expected, std::vector<uint16_t>(indices.begin(), indices.begin() + 21));
    EXPECT_EQ(65436, indices[0]);
    EXPECT_EQ(0xFFFF, indices[21]);
    data->Release(MemoryLabel::VertexData);
}

TEST_F(CanvasGeometryJobTests, MissingChannelsTakeTheirDefaultsTransformed)
{
    const TestQuad quad = {"A", 0, 0, 1, 1};
    Mesh& mesh = MakeQuadMesh(quad, ColorRGBA32(128, 128, 128, 255));
    SharedMeshData* const data = mesh.AcquireSharedMeshData();

    // Scale 2 and a quarter turn about y: the default normal (0, 0, -1)
    // becomes (-1, 0, 0) at unit length.
    UI::GeometryDraw draw = MakeDraw(data, 0, 4, 0, 6, 0);
    Matrix4x4f rotation;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f), rotation);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    MultiplyMatrices4x4(rotation, scale, draw.matrix);
    Fill({draw}, true);

    const WrittenVertex& v = vertices[2];
    EXPECT_NEAR(-1.0f, v.normal.x, 1e-6f);
    EXPECT_NEAR(0.0f, v.normal.z, 1e-6f);
    EXPECT_NEAR(1.0f, std::sqrt(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z), 1e-6f);
    EXPECT_NEAR(-2.0f, v.position.z, 1e-5f);
    EXPECT_NEAR(2.0f, v.position.y, 1e-5f);
    // The default tangent (1, 0, 0, -1) turns with the normal, w kept.
    EXPECT_NEAR(-1.0f, v.tangent[2], 1e-6f);
    EXPECT_EQ(-1.0f, v.tangent[3]);
    // Linear space: the colour byte 128 is converted from sRGB, alpha is not.
    const uint8_t expected = ColorRGBA32(ColorRGBAf(std::pow((128.0f / 255.0f + 0.055f) / 1.055f, 2.4f), 0, 0, 0)).r;
    EXPECT_EQ(expected, v.color.r);
    EXPECT_EQ(55, v.color.r);
    EXPECT_EQ(255, v.color.a);
    EXPECT_EQ(0.0f, v.uv0[0]);
    data->Release(MemoryLabel::VertexData);
}

// Consecutive draws share the last normal matrix only while their upper
// 3x3 is the same: a turn, or one column turned alone, is picked up.
TEST_F(CanvasGeometryJobTests, EachDrawsNormalsFollowItsOwnTurn)
{
    const TestQuad quad = {"A", 0, 0, 1, 1};
    SharedMeshData* const data = MakeQuadMesh(quad).AcquireSharedMeshData();
    Matrix4x4f turned;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f), turned);
    // Only the third column turned: the default normal (0, 0, -1) reads it.
    Matrix4x4f thirdColumn;
    thirdColumn.SetIdentity();
    thirdColumn.Get(0, 2) = 1.0f;
    thirdColumn.Get(2, 2) = 0.0f;
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f translated;
    translated.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    const Matrix4x4f matrices[] = {identity, turned, turned, thirdColumn, translated};
    const float expectedX[] = {0.0f, -1.0f, -1.0f, -1.0f, 0.0f};
    std::vector<UI::GeometryDraw> draws;
    for (int i = 0; i < 5; ++i)
    {
        draws.push_back(MakeDraw(data, 0, 4, 0, 6, 4 * i));
        draws.back().matrix = matrices[i];
    }
    Fill(draws, false);

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expectedX[i], vertices[size_t(4 * i + 3)].normal.x, 1e-6f);
        EXPECT_NEAR(expectedX[i] == 0.0f ? -1.0f : 0.0f, vertices[size_t(4 * i + 3)].normal.z, 1e-6f);
    }
    data->Release(MemoryLabel::VertexData);
}

TEST_F(CanvasGeometryJobTests, WithoutAMappedBufferNothingIsWrittenAndNothingIsKept)
{
    const TestQuad quad = {"A", 0, 0, 1, 1};
    SharedMeshData* const data = MakeQuadMesh(quad).AcquireSharedMeshData();
    const int32_t before = data->GetRefCount();
    UI::GeometryDraw nested;
    std::memset(static_cast<void*>(&nested), 0, sizeof(nested));

    Fill({MakeDraw(data, 0, 4, 0, 6, 0), nested, MakeDraw(data, 0, 4, 0, 6, 4)}, false, false);

    EXPECT_EQ(0xFFFF, indices[0]);
    EXPECT_EQ(before, data->GetRefCount());
    data->Release(MemoryLabel::VertexData);
}

TEST_F(CanvasGeometryJobTests, DrawsBeyondTheMappedRangeAreNotWritten)
{
    const TestQuad quad = {"A", 0, 0, 1, 1};
    SharedMeshData* const data = MakeQuadMesh(quad).AcquireSharedMeshData();
    indices.resize(8, 0xFFFF);

    Fill({MakeDraw(data, 0, 4, 0, 6, 0), MakeDraw(data, 0, 4, 0, 6, 4)}, false);

    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(0xFFFF, indices[6]);
    data->Release(MemoryLabel::VertexData);
}

// A mesh with all six channels, as a quad and as a longer draw: each vertex
// gets its own position and normal, its tangent turned with the normal and
// its w kept, both uvs and its own colour, whatever the channels before it.
TEST_F(CanvasGeometryJobTests, EveryChannelOfTheMeshIsWrittenForEachVertex)
{
    Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
    mesh.Reset();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0),
                                  Vector3f(2, 3, 4)};
    const Vector3f normals[] = {Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                Vector3f(1, 0, 0)};
    const Vector4f tangents[] = {Vector4f(1, 0, 0, -1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, -1),
                                 Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, -1)};
    const ColorRGBA32 colors[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 128),
                                  ColorRGBA32(0, 0, 255, 0), ColorRGBA32(255, 0, 0, 255)};
    float uv0[10];
    float uv1[10];
    for (int i = 0; i < 10; ++i)
    {
        uv0[i] = 0.25f * float(i);
        uv1[i] = -0.5f * float(i);
    }
    mesh.SetVertices(positions, 5);
    mesh.SetNormals(normals, 5);
    mesh.SetTangents(tangents, 5);
    mesh.SetColors32(colors, 5);
    mesh.SetUV(0, uv0, 5);
    mesh.SetUV(1, uv1, 5);
    const uint32_t triangles[] = {0, 1, 2, 2, 3, 0, 0, 3, 4};
    mesh.SetTriangles(triangles, 9, 0, kPrimitiveTriangles);
    SharedMeshData* const data = mesh.AcquireSharedMeshData();

    // A quarter turn about z, moved by (10, 20, 30): (x, y, z) turns to (-y, x, z).
    Matrix4x4f matrix;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f), matrix);
    matrix.Get(0, 3) = 10.0f;
    matrix.Get(1, 3) = 20.0f;
    matrix.Get(2, 3) = 30.0f;
    std::vector<UI::GeometryDraw> draws = {MakeDraw(data, 0, 4, 0, 6, 0), MakeDraw(data, 0, 5, 0, 9, 0)};
    for (UI::GeometryDraw& draw : draws)
        draw.matrix = matrix;
    Fill(draws, false);

    const auto turned = [](const float x, const float y, const float z) { return Vector3f(-y, x, z); };
    for (int written = 0; written < 9; ++written)
    {
        SCOPED_TRACE(written);
        const int i = written < 4 ? written : written - 4;
        const WrittenVertex& v = vertices[size_t(written)];
        const Vector3f position = turned(positions[i].x, positions[i].y, positions[i].z);
        EXPECT_NEAR(position.x + 10.0f, v.position.x, 1e-5f);
        EXPECT_NEAR(position.y + 20.0f, v.position.y, 1e-5f);
        EXPECT_NEAR(position.z + 30.0f, v.position.z, 1e-5f);
        const Vector3f normal = turned(normals[i].x, normals[i].y, normals[i].z);
        EXPECT_NEAR(normal.x, v.normal.x, 1e-6f);
        EXPECT_NEAR(normal.y, v.normal.y, 1e-6f);
        EXPECT_NEAR(normal.z, v.normal.z, 1e-6f);
        EXPECT_EQ(std::memcmp(&colors[i], &v.color, 4), 0);
        EXPECT_EQ(uv0[2 * i + 1], v.uv0[1]);
        EXPECT_EQ(uv1[2 * i], v.uv1[0]);
        EXPECT_EQ(uv1[2 * i + 1], v.uv1[1]);
        const Vector3f tangent = turned(tangents[i].x, tangents[i].y, tangents[i].z);
        EXPECT_NEAR(tangent.x, v.tangent[0], 1e-6f);
        EXPECT_NEAR(tangent.y, v.tangent[1], 1e-6f);
        EXPECT_NEAR(tangent.z, v.tangent[2], 1e-6f);
        EXPECT_EQ(tangents[i].w, v.tangent[3]);
    }
    // The second draw's nine indices follow the quad's four vertices.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 4, 7, 8, 0xFFFF};
    EXPECT_EQ(expected, std::vector<uint16_t>(indices.begin(), indices.begin() + 16));
    data->Release(MemoryLabel::VertexData);
}

// Meshes of one layout in a row, then one laid out otherwise and back: each
// draw reads its own mesh's vertices and colours, never those of the mesh
// before it.
TEST_F(CanvasGeometryJobTests, EachDrawReadsItsOwnMeshWhateverTheLayoutBefore)
{
    SharedMeshData* const red = MakeQuadMesh({"A", 0, 0, 1, 1}, ColorRGBA32(255, 0, 0, 255)).AcquireSharedMeshData();
    SharedMeshData* const green = MakeQuadMesh({"B", 5, 6, 7, 8}, ColorRGBA32(0, 255, 0, 255)).AcquireSharedMeshData();
    // Positions alone: another stride and no colour channel (white).
    SharedMeshData* const counting = AcquireCountingMesh();
    SharedMeshData* const blue =
        MakeQuadMesh({"C", -3, -2, -1, 0}, ColorRGBA32(0, 0, 255, 255)).AcquireSharedMeshData();
    struct Case
    {
        SharedMeshData* mesh;
        int32_t firstVertex;
        float x0, y2;
        ColorRGBA32 color;
    };
    const Case cases[] = {{red, 0, 0, 1, ColorRGBA32(255, 0, 0, 255)},
                          {green, 0, 5, 8, ColorRGBA32(0, 255, 0, 255)},
                          {counting, 8, 8, 0, ColorRGBA32(255, 255, 255, 255)},
                          {blue, 0, -3, 0, ColorRGBA32(0, 0, 255, 255)},
                          {red, 0, 0, 1, ColorRGBA32(255, 0, 0, 255)}};
    std::vector<UI::GeometryDraw> draws;
    for (const Case& c : cases)
        draws.push_back(MakeDraw(c.mesh, c.firstVertex, 4, 0, 6, int32_t(4 * draws.size())));
    Fill(draws, false);

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].x0, vertices[4 * i].position.x);
        EXPECT_EQ(cases[i].y2, vertices[4 * i + 2].position.y);
        EXPECT_EQ(0, std::memcmp(&cases[i].color, &vertices[4 * i + 3].color, 4));
    }
    for (SharedMeshData* const data : {red, green, counting, blue})
        data->Release(MemoryLabel::VertexData);
}

// The draws from the first that does not fit on are not written but still
// let go of their references, whether or not a later one would fit.
TEST_F(CanvasGeometryJobTests, DrawsThatDoNotFitStillLetGoOfTheirMesh)
{
    const TestQuad quad = {"A", 0, 0, 1, 1};
    SharedMeshData* const data = MakeQuadMesh(quad).AcquireSharedMeshData();
    const int32_t before = data->GetRefCount();
    UI::GeometryDraw nested;
    std::memset(static_cast<void*>(&nested), 0, sizeof(nested));
    indices.resize(8, 0xFFFF);

    Fill({MakeDraw(data, 0, 4, 0, 6, 0), MakeDraw(data, 0, 4, 0, 6, 4), nested, MakeDraw(data, 0, 2, 0, 1, 8)}, false);

    EXPECT_EQ(0xFFFF, indices[6]);
    EXPECT_EQ(before, data->GetRefCount());
    data->Release(MemoryLabel::VertexData);
}

// Quads of two meshes of one layout in a row, each tinted by its own draw
// colour, up to one whose vertices lie beyond its mesh: each is written
// with its own mesh and tint, nothing from that one on, and every mesh is
// let go of as many times as it was drawn.
TEST_F(CanvasGeometryJobTests, QuadsOfOneLayoutTakeTheirOwnMeshAndTintUpToOneBeyondItsMesh)
{
    SharedMeshData* const red = MakeQuadMesh({"A", 0, 0, 1, 1}, ColorRGBA32(255, 0, 0, 255)).AcquireSharedMeshData();
    SharedMeshData* const blue = MakeQuadMesh({"B", 5, 6, 7, 8}, ColorRGBA32(0, 0, 255, 255)).AcquireSharedMeshData();
    const int32_t redBefore = red->GetRefCount();
    const int32_t blueBefore = blue->GetRefCount();
    struct Case
    {
        SharedMeshData* mesh;
        int32_t firstVertex;
        float tint;
        float x0;
    };
    const Case cases[] = {{red, 0, 1.0f, 0}, {red, 0, 0.5f, 0},  {blue, 0, 0.5f, 5}, {blue, 0, 1.0f, 5},
                          {red, 0, 1.0f, 0}, {blue, 1, 1.0f, 5}, {red, 0, 1.0f, 0}};
    std::vector<UI::GeometryDraw> draws;
    for (const Case& c : cases)
    {
        draws.push_back(MakeDraw(c.mesh, c.firstVertex, 4, 0, 6, 0));
        draws.back().color = ColorRGBAf(c.tint, c.tint, c.tint, 1.0f);
    }
    Fill(draws, false);

    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const uint8_t full = ColorRGBA32(ColorRGBAf(cases[i].tint, 0, 0, 0)).r;
        const ColorRGBA32 expected = cases[i].mesh == red ? ColorRGBA32(full, 0, 0, 255) : ColorRGBA32(0, 0, full, 255);
        EXPECT_EQ(cases[i].x0, vertices[4 * i].position.x);
        EXPECT_EQ(0, std::memcmp(&expected, &vertices[4 * i + 2].color, 4));
        EXPECT_EQ(uint16_t(4 * i + 2), indices[6 * i + 2]);
    }
    EXPECT_EQ(0.0f, vertices[20].position.x);
    EXPECT_EQ(0xFFFF, indices[30]);
    EXPECT_EQ(redBefore, red->GetRefCount());
    EXPECT_EQ(blueBefore, blue->GetRefCount());
    red->Release(MemoryLabel::VertexData);
    blue->Release(MemoryLabel::VertexData);
}
