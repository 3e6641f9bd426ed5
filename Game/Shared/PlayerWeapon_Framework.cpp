#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Game/Shared/TweenRunner.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
void PlayerWeapon::ScheduleEquipmentRefresh()
{
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(EquipmentRefresh::Shared(), nullptr, 0.0f);
}

System::Action<>* EquipmentRefresh::Shared()
{
    if (s_Action == nullptr)
        s_Action = MethodAction(ManagedNew<EquipmentRefresh>(), "Run");
    return s_Action;
}

void EquipmentRefresh::Run()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    framework::GameStateManager* const state = RequireAlive(ManagerBehaviour::Instance->get_GameState());
    for (int32_t kind = 0; kind < 3; ++kind)
        state->EquipItem(NullCheck(state->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind)));
}
} // namespace game
