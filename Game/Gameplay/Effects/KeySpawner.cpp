/*
 * Polls one key each frame and places a copy of the prefab at the object's own position.
 */
#include "Game/Gameplay/Effects/KeySpawner.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void KeySpawner::Tick()
{
    // GetKeyDown holds only in the frame the key goes down, so keeping it pressed gives a single
    // copy. The copy takes the identity rotation, not this object's.
    if (DerozEngine::Input::GetKeyDownInt(kSpawnKey))
        DerozEngine::Object::Instantiate(prefab, get_transform()->get_position(),
                                         DerozEngine::Quaternion::get_identity());
}

void KeySpawner::RegisterMembers()
{
    ManagedClassBuilder(KeySpawner::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(KeySpawner, prefab))
        .Method<&KeySpawner::Tick>("Update");
}
} // namespace game::gameplay
