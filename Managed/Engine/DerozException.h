#pragma once

#include "Platform/ManagedRuntime/ManagedException.h"

namespace DerozEngine
{
// Raised by the engine for states that forbid a call.
class DerozException : public System::SystemException
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
