/*
 * Destroys a slot's live instance; the slot keeps its pointer afterwards.
 */
#include "Game/Shared/SpawnSlot.h"

#include "Managed/Engine/GameObject.h"

namespace game::gameplay
{
void SpawnSlot::DestroyInstance()
{
    if (DerozEngine::Object::op_Implicit(instance))
        DerozEngine::Object::Destroy(instance);
}
} // namespace game::gameplay
