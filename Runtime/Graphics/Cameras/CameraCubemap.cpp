/*
 * Renders a camera's surroundings into the faces of a Cubemap or a cube RenderTexture.
 * RenderToCubemap validates the target, draws each requested face into one temporary square
 * texture and copies it from there to the target. To do so it overrides the camera's target,
 * projection, view matrix and rendering path, and puts them back after the last face. The
 * overrides, the device frame and the temporary texture are paired with their undo steps, so an
 * early return added in between has to undo what was already done.
 */
#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"

namespace
{
constexpr int kTextureFormatRGB24 = 3;
constexpr int kTextureFormatARGB32 = 5;
constexpr int kCubeFaceCount = 6;
// Compared by order as well as assigned: a rendering path above this value is treated as deferred
// and lowered to it for the faces.
constexpr int kForwardRenderingPath = 1;
constexpr int kCubemapDepthFormat = 2;

// Rows of the camera rotation per face; the camera looks down -z.
const float kCubeFaceBasis[kCubeFaceCount][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// basis(face) x translation(-position).
Matrix4x4f CubeFaceWorldToCamera(const int face, const Vector3f& position)
{
    // Starting from identity supplies the bottom row (0, 0, 0, 1), since the loop writes only the
    // upper three rows.
    Matrix4x4f matrix;
    matrix.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        const float* const basis = kCubeFaceBasis[face][row];
        float translation = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            matrix.Get(row, column) = basis[column];
            // Builds minus the dot product of the basis row and the position, which moves the
            // camera to the origin. For face 0 and position (1, 2, 3) the translations are 3, 2
            // and 1, and multiplying the position through the matrix gives (0, 0, 0).
            translation -= basis[column] * position[column];
        }
        matrix.Get(row, 3) = translation;
    }
    return matrix;
}

void LogCameraError(const Camera& camera, const char* message)
{
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError, camera.GetInstanceID(), 0, 0);
}

// Prefers the default pass context. If there is none, a function-local static is created on first
// use and shared by later calls.
ShaderPassContext& CubemapPassContext()
{
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
        return *context;
    static ShaderPassContext fallback;
    return fallback;
}
} // namespace

// Bit n of faceMask selects face n, so 0x21 draws faces 0 and 5, and bits above 5 are ignored.
// Returns false if the target is refused, the device cannot do the work or no temporary texture is
// available; a mask that selects no face still returns true.
bool Camera::RenderToCubemap(Texture* const target, const uint32_t faceMask,
                             void (*const cullingCallback)(CullingParameters& parameters))
{
    Cubemap* cubemap = nullptr;
    RenderTexture* cubeTexture = nullptr;
    int colorFormat = 0;
    int antiAliasing = 1;
    // The device may be absent at this point, so that a bad target is still reported with its own
    // message before the capability check fails.
    GfxDevice* const device = IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr;
    if (target != nullptr && target->IsDerivedFromClass(Cubemap::kClassID))
    {
        cubemap = static_cast<Cubemap*>(target);
        if (!cubemap->GetIsReadable())
        {
            LogCameraError(*this, "Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        const int format = cubemap->GetStoredFormat();
        if (format != -1 && format != kTextureFormatARGB32 && format != kTextureFormatRGB24)
        {
            LogCameraError(*this, "Unsupported cubemap format - needs to be ARGB32 or RGB24");
            return false;
        }
        colorFormat = device != nullptr ? device->GetDefaultRTFormat() : kRTFormatARGB32;
    }
    else if (target != nullptr && target->IsDerivedFromClass(RenderTexture::kClassID))
    {
        cubeTexture = static_cast<RenderTexture*>(target);
        if (cubeTexture->GetDimension() != kTexDimCube)
        {
            LogCameraError(*this, "Render texture must be a cubemap");
            return false;
        }
        // The temporary takes the target's color format and sample count here, while a Cubemap
        // target uses the device's default format and one sample.
        colorFormat = cubeTexture->GetColorFormat();
        antiAliasing = cubeTexture->GetAntiAliasing();
    }
    else
    {
        LogCameraError(*this, "A valid Cubemap texture or render texture must be provided");
        return false;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Unlike the target checks above, this fails without logging.
    if (device == nullptr || !caps.supportsRenderTextures || !caps.hasRenderToCubemap)
        return false;

    // Remembers whether this call opened the frame. Inside a running frame the outer caller closes
    // it, so EndFrame is called only when begunHere is set, on the failure paths too.
    const bool begunHere = !device->IsInsideFrame();
    if (begunHere)
    {
        device->BeginFrame();
        if (!device->IsValidState())
        {
            device->EndFrame();
            return false;
        }
    }
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.updateQueuedRenderers != nullptr)
        hooks.updateQueuedRenderers();
    const int size = target->GetDataWidth();
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    RenderTexture* const temporary = pool != nullptr ? pool->Acquire(size, size, kCubemapDepthFormat, colorFormat, 0,
                                                                     kRTReadWriteDefault, antiAliasing)
                                                     : nullptr;
    if (temporary == nullptr)
    {
        LogCameraError(*this, "Error while rendering to cubemap - failed to get temporary render texture");
        if (begunHere)
            device->EndFrame();
        return false;
    }

    ShaderPassContext& context = CubemapPassContext();
    SavedRenderingState savedState;
    // Saved before the current camera and the render target change, so that Restore at the end
    // returns to the state the caller had.
    savedState.Save(context);
    GetRenderManager().SetCurrentCamera(this);

    RenderTexture* const savedTarget = GetTargetTexture();
    const float savedFieldOfView = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitFieldOfView = m_ImplicitFieldOfView;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const int32_t savedRenderingPath = m_RenderingPath;
    SetTargetTexture(temporary);
    // A 90 degree field of view with aspect 1 makes each face cover exactly one side of a cube, so
    // the six views meet at their edges without gaps or overlap.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitFieldOfView = false;
    m_ImplicitAspect = false;
    // The projection fields were assigned directly, so the projection has to be marked stale by
    // hand; the same is needed after they are restored.
    MarkProjectionDirty();
    // Deferred paths render the faces forward.
    if (GetRenderingPath() > kForwardRenderingPath)
        m_RenderingPath = kForwardRenderingPath;

    const Vector3f position = GetPosition();
    device->SetUserBackfaceMode(true);
    for (int face = 0; face < kCubeFaceCount; ++face)
    {
        if ((faceMask & (1u << face)) == 0)
            continue;
        // Set again for each face, because copying the previous face to a cube render texture
        // leaves that texture active.
        RenderTexture::SetActive(temporary, 0, -1, 0);
        SetWorldToCameraMatrix(CubeFaceWorldToCamera(face, position));

        // Each face looks in another direction and therefore needs its own culling; the results
        // are created and destroyed within one pass of the loop.
        CameraCullOutput results;
        results.sceneResults = CameraStep::CreateCullResults();
        if (results.sceneResults != nullptr)
            results.sceneResults->cullingCallback = cullingCallback;
        CullWithReplacement(results, nullptr, "", kCullEvenWhenDisabled | GetCullRequestFlags());
        Render(results, context, nullptr, kRenderEvenWhenDisabled | kRenderSetTargetAndViewport);
        if (cubemap != nullptr)
        {
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device->GetInvertProjectionMatrix(), false);
        }
        else
        {
            // The blit below passes false for setTarget, so the destination face has to be made
            // active here first.
            RenderTexture::SetActive(cubeTexture, 0, face, 0);
            device->ResetActiveSurfaceMarks();
            if (Deroz::Material* const copy = GetBlitCopyMaterial())
                BlitWithMaterial(temporary, cubeTexture, copy, -1, false, face, Vector2f(1.0f, 1.0f),
                                 Vector2f(0.0f, 0.0f));
        }
        if (results.sceneResults != nullptr)
            CameraStep::DestroyCullResults(results.sceneResults);
    }

    m_RenderingPath = savedRenderingPath;
    ResetWorldToCameraMatrix();
    m_FieldOfView = savedFieldOfView;
    m_Aspect = savedAspect;
    m_ImplicitFieldOfView = savedImplicitFieldOfView;
    m_ImplicitAspect = savedImplicitAspect;
    MarkProjectionDirty();
    // The camera must let go of the temporary before it returns to the pool further down.
    SetTargetTexture(savedTarget);
    savedState.Restore(context);
    device->SetUserBackfaceMode(false);
    // The pool cannot be null here, since a null pool gives a null temporary and that case has
    // already returned.
    pool->Release(temporary);

    if (cubemap != nullptr)
    {
        // Finishing the cubemap once after the loop covers all the faces read into it, instead of
        // repeating the work per face.
        cubemap->SetColorSpaceSetting(1);
        cubemap->Apply(false, false);
    }
    if (begunHere)
        device->EndFrame();
    return true;
}
