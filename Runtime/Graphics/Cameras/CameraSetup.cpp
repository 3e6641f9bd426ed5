// What a camera decides and sets up for each render: path, HDR, target,
// viewport, matrices and built-in camera values, depth textures, clear and skybox.

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Cameras/RenderTargetClears.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
constexpr int kLinearColorSpace = 1;

int QualityAntiAliasing()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

bool QualitySoftParticles()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softParticles;
}

bool HasMultisampleRenderTextures()
{
    return GetGraphicsCaps().hasMultisampleRenderbuffers;
}

bool IsRenderTextureFormatSupported(const int format)
{
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format] != 0;
}

// Screen-space shadows of a directional light are collected from the camera's
// depth texture.
bool WantsScreenSpaceShadowDepth(const CameraCullOutput& results)
{
    // Needs the cull's light counts, so the answer is false without a scene record. It is also
    // false when the cull uses a replacement shader that is not supported.
    const GraphicsSettings* const settings = GetGraphicsSettingsPtr();
    if (settings == nullptr || !settings->GetUseScreenSpaceShadows() || results.sceneResults == nullptr)
        return false;
    if (results.replacementShader != nullptr && !results.replacementShader->IsSupported())
        return false;
    return results.sceneResults->lightCounts.anyDirectionalShadows != 0;
}

// Switches the keyword off explicitly as well as on, since the context's set carries over from one
// camera to the next. A negative index from the registry is ignored.
void SetKeyword(ShaderKeywordSet& keywords, const char* const name, const bool enabled)
{
    const int index = ShaderKeywordRegistry::GetOrCreate(name);
    if (index < 0)
        return;
    if (enabled)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}

void SetBuiltinVector(BuiltinShaderParamValues& values, const char* const name, const Vector4f& value)
{
    int index = -1;
    if (BuiltinShaderParamNames::FindVector(name, index))
        values.GetVector(index) = value;
}

void SetBuiltinMatrix(BuiltinShaderParamValues& values, const char* const name, const Matrix4x4f& value)
{
    int index = -1;
    if (BuiltinShaderParamNames::FindMatrix(name, index))
        values.GetMatrix(index) = value;
}

void SetGlobalCameraTexture(ShaderPassContext& context, const char* const name, RenderTexture* const texture)
{
    context.properties.SetTextureID(FastPropertyName(name), texture != nullptr ? texture->GetTextureID() : 0,
                                    texture != nullptr ? texture->GetDimension() : 0);
}

bool IsOpenGLFamily(const GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}
} // namespace

// Depth-only clears take the stencil along but keep colour. A value outside the four modes clears
// everything, as the skybox and solid colour modes do.
uint32_t CameraClearMask(const uint32_t clearFlags)
{
    switch (clearFlags)
    {
    case kCameraClearSkybox:
    case kCameraClearSolidColor:
        return kClearAll;
    case kCameraClearDepthOnly:
        return kClearDepth | kClearStencil;
    case kCameraClearNothing:
        return 0;
    default:
        return kClearAll;
    }
}

// In linear space the gamma-encoded background is converted per channel, so 0.5 becomes about
// 0.21; alpha is not a colour and passes unchanged.
ColorRGBAf CameraClearColor(const ColorRGBAf& background, const bool linear)
{
    if (!linear)
        return background;
    return ColorRGBAf(GammaToLinearSpace(background.r), GammaToLinearSpace(background.g),
                      GammaToLinearSpace(background.b), background.a);
}

// Resolves the path the camera can really use: its own or the player settings' choice, with a
// deferred path replaced by forward unless each condition below holds. HDR, target and depth
// decisions ask this method instead of reading m_RenderingPath.
int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* const settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetRenderingPath() : kRenderPathForward;
    }
    if (!IsDeferredPath(path))
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = path == kRenderPathDeferredShading ? caps.hasDeferredShading : caps.hasPrePassRenderLoop;
    // Non-zero x and y terms in the projection's depth row come with an oblique near plane. Depth
    // then no longer depends on view z alone, so deferred is refused, as it is for an orthographic
    // camera.
    const Matrix4x4f& projection = GetProjectionMatrix();
    if (supported && !m_Orthographic && caps.supportsRenderTextures && projection.Get(2, 0) == 0.0f &&
        projection.Get(2, 1) == 0.0f)
        return path;
    return kRenderPathForward;
}

// HDR has to be switched on and the device's default HDR format supported. Quality antialiasing
// rules it out outside the deferred paths: with 4 samples a forward camera gets false, while a
// deferred one goes on to the last check.
bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR || !IsGfxDeviceAvailable())
        return false;
    if (!IsRenderTextureFormatSupported(GetGfxDevice().GetDefaultHDRRTFormat()))
        return false;
    const int path = GetRenderingPath();
    if (QualityAntiAliasing() != 0 && !IsDeferredPath(path))
        return false;
    // Deferred shading with HDR needs the device's deferred shading support.
    return path != kRenderPathDeferredShading || GetGraphicsCaps().hasDeferredShading;
}

// Tells SetupRender whether to draw into a temporary first. The order matters: a deferred path
// needs one regardless of the rest, while multisampling above 1 rules one out before the image
// filters are asked.
bool Camera::NeedsIntermediateTarget() const
{
    if (IsDeferredPath(GetRenderingPath()))
        return true;
    if (HasMultisampleRenderTextures() && QualityAntiAliasing() > 1)
        return false;
    return CameraHasImageFilters(*this);
}

// True lets SetupRender skip the image filters' temporary. That takes a camera without a target
// texture or off-screen colour surface, and then either multisampling of at least 2 or a clear
// mode that keeps the colour already there.
bool Camera::CanRenderDirectly(const bool needsIntermediate) const
{
    if (needsIntermediate || GetTargetTexture() != nullptr)
        return false;
    if (m_TargetColorSurfaces[0].IsValid() && !m_TargetColorSurfaces[0].object->backBuffer)
        return false;
    if (QualityAntiAliasing() >= 2 && HasMultisampleRenderTextures())
        return true;
    return m_ClearFlags != kCameraClearSkybox && m_ClearFlags != kCameraClearSolidColor;
}

int Camera::GetTargetAntiAliasing() const
{
    const RenderTexture* const target = GetTargetTexture();
    if (target != nullptr && HasMultisampleRenderTextures() && !IsDeferredPath(GetRenderingPath()))
        return target->GetAntiAliasing();
    return 1;
}

// A temporary is covered from its corner, wherever the camera's viewport lies. A camera on the
// right half of an 800x600 screen has a pixel rect starting at x = 400, but a 400x600 temporary
// gives (0, 0, 400, 600).
Rectf Camera::GetCurrentTargetRect() const
{
    if (m_CurrentTarget == nullptr || m_CurrentTarget == GetTargetTexture())
        return GetPixelRect();
    return Rectf(0.0f, 0.0f, static_cast<float>(m_CurrentTarget->GetWidth()),
                 static_cast<float>(m_CurrentTarget->GetHeight()));
}

// Binds the current target, or the camera's own surfaces when there is none, and returns whether
// drawing now goes to the back buffer. Without a device the answer is true.
bool Camera::SetActiveTarget()
{
    if (!m_TargetColorSurfaces[0].IsValid() && IsGfxDeviceAvailable())
        m_TargetColorSurfaces[0] = GetGfxDevice().GetBackBufferColorSurface();
    RenderSurfaceHandle depth = m_TargetDepthSurface;
    if (!depth.IsValid() && IsGfxDeviceAvailable())
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    if (m_CurrentTarget != nullptr)
    {
        RenderSurfaceHandle color = m_CurrentTarget->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {m_CurrentTarget};
        RenderTexture::SetRenderTargets(1, &color, m_CurrentTarget->GetDepthSurfaceHandle(), textures, 0, -1, 0);
    }
    else
    {
        m_CurrentTarget = m_TargetRenderTextures[0];
        RenderTexture::SetRenderTargets(m_TargetColorCount, m_TargetColorSurfaces, depth, m_TargetRenderTextures, 0, -1,
                                        0);
    }
    if (!IsGfxDeviceAvailable())
        return true;
    const RenderSurfaceHandle active = GetGfxDevice().GetActiveRenderColorSurface(0);
    return !active.IsValid() || active.object->backBuffer;
}

// Chooses the target and passes the camera's state to device and shaders. Render adds
// kRenderPrepareImageFilters to its flags, while the depth passes and SavedRenderingState::Restore
// pass 0 and take care of target and viewport themselves. Without a device it stops once the
// target is chosen.
void Camera::SetupRender(ShaderPassContext& context, const CameraMatrices& matrices, const uint32_t renderFlags)
{
    m_UsingHDR = CalculateUsingHDR();
    SetKeyword(context.keywords, "DEROZ_HDR_ON", m_UsingHDR);
    SetKeyword(context.keywords, "DEROZ_COLORSPACE_GAMMA", GetActiveColorSpace() != kLinearColorSpace);

    const bool needsIntermediate = NeedsIntermediateTarget();
    const int antiAliasing = GetTargetAntiAliasing();
    if ((renderFlags & kRenderPrepareImageFilters) != 0)
        CameraStep::PrepareImageFilters(*this, needsIntermediate, m_UsingHDR, antiAliasing);

    RenderTexture* const targetTexture = GetTargetTexture();
    m_CurrentTarget = nullptr;
    if (!CanRenderDirectly(needsIntermediate))
    {
        if ((renderFlags & kRenderFiltersActiveTarget) != 0)
        {
            m_CurrentTarget = GetCameraImageFilterActiveTarget(*this);
        }
        else
        {
            m_CurrentTarget = GetCameraImageFilterFirstTemporary(*this);
            // Modes that keep the old image start from the target's contents.
            if (m_CurrentTarget != nullptr && targetTexture != nullptr &&
                (m_ClearFlags == kCameraClearDepthOnly || m_ClearFlags == kCameraClearNothing) &&
                (renderFlags & kRenderNoTargetCopy) == 0)
                BlitTexture(targetTexture, m_CurrentTarget);
        }
    }
    // Covers direct rendering as well as filters that offer no temporary. The value stays null for
    // a camera without a target texture, and SetActiveTarget then binds its surfaces.
    if (m_CurrentTarget == nullptr)
        m_CurrentTarget = targetTexture;

    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    if ((renderFlags & kRenderSetTargetAndViewport) != 0)
    {
        // A texture that cannot be created is dropped, so SetActiveTarget falls back to the
        // camera's own surfaces.
        if (m_CurrentTarget != nullptr && (!GetGraphicsCaps().supportsRenderTextures || !m_CurrentTarget->Create()))
            m_CurrentTarget = nullptr;
        const bool backBuffer = SetActiveTarget();
        const RectInt viewport = RoundRectToPixels(backBuffer ? GetPixelRect() : GetCurrentTargetRect());
        DeviceRectAdjustStub(device, viewport).SetViewport(viewport);
    }
    // The matrices go to the device first, since SetCameraShaderProps ends by refreshing the
    // device's frustum planes.
    device.SetProjectionMatrix(matrices.projection);
    device.SetViewMatrix(matrices.worldToCamera);
    SetCameraShaderProps(context, matrices);

    const QualitySettings* const quality = GetQualitySettingsPtr();
    const bool faceCameraPosition = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
    SetBillboardShaderParams(context.keywords, device.GetBuiltinParamValues(), faceCameraPosition,
                             matrices.worldToCamera, matrices.position);
}

// Publishes the camera's position, matrices and packed constants under the names shaders read.
// Position and matrices come from the argument, but near, far, pixel size and orthographic size
// come from the camera itself.
void Camera::SetCameraShaderProps(ShaderPassContext& context, const CameraMatrices& matrices)
{
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();

    SetBuiltinVector(values, "_WorldSpaceCameraPos",
                     Vector4f(matrices.position.x, matrices.position.y, matrices.position.z, 0.0f));
    // Flips z on the view side, so depth grows ahead of the camera: a point 5 units in front has z
    // = -5 in matrices.worldToCamera and 5 in _WorldToCamera. If the inversion fails,
    // _CameraToWorld is the identity.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToCamera;
    MultiplyMatrices4x4(flipZ, matrices.worldToCamera, worldToCamera);
    Matrix4x4f cameraToWorld;
    if (!InvertMatrix4x4_General3D(worldToCamera.m_Data, cameraToWorld.m_Data))
        cameraToWorld.SetIdentity();
    SetBuiltinMatrix(values, "_WorldToCamera", worldToCamera);
    SetBuiltinMatrix(values, "_CameraToWorld", cameraToWorld);
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    Matrix4x4f reflection;
    MultiplyMatrices4x4(worldToCamera, flipY, reflection);
    context.properties.SetMatrix(FastPropertyName("_Reflection"), reflection);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    const float inverseFar = farPlane != 0.0f ? 1.0f / farPlane : 1.0f;
    SetBuiltinVector(values, "_ProjectionParams",
                     Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, inverseFar));
    const Rectf pixels = GetPixelRect();
    // The last two components hold one plus the size of a pixel: 800x600 gives 1.00125 and about
    // 1.00167.
    SetBuiltinVector(values, "_ScreenParams",
                     Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));
    // Constants that turn a depth value d into linear depth by 1 / (x * d + y). Near 1 and far 100
    // give (-99, 100, -0.99, 1): d = 0 yields 0.01, the near plane as a fraction of far, and d = 1
    // yields 1. Using z and w instead gives 1 and 100, the distances themselves.
    const float ratio = nearPlane != 0.0f ? farPlane / nearPlane : farPlane;
    SetBuiltinVector(values, "_ZBufferParams",
                     Vector4f(1.0f - ratio, ratio, (1.0f - ratio) * inverseFar, ratio * inverseFar));
    const Matrix4x4f& projection = matrices.projection;
    // Tests the matrix, not m_Orthographic, so a custom projection is reported for what it is. A
    // parallel projection has the bottom row (0, 0, 0, 1), while a perspective one has -1 in the
    // third place.
    const bool orthographicMatrix = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                                    projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    SetBuiltinVector(
        values, "deroz_OrthoParams",
        Vector4f(m_OrthographicSize * GetAspect(), m_OrthographicSize, 0.0f, orthographicMatrix ? 1.0f : 0.0f));
    SetBuiltinMatrix(values, "deroz_CameraProjection", projection);
    Matrix4x4f inverseProjection;
    if (!InvertMatrix4x4_Full(projection.m_Data, inverseProjection.m_Data))
        inverseProjection.SetIdentity();
    SetBuiltinMatrix(values, "deroz_CameraInvProjection", inverseProjection);
    UpdateDeviceFrustumPlanes(device);
}

// Asked by PrepareDepthTextures before it adds a depth texture for shadows. Besides shadows with a
// positive distance it takes a projection without an oblique near plane, the same test
// GetRenderingPath makes.
bool Camera::CanUseScreenSpaceShadows() const
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrent().shadows == 0 || quality->GetCurrent().shadowDistance <= 0.0f)
        return false;
    const Matrix4x4f& projection = GetProjectionMatrix();
    return projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

// Works out which depth textures this render needs and draws them. Value 1 in the mode asks for
// depth, value 2 for depth with normals. Mode 3 on a deferred path becomes 0 where the depth
// buffer can be sampled and 1 where it cannot; other paths gain 1 when screen-space shadows need
// it.
void Camera::PrepareDepthTextures(const CameraCullOutput& results, ShaderPassContext& context)
{
    // Cleared first, so the early return below cannot leave the keyword on from the previous
    // camera.
    SetKeyword(context.keywords, "SOFTPARTICLES_ON", false);
    const bool softParticles = !m_Orthographic && QualitySoftParticles();
    const int path = GetRenderingPath();
    const bool deferred = IsDeferredPath(path);
    // On a deferred path soft particles do not depend on the extra depth texture, so the keyword
    // goes on even if the mode ends up 0. Other paths need the texture and are handled further
    // down.
    if (deferred && softParticles)
        SetKeyword(context.keywords, "SOFTPARTICLES_ON", true);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool samplesDeferredDepth = caps.hasSampleableDepthBuffer;
    int mode = m_DepthTextureMode;
    if (deferred)
    {
        if (!samplesDeferredDepth)
            mode |= 1;
        else
            mode &= ~1;
        // The G-buffer holds the normals.
        mode &= ~2;
    }
    else if (WantsScreenSpaceShadowDepth(results) && CanUseScreenSpaceShadows())
        mode |= 1;

    if (mode == 0 || !IsRenderTextureFormatSupported(kRTFormatDepth) || !IsValidToRender() ||
        !caps.supportsRenderTextures)
        return;
    if ((mode & 1) != 0 && softParticles)
        SetKeyword(context.keywords, "SOFTPARTICLES_ON", true);
    CameraCullOutput& mutableResults = const_cast<CameraCullOutput&>(results);
    if ((mode & 1) != 0)
        RenderDepthTexture(mutableResults, context);
    if ((mode & 2) != 0)
        RenderDepthNormalsTexture(mutableResults, context);
    // The depth passes bind textures of their own; on OpenGL devices the current target is bound
    // again here.
    if (IsGfxDeviceAvailable() && IsOpenGLFamily(GetGfxDevice().GetRenderer()))
        RenderTexture::SetActive(m_CurrentTarget, 0, -1, 0);
}

// Draws the scene's depth into a pooled texture of the camera's pixel size, between its two
// events. The texture is held until ReleaseTemporaries. If the pool returns none, the member is
// null and neither event fires.
void Camera::RenderDepthTexture(CameraCullOutput& results, ShaderPassContext& context)
{
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (pool == nullptr || !IsGfxDeviceAvailable())
        return;
    if (m_DepthTexture != nullptr)
        pool->Release(m_DepthTexture);
    const Rectf pixels = GetPixelRect();
    m_DepthTexture = pool->Acquire(static_cast<int>(pixels.width), static_cast<int>(pixels.height), 2, kRTFormatDepth,
                                   0, kRTReadWriteLinear, 1);
    if (m_DepthTexture == nullptr)
        return;
    m_DepthTexture->SetName("Camera DepthTexture");
    m_DepthTexture->SetFilterMode(0);
    RenderTexture::SetActive(m_DepthTexture, 0, -1, 0);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Depth 1.0 is the far end, so pixels that nothing covers read as farthest.
    GetGfxDevice().Clear(kClearAll, white, 1.0f, 0);
    // With flags 0 SetupRender passes on matrices and camera values but skips its own step of
    // binding target and viewport.
    SetupRender(context, GetCameraMatrices(), 0);
    CameraStep::FireEvent(*this, kCameraEventBeforeDepthTexture);
    RenderCameraDepthPass(results, context);
    GetGfxDevice().SetNegativeScaleWinding(false);
    // Set before the after-event, so command buffers attached to it can sample the finished
    // texture.
    SetGlobalCameraTexture(context, "_CameraDepthTexture", m_DepthTexture);
    SetGlobalCameraTexture(context, "_LastCameraDepthTexture", m_DepthTexture);
    CameraStep::FireEvent(*this, kCameraEventAfterDepthTexture);
}

// Takes the same steps as RenderDepthTexture, but draws with a shader looked up by name. If that
// is absent or unsupported, the pass ends before a texture is released or acquired.
void Camera::RenderDepthNormalsTexture(CameraCullOutput& results, ShaderPassContext& context)
{
    const ScriptMapper* const mapper = GetScriptMapperPtr();
    Shader* const shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (shader == nullptr || !shader->IsSupported() || pool == nullptr || !IsGfxDeviceAvailable())
        return;
    if (m_DepthNormalsTexture != nullptr)
        pool->Release(m_DepthNormalsTexture);
    const Rectf pixels = GetPixelRect();
    m_DepthNormalsTexture = pool->Acquire(static_cast<int>(pixels.width), static_cast<int>(pixels.height), 1,
                                          kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    if (m_DepthNormalsTexture == nullptr)
        return;
    m_DepthNormalsTexture->SetName("Camera DepthNormalsTexture");
    m_DepthNormalsTexture->SetFilterMode(0);
    RenderTexture::SetActive(m_DepthNormalsTexture, 0, -1, 0);
    const float color[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    ClearRenderTarget(kClearAll, color, 1.0f, 0, context);
    SetupRender(context, GetCameraMatrices(), 0);
    CameraStep::FireEvent(*this, kCameraEventBeforeDepthNormalsTexture);
    RenderCameraDepthNormalsPass(results, shader, context);
    GetGfxDevice().SetNegativeScaleWinding(false);
    SetGlobalCameraTexture(context, "_CameraDepthNormalsTexture", m_DepthNormalsTexture);
    SetGlobalCameraTexture(context, "_LastCameraDepthNormalsTexture", m_DepthNormalsTexture);
    CameraStep::FireEvent(*this, kCameraEventAfterDepthNormalsTexture);
}

// Clears the current target as the clear flags say. With colorOnly a depth-only camera ends up
// with mask 0, and nothing is cleared.
void Camera::ClearCamera(const bool colorOnly)
{
    uint32_t mask = CameraClearMask(m_ClearFlags);
    if (colorOnly)
        mask &= kClearColor;
    if (mask == 0 || !IsGfxDeviceAvailable())
        return;
    const ColorRGBAf color = CameraClearColor(m_BackGroundColor, GetActiveColorSpace() == kLinearColorSpace);
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    GfxDevice& device = GetGfxDevice();
    const RectInt rect = RoundRectToPixels(GetCurrentTargetRect());
    // The scissor confines the clear to the camera's rect; a camera on the left half of the screen
    // would otherwise wipe the right half too.
    device.SetScissorRect(rect);
    ShaderPassContext* const global = GetDefaultPassContextPtr();
    static ShaderPassContext fallback;
    const uint64_t start = GetMachAbsoluteTime();
    ClearRenderTarget(mask, rgba, 1.0f, 0, global != nullptr ? *global : fallback);
    device.GetFrameStats().clearTicks += int64_t(GetMachAbsoluteTime() - start);
    device.DisableScissor();
}

// The camera's own skybox component wins over the hook's material. Null means neither offers one,
// and RenderSkybox then returns before firing its events.
Deroz::Material* Camera::GetSkyboxMaterial() const
{
    if (Deroz::Material* const own = GetSkyboxComponentMaterial(*this))
        return own;
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    return hooks.getSkyboxMaterial != nullptr ? hooks.getSkyboxMaterial(*this) : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kCameraClearSkybox)
        return;
    Deroz::Material* const material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    CameraStep::FireEvent(*this, kCameraEventBeforeSkybox);
    DrawSkybox(material, *this);
    CameraStep::FireEvent(*this, kCameraEventAfterSkybox);
}

// Records what a nested render changes, for Restore to put back. The camera is kept by ID, so
// Restore looks it up again instead of holding a pointer to an object that may be gone by then.
void SavedRenderingState::Save(ShaderPassContext& context)
{
    const RenderManager* const manager = GetRenderManagerPtr();
    m_CameraID = manager != nullptr ? manager->GetCurrentCameraID() : 0;
    m_HasDevice = IsGfxDeviceAvailable();
    // A texture that is not set is stored as ID 0 and dimension 0, which Restore writes back as
    // such.
    const auto saveTexture = [&context](const char* const name, int32_t& id, int32_t& dimension)
    {
        const int offset = context.properties.FindTextureOffset(FastPropertyName(name));
        const ShaderTextureSlot* const slot = offset >= 0 ? context.properties.GetTextureSlot(offset) : nullptr;
        id = slot != nullptr ? slot->texEnv.textureID : 0;
        dimension = slot != nullptr ? slot->texEnv.dimension : 0;
    };
    saveTexture("_CameraDepthTexture", m_DepthTextureID, m_DepthTextureDimension);
    saveTexture("_CameraDepthNormalsTexture", m_DepthNormalsTextureID, m_DepthNormalsTextureDimension);
    if (!m_HasDevice)
        return;
    GfxDevice& device = GetGfxDevice();
    m_ActiveTexture = RenderTexture::GetActive(0);
    m_SRGBWrite = device.GetSRGBWrite();
    m_Viewport = device.GetViewport();
    m_Projection = device.GetProjectionMatrix();
    m_View = device.GetViewMatrix();
    m_World = device.GetWorldMatrix();
}

// Undoes a nested render in an order that matters: the camera's SetupRender runs first for
// keywords and shader values, then the saved device state overwrites the matrices it set.
void SavedRenderingState::Restore(ShaderPassContext& context)
{
    RenderManager& manager = GetRenderManager();
    // An ID that does not lead to a camera yields null. No camera is current then, and only the
    // device state and the two depth textures are put back.
    Object* const object = Object::IDToPointer(m_CameraID);
    Camera* const camera =
        object != nullptr && object->IsDerivedFromClass(Camera::kClassID) ? static_cast<Camera*>(object) : nullptr;
    manager.SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(context, camera->GetCameraMatrices(), 0);
    if (m_HasDevice && IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(m_ActiveTexture, 0, -1, 0);
        device.SetSRGBWrite(m_SRGBWrite);
        device.SetViewport(m_Viewport);
        device.SetProjectionMatrix(m_Projection);
        device.SetViewMatrix(m_View);
        device.SetWorldMatrix(m_World);
        // Refreshed last, once the restored matrices are on the device.
        UpdateDeviceFrustumPlanes(device);
    }
    context.properties.SetTextureID(FastPropertyName("_CameraDepthTexture"), m_DepthTextureID, m_DepthTextureDimension);
    context.properties.SetTextureID(FastPropertyName("_CameraDepthNormalsTexture"), m_DepthNormalsTextureID,
                                    m_DepthNormalsTextureDimension);
}
