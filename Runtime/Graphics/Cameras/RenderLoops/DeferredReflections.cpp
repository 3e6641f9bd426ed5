/*
 * Builds a deferred camera's reflections in a screen-sized temporary texture and merges them into
 * the light buffer. The default reflection fills the texture first, then the sorted probes are
 * blended over it as boxes, or as a screen quad when a box may reach past both clip planes. All
 * draws share one material, pass context and property sheet, so blend factors and probe values
 * must be written before the pass and sheet are applied. The G-buffer pass has to come first,
 * because the probes test its depth and stencil.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"

namespace
{
// HDR without half-float support still tries the 10-bit format; the last choice is returned
// without a support check.
int ReflectionsFormat(const bool hdr)
{
    if (hdr && IsRenderTargetFormatSupported(kRTFormatARGBHalf))
        return kRTFormatARGBHalf;
    if (IsRenderTargetFormatSupported(kRTFormatA2R10G10B10))
        return kRTFormatA2R10G10B10;
    return kRTFormatARGB32;
}

// The probe values into the device's table and the pass's sheet.
void SetProbeValues(GfxDevice& device, ShaderPropertySheet& sheet, const TextureID texture, const Vector4f& hdr,
                    const Vector4f& boxMin, const Vector4f& boxMax, const Vector4f& position,
                    const Vector4f& blendPosition)
{
    // Each call writes all values, because the sky and the probes reuse one sheet and one device
    // table: a skipped value would carry over from the previous probe.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.GetVector(kShaderVecSpecCube0HDR) = hdr;
    values.GetVector(kShaderVecSpecCube0BoxMin) = boxMin;
    values.GetVector(kShaderVecSpecCube0BoxMax) = boxMax;
    values.GetVector(kShaderVecSpecCube0ProbePosition) = position;
    values.GetVector(kShaderVecSpecCube1ProbePosition) = blendPosition;
    values.textures[kShaderTexSpecCube0].textureID = texture;
    values.textures[kShaderTexSpecCube0].assignedDimension = kTexDimCube;
    static FastPropertyName cube("deroz_SpecCube0");
    static FastPropertyName cubeHDR("deroz_SpecCube0_HDR");
    static FastPropertyName cubeMin("deroz_SpecCube0_BoxMin");
    static FastPropertyName cubeMax("deroz_SpecCube0_BoxMax");
    static FastPropertyName cubePosition("deroz_SpecCube0_ProbePosition");
    static FastPropertyName blend("deroz_SpecCube1_ProbePosition");
    sheet.SetTextureID(cube, texture, kTexDimCube);
    sheet.SetVector(cubeHDR, hdr, false);
    sheet.SetVector(cubeMin, boxMin, false);
    sheet.SetVector(cubeMax, boxMax, false);
    sheet.SetVector(cubePosition, position, false);
    sheet.SetVector(blend, blendPosition, false);
}
} // namespace

// Ascending importance, so importance 2 is blended over importance 1. On a tie the larger box goes
// first: extents (5,5,5) give 75 and (1,1,1) give 3, so the small probe ends on top. Null counts
// as importance 1 with size 0, and full ties return false, as a strict ordering must.
bool CompareReflectionProbes(const DeferredReflectionProbe* const a, const DeferredReflectionProbe* const b)
{
    const int importanceA = a != nullptr ? a->importance : 1;
    const int importanceB = b != nullptr ? b->importance : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    const float sizeA = a != nullptr ? SqrMagnitude(a->extents) : 0.0f;
    const float sizeB = b != nullptr ? SqrMagnitude(b->extents) : 0.0f;
    return sizeA > sizeB;
}

RenderTexture* RenderDeferredReflections(CameraRenderLoop& loop, Deroz::Material& material)
{
    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    const int format = ReflectionsFormat(camera.IsUsingHDR());
    const Rectf pixels = camera.GetPixelRect();
    RenderTexture* const buffer =
        pool != nullptr ? pool->Acquire(int(pixels.width), int(pixels.height), 0, format, 0, kRTReadWriteDefault, 1)
                        : nullptr;
    if (buffer == nullptr)
    {
        LogMessageString(FormatString("Failed to create RenderTexture with format %d", format), kLogModeWarning,
                         __LINE__);
        return nullptr;
    }
    buffer->SetName("Deferred Reflections");
    buffer->SetFilterMode(0);
    buffer->Create();
    loop.SetTexture(kSlotReflections, buffer);

    RenderSurfaceHandle color = buffer->GetColorSurfaceHandle();
    RenderTexture* const textures[1] = {buffer};
    // The camera's own depth surface is bound, so the boxes can be tested against the scene's
    // depth and stencil; the clear below therefore touches colour only.
    RenderTexture::SetRenderTargets(1, &color, CameraTargetDepth(loop), textures, 0, -1, 0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(1, black, 1.0f, 0);
    device.SetUserBackfaceMode(false);
    CameraStep::FireEvent(camera, kEventBeforeReflections);

    const float nearPlane = camera.GetNear();
    const float farPlane = camera.GetFar();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The third column is the camera's z axis in world space, and the camera looks along its
    // negative. A degenerate matrix gives a zero vector, and each probe then has view depth 0.
    Vector3f axis(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
    const float length = Magnitude(axis);
    axis = length > 1e-5f ? axis / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f viewDirection = -axis;
    const Vector3f cameraPosition = loop.cameraPosition;

    // For a box that the near plane may cut: its back faces are drawn, and they pass where they
    // lie behind the scene surface. Neither depth state writes, so the scene depth stays intact
    // for later passes.
    GfxRasterState frontDescription;
    frontDescription.cullMode = kCullFront;
    const DeviceRasterState* const frontCulling = device.CreateRasterState(frontDescription);
    GfxDepthState greaterDescription;
    greaterDescription.depthWrite = 0;
    greaterDescription.depthFunc = kFuncGreater;
    const DeviceDepthState* const depthGreater = device.CreateDepthState(greaterDescription);
    GfxDepthState alwaysDescription;
    alwaysDescription.depthWrite = 0;
    alwaysDescription.depthFunc = kFuncAlways;
    const DeviceDepthState* const depthAlways = device.CreateDepthState(alwaysDescription);
    const GfxStencilState offDescription;
    const DeviceStencilState* const stencilOff = device.CreateStencilState(offDescription);
    device.SetStencilState(stencilOff, 0);

    ShaderPassContext& context = loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
    ShaderPropertySheet sheet(MemoryLabel::TempAlloc);
    static FastPropertyName lightAsQuad("_LightAsQuad");
    static FastPropertyName srcBlend("_SrcBlend");
    static FastPropertyName dstBlend("_DstBlend");

    // The sky over the whole screen, background included.
    TextureID sky = GetBlackCubeTextureID();
    Vector4f skyDecode(1.0f, 1.0f, 0.0f, 0.0f);
    const DeferredSceneHooks& hooks = GetDeferredSceneHooks();
    if (hooks.getDefaultReflection != nullptr)
        hooks.getDefaultReflection(sky, skyDecode);
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite box holds every point, and w = 0 in the position is what a probe without box
    // projection gets.
    SetProbeValues(device, sheet, sky, skyDecode, Vector4f(-inf, -inf, -inf, 1.0f), Vector4f(inf, inf, inf, 1.0f),
                   Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    context.properties.SetFloat(lightAsQuad, false, 1.0f);
    material.SetFloat(srcBlend, float(kBlendOne));
    // One and zero make the sky overwrite the target, which gives each pixel a base before the
    // probes blend over it.
    material.SetFloat(dstBlend, float(kBlendZero));
    const VertexChannelBindings* bindings = ApplyBuiltinPass(material, 0, context);
    device.ApplyPropertySheet(sheet);
    device.SetDepthState(depthAlways);
    DrawScreenRectQuad(loop, bindings, 0.0f, 1.0f, 0.0f, 1.0f, nearPlane * 1.001f);

    dynamic_array<DeferredReflectionProbe> probes(MemoryLabel::TempAlloc);
    if (hooks.collectReflectionProbes != nullptr)
        hooks.collectReflectionProbes(probes);
    // Pointers are sorted instead of the records, so probes must not be resized from here on. The
    // stable sort keeps the collected order for full ties.
    dynamic_array<const DeferredReflectionProbe*> sorted(MemoryLabel::TempAlloc);
    for (const DeferredReflectionProbe& probe : probes)
        sorted.push_back(&probe);
    std::stable_sort(sorted.begin(), sorted.end(), &CompareReflectionProbes);
    // From here a probe covers what lies under it by its alpha: at 0.25, three quarters of the sky
    // or earlier probes remain.
    material.SetFloat(srcBlend, float(kBlendSrcAlpha));
    material.SetFloat(dstBlend, float(kBlendOneMinusSrcAlpha));

    const float nearDistance = nearPlane * 1.001f;
    const float farDistance = farPlane * 0.999f;
    for (const DeferredReflectionProbe* const probe : sorted)
    {
        // The drawn volume is widened by the blend distance, but the box given to the shader is
        // not: extents 5 and blend 1 draw a cube 12 wide, while low and high stay 5 from the
        // centre. Absolute values keep low below high.
        const Vector3f extents(std::fabs(probe->extents.x), std::fabs(probe->extents.y), std::fabs(probe->extents.z));
        const Vector3f e = extents + Vector3f(probe->blendDistance, probe->blendDistance, probe->blendDistance);
        Matrix4x4f box;
        box.SetTranslate(probe->center);
        box.Scale(Vector3f(2.0f * e.x, 2.0f * e.y, 2.0f * e.z));
        const Vector3f low = probe->center - extents;
        const Vector3f high = probe->center + extents;
        const Vector3f& p = probe->position;
        SetProbeValues(device, sheet, probe->texture, probe->hdrDecode, Vector4f(low.x, low.y, low.z, 1.0f),
                       Vector4f(high.x, high.y, high.z, 1.0f),
                       Vector4f(p.x, p.y, p.z, probe->boxProjection ? 1.0f : 0.0f),
                       Vector4f(0.0f, 0.0f, 0.0f, std::max(probe->blendDistance, 0.001f)));

        // The bounding sphere is tested along the view direction, which errs toward crossing. With
        // a near plane of 0.3, a centre 10 ahead and e = (6,6,6), r is about 10.39 and d - r is
        // -0.39, so the near plane counts as crossed although a box facing the camera starts 4
        // ahead.
        const float d = Dot(probe->center - cameraPosition, viewDirection);
        const float r = Magnitude(e);
        const bool nearCrossing = d - r <= nearDistance;
        const bool farCrossing = d + r >= farDistance;
        context.properties.SetFloat(lightAsQuad, false, nearCrossing && farCrossing ? 1.0f : 0.0f);
        const bool marked = !nearCrossing && !farCrossing;
        // Only a box clear of both planes is marked first, since none of its faces is clipped. The
        // marking sets up its own pass, so the probe's pass and sheet must be applied after it.
        if (marked)
        {
            const VertexChannelBindings* const marking = BeginLightVolumeMarking(device, context, 0, 0x80);
            if (marking != nullptr)
                DrawBuiltinMesh("Cube.fbx", *marking, box);
            RestoreBlendAfterMarking(device);
        }
        bindings = ApplyBuiltinPass(material, 0, context);
        device.ApplyPropertySheet(sheet);
        // Neither the front nor the back faces are sure to survive clipping here, so the whole
        // screen is drawn instead.
        if (nearCrossing && farCrossing)
        {
            DrawScreenRectQuad(loop, bindings, 0.0f, 1.0f, 0.0f, 1.0f, nearDistance);
            continue;
        }
        if (nearCrossing)
        {
            device.SetRasterState(frontCulling);
            device.SetDepthState(depthGreater);
        }
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        // 0x80 is the bit ObjectStencil gives each object, so this test leaves background pixels
        // with the sky.
        int reference = 0x80;
        if (marked)
        {
            // Both the object bit and the mark are needed: 0xD0 masked by 0x90 gives 0x90 and
            // passes, 0xC0 gives 0x80 and fails. Every outcome writes zero, but only to bit 0x10,
            // so the mark is gone before the next probe and the object's other bits stay.
            stencil.readMask = 0x90;
            stencil.writeMask = 0x10;
            stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpZero;
            stencil.stencilFailOpFront = stencil.stencilFailOpBack = kStencilOpZero;
            stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpZero;
            reference = 0x90;
        }
        else
        {
            stencil.readMask = 0x80;
            stencil.writeMask = 0xFF;
        }
        device.SetStencilState(device.CreateStencilState(stencil), reference);
        if (bindings != nullptr)
            DrawBuiltinMesh("Cube.fbx", *bindings, box);
    }

    // Turned off before the event, so that hooked rendering does not inherit the last probe's
    // stencil test.
    device.SetStencilState(stencilOff, 0);
    CameraStep::FireEvent(camera, kEventAfterReflections);
    return buffer;
}

void CombineDeferredReflections(CameraRenderLoop& loop, Deroz::Material* const material,
                                RenderTexture* const reflections, RenderTexture* const lightBuffer)
{
    if (material == nullptr || reflections == nullptr)
        return;
    Shader* const shader = material->GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(0).GetPassCount() <= 1)
        return;
    const bool hdr = loop.GetCamera().IsUsingHDR();
    static FastPropertyName srcBlend("_SrcBlend");
    static FastPropertyName dstBlend("_DstBlend");
    // HDR adds and LDR multiplies: with 0.5 in the buffer and 0.25 from the pass, HDR ends at 0.75
    // and LDR at 0.125. The factors must be set again, as the probes left their own in this
    // material.
    material->SetFloat(srcBlend, float(hdr ? kBlendOne : kBlendDstColor));
    material->SetFloat(dstBlend, float(hdr ? kBlendOne : kBlendZero));
    ShaderPassContext& context = loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
    static FastPropertyName reflectionsTexture("_CameraReflectionsTexture");
    static FastPropertyName lightAsQuad("_LightAsQuad");
    context.properties.SetTexture(reflectionsTexture, reflections);
    context.properties.SetFloat(lightAsQuad, false, 1.0f);
    // Under HDR the caller passes the camera's target, which is null when the camera draws to the
    // back buffer.
    RenderTexture::SetActive(lightBuffer, 0, -1, 0);
    const VertexChannelBindings* const bindings = ApplyBuiltinPass(*material, 1, context);
    DrawScreenRectQuad(loop, bindings, 0.0f, 1.0f, 0.0f, 1.0f, loop.GetCamera().GetNear() * 1.001f);
}
