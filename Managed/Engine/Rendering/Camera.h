#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Camera;
class GameObject;
class RenderTexture;
class Shader;

// What a camera clears its target to before drawing.
enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

// How a camera draws its scene; the player settings' path when -1.
enum class RenderingPath : int32_t
{
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3,
};

// Camera/RenderStageCallback: told with the camera at one stage of its render.
class RenderStageCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(Camera* camera);
};

// Wrapper of a camera component.
class Camera : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Handlers the render loop calls for every camera (FireOnPreCull, ...).
    inline static RenderStageCallback* onPreCull = nullptr;
    inline static RenderStageCallback* onPreRender = nullptr;
    inline static RenderStageCallback* onPostRender = nullptr;

    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

    // On-screen cameras, then off-screen ones.
    static int32_t get_allCamerasCount();
    // Fills the array from index 0, nulls the rest; the camera count.
    static int32_t GetAllCameras(System::ArrayOf<Camera*>* cameras);
    // The first enabled camera tagged "MainCamera"; null when none.
    static Camera* get_main();

    // Cameras with greater depth draw later, over those with less.
    float get_depth();
    float get_nearClipPlane();
    float get_farClipPlane();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    void set_orthographic(bool value);
    void set_renderingPath(RenderingPath value);
    // The path the camera really draws with (deferred paths fall back to
    // forward where they cannot run).
    RenderingPath get_actualRenderingPath();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    void set_backgroundColor(Color value);
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    // The viewport in normalized screen coordinates.
    void set_rect(Rect value);
    RenderTexture* get_targetTexture();
    void set_targetTexture(RenderTexture* value);
    Rect get_pixelRect();
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();

    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);
    // x and y 0..1 over the camera's viewport; z kept.
    Vector3 ScreenToViewportPoint(Vector3 position);

    // Renders once, now, with the replacement shader for the tagged passes.
    void RenderWithShader(Shader* shader, System::String* replacementTag);
    void CopyFrom(Camera* other);

    // The game object whose 3D (2D) collider the ray hits first within
    // distance on the camera's event layers and the given layers; null when
    // none.
    GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);
};
} // namespace DerozEngine
