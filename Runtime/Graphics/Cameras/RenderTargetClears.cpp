/*
 * Clears render targets, draws plain quads and binds surfaces on the graphics device.
 * ClearRenderTarget picks between the device's own clear and ClearWithQuad, which takes its shader
 * from GetClearShader: an installed lookup or the built-in resource. The built-in shader is
 * remembered in file-level state as an instance ID, which SetClearShaderLookup resets. Binding
 * surfaces also changes them, since it uses up their pending load actions.
 */
#include "Runtime/Graphics/Cameras/RenderTargetClears.h"

#include <algorithm>

#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

namespace
{
constexpr int32_t kRendererClassID = 25;
constexpr int kClearShaderPassCount = 8;

ClearShaderLookup gClearShaderLookup = nullptr;
// Loaded once; a shader that could not be loaded is not asked for again.
bool gClearShaderLoaded = false;
int32_t gClearShaderInstanceID = 0;

ClearShaderRef LoadBuiltinClearShader()
{
    if (!gClearShaderLoaded)
    {
        BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
        // Returns before gClearShaderLoaded is set, so a call made before the resource manager
        // exists does not use up the single load attempt.
        if (resources == nullptr)
            return ClearShaderRef{nullptr, nullptr};
        gClearShaderLoaded = true;
        Object* const object = resources->GetResource(Shader::kClassID, "Internal-Clear.shader");
        gClearShaderInstanceID = object != nullptr ? object->GetInstanceID() : 0;
    }
    // The object is looked up again on each call, so a shader destroyed since loading gives a null
    // reference instead of a dangling pointer.
    Object* const object = gClearShaderInstanceID != 0 ? Object::IDToPointer(gClearShaderInstanceID) : nullptr;
    Shader* const shader =
        object != nullptr && object->IsDerivedFromClass(Shader::kClassID) ? static_cast<Shader*>(object) : nullptr;
    return ClearShaderRef{shader, shader != nullptr ? shader->GetRuntimeShader() : nullptr};
}
} // namespace

ClearShaderRef GetClearShader()
{
    return gClearShaderLookup != nullptr ? gClearShaderLookup() : LoadBuiltinClearShader();
}

void SetClearShaderLookup(const ClearShaderLookup lookup)
{
    // Forgetting the cached ID as well means that going back to null loads the built-in shader
    // afresh, even after an earlier load failed.
    gClearShaderLookup = lookup;
    gClearShaderLoaded = false;
    gClearShaderInstanceID = 0;
}

void ClearRenderTarget(const uint32_t clearFlags, const float color[4], const float depth, const int stencil,
                       ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RectInt viewport = device.GetViewport();
    // A viewport of 960x1080 at (0, 0) on a 1920x1080 target is partial because the widths differ;
    // only an exact match from the origin counts as full.
    const bool partial = viewport.x != 0 || viewport.y != 0 || viewport.width != device.GetCurrentTargetWidth() ||
                         viewport.height != device.GetCurrentTargetHeight();
    // forceClearWithQuad sends full clears down the quad path too, whatever hasPartialClear says.
    if ((!caps.hasPartialClear && partial) || caps.forceClearWithQuad)
    {
        ClearWithQuad(clearFlags, color, context);
        return;
    }
    device.Clear(clearFlags, color, depth, stencil);
}

void ClearWithQuad(const uint32_t clearFlags, const float color[4], ShaderPassContext& context)
{
    const ClearShaderRef clearShader = GetClearShader();
    if (clearShader.runtime == nullptr || clearShader.runtime->GetSubShaderCount() == 0)
        return;
    const ShaderLab::SubShader& subShader = clearShader.runtime->GetActiveSubShader();
    // With exactly eight passes, the masked index below, 0 to 7, stays in range.
    if (subShader.GetPassCount() != kClearShaderPassCount)
        return;
    // The flag bits are the pass number: colour plus stencil is 1 + 4, so pass 5 is drawn. Bits
    // above the mask are dropped.
    const int passIndex = int(clearFlags & kClearAll);
    ShaderLab::Pass* const pass = subShader.GetPass(passIndex);
    if (pass == nullptr)
        return;
    // The pass is applied before drawing because it returns the vertex channel bindings that
    // ImmediateBegin needs.
    const VertexChannelBindings* const bindings = pass->ApplyPass(0, nullptr, context, clearShader.shader, passIndex);

    GfxDevice& device = GetGfxDevice();
    // A wireframe quad would cover only its edges. The early returns all come before this change,
    // so the caller's setting is put back on the path that alters it.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        SavedDeviceMatrices savedMatrices(device);
        LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
        device.ImmediateBegin(kPrimitiveQuads, bindings);
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawUnitQuad(GfxDevice& device, const VertexChannelBindings* const bindings, const bool flip, const float uExtent,
                  const float vExtent)
{
    // With flip set and vExtent 0.75, v is 0.75 at y = 0 and 0 at y = 1; without flip it runs from
    // 0 up to 0.75.
    const float bottom = flip ? vExtent : 0.0f;
    const float top = flip ? 0.0f : vExtent;
    device.ImmediateBegin(kPrimitiveQuads, bindings);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The colour and texture coordinate are current state that the next ImmediateVertex picks up,
    // so they must be set before the vertex they belong to.
    device.ImmediateTexCoordAll(0.0f, bottom, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, top, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uExtent, top, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uExtent, bottom, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void SetRenderTargetsFromSurfaces(GfxDevice& device, const int colorCount, const RenderSurfaceHandle* const colors,
                                  const RenderSurfaceHandle depth, const int mipLevel, const int cubeFace,
                                  const uint8_t flags)
{
    RenderTargetSetup setup = {};
    // A negative count becomes 0 and colors is then not read; a count above the setup's capacity
    // is cut to it.
    setup.colorCount = std::clamp(colorCount, 0, int(RenderTargetSetup::kMaxColorSurfaces));
    for (int i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colors[i];
        // Surfaces keep only a pending load action; the store action always stores.
        if (RenderSurfaceBase* const surface = colors[i].object)
        {
            setup.colorLoadAction[i] = surface->loadAction;
            // The action applies to one bind only: a surface marked for clearing is cleared by
            // this setup, and the next bind loads its contents unless a new action is set.
            surface->loadAction = kLoadActionLoad;
        }
        setup.colorStoreAction[i] = kStoreActionStore;
    }
    setup.depth = depth;
    if (RenderSurfaceBase* const surface = depth.object)
    {
        // Without a depth surface, depthLoadAction keeps the zero from the setup's initialisation.
        setup.depthLoadAction = surface->loadAction;
        surface->loadAction = kLoadActionLoad;
    }
    setup.depthStoreAction = kStoreActionStore;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}

void CollectRuntimeRenderers(dynamic_array<Object*>& out)
{
    dynamic_array<Object*> found(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(kRendererClassID, found, false);
    // An upper bound, as persistent objects are skipped below. Entries already in out are kept.
    out.reserve(out.size() + found.size());
    for (Object* const object : found)
    {
        if (!object->IsPersistent())
            out.push_back(object);
    }
}
