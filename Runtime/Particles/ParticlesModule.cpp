/*
 * Connects the particle system to the engine: life-cycle callbacks create and destroy the module
 * object, and two more functions register the particle classes and internal calls. Create
 * publishes the object through SetIParticleSystem and Destroy fetches it from there, so the
 * registered interface is the only record of the object kept here.
 */
#include "Runtime/Particles/ParticlesModule.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemBindings.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
void ParticlesModuleAfterInitialize()
{
}
} // namespace

void ParticlesModule::CompletePendingUpdates()
{
    ParticleSystem::WaitForUpdates(true);
}

void ParticlesModule::Create()
{
    void* memory = NewWithLabel(sizeof(ParticlesModule), MemoryLabel::Particles, 16, __FILE__, __LINE__);
    // Without memory no interface is set, and Destroy copes with finding null.
    if (memory == nullptr)
        return;
    SetIParticleSystem(::new (memory) ParticlesModule());
}

void ParticlesModule::Destroy()
{
    IParticleSystem* module = GetIParticleSystem();
    // Cleared before the memory is freed, so the interface does not point at a dead module.
    SetIParticleSystem(nullptr);
    // The cast back to ParticlesModule recovers the address Create allocated. No destructor runs,
    // as there is no data to tear down.
    if (module != nullptr)
        DeleteWithLabel(static_cast<void*>(static_cast<ParticlesModule*>(module)), MemoryLabel::Particles);
}

void RegisterParticlesModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.initialize.Register(&ParticlesModule::Create);
    callbacks.postInitialize.Register(&ParticlesModuleAfterInitialize);
    callbacks.cleanup.Register(&ParticlesModule::Destroy);
}

void RegisterParticlesClasses(ClassRegistrationList& list)
{
    list.Add(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo, &ParticleSystem::InitializeClass, nullptr,
             &ParticleSystem::CleanupClass);
    list.Add(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClassInfo,
             &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass);
}

void RegisterParticlesInternalCalls()
{
    RegisterParticleSystemBindings();
}
