#include "Game/Framework/FrameworkRegistration.h"

#include "Game/Framework/Orbiter.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Managed/Engine/Transform.h"

namespace game::framework
{
bool RegisterFrameworkClasses(ManagedImage* const image)
{
    ManagedClass* const orbiter = CreateGameScriptClass<Orbiter>(image, kFrameworkNamespace, "Orbiter");
    if (orbiter == nullptr)
        return false;
    ManagedClassBuilder(orbiter)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Orbiter, Target))
        .Field(DEROZ_FIELD(Orbiter, Axis))
        .Field(DEROZ_FIELD(Orbiter, Radius))
        .Field(DEROZ_FIELD(Orbiter, RadiusSpeed))
        .Field(DEROZ_FIELD(Orbiter, DegreesPerSecond))
        .Method<&Orbiter::Construct>(".ctor");
    return true;
}
} // namespace game::framework
