#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// "DerozEngine.Application::RequestAdvertisingIdentifierAsync" (delegate of
// type DerozEngine.Application/AdvertisingIdentifierCallback) -> bool.
bool Application_RequestAdvertisingIdentifierAsync(ScriptingObject delegate);

// Gives the advertising-identifier request its script side (strong handles
// and the delegate call) and registers the internal call.
void RegisterAdvertisingIdentifierBindings();
