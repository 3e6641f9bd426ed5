#include "Game/Gameplay/GameplayRegistration.h"

#include "Game/Gameplay/Orbiter.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Managed/Engine/Sprite.h"
#include "Managed/Engine/Transform.h"

namespace game::gameplay
{
bool RegisterGameplayClasses(ManagedImage* const image)
{
    ManagedClass* const orbiter = CreateGameScriptClass<Orbiter>(image, kGameplayNamespace, "Orbiter");
    if (orbiter == nullptr)
        return false;
    ManagedClassBuilder(orbiter)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Orbiter, center))
        .Field(DEROZ_FIELD(Orbiter, axis))
        .Field(DEROZ_FIELD(Orbiter, radius))
        .Field(DEROZ_FIELD(Orbiter, followRate))
        .Field(DEROZ_FIELD(Orbiter, angularSpeed))
        .Field(DEROZ_FIELD(Orbiter, body))
        .Field(DEROZ_FIELD(Orbiter, baseColor))
        .Field(DEROZ_FIELD(Orbiter, shiftedColor))
        .Field(DEROZ_FIELD(Orbiter, child0Sprite))
        .Field(DEROZ_FIELD(Orbiter, child1Sprite))
        .Field(DEROZ_FIELD(Orbiter, child2Sprite))
        .Method<&Orbiter::Construct>(".ctor");
    return true;
}
} // namespace game::gameplay
