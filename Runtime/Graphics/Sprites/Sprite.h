#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/SpriteVertex.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Sprites/SpritePaths.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Texture2D;

// A sprite's mesh, shared by reference with renderers and commands: whoever
// hands it to another thread retains it first, and the sprite writes only
// after making its own copy (SpriteRenderData::UnshareData).
class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    SharedSpriteRenderData() : vertices(MemoryLabel::DynamicArray), indices(MemoryLabel::DynamicArray) {}
    ~SharedSpriteRenderData() override = default;

    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
};

// The render data of a sprite: texture, mesh and packing placement.
struct SpriteRenderData
{
    // Packing bits of settingsRaw.
    static constexpr uint32_t kPacked = 1u << 0;
    static constexpr uint32_t kRectanglePacking = 1u << 1;
    static constexpr int kPackingRotationShift = 2;
    static constexpr uint32_t kPackingRotationMask = 15u;

    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Gives this render data a private mesh when anyone else holds it.
    void UnshareData();
    // Fills every vertex's uv from the texture's device size when the UVs are
    // out of date or force is set; without a texture they stay out of date.
    void GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    Texture2D* GetTexture() const;
    // The mesh (created empty when missing); the caller retains it to keep it.
    SharedSpriteRenderData* GetSharedData();
    int GetPackingRotation() const { return int((settingsRaw >> kPackingRotationShift) & kPackingRotationMask); }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw;
    Vector4f uvTransform;
    bool uvsOutOfDate;

private:
    SharedSpriteRenderData* m_SharedData;
};

// A rectangle of a texture with a pivot, a nine-slice border, a scale and a
// small mesh (class 213).
class Sprite : public NamedObject
{
public:
    static constexpr int32_t kClassID = 213;

    explicit Sprite(MemoryLabel label);
    ~Sprite() override;

    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // Sprites' UVs follow texture sizes: they are invalidated whenever the
    // textures were reloaded or their limit changed.
    static void InitializeClass();
    static void CleanupClass();
    // Marks the UVs of every loaded sprite out of date.
    static void InvalidateAllUVs();

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    // The pivot inside textureRect, normalised.
    Vector2f GetPivot() const;
    // Local bounds in units, for the given offset and flips; z extent 0.1.
    AABB GetBounds(const Vector2f& offset, bool flipX, bool flipY) const;
    Vector4f GetPadding() const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    // The sprite's collider outline in local units: the mesh boundary of a
    // polygon sprite (one path per closed boundary), else the traced outline
    // of its texture's opaque pixels. A negative extrude takes m_Extrude.
    void GeneratePhysicsShape(int alphaThreshold, bool detectHoles, int extrude, float detail, SpritePathList& paths);

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    void SetPixelsToUnits(const float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    void SetExtrude(const uint32_t extrude) { m_Extrude = extrude; }
    void SetIsPolygon(const bool polygon) { m_IsPolygon = polygon; }

private:
    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    float m_PixelsToUnits;
    uint32_t m_Extrude;
    bool m_IsPolygon;
    SpriteRenderData m_RD;
};

// The channels a sprite mesh supplies for a requested ShaderChannel mask:
// position, colour and the first texture coordinate, plus normal and
// tangent when asked for.
uint32_t GetSpriteVertexChannels(uint32_t requestedChannels);
