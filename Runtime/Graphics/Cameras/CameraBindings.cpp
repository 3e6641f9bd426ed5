/*
 * Lets managed Camera code reach the native camera: these functions are entered by name from
 * scripts, turn managed arguments into native ones and forward to a Camera or to the
 * RenderManager. RegisterCameraBindings ties each function to its managed name, and nothing here
 * can be called from scripts until it has run. Functions on an instance resolve the wrapper first,
 * so an unusable self raises before any other argument is looked at. Vectors, rects, colors and
 * rays cross the boundary by pointer and are null-checked before use. The file keeps no state of
 * its own; the two event raycasts share one helper that validates the ray and builds the layer
 * mask.
 */
#include "Runtime/Graphics/Cameras/CameraBindings.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace
{
// The managed Ray: origin, then direction.
struct ManagedRay
{
    // Managed memory is read and written directly through this struct, so its field order and
    // sizes have to stay equal to the managed type's.
    Vector3f origin;
    Vector3f direction;
};

// Layer 2 ("Ignore Raycast") is never hit by the mouse-event rays.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// Raises instead of returning when the wrapper has no native camera, which is why callers use the
// reference without a check.
Camera& NativeCamera(const ScriptingObjectArg self)
{
    return *self.GetNativeOrThrow<Camera>();
}

// The native object of an optional argument: null for a null or destroyed wrapper.
template <class T>
T* OptionalNative(const ScriptingObjectArg argument)
{
    // The cast does no runtime type check, so T has to be the type that the managed signature of
    // the calling binding guarantees.
    return static_cast<T*>(argument.GetCachedPtr());
}

// --- Fields

float Camera_get_nearClipPlane(const ScriptingObjectArg self)
{
    return NativeCamera(self).GetNear();
}

float Camera_get_farClipPlane(const ScriptingObjectArg self)
{
    return NativeCamera(self).GetFar();
}

// The managed enum value goes through as a plain integer; no range check happens on this side.
void Camera_set_renderingPath(const ScriptingObjectArg self, const int32_t path)
{
    NativeCamera(self).SetRenderingPath(path);
}

int32_t Camera_get_actualRenderingPath(const ScriptingObjectArg self)
{
    return NativeCamera(self).GetRenderingPath();
}

float Camera_get_orthographicSize(const ScriptingObjectArg self)
{
    return NativeCamera(self).GetOrthographicSize();
}

void Camera_set_orthographicSize(const ScriptingObjectArg self, const float size)
{
    NativeCamera(self).SetOrthographicSize(size);
}

void Camera_set_orthographic(const ScriptingObjectArg self, const bool orthographic)
{
    NativeCamera(self).SetOrthographic(orthographic);
}

float Camera_get_depth(const ScriptingObjectArg self)
{
    return NativeCamera(self).GetDepth();
}

// Managed masks are signed and native ones unsigned. The cast keeps all 32 bits, so a native
// 0xFFFFFFFF (every layer) reads as -1 in scripts, and set_cullingMask turns -1 back into
// 0xFFFFFFFF.
int32_t Camera_get_cullingMask(const ScriptingObjectArg self)
{
    return static_cast<int32_t>(NativeCamera(self).GetCullingMask());
}

void Camera_set_cullingMask(const ScriptingObjectArg self, const int32_t mask)
{
    NativeCamera(self).SetCullingMask(static_cast<uint32_t>(mask));
}

int32_t Camera_get_eventMask(const ScriptingObjectArg self)
{
    return static_cast<int32_t>(NativeCamera(self).GetEventMask());
}

// The color comes in by pointer, so the null check has to wrap the pointer before it is
// dereferenced.
void Camera_INTERNAL_set_backgroundColor(const ScriptingObjectArg self, const ColorRGBAf* const color)
{
    NativeCamera(self).SetBackgroundColor(*ScriptingArgumentCheckNotNull(color));
}

int32_t Camera_get_clearFlags(const ScriptingObjectArg self)
{
    return static_cast<int32_t>(NativeCamera(self).GetClearFlags());
}

void Camera_set_clearFlags(const ScriptingObjectArg self, const int32_t flags)
{
    NativeCamera(self).SetClearFlags(static_cast<uint32_t>(flags));
}

// --- Viewport and target

void Camera_INTERNAL_set_rect(const ScriptingObjectArg self, const Rectf* const rect)
{
    NativeCamera(self).SetNormalizedViewportRect(*ScriptingArgumentCheckNotNull(rect));
}

void Camera_INTERNAL_get_pixelRect(const ScriptingObjectArg self, Rectf* const rect)
{
    // The rect is computed before the output pointer is touched, so a failure on the camera leaves
    // the caller's rect as it was.
    const Rectf pixels = NativeCamera(self).GetPixelRect();
    *ScriptingArgumentCheckNotNull(rect) = pixels;
}

// Uses the rounded rect, not the one INTERNAL_get_pixelRect hands out, so with a fractional
// viewport this integer may differ from that rect's width.
int32_t Camera_get_pixelWidth(const ScriptingObjectArg self)
{
    return static_cast<int32_t>(NativeCamera(self).GetPixelRectRounded().width);
}

int32_t Camera_get_pixelHeight(const ScriptingObjectArg self)
{
    return static_cast<int32_t>(NativeCamera(self).GetPixelRectRounded().height);
}

ScriptingObject Camera_get_targetTexture(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(NativeCamera(self).GetTargetTexture());
}

// A null or destroyed texture is a legal argument and reaches the camera as a null target, whereas
// a null or destroyed self raises.
void Camera_set_targetTexture(const ScriptingObjectArg self, const ScriptingObjectArg texture)
{
    NativeCamera(self).SetTargetTexture(OptionalNative<RenderTexture>(texture));
}

// --- Conversions

void Camera_INTERNAL_CALL_WorldToViewportPoint(const ScriptingObjectArg self, const Vector3f* const position,
                                               Vector3f* const result)
{
    // The converted point is held in a local until the input has been fully read, so position and
    // result may refer to the same vector. The other point conversions follow the same pattern.
    const Vector3f point = NativeCamera(self).WorldToViewportPoint(*ScriptingArgumentCheckNotNull(position));
    *ScriptingArgumentCheckNotNull(result) = point;
}

void Camera_INTERNAL_CALL_ScreenToWorldPoint(const ScriptingObjectArg self, const Vector3f* const position,
                                             Vector3f* const result)
{
    const Vector3f point = NativeCamera(self).ScreenToWorldPoint(*ScriptingArgumentCheckNotNull(position));
    *ScriptingArgumentCheckNotNull(result) = point;
}

void Camera_INTERNAL_CALL_ScreenToViewportPoint(const ScriptingObjectArg self, const Vector3f* const position,
                                                Vector3f* const result)
{
    const Vector3f point = NativeCamera(self).ScreenToViewportPoint(*ScriptingArgumentCheckNotNull(position));
    *ScriptingArgumentCheckNotNull(result) = point;
}

void Camera_INTERNAL_CALL_ScreenPointToRay(const ScriptingObjectArg self, const Vector3f* const position,
                                           ManagedRay* const result)
{
    // Only x and y take part; z is ignored, so (100, 50, 0) and (100, 50, 7) give the same ray.
    const Vector3f& point = *ScriptingArgumentCheckNotNull(position);
    // The native ray is copied field by field into ManagedRay, so CameraRay itself need not match
    // the managed layout.
    const CameraRay ray = NativeCamera(self).ScreenPointToRay(point.x, point.y);
    *ScriptingArgumentCheckNotNull(result) = ManagedRay{ray.origin, ray.direction};
}

// --- Camera lists

ScriptingObject Camera_get_main()
{
    return GetOrCreateScriptingWrapper(FindMainCamera());
}

// Adds the sizes of both camera lists, so 3 onscreen and 2 offscreen cameras give 5. GetAllCameras
// relies on this being exactly the number of entries it will write.
int32_t Camera_get_allCamerasCount()
{
    const RenderManager* const manager = GetRenderManagerPtr();
    // Without a render manager there are no lists to count, and scripts see zero cameras, not an
    // exception.
    if (manager == nullptr)
        return 0;
    return static_cast<int32_t>(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size());
}

// Fills the caller's array with the onscreen cameras, then the offscreen ones, then nulls. With 3
// onscreen, 2 offscreen and an array of 6, slots 0 to 2 and 3 to 4 hold cameras, slot 5 becomes
// null and 5 is returned.
int32_t Camera_GetAllCameras(const ScriptingArray cameras)
{
    ScriptingArgumentCheckNotNull(cameras);
    const int32_t count = Camera_get_allCamerasCount();
    const int32_t length = ScriptingArrayLength(cameras);
    // The fill loops below do not compare index with length, so a short array has to be refused
    // before the first write. A longer array is fine.
    if (length < count)
    {
        RaiseArgumentException("%s", "Passed in array to fill with cameras is to small to hold the number of cameras. "
                                     "Use Camera.allCamerasCount to get the needed size.");
    }
    int32_t index = 0;
    if (const RenderManager* const manager = GetRenderManagerPtr())
    {
        // The lists hold instance IDs, not pointers, so each one is looked up before it is
        // wrapped. The index runs on into the second loop, which keeps the two groups adjacent.
        for (const int32_t id : manager->GetOnscreenCameras())
            ScriptingArraySetRef(cameras, index++, GetOrCreateScriptingWrapper(Object::IDToPointer(id)));
        for (const int32_t id : manager->GetOffscreenCameras())
            ScriptingArraySetRef(cameras, index++, GetOrCreateScriptingWrapper(Object::IDToPointer(id)));
    }
    // Clears the slots past the last camera, so a reused array does not keep references from an
    // earlier call.
    for (; index < length; ++index)
        ScriptingArraySetRef(cameras, index, nullptr);
    // The array may be longer than this, so callers should iterate up to the returned count and
    // not to the array's length.
    return count;
}

// --- Rendering

void Camera_RenderWithShader(const ScriptingObjectArg self, const ScriptingObjectArg shader,
                             const ScriptingStringArg replacementTag)
{
    Camera& camera = NativeCamera(self);
    // The converted tag has to live in a local, because the pointer from c_str() is used
    // throughout the render call below.
    const TempString tag = replacementTag.ToCpp();
    constexpr uint32_t kRenderNow = 2;
    // A null or destroyed shader is passed on as null and does not raise here.
    camera.StandaloneRender(kRenderNow, OptionalNative<Shader>(shader), tag.c_str());
}

// Copies the settings of another camera into this one. A missing source is logged and leaves the
// camera unchanged, while a missing self raises.
void Camera_CopyFrom(const ScriptingObjectArg self, const ScriptingObjectArg other)
{
    Camera& camera = NativeCamera(self);
    const Camera* const source = OptionalNative<Camera>(other);
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    camera.CopyFrom(*source);
}

// --- Mouse-event raycasts

// The ray's unit direction and the mask the camera lets it hit; false when
// the ray cannot be cast.
bool PrepareEventRay(const Camera& camera, ManagedRay& ray, const float distance, const int32_t layerMask,
                     uint32_t& mask)
{
    // Zero, negative and vanishingly small distances end here, before any physics query is made.
    if (distance < std::numeric_limits<float>::epsilon())
        return false;
    // The length is tested before the division, so a zero or nearly zero direction never becomes a
    // divisor. A direction of (0, 0, 2) has length 2 and becomes (0, 0, 1).
    const float length = Magnitude(ray.direction);
    if (length <= 1e-5f)
        return false;
    ray.direction = ray.direction / length;
    // A layer has to be in all of the masks to be hit. With culling mask 0xFF, event mask 0x0F and
    // layerMask -1, the result is 0x0F without bit 2, that is 0x0B. The mask is written only on
    // the path that returns true.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit & static_cast<uint32_t>(layerMask);
    return true;
}

// The game object of the nearest 3D collider the event ray meets.
ScriptingObject Camera_INTERNAL_CALL_RaycastTry(const ScriptingObjectArg self, const ManagedRay* const ray,
                                                const float distance, const int32_t layerMask,
                                                const int32_t queryTriggerInteraction)
{
    // Resolved ahead of the module check, so a bad self raises even when no raycast module is
    // present.
    const Camera& camera = NativeCamera(self);
    // Works on a copy because PrepareEventRay normalizes the direction in place, and the caller's
    // ray must stay unchanged.
    ManagedRay cast = *ScriptingArgumentCheckNotNull(ray);
    uint32_t mask = 0;
    const IRaycast* const raycast = GetIRaycast();
    // A missing physics module and an unusable ray look the same to scripts as a miss: the result
    // is null.
    if (raycast == nullptr || !PrepareEventRay(camera, cast, distance, layerMask, mask))
        return nullptr;
    RaycastHit hit = {};
    // The hit is used only after Raycast reports success; otherwise it still holds its zeroed
    // start value.
    if (!raycast->Raycast(Ray{cast.origin, cast.direction}, mask, queryTriggerInteraction, hit, distance))
        return nullptr;
    return GetOrCreateScriptingWrapper(raycast->GetHitGameObject(hit));
}

// The 2D counterpart of RaycastTry. It shares the ray and mask preparation but takes no trigger
// setting, and the physics interface returns the game object directly, with no hit record in
// between.
ScriptingObject Camera_INTERNAL_CALL_RaycastTry2D(const ScriptingObjectArg self, const ManagedRay* const ray,
                                                  const float distance, const int32_t layerMask)
{
    const Camera& camera = NativeCamera(self);
    ManagedRay cast = *ScriptingArgumentCheckNotNull(ray);
    uint32_t mask = 0;
    IPhysics2D* const physics = GetIPhysics2D();
    if (physics == nullptr || !PrepareEventRay(camera, cast, distance, layerMask, mask))
        return nullptr;
    return GetOrCreateScriptingWrapper(
        physics->GetRayIntersectionGameObject(cast.origin, cast.direction, distance, static_cast<int32_t>(mask)));
}
} // namespace

// The string is the key by which a managed method finds its function, so a renamed method or a
// changed parameter list has to be altered on both sides together.
void RegisterCameraBindings()
{
    RegisterInternalCall("DerozEngine.Camera::get_nearClipPlane", &Camera_get_nearClipPlane);
    RegisterInternalCall("DerozEngine.Camera::get_farClipPlane", &Camera_get_farClipPlane);
    RegisterInternalCall("DerozEngine.Camera::set_renderingPath", &Camera_set_renderingPath);
    RegisterInternalCall("DerozEngine.Camera::get_actualRenderingPath", &Camera_get_actualRenderingPath);
    RegisterInternalCall("DerozEngine.Camera::get_orthographicSize", &Camera_get_orthographicSize);
    RegisterInternalCall("DerozEngine.Camera::set_orthographicSize", &Camera_set_orthographicSize);
    RegisterInternalCall("DerozEngine.Camera::set_orthographic", &Camera_set_orthographic);
    RegisterInternalCall("DerozEngine.Camera::get_depth", &Camera_get_depth);
    RegisterInternalCall("DerozEngine.Camera::get_cullingMask", &Camera_get_cullingMask);
    RegisterInternalCall("DerozEngine.Camera::set_cullingMask", &Camera_set_cullingMask);
    RegisterInternalCall("DerozEngine.Camera::get_eventMask", &Camera_get_eventMask);
    // Entries with the INTERNAL_ prefix exchange their structs by pointer; the plain names take
    // and return only scalars, objects, strings and arrays.
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_set_backgroundColor", &Camera_INTERNAL_set_backgroundColor);
    RegisterInternalCall("DerozEngine.Camera::get_clearFlags", &Camera_get_clearFlags);
    RegisterInternalCall("DerozEngine.Camera::set_clearFlags", &Camera_set_clearFlags);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_set_rect", &Camera_INTERNAL_set_rect);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_get_pixelRect", &Camera_INTERNAL_get_pixelRect);
    RegisterInternalCall("DerozEngine.Camera::get_pixelWidth", &Camera_get_pixelWidth);
    RegisterInternalCall("DerozEngine.Camera::get_pixelHeight", &Camera_get_pixelHeight);
    RegisterInternalCall("DerozEngine.Camera::get_targetTexture", &Camera_get_targetTexture);
    RegisterInternalCall("DerozEngine.Camera::set_targetTexture", &Camera_set_targetTexture);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
                         &Camera_INTERNAL_CALL_WorldToViewportPoint);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
                         &Camera_INTERNAL_CALL_ScreenToWorldPoint);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
                         &Camera_INTERNAL_CALL_ScreenToViewportPoint);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &Camera_INTERNAL_CALL_ScreenPointToRay);
    RegisterInternalCall("DerozEngine.Camera::get_main", &Camera_get_main);
    RegisterInternalCall("DerozEngine.Camera::get_allCamerasCount", &Camera_get_allCamerasCount);
    RegisterInternalCall("DerozEngine.Camera::GetAllCameras", &Camera_GetAllCameras);
    RegisterInternalCall("DerozEngine.Camera::RenderWithShader", &Camera_RenderWithShader);
    RegisterInternalCall("DerozEngine.Camera::CopyFrom", &Camera_CopyFrom);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_RaycastTry", &Camera_INTERNAL_CALL_RaycastTry);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_RaycastTry2D", &Camera_INTERNAL_CALL_RaycastTry2D);
}
