#pragma once

// Internal calls of the legacy networking's script API (NetworkPlayer,
// NetworkViewID, NetworkView, BitStream, NetworkMessageInfo). Registered
// before the runtime starts (RegisterAllInternalCalls).
void RegisterNetworkBindings();
