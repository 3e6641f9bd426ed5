#include "Managed/Engine/Canvas/Canvas.h"

#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void WillRenderCanvasesCallback::Invoke()
{
    DynamicInvoke(nullptr);
}

RenderMode Canvas::get_renderMode()
{
    return DEROZ_EXTERN(RenderMode(*)(Canvas*), "DerozEngine.Canvas::get_renderMode()")(this);
}

bool Canvas::get_isRootCanvas()
{
    return DEROZ_EXTERN(bool (*)(Canvas*), "DerozEngine.Canvas::get_isRootCanvas()")(this);
}

Camera* Canvas::get_worldCamera()
{
    return DEROZ_EXTERN(Camera * (*)(Canvas*), "DerozEngine.Canvas::get_worldCamera()")(this);
}

float Canvas::get_scaleFactor()
{
    return DEROZ_EXTERN(float (*)(Canvas*), "DerozEngine.Canvas::get_scaleFactor()")(this);
}

void Canvas::set_scaleFactor(const float value)
{
    DEROZ_EXTERN(void (*)(Canvas*, float), "DerozEngine.Canvas::set_scaleFactor(System.Single)")(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    return DEROZ_EXTERN(float (*)(Canvas*), "DerozEngine.Canvas::get_referencePixelsPerUnit()")(this);
}

void Canvas::set_referencePixelsPerUnit(const float value)
{
    DEROZ_EXTERN(void (*)(Canvas*, float), "DerozEngine.Canvas::set_referencePixelsPerUnit(System.Single)")
    (this, value);
}

bool Canvas::get_pixelPerfect()
{
    return DEROZ_EXTERN(bool (*)(Canvas*), "DerozEngine.Canvas::get_pixelPerfect()")(this);
}

int32_t Canvas::get_renderOrder()
{
    return DEROZ_EXTERN(int32_t(*)(Canvas*), "DerozEngine.Canvas::get_renderOrder()")(this);
}

bool Canvas::get_overrideSorting()
{
    return DEROZ_EXTERN(bool (*)(Canvas*), "DerozEngine.Canvas::get_overrideSorting()")(this);
}

void Canvas::set_overrideSorting(const bool value)
{
    DEROZ_EXTERN(void (*)(Canvas*, bool), "DerozEngine.Canvas::set_overrideSorting(System.Boolean)")(this, value);
}

int32_t Canvas::get_sortingOrder()
{
    return DEROZ_EXTERN(int32_t(*)(Canvas*), "DerozEngine.Canvas::get_sortingOrder()")(this);
}

void Canvas::set_sortingOrder(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Canvas*, int32_t), "DerozEngine.Canvas::set_sortingOrder(System.Int32)")(this, value);
}

int32_t Canvas::get_sortingLayerID()
{
    return DEROZ_EXTERN(int32_t(*)(Canvas*), "DerozEngine.Canvas::get_sortingLayerID()")(this);
}

void Canvas::set_sortingLayerID(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Canvas*, int32_t), "DerozEngine.Canvas::set_sortingLayerID(System.Int32)")(this, value);
}

Canvas* Canvas::get_rootCanvas()
{
    return DEROZ_EXTERN(Canvas * (*)(Canvas*), "DerozEngine.Canvas::get_rootCanvas()")(this);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return DEROZ_EXTERN(Material * (*)(), "DerozEngine.Canvas::GetDefaultCanvasMaterial()")();
}

void Canvas::add_willRenderCanvases(WillRenderCanvasesCallback* handler)
{
    willRenderCanvases =
        ManagedCastChecked<WillRenderCanvasesCallback*>(System::Delegate::Combine(willRenderCanvases, handler));
}

void Canvas::remove_willRenderCanvases(WillRenderCanvasesCallback* handler)
{
    willRenderCanvases =
        ManagedCastChecked<WillRenderCanvasesCallback*>(System::Delegate::Remove(willRenderCanvases, handler));
}

void Canvas::SendWillRenderCanvases()
{
    if (willRenderCanvases != nullptr)
        willRenderCanvases->Invoke();
}

void Canvas::ForceUpdateCanvases()
{
    SendWillRenderCanvases();
}
} // namespace DerozEngine
