#include "Managed/Engine/Core/DerozException.h"

#include "Managed/Engine/Core/ApiTexts.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
void DerozException::Construct()
{
    Construct(System::String::NewUtf8(ApiTexts::kDerozExceptionDefaultText));
}

void DerozException::Construct(System::String* message)
{
    SetMessage(message);
    set_HResult(kResultCode);
}

void DerozException::Construct(System::String* message, System::Exception* innerException)
{
    SetMessage(message);
    SetInnerException(innerException);
    set_HResult(kResultCode);
}

DerozException* DerozException::New(System::String* message)
{
    DerozException* const exception = ManagedNew<DerozException>();
    exception->Construct(message);
    return exception;
}
} // namespace DerozEngine
