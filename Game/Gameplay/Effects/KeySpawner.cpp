#include "Game/Gameplay/Effects/KeySpawner.h"

#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"

namespace game::gameplay
{
void KeySpawner::Tick()
{
    if (DerozEngine::Input::GetKeyDownInt(kSpawnKey))
        DerozEngine::Object::Instantiate(prefab, get_transform()->get_position(),
                                         DerozEngine::Quaternion::get_identity());
}
} // namespace game::gameplay
