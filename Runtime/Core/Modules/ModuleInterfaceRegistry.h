#pragma once

// The engine's optional modules are reached only through one interface object
// each, stored here by the module's initialise callback and cleared by its
// cleanup callback. Every user calls the getter at each use and treats null as
// an absent module: it skips the feature instead of failing. The registry owns
// nothing. It lives in the core so that every layer can reach a module; the
// interface headers sit beside it.
//
// Slots are written on the main thread during start-up and shutdown only, so
// readers take no lock.

class IAnimation;
class IEnlighten;
class IIMGUI;
class IPhysics2D;
class IPhysics;
class IRaycast;
class IAudio;
class IParticleSystem;
class IStereoDevice;
namespace TextRendering
{
class ITextRendering;
}

// The type of the slots that no module of this build fills: they stay null
// and their readers always take the absent-module path.
struct ReservedModuleInterface;

// The slots, in their fixed order.
struct ModuleInterfaceRegistry
{
    ReservedModuleInterface* reservedModule1;
    IAnimation* animation;
    ReservedModuleInterface* reservedModule2;
    IEnlighten* enlighten;
    IIMGUI* imgui;
    IPhysics2D* physics2D;
    IPhysics* physics;
    TextRendering::ITextRendering* textRendering;
    IRaycast* raycast;
    ReservedModuleInterface* reservedModule3;
    IAudio* audio;
    ReservedModuleInterface* reservedModule4;
    ReservedModuleInterface* reservedModule5;
    IParticleSystem* particleSystem;
    IStereoDevice* stereoDevice;
};

const ModuleInterfaceRegistry& GetModuleInterfaceRegistry();

// Slots without a module in this system: no setter.
ReservedModuleInterface* GetIReservedModule1();
ReservedModuleInterface* GetIReservedModule2();
ReservedModuleInterface* GetIReservedModule3();
ReservedModuleInterface* GetIReservedModule4();
ReservedModuleInterface* GetIReservedModule5();
IStereoDevice* GetStereoDevice();

// Each setter replaces the stored pointer without deleting the previous one.
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* module);
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
