/*
 * Draws sprites with vertices built on the processor, one renderer at a time or many in shared
 * draws, and keeps the shader properties and bounds that follow from the sprite. A new sprite or a
 * finished load refreshes the property sheet and the external-alpha keyword. The batched path
 * first copies the renderers' fields on job threads, then lays out draws from the sprite IDs and
 * hands groups of runs to SpriteBatchJob. References on the shared sprite data keep the arrays
 * alive between these steps, and whoever takes one has to see it released.
 */
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteBatchJob.h"
#include "Runtime/Graphics/Meshes/VertexData.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

namespace
{
constexpr uint32_t kChannelNormalBit = 1u << 1;
constexpr uint32_t kChannelTangentBit = 1u << 7;
// Bits 0, 2 and 3, which go into every sprite vertex whatever the shader asks for.
constexpr uint32_t kSpriteAlwaysChannels = 0x0D;
// Transform type of every sprite: non-uniform scale (the flips).
constexpr int kSpriteTransformType = 2;
// The low three bits of a transform type, replaced by the sprite type while the higher bits are
// kept.
constexpr int kTransformTypeLowBits = 7;
// How many nodes ahead the renderer reads ask for a renderer's sprite fields.
constexpr uint32_t kRendererPrefetchDistance = 8;
// Renderers are read in blocks of this many nodes, at least this many blocks
// a job.
constexpr uint32_t kSpriteNodeBlock = 64;
constexpr uint32_t kSpriteNodeBlocksPerJob = 8;
const char* const kExternalAlphaKeyword = "ETC1_EXTERNAL_ALPHA";

// An instance ID, 0 while there is no default material.
int32_t s_DefaultSpriteMaterialID = 0;

// Shared by all blocks of one read. Each block writes only its own range of ids and styles, so the
// blocks need no lock; both arrays must hold count entries.
struct SpriteNodeRead
{
    const RenderNode* nodes;
    int32_t* ids;
    SpriteBatchStyle* styles;
    uint32_t count;
};

// The name is built on the first call and kept for later ones; the two functions below work the
// same way.
const FastPropertyName& MainTexName()
{
    static const FastPropertyName name("_MainTex");
    return name;
}

const FastPropertyName& AlphaTexName()
{
    static const FastPropertyName name("_AlphaTex");
    return name;
}

const FastPropertyName& MainTexTexelSizeName()
{
    static const FastPropertyName name("_MainTex_TexelSize");
    return name;
}

// Mirrors about the sprite's origin: with flipX alone the scale is (-1, 1, 1), so a vertex at x =
// 2 lands at x = -2.
Matrix4x4f FlipMatrix(const bool flipX, const bool flipY)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
    return matrix;
}

// What a rect transform on the renderer's game object sizes itself from.
bool RendererSpriteSize(Deroz::Component& component, RectTransformSpriteSize& out)
{
    // The cast is unchecked, so the hook may only be called with a SpriteRenderer. When there is
    // no sprite, out is left untouched.
    const Sprite* const sprite = static_cast<SpriteRenderer&>(component).GetSprite();
    if (sprite == nullptr)
        return false;
    const Rectf& rect = sprite->GetRect();
    // The bounds are taken unflipped, so the size a rect transform works from does not depend on
    // the renderer's flips.
    const AABB bounds = sprite->GetBounds(Vector2f(0.0f, 0.0f), false, false);
    out.rectWidth = rect.width;
    out.rectHeight = rect.height;
    out.pixelsPerUnit = sprite->GetPixelsToUnits();
    out.boundsMin = Vector2f(bounds.GetMin().x, bounds.GetMin().y);
    return true;
}
} // namespace

uint32_t GetSpriteChannelMask(const VertexChannelBindings& channels)
{
    // Tangents are written only together with normals. A request of 0x82 gives 0x8F, while 0x80
    // alone first gives 0x8D and then, with the tangent bit dropped, 0x0D.
    uint32_t mask = (channels.channelMask & (kChannelNormalBit | kChannelTangentBit)) | kSpriteAlwaysChannels;
    if ((mask & kChannelNormalBit) == 0)
        mask &= ~kChannelTangentBit;
    return mask;
}

void SetSpriteTextureProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData)
{
    // Without a texture, ID 0 and a zero texel size are still written, so values of an earlier
    // sprite do not stay in the sheet.
    TextureID textureID = 0;
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    if (const Texture2D* const texture = renderData.texture)
    {
        textureID = texture->GetDataTextureID();
        // x and y hold the texel size, z and w the width and height of the texture data.
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                             static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight()));
    }
    sheet.ReserveProperties(3);
    sheet.SetTextureID(MainTexName(), textureID, 2);
    sheet.SetVector(MainTexTexelSizeName(), texelSize, false);
    if (const Texture2D* const alpha = renderData.alphaTexture)
        sheet.SetTextureID(AlphaTexName(), alpha->GetDataTextureID(), 2);
}

SpriteRenderer::SpriteRenderer(const MemoryLabel label)
    : Renderer(kRendererTypeSprite, label), m_Sprite(), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_FlipX(false), m_FlipY(false)
{
    // A new renderer starts outside shadow casting and receiving, with both probe usages at 0.
    SetCastShadows(kShadowCastingOff);
    SetReceiveShadows(false);
    SetReflectionProbeUsage(0);
    SetLightProbeUsage(0);
}

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    // The remap pass is about object references. The colour and the flips hold none, so it ends
    // after the sprite.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}

IMPLEMENT_OBJECT_TRANSFERS(SpriteRenderer, "SpriteRenderer", 1)

void SpriteRenderer::RegisterClassInfo()
{
    // The base has to be known before this class is registered with it as its parent.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "SpriteRenderer", sizeof(SpriteRenderer),
                          &ProduceObject<SpriteRenderer>, false);
}

void SpriteRenderer::InitializeClass()
{
    // The default material is looked up by this callback and not here, so its ID stays 0 until
    // graphics are initialized, unless SetDefaultSpriteMaterial sets one.
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
    InitializeAnimationBinding();
    // The current hooks are read, one entry is changed and the whole set is written back, which
    // leaves the other entries as they were.
    RectTransformHooks hooks = GetRectTransformHooks();
    hooks.getRendererSprite = &RendererSpriteSize;
    SetRectTransformHooks(hooks);
}

void SpriteRenderer::CleanupClass()
{
    // Undoes InitializeClass step by step in reverse order.
    RectTransformHooks hooks = GetRectTransformHooks();
    hooks.getRendererSprite = nullptr;
    SetRectTransformHooks(hooks);
    CleanupAnimationBinding();
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Unregister(&SpriteRenderer::LoadDefaultSpriteMaterial);
    s_DefaultSpriteMaterialID = 0;
}

void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    // A missing resource manager and a missing material both end as ID 0.
    const Object* const material =
        resources != nullptr ? resources->GetResource(Deroz::Material::kClassID, "Sprites-Default.mat") : nullptr;
    s_DefaultSpriteMaterialID = material != nullptr ? material->GetInstanceID() : 0;
}

void SpriteRenderer::SetDefaultSpriteMaterial(const int32_t materialInstanceID)
{
    s_DefaultSpriteMaterialID = materialInstanceID;
}

void SpriteRenderer::PostLoadSetup(const int mode)
{
    // Loading fills m_Sprite through Transfer and not through SetSprite, so the shader properties
    // that depend on it are set up here.
    Renderer::PostLoadSetup(mode);
    SetDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::ResetToDefaults()
{
    SetMaterialCount(1);
    SetMaterial(s_DefaultSpriteMaterialID, 0);
}

void SpriteRenderer::SetSprite(const int32_t spriteInstanceID)
{
    // Setting the same sprite again neither marks the object dirty nor rebuilds the properties.
    if (spriteInstanceID == m_Sprite.GetInstanceID())
        return;
    m_Sprite.SetInstanceID(spriteInstanceID);
    SetDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::SetFlipX(const bool flip)
{
    // The flips do not enter the property sheet, so unlike SetSprite nothing is refreshed there.
    m_FlipX = flip;
    SetDirty();
}

void SpriteRenderer::SetFlipY(const bool flip)
{
    m_FlipY = flip;
    SetDirty();
}

Sprite* SpriteRenderer::GetSprite() const
{
    return m_Sprite;
}

// Copies what the shaders need from the sprite into this renderer's property sheet and matches the
// materials' keyword to it. With no sprite to resolve, it returns before touching either.
void SpriteRenderer::UpdateSpriteProperties()
{
    Sprite* const sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    ShaderPropertySheet& sheet = GetOrCreateCustomProperties();
    const SpriteRenderData& renderData = sprite->GetRenderData();
    SetSpriteTextureProperties(sheet, renderData);
    // The hash covers the sheet's contents, so it is computed after the last property is set.
    sheet.ComputeHash();

    const bool externalAlpha = static_cast<Texture2D*>(renderData.alphaTexture) != nullptr;
    // Both branches are needed: a material may still carry the keyword from an earlier sprite that
    // had an alpha texture. Slots whose material does not resolve are passed over.
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        PPtr<Deroz::Material> slot;
        slot.SetInstanceID(GetMaterial(i));
        Deroz::Material* const resolved = slot;
        if (resolved == nullptr)
            continue;
        if (externalAlpha)
            resolved->EnableKeyword(kExternalAlphaKeyword);
        else
            resolved->DisableKeyword(kExternalAlphaKeyword);
    }
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* const sprite = m_Sprite;
    // Without a sprite the box has no size and lies at the origin.
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX, m_FlipY)
                                                  : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    const Transform* const transform = GetTransform();
    if (IsTransformDirty())
    {
        int type = 0;
        if (transform != nullptr)
            type = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
            m_TransformInfo.worldMatrix.SetIdentity();
        // A type of 9 becomes 10: the mask leaves 8 and the sprite type adds 2. It is applied even
        // without a transform, where the type starts at 0.
        m_TransformInfo.transformType = (type & ~kTransformTypeLowBits) | kSpriteTransformType;
    }
    if (IsBoundsDirty())
        UpdateLocalAABB();
    // Computed on each call and after both steps above, because either the matrix or the local box
    // may have just changed.
    m_TransformInfo.worldAABB = TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

// Returns the data with a reference that the caller must release. Null, with nothing to release,
// stands for no sprite, no shared data, or data without vertices or indices, so callers may rely
// on both arrays being filled.
SharedSpriteRenderData* SpriteRenderer::GetSharedSpriteRenderData() const
{
    Sprite* const sprite = m_Sprite;
    if (sprite == nullptr)
        return nullptr;
    SharedSpriteRenderData* const data = sprite->GetRenderData().GetSharedData();
    if (data == nullptr || data->vertices.empty() || data->indices.empty())
        return nullptr;
    data->Retain();
    return data;
}

void SpriteRenderer::Render(const int subsetIndex, const VertexChannelBindings& channels)
{
    // A sprite has one subset, so anything past material 0 gives a warning and draws nothing.
    if (subsetIndex >= 1)
    {
        const Deroz::GameObject* const gameObject = GetGameObjectPtr();
        WarningString(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                                   "to reset the SpriteRenderer's material list.",
                                   gameObject != nullptr ? gameObject->GetName() : "")
                          .c_str());
        return;
    }
    // From here on this function owns a reference, and each later way out has to release it.
    SharedSpriteRenderData* const data = GetSharedSpriteRenderData();
    if (data == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    const uint32_t mask = GetSpriteChannelMask(channels);
    const uint32_t stride = SpriteVertexStride(mask);
    const uint32_t vertexCount = static_cast<uint32_t>(data->vertices.size());
    const uint32_t indexCount = static_cast<uint32_t>(data->indices.size());
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
    {
        data->Release(MemoryLabel::Sprites);
        return;
    }

    // Only the flips go into the vertices here. The renderer's world matrix is not applied, so it
    // has to be set on the device, unlike in RenderMultiple. The base vertex is 0 because the
    // chunk holds this sprite alone.
    WriteSpriteGeometry(static_cast<uint8_t*>(chunk.vertexData), static_cast<uint16_t*>(chunk.indexData), mask,
                        FlipMatrix(m_FlipX, m_FlipY), *data, SpriteVertexColor(m_Color, GetActiveColorSpace() == 1), 0);
    // The memory must be fully written before the chunk is released, and released before it is
    // drawn.
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);
    if (const ShaderPropertySheet* const properties = GetCustomProperties())
        device.ApplyPropertySheet(*properties);
    MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(mask);
    vbo->DrawChunk(chunk, channels, mask, format->GetVertexDeclaration(channels.channelMask, nullptr), nullptr, 0);
    data->Release(MemoryLabel::Sprites);
}

void SpriteRenderer::ReadSpriteNodes(void* const userData, const uint32_t block)
{
    const SpriteNodeRead& read = *static_cast<const SpriteNodeRead*>(userData);
    // The last block may be short: 150 nodes are read as 0 to 63, 64 to 127 and 128 to 149.
    const uint32_t begin = block * kSpriteNodeBlock;
    const uint32_t end = std::min(begin + kSpriteNodeBlock, read.count);
    for (uint32_t i = begin; i < end; ++i)
    {
        // The test keeps the look-ahead inside the node array, since the node itself is read to
        // find the address to prefetch.
        if (i + kRendererPrefetchDistance < read.count)
            __builtin_prefetch(
                &static_cast<const SpriteRenderer*>(read.nodes[i + kRendererPrefetchDistance].renderer)->m_Sprite);
        const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(read.nodes[i].renderer);
        // Just the ID is copied on the job thread; the sprite behind it is resolved later by the
        // calling thread.
        read.ids[i] = renderer.m_Sprite.GetInstanceID();
        read.styles[i] = SpriteBatchStyle{renderer.m_Color, renderer.m_FlipX, renderer.m_FlipY};
    }
}

// Draws many renderers in as few draws as the vertex and job limits allow, in node order. The
// mask, the vertex declaration and the colour space are fixed for the whole call, and the nodes
// must be able to share the custom properties of the first one.
void SpriteRenderer::RenderMultiple(const RenderNode* const nodes, const int count,
                                    const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    if (vbo == nullptr || count <= 0)
        return;
    // The jobs put each vertex through its node's world matrix, so the device must not transform
    // it again.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);

    const uint32_t mask = GetSpriteChannelMask(channels);
    const uint32_t stride = SpriteVertexStride(mask);
    const bool linearColors = GetActiveColorSpace() == 1;
    MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(mask);
    VertexDeclaration* const declaration = format->GetVertexDeclaration(channels.channelMask, nullptr);

    // Every renderer is read once, on the job threads: the draws are laid out
    // from the IDs, the jobs read the styles.
    dynamic_array<int32_t> spriteIDs(size_t(count), MemoryLabel::TempAlloc);
    dynamic_array<SpriteBatchStyle> styles(size_t(count), MemoryLabel::TempAlloc);
    SpriteNodeRead read{nodes, spriteIDs.data(), styles.data(), uint32_t(count)};
    // The block count is rounded up: 150 nodes give (150 + 63) / 64 = 3 blocks. The call waits, so
    // the local read record and both arrays outlive the jobs.
    RunJobForEachAndWait(&ReadSpriteNodes, &read, (uint32_t(count) + kSpriteNodeBlock - 1) / kSpriteNodeBlock,
                         kSpriteNodeBlocksPerJob);

    // One draw's groups and their runs, kept until its jobs have ended.
    dynamic_array<SpriteBatchJobData> groups(MemoryLabel::TempAlloc);
    groups.reserve(kMaxJobsPerDraw);
    dynamic_array<SpriteBatchRun> runs(MemoryLabel::TempAlloc);
    dynamic_array<DynamicVBOGeometryJobData> requests(MemoryLabel::TempAlloc);
    requests.reserve(kMaxJobsPerDraw);

    // The last sprite resolved, held by one reference of its own.
    int32_t resolvedID = 0;
    // Tells an ID of 0 that was looked up from nothing having been looked up yet.
    bool resolvedValid = false;
    SharedSpriteRenderData* resolvedData = nullptr;

    int next = 0;
    while (next < count)
    {
        // One fence covers all the jobs of one draw.
        const GeometryJobFence fence = device.CreateGeometryJobFence();
        groups.clear();
        runs.clear();
        requests.clear();
        uint32_t totalVertices = 0;
        uint32_t totalIndices = 0;
        SpriteBatchJobData* group = nullptr;
        uint32_t groupSprites = 0;
        // Nodes drawing nothing since the open group's last sprite.
        uint32_t skipped = 0;

        while (next < count)
        {
            // Nothing runs between two nodes that could change what an ID
            // names, so a run of one sprite is resolved once.
            const int32_t spriteID = spriteIDs[size_t(next)];
            if (spriteID != resolvedID || !resolvedValid)
            {
                // This drops only the layout's own reference. Runs already made from the data hold
                // theirs, so their jobs are not affected.
                if (resolvedData != nullptr)
                    resolvedData->Release(MemoryLabel::Sprites);
                resolvedData = static_cast<const SpriteRenderer*>(nodes[next].renderer)->GetSharedSpriteRenderData();
                resolvedID = spriteID;
                resolvedValid = true;
            }
            SharedSpriteRenderData* const data = resolvedData;
            if (data == nullptr)
            {
                // The count goes into the next run of the open group, so that the job can step
                // over these nodes.
                ++skipped;
                ++next;
                continue;
            }
            const uint32_t vertexCount = static_cast<uint32_t>(data->vertices.size());
            const uint32_t indexCount = static_cast<uint32_t>(data->indices.size());
            // A sprite larger than a draw's limit is drawn alone; anything
            // else that does not fit starts the next draw.
            if (totalVertices + vertexCount > kMaxBatchVertices && totalVertices != 0)
                break;
            if (group == nullptr)
            {
                group = &groups.push_back();
                group->head = DynamicVBOGeometryJobDataHead{};
                // The group starts at this very node, which is why nodes skipped before it are
                // forgotten below.
                group->nodes = &nodes[next];
                group->styles = &styles[size_t(next)];
                group->runs = nullptr;
                group->runCount = 0;
                group->mask = mask;
                // With 256 vertices already laid out in this draw, the group's indices start at
                // 256.
                group->firstVertex = totalVertices;
                group->linearColors = linearColors;
                group->vertexCount = 0;
                group->indexCount = 0;
                groupSprites = 0;
                skipped = 0;
            }
            // The following nodes of this sprite taken at once: as many as
            // the group holds and the draw's vertices allow; the draw's last
            // group ends the draw with its first sprite.
            uint32_t take = kSpritesPerJob - groupSprites;
            // The size includes a group opened just above.
            if (groups.size() == size_t(kMaxJobsPerDraw))
                take = 1;
            // With room for 10 more vertices, a sprite of 4 can be taken 10 / 4 = 2 times. An
            // oversized sprite fails this test and is taken once; the zero checks guard the
            // division.
            if (vertexCount != 0 && totalVertices + vertexCount <= kMaxBatchVertices)
                take = std::min<uint32_t>(take, (kMaxBatchVertices - totalVertices) / vertexCount);
            else if (vertexCount != 0)
                take = 1;
            // The current node is already known to fit, so counting starts at 1. For the IDs 7, 7,
            // 7, 9 and a take of 2, it stops at 2.
            uint32_t taken = 1;
            while (taken < take && next + int(taken) < count && spriteIDs[size_t(next) + taken] == spriteID)
                ++taken;
            // A group holds one reference per run of one sprite's data.
            if (group->runCount > 0 && runs.back().data == data && skipped == 0)
                runs.back().count += taken;
            else
            {
                // Taken here on the calling thread and released by SpriteBatchJob after writing.
                data->Retain();
                runs.push_back(SpriteBatchRun{data, reinterpret_cast<const uint8_t*>(data->vertices.data()),
                                              data->indices.data(), vertexCount, indexCount, skipped, taken});
                ++group->runCount;
                skipped = 0;
            }
            group->vertexCount += taken * vertexCount;
            group->indexCount += taken * indexCount;
            groupSprites += taken;
            // A full group is closed, and the next node that draws something opens another.
            if (groupSprites == kSpritesPerJob)
                group = nullptr;
            totalVertices += taken * vertexCount;
            totalIndices += taken * indexCount;
            next += int(taken);
            // The vertex total can pass the limit only through a sprite that is too large and
            // stands alone.
            if (groups.size() == size_t(kMaxJobsPerDraw) || totalVertices > kMaxBatchVertices)
                break;
        }
        // No group means that all the remaining nodes drew nothing, so next has reached count and
        // the outer loop ends.
        if (groups.empty())
            continue;

        // The runs are in place once the draw is laid out.
        const SpriteBatchRun* groupRuns = runs.data();
        for (SpriteBatchJobData& made : groups)
        {
            // The runs lie group after group in one array: groups with 2, 1 and 3 runs start at
            // entries 0, 2 and 3. Pointers taken during the layout could have gone stale as the
            // array grew.
            made.runs = groupRuns;
            groupRuns += made.runCount;
            requests.push_back(DynamicVBOGeometryJobData{fence, &made.head, stride, made.vertexCount, made.indexCount});
        }
        DynamicVBOChunkHandle chunk;
        // The requests are in group order, the same order in which firstVertex was counted.
        device.ScheduleDynamicVBOGeometryJobs(&SpriteBatchJob, requests.data(), static_cast<int>(requests.size()),
                                              kPrimitiveTriangles, &chunk);
        // The next pass clears the groups, runs and requests, so no job may still be reading them
        // after this point.
        device.EndGeometryJob(fence);
        if (const ShaderPropertySheet* const properties = nodes[0].renderer->GetCustomProperties())
            device.ApplyPropertySheet(*properties);
        // One range spans the whole chunk, because the indices already count from its first
        // vertex.
        const ChunkDrawRange range{stride, 0, totalVertices, 0, totalIndices};
        vbo->DrawChunk(chunk, channels, mask, declaration, &range, 1);
    }
    // Releases the layout's reference to the last sprite resolved, which no later node replaced.
    if (resolvedData != nullptr)
        resolvedData->Release(MemoryLabel::Sprites);
}
