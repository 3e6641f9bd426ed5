/*
 * Draws a polyline as a ribbon that faces the camera, two vertices per point, built afresh for a
 * camera rather than stored as a mesh. PrepareForCamera, hooked to the visibility callback by
 * InitializeClass, snapshots each line into a job. BuildLineJob brings the points into world space
 * and BuildLineStrip writes the vertices. Render and RenderMultiple later draw from the same
 * m_Strip, so their vertex counts must agree with the count requested there. Fewer than two points
 * make no ribbon, and the setters, the build and the draw calls share that limit.
 */
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
const char* const kLineIndexOutOfBounds = "LineRenderer.SetPosition index out of bounds!";

// One renderer's build: the head the device fills, then what the job reads.
struct LineJobData
{
    // Stays the first member: the batch is handed only this head, while BuildLineJob casts its
    // user data back to the whole LineJobData.
    DynamicVBOGeometryJobDataHead head;
    // Filled only when useWorldSpace is false, and read only under the same condition.
    Matrix4x4f localToWorld;
    LineParameters parameters;
    bool useWorldSpace;
    int pointCount;
    // The job's own copy of the points, which BuildLineJob may overwrite and must free.
    Vector3f* points;
};

// Runs once per job added in PrepareForCamera and owns both the job and its point array. Without
// vertex memory it builds nothing but still reaches the two frees, so neither allocation leaks.
void BuildLineJob(void* const userData)
{
    LineJobData* const job = static_cast<LineJobData*>(userData);
    if (job->head.vertexData != nullptr)
    {
        // Local points are transformed in place, which leaves the renderer's m_Positions untouched
        // because these are copies.
        if (!job->useWorldSpace)
        {
            for (int i = 0; i < job->pointCount; ++i)
                job->points[i] = job->localToWorld.MultiplyPoint3(job->points[i]);
        }
        // The output address is known only once the head has been filled, so it cannot be set
        // together with the other parameters.
        job->parameters.vertexOut = job->head.vertexData;
        // Two vertices belong to each point, so 10 vertices mean 5 points.
        BuildLineStrip(job->parameters, job->points, static_cast<int>(job->head.vertexCount / 2));
    }
    FreeWithLabel(job->points, MemoryLabel::TempJobAlloc);
    DeleteWithLabel(job, MemoryLabel::TempJobAlloc);
}

// Writes position at byte 0, packed colour at 12 and the UV pair at 16, then moves out on to the
// next vertex. The offsets must match the vertex layout the strip is drawn with.
void WriteLineVertex(uint8_t*& out, const Vector3f& position, const uint32_t color, const float u, const float v)
{
    const float uv[2] = {u, v};
    std::memcpy(out, &position, 12);
    std::memcpy(out + 12, &color, 4);
    std::memcpy(out + 16, uv, 8);
    out += kLineVertexStride;
}
} // namespace

LineParameters::LineParameters()
    : vertexOut(nullptr), gradient{}, m_StartColor(0, 0, 0, 0), m_EndColor(0, 0, 0, 0), startWidth(1.0f),
      endWidth(1.0f), useGradient(false)
{
    worldToCamera.SetIdentity();
    cameraToWorld.SetIdentity();
}

// Blends five evenly spaced colours, colors[0] to colors[4], using integers. t must lie in 0 to 1,
// since converting a negative float to unsigned is undefined.
ColorRGBA32 SampleColorGradient5(const ColorRGBA32* const colors, const float t)
{
    // Scales t to 18 bits: the top two choose the segment, the next eight are the blend fraction.
    // For t = 0.6, x is 157285, giving segment 2 and f = 102, about 0.4 of the way from colour 2
    // to colour 3.
    const uint32_t x = static_cast<uint32_t>(t * 262143.0f);
    // The cap at 3 keeps colors[i + 1] within the five entries.
    const uint32_t i = std::min<uint32_t>(x >> 16, 3);
    const uint32_t f = (x >> 8) & 0xFF;
    const uint32_t a = colors[i].GetUInt32();
    const uint32_t b = colors[i + 1].GetUInt32();
    // Blends two channels in one multiplication, each having a spare byte above it. Differences
    // may wrap below zero; the unsigned arithmetic and the final mask still leave the right bytes.
    // A channel going from 0 to 200 with f = 128 yields 100.
    const uint32_t low = ((a & 0x00FF00FFu) + ((((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    // The other two channels are shifted down before the multiplication, so the product lands back
    // in their own bytes and needs no shift afterwards.
    const uint32_t high = ((a & 0xFF00FF00u) + (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8)) * f) & 0xFF00FF00u;
    return ColorRGBA32::FromUInt32(low | high);
}

// Expands each point into a pair of vertices, offset to either side in camera space and
// transformed back to world space. count must be at least 2, because t divides by count - 1;
// PrepareForCamera skips shorter lines.
void BuildLineStrip(const LineParameters& parameters, const Vector3f* const points, const int count)
{
    uint8_t* out = static_cast<uint8_t*>(parameters.vertexOut);
    Vector3f direction(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < count; ++k)
    {
        const float t = static_cast<float>(k) / static_cast<float>(count - 1);
        const Vector3f p = parameters.worldToCamera.MultiplyPoint3(points[k]);
        // The last point has no successor and reuses the direction of the segment before it.
        if (k < count - 1)
            direction = p - parameters.worldToCamera.MultiplyPoint3(points[k + 1]);
        // The x and y of the cross product of p and direction, which is perpendicular to both the
        // line and the ray from the camera. With p = (0, 0, -5) and the next point at (1, 0, -5),
        // direction is (-1, 0, 0) and the result (0, 5), so a horizontal line is widened
        // vertically.
        float cx = p.y * direction.z - p.z * direction.y;
        float cy = p.z * direction.x - p.x * direction.z;
        const float lengthSquared = cx * cx + cy * cy;
        // The cross product vanishes when two neighbouring points coincide or the segment points
        // straight at the camera. Skipping the division avoids NaN, and both vertices then fall on
        // the point itself.
        if (lengthSquared != 0.0f)
        {
            const float length = std::sqrt(lengthSquared);
            cx /= length;
            cy /= length;
        }
        // Half the interpolated width goes to each side: widths 1 and 3 at t = 0.5 give 2 in
        // total, so half is 1.
        const float half = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const Vector3f offset(half * cx, half * cy, 0.0f);

        ColorRGBA32 color;
        if (parameters.useGradient)
        {
            color = SampleColorGradient5(parameters.gradient, t);
        }
        else
        {
            const ColorRGBA32& s = parameters.m_StartColor;
            const ColorRGBA32& e = parameters.m_EndColor;
            const auto mix = [t](const uint8_t from, const uint8_t to)
            { return (1.0f - t) * (static_cast<float>(from) / 255.0f) + t * (static_cast<float>(to) / 255.0f); };
            color = ColorRGBA32(ColorRGBAf(mix(s.r, e.r), mix(s.g, e.g), mix(s.b, e.b), mix(s.a, e.a)));
        }
        const uint32_t packed = color.GetUInt32();
        // u runs from 0 to 1 by point index, not by distance, so unevenly spaced points stretch
        // the texture unevenly. v is 1 on this side and 0 on the other.
        WriteLineVertex(out, parameters.cameraToWorld.MultiplyPoint3(p - offset), packed, t, 1.0f);
        WriteLineVertex(out, parameters.cameraToWorld.MultiplyPoint3(p + offset), packed, t, 0.0f);
    }
}

LineRenderer::LineRenderer(const MemoryLabel label)
    : Renderer(kRendererTypeLine, label), m_UseWorldSpace(false), m_Parameters(), m_Positions(label), m_Strip()
{
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // The line's own fields are points, drawing parameters and a flag, none of them object
    // references, so a pointer remap is finished after the base class.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

IMPLEMENT_OBJECT_TRANSFERS(LineRenderer, "LineRenderer", 1)

void LineRenderer::RegisterClassInfo()
{
    // The base class must be known before a class can be registered as derived from it.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "LineRenderer", sizeof(LineRenderer),
                          &ProduceObject<LineRenderer>, false);
}

void LineRenderer::InitializeClass()
{
    // Lets data saved with the field name m_WorldSpace load into m_UseWorldSpace.
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    EngineCallbackRegistry::Get().rendererTypeVisible[kRendererTypeLine].Register(&LineRenderer::PrepareForCamera);
}

void LineRenderer::CleanupClass()
{
    EngineCallbackRegistry::Get().rendererTypeVisible[kRendererTypeLine].Unregister(&LineRenderer::PrepareForCamera);
}

void LineRenderer::PostLoadSetup(const int mode)
{
    Renderer::PostLoadSetup(mode);
    // The point count comes from the loaded data, so the renderable state has to be derived again
    // here.
    SetRenderable(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        SetDirty();
}

// Gives a white line one unit long along z, in world space, whereas the constructor starts with
// the flag off and no points.
void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear_dealloc();
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 1.0f));
    m_Parameters.m_StartColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetRenderable(true);
}

// A negative count is reported and then treated as 0. With 0 or 1 points the renderer stops being
// renderable until the count grows again.
void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorString("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    QueueSceneUpdate(true);
    if (static_cast<size_t>(count) > m_Positions.capacity())
        m_Positions.reserve(static_cast<size_t>(count));
    // Points not set yet are zero rather than undefined: the bounds read them.
    m_Positions.resize_initialized(static_cast<size_t>(count), Vector3f(0.0f, 0.0f, 0.0f));
    SetRenderable(count > 1);
    SetDirty();
}

void LineRenderer::SetPosition(const int index, const Vector3f& position)
{
    QueueSceneUpdate(true);
    if (index < 0 || index >= GetPositionCount())
        ErrorString(kLineIndexOutOfBounds);
    else
        m_Positions[static_cast<size_t>(index)] = position;
    SetDirty();
}

// Overwrites points from the start and never grows the array, so SetVertexCount has to come first.
// Passing 5 points to a line of 3 logs the error and copies the first 3.
void LineRenderer::SetPositions(const Vector3f* const points, int count)
{
    QueueSceneUpdate(true);
    // A negative count copies nothing.
    count = std::max(count, 0);
    if (count > GetPositionCount())
    {
        ErrorString(kLineIndexOutOfBounds);
        count = GetPositionCount();
    }
    if (count > 0)
        std::memcpy(m_Positions.data(), points, sizeof(Vector3f) * static_cast<size_t>(count));
    SetDirty();
}

void LineRenderer::SetWidth(const float startWidth, const float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    SetDirty();
}

// Colours do not affect the bounds; PrepareForCamera copies them into the next job it creates.
void LineRenderer::SetColors(const ColorRGBA32& start, const ColorRGBA32& end)
{
    m_Parameters.m_StartColor = start;
    m_Parameters.m_EndColor = end;
}

void LineRenderer::UpdateTransformInfo()
{
    // Comes before the early return so that the matrix is refreshed even when the bounds are still
    // valid.
    UpdateWorldMatrix();
    if (!IsBoundsDirty())
        return;

    AABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (!m_Positions.empty())
    {
        Vector3f minimum = m_Positions[0];
        Vector3f maximum = m_Positions[0];
        for (const Vector3f& point : m_Positions)
        {
            minimum =
                Vector3f(std::min(minimum.x, point.x), std::min(minimum.y, point.y), std::min(minimum.z, point.z));
            maximum =
                Vector3f(std::max(maximum.x, point.x), std::max(maximum.y, point.y), std::max(maximum.z, point.z));
        }
        // AABB takes a centre and a half-size: points (0, 0, 0) and (0, 0, 1) give centre (0, 0,
        // 0.5) and extent (0, 0, 0.5). A line without points keeps the zero box at the origin.
        box = AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
    }
    // The box is in whichever space the points use, and the other box is derived from it.
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        Matrix4x4f worldToLocal;
        // A matrix with no inverse, such as one with zero scale, falls back to identity, so the
        // local box equals the world box.
        if (!InvertMatrix4x4_General3D(m_TransformInfo.worldMatrix.m_Data, worldToLocal.m_Data))
            worldToLocal.SetIdentity();
        m_TransformInfo.localAABB = TransformAABB(box, worldToLocal);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        m_TransformInfo.worldAABB = TransformAABB(box, m_TransformInfo.worldMatrix);
    }
}

void LineRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    if (IsBoundsDirty())
        SetDirty();
}

void LineRenderer::PrepareForCamera(BaseRenderer** const renderers, const int count, Camera& camera)
{
    CameraStripBatch batch(camera);
    for (int i = 0; i < count; ++i)
    {
        LineRenderer& line = *static_cast<LineRenderer*>(renderers[i]);
        const int pointCount = line.GetPositionCount();
        // A strip already built for this camera is kept, which avoids a second job for the same
        // line.
        if (pointCount < 2 || batch.IsBuiltFor(line.m_Strip))
            continue;

        LineJobData* const job = NewWithLabel<LineJobData>(MemoryLabel::TempJobAlloc);
        job->useWorldSpace = line.m_UseWorldSpace;
        job->pointCount = pointCount;
        job->points = static_cast<Vector3f*>(
            DEROZ_MALLOC_ALIGNED(MemoryLabel::TempJobAlloc, sizeof(Vector3f) * static_cast<size_t>(pointCount), 16));
        // The job works on a snapshot, so its result does not depend on later changes to
        // m_Positions.
        std::memcpy(job->points, line.m_Positions.data(), sizeof(Vector3f) * static_cast<size_t>(pointCount));
        if (!line.m_UseWorldSpace)
            job->localToWorld = line.GetTransformInfoRefreshed().worldMatrix;
        // These jobs blend only the start and end colours, so the gradient is not copied.
        job->parameters.useGradient = false;
        job->parameters.m_StartColor = line.m_Parameters.m_StartColor;
        job->parameters.m_EndColor = line.m_Parameters.m_EndColor;
        job->parameters.startWidth = line.m_Parameters.startWidth;
        job->parameters.endWidth = line.m_Parameters.endWidth;
        job->parameters.worldToCamera = batch.GetWorldToCamera();
        job->parameters.cameraToWorld = batch.GetCameraToWorld();
        batch.Add(line.m_Strip, job->head, 2 * static_cast<uint32_t>(pointCount));
    }
    batch.Run(&BuildLineJob);
}

void LineRenderer::Render(int, const VertexChannelBindings& channels)
{
    const int pointCount = GetPositionCount();
    if (pointCount >= 2)
        RenderCameraStrip(*this, m_Strip, 2 * static_cast<uint32_t>(pointCount), channels);
}

void LineRenderer::RenderMultiple(const RenderNode* const nodes, const int count, const VertexChannelBindings& channels)
{
    RenderCameraStrips(nodes, count, channels,
                       [](const BaseRenderer& renderer, uint32_t& vertexCount) -> const CameraStrip&
                       {
                           const LineRenderer& line = static_cast<const LineRenderer&>(renderer);
                           const int pointCount = line.GetPositionCount();
                           // Reports 0 vertices for a line too short to have a strip, matching the
                           // check in Render.
                           vertexCount = pointCount >= 2 ? 2 * static_cast<uint32_t>(pointCount) : 0;
                           return line.m_Strip;
                       });
}
