/*
 * Forwards camera calls to the engine and raises the three render stage callbacks. Each wrapper
 * looks up an engine function by signature text and calls it with this as the first argument,
 * except for the static-style queries about the set of cameras. Numbers, enums and object pointers
 * cross directly, while structs such as Color, Rect, Vector3 and Ray cross by address, with
 * results written into a local that is then returned. The pointer type and the text must agree,
 * because the compiler cannot compare them. GUILayer's hit test is defined here too.
 */
#include "Managed/Engine/Rendering/Camera.h"

#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Rendering/GUILayer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void RenderStageCallback::Invoke(Camera* camera)
{
    // One entry per callback parameter, holding the object pointer itself and not its address. The
    // array lives on this stack frame, so it is valid only until DynamicInvoke returns.
    void* arguments[] = {camera};
    DynamicInvoke(arguments);
}

// The callback is null while nobody listens, and the event is then dropped. The other two stages
// follow the same pattern, each with its own callback, so listening to one does not bring the
// others.
void Camera::FireOnPreCull(Camera* camera)
{
    if (onPreCull != nullptr)
        onPreCull->Invoke(camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    if (onPreRender != nullptr)
        onPreRender->Invoke(camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    if (onPostRender != nullptr)
        onPostRender->Invoke(camera);
}

int32_t Camera::get_allCamerasCount()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Camera::get_allCamerasCount()")();
}

// The caller provides the array, and the managed array object is passed whole, so the engine sees
// its length as well as its elements. get_allCamerasCount gives a number to size it by.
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
    // Instance getters pass this explicitly even though the signature text lists no parameters.
    // The pointer type has to include it.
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

float Camera::get_orthographicSize()
{
    return DEROZ_EXTERN(float (*)(Camera*), "DerozEngine.Camera::get_orthographicSize()")(this);
}

void Camera::set_orthographicSize(const float value)
{
    DEROZ_EXTERN(void (*)(Camera*, float), "DerozEngine.Camera::set_orthographicSize(System.Single)")(this, value);
}

void Camera::set_orthographic(const bool value)
{
    DEROZ_EXTERN(void (*)(Camera*, bool), "DerozEngine.Camera::set_orthographic(System.Boolean)")(this, value);
}

void Camera::set_renderingPath(const RenderingPath value)
{
    DEROZ_EXTERN(void (*)(Camera*, RenderingPath), "DerozEngine.Camera::set_renderingPath(DerozEngine.RenderingPath)")
    (this, value);
}

RenderingPath Camera::get_actualRenderingPath()
{
    return DEROZ_EXTERN(RenderingPath(*)(Camera*), "DerozEngine.Camera::get_actualRenderingPath()")(this);
}

void Camera::set_cullingMask(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Camera*, int32_t), "DerozEngine.Camera::set_cullingMask(System.Int32)")(this, value);
}

// The parameter is not const because its address goes out as Color*. It is a copy, so nothing done
// through that pointer reaches the caller's colour.
void Camera::set_backgroundColor(Color value)
{
    DEROZ_EXTERN(void (*)(Camera*, Color*), "DerozEngine.Camera::INTERNAL_set_backgroundColor(DerozEngine.Color&)")
    (this, &value);
}

void Camera::set_clearFlags(const CameraClearFlags value)
{
    DEROZ_EXTERN(void (*)(Camera*, CameraClearFlags),
                 "DerozEngine.Camera::set_clearFlags(DerozEngine.CameraClearFlags)")
    (this, value);
}

void Camera::set_rect(Rect value)
{
    // The text names the INTERNAL_ variant, whose parameter is a reference (the & after Rect).
    // That is why an address is passed, unlike the setters that name the property directly.
    DEROZ_EXTERN(void (*)(Camera*, Rect*), "DerozEngine.Camera::INTERNAL_set_rect(DerozEngine.Rect&)")(this, &value);
}

void Camera::set_targetTexture(RenderTexture* value)
{
    // A managed object is already a pointer, so it is passed as it is, without the extra level of
    // address that structs need.
    DEROZ_EXTERN(void (*)(Camera*, RenderTexture*), "DerozEngine.Camera::set_targetTexture(DerozEngine.RenderTexture)")
    (this, value);
}

int32_t Camera::get_pixelWidth()
{
    return DEROZ_EXTERN(int32_t(*)(Camera*), "DerozEngine.Camera::get_pixelWidth()")(this);
}

int32_t Camera::get_pixelHeight()
{
    return DEROZ_EXTERN(int32_t(*)(Camera*), "DerozEngine.Camera::get_pixelHeight()")(this);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    // Cleared first, so the function returns zeros and not stray stack contents if the call writes
    // nothing.
    Vector3 result{};
    // Input comes before output, and both are Vector3*, so swapping them would still compile and
    // would return the cleared result. In this INTERNAL_CALL_ form the camera is listed in the
    // text as an ordinary parameter.
    DEROZ_EXTERN(void (*)(Camera*, Vector3*, Vector3*),
                 "DerozEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(DerozEngine.Camera,DerozEngine.Vector3&,"
                 "DerozEngine.Vector3&)")
    (this, &position, &result);
    return result;
}

// Same shape as WorldToViewportPoint. Only the name in the text sets the direction of the
// conversion, so a copied line with the wrong name would still compile.
Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    Vector3 result{};
    DEROZ_EXTERN(void (*)(Camera*, Vector3*, Vector3*),
                 "DerozEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(DerozEngine.Camera,DerozEngine.Vector3&,"
                 "DerozEngine.Vector3&)")
    (this, &position, &result);
    return result;
}

void Camera::RenderWithShader(Shader* shader, System::String* replacementTag)
{
    DEROZ_EXTERN(void (*)(Camera*, Shader*, System::String*),
                 "DerozEngine.Camera::RenderWithShader(DerozEngine.Shader,System.String)")
    (this, shader, replacementTag);
}

void Camera::CopyFrom(Camera* other)
{
    // The receiver comes first and the source second. Both are Camera*, so the order is not
    // protected by the types.
    DEROZ_EXTERN(void (*)(Camera*, Camera*), "DerozEngine.Camera::CopyFrom(DerozEngine.Camera)")(this, other);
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
    // A getter for a struct returns through an out parameter here, where the scalar getters above
    // use the return value.
    Rect rect{};
    DEROZ_EXTERN(void (*)(Camera*, Rect*), "DerozEngine.Camera::INTERNAL_get_pixelRect(DerozEngine.Rect&)")
    (this, &rect);
    return rect;
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    Ray ray{};
    // The output is a Ray* while the input is a Vector3*, so here the compiler does catch swapped
    // arguments.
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

// The ray is taken by value so that its address can be passed on. Distance and mask go through
// unchanged.
GameObject* Camera::RaycastTry(Ray ray, const float distance, const int32_t layerMask)
{
    // The trigger setting is fixed to UseGlobal and is not a choice for the caller. It has to stay
    // in the call because the engine signature lists it as the last parameter.
    return DEROZ_EXTERN(GameObject * (*)(Camera*, Ray*, float, int32_t, QueryTriggerInteraction),
                        "DerozEngine.Camera::INTERNAL_CALL_RaycastTry(DerozEngine.Camera,DerozEngine.Ray&,"
                        "System.Single,System.Int32,DerozEngine.QueryTriggerInteraction)")(
        this, &ray, distance, layerMask, QueryTriggerInteraction::UseGlobal);
}

// The counterpart of RaycastTry for 2D, whose engine function has no trigger parameter. The two
// pointer types are therefore not interchangeable.
GameObject* Camera::RaycastTry2D(Ray ray, const float distance, const int32_t layerMask)
{
    return DEROZ_EXTERN(GameObject * (*)(Camera*, Ray*, float, int32_t),
                        "DerozEngine.Camera::INTERNAL_CALL_RaycastTry2D(DerozEngine.Camera,DerozEngine.Ray&,"
                        "System.Single,System.Int32)")(this, &ray, distance, layerMask);
}

// The receiver is the layer and not a camera. The position is a by-value copy whose address is
// valid for the length of the call.
GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    return DEROZ_EXTERN(GUIElement * (*)(GUILayer*, Vector3*),
                        "DerozEngine.GUILayer::INTERNAL_CALL_HitTest(DerozEngine.GUILayer,DerozEngine.Vector3&)")(
        this, &screenPosition);
}
} // namespace DerozEngine
