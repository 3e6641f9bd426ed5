#include "Platform/GameController/GameController.h"

#include <algorithm>

#include "Platform/UIKit/Bundle.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
dynamic_array<GCController*> gConnectedControllers{MemoryLabel::Input};
} // namespace

GCController::GCController(const bool extended, const bool motion)
    : m_ExtendedGamepad(), m_Gamepad(), m_Motion(), m_PausedHandler(nullptr), m_Extended(extended), m_HasMotion(motion)
{
    m_Motion.attitude[3] = 1.0;
}

const dynamic_array<GCController*>& GCController::controllers()
{
    return gConnectedControllers;
}

namespace GameControllerFake
{
void InstallFramework()
{
    NSBundle::AddSystemFramework(kGameControllerFrameworkPath);
}

bool IsFrameworkInstalled()
{
    return NSBundle::IsSystemFramework(kGameControllerFrameworkPath);
}

GCController* Connect(const bool extended, const bool motion)
{
    GCController* const controller = NewWithLabel<GCController>(MemoryLabel::Input, extended, motion);
    gConnectedControllers.push_back(controller);
    return controller;
}

void Disconnect(GCController* const controller)
{
    const auto found = std::find(gConnectedControllers.begin(), gConnectedControllers.end(), controller);
    if (found == gConnectedControllers.end())
        return;
    gConnectedControllers.erase(found);
    DeleteWithLabel(controller, MemoryLabel::Input);
}

void PressPause(GCController* const controller)
{
    if (controller->controllerPausedHandler() != nullptr)
        controller->controllerPausedHandler()(controller);
}

void Reset()
{
    for (GCController* const controller : gConnectedControllers)
        DeleteWithLabel(controller, MemoryLabel::Input);
    gConnectedControllers.clear();
    NSBundle::RemoveSystemFramework(kGameControllerFrameworkPath);
}
} // namespace GameControllerFake
