/*
 * Keeps a ring of timed world positions behind a moving object and turns it into a ribbon for each
 * camera. A transform message only sets a flag; UpdateRenderer later expires old points, records a
 * new one, widens the world box and queues the next update. PrepareForCamera copies the live
 * points and parameters into one block per trail, and BuildTrailJob writes the vertices from that
 * copy and frees it, so the jobs never read the ring. Render and RenderMultiple draw the strip in
 * m_Strip and therefore depend on PrepareForCamera having run first.
 */
#include "Runtime/Graphics/Meshes/Renderers/TrailRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Due at once, on either clock, also when the calls are cleared.
constexpr int kAutodestructCallMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunOnClearAll;
constexpr float kAutodestructDelay = -100.0f;

// One trail's build: the head the device fills, the parameters, then the
// object's position and the recorded points, newest first, in the same block.
struct TrailJobData
{
    DynamicVBOGeometryJobDataHead head;
    LineParameters parameters;

    // The points start right behind the struct, so the block must be allocated with room for them,
    // as PrepareForCamera does.
    Vector3f* Points() { return reinterpret_cast<Vector3f*>(this + 1); }
};

void BuildTrailJob(void* const userData)
{
    TrailJobData* const job = static_cast<TrailJobData*>(userData);
    // Without vertex memory the build is skipped, but the block is still destroyed and freed
    // below, because the job owns it.
    if (job->head.vertexData != nullptr)
    {
        job->parameters.vertexOut = job->head.vertexData;
        // Two vertices belong to each point, so 8 vertices mean 4 points: the object's position
        // and 3 recorded ones.
        BuildLineStrip(job->parameters, job->Points(), static_cast<int>(job->head.vertexCount / 2));
    }
    // The block came from placement new, so the destructor call and the free are separate steps.
    job->~TrailJobData();
    FreeWithLabel(job, MemoryLabel::TempJobAlloc);
}

void OnTrailTransformChanged(Object* receiver, int32_t, const MessageArgument&)
{
    // The cast holds because the handler is registered for this class ID.
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

void DestroyTrailGameObject(Object* const gameObject, void*)
{
    DestroyObjectWithChecks(gameObject, false);
}

float GameTime()
{
    const TimeManager* const time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
}
} // namespace

template <class TransferFunction>
void TrailGradient::Transfer(TransferFunction& transfer)
{
    // These strings are the names the colours are serialized under; renaming one changes the data
    // layout.
    static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(m_Color[i], kNames[i]);
}

TrailRenderer::TrailRenderer(const MemoryLabel label)
    : Renderer(kRendererTypeTrail, label), m_Moved(false), m_HasShown(false), m_Points(label), m_Newest(0), m_Oldest(0),
      m_Count(0), m_BoundsMin(0, 0, 0), m_BoundsMax(0, 0, 0), m_Colors(), m_Parameters(), m_Time(0.0f),
      m_MinVertexDistance(0.0f), m_Autodestruct(false), m_Strip()
{
}

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // A remap pass only concerns object references, and the fields below hold none.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth");
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth");
    transfer.Transfer(m_Colors, "m_Colors");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    // With autodestruct off, loading forgets that the trail was shown, so switching it on later
    // waits until the trail has more than one point again.
    if (transfer.IsReading() && !m_Autodestruct)
        m_HasShown = false;
}

IMPLEMENT_OBJECT_TRANSFERS(TrailRenderer, "TrailRenderer", 1)

void TrailRenderer::RegisterClassInfo()
{
    // The parent must be known before RegisterClass names it as the base.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "TrailRenderer", sizeof(TrailRenderer),
                          &ProduceObject<TrailRenderer>, false);
}

void TrailRenderer::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTrailTransformChanged,
                                              kMessageArgumentInt);
    EngineCallbackRegistry::Get().rendererTypeVisible[kRendererTypeTrail].Register(&TrailRenderer::PrepareForCamera);
}

void TrailRenderer::CleanupClass()
{
    EngineCallbackRegistry::Get().rendererTypeVisible[kRendererTypeTrail].Unregister(&TrailRenderer::PrepareForCamera);
}

void TrailRenderer::Reset()
{
    Renderer::Reset();
    // Opaque white along the trail, with only the tail colour transparent, gives the default
    // fade-out.
    for (int i = 0; i < 4; ++i)
        m_Colors.m_Color[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.m_Color[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    // Counts as moved, so the first update records a point even if the object never moves.
    m_Moved = true;
    ClearPoints();
}

void TrailRenderer::ClearPoints()
{
    // Leaves a ring of length 0 with a count of 0, which AddPoint sees as full; it then grows the
    // ring and never takes a remainder by zero.
    m_Points.clear_dealloc();
    m_Count = 0;
    m_Newest = 0;
    m_Oldest = 0;
}

void TrailRenderer::SetWidth(const float startWidth, const float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
}

const TrailPoint& TrailRenderer::GetPoint(const int indexFromOldest) const
{
    // Wraps around the ring: with 4 slots and m_Oldest 3, index 2 gives 5 % 4 = slot 1. The ring
    // must not be empty, and live points have indices 0 to m_Count - 1.
    return m_Points[static_cast<size_t>(m_Oldest + indexFromOldest) % m_Points.size()];
}

void TrailRenderer::OnTransformChanged()
{
    Renderer::OnTransformChanged();
    m_Moved = true;
}

void TrailRenderer::AddPoint(const Vector3f& position, const float time)
{
    const int32_t ringLength = static_cast<int32_t>(m_Points.size());
    // Example: a full ring of 4 with m_Oldest 2 is rotated so that slots 2, 3, 0, 1 become 0 to 3;
    // the new point goes to slot 4, and m_Oldest is 0.
    if (m_Count == ringLength)
    {
        // Full: the ring becomes linear, oldest first, and grows by one.
        std::rotate(m_Points.begin(), m_Points.begin() + m_Oldest, m_Points.end());
        // The ring length is the array's size, which grows by one, while the capacity doubles (1,
        // 2, 4, 8), so few additions reallocate. The max covers a capacity of 0.
        if (m_Points.size() == m_Points.capacity())
            m_Points.reserve(std::max<size_t>(1, 2 * m_Points.capacity()));
        m_Points.push_back(TrailPoint{});
        m_Oldest = 0;
        // Must use the count before it is incremented below: it is the index of the slot just
        // pushed.
        m_Newest = m_Count;
    }
    else
    {
        m_Newest = (m_Newest + 1) % ringLength;
    }
    ++m_Count;
    m_Points[static_cast<size_t>(m_Newest)] = TrailPoint{position, time};
}

void TrailRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    const float now = GameTime();

    // Points are stored in recording order, so the loop can stop at the first one still alive.
    // With m_Time 5, a point from time 2 stays through 7 and drops after it. Its slot stays in the
    // ring for reuse.
    while (m_Count > 0 && now > m_Points[static_cast<size_t>(m_Oldest)].time + m_Time)
    {
        m_Oldest = (m_Oldest + 1) % static_cast<int32_t>(m_Points.size());
        --m_Count;
    }

    const Transform* const transform = GetTransform();
    if (m_Moved && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        // An empty trail has no newest point to measure from, so the count is tested first. The
        // distance is taken from the last recorded point, so small moves add up: with a minimum of
        // 0.1, a first step of 0.06 records nothing, but a second in the same direction reaches
        // 0.12 and does.
        if (m_Count == 0 || SqrMagnitude(position - m_Points[static_cast<size_t>(m_Newest)].position) >
                                m_MinVertexDistance * m_MinVertexDistance)
            AddPoint(position, now);

        // Half the wider end pads the box on all three axes, since the ribbon's orientation
        // depends on the camera. A width of 2 adds 1 on every side.
        const float half = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
        // At least one point exists here: an empty trail has just received one.
        const Vector3f& newest = m_Points[static_cast<size_t>(m_Newest)].position;
        const Vector3f margin(half, half, half);
        m_BoundsMin = Min(m_BoundsMin, newest - margin);
        m_BoundsMax = Max(m_BoundsMax, newest + margin);
        SetDirty();
    }

    // Tested after expiry and recording, so the count is this frame's. A trail that never had two
    // points is not destroyed.
    if (m_Count > 1)
    {
        m_HasShown = true;
    }
    else if (m_Autodestruct && m_HasShown && IsGameRunning())
    {
        // The object is passed by instance ID and destroyed from the delayed call, not in the
        // middle of its own renderer's update.
        DelayedCallManager* const delayedCalls = GetDelayedCallManager();
        Deroz::GameObject* const gameObject = GetGameObjectPtr();
        if (delayedCalls != nullptr && gameObject != nullptr)
            delayedCalls->CallDelayed(&DestroyTrailGameObject, gameObject->GetInstanceID(), nullptr, nullptr,
                                      kAutodestructCallMode, kAutodestructDelay, 0.0f);
    }

    // Points expire with time, not movement, so a resting object needs further updates too.
    QueueSceneUpdate(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    const Transform* const transform = GetTransform();
    if (transform != nullptr)
    {
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    }
    else
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.transformType = 0;
    }
    // Centre and half size: a box from (0, 0, 0) to (4, 2, 0) gives (2, 1, 0) for both. It must be
    // set before the local box, which is derived from it.
    m_TransformInfo.worldAABB = AABB((m_BoundsMax + m_BoundsMin) * 0.5f, (m_BoundsMax - m_BoundsMin) * 0.5f);
    m_TransformInfo.localAABB =
        transform != nullptr
            ? InverseTransformAABB(m_TransformInfo.worldAABB, transform->GetPosition(), transform->GetRotation())
            : m_TransformInfo.worldAABB;
}

void TrailRenderer::PrepareForCamera(BaseRenderer** const renderers, const int count, Camera& camera)
{
    CameraStripBatch batch(camera);
    for (int i = 0; i < count; ++i)
    {
        TrailRenderer& trail = *static_cast<TrailRenderer*>(renderers[i]);
        const int pointCount = trail.m_Count;
        const Transform* const transform = trail.GetTransform();
        // One recorded point is not enough for a ribbon, and a strip already built for this camera
        // is kept.
        if (pointCount < 2 || transform == nullptr || batch.IsBuiltFor(trail.m_Strip))
            continue;

        // One extra point holds the object's current position, which joins the ribbon to the
        // object between recordings.
        const size_t size = sizeof(TrailJobData) + sizeof(Vector3f) * static_cast<size_t>(pointCount + 1);
        TrailJobData* const job =
            new (DEROZ_MALLOC_ALIGNED(MemoryLabel::TempJobAlloc, size, 16)) TrailJobData{{}, trail.m_Parameters};
        Vector3f* const points = job->Points();
        points[0] = transform->GetPosition();
        // Reverses the ring order: with 3 points, points[1] takes GetPoint(2), the newest, and
        // points[3] takes GetPoint(0), the oldest.
        for (int k = 0; k < pointCount; ++k)
            points[k + 1] = trail.GetPoint(pointCount - 1 - k).position;
        // The size comes from the destination, so the gradient there and TrailGradient must keep
        // the same colour layout.
        std::memcpy(job->parameters.gradient, trail.m_Colors.m_Color, sizeof(job->parameters.gradient));
        job->parameters.useGradient = true;
        job->parameters.worldToCamera = batch.GetWorldToCamera();
        job->parameters.cameraToWorld = batch.GetCameraToWorld();
        batch.Add(trail.m_Strip, job->head, 2 * static_cast<uint32_t>(pointCount + 1));
    }
    // Runs only after every block is filled and added; from then on the jobs own the blocks.
    batch.Run(&BuildTrailJob);
}

void TrailRenderer::Render(int, const VertexChannelBindings& channels)
{
    // Zero below two points. With 3 points, 8 vertices were built and 6 are drawn.
    const uint32_t vertexCount = GetDrawnVertexCount();
    if (vertexCount != 0)
        RenderCameraStrip(*this, m_Strip, vertexCount, channels);
}

void TrailRenderer::RenderMultiple(const RenderNode* const nodes, const int count,
                                   const VertexChannelBindings& channels)
{
    // The pair built for the oldest point is not drawn.
    RenderCameraStrips(nodes, count, channels,
                       [](const BaseRenderer& renderer, uint32_t& vertexCount) -> const CameraStrip&
                       {
                           // The nodes passed in must all belong to trail renderers, as the cast
                           // is unchecked.
                           const TrailRenderer& trail = static_cast<const TrailRenderer&>(renderer);
                           vertexCount = trail.GetDrawnVertexCount();
                           return trail.m_Strip;
                       });
}
