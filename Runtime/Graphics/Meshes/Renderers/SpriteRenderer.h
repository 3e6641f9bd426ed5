#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"

class SharedSpriteRenderData;
class Sprite;
class ShaderPropertySheet;
struct RenderNode;
struct SpriteRenderData;

// Draws a sprite's own mesh tinted with one colour and mirrored by the two
// flips. The sprite's texture lives in the renderer's custom properties, so
// one shared material serves every sprite. Geometry is built on the
// processor each frame into the dynamic vertex buffer: one sprite through
// Render, or runs of sprites through geometry jobs (RenderMultiple).
class SpriteRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 212;
    // At most this many vertices go into one batched draw.
    static constexpr uint32_t kMaxBatchVertices = 32767;
    static constexpr int kSpritesPerJob = 64;
    static constexpr int kMaxJobsPerDraw = 128;

    explicit SpriteRenderer(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;

    int32_t GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    // Null when the renderer shows no sprite (or it is not loaded).
    Sprite* GetSprite() const;
    void SetSprite(int32_t spriteInstanceID);
    // The texture properties and external-alpha keyword of the current sprite.
    void UpdateSpriteProperties();
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    // The sprite's mesh with one reference added (the caller releases it,
    // label Sprites); null without a sprite or an empty mesh.
    SharedSpriteRenderData* GetSharedSpriteRenderData() const;

    // One sprite in local space: the render loop has set the world matrix.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // A run of sprite nodes in world space with as few draws as possible;
    // uses no state of the renderer it is called on.
    static void RenderMultiple(const RenderNode* nodes, int count, const VertexChannelBindings& channels);

    static void RegisterClassInfo();
    static void InitializeClass();
    static void CleanupClass();
    // The sprite binding, registered with the animation module when there
    // is one (defined with the bindings).
    static void InitializeAnimationBinding();
    static void CleanupAnimationBinding();
    // The built-in "Sprites-Default.mat", run when graphics start.
    static void LoadDefaultSpriteMaterial();
    static void SetDefaultSpriteMaterial(int32_t materialInstanceID);

private:
    // One block of a run's sprite IDs and batch styles, read on the job
    // threads before the run's draws are laid out.
    static void ReadSpriteNodes(void* userData, uint32_t block);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
    bool m_FlipX;
    bool m_FlipY;
};

// The channels a sprite draw writes: position, colour and texture
// coordinates always, the normal when the pass reads it, the tangent when
// the pass reads it together with the normal (the vertex kernel writes
// tangents only after normals).
uint32_t GetSpriteChannelMask(const VertexChannelBindings& channels);

// Writes the sprite's texture, its size and its alpha texture into the sheet.
void SetSpriteTextureProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData);
