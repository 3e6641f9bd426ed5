#pragma once

#include "Managed/Engine/MonoBehaviour.h"

// The image "DerozHookTable.dll": a behaviour that, in its first update,
// prints every slot of the player loop's and the cameras' hook tables as
// "HookTable <table>.<slot> <address>", the address being the filling
// function's offset in its executable, or "empty".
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
