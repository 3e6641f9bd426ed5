#include "Game/Gameplay/Effects/Spinner.h"

#include "Managed/Engine/Objects/Transform.h"

namespace game::gameplay
{
using DerozEngine::Vector3;

void Spinner::Tick()
{
    get_transform()->Rotate(Vector3(0.0f, spinSpeed, 0.0f));
}
} // namespace game::gameplay
