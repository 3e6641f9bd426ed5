/*
 * Turns managed exceptions into C++ throws and back, for native frames between managed code. The
 * Throw helpers allocate an exception, fill in its message and hand it to ManagedRaise, which
 * throws an AotExceptionWrapper; a catcher reads the object back through GetException. Wrappers
 * keep the object alive with a handle from the heap's handle table. Exhaustion takes a separate
 * path: ManagedCreateOutOfMemoryException must run at start-up, because ThrowOutOfMemoryException
 * can only raise the object made there.
 */
#include "Platform/ManagedRuntime/ManagedException.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

AotExceptionWrapper::AotExceptionWrapper(System::Exception* exception) : m_Handle(ManagedHandleNew(exception))
{
}

// Each copy takes a handle of its own, so every destructor frees exactly one. Sharing the number
// would let the first destroyed copy release the slot while another still reads it.
AotExceptionWrapper::AotExceptionWrapper(const AotExceptionWrapper& other)
    : m_Handle(ManagedHandleNew(other.GetException()))
{
}

AotExceptionWrapper::~AotExceptionWrapper()
{
    // Handle 0 needs no test here, since the table ignores it.
    ManagedHandleFree(m_Handle);
}

System::Exception* AotExceptionWrapper::GetException() const
{
    // No handle was to be had, so the original exception is lost and the shared one stands in.
    // That is itself null until start-up has made it.
    if (m_Handle == 0)
        return ManagedOutOfMemoryException();
    return static_cast<System::Exception*>(ManagedHandleGetTarget(m_Handle));
}

namespace
{
std::atomic<System::Exception*> s_OutOfMemoryException{nullptr}; // held by a handle for the process
}

System::Exception* ManagedOutOfMemoryException()
{
    return s_OutOfMemoryException.load(std::memory_order_acquire);
}

void ManagedCreateOutOfMemoryException()
{
    // A repeated call keeps the first object.
    if (ManagedOutOfMemoryException() != nullptr)
        return;
    System::OutOfMemoryException* const exception = ManagedNew<System::OutOfMemoryException>();
    exception->SetMessage(System::String::NewUtf8("Out of memory."));
    ManagedHandleNew(exception);
    // Stored last, with release order: a thread whose acquire load sees the pointer also sees the
    // message already set.
    s_OutOfMemoryException.store(exception, std::memory_order_release);
}

void ThrowOutOfMemoryException()
{
    System::Exception* const exception = ManagedOutOfMemoryException();
    if (exception == nullptr)
    {
        // Nothing can be thrown yet. Allocating an exception here with ManagedNew could fail and
        // lead straight back into this function, so the process ends.
        ManagedReportError("The managed heap is exhausted before the runtime started");
        std::abort();
    }
    throw AotExceptionWrapper(exception);
}

void ManagedRaise(System::Exception* exception)
{
    // The nested call comes back to ManagedRaise with a fresh, non-null exception, so this
    // recurses once at most.
    if (exception == nullptr)
        ThrowNullReferenceException();
    throw AotExceptionWrapper(exception);
}

System::Exception* ManagedExceptionFromName(const ManagedImage* image, const char* nameSpace, const char* name,
                                            const char* message)
{
    ManagedClass* const klass = ManagedClassFromName(image, nameSpace, name);
    // The cast below is unchecked, so the class must be proven an exception first.
    if (klass == nullptr || !ManagedClassIsSubclassOf(klass, System::Exception::s_Class, false))
        return nullptr;
    System::Exception* const exception = static_cast<System::Exception*>(ManagedObjectNew(klass));
    if (exception != nullptr && message != nullptr)
        exception->SetMessage(System::String::NewUtf8(message));
    // Also null when the object could not be allocated; nothing is raised here, that is left to
    // the caller.
    return exception;
}

namespace
{
// Shared body of the helpers that set only a message. A null message leaves the field untouched;
// callers wanting a default text substitute it beforehand.
template <class T>
[[noreturn]] void ThrowNew(const char* message)
{
    T* const exception = ManagedNew<T>();
    if (message != nullptr)
        exception->SetMessage(System::String::NewUtf8(message));
    ManagedRaise(exception);
}
} // namespace

void ThrowNullReferenceException(const char* message)
{
    ThrowNew<System::NullReferenceException>(
        message != nullptr ? message : "Object reference not set to an instance of an object");
}

void ThrowArgumentException(const char* message, const char* paramName)
{
    // Built by hand instead of through ThrowNew, because the parameter name has to be set before
    // the raise.
    System::ArgumentException* const exception = ManagedNew<System::ArgumentException>();
    exception->SetMessage(System::String::NewUtf8(message));
    if (paramName != nullptr)
        exception->SetParamName(System::String::NewUtf8(paramName));
    ManagedRaise(exception);
}

void ThrowArgumentNullException(const char* paramName)
{
    System::ArgumentNullException* const exception = ManagedNew<System::ArgumentNullException>();
    exception->SetMessage(System::String::NewUtf8("Argument cannot be null."));
    exception->SetParamName(System::String::NewUtf8(paramName));
    ManagedRaise(exception);
}

void ThrowIndexOutOfRangeException(const char* message)
{
    ThrowNew<System::IndexOutOfRangeException>(message != nullptr ? message : "Array index is out of range.");
}

void ThrowInvalidOperationException(const char* message)
{
    ThrowNew<System::InvalidOperationException>(message);
}

void ThrowNotSupportedException(const char* message)
{
    ThrowNew<System::NotSupportedException>(message);
}

void ThrowNotImplementedException(const char* message)
{
    ThrowNew<System::NotImplementedException>(message);
}

void ThrowKeyNotFoundException()
{
    ThrowNew<System::Collections::Generic::KeyNotFoundException>("The given key was not present in the dictionary.");
}

void ThrowOverflowException(const char* message)
{
    ThrowNew<System::OverflowException>(message != nullptr ? message : "Arithmetic operation resulted in an overflow.");
}

void ThrowInvalidCastException()
{
    ThrowNew<System::InvalidCastException>("Cannot cast from source type to destination type.");
}

void ThrowInvalidCastException(const ManagedClass* source, const ManagedClass* target)
{
    // A null class leaves its quotes empty: source "Game.A" with a null target gives "Unable to
    // cast object of type 'Game.A' to type ''."
    std::string message = "Unable to cast object of type '";
    message += source != nullptr ? source->fullName : "";
    message += "' to type '";
    message += target != nullptr ? target->fullName : "";
    message += "'.";
    ThrowNew<System::InvalidCastException>(message.c_str());
}

void ThrowNotSupportedException()
{
    ThrowNew<System::NotSupportedException>("Specified method is not supported.");
}

void ThrowMissingMethodException(const char* message)
{
    ThrowNew<System::MissingMethodException>(message);
}
