/*
 * Keeps a sprite's rectangle, pivot offset, border and mesh, and derives its bounds, padding and
 * texture coordinates from them. Loading reads the fields and the mesh and empties a mesh with
 * unusable indices; PostLoadSetup then computes the UVs from the vertex positions. The mesh is
 * reference counted and may be held by others, so code that writes it goes through UnshareData
 * first. A texture reload marks the UVs of loaded sprites as stale, and the next GenerateUVs call
 * rebuilds them.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
// The transfer kinds that rebuild a sprite from stored data.
template <class TransferFunction>
constexpr bool kIsSpriteReadKind = std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                                   std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                                   std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// Null when the stored mesh can be drawn and outlined; else why not.
const char* FindSpriteMeshFault(const SharedSpriteRenderData& mesh)
{
    // Triangles take indices in threes, so 7 indices would leave one over. An empty mesh passes
    // both tests.
    if (mesh.indices.size() % 3 != 0)
        return "index count is not a whole number of triangles";
    const size_t vertexCount = mesh.vertices.size();
    for (const uint16_t index : mesh.indices)
    {
        // With 4 vertices, indices 0 to 3 pass and 4 is refused.
        if (index >= vertexCount)
            return "index out of range of the vertices";
    }
    return nullptr;
}
} // namespace

// --- Vertices and render data

template <class TransferFunction>
void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data of version 1 holds a uv after each position, which must be consumed to stay in step
        // with the stream. Later data leaves the uv to GenerateUVs.
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(uv, "uv");
    }
}

// The UVs start out of date, so the first GenerateUVs call that finds a texture fills them. The
// initial uvTransform has scale 1 and offset 0 and takes a position as a texel.
SpriteRenderData::SpriteRenderData()
    : textureRect(0.0f, 0.0f, 0.0f, 0.0f), textureRectOffset(0.0f, 0.0f), settingsRaw(0),
      uvTransform(1.0f, 0.0f, 1.0f, 0.0f), uvsOutOfDate(true),
      m_SharedData(NewWithLabel<SharedSpriteRenderData>(MemoryLabel::Sprites))
{
}

SpriteRenderData::~SpriteRenderData()
{
    // This drops one reference; a renderer that retained the mesh keeps it.
    if (m_SharedData != nullptr)
        m_SharedData->Release(MemoryLabel::Sprites);
}

SharedSpriteRenderData* SpriteRenderData::GetSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = NewWithLabel<SharedSpriteRenderData>(MemoryLabel::Sprites);
    return m_SharedData;
}

void SpriteRenderData::UnshareData()
{
    SharedSpriteRenderData* const current = GetSharedData();
    // A count of 1 means that no one else can see the mesh, so it may be written in place.
    if (current->GetRefCount() == 1)
        return;
    SharedSpriteRenderData* const copy = NewWithLabel<SharedSpriteRenderData>(MemoryLabel::Sprites);
    // Both arrays are copied before the release, because another holder may let go meanwhile and
    // this release could then be the last one.
    copy->vertices = current->vertices;
    copy->indices = current->indices;
    current->Release(MemoryLabel::Sprites);
    m_SharedData = copy;
}

Texture2D* SpriteRenderData::GetTexture() const
{
    return texture;
}

// A position is scaled and shifted into texels by uvTransform (x and y for u, z and w for v) and
// divided by the texture's device size. Position 0.5 with scale 100 and offset 50 on a 256 wide
// texture gives 100 / 256 = 0.390625.
void SpriteRenderData::GenerateUVs(const bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvsOutOfDate && !force)
        return;
    const Texture2D* const source = GetTexture();
    if (source == nullptr)
        return;
    // Other holders may be reading the mesh, so the new UVs go into a private copy.
    UnshareData();

    const float width = float(source->GetGLWidth());
    const float height = float(source->GetGLHeight());
    // m and n are the far edges of the packed area in texels, and subtracting the textureRect size
    // gives the near edges. uSum adds both edges in UV space, so uSum - u mirrors u inside the
    // area: edges 20 and 60 on a width of 100 give 0.8, and u 0.3 becomes 0.5.
    const float m = textureRectOffset.x + textureRect.width + uvTransform.y - rect.width * pivot.x;
    const float n = textureRectOffset.y + textureRect.height + uvTransform.w - rect.height * pivot.y;
    const float uSum = (m - textureRect.width) / width + m / width;
    const float vSum = (n - textureRect.height) / height + n / height;
    const int rotation = GetPackingRotation();
    for (SpriteVertex& vertex : m_SharedData->vertices)
    {
        const float u = (vertex.pos.x * uvTransform.x + uvTransform.y) / width;
        const float v = (vertex.pos.y * uvTransform.z + uvTransform.w) / height;
        // Rotation 1 mirrors u, 2 mirrors v, 3 mirrors both, and 4 swaps the position axes before
        // scaling. A larger value leaves the vertex's uv as it was.
        switch (rotation)
        {
        case 0:
            vertex.uv = Vector2f(u, v);
            break;
        case 1:
            vertex.uv = Vector2f(uSum - u, v);
            break;
        case 2:
            vertex.uv = Vector2f(u, vSum - v);
            break;
        case 3:
            vertex.uv = Vector2f(uSum - u, vSum - v);
            break;
        case 4:
            vertex.uv = Vector2f((vertex.pos.y * uvTransform.x + uvTransform.y) / width,
                                 (vertex.pos.x * uvTransform.z + uvTransform.w) / height);
            break;
        default:
            break;
        }
    }
    uvsOutOfDate = false;
}

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    // The remap transfer visits just the two texture references and skips the mesh and the
    // placement values.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Readers never change a mesh another holder sees.
        if constexpr (kIsSpriteReadKind<TransferFunction>)
            UnshareData();
        SharedSpriteRenderData& mesh = *GetSharedData();
        transfer.Transfer(mesh.vertices, "vertices");
        transfer.Transfer(mesh.indices, "indices");
        // Alignment is part of the stored layout: an odd number of 16-bit indices would otherwise
        // leave the rectangle at a different place for reader and writer.
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
    }
}

// --- Sprite

Sprite::Sprite(const MemoryLabel label)
    : NamedObject(label), m_Rect(0.0f, 0.0f, 0.0f, 0.0f), m_Offset(0.0f, 0.0f), m_Border(0.0f, 0.0f, 0.0f, 0.0f),
      m_PixelsToUnits(100.0f), m_Extrude(0), m_IsPolygon(false)
{
}

Sprite::~Sprite() = default;

void Sprite::RegisterClassInfo()
{
    // The base class has to be registered before it is named as the parent, and the lookup keeps
    // it from being registered twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Sprite", sizeof(Sprite), &ProduceObject<Sprite>, false);
}

void Sprite::InitializeClass()
{
    RegisterTexturesReloadedCallback(&Sprite::InvalidateAllUVs);
}

void Sprite::CleanupClass()
{
    UnregisterTexturesReloadedCallback(&Sprite::InvalidateAllUVs);
}

void Sprite::InvalidateAllUVs()
{
    dynamic_array<Object*> sprites(MemoryLabel::TempAlloc);
    // This only sets flags. Several reloads in a row therefore cost one rebuild per sprite, at its
    // next GenerateUVs call.
    Object::FindObjectsOfType(kClassID, sprites, false);
    for (Object* const object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvsOutOfDate = true;
}

Vector2f Sprite::GetPivot() const
{
    const Rectf& rect = m_RD.textureRect;
    // The offset counts in pixels from the centre of the rectangle: width 64 with offset 16 gives
    // (32 + 16) / 64 = 0.75, and offset 0 gives 0.5.
    return Vector2f(((rect.x + rect.width * 0.5f + m_Offset.x) - rect.x) / rect.width,
                    ((rect.y + rect.height * 0.5f + m_Offset.y) - rect.y) / rect.height);
}

void Sprite::PostLoadSetup(int)
{
    m_RD.GenerateUVs(false, GetPivot(), m_Rect);
}

AABB Sprite::GetBounds(const Vector2f& offset, const bool flipX, const bool flipY) const
{
    // Pixels become units here. A 200 pixel wide rectangle at 100 pixels per unit with m_Offset.x
    // 50 spans -1.5 to 0.5 when the offset argument is 0.
    const float width = m_Rect.width / m_PixelsToUnits;
    const float height = m_Rect.height / m_PixelsToUnits;
    const float offsetX = m_Offset.x / m_PixelsToUnits;
    const float offsetY = m_Offset.y / m_PixelsToUnits;
    float left = -0.5f * width - offsetX + offset.x;
    float right = 0.5f * width - offsetX + offset.x;
    float bottom = -0.5f * height - offsetY + offset.y;
    float top = 0.5f * height - offsetY + offset.y;
    // Flipping mirrors about the local origin after the offset was added, so the offset is
    // mirrored too: -1.5 to 0.5 becomes -0.5 to 1.5. The old left edge is saved because it is
    // overwritten first.
    if (flipX)
    {
        const float oldLeft = left;
        left = -right;
        right = -oldLeft;
    }
    if (flipY)
    {
        const float oldBottom = bottom;
        bottom = -top;
        top = -oldBottom;
    }
    return AABB(Vector3f((left + right) * 0.5f, (bottom + top) * 0.5f, 0.0f),
                Vector3f((right - left) * 0.5f, (top - bottom) * 0.5f, 0.1f));
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& rect = m_RD.textureRect;
    const Vector2f& offset = m_RD.textureRectOffset;
    // The order is left, bottom, right, top. A 100 wide rectangle whose textureRect is 80 wide at
    // offset 5 has 5 on the left and 15 on the right.
    return Vector4f(offset.x, offset.y, m_Rect.width - (offset.x + rect.width),
                    m_Rect.height - (offset.y + rect.height));
}

Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* const texture = m_RD.GetTexture();
    // Without a texture there is no size to divide by, so the full 0 to 1 range is returned.
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float width = float(texture->GetGLWidth());
    const float height = float(texture->GetGLHeight());
    const Rectf& rect = m_RD.textureRect;
    return Vector4f(rect.x / width, rect.y / height, (rect.x + rect.width) / width, (rect.y + rect.height) / height);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* const texture = m_RD.GetTexture();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float width = float(texture->GetGLWidth());
    const float height = float(texture->GetGLHeight());
    const Rectf& rect = m_RD.textureRect;
    const Vector2f& offset = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    // The border is measured from the full rectangle, while the texture holds just the trimmed
    // part. The trimmed pixels are therefore taken off: a left border of 12 with 10 trimmed pixels
    // lies 2 texels inside textureRect.
    const float left = rect.x + m_Border.x - offset.x;
    const float bottom = rect.y + m_Border.y - offset.y;
    const float right = rect.x + rect.width - (m_Border.z - padding.z);
    const float top = rect.y + rect.height - (m_Border.w - padding.w);
    return Vector4f(left / width, bottom / height, right / width, top / height);
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout; moving one would make existing data
    // unreadable to the binary readers.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (kIsSpriteReadKind<TransferFunction>)
    {
        // Stored meshes are outside data: indices must name stored vertices.
        SharedSpriteRenderData& mesh = *m_RD.GetSharedData();
        // A refused mesh is emptied, so drawing and outlining don't meet a bad index, while the
        // rest of the sprite still loads. The render data has already made the mesh private, so
        // other holders don't see it cleared.
        if (const char* const fault = FindSpriteMeshFault(mesh))
        {
            ErrorStringObject(FormatString("Sprite '%s' refused: %s", GetName(), fault), GetInstanceID());
            mesh.vertices.clear_dealloc();
            mesh.indices.clear_dealloc();
        }
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Sprite, "Sprite", 1)

uint32_t GetSpriteVertexChannels(const uint32_t requestedChannels)
{
    // Bits 0, 2 and 3 are supplied whatever was requested, bits 1 and 7 on request: 0x02 gives
    // 0x0F, and 0x10 gives 0x0D.
    return 0xDu | (requestedChannels & 0x82u);
}
