#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Camera;
class GameObject;

// Turns the pointer and the first mouse button into per-object messages.
// Each frame it finds, per hit kind (0 GUI element, 1 3D collider, 2 2D
// collider), the object under the pointer, compares it with the previous
// frame's and with the pressed one, and sends enter, over, exit, down, drag,
// up-as-button and up. The engine calls DoSendMouseEvents and SetMouseMoved
// by name; main thread only.
class SendMouseEvents final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    struct HitInfo
    {
        GameObject* target;
        Camera* camera;

        // Both references alive.
        static bool op_Implicit(const HitInfo& hit);
        // Both references equal by engine-object equality.
        static bool Compare(const HitInfo& left, const HitInfo& right);
        // Sends to target without requiring a receiver; a null target raises.
        void SendMessage(System::String* name) const;
    };

    static void SetMouseMoved();
    static void DoSendMouseEvents(int32_t skipRTCameras);
    static void SendEvents(int32_t i, HitInfo hit);

    // The handler names scripts declare.
    static constexpr const char* kMouseEnterMessage = "OnMouseEnter";
    static constexpr const char* kMouseOverMessage = "OnMouseOver";
    static constexpr const char* kMouseExitMessage = "OnMouseExit";
    static constexpr const char* kMouseDownMessage = "OnMouseDown";
    static constexpr const char* kMouseDragMessage = "OnMouseDrag";
    static constexpr const char* kMouseUpMessage = "OnMouseUp";
    static constexpr const char* kMouseUpAsButtonMessage = "OnMouseUpAsButton";
    static constexpr int32_t kHitKindCount = 3;

    // The class's static state, kept for the life of the process.
    inline static bool s_MouseUsed = false;
    inline static System::ArrayOf<HitInfo>* m_LastHit = nullptr;
    inline static System::ArrayOf<HitInfo>* m_MouseDownHit = nullptr;
    inline static System::ArrayOf<HitInfo>* m_CurrentHit = nullptr;
    // Reused while the camera count stays the same.
    inline static System::ArrayOf<Camera*>* m_Cameras = nullptr;

    // The static constructor: three arrays of three default hits.
    static void StaticConstructor();
};
} // namespace DerozEngine
