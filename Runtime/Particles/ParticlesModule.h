#pragma once

#include "Runtime/Core/Modules/IParticleSystem.h"

// The particle system's module object, registered as IParticleSystem from
// engine initialisation to engine cleanup. Holds no data.
class ParticlesModule final : public IParticleSystem
{
public:
    void CompletePendingUpdates() override;

    static void Create();
    static void Destroy();
};

// Adds the module's create and destroy callbacks to the module life-cycle lists.
void RegisterParticlesModule();

class ClassRegistrationList;

// The particle system's classes, for the class list (RegisterAllClasses).
void RegisterParticlesClasses(ClassRegistrationList& list);
// The particle system's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterParticlesInternalCalls();
