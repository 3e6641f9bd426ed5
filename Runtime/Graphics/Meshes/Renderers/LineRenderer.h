#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Meshes/Renderers/CameraStripBatch.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"

class Camera;

// How a ribbon is built through a list of points; the renderer sets only the
// widths and colours, each build the output and the camera matrices.
struct LineParameters
{
    void* vertexOut;
    ColorRGBA32 gradient[5];
    ColorRGBA32 m_StartColor;
    ColorRGBA32 m_EndColor;
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    float startWidth;
    float endWidth;
    bool useGradient;

    LineParameters();

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(m_StartColor, "m_StartColor");
        transfer.Transfer(m_EndColor, "m_EndColor");
    }
};

// Two vertices per point (count >= 2, world space) across the view, at the
// interpolated width and colour, into parameters.vertexOut.
void BuildLineStrip(const LineParameters& parameters, const Vector3f* points, int count);
// The five colours evenly spaced over t in 0..1, each segment in 256 steps.
ColorRGBA32 SampleColorGradient5(const ColorRGBA32* colors, float t);

// A ribbon through a list of points facing the camera, built per camera
// into one dynamic-VBO chunk shared by every line the camera sees.
class LineRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 120;

    explicit LineRenderer(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;

    void SetVertexCount(int count);
    void SetPosition(int index, const Vector3f& position);
    void SetPositions(const Vector3f* points, int count);
    int GetPositionCount() const { return static_cast<int>(m_Positions.size()); }
    const Vector3f* GetPositions() const { return m_Positions.data(); }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float startWidth, float endWidth);
    void SetColors(const ColorRGBA32& start, const ColorRGBA32& end);
    const LineParameters& GetParameters() const { return m_Parameters; }
    const CameraStrip& GetStrip() const { return m_Strip; }

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // Draws a run of line nodes from the first one's chunk with one draw.
    static void RenderMultiple(const RenderNode* nodes, int count, const VertexChannelBindings& channels);
    // Builds the vertices of the renderers not yet built for this camera.
    static void PrepareForCamera(BaseRenderer** renderers, int count, Camera& camera);

    static void RegisterClassInfo();
    static void InitializeClass();
    static void CleanupClass();

private:
    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
    CameraStrip m_Strip;
};
