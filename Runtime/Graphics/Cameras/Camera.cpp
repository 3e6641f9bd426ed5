/*
 * Implements a camera: its view and projection state, its render targets, and its registration
 * with the render manager. Setters write a field and mark matrices dirty, and the getters rebuild
 * a matrix when it is next asked for, unless a caller has set that matrix by hand. The point
 * conversions work on top of those matrices and of the pixel rectangle, which comes from the
 * current target and the normalized viewport. The aspect follows that rectangle while it is
 * implicit, so a change of target or viewport recomputes it and dirties the projection. Changes of
 * depth or target remove and re-add the camera if it is already in the manager.
 */
#include "Runtime/Graphics/Cameras/Camera.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
// Defaults of a reset camera.
const ColorRGBAf kDefaultCameraBackground(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);

// Registered in InitializeClass under the camera's class ID, which is why the receiver can be cast
// without a check.
void OnCameraTransformChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// A homogeneous result before the divide by w. Callers test w against 1e-7 first, because a point
// in the plane of the eye has no finite projection.
struct CameraVector4
{
    float x, y, z, w;
};

// Treats the vector as a column, so each component is one matrix row times (x, y, z, w). Pass w =
// 1 for a point, so that the translation column applies.
CameraVector4 MultiplyCameraVector4(const Matrix4x4f& m, const float x, const float y, const float z, const float w)
{
    return CameraVector4{m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2) * z + m.Get(0, 3) * w,
                         m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2) * z + m.Get(1, 3) * w,
                         m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 2) * z + m.Get(2, 3) * w,
                         m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 2) * z + m.Get(3, 3) * w};
}

// Tells an affine matrix, such as an orthographic one, from a projective one. The comparison is
// exact, and with such a matrix w stays 1 for points. ScreenToWorldPoint uses it to choose between
// parallel and converging rays.
bool HasAffineBottomRow(const Matrix4x4f& m)
{
    return m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
}

// A singular matrix, such as one set by hand with a zero scale, gives identity rather than the
// undefined contents of a failed inversion.
Matrix4x4f InverseOrIdentity(const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    if (!InvertMatrix4x4_Full(m.m_Data, inverse.m_Data))
        inverse.SetIdentity();
    return inverse;
}

// The hook is optional. Without it one display is assumed, so display index 0 is the one valid
// target.
int CameraDisplayCount()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    return hooks.getDisplayCount != nullptr ? hooks.getDisplayCount() : 1;
}
} // namespace

// The three matrix caches and the non-oblique one start dirty and implicit, so the first getter
// call computes them from the fields. The identity matrices set in the body are just defined
// contents until then.
Camera::Camera(const MemoryLabel label)
    : Behaviour(label), m_FieldOfView(60.0f), m_TargetColorSurfaces(), m_TargetColorCount(1), m_TargetDepthSurface(),
      m_TargetRenderTextures(), m_DepthTexture(nullptr), m_DepthNormalsTexture(nullptr), m_CurrentTarget(nullptr),
      m_TargetDisplay(0), m_TargetEye(3), m_ReplacementTag(), m_ClearFlags(kCameraClearSkybox),
      m_BackGroundColor(kDefaultCameraBackground),
      m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f), m_CullingMask{0xFFFFFFFFu}, m_EventMask(0xFFFFFFFFu),
      m_Depth(0.0f), m_Velocity(0.0f, 0.0f, 0.0f), m_LastPosition(0.0f, 0.0f, 0.0f), m_OrthographicSize(5.0f),
      m_NearClip(0.3f), m_FarClip(1000.0f), m_RenderingPath(kRenderPathUsePlayerSettings), m_LayerCullDistances(),
      m_Aspect(1.0f), m_OpaqueSortMode(0), m_TransparencySortMode(0), m_DepthTextureMode(0),
      m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true), m_DirtyWorldToClipMatrix(true),
      m_DirtyNonObliqueProjectionMatrix(true), m_ImplicitWorldToCameraMatrix(true), m_ImplicitProjectionMatrix(true),
      m_ImplicitNonObliqueProjectionMatrix(true), m_ImplicitAspect(true), m_ImplicitFieldOfView(true),
      m_Orthographic(false), m_OcclusionCulling(true), m_LayerCullSpherical(false), m_HDR(false), m_UsingHDR(false),
      m_IsRendering(false), m_IsCulling(false), m_ClearStencilAfterLighting(false), m_StereoSeparation(0.022f),
      m_StereoConvergence(10.0f), m_StereoMirrorMode(false)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_NonObliqueProjectionMatrix.SetIdentity();
    // One list per camera event; the destructor frees them through the matching destroy call.
    m_CommandBuffers = CreateCommandBufferEventLists(kCameraEventCount);
}

// The render loop is created on demand and may still be null here, which delete accepts.
Camera::~Camera()
{
    delete m_RenderLoop;
    DestroyCommandBufferEventLists(m_CommandBuffers);
}

void Camera::AddImageFilter(const ImageFilterRecord& record)
{
    GetRenderLoop().imageFilters.Add(record);
}

// Does not go through GetRenderLoop: without a render loop no filter was ever added, and creating
// one just to remove from it would be wasted work.
void Camera::RemoveImageFilter(const ImageFilterRecord& record)
{
    if (m_RenderLoop != nullptr)
        m_RenderLoop->imageFilters.Remove(record);
}

// Creates the render loop on first use and keeps it until the destructor. The camera owns it, so
// callers must not delete the returned object.
CameraRenderLoop& Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = new CameraRenderLoop(*this);
    return *m_RenderLoop;
}

Object* Camera::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<Camera>(label, mode);
}

// The base class must be known before a class can name it as its parent, so Behaviour is
// registered first if nothing else has done so.
void Camera::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Camera", sizeof(Camera), &Camera::Produce, false);
}

void Camera::InitializeClass()
{
    // Data saved under the older field name still loads into the field that Transfer calls
    // "orthographic".
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnCameraTransformChanged,
                                              kMessageArgumentInt);
    // Keywords can be created only once the registry exists, so this step is skipped when the
    // class is initialized without it.
    if (ShaderKeywordRegistry::IsInitialized())
    {
        ShaderKeywordRegistry::GetOrCreate("SOFTPARTICLES_ON");
        ShaderKeywordRegistry::GetOrCreate("DEROZ_HDR_ON");
        ShaderKeywordRegistry::GetOrCreate("DEROZ_COLORSPACE_GAMMA");
    }
    // Registered with the same function pointer that CleanupClass unregisters; the two calls must
    // stay paired.
    GfxDeviceCallbacks::Get().releaseResources.Register(&ClearAllCameraIntermediateRenderers);
}

void Camera::CleanupClass()
{
    GfxDeviceCallbacks::Get().releaseResources.Unregister(&ClearAllCameraIntermediateRenderers);
}

// One routine describes the serialized fields for the different transfer types. The names and
// their order form the data layout, so renaming or moving a field affects data that is already
// saved. The spellings with spaces, such as "near clip plane", are part of that layout too.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // A remap pass is concerned with object references alone, and the target texture is the one
    // reference transferred here. A new serialized PPtr member has to be added to this branch as
    // well as to the full list below.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        return;
    }
    else
    {
        transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view", 0x800);
        transfer.Transfer(m_Orthographic, "orthographic");
        // The bool before this is a single byte; aligning puts the float that follows back on its
        // boundary. The pair of bools further down is handled the same way.
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        transfer.Transfer(m_TargetEye, "m_TargetEye");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
        transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
        transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Camera, "Camera", 2)

void Camera::Reset()
{
    Behaviour::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultCameraBackground;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kCameraClearSkybox;
    // The fields above are written directly, not through the setters, so the matrices derived from
    // them have to be marked dirty here.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

// Repairs loaded or edited values. An orthographic camera may keep a zero or negative near plane,
// while a perspective one needs a positive one.
void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, static_cast<int32_t>(kRenderPathUsePlayerSettings),
                                 static_cast<int32_t>(kRenderPathDeferredShading));
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Runs after the near plane is fixed, since the limit depends on it. A perspective camera with
    // near 0 and far 0 ends with near 0.01 and far 0.02, so the depth range is never empty.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

// New field values can change the viewport, the target and the projection, so the matrices are
// marked dirty and an implicit aspect is measured again. The manager is refreshed only when bit 0
// of the mode is clear.
void Camera::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    if ((mode & 1) == 0)
        ReAddToManagerIfAdded();
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
}

// Drops what other systems hold for this camera while the object is still whole, and calls the
// base class last. The hook that removes the LOD state is optional.
void Camera::PrepareForDelete()
{
    ReleaseCameraCommandBuffers(*this);
    if (RenderTexture* const target = GetTargetTexture())
        target->Release();
    ReleaseTemporaries();
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.removeLODCameraState != nullptr)
        hooks.removeLODCameraState(*this);
    Behaviour::PrepareForDelete();
}

void Camera::AddToManager()
{
    GetRenderManager().AddCamera(this);
    // The target or screen size may have changed while the camera was out of the manager, so an
    // implicit aspect is measured again.
    if (m_ImplicitAspect)
        ResetAspect();
    // Starting from the current position with zero velocity keeps a move made while the camera was
    // inactive from appearing as a sudden jump in speed.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // A camera aimed at a display that does not exist turns itself off. With one display, index 0
    // stays enabled and index 1 is disabled.
    if (m_TargetDisplay >= CameraDisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetRenderManager().RemoveCamera(this);
}

// Removing and adding makes the manager take the camera in again with its current depth and
// target. A camera that is not in the manager is left out, so a setter can't activate it by
// accident.
void Camera::ReAddToManagerIfAdded()
{
    if (!IsAddedToManager())
        return;
    GetRenderManager().RemoveCamera(this);
    GetRenderManager().AddCamera(this);
}

// Null when the camera has no game object. Callers then fall back to an identity view and a
// position at the origin.
Transform* Camera::GetTransformPtr() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// --- Properties

void Camera::MarkProjectionDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Stores the value as given. The limits are applied in CheckConsistency, and IsValidToRender turns
// away a camera whose planes can't be used.
void Camera::SetNear(const float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(const float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(const float value)
{
    m_OrthographicSize = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(const bool value)
{
    m_Orthographic = value;
    MarkProjectionDirty();
}

void Camera::SetFieldOfView(const float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

// Makes the aspect explicit: later changes of viewport or target leave it alone until ResetAspect
// is called.
void Camera::SetAspect(const float value)
{
    m_Aspect = value;
    MarkProjectionDirty();
    m_ImplicitAspect = false;
}

// Takes the aspect from the clipped pixel rectangle and makes it implicit again. A 1920 by 1080
// target with a full viewport gives about 1.78. With the left half of the width it gives about
// 0.89, and a zero height gives 1 instead of dividing by zero.
void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect();
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(const float depth)
{
    m_Depth = depth;
    ReAddToManagerIfAdded();
}

// The parameter is really a pointer, so the caller must supply 32 readable floats, one for each
// layer.
void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

// A null tag is stored as an empty string, since a string can't be assigned from a null pointer.
void Camera::SetReplacementShader(Shader* const shader, const char* const tag)
{
    m_ReplacementShader = PPtr<Shader>(shader);
    m_ReplacementTag = tag != nullptr ? tag : "";
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader;
}

// --- Matrices

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Matrix4x4f flip;
        // The transform looks along its positive Z axis while view space looks along negative Z. A
        // point 5 units ahead has local z = 5 and view z = -5.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Transform* const transform = GetTransformPtr();
        Matrix4x4f worldToLocal;
        // The variant without scale keeps a scaled game object from stretching the view and
        // distorting depths.
        if (transform != nullptr)
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        // Filling the cache does not change the camera as callers see it, so the const is cast
        // away here.
        Matrix4x4f& stored = const_cast<Matrix4x4f&>(m_WorldToCameraMatrix);
        MultiplyMatrices4x4(flip, worldToLocal, stored);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

// Builds a projection from the arguments, not from the stored planes, so GetNonObliqueProjection
// can pass another near plane. The orthographic size is half the height: size 5 with aspect 2
// spans -10 to 10 across and -5 to 5 upwards, and the field of view is then ignored.
Matrix4x4f Camera::CalculateProjection(const float nearPlane, const float farPlane, const float fieldOfView,
                                       const float aspect) const
{
    Matrix4x4f matrix;
    if (m_Orthographic)
    {
        const float width = m_OrthographicSize * aspect;
        matrix.SetOrtho(-width, width, -m_OrthographicSize, m_OrthographicSize, nearPlane, farPlane);
    }
    else
    {
        matrix.SetPerspective(fieldOfView, aspect, nearPlane, farPlane);
    }
    return matrix;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        const_cast<Matrix4x4f&>(m_ProjectionMatrix) =
            CalculateProjection(m_NearClip, m_FarClip, GetFieldOfView(), GetAspect());
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

// The projection stands on the left because points are column vectors: the view is applied first.
// Both getters refresh their own caches, so one dirty flag is enough here.
const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    return InverseOrIdentity(GetWorldToCameraMatrix());
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

// Stops the projection from following the planes, field of view and aspect until
// ResetProjectionMatrix is called.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // Zero x and y terms in the depth row mean that the near plane is not tilted, so the matrix
    // also serves as the non-oblique one. A tilted matrix leaves the earlier non-oblique
    // projection in place.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonObliqueProjectionMatrix = false;
    }
}

// The clip matrix must be marked too, since it was built from the matrix that was set by hand.
void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitNonObliqueProjectionMatrix = true;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtyNonObliqueProjectionMatrix = true;
}

// Copies the raw members without refreshing them. Stale implicit matrices do no harm, because
// RestoreMatrixState marks them dirty and they are then rebuilt.
void Camera::SaveMatrixState(CameraMatrixState& out) const
{
    out.worldToCamera = m_WorldToCameraMatrix;
    out.projection = m_ProjectionMatrix;
    out.nonObliqueProjection = m_NonObliqueProjectionMatrix;
    out.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    out.implicitProjection = m_ImplicitProjectionMatrix;
    out.implicitNonObliqueProjection = m_ImplicitNonObliqueProjectionMatrix;
}

void Camera::RestoreMatrixState(const CameraMatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_NonObliqueProjectionMatrix = state.nonObliqueProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = state.implicitProjection;
    m_ImplicitNonObliqueProjectionMatrix = state.implicitNonObliqueProjection;
    // Implicit matrices are recomputed from the current fields, while explicit ones are returned
    // as restored, because their getters skip the rebuild whatever the dirty flag says.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix =
        m_DirtyNonObliqueProjectionMatrix = true;
}

CameraMatrices Camera::GetCameraMatrices() const
{
    return CameraMatrices{GetWorldToCameraMatrix(), GetProjectionMatrix(), GetPosition()};
}

Vector3f Camera::GetPosition() const
{
    const Transform* const transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Moving the camera changes the view and so the clip matrix, but the projection does not depend on
// the transform.
void Camera::OnTransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Returns the near distance that the projection really uses. For an implicit matrix that is the
// field. For a custom one it is read from the matrix, unless the matrix is skewed, off-centre or
// oblique, in which case the field is used as well.
float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f ||
        m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The sum of the depth and w rows is the near clip plane, and dividing by the length of its
    // normal gives a distance. With near 1 and far 3 the depth row ends in (-2, -3) and the w row
    // in (-1, 0): the normal is -3 and the result is 3 / 3 = 1.
    const Vector3f normal(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f ||
        m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The far plane is the w row minus the depth row. With near 1 and far 3 the normal is -1 + 2 =
    // 1 and the offset is 0 + 3, which gives 3.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

// Gives a projection with an untilted near plane at the requested distance and the camera's own
// far plane. The implicit case computes it from the fields; the explicit case rescales the stored
// matrix.
Matrix4x4f Camera::GetNonObliqueProjection(const float nearPlane) const
{
    if (m_ImplicitNonObliqueProjectionMatrix)
    {
        if (m_DirtyNonObliqueProjectionMatrix)
        {
            m_NonObliqueProjectionMatrix = CalculateProjection(m_NearClip, m_FarClip, GetFieldOfView(), GetAspect());
            m_DirtyNonObliqueProjectionMatrix = false;
        }
        return CalculateProjection(nearPlane, m_FarClip, GetFieldOfView(), GetAspect());
    }
    // Recovers the frustum from the stored matrix: its size on the camera's near plane, and where
    // the view axis crosses it, 0.5 being the centre. The window grows in proportion to the
    // distance, so the angles stay the same. With near 0.3, a first term of 1 and a requested
    // plane of 0.6, the width is 0.6, the scale is 2 and the sides lie at -0.6 and 0.6.
    const Matrix4x4f& n = m_NonObliqueProjectionMatrix;
    const float scale = nearPlane / m_NearClip;
    const float width = 2.0f * m_NearClip / n.Get(0, 0);
    const float height = 2.0f * m_NearClip / n.Get(1, 1);
    const float x = (n.Get(0, 2) + 1.0f) * 0.5f;
    const float y = (n.Get(1, 2) + 1.0f) * 0.5f;
    Matrix4x4f result;
    result.SetFrustum(scale * width * (x - 1.0f), scale * width * x, scale * height * (y - 1.0f), scale * height * y,
                      nearPlane, m_FarClip);
    return result;
}

// --- Viewport and conversions

Rectf Camera::GetPixelRect() const
{
    float width = 0.0f;
    float height = 0.0f;
    if (const RenderTexture* const target = GetTargetTexture())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
    }
    else if (m_TargetColorSurfaces[0].IsValid())
    {
        width = static_cast<float>(m_TargetColorSurfaces[0].object->width);
        height = static_cast<float>(m_TargetColorSurfaces[0].object->height);
    }
    else if (const ScreenManager* const screen = GetScreenManagerPtr())
    {
        // Only display 0 exists on this platform: every camera measures the screen.
        width = static_cast<float>(screen->GetWidth());
        height = static_cast<float>(screen->GetHeight());
    }
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = v.x * width;
    const float y = v.y * height;
    // Clips the viewport to the target, keeping the right and top edges in place. On an 800 pixel
    // width, x = -0.25 and width = 0.5 run from -200 to 200, which gives x = 0 and width 200. A
    // viewport wholly outside gets size 0, not a negative one.
    const float clippedX = std::max(x, 0.0f);
    const float clippedY = std::max(y, 0.0f);
    return Rectf(clippedX, clippedY, std::max(0.0f, std::min(x + v.width * width, width) - clippedX),
                 std::max(0.0f, std::min(y + v.height * height, height) - clippedY));
}

Rectf Camera::GetPixelRectRounded() const
{
    const RectInt rounded = RoundRectToPixels(GetPixelRect());
    return Rectf(static_cast<float>(rounded.x), static_cast<float>(rounded.y), static_cast<float>(rounded.width),
                 static_cast<float>(rounded.height));
}

// Checks that the viewport has an area and overlaps the target, and that the projection can be
// built. The tests are written as negated comparisons so that a NaN fails them too.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (!(v.width > 1e-5f) || !(v.height > 1e-5f))
        return false;
    if (!(v.x < 1.0f) || !(v.x + v.width > 0.0f) || !(v.y < 1.0f) || !(v.y + v.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    // An orthographic camera has no limit on its near plane and may have a negative size, but a
    // size near zero would collapse the view.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

// Returns pixel x and y, with z as the distance along the view direction in world units, not the
// depth buffer value. The z is negative for a point behind the camera. A point whose clip w is
// near zero can't be projected and gives the zero vector with success set to false.
Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* const success) const
{
    const Rectf r = GetPixelRectRounded();
    const CameraVector4 clip = MultiplyCameraVector4(GetWorldToClipMatrix(), point.x, point.y, point.z, 1.0f);
    if (std::fabs(clip.w) <= 1e-7f)
    {
        if (success != nullptr)
            *success = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // View space looks along negative Z, so this axis points backwards, and the dot product below
    // is negated to count forward distance as positive.
    const Vector3f back = cameraToWorld.GetAxisZ();
    if (success != nullptr)
        *success = true;
    // Maps clip coordinates from -1..1 to the rectangle. With x = 100 and width 400, a clip
    // position of 0.5 lands on 100 + 1.5 * 200 = 400.
    return Vector3f(r.x + (clip.x / clip.w + 1.0f) * r.width * 0.5f, r.y + (clip.y / clip.w + 1.0f) * r.height * 0.5f,
                    -Dot(point - GetPosition(), back));
}

// The inverse of WorldToScreenPoint: point.z is the wanted distance along the view direction. It
// unprojects one point on the pixel's ray and then slides it to that distance.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* const success) const
{
    const Rectf r = GetPixelRectRounded();
    const Matrix4x4f inverse = InverseOrIdentity(GetWorldToClipMatrix());
    const float u = (point.x - r.x) * 2.0f / r.width - 1.0f;
    const float v = (point.y - r.y) * 2.0f / r.height - 1.0f;
    // The depth 0.95 just selects some point on the ray inside the clip range; the result is moved
    // to the requested distance afterwards, so it does not show in the answer.
    const CameraVector4 p = MultiplyCameraVector4(inverse, u, v, 0.95f, 1.0f);
    if (success != nullptr)
        *success = false;
    if (std::fabs(p.w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f world(p.x / p.w, p.y / p.w, p.z / p.w);
    const Vector3f position = GetPosition();
    const Vector3f forward = -GetCameraToWorldMatrix().GetAxisZ();
    const Vector3f delta = world - position;
    const float depth = Dot(delta, forward);
    // The perspective case below divides by this depth, so a point level with the camera is
    // reported as a failure.
    if (std::fabs(depth) < 1e-6f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (success != nullptr)
        *success = true;
    // Perspective rays meet at the camera, so the offset is scaled: with depth 8 and point.z 2 it
    // shrinks to a quarter. Orthographic rays are parallel, so the point moves along the forward
    // axis instead, here 6 units back.
    if (!HasAffineBottomRow(inverse))
        return position + delta * (point.z / depth);
    return world - forward * (depth - point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    const Rectf p = GetPixelRect();
    const Vector3f screen = WorldToScreenPoint(point);
    return Vector3f((screen.x - p.x) / p.width, (screen.y - p.y) / p.height, screen.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf p = GetPixelRect();
    return Vector3f((point.x - p.x) / p.width, (point.y - p.y) / p.height, point.z);
}

// Turns the 0..1 position into pixels and leaves the distance in z unchanged, as
// ScreenToWorldPoint expects.
Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    const Rectf p = GetPixelRect();
    return ScreenToWorldPoint(Vector3f(p.x + point.x * p.width, p.y + point.y * p.height, point.z));
}

// Uses the projection alone, so the result is relative to the camera and not to the world. The z
// passed in is returned unchanged, and x and y are 0 when w is near zero.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    const Matrix4x4f inverse = InverseOrIdentity(GetProjectionMatrix());
    const CameraVector4 q = MultiplyCameraVector4(inverse, 2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f,
                                                  2.0f * ((point.z - m_NearClip) / m_FarClip) - 1.0f, 1.0f);
    if (std::fabs(q.w) > 1e-7f)
        return Vector3f(q.x / q.w, q.y / q.w, point.z);
    return Vector3f(0.0f, 0.0f, point.z);
}

// The ray starts on the near plane, not at the camera. If a conversion fails, it starts at the
// camera position and points along world Z, so the direction is still a unit vector.
CameraRay Camera::ScreenPointToRay(const float x, const float y) const
{
    const Vector3f position = GetPosition();
    const CameraRay failed{position, Vector3f(0.0f, 0.0f, 1.0f)};
    bool ok = false;
    const Vector3f a = ScreenToWorldPoint(Vector3f(x, y, m_NearClip), &ok);
    if (!ok)
        return failed;
    // Orthographic rays all run along the view axis, so one converted point is enough. In
    // perspective the direction differs by pixel and needs a second point, 1000 units deeper.
    if (m_Orthographic)
        return CameraRay{a, Normalize(-GetCameraToWorldMatrix().GetAxisZ())};
    const Vector3f b = ScreenToWorldPoint(Vector3f(x, y, m_NearClip + 1000.0f), &ok);
    if (!ok)
        return failed;
    return CameraRay{a, Normalize(b - a)};
}

// Converts the two ends of one horizontal viewport edge at the far distance and measures between
// them. This covers both projection types and matrices set by hand.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf p = GetPixelRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(p.x, p.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(p.x + p.width, p.y, m_FarClip));
    return Magnitude(right - left);
}

// --- Targets

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

// Without a texture the camera targets the back buffer, or empty handles when there is no graphics
// device yet. The one-element array lives on the stack, which is enough because SetTargetBuffers
// copies its elements.
void Camera::SetTargetTexture(RenderTexture* const texture)
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    if (texture != nullptr)
    {
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (IsGfxDeviceAvailable())
    {
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    RenderTexture* textures[1] = {texture};
    SetTargetBuffers(texture, 1, &color, depth, textures);
}

// The common path for target changes. The count is clamped to at least 1, so colors must point to
// one handle or more, while textures may be null.
void Camera::SetTargetBuffers(RenderTexture* const texture, int count, const RenderSurfaceHandle* const colors,
                              const RenderSurfaceHandle depth, RenderTexture* const* const textures)
{
    count = std::clamp(count, 1, kMaxCameraTargets);
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    // The same texture again changes nothing. Without a texture the ID is 0 both before and after,
    // so the surfaces themselves have to be compared to notice a change.
    if (textureID == m_TargetTexture.GetInstanceID())
    {
        if (texture != nullptr)
            return;
        bool unchanged = count == m_TargetColorCount && depth.object == m_TargetDepthSurface.object;
        for (int i = 0; unchanged && i < count; ++i)
            unchanged = colors[i].object == m_TargetColorSurfaces[i].object;
        if (unchanged)
            return;
    }
    m_TargetTexture.SetInstanceID(textureID);
    // Slots past the count are cleared so that no handle of an earlier, larger set of targets
    // remains.
    for (int i = 0; i < kMaxCameraTargets; ++i)
    {
        m_TargetColorSurfaces[i] = i < count ? colors[i] : RenderSurfaceHandle();
        m_TargetRenderTextures[i] = i < count && textures != nullptr ? textures[i] : nullptr;
    }
    m_TargetColorCount = count;
    m_TargetDepthSurface = depth;
    // Must follow the assignments above, because the pixel rectangle is measured from the new
    // texture or surface.
    if (m_ImplicitAspect)
        ResetAspect();
    ReAddToManagerIfAdded();
}

// Forgets the target surfaces when one of them, or the target texture, is released, so that no
// handle to a freed surface is used. The texture reference itself is kept. The message is for
// cameras given bare buffers, where no texture reference is set.
void Camera::OnRenderBufferReleased(const RenderSurfaceHandle surface, RenderTexture* const texture)
{
    bool surfaceMatch = false;
    if (surface.IsValid())
    {
        for (int i = 0; i < m_TargetColorCount; ++i)
            surfaceMatch = surfaceMatch || m_TargetColorSurfaces[i].object == surface.object;
        surfaceMatch = surfaceMatch || m_TargetDepthSurface.object == surface.object;
    }
    const bool textureMatch = texture != nullptr && texture->GetInstanceID() == m_TargetTexture.GetInstanceID();
    if (!surfaceMatch && !textureMatch)
        return;
    m_TargetColorSurfaces[0] = RenderSurfaceHandle();
    m_TargetDepthSurface = RenderSurfaceHandle();
    m_TargetColorCount = 1;
    if (surfaceMatch && m_TargetTexture.IsNull())
        ErrorStringObject("Releasing render texture whose render buffer is set as Camera's target buffer with "
                          "Camera.SetTargetBuffers!",
                          GetInstanceID());
}

// Matches valid handles only, since two empty ones would compare equal and detach a camera that
// has no surface. Returns whether the camera was detached.
bool Camera::DetachFromDisplaySurfaces(const RenderSurfaceHandle color, const RenderSurfaceHandle depth)
{
    bool match = depth.IsValid() && m_TargetDepthSurface == depth;
    for (int i = 0; !match && i < m_TargetColorCount; ++i)
        match = color.IsValid() && m_TargetColorSurfaces[i] == color;
    if (!match)
        return false;
    const RenderSurfaceHandle none;
    SetTargetBuffers(nullptr, 1, &none, none, nullptr);
    return true;
}

// Two empty handles can't match a camera, so the search over the objects is skipped. Otherwise
// returns the number of cameras that let go of a surface.
int DetachCamerasFromDisplaySurfaces(const RenderSurfaceHandle color, const RenderSurfaceHandle depth)
{
    if (!color.IsValid() && !depth.IsValid())
        return 0;
    dynamic_array<Object*> cameras(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Camera::kClassID, cameras, false);
    int detached = 0;
    for (Object* const object : cameras)
    {
        if (static_cast<Camera*>(object)->DetachFromDisplaySurfaces(color, depth))
            ++detached;
    }
    return detached;
}

// Compares instance IDs, and ignores textures that this camera does not target. It switches to the
// back buffer first and then logs the message.
void Camera::OnRenderTextureReleased(RenderTexture* const texture)
{
    if (texture == nullptr || texture->GetInstanceID() != m_TargetTexture.GetInstanceID())
        return;
    SetTargetTexture(nullptr);
    ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
}

void Camera::ClearIntermediateRenderers(const int start)
{
    m_IntermediateRenderers.Clear(start);
}

// Copies the placement, the layer and the settings listed below. The transform and the layer are
// skipped when either camera lacks them, and the settings are copied in any case.
void Camera::CopyFrom(const Camera& other)
{
    Transform* const transform = GetTransformPtr();
    const Transform* const otherTransform = other.GetTransformPtr();
    if (transform != nullptr && otherTransform != nullptr)
    {
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        // Normalizing keeps rounding errors in the source rotation from building up over repeated
        // copies.
        transform->SetRotation(Normalize(otherTransform->GetRotation()));
    }
    if (GetGameObjectPtr() != nullptr && other.GetGameObjectPtr() != nullptr)
        GetGameObject().SetLayer(other.GetGameObject().GetLayer());

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The view, projection and clip matrices go together with their dirty and implicit flags, so a
    // stale cache stays marked as stale and a matrix set by hand stays explicit. The flags come
    // after the transform changes above, which can mark matrices dirty themselves.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_ImplicitFieldOfView = other.m_ImplicitFieldOfView;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTarget = other.m_CurrentTarget;
    m_TargetColorCount = other.m_TargetColorCount;
    // Copies handles and pointers, not surfaces, so both cameras then draw to the same targets.
    // Unused slots are included, which also clears leftovers here.
    for (int i = 0; i < kMaxCameraTargets; ++i)
    {
        m_TargetColorSurfaces[i] = other.m_TargetColorSurfaces[i];
        m_TargetRenderTextures[i] = other.m_TargetRenderTextures[i];
    }
    m_TargetDepthSurface = other.m_TargetDepthSurface;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLighting = other.m_ClearStencilAfterLighting;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
}
