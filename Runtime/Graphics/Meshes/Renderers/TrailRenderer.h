#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Meshes/Renderers/CameraStripBatch.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"

// A world position recorded with the game time it was recorded at.
struct TrailPoint
{
    Vector3f position;
    float time;
};

// The five colours of a trail, from the object (t = 0) to its tail (t = 1).
struct TrailGradient
{
    ColorRGBA32 m_Color[5];

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A fading ribbon behind a moving game object: every update after the
// object moved far enough records its world position with the game time;
// points older than m_Time drop from the tail. The ribbon runs from the
// object through the points, newest first, built per camera like a line.
// With m_Autodestruct the game object goes once the trail, having shown more
// than one point, has shrunk back to one. Main thread only.
class TrailRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 96;

    explicit TrailRenderer(MemoryLabel label);

    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void UpdateTransformInfo() override;
    // Records, expires and grows the bounds, then queues itself again for
    // the next frame's pending pass.
    void UpdateRenderer() override;
    // Marks the transform dirty and remembers the move.
    void OnTransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    void SetWidth(float startWidth, float endWidth);
    const TrailGradient& GetColors() const { return m_Colors; }
    void SetColors(const TrailGradient& colors) { m_Colors = colors; }
    bool GetHasShown() const { return m_HasShown; }

    // The live points, oldest first.
    int GetPointCount() const { return m_Count; }
    const TrailPoint& GetPoint(int indexFromOldest) const;
    // The world box that every recorded point grew (never shrinks).
    const Vector3f& GetBoundsMin() const { return m_BoundsMin; }
    const Vector3f& GetBoundsMax() const { return m_BoundsMax; }
    const CameraStrip& GetStrip() const { return m_Strip; }

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    static void RenderMultiple(const RenderNode* nodes, int count, const VertexChannelBindings& channels);
    // Builds the ribbons of the trails not yet built for this camera.
    static void PrepareForCamera(BaseRenderer** renderers, int count, Camera& camera);

    static void RegisterClassInfo();
    static void InitializeClass();
    static void CleanupClass();

private:
    void AddPoint(const Vector3f& position, float time);
    void ClearPoints();
    uint32_t GetDrawnVertexCount() const { return m_Count >= 2 ? 2 * static_cast<uint32_t>(m_Count) : 0; }

    bool m_Moved;
    bool m_HasShown;
    dynamic_array<TrailPoint> m_Points;
    int32_t m_Newest;
    int32_t m_Oldest;
    int32_t m_Count;
    Vector3f m_BoundsMin;
    Vector3f m_BoundsMax;
    TrailGradient m_Colors;
    LineParameters m_Parameters;
    float m_Time;
    float m_MinVertexDistance;
    bool m_Autodestruct;
    CameraStrip m_Strip;
};
