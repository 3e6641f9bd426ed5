#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"

namespace
{

// Zeroed before any code runs: the lists are empty until start-up registers.
constinit EngineCallbackRegistry gEngineCallbackRegistry;

} // namespace

EngineCallbackRegistry& EngineCallbackRegistry::Get()
{
    return gEngineCallbackRegistry;
}
