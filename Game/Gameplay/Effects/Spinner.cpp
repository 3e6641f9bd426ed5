/*
 * Rotates an object by a constant step on each Tick, with no stored angle.
 */
#include "Game/Gameplay/Effects/Spinner.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Vector3;

void Spinner::Tick()
{
    // The step is in degrees per frame: 2 at 60 frames a second makes 120 degrees a second.
    get_transform()->Rotate(Vector3(0.0f, spinSpeed, 0.0f));
}

void Spinner::RegisterMembers()
{
    ManagedClassBuilder(Spinner::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Spinner, spinSpeed))
        .Method<&Spinner::Tick>("Update");
}
} // namespace game::gameplay
