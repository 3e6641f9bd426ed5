#pragma once

#include "Platform/ManagedRuntime/ManagedException.h"

namespace DerozEngine
{
// Raised by the engine for states that forbid a call.
class DerozException : public System::SystemException
{
    DEROZ_MANAGED_CLASS()

public:
    // The engine's result code of this exception (E_POINTER).
    static constexpr int32_t kResultCode = static_cast<int32_t>(0x80004003u);

    // The managed constructors: the default text, a message, a message with
    // the inner exception; each sets the result code.
    void Construct();
    void Construct(System::String* message);
    void Construct(System::String* message, System::Exception* innerException);

    static DerozException* New(System::String* message);
};
} // namespace DerozEngine
