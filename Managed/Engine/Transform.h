/*
 * Declares the engine-backed transform wrapper, which adds no fields of its own. Callers use the
 * property-style accessors and the SetParent overloads, and these end in engine calls made by the
 * source file.
 */
#pragma once

#include <cstdint>

#include "Managed/Engine/Component.h"
#include "Managed/Engine/Matrix4x4.h"
#include "Managed/Engine/Quaternion.h"
#include "Managed/Engine/Vector3.h"

namespace DerozEngine
{
// The wrapper of a game object's transform: position, rotation and scale
// relative to its parent, and its ordered children.
class Transform : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    // Returned by value: changing one component of the result does not move the object until the
    // whole vector is passed to set_position.
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // Thin inline names over the Internal pair, which makes the actual engine calls.
    Transform* get_parent() { return get_parentInternal(); }
    void set_parent(Transform* value) { set_parentInternal(value); }
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    // Keeps the world position by default; pass false to the other overload to keep the local
    // values.
    void SetParent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays);
    Matrix4x4 get_worldToLocalMatrix();
    // Angle in radians.
    void RotateAroundInternal(Vector3 axis, float angle);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    int32_t get_childCount();
    Transform* GetChild(int32_t index);
    void SetAsFirstSibling();
    void SetSiblingIndex(int32_t index);
    Transform* Find(System::String* name);
    bool IsChildOf(Transform* parent);
};
} // namespace DerozEngine
