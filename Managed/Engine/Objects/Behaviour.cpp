/*
 * Reads and writes a component's enabled state through engine functions named by signature text;
 * the wrapper keeps no copy, so each read asks the engine again.
 */
#include "Managed/Engine/Objects/Behaviour.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
bool Behaviour::get_enabled()
{
    return DEROZ_EXTERN(bool (*)(Behaviour*), "DerozEngine.Behaviour::get_enabled()")(this);
}

void Behaviour::set_enabled(const bool value)
{
    DEROZ_EXTERN(void (*)(Behaviour*, bool), "DerozEngine.Behaviour::set_enabled(System.Boolean)")(this, value);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return DEROZ_EXTERN(bool (*)(Behaviour*), "DerozEngine.Behaviour::get_isActiveAndEnabled()")(this);
}
} // namespace DerozEngine
