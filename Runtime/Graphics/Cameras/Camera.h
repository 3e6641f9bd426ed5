#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/IntermediateRendererList.h"
#include "Runtime/Graphics/Device/RenderSurface.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class RenderTexture;
class Texture;
class Shader;
class Transform;
class CullResults;
struct CullingParameters;
class CameraRenderLoop;
class CommandBufferEventLists;
struct ImageFilterRecord;
struct ShaderPassContext;
namespace Deroz
{
class Material;
}

// The matrices one render of a camera uses.
struct CameraMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};

// What SaveMatrixState keeps and RestoreMatrixState puts back.
struct CameraMatrixState
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f nonObliqueProjection;
    bool implicitWorldToCamera;
    bool implicitProjection;
    bool implicitNonObliqueProjection;
};

struct CameraRay
{
    Vector3f origin;
    Vector3f direction;
};

// One camera's cull, consumed by its render: the scene's culling record (made
// and destroyed by the scene cull, null while none is installed), the
// replacement the cull used and whether the cull ran to its end.
struct CameraCullOutput
{
    CullResults* sceneResults = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    bool valid = false;
};

// Render flag bits of Camera::Render.
enum CameraRenderFlags : uint32_t
{
    kRenderEvenWhenDisabled = 1 << 0,
    kRenderSetTargetAndViewport = 1 << 1,
    kRenderPrepareImageFilters = 1 << 2,
    kRenderNoStateSave = 1 << 3,
    kRenderFiltersActiveTarget = 1 << 4,
    kRenderNoScriptMessages = 1 << 5,
    kRenderKeepIntermediateRenderers = 1 << 6,
    kRenderNoTargetCopy = 1 << 7,
};

// Request flag bits of a cull (Camera::CullWithReplacement).
enum CullRequestFlags : uint32_t
{
    kCullEvenWhenDisabled = 1 << 0,
    kCullUseOcclusion = 1 << 1,
    kCullShadows = 1 << 2,
};

enum CameraClearMode : uint32_t
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepthOnly = 3,
    kCameraClearNothing = 4,
};

enum RenderingPath : int32_t
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
    kRenderPathDeferredShading = 3,
};

constexpr int kMaxCameraTargets = 8;

enum CullingPlaneIndex : int
{
    kCullingPlaneLeft = 0,
    kCullingPlaneRight = 1,
    kCullingPlaneBottom = 2,
    kCullingPlaneTop = 3,
    kCullingPlaneNear = 4,
    kCullingPlaneFar = 5,
};

// The camera-derived values of a cull: frustum planes (exact near and far
// planes from the transform while the view is implicit), the per-layer far
// distances and the camera's shape.
struct CameraCullingValues
{
    Plane planes[6];
    // Mode 1: planes at far-plane base + distance; mode 2: radii around the camera.
    float layerFarCullDistances[32];
    int layerCullMode;
    float farPlaneBase;
    bool orthographic;
    Vector3f position;
    float fieldOfView;
    float orthographicSize;
    int pixelHeight;
    Matrix4x4f worldToClip;
    uint32_t cullingMask;
};

// The clear mask (bit 0 colour, 1 depth, 2 stencil) of a camera clear mode.
uint32_t CameraClearMask(uint32_t clearFlags);
// The background as cleared: converted to linear channel by channel in linear colour space.
ColorRGBAf CameraClearColor(const ColorRGBAf& background, bool linear);

// The device state around a camera render made by a script: the current
// camera, the active render texture, sRGB write, viewport, matrices and the
// two depth-texture globals.
class SavedRenderingState
{
public:
    void Save(ShaderPassContext& context);
    void Restore(ShaderPassContext& context);

private:
    int32_t m_CameraID = 0;
    RenderTexture* m_ActiveTexture = nullptr;
    bool m_SRGBWrite = false;
    RectInt m_Viewport{};
    Matrix4x4f m_Projection;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    int32_t m_DepthTextureID = 0;
    int32_t m_DepthTextureDimension = 0;
    int32_t m_DepthNormalsTextureID = 0;
    int32_t m_DepthNormalsTextureDimension = 0;
    bool m_HasDevice = false;
};

// Every camera, enabled or not, drawing into a detached display's colour or
// depth surface returns to the default target; the number that did.
int DetachCamerasFromDisplaySurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// The component that renders the scene from its transform's point of view.
// Matrices are cached and rebuilt lazily; the camera takes part in rendering
// through the render manager while it is enabled and active.
class Camera : public Behaviour
{
public:
    static constexpr int32_t kClassID = 20;

    explicit Camera(MemoryLabel label);
    ~Camera() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // The renamed field, the camera's keywords and the transform-changed handler.
    static void InitializeClass();
    static void CleanupClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // --- Properties.
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetNear(float value);
    void SetFar(float value);
    void SetOrthographicSize(float value);
    void SetOrthographic(bool value);
    void SetFieldOfView(float degrees);
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float value);
    void ResetAspect();
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    // Re-sorts a registered camera among the others.
    void SetDepth(float depth);
    int GetRenderingPathSetting() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool IsUsingHDR() const { return m_UsingHDR; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display) { m_TargetDisplay = display; }
    int GetTargetEye() const { return m_TargetEye; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetReplacementShader(Shader* shader, const char* tag);
    Shader* GetReplacementShader() const;
    const char* GetReplacementTag() const { return m_ReplacementTag.c_str(); }
    bool GetClearStencilAfterLighting() const { return m_ClearStencilAfterLighting; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }

    // --- Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    void SaveMatrixState(CameraMatrixState& out) const;
    void RestoreMatrixState(const CameraMatrixState& state);
    CameraMatrices GetCameraMatrices() const;
    Vector3f GetPosition() const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Matrix4x4f GetNonObliqueProjection(float nearPlane) const;
    Matrix4x4f CalculateProjection(float nearPlane, float farPlane, float fieldOfView, float aspect) const;
    // The transform moved: the view-dependent matrices are rebuilt on next use.
    void OnTransformChanged();

    // --- Viewport and conversions.
    Rectf GetPixelRect() const;
    Rectf GetPixelRectRounded() const;
    bool IsValidToRender() const;
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* success = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* success = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    CameraRay ScreenPointToRay(float x, float y) const;
    float GetFarPlaneWorldWidth() const;

    // --- Targets.
    RenderTexture* GetTargetTexture() const;
    int32_t GetTargetTextureID() const { return m_TargetTexture.GetInstanceID(); }
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* textures);
    int GetTargetColorCount() const { return m_TargetColorCount; }
    RenderSurfaceHandle GetTargetColorSurface(int index) const { return m_TargetColorSurfaces[index]; }
    RenderSurfaceHandle GetTargetDepthSurface() const { return m_TargetDepthSurface; }
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    void SetCurrentTarget(RenderTexture* texture) { m_CurrentTarget = texture; }
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    void OnRenderBufferReleased(RenderSurfaceHandle surface, RenderTexture* texture);
    void OnRenderTextureReleased(RenderTexture* texture);
    // A display's surfaces went away: a camera drawing into its colour or its
    // depth surface returns to the default target. True when it did.
    bool DetachFromDisplaySurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    void CopyFrom(const Camera& other);
    // The camera's render-loop record, made on first use.
    CameraRenderLoop& GetRenderLoop();
    const CameraRenderLoop* PeekRenderLoop() const { return m_RenderLoop; }
    // Image filters of behaviours with an image-filter callback, kept by the render loop.
    void AddImageFilter(const ImageFilterRecord& record);
    void RemoveImageFilter(const ImageFilterRecord& record);
    bool IsRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }
    // The command buffers attached to the camera's events.
    CommandBufferEventLists* GetCommandBuffers() const { return m_CommandBuffers; }
    // The one-frame renderers only this camera draws.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers(int start);

    // --- Cull and render.
    void CalculateCullingValues(CameraCullingValues& out) const;
    // A frame cull: shadow culling, occlusion when the camera asks for it.
    void Cull(CameraCullOutput& results);
    // requestFlags: CullRequestFlags.
    void CullWithReplacement(CameraCullOutput& results, Shader* replacement, const char* tag, uint32_t requestFlags);
    void Render(CameraCullOutput& results, ShaderPassContext& context, const CameraMatrices* matrices,
                uint32_t renderFlags);
    void StandaloneRender(uint32_t renderFlags, Shader* replacement, const char* tag);
    // Renders the faces of the mask (bit i: face i, +x -x +y -y +z -z) from the
    // camera's position into a readable Cubemap or a cube render texture, with
    // a 90 degree square view and the forward path. False (logged against the
    // camera) for a target that cannot take it; the camera is left as it was.
    // The culling callback goes to each face's cull results.
    bool RenderToCubemap(Texture* target, uint32_t faceMask,
                         void (*cullingCallback)(CullingParameters& parameters) = nullptr);

    // --- Per-render set-up.
    void SetupRender(ShaderPassContext& context, const CameraMatrices& matrices, uint32_t renderFlags);
    int GetRenderingPath() const;
    bool CalculateUsingHDR() const;
    bool NeedsIntermediateTarget() const;
    bool CanRenderDirectly(bool needsIntermediate) const;
    int GetTargetAntiAliasing() const;
    // Makes the chosen target active; true when its first colour surface is a back-buffer one.
    bool SetActiveTarget();
    Rectf GetCurrentTargetRect() const;
    void SetCameraShaderProps(ShaderPassContext& context, const CameraMatrices& matrices);
    void PrepareDepthTextures(const CameraCullOutput& results, ShaderPassContext& context);
    // Shadows on for the quality level with a shadow distance above 0, and no
    // oblique projection.
    bool CanUseScreenSpaceShadows() const;
    void ClearCamera(bool colorOnly);
    void RenderSkybox();
    Deroz::Material* GetSkyboxMaterial() const;
    // Returns the per-render temporaries: command-buffer, depth, render-loop and shadow textures.
    void ReleaseTemporaries();

    // Fields serialized and copied as they stand; the managed API and the
    // render loops read them.
    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_NonObliqueProjectionMatrix;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    Transform* GetTransformPtr() const;
    void MarkProjectionDirty();
    void ReAddToManagerIfAdded();
    uint32_t GetCullRequestFlags() const;
    void CullImpl(CameraCullOutput& results, Shader* replacement, int32_t replacementTag, uint32_t requestFlags);
    bool IsDeferredPath(int path) const
    {
        return path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading;
    }
    void RenderDepthTexture(CameraCullOutput& results, ShaderPassContext& context);
    void RenderDepthNormalsTexture(CameraCullOutput& results, ShaderPassContext& context);

    float m_FieldOfView;
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorSurfaces[kMaxCameraTargets];
    int m_TargetColorCount;
    RenderSurfaceHandle m_TargetDepthSurface;
    RenderTexture* m_TargetRenderTextures[kMaxCameraTargets];
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    CameraRenderLoop* m_RenderLoop = nullptr;
    CommandBufferEventLists* m_CommandBuffers = nullptr;
    IntermediateRendererList m_IntermediateRenderers;
    RenderTexture* m_CurrentTarget;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    PPtr<Shader> m_ReplacementShader;
    EngineString m_ReplacementTag;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_NearClip;
    float m_FarClip;
    int32_t m_RenderingPath;
    float m_LayerCullDistances[32];
    float m_Aspect;
    int32_t m_OpaqueSortMode;
    int32_t m_TransparencySortMode;
    int32_t m_DepthTextureMode;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    mutable bool m_DirtyNonObliqueProjectionMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitNonObliqueProjectionMatrix;
    bool m_ImplicitAspect;
    bool m_ImplicitFieldOfView;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_IsCulling;
    bool m_ClearStencilAfterLighting;
    float m_StereoSeparation;
    float m_StereoConvergence;
    bool m_StereoMirrorMode;
};
