#pragma once

#include "Runtime/Core/Math/AABB.h"

namespace Deroz
{
class GameObject;
}

// Bounds of a game object's first renderer. Each refreshes the renderer's
// cached transform data when it is dirty; a missing renderer or a box of zero
// extent gives an all-zero box and false.
// The world box.
bool GetRendererWorldBounds(Deroz::GameObject& gameObject, AABB& outBounds);
AABB GetRendererWorldBounds(Deroz::GameObject& gameObject);
// The renderer's local box in the game object's own space.
bool GetRendererLocalBounds(Deroz::GameObject& gameObject, AABB& outBounds);
