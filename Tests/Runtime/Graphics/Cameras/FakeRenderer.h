/*
 * Stands in for a real renderer: it draws nothing, answers queries from plain members and counts
 * the calls it receives. Moving it only stores the centre and marks the transform dirty, and the
 * boxes follow when UpdateTransformInfo runs. Optional callbacks let a test act in the middle of a
 * visibility or will-render notification.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"

// A renderer with a box at a settable position that counts what the culling
// and the renderer scene ask of it.
class FakeRenderer : public BaseRenderer
{
public:
    explicit FakeRenderer(const Vector3f& center = Vector3f(0, 0, 0), const int layer = 0, const uint8_t kind = 0)
        : BaseRenderer(kind), m_Center(center), m_Layer(layer)
    {
    }

    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return m_Layer; }
    // Layer 3 gives the mask 8. The layer must lie in 0 to 31 for the shift to be defined.
    uint32_t GetLayerMask() const override { return 1u << m_Layer; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    int32_t GetMaterial(const int index) const override { return materials[static_cast<size_t>(index)]; }
    void UpdateTransformInfo() override
    {
        // The matrix is a pure translation, so the world box is the local box moved to m_Center.
        ++updateCount;
        m_TransformInfo.worldMatrix.SetTranslate(m_Center);
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
    }
    void SendWillRenderObject() override
    {
        // Counted before the callback runs, so the callback already sees this call in the total.
        ++willRenderCount;
        if (onWillRender != nullptr)
            onWillRender(*this);
    }
    void RendererBecameVisible() override
    {
        ++becameVisibleCount;
        if (onBecameVisible != nullptr)
            onBecameVisible(*this);
    }
    void RendererBecameInvisible() override { ++becameInvisibleCount; }

    void MoveTo(const Vector3f& center)
    {
        m_Center = center;
        SetTransformDirty();
    }

    std::vector<int32_t> materials;
    int updateCount = 0;
    int willRenderCount = 0;
    int becameVisibleCount = 0;
    int becameInvisibleCount = 0;
    void (*onBecameVisible)(FakeRenderer& renderer) = nullptr;
    void (*onWillRender)(FakeRenderer& renderer) = nullptr;

private:
    Vector3f m_Center;
    int m_Layer;
};
