#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class GameObject;
}

namespace DerozEngine::EventSystems
{
class BaseRaycaster;

// One hit of a raycaster under a pointer (a value record).
struct RaycastResult
{
    GameObject* m_GameObject;
    BaseRaycaster* module;
    float distance;
    // How many results were already in the list when the hit was appended.
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    GameObject* get_gameObject() const { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    // The hit object and its raycaster both exist.
    bool get_isValid() const;
    // Everything zero and none, except the normal, which points up.
    void Clear();
    // Empty for an invalid result.
    System::String* ToString() const;
};
} // namespace DerozEngine::EventSystems
