/*
 * Computes the deformed vertices of skinned and blend-shaped meshes. UpdateAllSkinnedMeshes walks
 * the shared list of active renderers and has each prepare a SkinMeshInfo record. The render pass
 * submits the records to the graphics device, while the other pass deforms cloth meshes in memory
 * and hands them to physics, after which UploadSkinnedClothMeshes copies them to the vertex
 * buffers. Bone matrices come from the bone transforms, or from an animator through a job when the
 * renderer has none. Jobs hold pointers into renderer, mesh and record memory, so the matching
 * fence must be waited for before that memory changes.
 */
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
constexpr int kNormalChannel = 1;
constexpr int kTangentChannel = 7;
// Buffer usage of the skinned vertex buffer a device skins into.
constexpr GfxBufferMode kDeviceSkinnedUsage = kGfxBufferModeCircular;
// Job entries of a frame that stay on the stack.
constexpr size_t kStackGeometryJobs = 24;

// The count of weights that matter: the first min(channels, weights), cut
// after the last one above the epsilon.
int32_t CountBlendShapeWeights(const dynamic_array<float>& weights, const uint32_t channelCount)
{
    const size_t considered = std::min<size_t>(weights.size(), channelCount);
    // Weights are matched to channels by position, so a zero in front of an active weight still
    // counts. With four channels and weights 0, 40, 0, 0, and 40 above the epsilon, the result is
    // 2.
    int32_t count = 0;
    for (size_t i = 0; i < considered; ++i)
    {
        if (weights[i] > SkinnedMeshRenderer::kBlendWeightEpsilon)
            count = int32_t(i + 1);
    }
    return count;
}

// The CRC-32 of the transform path from ancestor (excluded) down to object.
uint32_t HashRelativeTransformPath(const Object& ancestor, const Object& object)
{
    // Both strings stay in locals because the views below point into them.
    const TempString ancestorText = GetTransformPath(&ancestor);
    const TempString pathText = GetTransformPath(&object);
    const std::string_view ancestorPath = ancestorText;
    const std::string_view path = pathText;
    // 0 stands for "no path"; BindToAnimator then gives up. For "Hero" and "Hero/Body/Arm", start
    // is 4, moves to 5 past the slash, and "Body/Arm" is hashed.
    if (!path.starts_with(ancestorPath))
        return 0;
    size_t start = ancestorPath.size();
    if (start < path.size() && path[start] == '/')
        ++start;
    return CRC32Finalize(CRC32Update(CRC32Init(), path.data() + start, path.size() - start));
}

// An absent channel also yields 0, which is a valid offset too, so readers must look at hasNormals
// and hasTangents first.
int32_t ChannelOffset(const VertexData& data, const int channel)
{
    return data.GetChannel(channel).dimension != 0 ? int32_t(data.GetChannel(channel).offset) : 0;
}

// Stream 0 of the mesh as the record's source, written with the same stride.
void SetSourceStream(SkinMeshInfo& info, const VertexData& vertices)
{
    const uint32_t stride = vertices.GetStreams()[0].stride;
    // Without vertex data the source stays null instead of becoming a bare offset.
    info.source = vertices.GetData() != nullptr ? vertices.GetData() + vertices.GetStreams()[0].offset : nullptr;
    info.inputStride = int32_t(stride);
    info.outputStride = int32_t(stride);
}

void SetNormalAndTangentLayout(SkinMeshInfo& info, const VertexData& vertices)
{
    info.hasNormals = vertices.GetChannel(kNormalChannel).dimension != 0;
    info.hasTangents = vertices.GetChannel(kTangentChannel).dimension != 0;
    info.normalOffset = ChannelOffset(vertices, kNormalChannel);
    info.tangentOffset = ChannelOffset(vertices, kTangentChannel);
}
} // namespace

// Gives back the mesh data reference taken in CreatePoseJobData. The bone indices and the output
// matrices are borrowed from the renderer and the record, so they are left alone. Null is
// accepted.
void SkinPoseJobData::Free(SkinPoseJobData* const data)
{
    if (data == nullptr)
        return;
    if (data->sharedMeshData != nullptr)
        data->sharedMeshData->Release(MemoryLabel::VertexData);
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}

// Buffer usage and size start at 0, so the first PrepareVertexBuffer for a mesh with vertices
// finds a mismatch and gives the new buffer its storage.
SkinnedMeshRenderer::SkinnedMeshRenderer(const RendererType type, const MemoryLabel label)
    : Renderer(type, label), m_ActiveNode(this), m_Bones(label), m_Quality(0), m_BlendShapeWeights(label),
      m_BlendShapeChannelCount(0), m_Animator(nullptr), m_RootBoneIndex(0), m_BoneIndexMap(label),
      m_SkinnedVertexBuffer(nullptr), m_SkinnedVertexBufferUsage(0), m_SkinnedVertexBufferSize(0),
      m_SkinPoseBuffer(nullptr), m_ProcessorVertices(label), m_Cloth(nullptr), m_GeometryJob(0), m_ChannelMask(0),
      m_SkinnedLocalAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), m_SkinnedLocalAABBDirty(true)
{
}

SkinnedMeshRenderer::SkinnedMeshRenderer(const MemoryLabel label) : SkinnedMeshRenderer(kRendererTypeMesh, label)
{
}

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
    transfer.Transfer(m_RootBone, "m_RootBone");
    // The remap pass deals with object references, and the two fields after this point hold plain
    // numbers.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
}

IMPLEMENT_OBJECT_TRANSFERS(SkinnedMeshRenderer, "SkinnedMeshRenderer", 1)

void SkinnedMeshRenderer::RegisterClassInfo()
{
    // The base class has to be known before a class that names it as its parent, and the check
    // avoids registering it twice.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "SkinnedMeshRenderer", sizeof(SkinnedMeshRenderer),
                          &ProduceObject<SkinnedMeshRenderer>, false);
}

void SkinnedMeshRenderer::Render(int, const VertexChannelBindings&)
{
}

// The list check keeps a renderer in the active list once even if this is called again; otherwise
// one pass would prepare it twice.
void SkinnedMeshRenderer::AddToScene()
{
    Renderer::AddToScene();
    if (!m_ActiveNode.IsInList())
        GetActiveList().push_back(m_ActiveNode);
}

void SkinnedMeshRenderer::RemoveFromScene()
{
    m_ActiveNode.RemoveFromList();
    Renderer::RemoveFromScene();
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The animator's event holds a raw pointer to this object, so it has to be removed before the
    // object goes away.
    ClearAnimatorBinding();
    // ClearAnimatorBinding returns early when nothing is bound, so the fence is waited for here as
    // well.
    SyncJobFence(m_SkinPoseFence);
    m_ActiveNode.RemoveFromList();
    if (m_SkinnedVertexBuffer != nullptr && IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetGfxDevice();
        // The geometry job writes into the vertex buffer, so it must end before the buffer is
        // deleted.
        FinishGeometryJob(device);
        device.DeleteBuffer(m_SkinnedVertexBuffer);
    }
}

// One list for the whole process, created on the first call. AddToScene fills it and
// UpdateAllSkinnedMeshes walks it.
List<SkinnedMeshRenderer>& SkinnedMeshRenderer::GetActiveList()
{
    static List<SkinnedMeshRenderer> list;
    return list;
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

// Skin matrices and local bounds are relative to this transform: the root bone if it is set and
// still exists, else the renderer's own transform.
Transform* SkinnedMeshRenderer::GetRootTransform() const
{
    if (Transform* const root = m_RootBone)
        return root;
    return GetTransform();
}

// Since the root's scale is not undone, it remains in the skinned vertices. The identity stands
// when there is no root, which leaves the result in world space.
Matrix4x4f SkinnedMeshRenderer::GetRootWorldToLocalNoScale() const
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (const Transform* const root = GetRootTransform())
        matrix = root->GetWorldToLocalMatrixNoScale();
    return matrix;
}

// --- The animator binding

void SkinnedMeshRenderer::ClearAnimatorBinding()
{
    if (m_Animator == nullptr)
        return;
    m_Animator->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    // A running pose job reads the bone map through a raw pointer, so it must finish before the
    // map is freed.
    SyncJobFence(m_SkinPoseFence);
    m_BoneIndexMap.clear_dealloc();
    m_Animator = nullptr;
    m_RootBoneIndex = 0;
}

// userData is the renderer that BindToAnimator registered. Events other than the two destruction
// ones leave the binding as it is.
void SkinnedMeshRenderer::OnAnimatorEvent(void* const userData, Object*, const int eventType)
{
    // An animator destroyed without its own event must not stay bound either.
    if (eventType == kAnimatorEventDestroyed || eventType == kObjectWillBeDestroyedEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearAnimatorBinding();
}

// Finds the animator at or above this object and maps the mesh's bone name hashes to its bone
// indices. The old binding is dropped first and the members are set after the last lookup has
// succeeded, so a false result leaves the renderer unbound.
bool SkinnedMeshRenderer::BindToAnimator()
{
    ClearAnimatorBinding();
    const Mesh* const mesh = GetMesh();
    if (mesh == nullptr)
        return false;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // The map gets one entry per hash, while pose jobs ask for one matrix per bind pose, so the
    // two counts have to agree.
    if (hashes.size() != mesh->GetBindPoseCount())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    Deroz::Component* const animator = FindComponentInParents(*gameObject, kAnimatorClassID);
    IAnimation* const animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return false;
    SyncJobFence(m_SkinPoseFence);

    uint16_t rootIndex = 0;
    // With the animator on the renderer's own object the root index stays 0. Otherwise the root is
    // looked up by the hash stored in the mesh or, when that is 0, by the hash of this object's
    // path below the animator.
    if (animator->GetGameObjectPtr() != gameObject)
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
            rootHash = HashRelativeTransformPath(*animator, *this);
        if (rootHash == 0 || !animation->MapBoneHashes(animator, &rootHash, 1, &rootIndex))
            return false;
    }

    // The map is filled in a local first, so a failed lookup doesn't leave half a map in the
    // member.
    dynamic_array<uint16_t> map(MemoryLabel::Renderer);
    map.resize_initialized(hashes.size(), 0);
    if (!hashes.empty() && !animation->MapBoneHashes(animator, hashes.data(), int(hashes.size()), map.data()))
        return false;

    m_BoneIndexMap = map;
    m_RootBoneIndex = rootIndex;
    m_Animator = animator;
    // Paired with the RemoveEvent in ClearAnimatorBinding; the callback drops m_Animator before it
    // can dangle.
    animator->AddEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    return true;
}

// --- Skin matrices

bool SkinnedMeshRenderer::CanSkinOnDevice() const
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    // Cloth rules out the device because physics reads the skinned vertices from memory. The pose
    // buffer is needed as the place where SubmitSkinning uploads the matrices.
    return m_Cloth == nullptr && m_SkinPoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().hasGPUSkinning;
}

// Builds the input of the animation module's pose function, binding to an animator first if no
// bone map exists. The caller owns the result and must free it or pass it to RunSkinPoseJob. The
// output array and the bone map are borrowed, so both must stay in place until the pose function
// has run. Returns null when there is no animator or no pose function.
SkinPoseJobData* SkinnedMeshRenderer::CreatePoseJobData(Matrix4x4f* const output, const int count,
                                                        const bool withMeshData, const bool direct)
{
    if (m_BoneIndexMap.empty())
        BindToAnimator();
    IAnimation* const animation = GetIAnimation();
    if (m_Animator == nullptr || animation == nullptr || animation->GetSkinPoseFunction() == nullptr)
        return nullptr;
    void* const block = MallocWithLabel(sizeof(SkinPoseJobData), alignof(SkinPoseJobData), MemoryLabel::TempJobAlloc, 0,
                                        __FILE__, __LINE__);
    SkinPoseJobData* const data = new (block) SkinPoseJobData{};
    data->animator = m_Animator;
    data->boneIndices = m_BoneIndexMap.data();
    data->rootIndex = m_RootBoneIndex;
    data->boneCount = count;
    // The reference keeps the mesh data alive until SkinPoseJobData::Free releases it, however
    // long the job waits.
    data->sharedMeshData = withMeshData && GetMesh() != nullptr ? GetMesh()->AcquireSharedMeshData() : nullptr;
    // GetBoneWorldMatrices passes true and its results are still multiplied by the bind poses;
    // PrepareSkinMeshInfo passes false and uses the output directly as skin matrices.
    data->direct = direct ? 1 : 0;
    data->output = output;
    return data;
}

namespace
{
// The job owns its data and frees it even when the animation module or its pose function is gone.
void RunSkinPoseJob(void* const userData)
{
    SkinPoseJobData* const data = static_cast<SkinPoseJobData*>(userData);
    if (IAnimation* const animation = GetIAnimation())
    {
        if (const SkinPoseFunction pose = animation->GetSkinPoseFunction())
            pose(data);
    }
    SkinPoseJobData::Free(data);
}
} // namespace

// Fills out from the bone transforms or, if the renderer has none but the mesh has bind poses,
// from the animator's pose. A false result means that out must not be used.
bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* const out, const int count)
{
    const Mesh* const mesh = GetMesh();
    if (m_Bones.empty() && mesh != nullptr && mesh->GetBindPoseCount() != 0)
    {
        SkinPoseJobData* const data = CreatePoseJobData(out, count, true, true);
        if (data == nullptr)
            return false;
        // Called directly instead of as a job, so out is filled when this method returns.
        GetIAnimation()->GetSkinPoseFunction()(data);
        SkinPoseJobData::Free(data);
        return true;
    }
    // The count has to lie between 1 and the number of bones, which keeps the loop inside the
    // array.
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    // One live bone is enough. If the second of three bones is missing, it gets the identity and
    // the result is true; if all three are missing, the result is false.
    bool anyBone = false;
    for (int i = 0; i < count; ++i)
    {
        if (const Transform* const bone = m_Bones[size_t(i)])
        {
            bone->CalculateTransformMatrix(out[i]);
            anyBone = true;
        }
        else
            out[i].SetIdentity();
    }
    return anyBone;
}

// Combines the given matrix, each bone's world matrix and its bind pose. The bone matrices are
// first written to out and then replaced in place, so no second array is needed.
bool SkinnedMeshRenderer::BuildSkinMatrices(const Matrix4x4f& matrix, Matrix4x4f* const out, const int count)
{
    const Mesh* const mesh = GetMesh();
    // As an unsigned value a negative count becomes huge, so the same comparison rejects it.
    if (mesh == nullptr || uint32_t(count) > mesh->GetBindPoseCount() || !GetBoneWorldMatrices(out, count))
        return false;
    MultiplyMatrixArrays3(matrix, out, mesh->GetBindPoses(), out, uint32_t(count));
    return true;
}

// --- Records

void SkinnedMeshRenderer::PrepareVertexBuffer(const uint32_t stride, const uint32_t vertexCount,
                                              const bool deviceSkinning)
{
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    // The buffer object is created once and kept; later changes of size or usage just give it new
    // storage.
    if (m_SkinnedVertexBuffer == nullptr)
        m_SkinnedVertexBuffer = device.CreateVertexBuffer();
    if (m_SkinnedVertexBuffer == nullptr)
        return;
    const GfxBufferMode usage = deviceSkinning                                      ? kDeviceSkinnedUsage
                                : GetGraphicsCaps().streamsProcessorSkinnedVertices ? kGfxBufferModeStreamOut
                                                                                    : kGfxBufferModeDynamic;
    // A stride of 32 bytes and 1000 vertices give 32000 bytes. SubmitSkinning checks its output
    // against this size.
    const uint32_t size = stride * vertexCount;
    if (uint32_t(usage) == m_SkinnedVertexBufferUsage && size == m_SkinnedVertexBufferSize)
        return;
    // No data is passed: the skinning work or UploadClothVertices supplies the contents. The
    // stored usage and size let the next frame skip this call.
    device.UpdateBuffer(m_SkinnedVertexBuffer, usage, kGfxBufferLabelDefault, size, nullptr, 0);
    m_SkinnedVertexBufferUsage = uint32_t(usage);
    m_SkinnedVertexBufferSize = size;
}

// Builds the record for one skinning run: skinned with bones, blend shapes alone, or neither. The
// caller owns the record; null means there is nothing to deform or the input doesn't fit together.
// In the animator case the matrices are not ready on return but once skinPoseFence completes, and
// with a batch that job waits for the caller's KickJobs.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinMeshInfo(const uint32_t flags, JobBatchDispatcher* const batch)
{
    Mesh* const mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;

    int32_t bones = int32_t(mesh->GetBindPoseCount());
    const int32_t weights = CountBlendShapeWeights(m_BlendShapeWeights, m_BlendShapeChannelCount);
    // Vertex influences select a matrix by bone index, so an index beyond the bind poses would
    // read outside the matrix array.
    if (bones >= 1 && !mesh->VerifyBoneIndices(bones))
    {
        ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
        return nullptr;
    }
    if (bones >= 1 && mesh->HasBoneWeights() && m_Bones.empty() && m_BoneIndexMap.empty())
    {
        BindToAnimator();
        // Without an animator the mesh isn't dropped: it goes on with no bones and keeps its
        // undeformed shape, apart from blend shapes.
        if (!IsBoundToAnimator())
            bones = 0;
    }
    const bool skinned = bones >= 1 && mesh->HasBoneWeights();
    if (!skinned)
        bones = 0;
    int32_t blendShapeCount = 0;
    bool deviceSkinning = false;
    if (skinned)
    {
        blendShapeCount = weights;
        // Device skinning is given no blend shape data, so one active weight is enough to move the
        // mesh to the job path.
        deviceSkinning = (flags & kPrepareAllowDeviceSkinning) != 0 && blendShapeCount == 0 && CanSkinOnDevice();
    }
    else if (!mesh->GetBlendShapeData().channels.empty())
        blendShapeCount = weights;

    const VertexData& vertices = mesh->GetVertexData();
    m_ChannelMask = vertices.GetChannelMask();
    // Allocate is given both counts, so they must be final by this point.
    SkinMeshInfo* const info = SkinMeshInfo::Allocate(bones, blendShapeCount);
    info->boneCount = bones;
    info->blendShapeCount = blendShapeCount;
    info->vertexCount = int32_t(vertices.GetVertexCount());
    info->deviceSkinning = deviceSkinning;

    if (skinned)
    {
        // A quality of 0 means the project's current setting decides; without quality settings 4
        // bones per vertex are used.
        int32_t bonesPerVertex = m_Quality;
        if (bonesPerVertex == 0)
        {
            const QualitySettings* const quality = GetQualitySettingsPtr();
            bonesPerVertex = quality != nullptr ? quality->GetCurrent().blendWeights : 4;
        }
        info->bonesPerVertex = bonesPerVertex;
        info->influences = mesh->GetSkinData(bonesPerVertex);
        if (!m_Bones.empty())
        {
            if (!BuildSkinMatrices(GetRootWorldToLocalNoScale(), info->skinMatrices, bones))
            {
                SkinMeshInfo::Free(info);
                return nullptr;
            }
        }
        else
        {
            // The job writes straight into the record's matrices, so the record must outlive it.
            SkinPoseJobData* const pose = CreatePoseJobData(info->skinMatrices, bones, true, false);
            if (pose == nullptr)
            {
                SkinMeshInfo::Free(info);
                return nullptr;
            }
            JobFence* const animatorFence = GetIAnimation()->GetPoseFence(m_Animator);
            // The fence is copied before it is replaced below. The new job thereby waits for the
            // work already pending on the animator and not for itself.
            const JobFence dependency = animatorFence != nullptr ? *animatorFence : JobFence();
            if (batch != nullptr)
                batch->ScheduleJob(m_SkinPoseFence, &RunSkinPoseJob, pose, dependency);
            else
                ScheduleJobDepends(m_SkinPoseFence, &RunSkinPoseJob, pose, dependency);
            // Later readers of the animator's pose wait for this job too.
            if (animatorFence != nullptr)
                *animatorFence = m_SkinPoseFence;
            // The record carries its own copy, which the deform job takes as its dependency and
            // the device path waits for.
            info->skinPoseFence = m_SkinPoseFence;
        }
    }
    else if (m_Cloth != nullptr && info->skinMatrices != nullptr)
    {
        // A cloth mesh without bones gets just the root's world scale, in the first matrix, if the
        // record has one.
        const Transform* const root = GetRootTransform();
        info->skinMatrices[0] = root != nullptr ? Matrix4x4f(root->GetWorldScale()) : Matrix4x4f().SetIdentity();
    }

    if (blendShapeCount > 0)
    {
        // The weights are copied so that the renderer may change them while a job runs, whereas
        // the shape data is shared with the mesh.
        std::memcpy(info->blendWeights, m_BlendShapeWeights.data(), size_t(blendShapeCount) * sizeof(float));
        info->blendShapes = &mesh->GetBlendShapeData();
    }

    SetSourceStream(*info, vertices);
    const uint32_t stride = uint32_t(info->inputStride);
    if ((flags & kPrepareKeepVertexBuffer) == 0)
        PrepareVertexBuffer(stride, vertices.GetVertexCount(), deviceSkinning);
    if (deviceSkinning)
    {
        // The device path ends here: SkinOnGPU takes the channel layout from the mesh, so the
        // offsets set below aren't needed.
        info->deviceSkinBuffer = mesh->GetSkinBuffer(info->bonesPerVertex);
        return info;
    }

    SetNormalAndTangentLayout(*info, vertices);
    if ((flags & kPrepareProcessorOutput) != 0)
    {
        // The vertices live in the renderer and not in the record, because UploadClothVertices
        // reads them after the record is freed. Resizing may move the array, so no earlier job may
        // still be writing to it.
        m_ProcessorVertices.resize_uninitialized(size_t(info->vertexCount) * stride);
        info->output = m_ProcessorVertices.data();
    }
    return info;
}

// Builds a record with the caller's matrix in place of the root's. The matrices are complete on
// return, with no fence to wait for. Blend shapes are left out, the skinned vertex buffer isn't
// touched and no output is set. The caller owns the record.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinMeshInfoWithMatrix(const Matrix4x4f& matrix)
{
    Mesh* const mesh = GetMesh();
    if (mesh == nullptr || mesh->GetBindPoseCount() == 0 || !mesh->HasBoneWeights())
        return nullptr;
    // Binding is tried last, when there are neither bone transforms nor an existing binding.
    if (m_Bones.empty() && !IsBoundToAnimator() && !BindToAnimator())
        return nullptr;
    const int32_t bones = int32_t(mesh->GetBindPoseCount());
    if (!mesh->VerifyBoneIndices(bones))
        return nullptr;

    const VertexData& vertices = mesh->GetVertexData();
    SkinMeshInfo* const info = SkinMeshInfo::Allocate(bones, 0);
    info->boneCount = bones;
    info->vertexCount = int32_t(vertices.GetVertexCount());
    info->bonesPerVertex = m_Quality != 0 ? m_Quality : 4;
    info->influences = mesh->GetSkinData(info->bonesPerVertex);
    // Fails when no bone matrix could be found; the record is then still owned here and must be
    // freed.
    if (!BuildSkinMatrices(matrix, info->skinMatrices, bones))
    {
        SkinMeshInfo::Free(info);
        return nullptr;
    }
    SetSourceStream(*info, vertices);
    SetNormalAndTangentLayout(*info, vertices);
    return info;
}

// 0 means that no job is pending. Resetting the value makes a second call do nothing.
void SkinnedMeshRenderer::FinishGeometryJob(GfxDevice& device)
{
    if (m_GeometryJob == 0)
        return;
    device.EndGeometryJob(m_GeometryJob);
    m_GeometryJob = 0;
}

// Takes over the record. It is freed here if the output doesn't fit or the device does the
// skinning; otherwise it travels with the geometry job. The previous geometry job is ended first
// because it writes to the same buffer.
void SkinnedMeshRenderer::SubmitSkinning(SkinMeshInfo* const info, const bool lastDeviceSkinned, GfxDevice& device,
                                         dynamic_array<GeometryJobData>& jobs)
{
    FinishGeometryJob(device);
    Mesh* const mesh = GetMesh();
    // The output goes into the skinned vertex buffer, which must hold it all.
    const uint64_t outputBytes = uint64_t(std::max(info->vertexCount, 0)) * uint64_t(std::max(info->outputStride, 0));
    // For 1000 vertices of 32 bytes, the buffer must hold 32000 bytes. The product is taken in 64
    // bits, so it cannot wrap and pass the test by accident.
    if (mesh == nullptr || m_SkinnedVertexBuffer == nullptr || outputBytes > m_SkinnedVertexBufferSize)
    {
        SkinMeshInfo::Free(info);
        return;
    }
    if (info->deviceSkinning)
    {
        // The matrices are uploaded from this thread right away, so the pose job has to finish
        // first. Records built from bone transforms have no fence group.
        if (info->skinPoseFence.HasGroup())
            SyncJobFence(info->skinPoseFence);
        device.UpdateSkinPoseBuffer(m_SkinPoseBuffer, info->skinMatrices, info->boneCount);
        MeshBuffers buffers{};
        // Stream 0 is the one being skinned, so just its channels are requested.
        const uint32_t streamChannels = mesh->GetVertexData().GetStreams()[0].channelMask;
        if (mesh->GetMeshBuffers(buffers, streamChannels, static_cast<Mesh*>(nullptr)) && buffers.streamCount > 0)
        {
            device.SkinOnGPU(static_cast<VertexBuffer*>(buffers.streams[0].buffer),
                             static_cast<GfxBuffer*>(info->deviceSkinBuffer), m_SkinPoseBuffer, m_SkinnedVertexBuffer,
                             info->vertexCount, info->bonesPerVertex, mesh->GetVertexData().GetChannelLayout(),
                             lastDeviceSkinned);
            device.GetFrameStats().AddProceduralDraw(std::max(info->vertexCount, 0));
        }
        SkinMeshInfo::Free(info);
        return;
    }
    // Keeps the mesh data alive while the job reads it, even if the mesh changes in the meantime.
    info->sharedMeshData = mesh->AcquireSharedMeshData();
    m_GeometryJob = device.CreateGeometryJobFence();
    GeometryJobData job{};
    job.fence = m_GeometryJob;
    job.jobData = reinterpret_cast<GeometryJobDataHead*>(info);
    job.vertexBuffer = m_SkinnedVertexBuffer;
    job.vertexOffset = 0;
    job.vertexSize = m_SkinnedVertexBufferSize;
    // Collected and not started: the driver schedules the jobs of all renderers in one call.
    jobs.push_back(job);
}

// Passes pointers into the interleaved output, with the position at the start of each vertex and
// outputStride as the step. An absent normal or tangent goes out as null and not as offset 0. The
// deform job must have finished by then.
void SkinnedMeshRenderer::HandVerticesToCloth(const SkinMeshInfo& info)
{
    IPhysics* const physics = GetIPhysics();
    if (physics == nullptr || m_Cloth == nullptr || info.output == nullptr)
        return;
    const uint8_t* const vertices = info.output;
    physics->SkinCloth(m_Cloth, reinterpret_cast<const Vector3f*>(vertices),
                       info.hasNormals ? reinterpret_cast<const Vector3f*>(vertices + info.normalOffset) : nullptr,
                       info.hasTangents ? reinterpret_cast<const Vector4f*>(vertices + info.tangentOffset) : nullptr,
                       info.outputStride, false);
}

void SkinnedMeshRenderer::UploadClothVertices()
{
    if (m_ProcessorVertices.empty())
        return;
    if (m_SkinnedVertexBuffer != nullptr && IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetGfxDevice();
        // The array and the buffer are sized at different moments, so the smaller size limits the
        // copy.
        const size_t bytes = std::min<size_t>(m_ProcessorVertices.size(), m_SkinnedVertexBufferSize);
        if (void* const mapped = device.BeginBufferWrite(m_SkinnedVertexBuffer, 0, bytes))
        {
            std::memcpy(mapped, m_ProcessorVertices.data(), bytes);
            device.EndBufferWrite(m_SkinnedVertexBuffer, bytes);
        }
    }
    IPhysics* const physics = GetIPhysics();
    AABB world;
    if (physics != nullptr && m_Cloth != nullptr && physics->GetClothWorldBounds(m_Cloth, world))
    {
        const Transform* const root = GetRootTransform();
        // The cloth reports a world box, while this member is relative to the root transform.
        // Without a root the world box is stored unchanged.
        m_SkinnedLocalAABB = root != nullptr ? TransformAABB(world, root->GetWorldToLocalMatrix()) : world;
        m_SkinnedLocalAABBDirty = false;
    }
    SetDirty();
}

// --- The per-frame driver

void UpdateAllSkinnedMeshes(const bool renderPass, dynamic_array<SkinnedMeshRenderer*>* const outList)
{
    List<SkinnedMeshRenderer>& active = SkinnedMeshRenderer::GetActiveList();
    // Without an active renderer: no batch and no allocation.
    if (active.empty())
    {
        if (outList != nullptr)
            outList->clear();
        return;
    }
    dynamic_array<SkinnedMeshRenderer*> renderers(MemoryLabel::TempAlloc);
    dynamic_array<SkinMeshInfo*> infos(MemoryLabel::TempAlloc);
    // The render pass may leave the skinning to the device; the cloth pass needs the vertices in
    // memory.
    const uint32_t flags =
        renderPass ? SkinnedMeshRenderer::kPrepareAllowDeviceSkinning : SkinnedMeshRenderer::kPrepareProcessorOutput;
    {
        JobBatchDispatcher batch;
        for (ListNode<SkinnedMeshRenderer>* node = active.first(); node != nullptr && node != active.end();
             node = node->GetNext())
        {
            SkinnedMeshRenderer& renderer = *node->GetOwner();
            // The comparison picks the renderers of this pass: a cloth renderer is skipped when
            // renderPass is true, one without cloth when it is false.
            if ((renderer.GetCloth() != nullptr) == renderPass)
                continue;
            SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(flags, &batch);
            if (info == nullptr)
                continue;
            // In the render pass the job is the last user of the record and frees it. In the cloth
            // pass the record is still read after the job, so the loop at the end does it.
            info->freeAfterJob = renderPass;
            // The two arrays run in parallel: entry i of one belongs to entry i of the other.
            renderers.push_back(&renderer);
            infos.push_back(info);
        }
        // The queued pose jobs must be started before anything below waits for their fences.
        batch.KickJobs();
    }

    if (renderPass)
    {
        if (!IsGfxDeviceAvailable())
        {
            // SubmitSkinning would have taken over the records; without a device they are freed
            // here.
            for (SkinMeshInfo* const info : infos)
                SkinMeshInfo::Free(info);
            return;
        }
        GfxDevice& device = GetGfxDevice();
        // The device is told which device-skinned mesh is the last one. For device, job, device,
        // job the index is 2; if there is none, -1 matches no entry.
        int lastDevice = -1;
        for (size_t i = 0; i < infos.size(); ++i)
        {
            if (infos[i]->deviceSkinning)
                lastDevice = int(i);
        }
        dynamic_array<GeometryJobData> jobs(MemoryLabel::TempAlloc);
        jobs.reserve(std::max(infos.size(), kStackGeometryJobs));
        for (size_t i = 0; i < infos.size(); ++i)
            renderers[i]->SubmitSkinning(infos[i], int(i) == lastDevice, device, jobs);
        if (!jobs.empty())
            device.ScheduleGeometryJobs(&DeformSkinnedMeshJob, jobs.data(), int(jobs.size()));
        return;
    }

    dynamic_array<JobFence> fences(MemoryLabel::TempAlloc);
    // Sized before scheduling, because each job is tied to its element and the array must not move
    // afterwards.
    fences.resize_initialized(infos.size(), JobFence());
    {
        JobBatchDispatcher batch;
        // Each deform job depends on its own pose fence, so the meshes can be worked on in
        // parallel.
        for (size_t i = 0; i < infos.size(); ++i)
            batch.ScheduleJob(fences[i], &DeformSkinnedMeshJob, infos[i], infos[i]->skinPoseFence);
        batch.KickJobs();
    }
    for (size_t i = 0; i < infos.size(); ++i)
    {
        // The cloth reads the finished vertices, and the record describes their layout, so the
        // order is wait, hand over, free.
        SyncJobFence(fences[i]);
        renderers[i]->HandVerticesToCloth(*infos[i]);
        SkinMeshInfo::Free(infos[i]);
    }
    // Lists just the renderers that got a record, as the input for UploadSkinnedClothMeshes.
    if (outList != nullptr)
        outList->assign(renderers.begin(), renderers.end());
}

void UploadSkinnedClothMeshes(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    // The list holds raw pointers, so it must be used up before any renderer in it is destroyed.
    for (SkinnedMeshRenderer* const renderer : renderers)
        renderer->UploadClothVertices();
}
