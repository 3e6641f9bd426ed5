#pragma once

#include <cstdint>

#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

class ShaderPropertySheet;

// A renderer that belongs to no game object: made for one frame to draw
// what has no renderer of its own, culled and drawn like a scene renderer,
// deleted with the list it was added to. Its owner (the data it draws)
// keeps it in an IntermediateUserList through the link and tells it when
// the owner goes away. Matrix and bounds are fixed at creation.
class IntermediateRenderer : public BaseRenderer, public IntermediateRendererLink
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // A layer above 31 (taken as unsigned) becomes 0.
    void Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, int32_t material, int32_t layer,
                    uint8_t castShadows, bool receiveShadows);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    void UpdateTransformInfo() override {}
    uint32_t GetLayerMask() const override { return 1u << m_Layer; }

    // The owner is gone: draw nothing from now on.
    virtual void OnOwnerDeleted() = 0;
    // The owner's data changed; nothing to do by default.
    virtual void OnOwnerChanged() {}

    ShaderPropertySheet* GetProperties() const { return m_Properties; }

private:
    void OnAssetDeleted() final { OnOwnerDeleted(); }
    void OnAssetBoundsChanged() final { OnOwnerChanged(); }

    int32_t m_Material;
    ShaderPropertySheet* m_Properties; // owned, label Renderer
    int32_t m_Layer;
};
