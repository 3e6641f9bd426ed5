/*
 * Finds what lies under the mouse and sends the matching mouse messages to those game objects.
 * DoSendMouseEvents goes through the cameras and fills m_CurrentHit with one hit per kind: 0 for
 * GUI elements, 1 for 3D and 2 for 2D objects. SendEvents then compares each hit with
 * m_MouseDownHit and m_LastHit, which carry the pressed and hovered objects from one call to the
 * next.
 */
#include "Managed/Engine/Input/SendMouseEvents.h"

#include <cmath>

#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/GUILayer.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
namespace
{
// Creates the hit arrays on first use. Code that touches them must call EnsureRun first, or the
// pointers may still be null.
ManagedClassConstructor s_SendMouseEventsClassConstructor(&SendMouseEvents::StaticConstructor);

System::ArrayOf<SendMouseEvents::HitInfo>* NewMouseHitArray()
{
    return System::ArrayOf<SendMouseEvents::HitInfo>::From(
        System::Array::New(ManagedClassOf<SendMouseEvents::HitInfo>(), SendMouseEvents::kHitKindCount));
}
} // namespace

void SendMouseEvents::StaticConstructor()
{
    m_LastHit = NewMouseHitArray();
    m_MouseDownHit = NewMouseHitArray();
    m_CurrentHit = NewMouseHitArray();
}

bool SendMouseEvents::HitInfo::op_Implicit(const HitInfo& hit)
{
    // A hit counts only with both a live target and a camera, so a default HitInfo is false.
    return DerozEngine::Object::op_Implicit(hit.target) && DerozEngine::Object::op_Implicit(hit.camera);
}

bool SendMouseEvents::HitInfo::Compare(const HitInfo& left, const HitInfo& right)
{
    return DerozEngine::Object::op_Equality(left.target, right.target) &&
           DerozEngine::Object::op_Equality(left.camera, right.camera);
}

void SendMouseEvents::HitInfo::SendMessage(System::String* name) const
{
    // Objects without a handler for the message are normal here, so a missing receiver is not
    // reported.
    NullCheck(target)->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::SetMouseMoved()
{
    s_SendMouseEventsClassConstructor.EnsureRun();
    // Makes the next DoSendMouseEvents skip the camera search. All hits then stay empty, so
    // hovered objects get their exit message.
    s_MouseUsed = true;
}

void SendMouseEvents::DoSendMouseEvents(const int32_t skipRTCameras)
{
    s_SendMouseEventsClassConstructor.EnsureRun();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // The array is kept between calls and replaced only when the number of cameras changes.
    if (m_Cameras == nullptr || m_Cameras->Length() != cameraCount)
    {
        m_Cameras = System::ArrayOf<Camera*>::From(
            System::Array::New(ManagedClassOf<Camera*>(), static_cast<uintptr_t>(cameraCount)));
    }
    Camera::GetAllCameras(m_Cameras);

    HitInfo* const current = m_CurrentHit->Data();
    for (int32_t kind = 0; kind < m_CurrentHit->Length(); ++kind)
        current[kind] = HitInfo{};

    if (!s_MouseUsed)
    {
        for (int32_t index = 0; index < m_Cameras->Length(); ++index)
        {
            Camera* const camera = m_Cameras->Data()[index];
            if (!DerozEngine::Object::op_Implicit(camera))
                continue;
            if (skipRTCameras != 0 && DerozEngine::Object::op_Implicit(camera->get_targetTexture()))
                continue;
            const Rect pixelRect = camera->get_pixelRect();
            // The right and top edges are outside: a camera at x 0 with width 100 takes 0 up to
            // but not including 100, so a neighbour starting at 100 does not share that column.
            if (!(mousePosition.x >= pixelRect.m_XMin && mousePosition.x < pixelRect.m_XMin + pixelRect.m_Width &&
                  mousePosition.y >= pixelRect.m_YMin && mousePosition.y < pixelRect.m_YMin + pixelRect.m_Height))
                continue;

            // A camera without a GUI layer leaves the GUI hit of an earlier one.
            GUILayer* const layer = camera->GetComponent<GUILayer>();
            if (DerozEngine::Object::op_Implicit(layer))
            {
                GUIElement* const element = layer->HitTest(mousePosition);
                current[0] =
                    DerozEngine::Object::op_Implicit(element) ? HitInfo{element->get_gameObject(), camera} : HitInfo{};
            }

            const int32_t eventMask = camera->get_eventMask();
            // Tested after the GUI layer, so a camera with an empty event mask can still give a
            // GUI hit but neither casts rays nor clears earlier hits.
            if (eventMask == 0)
                continue;

            const Ray ray = camera->ScreenPointToRay(mousePosition);
            const float directionZ = ray.m_Direction.z;
            // Stretches the clip range along the ray's slant: near 1, far 101 and a z of 0.5 give
            // 100 / 0.5 = 200. A z close to zero would make the division useless, so the ray gets
            // no limit.
            const float distance =
                Mathf::Approximately(0.0f, directionZ)
                    ? INFINITY
                    : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / directionZ);
            // A layer must be both drawn and open to events: masks 7 and 5 leave 5.
            const int32_t mask = camera->get_cullingMask() & eventMask;

            // A camera clearing to its sky box or a solid colour hides
            // whatever earlier cameras hit.
            const CameraClearFlags clearFlags = camera->get_clearFlags();
            const bool opaque = clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor;
            GameObject* const hit3D = camera->RaycastTry(ray, distance, mask);
            // Later cameras overwrite earlier ones. On a miss, an earlier hit survives only if
            // this camera does not clear its background.
            if (DerozEngine::Object::op_Implicit(hit3D))
                current[1] = HitInfo{hit3D, camera};
            else if (opaque)
                current[1] = HitInfo{};
            GameObject* const hit2D = camera->RaycastTry2D(ray, distance, mask);
            if (DerozEngine::Object::op_Implicit(hit2D))
                current[2] = HitInfo{hit2D, camera};
            else if (opaque)
                current[2] = HitInfo{};
        }
    }

    for (int32_t kind = 0; kind < m_CurrentHit->Length(); ++kind)
        SendEvents(kind, current[kind]);
    // The suppression lasts for a single call.
    s_MouseUsed = false;
}

void SendMouseEvents::SendEvents(const int32_t i, const HitInfo hit)
{
    s_SendMouseEventsClassConstructor.EnsureRun();
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    // References into the arrays, so what is assigned to them below is still there on the next
    // call.
    HitInfo& pressed = (*m_MouseDownHit)[i];
    HitInfo& last = (*m_LastHit)[i];

    // A press comes before the held test, so the first drag message follows on a later call, not
    // together with the press.
    if (down)
    {
        if (HitInfo::op_Implicit(hit))
        {
            pressed = hit;
            pressed.SendMessage(System::String::NewUtf8(kMouseDownMessage));
        }
    }
    else if (!held)
    {
        if (HitInfo::op_Implicit(pressed))
        {
            // Pressing and releasing on the same object sends the button message and then the up
            // message. Releasing elsewhere sends only the up message, still to the object that was
            // pressed.
            if (HitInfo::Compare(hit, pressed))
                pressed.SendMessage(System::String::NewUtf8(kMouseUpAsButtonMessage));
            pressed.SendMessage(System::String::NewUtf8(kMouseUpMessage));
            pressed = HitInfo{};
        }
    }
    else if (HitInfo::op_Implicit(pressed))
        pressed.SendMessage(System::String::NewUtf8(kMouseDragMessage));

    // Two empty hits compare equal too, hence the inner test. A new object gets enter and over in
    // the same call, after the old one has had its exit.
    if (HitInfo::Compare(hit, last))
    {
        if (HitInfo::op_Implicit(hit))
            hit.SendMessage(System::String::NewUtf8(kMouseOverMessage));
    }
    else
    {
        if (HitInfo::op_Implicit(last))
            last.SendMessage(System::String::NewUtf8(kMouseExitMessage));
        if (HitInfo::op_Implicit(hit))
        {
            hit.SendMessage(System::String::NewUtf8(kMouseEnterMessage));
            hit.SendMessage(System::String::NewUtf8(kMouseOverMessage));
        }
    }
    // Stored even when empty, so leaving an object sends its exit message once.
    last = hit;
}
} // namespace DerozEngine
