/*
 * Logs a rejected registration, keeping the logging header out of the CallbackArray template.
 */
#include "Runtime/Core/Containers/CallbackArray.h"

#include "Runtime/Core/Logging/LogMessage.h"

void ReportCallbackArrayFull()
{
    AssertString("Callback registration failed. Increase kMaxCallback.");
}
