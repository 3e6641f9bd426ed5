#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

// The image "DerozHookTable.dll": a behaviour that, in its first update,
// prints every slot of the player loop's and the cameras' hook tables as
// "HookTable <table>.<slot> <address>", the address being the filling
// function's offset in its executable, or "empty"; then the start-up's
// orders as "StartUpOrder <list>.<index> ..." lines: the init/cleanup table
// (order, init, cleanup, user data) and the module life-cycle lists.
namespace DerozHookTable
{
class HookTableProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Update();

    bool m_Printed;
};

void RegisterHookTableImage();
} // namespace DerozHookTable
