#pragma once

#include <cstdint>

#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Objects/GameObjects/Component.h"

class Mesh;
class Texture;

namespace Deroz
{
class Material;
}

namespace UI
{

class Canvas;

// Dirty bits of a canvas renderer: what the next sync copies into its elements.
enum CanvasRendererDirty : uint16_t
{
    kCanvasDirtyCanvasBounds = 0x001,
    kCanvasDirtyMatrix = 0x002,
    kCanvasDirtyLocalBounds = 0x004,
    kCanvasDirtyMaterials = 0x008,
    kCanvasDirtyClip = 0x010,
    kCanvasDirtyMesh = 0x020,
    kCanvasDirtyColor = 0x040,
    kCanvasDirtyGroupAlpha = 0x080,
    kCanvasDirtyOrder = 0x100,
    kCanvasDirtyCull = 0x200,
    kCanvasDirtyWhileInactive = 0x400, // allows the sync while the game object is inactive
    kCanvasDirtyGeometry = 0x800,      // bounds, matrix and clip steps request a geometry rebuild
};

// Through it a UI graphic hands its mesh, materials, texture, colour and
// clipping to the nearest canvas. Setters record dirty bits and register
// with the canvas manager; once per frame the sync copies them into the
// renderer's elements, so that the batch jobs never read the component.
class CanvasRenderer : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 222;

    explicit CanvasRenderer(MemoryLabel label);
    ~CanvasRenderer() override;

    // Waits for the canvas's jobs, detaches both handles, clears.
    void PrepareForDelete() override;
    // An active renderer not attached yet finds its canvas and asks it to rebuild.
    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void WillDestroyComponent() override;

    // Marks dirty even for an unchanged colour.
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Null clears the mesh.
    void SetMesh(Mesh* mesh);
    void SetMaterialCount(int count);
    int GetMaterialCount() const { return static_cast<int>(m_Materials.size()); }
    void SetMaterial(Deroz::Material* material, int index);
    int32_t GetMaterialID(const int index) const { return m_Materials[index]; }
    void SetPopMaterialCount(int count);
    int GetPopMaterialCount() const { return static_cast<int>(m_PopMaterials.size()); }
    void SetPopMaterial(Deroz::Material* material, int index);
    // Marks dirty only when the device texture or the alpha-texture flag changed.
    void SetTexture(Texture* texture);
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool GetRectClippingEnabled() const { return m_ClipEnabled; }
    const Rectf& GetClipRect() const { return m_ClipRect; }
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetHasPopInstruction(bool hasPopInstruction);
    // Any transform or bounds change not synced yet.
    bool HasMoved() const { return (m_DirtyBits & 0x407) != 0; }
    // The main handle's absolute depth; -1 while detached.
    int32_t GetAbsoluteDepth() const { return m_MainHandle.IsAttached() ? m_MainHandle.absoluteDepth : -1; }
    void Clear();

    Canvas* GetCanvas() const { return m_Canvas; }
    // Leaves the old canvas's dirty set when the canvas changes.
    void SetCanvas(Canvas* canvas);
    // Asks the canvas, and its parents up to the first with elements, to rebuild their lists.
    static void RequestRebuild(Canvas& canvas);
    static void AttachToCanvas(CanvasRenderer& renderer, Canvas* canvas, bool popElement);
    // Copies what the dirty bits name into the element(s).
    void SyncToElements();
    void SetCanvasMovedLatch() { m_CanvasMovedLatch = true; }

    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    const CanvasElementHandle& GetMainHandle() const { return m_MainHandle; }
    const CanvasElementHandle& GetPopHandle() const { return m_PopHandle; }
    int32_t GetReportedVertexCount() const { return m_ReportedVertexCount; }
    int32_t GetReportedIndexCount() const { return m_ReportedIndexCount; }
    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }

    // Notifications.
    void TransformChanged(int mask);
    void CanvasHierarchyChanged();
    void CanvasGroupChanged();

    static void RegisterClassInfo();
    static void InitializeClass();

private:
    void MarkDirty(uint16_t bits);
    // True when the change was handled (the parent's canvas decides).
    bool UpdateCanvas();
    void ReportCounts();
    void SyncElement(CanvasElement& element, CanvasElementList& list, bool pop, uint16_t bits);
    void ReleaseMeshData();

    ColorRGBAf m_Color;
    SharedMeshData* m_MeshData;
    MinMaxAABB m_MeshBounds;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    TextureID m_Texture;
    float m_TexelSizeX;
    float m_TexelSizeY;
    float m_TextureWidth;
    float m_TextureHeight;
    bool m_AlphaTexture;
    uint16_t m_DirtyBits;
    bool m_Cull;
    bool m_ClipEnabled;
    Rectf m_ClipRect;
    bool m_HasPopInstruction;
    Canvas* m_Canvas;
    int32_t m_ReportedVertexCount;
    int32_t m_ReportedIndexCount;
    bool m_CanvasMovedLatch;
    CanvasElementHandle m_MainHandle;
    CanvasElementHandle m_PopHandle;
};

} // namespace UI
