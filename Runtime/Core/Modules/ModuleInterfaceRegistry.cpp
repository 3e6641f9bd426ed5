/*
 * Keeps a single table of module interface pointers, through which engine code reaches subsystems
 * that a build may lack. A setter stores a module's pointer and the matching getter hands it back
 * unchecked, so a module must be installed before its callers ask, and callers must handle null.
 */
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"

namespace
{
// Constant initialization happens before any dynamic initializer runs, so a pointer that another
// file's static constructor installs is not wiped afterwards.
constinit ModuleInterfaceRegistry gModules{};
} // namespace

// The reference is to the live table, so later setter calls show through it.
const ModuleInterfaceRegistry& GetModuleInterfaceRegistry()
{
    return gModules;
}

ReservedModuleInterface* GetIReservedModule1()
{
    return gModules.reservedModule1;
}

ReservedModuleInterface* GetIReservedModule2()
{
    return gModules.reservedModule2;
}

ReservedModuleInterface* GetIReservedModule3()
{
    return gModules.reservedModule3;
}

ReservedModuleInterface* GetIReservedModule4()
{
    return gModules.reservedModule4;
}

ReservedModuleInterface* GetIReservedModule5()
{
    return gModules.reservedModule5;
}

IStereoDevice* GetStereoDevice()
{
    return gModules.stereoDevice;
}

IAnimation* GetIAnimation()
{
    return gModules.animation;
}

// Replaces the slot without deleting the previous module; passing null empties it.
void SetIAnimation(IAnimation* const module)
{
    gModules.animation = module;
}

IEnlighten* GetIEnlighten()
{
    return gModules.enlighten;
}

void SetIEnlighten(IEnlighten* const module)
{
    gModules.enlighten = module;
}

IIMGUI* GetIIMGUI()
{
    return gModules.imgui;
}

void SetIIMGUI(IIMGUI* const module)
{
    gModules.imgui = module;
}

IPhysics2D* GetIPhysics2D()
{
    return gModules.physics2D;
}

void SetIPhysics2D(IPhysics2D* const module)
{
    gModules.physics2D = module;
}

IPhysics* GetIPhysics()
{
    return gModules.physics;
}

void SetIPhysics(IPhysics* const module)
{
    gModules.physics = module;
}

TextRendering::ITextRendering* GetITextRendering()
{
    return gModules.textRendering;
}

void SetITextRendering(TextRendering::ITextRendering* const module)
{
    gModules.textRendering = module;
}

IRaycast* GetIRaycast()
{
    return gModules.raycast;
}

void SetIRaycast(IRaycast* const module)
{
    gModules.raycast = module;
}

IAudio* GetIAudio()
{
    return gModules.audio;
}

void SetIAudio(IAudio* const module)
{
    gModules.audio = module;
}

IParticleSystem* GetIParticleSystem()
{
    return gModules.particleSystem;
}

// The interface's destructor is protected, so the table cannot delete the module; the slot must be
// reset before the module's memory is freed, or the getter returns a dangling pointer.
void SetIParticleSystem(IParticleSystem* const module)
{
    gModules.particleSystem = module;
}
