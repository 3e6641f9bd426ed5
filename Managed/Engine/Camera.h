#pragma once

#include <cstdint>

#include "Managed/Engine/Behaviour.h"
#include "Managed/Engine/Ray.h"
#include "Managed/Engine/Rect.h"
#include "Managed/Engine/Vector3.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GameObject;
class RenderTexture;

// What a camera clears its target to before drawing.
enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

// Wrapper of a camera: the members the mouse-event dispatch reads.
class Camera : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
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
    int32_t get_cullingMask();
    int32_t get_eventMask();
    CameraClearFlags get_clearFlags();
    RenderTexture* get_targetTexture();
    Rect get_pixelRect();
    Ray ScreenPointToRay(Vector3 position);
    // x and y 0..1 over the camera's viewport; z kept.
    Vector3 ScreenToViewportPoint(Vector3 position);

    // The game object whose 3D (2D) collider the ray hits first within
    // distance on the camera's event layers and the given layers; null when
    // none.
    GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);
};
} // namespace DerozEngine
