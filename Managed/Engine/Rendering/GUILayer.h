#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
// Base of the GUI elements a camera's GUI layer draws.
class GUIElement : public Behaviour
{
    DEROZ_MANAGED_CLASS()
};

// The GUI layer of a camera.
class GUILayer final : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // The topmost element under the screen position, or null.
    GUIElement* HitTest(Vector3 screenPosition);
};
} // namespace DerozEngine
