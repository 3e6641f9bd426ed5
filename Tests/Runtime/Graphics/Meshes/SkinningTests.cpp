/*
 * Checks the vertex kernels behind skinning, blend shapes and sprite transforms, mostly by
 * comparing a fast path with a plain reference or with values worked out by hand. Helpers produce
 * repeatable bones, vertices and influences, which the tests pass straight to a kernel or through
 * a SkinMeshInfo record to DeformSkinnedMesh and its job form. Records from SkinMeshInfo::Allocate
 * belong to the job that receives them, while source, influence and output buffers stay with the
 * test and must outlive it. Buffers filled with a guard byte reveal writes past the expected end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"

namespace
{
constexpr uint32_t kSkinBoneCount = 6;
constexpr uint8_t kGuardByte = 0xCD;

// Bones differ in translation, rotation and scale, so a mixed-up index or matrix element changes
// the result. The quaternion is the unit axis times sin(half) with cos(half) as w; for bone 0 that
// is no rotation, and bone 5 turns by 1.5 radians in all.
std::vector<Matrix4x4f> SkinTestBones()
{
    std::vector<Matrix4x4f> bones(kSkinBoneCount);
    for (uint32_t i = 0; i < kSkinBoneCount; ++i)
    {
        const Vector3f axis = Normalize(Vector3f(1.0f, float(i), 2.0f));
        const float half = 0.15f * float(i);
        const Quaternionf rotation(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                                   std::cos(half));
        bones[i].SetTRS(Vector3f(float(i), -0.5f * i, 2.0f), rotation, Vector3f(1.0f + 0.1f * i, 1.0f, 0.9f));
    }
    return bones;
}

// Packed vertices of floats = 3, 6 or 10 floats each.
std::vector<float> SkinTestVertices(const uint32_t count, const uint32_t floats)
{
    std::vector<float> values(size_t(count) * floats);
    // The values lie between -3 and 3 and are the same on each run. Normals and tangents are not
    // unit length, which does no harm where two kernels are compared on the same input.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(float(i) * 0.37f) * 3.0f;
    return values;
}

// Influences of each form; weights of the four-bone form sum to 1.
std::vector<uint8_t> SkinTestInfluences(const int bones, const uint32_t count)
{
    // Kernels take influences as untyped memory, so each form is appended as raw bytes: a 4-byte
    // index for one bone, or the struct for two or four. For vertex 0 the four-bone form names
    // bones 0, 1, 3 and 0, so one bone may count twice. All indices stay below kSkinBoneCount.
    std::vector<uint8_t> bytes;
    for (uint32_t v = 0; v < count; ++v)
    {
        const int32_t first = int32_t(v % kSkinBoneCount);
        const int32_t second = int32_t((v * 7 + 1) % kSkinBoneCount);
        if (bones == 1)
        {
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&first),
                         reinterpret_cast<const uint8_t*>(&first) + 4);
        }
        else if (bones == 2)
        {
            const BoneInfluence2 pair{{0.7f, 0.3f}, {first, second}};
            const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&pair);
            bytes.insert(bytes.end(), raw, raw + sizeof(pair));
        }
        else
        {
            const BoneInfluence four{{0.4f, 0.3f, 0.2f, 0.1f}, {first, second, int32_t((v + 3) % kSkinBoneCount), 0}};
            const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&four);
            bytes.insert(bytes.end(), raw, raw + sizeof(four));
        }
    }
    return bytes;
}

// One single-frame or two-frame channel over three vertices (position only).
struct BlendShapeFixture
{
    BlendShapeData data;
    // The source is all zeros, so an output position equals the blend shape's displacement. The
    // output starts at -1 so that a vertex the deformation never writes does not pass for one left
    // at zero.
    std::vector<float> source = std::vector<float>(9, 0.0f);
    std::vector<float> output = std::vector<float>(9, -1.0f);
    float weight = 0.0f;

    explicit BlendShapeFixture(const std::vector<float>& fullWeights)
    {
        for (size_t frame = 0; frame < fullWeights.size(); ++frame)
        {
            // Frame f moves vertex 1 by (10^f, 0, 0).
            BlendShapeVertex delta{};
            delta.vertex = Vector3f(std::pow(10.0f, float(frame)), 0.0f, 0.0f);
            delta.index = 1;
            data.vertices.push_back(delta);
            // Each frame owns one entry in the shared vertex list, so its range starts at the
            // frame number and has length 1. The full weight is pushed in step, keeping both lists
            // indexed by frame.
            data.shapes.push_back(MeshBlendShape{uint32_t(frame), 1, false, false});
            data.fullWeights.push_back(fullWeights[frame]);
        }
        MeshBlendShapeChannel channel{};
        channel.frameIndex = 0;
        channel.frameCount = int32_t(fullWeights.size());
        data.channels.push_back(channel);
    }

    // Answers the x of vertex 1, the only vertex that has a delta. The weight is kept in a member
    // because the record holds just a pointer to it. With no bones set, the blend shape is all
    // that changes the positions.
    float Run(const float channelWeight)
    {
        weight = channelWeight;
        SkinMeshInfo info{};
        info.blendShapeCount = 1;
        info.blendWeights = &weight;
        info.blendShapes = &data;
        info.source = reinterpret_cast<const uint8_t*>(source.data());
        info.output = reinterpret_cast<uint8_t*>(output.data());
        info.inputStride = info.outputStride = 12;
        info.vertexCount = 3;
        DeformSkinnedMesh(info);
        return output[3];
    }
};
} // namespace

TEST(SkinningKernels, VectorKernelsMatchTheScalarReferenceAndStayInBounds)
{
    const std::vector<Matrix4x4f> bones = SkinTestBones();
    struct Layout
    {
        bool normals;
        bool tangents;
        uint32_t floats;
    };
    const Layout layouts[] = {{false, false, 3}, {true, false, 6}, {true, true, 10}};
    for (const int bonesPerVertex : {1, 2, 4})
    {
        for (const Layout& layout : layouts)
        {
            // Zero covers an empty mesh, one and two are very short inputs, and 37 is odd and long
            // enough for a main loop plus a remainder.
            for (const uint32_t count : {0u, 1u, 2u, 37u})
            {
                const std::vector<float> source = SkinTestVertices(count, layout.floats);
                const std::vector<uint8_t> influences = SkinTestInfluences(bonesPerVertex, count);
                const size_t bytes = size_t(count) * layout.floats * 4;
                std::vector<uint8_t> vector(bytes + 16, kGuardByte);
                std::vector<uint8_t> scalar(bytes + 16, kGuardByte);
                const uint8_t* const in = reinterpret_cast<const uint8_t*>(source.data());
                SkinVertices(bonesPerVertex, layout.normals, layout.tangents, bones.data(), in, count,
                             influences.data(), vector.data());
                SkinVerticesScalar(bonesPerVertex, layout.normals, layout.tangents, bones.data(), in, count,
                                   influences.data(), scalar.data());
                // Sixteen bytes past the last vertex must be untouched, so a kernel may not finish
                // with a wide store that runs over the end.
                for (size_t i = bytes; i < bytes + 16; ++i)
                    ASSERT_EQ(vector[i], kGuardByte) << bonesPerVertex << " bones, " << count << " vertices";
                // The spare element keeps data() valid for memcpy when count is 0; it is removed
                // again before the comparison.
                std::vector<float> a(count * layout.floats + 1);
                std::vector<float> b(count * layout.floats + 1);
                std::memcpy(a.data(), vector.data(), bytes);
                std::memcpy(b.data(), scalar.data(), bytes);
                a.pop_back();
                b.pop_back();
                // The tolerance is relative for large values and absolute below 1: a result of 20
                // may differ by 0.0002, one of 0.1 by 0.00001. The vector form may thus round
                // differently from the scalar one.
                for (size_t i = 0; i < a.size(); ++i)
                    ASSERT_NEAR(a[i], b[i], 1e-5f * std::max(1.0f, std::fabs(b[i])))
                        << bonesPerVertex << " bones, float " << i;
                if (layout.tangents)
                {
                    // A full vertex is 3 position, 3 normal and 4 tangent floats, so w is float 9
                    // of 10. It holds a sign for the tangent frame and must not be blended or
                    // transformed.
                    for (uint32_t v = 0; v < count; ++v)
                        ASSERT_EQ(a[v * 10 + 9], source[v * 10 + 9]) << "tangent w is copied";
                }
                // The strided loops give the same vertices on a packed layout.
                std::vector<uint8_t> strided(bytes + 16, kGuardByte);
                // An offset of -1 marks a channel as absent. Unlike the vector form, this result
                // must equal the scalar one in every bit, guard bytes included.
                SkinVerticesStrided(bonesPerVertex, bones.data(), in, layout.floats * 4, strided.data(),
                                    layout.floats * 4, count, influences.data(), layout.normals ? 12 : -1,
                                    layout.tangents ? 24 : -1);
                EXPECT_EQ(std::memcmp(strided.data(), scalar.data(), bytes + 16), 0);
            }
        }
    }
}

TEST(SkinningKernels, TwoHalfWeightedBonesAverageTheirTranslations)
{
    Matrix4x4f bones[2];
    bones[0].SetIdentity();
    bones[1].SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    const BoneInfluence2 influence{{0.5f, 0.5f}, {0, 1}};
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    float out[3] = {};
    // The origin stays at 0 under the identity and goes to 2 under the other bone, so equal
    // weights give 0.5 * 0 + 0.5 * 2 = 1.
    SkinVertices(2, false, false, bones, reinterpret_cast<const uint8_t*>(origin), 1, &influence,
                 reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
}

TEST(SkinningDeform, TangentsWithoutNormalsSkinPositionsOnly)
{
    Matrix4x4f bone;
    bone.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    const int32_t influences[2] = {0, 0};
    // Position then tangent: 28-byte vertices.
    const float source[14] = {1, 2, 3, 0.1f, 0.2f, 0.3f, 1, 4, 5, 6, 0.4f, 0.5f, 0.6f, -1};
    float output[14];
    std::memset(output, 0, sizeof(output));
    SkinMeshInfo info{};
    info.bonesPerVertex = 1;
    info.influences = influences;
    info.boneCount = 1;
    info.skinMatrices = &bone;
    info.source = reinterpret_cast<const uint8_t*>(source);
    info.output = reinterpret_cast<uint8_t*>(output);
    info.inputStride = info.outputStride = 28;
    info.tangentOffset = 12;
    info.hasTangents = true;
    info.vertexCount = 2;
    // The fast path declines tangents without normals. DeformSkinnedMesh must still handle the
    // same record by a slower route.
    EXPECT_FALSE(SkinVerticesFast(info));
    DeformSkinnedMesh(info);
    // The bone lifts y by 5. Output 1 is the first vertex's y, 2 + 5, and output 8 the second's, 5
    // + 5, since a vertex spans 7 floats. The zeroed buffer shows which floats were left alone.
    EXPECT_EQ(output[1], 7.0f);
    EXPECT_EQ(output[8], 10.0f);
    EXPECT_EQ(output[3], 0.1f) << "the slot's fourth float comes from the source";
    EXPECT_EQ(output[4], 0.0f) << "tangents are not written";
    EXPECT_EQ(output[13], 0.0f);
}

TEST(SkinningDeform, BlendWeightsAcrossFrames)
{
    struct Case
    {
        std::vector<float> fullWeights;
        float weight;
        float moved;
    };
    // Below the first full weight the frame is scaled: 25 of 50 gives 0.5 * 1. Between two frames
    // they are mixed: 75 lies halfway from 50 to 100 and gives 0.5 * 1 + 0.5 * 10 = 5.5. A weight
    // past the last frame is held there. A weight of 0.0001 counts as none, since scaling by it
    // would give 0.000001 and fail against 0.
    const std::vector<Case> cases = {
        {{100.0f}, 50.0f, 0.5f},
        {{100.0f}, 150.0f, 1.0f},
        {{50.0f, 100.0f}, 75.0f, 5.5f},
        {{50.0f, 100.0f}, 25.0f, 0.5f},
        {{50.0f, 100.0f}, 100.0f, 10.0f},
        // Past the last frame: the last frame in full, nothing read past it.
        {{50.0f, 100.0f}, 400.0f, 10.0f},
        {{100.0f}, 1e-4f, 0.0f},
        {{100.0f}, 0.0f, 0.0f},
    };
    for (const Case& item : cases)
    {
        BlendShapeFixture fixture(item.fullWeights);
        EXPECT_FLOAT_EQ(fixture.Run(item.weight), item.moved)
            << item.fullWeights.size() << " frames, weight " << item.weight;
        // Vertex 0 has no delta. Reading 0 and not the initial -1 proves it was copied from the
        // source.
        EXPECT_EQ(fixture.output[0], 0.0f);
    }
}

TEST(SkinningDeform, NoBonesOrShapesCopiesAndTurnsByTheTailMatrix)
{
    SkinMeshInfo* const info = SkinMeshInfo::Allocate(0, 0);
    // Even with no bones the record carries one matrix at its tail, which turns and scales the
    // unskinned mesh.
    ASSERT_NE(info->skinMatrices, nullptr);
    EXPECT_EQ(info->blendWeights, nullptr);
    EXPECT_TRUE(info->freeAfterJob);
    info->skinMatrices->SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    info->skinMatrices->Get(0, 3) = 100.0f;
    const float source[4] = {1.0f, 1.0f, 1.0f, 9.0f};
    float output[4] = {};
    info->source = reinterpret_cast<const uint8_t*>(source);
    info->output = reinterpret_cast<uint8_t*>(output);
    info->inputStride = info->outputStride = 16;
    info->vertexCount = 1;
    // The job frees the record because freeAfterJob is set, so info must not be used after this
    // call. The matrix scales (1, 1, 1) to (2, 3, 4) while its translation of 100 is ignored, and
    // the fourth float is copied from the source.
    DeformSkinnedMeshJob(info);
    EXPECT_EQ(output[0], 2.0f) << "no translation";
    EXPECT_EQ(output[2], 4.0f);
    EXPECT_EQ(output[3], 9.0f);
}

// The parameter is the number of job workers. Each test gets a job system of its own, which has to
// exist before any job is scheduled.
class SkinningJobTests : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { InitializeJobSystem(GetParam()); }
    void TearDown() override { CleanupJobSystem(); }
};

TEST_P(SkinningJobTests, JobsGiveTheSameBytesForAnyWorkerCount)
{
    const std::vector<Matrix4x4f> bones = SkinTestBones();
    constexpr uint32_t kVertices = 500;
    constexpr int kJobs = 8;
    const std::vector<float> source = SkinTestVertices(kVertices, 10);
    const std::vector<uint8_t> influences = SkinTestInfluences(4, kVertices);
    // All outputs get their full size before scheduling, because jobs keep raw pointers into them.
    // Jobs share the source and the influences, which they only read.
    std::vector<std::vector<uint8_t>> outputs(kJobs, std::vector<uint8_t>(kVertices * 40));
    std::vector<JobFence> fences(kJobs);
    for (int job = 0; job < kJobs; ++job)
    {
        SkinMeshInfo* const info = SkinMeshInfo::Allocate(kSkinBoneCount, 0);
        std::memcpy(info->skinMatrices, bones.data(), sizeof(Matrix4x4f) * kSkinBoneCount);
        // Job j moves every bone by j along z.
        for (uint32_t bone = 0; bone < kSkinBoneCount; ++bone)
            info->skinMatrices[bone].Get(2, 3) += float(job);
        info->bonesPerVertex = 4;
        info->boneCount = kSkinBoneCount;
        info->influences = influences.data();
        info->source = reinterpret_cast<const uint8_t*>(source.data());
        info->output = outputs[job].data();
        info->inputStride = info->outputStride = 40;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->hasNormals = info->hasTangents = true;
        info->vertexCount = kVertices;
        // From here the record belongs to the job, which may already have freed it, so everything
        // must be filled in before this line.
        ScheduleJob(fences[job], &DeformSkinnedMeshJob, info);
    }
    // Outputs may be read only after every fence is synced.
    for (JobFence& fence : fences)
        SyncJobFence(fence);

    std::vector<uint8_t> expected(kVertices * 40);
    for (int job = 0; job < kJobs; ++job)
    {
        std::vector<Matrix4x4f> moved = bones;
        for (Matrix4x4f& bone : moved)
            bone.Get(2, 3) += float(job);
        SkinVerticesScalar(4, true, true, moved.data(), reinterpret_cast<const uint8_t*>(source.data()), kVertices,
                           influences.data(), expected.data());
        // The comparison is exact and has no tolerance. The offset by job number gives each job a
        // different answer, so outputs swapped between records would be noticed.
        EXPECT_EQ(outputs[job], expected) << "job " << job;
    }
}

// A pose job fills each record's skin matrices; the skinning job, scheduled at
// once with the pose fence in its record, waits for it before reading them,
// and frees the record itself.
struct PoseJobData
{
    // Borrowed from the skinning job, which frees it. The pose job may write to it only because
    // the skinning job waits for the pose fence first.
    SkinMeshInfo* info;
    const std::vector<Matrix4x4f>* bones;
    float lift;
};

// Fills all the record's matrices, since the test leaves them unset. If skinning started early it
// would read unset matrices and the output would differ from the reference.
void ComputePoseJob(void* userData)
{
    const PoseJobData& pose = *static_cast<PoseJobData*>(userData);
    for (uint32_t bone = 0; bone < kSkinBoneCount; ++bone)
    {
        pose.info->skinMatrices[bone] = (*pose.bones)[bone];
        pose.info->skinMatrices[bone].Get(2, 3) += pose.lift;
    }
}

TEST_P(SkinningJobTests, SkinningWaitsForThePoseJobItsRecordNames)
{
    const std::vector<Matrix4x4f> bones = SkinTestBones();
    constexpr uint32_t kVertices = 200;
    constexpr int kJobs = 16;
    const std::vector<float> source = SkinTestVertices(kVertices, 10);
    const std::vector<uint8_t> influences = SkinTestInfluences(4, kVertices);
    std::vector<std::vector<uint8_t>> outputs(kJobs, std::vector<uint8_t>(kVertices * 40));
    // Sized once and never grown, as each pose job holds a pointer to its element until it has
    // run.
    std::vector<PoseJobData> poses(kJobs);
    std::vector<JobFence> fences(kJobs);
    for (int job = 0; job < kJobs; ++job)
    {
        SkinMeshInfo* const info = SkinMeshInfo::Allocate(kSkinBoneCount, 0);
        info->bonesPerVertex = 4;
        info->boneCount = kSkinBoneCount;
        info->influences = influences.data();
        info->source = reinterpret_cast<const uint8_t*>(source.data());
        info->output = outputs[job].data();
        info->inputStride = info->outputStride = 40;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->hasNormals = info->hasTangents = true;
        info->vertexCount = kVertices;
        poses[job] = PoseJobData{info, &bones, 0.5f * float(job)};
        // The pose job must be scheduled first: this sets the fence inside the record, which the
        // skinning job then waits on. In the opposite order skinning could find an empty fence and
        // start at once, or free the record before the pose is written.
        ScheduleJob(info->skinPoseFence, &ComputePoseJob, &poses[job]);
        ScheduleJob(fences[job], &DeformSkinnedMeshJob, info);
    }
    // Syncing the skinning fences is enough, because each of those jobs finishes only after its
    // own pose job.
    for (JobFence& fence : fences)
        SyncJobFence(fence);

    std::vector<uint8_t> expected(kVertices * 40);
    for (int job = 0; job < kJobs; ++job)
    {
        std::vector<Matrix4x4f> moved = bones;
        for (Matrix4x4f& bone : moved)
            bone.Get(2, 3) += 0.5f * float(job);
        SkinVerticesScalar(4, true, true, moved.data(), reinterpret_cast<const uint8_t*>(source.data()), kVertices,
                           influences.data(), expected.data());
        EXPECT_EQ(outputs[job], expected) << "job " << job;
    }
}

// Runs both job tests without workers and with three, so the results must not depend on which
// thread does the work.
INSTANTIATE_TEST_SUITE_P(Workers, SkinningJobTests, ::testing::Values(0, 3));

TEST(VertexKernels, TransformPackingAndGeneratedChannels)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    // Position, normal, tangent, then 28 bytes the extra words read from.
    const float source[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    uint32_t extra[6];
    for (uint32_t i = 0; i < 6; ++i)
        extra[i] = 0xA0 + i;
    std::vector<uint8_t> out(200, kGuardByte);
    // The output is packed in the order position, normal, extra words, tangent, which puts the
    // tangent at byte 12 + 12 + 24 = 48. The return value is the number of bytes written, and the
    // byte just past it must still be the guard.
    const uint32_t written = TransformVerticesStrided(out.data(), matrix, 1, reinterpret_cast<const uint8_t*>(source),
                                                      12, 24, 40, reinterpret_cast<const uint8_t*>(extra), 24, 24, 0);
    ASSERT_EQ(written, 12u + 12 + 24 + 16);
    float position[3];
    std::memcpy(position, out.data(), 12);
    EXPECT_EQ(position[0], 2.0f);
    uint32_t words[6];
    std::memcpy(words, out.data() + 24, 24);
    EXPECT_EQ(words[5], 0xA5u);
    float tangent[4];
    std::memcpy(tangent, out.data() + 48, 16);
    EXPECT_EQ(tangent[3], -1.0f);
    EXPECT_EQ(out[written], kGuardByte);

    // Generated channels: normal (z axis), white, zero texture coordinates, tangent w 1.
    const uint32_t generated = TransformVerticesStrided(out.data(), matrix, 1, reinterpret_cast<const uint8_t*>(source),
                                                        -1, -1, 40, nullptr, 0, 0, 0x0F);
    ASSERT_EQ(generated, 12u + 12 + 4 + 8 + 16);
    float normal[3];
    std::memcpy(normal, out.data() + 12, 12);
    EXPECT_EQ(normal[2], 1.0f);
    EXPECT_EQ(out[24], 0xFF);
    std::memcpy(tangent, out.data() + 36, 16);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], 1.0f);

    // Sprites: 24, 36 or 52 bytes; the tangent's w is -1.
    const float sprite[5] = {1, 2, 3, 0.5f, 0.25f};
    const uint8_t* const spriteBytes = reinterpret_cast<const uint8_t*>(sprite);
    // The third argument is the source size in bytes; 20 is one vertex of five floats. Tangents
    // asked for without normals are left out, so this call writes the same 24 bytes as the plain
    // form.
    EXPECT_EQ(TransformSpriteVertices(out.data(), matrix, 20, spriteBytes, 0x11223344u, false, true), 24u);
    EXPECT_EQ(TransformSpriteVertices(out.data(), matrix, 20, spriteBytes, 0x11223344u, true, false), 36u);
    EXPECT_EQ(TransformSpriteVertices(out.data(), matrix, 20, spriteBytes, 0x11223344u, true, true), 52u);
    // The buffer still holds the last call's output, the form with both channels. A sprite's
    // generated normal points along -z, unlike the +z of the general kernel above.
    std::memcpy(normal, out.data() + 12, 12);
    EXPECT_EQ(normal[2], -1.0f);
    std::memcpy(tangent, out.data() + 36, 16);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
}

// The position-colour-uv form has a path of its own: its bytes must be those
// of the forms with generated channels, for any matrix and vertex.
TEST(VertexKernels, SpritePositionsRoundAlikeWithAndWithoutANormal)
{
    const std::vector<Matrix4x4f> matrices = SkinTestBones();
    float sprite[3][5];
    for (int v = 0; v < 3; ++v)
    {
        const float values[5] = {0.1f + 1.7f * v, -3.3f / (v + 1.0f), 0.7f * v - 0.2f, 0.25f * v, 1.0f - 0.3f * v};
        std::memcpy(sprite[v], values, sizeof(values));
    }
    const uint8_t* const source = reinterpret_cast<const uint8_t*>(sprite);
    for (const Matrix4x4f& matrix : matrices)
    {
        std::vector<uint8_t> plain(3 * 24 + 4, kGuardByte);
        std::vector<uint8_t> withNormal(3 * 36, kGuardByte);
        // Three vertices of 20 bytes go in; 3 * 24 = 72 or 3 * 36 = 108 bytes come out.
        ASSERT_EQ(TransformSpriteVertices(plain.data(), matrix, sizeof(sprite), source, 0xA1B2C3D4u, false, false),
                  72u);
        ASSERT_EQ(TransformSpriteVertices(withNormal.data(), matrix, sizeof(sprite), source, 0xA1B2C3D4u, true, false),
                  108u);
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_EQ(std::memcmp(plain.data() + v * 24, withNormal.data() + v * 36, 12), 0) << v;
            // Colour and texture coordinates follow the position directly in the plain form, at
            // byte 12, but come after the normal in the other, at byte 24.
            EXPECT_EQ(std::memcmp(plain.data() + v * 24 + 12, withNormal.data() + v * 36 + 24, 12), 0) << v;
        }
        // The buffer for the plain form has 4 spare bytes, enough to catch a 16-byte store for the
        // last vertex's final 12 bytes.
        for (int i = 72; i < 76; ++i)
            EXPECT_EQ(plain[size_t(i)], kGuardByte);
    }
}

TEST(VertexKernels, MatrixArraysMayWriteOverTheirInput)
{
    const std::vector<Matrix4x4f> bones = SkinTestBones();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    std::vector<Matrix4x4f> b = bones;
    std::vector<Matrix4x4f> expected(bones.size());
    // The expected products, scale * bones[i] * bones[i + 1], are computed from the untouched
    // bones, with the last one wrapping round to bone 0.
    for (size_t i = 0; i < bones.size(); ++i)
    {
        Matrix4x4f mb;
        MultiplyMatrices4x4(scale, bones[i], mb);
        MultiplyMatrices4x4(mb, bones[(i + 1) % bones.size()], expected[i]);
    }
    std::vector<Matrix4x4f> c(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        c[i] = bones[(i + 1) % bones.size()];
    // The array b is both an input and the output, so each element must be read in full before its
    // product is stored. The results must match the separate multiplications bit for bit.
    MultiplyMatrixArrays3(scale, b.data(), c.data(), b.data(), uint32_t(b.size()));
    for (size_t i = 0; i < b.size(); ++i)
        EXPECT_EQ(std::memcmp(&b[i], &expected[i], sizeof(Matrix4x4f)), 0) << i;

    Matrix4x4f transposed;
    TransposeMatrix4x4(bones[2], transposed);
    // Bones have a translation in the last column and zeros in the last row, so these two mirrored
    // elements differ and a plain copy would fail.
    EXPECT_EQ(transposed.Get(0, 3), bones[2].Get(3, 0));
    EXPECT_EQ(transposed.Get(3, 0), bones[2].Get(0, 3));
}
