#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Component.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozEngine
{
// The frame the rotation calls turn in.
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

// The wrapper of a game object's transform: position, rotation and scale
// relative to its parent, and its ordered children.
class Transform : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    Vector3 get_position();
    // Inline: the writes scripts make every step. The setters take the value
    // by address.
    void set_position(Vector3 value)
    {
        DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                     "DerozEngine.Transform::INTERNAL_set_position(DerozEngine.Vector3&)")
        (this, &value);
    }
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value)
    {
        DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                     "DerozEngine.Transform::INTERNAL_set_localPosition(DerozEngine.Vector3&)")
        (this, &value);
    }
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // Degrees, from and to the world rotation.
    Vector3 get_eulerAngles();
    void set_eulerAngles(Vector3 value);
    // The world rotation applied to the unit x and z axes.
    Vector3 get_right();
    Vector3 get_forward();
    Transform* get_parent() { return get_parentInternal(); }
    // A rectangle transform is re-parented too, after a warning: its layout
    // is kept in world space, which SetParent(parent, false) avoids.
    void set_parent(Transform* value);
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays);
    Matrix4x4 get_worldToLocalMatrix();
    // Angles in degrees.
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space::Self); }
    void Rotate(Vector3 axis, float angle, Space relativeTo);
    // Turns the position about the axis through point, then the rotation
    // about the same axis.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Angle in radians.
    void RotateAroundInternal(Vector3 axis, float angle);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    int32_t get_childCount();
    Transform* GetChild(int32_t index);
    void SetAsFirstSibling();
    void SetSiblingIndex(int32_t index);
    // The descendant at the "/"-separated path; null when there is none.
    Transform* Find(System::String* name);
    Transform* FindChild(System::String* name) { return Find(name); }
    bool IsChildOf(Transform* parent);
    // The direct children in sibling order; every step asks the engine
    // again, so children added or removed meanwhile are seen.
    System::Collections::IEnumerator* GetEnumerator();

    // Transform/Enumerator.
    class Enumerator final : public System::Object, public System::Collections::IEnumerator
    {
        DEROZ_MANAGED_CLASS()

    public:
        static Enumerator* New(Transform* outer);
        bool MoveNext() override;
        System::Object* get_Current() override;
        void Reset() override { m_CurrentIndex = -1; }

        // After the interface's vtable word.
        Transform* m_Outer;
        int32_t m_CurrentIndex;
    };
};
} // namespace DerozEngine
