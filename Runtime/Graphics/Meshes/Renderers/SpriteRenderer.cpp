#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"

#include <type_traits>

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
constexpr uint32_t kSpriteAlwaysChannels = 0x0D;
// Transform type of every sprite: non-uniform scale (the flips).
constexpr int kSpriteTransformType = 2;
constexpr int kTransformTypeLowBits = 7;
// How many nodes ahead the batching loop asks for a renderer's sprite fields.
constexpr int kRendererPrefetchDistance = 8;
const char* const kExternalAlphaKeyword = "ETC1_EXTERNAL_ALPHA";

int32_t s_DefaultSpriteMaterialID = 0;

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

Matrix4x4f FlipMatrix(const bool flipX, const bool flipY)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
    return matrix;
}

// What a rect transform on the renderer's game object sizes itself from.
bool RendererSpriteSize(Deroz::Component& component, RectTransformSpriteSize& out)
{
    const Sprite* const sprite = static_cast<SpriteRenderer&>(component).GetSprite();
    if (sprite == nullptr)
        return false;
    const Rectf& rect = sprite->GetRect();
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
    uint32_t mask = (channels.channelMask & (kChannelNormalBit | kChannelTangentBit)) | kSpriteAlwaysChannels;
    if ((mask & kChannelNormalBit) == 0)
        mask &= ~kChannelTangentBit;
    return mask;
}

void SetSpriteTextureProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData)
{
    TextureID textureID = 0;
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    if (const Texture2D* const texture = renderData.texture)
    {
        textureID = texture->GetDataTextureID();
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
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "SpriteRenderer", sizeof(SpriteRenderer),
                          &ProduceObject<SpriteRenderer>, false);
}

void SpriteRenderer::InitializeClass()
{
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
    InitializeAnimationBinding();
    RectTransformHooks hooks = GetRectTransformHooks();
    hooks.getRendererSprite = &RendererSpriteSize;
    SetRectTransformHooks(hooks);
}

void SpriteRenderer::CleanupClass()
{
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
    if (spriteInstanceID == m_Sprite.GetInstanceID())
        return;
    m_Sprite.SetInstanceID(spriteInstanceID);
    SetDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::SetFlipX(const bool flip)
{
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

void SpriteRenderer::UpdateSpriteProperties()
{
    Sprite* const sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    ShaderPropertySheet& sheet = GetOrCreateCustomProperties();
    const SpriteRenderData& renderData = sprite->GetRenderData();
    SetSpriteTextureProperties(sheet, renderData);
    sheet.ComputeHash();

    const bool externalAlpha = static_cast<Texture2D*>(renderData.alphaTexture) != nullptr;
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
        m_TransformInfo.transformType = (type & ~kTransformTypeLowBits) | kSpriteTransformType;
    }
    if (IsBoundsDirty())
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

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
    if (subsetIndex >= 1)
    {
        const Deroz::GameObject* const gameObject = GetGameObjectPtr();
        WarningString(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                                   "to reset the SpriteRenderer's material list.",
                                   gameObject != nullptr ? gameObject->GetName() : "")
                          .c_str());
        return;
    }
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

    WriteSpriteGeometry(static_cast<uint8_t*>(chunk.vertexData), static_cast<uint16_t*>(chunk.indexData), mask,
                        FlipMatrix(m_FlipX, m_FlipY), *data, SpriteVertexColor(m_Color, GetActiveColorSpace() == 1), 0);
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);
    if (const ShaderPropertySheet* const properties = GetCustomProperties())
        device.ApplyPropertySheet(*properties);
    MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(mask);
    vbo->DrawChunk(chunk, channels, mask, format->GetVertexDeclaration(channels.channelMask, nullptr), nullptr, 0);
    data->Release(MemoryLabel::Sprites);
}

void SpriteRenderer::RenderMultiple(const RenderNode* const nodes, const int count,
                                    const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    if (vbo == nullptr || count <= 0)
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);

    const uint32_t mask = GetSpriteChannelMask(channels);
    const uint32_t stride = SpriteVertexStride(mask);
    const bool linearColors = GetActiveColorSpace() == 1;
    MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(mask);
    VertexDeclaration* const declaration = format->GetVertexDeclaration(channels.channelMask, nullptr);
    dynamic_array<DynamicVBOGeometryJobData> requests(MemoryLabel::TempAlloc);
    requests.reserve(kMaxJobsPerDraw);

    // The last sprite resolved, held by one reference of its own.
    int32_t resolvedID = 0;
    bool resolvedValid = false;
    SharedSpriteRenderData* resolvedData = nullptr;

    int next = 0;
    while (next < count)
    {
        const GeometryJobFence fence = device.CreateGeometryJobFence();
        requests.clear();
        uint32_t totalVertices = 0;
        uint32_t totalIndices = 0;
        int groupsMade = 0;
        SpriteBatchJobData* group = nullptr;
        const auto closeGroup = [&]()
        {
            requests.push_back(DynamicVBOGeometryJobData{fence, reinterpret_cast<DynamicVBOGeometryJobDataHead*>(group),
                                                         stride, group->vertexCount, group->indexCount});
            group = nullptr;
        };

        for (; next < count; ++next)
        {
            const SpriteRenderer* const renderer = static_cast<const SpriteRenderer*>(nodes[next].renderer);
            if (next + kRendererPrefetchDistance < count)
                __builtin_prefetch(
                    &static_cast<const SpriteRenderer*>(nodes[next + kRendererPrefetchDistance].renderer)->m_Sprite);
            // Nothing runs between two nodes that could change what an ID
            // names, so a run of one sprite is resolved once.
            const int32_t spriteID = renderer->m_Sprite.GetInstanceID();
            if (spriteID != resolvedID || !resolvedValid)
            {
                if (resolvedData != nullptr)
                    resolvedData->Release(MemoryLabel::Sprites);
                resolvedData = renderer->GetSharedSpriteRenderData();
                resolvedID = spriteID;
                resolvedValid = true;
            }
            SharedSpriteRenderData* const data = resolvedData;
            if (data == nullptr)
                continue;
            const uint32_t vertexCount = static_cast<uint32_t>(data->vertices.size());
            const uint32_t indexCount = static_cast<uint32_t>(data->indices.size());
            // A sprite larger than a draw's limit is drawn alone; anything
            // else that does not fit starts the next draw.
            if (totalVertices + vertexCount > kMaxBatchVertices && totalVertices != 0)
                break;
            if (group == nullptr)
            {
                group = NewWithLabel<SpriteBatchJobData>(MemoryLabel::TempJobAlloc);
                group->head = DynamicVBOGeometryJobDataHead{};
                group->firstVertex = totalVertices;
                group->spriteCount = 0;
                group->linearColors = linearColors;
                group->vertexCount = 0;
                group->indexCount = 0;
                ++groupsMade;
            }
            const uint32_t slot = group->spriteCount++;
            // A group holds one reference per run of one sprite's data.
            if (slot == 0 || group->data[slot - 1] != data)
                data->Retain();
            group->data[slot] = data;
            group->colors[slot] = renderer->m_Color;
            group->masks[slot] = mask;
            group->matrices[slot] = nodes[next].worldMatrix;
            if (renderer->m_FlipX || renderer->m_FlipY)
                group->matrices[slot].Scale(
                    Vector3f(renderer->m_FlipX ? -1.0f : 1.0f, renderer->m_FlipY ? -1.0f : 1.0f, 1.0f));
            group->vertexCount += vertexCount;
            group->indexCount += indexCount;
            if (group->spriteCount == kSpritesPerJob)
                closeGroup();
            totalVertices += vertexCount;
            totalIndices += indexCount;
            if (groupsMade == kMaxJobsPerDraw || totalVertices > kMaxBatchVertices)
            {
                ++next;
                break;
            }
        }
        if (group != nullptr && group->spriteCount > 0)
            closeGroup();
        if (requests.empty())
            continue;

        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(&SpriteBatchJob, requests.data(), static_cast<int>(requests.size()),
                                              kPrimitiveTriangles, &chunk);
        device.EndGeometryJob(fence);
        if (const ShaderPropertySheet* const properties = nodes[0].renderer->GetCustomProperties())
            device.ApplyPropertySheet(*properties);
        const ChunkDrawRange range{stride, 0, totalVertices, 0, totalIndices};
        vbo->DrawChunk(chunk, channels, mask, declaration, &range, 1);
    }
    if (resolvedData != nullptr)
        resolvedData->Release(MemoryLabel::Sprites);
}
