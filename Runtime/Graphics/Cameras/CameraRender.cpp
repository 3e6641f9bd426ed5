// A camera's cull and render, and its render outside the frame's camera pass.

#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSceneCull.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
void SendCameraMessage(Camera& camera, const MessageDefinition& message)
{
    MessageArgument argument{};
    camera.SendNativeMessage(message, argument);
}

// Picks the scripting method by name. A name other than FireOnPreCull and FireOnPreRender ends up
// as the post-render call, so a new callback needs its own branch here.
void FireCameraScriptCallback(Camera& camera, const char* const methodName)
{
    const CameraStepStandIns& standIns = GetCameraStepStandIns();
    if (standIns.active && standIns.fireScriptCallback != nullptr)
    {
        standIns.fireScriptCallback(camera, methodName);
        return;
    }
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    ScriptingMethod method = classes.cameraFireOnPostRender;
    if (std::strcmp(methodName, "FireOnPreCull") == 0)
        method = classes.cameraFireOnPreCull;
    else if (std::strcmp(methodName, "FireOnPreRender") == 0)
        method = classes.cameraFireOnPreRender;
    // Without the scripting runtime the methods are not resolved.
    if (!method.IsNull())
        CallMethodWithObjectArgument(method, &camera);
}

// Turns the frame's delta into a rate for the camera velocity: 0.02 s gives 50. Without a time
// manager, or with a delta of 1e-5 or less, the factor is 1 and the velocity is the plain
// displacement.
float CameraInverseFrameTime()
{
    const TimeManager* const time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    return delta > 1e-5f ? 1.0f / delta : 1.0f;
}

// The default pass context when there is one, else a static one that keeps its keywords and
// properties between calls.
ShaderPassContext& CameraPassContext()
{
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
        return *context;
    static ShaderPassContext fallback;
    return fallback;
}
} // namespace

void Camera::Cull(CameraCullOutput& results)
{
    CullWithReplacement(results, nullptr, nullptr, GetCullRequestFlags());
}

uint32_t Camera::GetCullRequestFlags() const
{
    return kCullShadows | (m_OcclusionCulling ? kCullUseOcclusion : 0u);
}

void Camera::CullWithReplacement(CameraCullOutput& results, Shader* const replacement, const char* const tag,
                                 const uint32_t requestFlags)
{
    // Tag 0 stands for no tag. A tag passed without a replacement shader is dropped, and CullImpl
    // then turns to the camera's own replacement.
    int32_t tagID = 0;
    if (replacement != nullptr && tag != nullptr && tag[0] != '\0')
        tagID = ShaderTagRegistry::GetOrCreate(tag);
    CullImpl(results, replacement, tagID, requestFlags);
}

// Runs the pre-cull scripts, settles the replacement shader and hands over to CullScene. Each
// early return leaves results.valid as it was, and Render tests that value before drawing.
void Camera::CullImpl(CameraCullOutput& results, Shader* replacement, int32_t replacementTag,
                      const uint32_t requestFlags)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;

    SendCameraMessage(*this, kOnPreCull);
    FireCameraScriptCallback(*this, "FireOnPreCull");
    // Checked after the pre-cull scripts, as they may disable the camera; StandaloneRender passes
    // kCullEvenWhenDisabled to go on regardless.
    if (!((IsActive() && GetEnabled()) || (requestFlags & kCullEvenWhenDisabled) != 0))
        return;

    m_IsCulling = true;
    // A caller's shader wins together with its tag; otherwise both come from the camera, so the
    // two sources are never mixed.
    if (replacement == nullptr)
    {
        replacement = GetReplacementShader();
        replacementTag = 0;
        if (replacement != nullptr && !m_ReplacementTag.empty())
            replacementTag = ShaderTagRegistry::GetOrCreate(m_ReplacementTag.c_str());
    }
    results.replacementShader = replacement;
    results.replacementTag = replacementTag;
    CameraStep::CullScene(*this, results, requestFlags);
    results.valid = true;
    m_IsCulling = false;
}

// Derives planes, layer distances and view values for a cull. Plane normals point inwards: a point
// p is inside when Dot(normal, p) + d is not negative.
void Camera::CalculateCullingValues(CameraCullingValues& out) const
{
    const Matrix4x4f& worldToClip = GetWorldToClipMatrix();
    ExtractProjectionPlanes(worldToClip, out.planes);
    const float nearClip = m_NearClip;
    const float farClip = m_FarClip;
    float farBase = 0.0f;
    // With an implicit view matrix, near and far are rebuilt from position and direction. At z =
    // 10 looking along +z with near 1 and far 100 they are (+z, -11) and (-z, 110): a point at z =
    // 60 gives 49 and 50, inside both.
    if (m_ImplicitWorldToCameraMatrix)
    {
        const Vector3f position = GetPosition();
        const Vector3f column = -GetCameraToWorldMatrix().GetAxisZ();
        const float length = Magnitude(column);
        const Vector3f forward = length > 1e-5f ? column / length : Vector3f(0.0f, 0.0f, 0.0f);
        out.planes[kCullingPlaneNear] = Plane(forward, -Dot(forward, position) - nearClip);
        out.planes[kCullingPlaneFar] = Plane(-forward, Dot(forward, position) + farClip);
        farBase = Dot(forward, position);
    }
    else
    {
        farBase = out.planes[kCullingPlaneFar].d - farClip;
    }
    // Spherical distances are copied raw, so a zero stays zero; only the planar branch replaces it
    // with the far distance.
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < 32; ++i)
            out.layerFarCullDistances[i] = m_LayerCullDistances[i];
        out.layerCullMode = 2;
    }
    else
    {
        // Planar distances become far-plane offsets. With base 10 and far 100, a layer distance of
        // 50 gives 60, a plane 50 units ahead of the camera, and 0 gives 110, the camera's own far
        // plane.
        for (int i = 0; i < 32; ++i)
            out.layerFarCullDistances[i] =
                farBase + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : farClip);
        out.layerCullMode = 1;
    }
    out.farPlaneBase = farBase;
    out.orthographic = m_Orthographic;
    out.position = GetPosition();
    out.fieldOfView = GetFieldOfView();
    out.orthographicSize = m_OrthographicSize;
    out.pixelHeight = static_cast<int>(GetPixelRect().height);
    out.worldToClip = worldToClip;
    out.cullingMask = m_CullingMask.m_Bits;
}

// Draws what an earlier cull left in results: pre-render scripts, depth textures, target setup,
// render loop, post-render scripts, image filters, GUI, then release of temporaries. It may open a
// device frame but leaves ending it to the caller.
void Camera::Render(CameraCullOutput& results, ShaderPassContext& context, const CameraMatrices* const matrices,
                    const uint32_t renderFlags)
{
    if (!IsValidToRender() || !results.valid)
        return;
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camera.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    GfxDevice* const device = IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr;
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();

    m_IsRendering = true;
    const Vector3f position = GetPosition();
    // Uses the previous render's position, so m_LastPosition is overwritten only afterwards. A
    // move of 0.1 units at a rate of 50 gives 5 units per second.
    m_Velocity = (position - m_LastPosition) * CameraInverseFrameTime();
    m_LastPosition = position;

    GetRenderManager().SetCurrentCamera(this);
    EngineCallbackRegistry::Get().cameraRenderBegin.Invoke(*this);
    const bool scriptMessages = (renderFlags & kRenderNoScriptMessages) == 0;
    if (scriptMessages)
    {
        SendCameraMessage(*this, kOnPreRender);
        FireCameraScriptCallback(*this, "FireOnPreRender");
    }

    // Read after the pre-render scripts, which may move the camera; matrices passed in by the
    // caller take precedence.
    const CameraMatrices cameraMatrices = matrices != nullptr ? *matrices : GetCameraMatrices();
    // Goes before SetupRender because the depth passes bind their own targets and call SetupRender
    // themselves; the call after them settles the camera's target and matrices for the render
    // loop.
    PrepareDepthTextures(results, context);
    SetupRender(context, cameraMatrices, renderFlags | kRenderPrepareImageFilters);

    CameraStep::RunRenderLoop(*this, results, context);
    if (scriptMessages)
    {
        SendCameraMessage(*this, kOnPostRender);
        FireCameraScriptCallback(*this, "FireOnPostRender");
    }
    // Read after the post-render scripts: a camera they disable skips GI, lens flares, image
    // filters and GUI unless kRenderEvenWhenDisabled is set.
    const bool renders = (renderFlags & kRenderEvenWhenDisabled) != 0 || GetEnabled();
    if (renders && hooks.updateRealtimeGI != nullptr)
        hooks.updateRealtimeGI(*this);
    if (device != nullptr)
        device->SetNegativeScaleWinding(false);

    if (renders)
    {
        if (results.replacementShader == nullptr)
        {
            CameraStep::RenderLensFlares(*this);
            GetRenderManager().InvokeOnRenderObject();
        }
        CameraStep::RenderImageFilters(*this, GetTargetTexture());
    }
    // From here on the GUI layer and the last event see the camera's real target instead of a
    // filter's temporary.
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;

    if (renders)
    {
        if (scriptMessages)
            CameraStep::RenderGUILayer(*this);
        CameraStep::FireEvent(*this, kCameraEventAfterEverything);
    }
    // The cull jobs have to end before resources tied to their results are released; a null record
    // is accepted.
    SyncCameraCullJobs(results.sceneResults);
    if (results.sceneResults != nullptr)
        ReleaseLightCommandBufferTemporaries(*results.sceneResults);
    if ((renderFlags & kRenderKeepIntermediateRenderers) == 0)
        ClearIntermediateRenderers(0);
    ReleaseTemporaries();
}

// Returns both depth textures to the pool and clears the pointers, so that neither a second call
// nor the next depth pass releases them again.
void Camera::ReleaseTemporaries()
{
    ReleaseCameraCommandBufferTemporaries(*this);
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
    {
        if (m_DepthTexture != nullptr)
            pool->Release(m_DepthTexture);
        if (m_DepthNormalsTexture != nullptr)
            pool->Release(m_DepthNormalsTexture);
    }
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
    ReleaseCameraRenderLoopTemporaries(*this);
    ReleaseCameraShadowMapTemporaries(*this);
}

// Culls and renders the camera at once, even when disabled. Unless the caller opts out, state is
// saved before the current camera changes and restored after the render. A device frame is ended
// here only if it was begun here.
void Camera::StandaloneRender(const uint32_t renderFlags, Shader* const replacement, const char* const tag)
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.prepareStandaloneRender != nullptr)
        hooks.prepareStandaloneRender(*this);
    EngineCallbackRegistry::Get().standaloneCameraRender.Invoke(*this);

    ShaderPassContext& context = CameraPassContext();
    const bool saveState = (renderFlags & kRenderNoStateSave) == 0;
    SavedRenderingState saved;
    if (saveState)
        saved.Save(context);

    GetRenderManager().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();

    CameraCullOutput results;
    results.sceneResults = CameraStep::CreateCullResults();
    CullWithReplacement(results, replacement, tag, kCullEvenWhenDisabled | GetCullRequestFlags());

    GfxDevice* const device = IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr;
    bool begunHere = false;
    if (device != nullptr && !device->IsInsideFrame())
    {
        device->BeginFrame();
        begunHere = true;
        if (!device->IsValidState())
        {
            device->EndFrame();
            if (results.sceneResults != nullptr)
                CameraStep::DestroyCullResults(results.sceneResults);
            return;
        }
    }
    // With a replacement shader the pre-render and post-render script messages are held back; the
    // pre-cull ones have already run by now.
    Render(results, context, nullptr,
           renderFlags | kRenderEvenWhenDisabled | (replacement != nullptr ? kRenderNoScriptMessages : 0u));
    if (saveState)
        saved.Restore(context);
    SyncCameraCullJobs(results.sceneResults);
    if (begunHere && device != nullptr)
        device->EndFrame();
    if (results.sceneResults != nullptr)
        CameraStep::DestroyCullResults(results.sceneResults);
}
