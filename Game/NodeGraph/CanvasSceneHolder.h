#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozGame
{
class GraphCanvas;

// Keeps a canvas with the scene.
class CanvasSceneHolder final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    GraphCanvas* canvas;
};
} // namespace DerozGame
