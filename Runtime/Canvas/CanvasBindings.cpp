#include "Runtime/Canvas/CanvasBindings.h"

#include <cstdint>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// --- Canvas

UI::Canvas& NativeCanvas(const ScriptingObjectArg self)
{
    return *self.GetNativeOrThrow<UI::Canvas>();
}

int32_t Canvas_get_renderMode(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetRenderMode();
}

bool Canvas_get_isRootCanvas(const ScriptingObjectArg self)
{
    return NativeCanvas(self).IsRootCanvas();
}

ScriptingObject Canvas_get_worldCamera(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(NativeCanvas(self).GetRootCamera());
}

float Canvas_get_scaleFactor(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetScaleFactor();
}

void Canvas_set_scaleFactor(const ScriptingObjectArg self, const float scaleFactor)
{
    NativeCanvas(self).SetScaleFactor(scaleFactor);
}

float Canvas_get_referencePixelsPerUnit(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetReferencePixelsPerUnit();
}

void Canvas_set_referencePixelsPerUnit(const ScriptingObjectArg self, const float pixelsPerUnit)
{
    NativeCanvas(self).SetReferencePixelsPerUnit(pixelsPerUnit);
}

bool Canvas_get_pixelPerfect(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetPixelPerfect();
}

int32_t Canvas_get_renderOrder(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetRenderOrder();
}

bool Canvas_get_overrideSorting(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetOverrideSorting();
}

void Canvas_set_overrideSorting(const ScriptingObjectArg self, const uint8_t overrideSorting)
{
    NativeCanvas(self).SetOverrideSorting(overrideSorting != 0);
}

int32_t Canvas_get_sortingOrder(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetSortingOrder();
}

// The order is stored in 16 bits: the managed int wraps.
void Canvas_set_sortingOrder(const ScriptingObjectArg self, const int32_t order)
{
    NativeCanvas(self).SetSortingOrder(static_cast<int16_t>(static_cast<uint16_t>(order)));
}

int32_t Canvas_get_sortingLayerID(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetSortingLayerID();
}

void Canvas_set_sortingLayerID(const ScriptingObjectArg self, const int32_t id)
{
    NativeCanvas(self).SetSortingLayerID(id);
}

ScriptingObject Canvas_get_rootCanvas(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(&NativeCanvas(self).GetRootCanvas());
}

ScriptingObject Canvas_GetDefaultCanvasMaterial()
{
    return GetOrCreateScriptingWrapper(UI::Canvas::GetDefaultCanvasMaterial());
}

// --- CanvasGroup

float CanvasGroup_get_alpha(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetAlpha();
}

void CanvasGroup_set_alpha(const ScriptingObjectArg self, const float alpha)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetAlpha(alpha);
}

bool CanvasGroup_get_interactable(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetInteractable();
}

void CanvasGroup_set_interactable(const ScriptingObjectArg self, const uint8_t interactable)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetInteractable(interactable != 0);
}

bool CanvasGroup_get_blocksRaycasts(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetBlocksRaycasts();
}

void CanvasGroup_set_blocksRaycasts(const ScriptingObjectArg self, const uint8_t blocksRaycasts)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetBlocksRaycasts(blocksRaycasts != 0);
}

bool CanvasGroup_get_ignoreParentGroups(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetIgnoreParentGroups();
}
} // namespace

void RegisterCanvasBindings()
{
    RegisterInternalCall("DerozEngine.Canvas::get_renderMode", &Canvas_get_renderMode);
    RegisterInternalCall("DerozEngine.Canvas::get_isRootCanvas", &Canvas_get_isRootCanvas);
    RegisterInternalCall("DerozEngine.Canvas::get_worldCamera", &Canvas_get_worldCamera);
    RegisterInternalCall("DerozEngine.Canvas::get_scaleFactor", &Canvas_get_scaleFactor);
    RegisterInternalCall("DerozEngine.Canvas::set_scaleFactor", &Canvas_set_scaleFactor);
    RegisterInternalCall("DerozEngine.Canvas::get_referencePixelsPerUnit", &Canvas_get_referencePixelsPerUnit);
    RegisterInternalCall("DerozEngine.Canvas::set_referencePixelsPerUnit", &Canvas_set_referencePixelsPerUnit);
    RegisterInternalCall("DerozEngine.Canvas::get_pixelPerfect", &Canvas_get_pixelPerfect);
    RegisterInternalCall("DerozEngine.Canvas::get_renderOrder", &Canvas_get_renderOrder);
    RegisterInternalCall("DerozEngine.Canvas::get_overrideSorting", &Canvas_get_overrideSorting);
    RegisterInternalCall("DerozEngine.Canvas::set_overrideSorting", &Canvas_set_overrideSorting);
    RegisterInternalCall("DerozEngine.Canvas::get_sortingOrder", &Canvas_get_sortingOrder);
    RegisterInternalCall("DerozEngine.Canvas::set_sortingOrder", &Canvas_set_sortingOrder);
    RegisterInternalCall("DerozEngine.Canvas::get_sortingLayerID", &Canvas_get_sortingLayerID);
    RegisterInternalCall("DerozEngine.Canvas::set_sortingLayerID", &Canvas_set_sortingLayerID);
    RegisterInternalCall("DerozEngine.Canvas::get_rootCanvas", &Canvas_get_rootCanvas);
    RegisterInternalCall("DerozEngine.Canvas::GetDefaultCanvasMaterial", &Canvas_GetDefaultCanvasMaterial);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_alpha", &CanvasGroup_get_alpha);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_alpha", &CanvasGroup_set_alpha);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_interactable", &CanvasGroup_get_interactable);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_interactable", &CanvasGroup_set_interactable);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_get_blocksRaycasts);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_blocksRaycasts", &CanvasGroup_set_blocksRaycasts);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_get_ignoreParentGroups);
}
