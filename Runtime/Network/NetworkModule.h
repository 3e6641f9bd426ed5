#pragma once

// The network subsystem's wiring; its services (the frame's manager update,
// the session's end at quit) are registered before the engine starts by
// RegisterNetworkServices (NetworkManager.h).

// Web downloads made by the platform's transport once the engine runs
// without graphics; removed again at shutdown.
void InstallNetworkPlayerHooks();
void RemoveNetworkPlayerHooks();

class ClassRegistrationList;

// The network subsystem's classes, for the class list (RegisterAllClasses).
void RegisterNetworkClasses(ClassRegistrationList& list);
// The network subsystem's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterNetworkInternalCalls();
