#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class Camera;

// A screen-space element that GUI layers draw and hit-test (texture and text
// elements). The element is a component: its game object's layer and its
// transform's local z order it.
class GUIElement
{
public:
    virtual ~GUIElement() = default;
    virtual void DrawGUIElement(const Rectf& cameraPixelRect) = 0;
    // The element's rectangle in screen pixels.
    virtual Rectf GetScreenRect(const Rectf& cameraPixelRect) = 0;
};

// The process-wide registry of GUI elements by instance ID. Changes are queued
// and applied before each GUI layer render and hit test.
void QueueGUIElementChange(int32_t instanceID, bool add);
void ApplyPendingGUIElementChanges();
// The registered IDs, ascending.
const int32_t* GetGUIElementIDs(int& outCount);

// The camera component (class 92) that draws the registered GUI elements
// after its camera has rendered. No update manager holds it.
class GUILayer : public Behaviour
{
public:
    static constexpr int32_t kClassID = 92;

    explicit GUILayer(MemoryLabel label);
    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();
    // The element registry's life.
    static void InitializeClass();
    static void CleanupClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // Draws the elements in the camera's culling mask, back to front by local z.
    void Render(Camera& camera);
    // The element under the screen position (x, y), the nearest by local z;
    // null outside the camera's viewport or without one.
    Object* HitTest(Camera& camera, const Vector3f& screenPosition);

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// The enabled GUI layer of the camera's game object renders.
void RenderGUILayerOfCamera(Camera& camera);
