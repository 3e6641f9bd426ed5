#include "Managed/Engine/Camera.h"

#include "Managed/Engine/GUILayer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
int32_t Camera::get_allCamerasCount()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Camera::get_allCamerasCount()")();
}

int32_t Camera::GetAllCameras(System::ArrayOf<Camera*>* cameras)
{
    return DEROZ_EXTERN(int32_t(*)(System::ArrayOf<Camera*>*),
                        "DerozEngine.Camera::GetAllCameras(DerozEngine.Camera[])")(cameras);
}

Camera* Camera::get_main()
{
    return DEROZ_EXTERN(Camera * (*)(), "DerozEngine.Camera::get_main()")();
}

float Camera::get_depth()
{
    return DEROZ_EXTERN(float (*)(Camera*), "DerozEngine.Camera::get_depth()")(this);
}

float Camera::get_nearClipPlane()
{
    return DEROZ_EXTERN(float (*)(Camera*), "DerozEngine.Camera::get_nearClipPlane()")(this);
}

float Camera::get_farClipPlane()
{
    return DEROZ_EXTERN(float (*)(Camera*), "DerozEngine.Camera::get_farClipPlane()")(this);
}

int32_t Camera::get_cullingMask()
{
    return DEROZ_EXTERN(int32_t(*)(Camera*), "DerozEngine.Camera::get_cullingMask()")(this);
}

int32_t Camera::get_eventMask()
{
    return DEROZ_EXTERN(int32_t(*)(Camera*), "DerozEngine.Camera::get_eventMask()")(this);
}

CameraClearFlags Camera::get_clearFlags()
{
    return DEROZ_EXTERN(CameraClearFlags(*)(Camera*), "DerozEngine.Camera::get_clearFlags()")(this);
}

RenderTexture* Camera::get_targetTexture()
{
    return DEROZ_EXTERN(RenderTexture * (*)(Camera*), "DerozEngine.Camera::get_targetTexture()")(this);
}

Rect Camera::get_pixelRect()
{
    Rect rect{};
    DEROZ_EXTERN(void (*)(Camera*, Rect*), "DerozEngine.Camera::INTERNAL_get_pixelRect(DerozEngine.Rect&)")
    (this, &rect);
    return rect;
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    Ray ray{};
    DEROZ_EXTERN(void (*)(Camera*, Vector3*, Ray*),
                 "DerozEngine.Camera::INTERNAL_CALL_ScreenPointToRay(DerozEngine.Camera,DerozEngine.Vector3&,"
                 "DerozEngine.Ray&)")
    (this, &position, &ray);
    return ray;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    Vector3 point{};
    DEROZ_EXTERN(void (*)(Camera*, Vector3*, Vector3*),
                 "DerozEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(DerozEngine.Camera,DerozEngine.Vector3&,"
                 "DerozEngine.Vector3&)")
    (this, &position, &point);
    return point;
}

GameObject* Camera::RaycastTry(Ray ray, const float distance, const int32_t layerMask)
{
    return DEROZ_EXTERN(GameObject * (*)(Camera*, Ray*, float, int32_t),
                        "DerozEngine.Camera::INTERNAL_CALL_RaycastTry(DerozEngine.Camera,DerozEngine.Ray&,"
                        "System.Single,System.Int32)")(this, &ray, distance, layerMask);
}

GameObject* Camera::RaycastTry2D(Ray ray, const float distance, const int32_t layerMask)
{
    return DEROZ_EXTERN(GameObject * (*)(Camera*, Ray*, float, int32_t),
                        "DerozEngine.Camera::INTERNAL_CALL_RaycastTry2D(DerozEngine.Camera,DerozEngine.Ray&,"
                        "System.Single,System.Int32)")(this, &ray, distance, layerMask);
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    return DEROZ_EXTERN(GUIElement * (*)(GUILayer*, Vector3*),
                        "DerozEngine.GUILayer::INTERNAL_CALL_HitTest(DerozEngine.GUILayer,DerozEngine.Vector3&)")(
        this, &screenPosition);
}
} // namespace DerozEngine
