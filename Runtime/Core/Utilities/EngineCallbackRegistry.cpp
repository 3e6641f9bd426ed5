#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"

namespace
{

// Zeroed before any code runs: the lists are empty until start-up registers,
// and nothing empties them at shutdown.
constinit EngineCallbackRegistry gEngineCallbackRegistry;

} // namespace

EngineCallbackRegistry& EngineCallbackRegistry::Get()
{
    return gEngineCallbackRegistry;
}

void EngineCallbackRegistry::ResetForTests()
{
    gEngineCallbackRegistry = EngineCallbackRegistry();
}
