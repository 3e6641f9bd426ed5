#include "Runtime/Physics2D/Module/Physics2DModule.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
Physics2DManager* gPhysics2DManagerObject = nullptr;
} // namespace

void RegisterPhysics2DModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.initialize.Register(&CreatePhysics2DModule);
    callbacks.cleanup.Register(&DestroyPhysics2DModule);
}

void CreatePhysics2DModule()
{
    if (gPhysics2DManagerObject != nullptr)
        return;
    gPhysics2DManagerObject = NewWithLabel<Physics2DManager>(MemoryLabel::Physics2D);
    SetIPhysics2D(gPhysics2DManagerObject);
}

void DestroyPhysics2DModule()
{
    if (GetIPhysics2D() == gPhysics2DManagerObject)
        SetIPhysics2D(nullptr);
    if (gPhysics2DManagerObject != nullptr)
        DeleteWithLabel(gPhysics2DManagerObject, MemoryLabel::Physics2D);
    gPhysics2DManagerObject = nullptr;
}

Physics2DManager* GetPhysics2DManagerObject()
{
    return gPhysics2DManagerObject;
}

void Physics2DFixedStepHook()
{
    if (IPhysics2D* const module = GetPhysics2DManager())
        module->Simulate();
}

void Physics2DInterpolationHook()
{
    if (IPhysics2D* const module = GetPhysics2DManager())
        module->Interpolate();
}
