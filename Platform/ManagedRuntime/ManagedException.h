#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedClass;
struct ManagedImage;

struct ManagedCoreLibrary;
struct ManagedLayoutChecks;

namespace System
{
class Exception : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    String* get_Message() const { return m_Message; }
    void SetMessage(String* message) { m_Message = message; }
    Exception* get_InnerException() const { return m_InnerException; }
    void SetInnerException(Exception* inner) { m_InnerException = inner; }
    String* get_StackTrace() const { return m_StackTrace; }
    void SetStackTrace(String* stackTrace) { m_StackTrace = stackTrace; }
    // The result code; 0 unless a subclass's constructor sets one.
    int32_t get_HResult() const { return m_HResult; }
    void set_HResult(int32_t value) { m_HResult = value; }
    String* ToString() override;

private:
    friend struct ::ManagedCoreLibrary;
    String* m_Message;
    Exception* m_InnerException;
    String* m_StackTrace;
    int32_t m_HResult;
};

#define DEROZ_DECLARE_EXCEPTION(Name, Base)                                                                            \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        DEROZ_MANAGED_CLASS()                                                                                          \
    };

DEROZ_DECLARE_EXCEPTION(SystemException, Exception)
DEROZ_DECLARE_EXCEPTION(NullReferenceException, SystemException)
DEROZ_DECLARE_EXCEPTION(IndexOutOfRangeException, SystemException)
DEROZ_DECLARE_EXCEPTION(InvalidOperationException, SystemException)
DEROZ_DECLARE_EXCEPTION(InvalidCastException, SystemException)
DEROZ_DECLARE_EXCEPTION(NotSupportedException, SystemException)
DEROZ_DECLARE_EXCEPTION(MissingMethodException, SystemException)
DEROZ_DECLARE_EXCEPTION(OutOfMemoryException, SystemException)
DEROZ_DECLARE_EXCEPTION(NotImplementedException, SystemException)
DEROZ_DECLARE_EXCEPTION(ArithmeticException, SystemException)
DEROZ_DECLARE_EXCEPTION(OverflowException, ArithmeticException)
namespace Collections::Generic
{
DEROZ_DECLARE_EXCEPTION(KeyNotFoundException, SystemException)
} // namespace Collections::Generic

class ArgumentException : public SystemException
{
    DEROZ_MANAGED_CLASS()

public:
    String* get_ParamName() const { return m_ParamName; }
    void SetParamName(String* name) { m_ParamName = name; }

private:
    friend struct ::ManagedCoreLibrary;
    String* m_ParamName;
};

DEROZ_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException)
} // namespace System

// A managed exception travelling through native frames as a C++ exception.
// It holds the exception through a strong handle: the thrown C++ object lives
// in memory the collector does not scan. When no handle can be had (the heap
// is exhausted), it carries the runtime's OutOfMemoryException instead.
class AotExceptionWrapper
{
public:
    explicit AotExceptionWrapper(System::Exception* exception);
    AotExceptionWrapper(const AotExceptionWrapper& other);
    AotExceptionWrapper& operator=(const AotExceptionWrapper&) = delete;
    ~AotExceptionWrapper();

    System::Exception* GetException() const;

private:
    uint32_t m_Handle;
};

// Throws the managed exception; only managed code and internal-call thunks
// call this. Null raises NullReferenceException, as a managed throw of null does.
[[noreturn]] void ManagedRaise(System::Exception* exception);

// New exception of the named class with the UTF-8 message (null for none);
// null when the class is missing or is not an exception.
System::Exception* ManagedExceptionFromName(const ManagedImage* image, const char* nameSpace, const char* name,
                                            const char* message);

// Helpers for managed C++ code: allocate, set the message, throw.
[[noreturn]] void ThrowNullReferenceException(const char* message = nullptr);
[[noreturn]] void ThrowArgumentException(const char* message, const char* paramName = nullptr);
[[noreturn]] void ThrowArgumentNullException(const char* paramName);
// Null message: the runtime's own text.
[[noreturn]] void ThrowIndexOutOfRangeException(const char* message = nullptr);
[[noreturn]] void ThrowInvalidOperationException(const char* message);
[[noreturn]] void ThrowInvalidCastException();
// "Unable to cast object of type 'source' to type 'target'.", full class names.
[[noreturn]] void ThrowInvalidCastException(const ManagedClass* source, const ManagedClass* target);
[[noreturn]] void ThrowNotSupportedException();
[[noreturn]] void ThrowNotSupportedException(const char* message);
[[noreturn]] void ThrowNotImplementedException(const char* message);
// "The given key was not present in the dictionary."
[[noreturn]] void ThrowKeyNotFoundException();
// Null gives "Arithmetic operation resulted in an overflow."
[[noreturn]] void ThrowOverflowException(const char* message = nullptr);
[[noreturn]] void ThrowMissingMethodException(const char* message);
// Raises the OutOfMemoryException made at start-up: raising needs no memory.
[[noreturn]] void ThrowOutOfMemoryException();

// The runtime's one OutOfMemoryException, held for the process; null before
// ManagedRuntimeInitialize makes it.
System::Exception* ManagedOutOfMemoryException();
void ManagedCreateOutOfMemoryException();

// Managed null check of a receiver or a dereferenced field.
template <class T>
inline T* NullCheck(T* pointer)
{
    if (pointer == nullptr)
        ThrowNullReferenceException();
    return pointer;
}
