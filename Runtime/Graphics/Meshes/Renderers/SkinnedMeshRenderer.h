#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"

class GfxDevice;
class JobBatchDispatcher;
class Mesh;
class VertexBuffer;
struct GPUSkinPoseBuffer;
struct SharedMeshData;
struct SkinMeshInfo;

// What the animation module's pose function reads and writes for one
// skinned renderer bound to an animator (TempJobAlloc, 16-byte aligned).
struct alignas(16) SkinPoseJobData
{
    Object* animator;
    const uint16_t* boneIndices;
    uint16_t rootIndex;
    int32_t boneCount;
    // One reference, released with the data; null when not asked for.
    SharedMeshData* sharedMeshData;
    // 1 when the pose function is called directly, 0 for a scheduled job.
    int32_t direct;
    Matrix4x4f* output;

    static void Free(SkinPoseJobData* data);
};

// The renderer component that deforms its mesh by bones and blend shapes
// every frame: the binding to the animator above it, the skin matrices, the
// choice between device and processor skinning and the SkinMeshInfo of the
// deformation job. It is in the active list exactly while it is in the
// renderer scene (enabled, renderable, on an active game object). It draws
// nothing itself yet. Main thread only.
class SkinnedMeshRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 137;

    enum PrepareFlags : uint32_t
    {
        // Leave the skinned vertex buffer as it is.
        kPrepareKeepVertexBuffer = 1 << 0,
        // Write into the processor vertex array (for cloth).
        kPrepareProcessorOutput = 1 << 1,
        kPrepareAllowDeviceSkinning = 1 << 3,
    };
    static constexpr int32_t kAnimatorClassID = 95;
    // The animator's object event that drops the binding.
    static constexpr int kAnimatorEventDestroyed = 3;
    static constexpr float kBlendWeightEpsilon = 1e-4f;

    explicit SkinnedMeshRenderer(MemoryLabel label);
    SkinnedMeshRenderer(RendererType type, MemoryLabel label);
    ~SkinnedMeshRenderer() override;

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    // Registers the class (and the renderer base when missing).
    static void RegisterClassInfo();

    // --- The fields the preparation uses
    void SetMesh(const PPtr<Mesh>& mesh) { m_Mesh = mesh; }
    // The mesh reference resolved.
    Mesh* GetMesh() const;
    void SetBones(const dynamic_array<PPtr<Transform>>& bones) { m_Bones = bones; }
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(const PPtr<Transform>& root) { m_RootBone = root; }
    // The root bone's transform when it is loaded, else the renderer's.
    Transform* GetRootTransform() const;
    // Bones per vertex: 1, 2 or 4; 0 takes the quality level's blendWeights.
    void SetQuality(const int32_t quality) { m_Quality = quality; }
    int32_t GetQuality() const { return m_Quality; }
    void SetBlendShapeWeights(const dynamic_array<float>& weights) { m_BlendShapeWeights = weights; }
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    void SetBlendShapeChannelCount(const uint32_t count) { m_BlendShapeChannelCount = count; }
    // The cloth fed from this renderer (the physics module's object), or null.
    void SetCloth(void* cloth) { m_Cloth = cloth; }
    void* GetCloth() const { return m_Cloth; }
    void SetSkinPoseBuffer(GPUSkinPoseBuffer* buffer) { m_SkinPoseBuffer = buffer; }
    VertexBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertexBuffer; }
    const dynamic_array<uint8_t>& GetProcessorVertices() const { return m_ProcessorVertices; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    GeometryJobFence GetGeometryJob() const { return m_GeometryJob; }

    // --- The animator binding
    bool IsBoundToAnimator() const { return m_Animator != nullptr; }
    Object* GetBoundAnimator() const { return m_Animator; }
    uint16_t GetRootBoneIndex() const { return m_RootBoneIndex; }
    const dynamic_array<uint16_t>& GetBoneIndexMap() const { return m_BoneIndexMap; }
    void ClearAnimatorBinding();
    // Binds to the Animator in the parents through the animation module's
    // bone-hash mapping; true when bound.
    bool BindToAnimator();

    // --- Skin matrices and records
    bool CanSkinOnDevice() const;
    // The first count bones' world matrices, or the animator's pose for a
    // renderer without bone transforms.
    bool GetBoneWorldMatrices(Matrix4x4f* out, int count);
    // out[i] = matrix x bone world matrix i x bind pose i.
    bool BuildSkinMatrices(const Matrix4x4f& matrix, Matrix4x4f* out, int count);
    // Null while unbound or without the animation module's pose function.
    SkinPoseJobData* CreatePoseJobData(Matrix4x4f* output, int count, bool withMeshData, bool direct);
    // The deformation record of this frame, or null (see PrepareFlags).
    SkinMeshInfo* PrepareSkinMeshInfo(uint32_t flags, JobBatchDispatcher* batch);
    // The record for emitting from the skinned shape: skin matrices relative
    // to matrix, no device work; null without bind poses or influences.
    SkinMeshInfo* PrepareSkinMeshInfoWithMatrix(const Matrix4x4f& matrix);
    // Device skinning now, or a processor geometry job appended to jobs.
    void SubmitSkinning(SkinMeshInfo* info, bool lastDeviceSkinned, GfxDevice& device,
                        dynamic_array<GeometryJobData>& jobs);
    // The pending geometry job finished by the device.
    void FinishGeometryJob(GfxDevice& device);
    // The record's positions, normals and tangents to the cloth.
    void HandVerticesToCloth(const SkinMeshInfo& info);
    // After the simulation: the processor vertices into the skinned vertex
    // buffer, and the local bounds from the cloth's world bounds.
    void UploadClothVertices();
    // The bounds the cloth last gave, and whether they are still to come.
    const AABB& GetSkinnedLocalAABB() const { return m_SkinnedLocalAABB; }
    bool IsSkinnedLocalAABBDirty() const { return m_SkinnedLocalAABBDirty; }

    // The active skinned renderers.
    static List<SkinnedMeshRenderer>& GetActiveList();
    ListNode<SkinnedMeshRenderer>& GetActiveListNode() { return m_ActiveNode; }

private:
    static void OnAnimatorEvent(void* userData, Object* object, int eventType);
    // The world-to-local matrix of the root without scale.
    Matrix4x4f GetRootWorldToLocalNoScale() const;
    void PrepareVertexBuffer(uint32_t stride, uint32_t vertexCount, bool deviceSkinning);

    ListNode<SkinnedMeshRenderer> m_ActiveNode;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    int32_t m_Quality;
    dynamic_array<float> m_BlendShapeWeights;
    uint32_t m_BlendShapeChannelCount;
    Object* m_Animator;
    uint16_t m_RootBoneIndex;
    dynamic_array<uint16_t> m_BoneIndexMap;
    JobFence m_SkinPoseFence;
    VertexBuffer* m_SkinnedVertexBuffer;
    uint32_t m_SkinnedVertexBufferUsage;
    uint32_t m_SkinnedVertexBufferSize;
    GPUSkinPoseBuffer* m_SkinPoseBuffer;
    dynamic_array<uint8_t> m_ProcessorVertices;
    void* m_Cloth;
    GeometryJobFence m_GeometryJob;
    uint32_t m_ChannelMask;
    AABB m_SkinnedLocalAABB;
    bool m_SkinnedLocalAABBDirty;
};

// Once per frame: the render pass (renderPass true) prepares and submits
// every active renderer without cloth; the cloth pass deforms those with
// cloth, hands their vertices to the cloth and lists them in outList.
void UpdateAllSkinnedMeshes(bool renderPass, dynamic_array<SkinnedMeshRenderer*>* outList);
// After the cloth simulation, for the renderers the cloth pass listed.
void UploadSkinnedClothMeshes(const dynamic_array<SkinnedMeshRenderer*>& renderers);
