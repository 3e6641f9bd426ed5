/*
 * Times rebuilding a mesh from its compressed form against zlib inflating the same mesh's raw
 * vertex bytes. One fixture, built on first use and shared by both benchmarks, encodes a generated
 * mesh both ways and keeps the results with the raw size. Both benchmarks count the vertex bytes
 * they produce, not the compressed bytes they read, so their rates are comparable.
 */
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Meshes/Mesh.h"

namespace
{
constexpr uint32_t kCompressedVertexCount = 65535;

// A 65,535-vertex mesh with positions, normals, tangents, colours and one set
// of texture coordinates, its compressed form at level 2, and the raw vertex
// bytes deflated by zlib at level 6.
struct MeshCompressionBenchData
{
    CompressedMesh compressed;
    std::vector<uint8_t> deflated;
    uLongf rawSize = 0;

    MeshCompressionBenchData()
    {
        Mesh::InitializeClass();
        Mesh mesh(MemoryLabel::Default);
        std::vector<Vector3f> positions(kCompressedVertexCount), normals(kCompressedVertexCount);
        std::vector<Vector4f> tangents(kCompressedVertexCount);
        std::vector<ColorRGBA32> colors(kCompressedVertexCount);
        std::vector<float> uv(size_t(kCompressedVertexCount) * 2);
        for (uint32_t i = 0; i < kCompressedVertexCount; ++i)
        {
            const float a = float(i) * 0.013f;
            const float b = float(i % 256) * 0.024f;
            positions[i] = Vector3f(std::cos(a) * 10.0f, float(i) * 0.001f, std::sin(b) * 5.0f);
            // The normal has unit length: z squared is what remains after x and y, whose squares
            // are at most 0.25 each, so the root's argument stays at or above about 0.5. Odd
            // vertices face +z and even ones -z.
            const float nz = std::sqrt(1.0f - 0.25f * std::sin(a) * std::sin(a) - 0.25f * std::cos(b) * std::cos(b));
            normals[i] = Vector3f(0.5f * std::sin(a), 0.5f * std::cos(b), i % 2 ? nz : -nz);
            tangents[i] = Vector4f(std::cos(a), 0.0f, std::sin(a), i % 3 ? 1.0f : -1.0f);
            // The casts keep the low eight bits, so vertex 300 gets red 44, green 37 and blue 1.
            colors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 3), uint8_t(i >> 8), 255);
            // The coordinates form a grid 512 wide: vertex 512 starts the second row at (0,
            // 1/127). The last vertex, 65534, lies at column 510 of row 127, one short of a full
            // grid.
            uv[i * 2] = float(i % 512) / 511.0f;
            uv[i * 2 + 1] = float(i / 512) / 127.0f;
        }
        mesh.SetVertices(positions.data(), kCompressedVertexCount);
        mesh.SetNormals(normals.data(), kCompressedVertexCount);
        mesh.SetTangents(tangents.data(), kCompressedVertexCount);
        mesh.SetColors32(colors.data(), kCompressedVertexCount);
        mesh.SetUV(0, uv.data(), kCompressedVertexCount);
        compressed.Encode(mesh, GetMeshCompressionSettings(2));

        const VertexData& vertexData = mesh.GetVertexData();
        rawSize = vertexData.GetDataSize();
        uLongf bound = compressBound(rawSize);
        deflated.resize(bound);
        // bound goes in as the buffer's capacity and comes back as the stream's real length, to
        // which the second resize trims the buffer.
        compress2(deflated.data(), &bound, vertexData.GetData(), rawSize, 6);
        deflated.resize(bound);
    }
};

MeshCompressionBenchData& GetMeshCompressionBenchData()
{
    static MeshCompressionBenchData data;
    return data;
}

void BM_CompressedMeshDecode(benchmark::State& state)
{
    // Fetching the fixture first runs Mesh::InitializeClass before the local Mesh is built, and
    // keeps encoding out of the timed loop.
    MeshCompressionBenchData& data = GetMeshCompressionBenchData();
    Mesh mesh(MemoryLabel::Default);
    for (auto _ : state)
    {
        data.compressed.Decode(mesh);
        benchmark::DoNotOptimize(mesh.GetVertexData().GetData());
        benchmark::ClobberMemory();
    }
    // The size is read after the loop because the mesh is empty until the first decode.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mesh.GetVertexData().GetDataSize()));
}
BENCHMARK(BM_CompressedMeshDecode)->Unit(benchmark::kMicrosecond);

// The peer: the same raw vertex bytes inflated by zlib.
void BM_ZlibUncompressVertices(benchmark::State& state)
{
    MeshCompressionBenchData& data = GetMeshCompressionBenchData();
    std::vector<uint8_t> output(data.rawSize);
    for (auto _ : state)
    {
        // uncompress overwrites size with the length it wrote, so the full capacity is set again
        // on each pass.
        uLongf size = data.rawSize;
        uncompress(output.data(), &size, data.deflated.data(), data.deflated.size());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.rawSize));
}
BENCHMARK(BM_ZlibUncompressVertices)->Unit(benchmark::kMicrosecond);
} // namespace
