/*
 * Times three ways of skinning the same 65,535 vertices with four bones each: the SkinVertices
 * kernel, a hand-written Eigen loop and the scalar kernel. All three read one shared data set,
 * built on first use, and overwrite its output array, so their times compare directly. The results
 * are not checked against each other here.
 */
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"

namespace
{
constexpr uint32_t kSkinVertexCount = 65535;
constexpr int kSkinBones = 32;
// Position, normal, tangent: 10 floats.
constexpr uint32_t kSkinFloats = 10;

struct SkinBenchData
{
    std::vector<Matrix4x4f> bones;
    std::vector<float> source;
    std::vector<BoneInfluence> influences;
    std::vector<float> output;

    SkinBenchData()
        : bones(kSkinBones), source(size_t(kSkinVertexCount) * kSkinFloats), influences(kSkinVertexCount),
          output(size_t(kSkinVertexCount) * kSkinFloats)
    {
        for (int i = 0; i < kSkinBones; ++i)
        {
            // Bone 0 has unit scale and no shear or offset, and the others drift away from it.
            // Bone 10 scales x by 1.1 and z by 0.9, shears by 0.5 and moves by 10 in x and -5 in
            // z.
            bones[i].SetScale(Vector3f(1.0f + 0.01f * i, 1.0f, 1.0f - 0.01f * i));
            bones[i].Get(0, 1) = 0.05f * i;
            bones[i].Get(0, 3) = float(i);
            bones[i].Get(2, 3) = -0.5f * i;
        }
        // Values between -1 and 1 fill every field alike, so normals and tangents are not unit
        // length.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = std::sin(float(i) * 0.11f);
        // The weights add up to 1, and the remainders keep each index below 32. Vertex 1 uses
        // bones 1, 7, 13 and 29; vertex 0 uses bone 0 four times. The pattern repeats every 32
        // vertices.
        for (uint32_t v = 0; v < kSkinVertexCount; ++v)
            influences[v] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f},
                                          {int32_t(v % kSkinBones), int32_t((v * 7) % kSkinBones),
                                           int32_t((v * 13) % kSkinBones), int32_t((v * 29) % kSkinBones)}};
    }
};

SkinBenchData& GetSkinBenchData()
{
    static SkinBenchData data;
    return data;
}

void BM_SkinVertices4BonesNormalsTangents(benchmark::State& state)
{
    SkinBenchData& data = GetSkinBenchData();
    for (auto _ : state)
    {
        // No stride is passed, so the two flags and the ten packed floats per vertex have to
        // describe the same layout.
        SkinVertices(4, true, true, data.bones.data(), reinterpret_cast<const uint8_t*>(data.source.data()),
                     kSkinVertexCount, data.influences.data(), reinterpret_cast<uint8_t*>(data.output.data()));
        // Together with the clobber this makes the written vertices count as used, so the compiler
        // cannot drop the stores.
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSkinVertexCount);
}
BENCHMARK(BM_SkinVertices4BonesNormalsTangents)->Unit(benchmark::kMicrosecond);

// The same work through Eigen: the blended 4x4 matrix, the position with
// translation, the normal and the tangent's xyz by its upper 3x3, w copied.
void BM_EigenSkin4BonesNormalsTangents(benchmark::State& state)
{
    SkinBenchData& data = GetSkinBenchData();
    for (auto _ : state)
    {
        const float* in = data.source.data();
        float* out = data.output.data();
        for (uint32_t v = 0; v < kSkinVertexCount; ++v, in += kSkinFloats, out += kSkinFloats)
        {
            const BoneInfluence& influence = data.influences[v];
            // Starts the blend with the first bone, and the loop adds the other three. For vertex
            // 1 the x translation becomes 0.4 * 1 + 0.3 * 7 + 0.2 * 13 + 0.1 * 29 = 8.
            Eigen::Matrix4f m =
                Eigen::Map<const Eigen::Matrix4f>(data.bones[influence.boneIndex[0]].m_Data) * influence.weight[0];
            for (int k = 1; k < 4; ++k)
                m += Eigen::Map<const Eigen::Matrix4f>(data.bones[influence.boneIndex[k]].m_Data) * influence.weight[k];
            // The 1 in the fourth place brings in the translation, which the 3x3 products below
            // leave out for directions.
            const Eigen::Vector4f position = m * Eigen::Vector4f(in[0], in[1], in[2], 1.0f);
            const Eigen::Vector3f normal = m.topLeftCorner<3, 3>() * Eigen::Map<const Eigen::Vector3f>(in + 3);
            const Eigen::Vector3f tangent = m.topLeftCorner<3, 3>() * Eigen::Map<const Eigen::Vector3f>(in + 6);
            Eigen::Map<Eigen::Vector3f> outPosition(out);
            Eigen::Map<Eigen::Vector3f> outNormal(out + 3);
            Eigen::Map<Eigen::Vector3f> outTangent(out + 6);
            outPosition = position.head<3>();
            outNormal = normal;
            outTangent = tangent;
            out[9] = in[9];
        }
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSkinVertexCount);
}
BENCHMARK(BM_EigenSkin4BonesNormalsTangents)->Unit(benchmark::kMicrosecond);

// The portable reference the vector kernels are checked against.
void BM_SkinVerticesScalar4BonesNormalsTangents(benchmark::State& state)
{
    SkinBenchData& data = GetSkinBenchData();
    for (auto _ : state)
    {
        // Takes the same arguments as the SkinVertices run, so the ratio of the two times is the
        // gain over scalar code.
        SkinVerticesScalar(4, true, true, data.bones.data(), reinterpret_cast<const uint8_t*>(data.source.data()),
                           kSkinVertexCount, data.influences.data(), reinterpret_cast<uint8_t*>(data.output.data()));
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSkinVertexCount);
}
BENCHMARK(BM_SkinVerticesScalar4BonesNormalsTangents)->Unit(benchmark::kMicrosecond);
} // namespace
