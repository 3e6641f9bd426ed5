#pragma once

#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedCoreLibrary;

namespace System
{
template <class T>
class ArrayOf;
namespace Reflection
{
class Assembly;
} // namespace Reflection

// What the unhandled-exception event hands its handlers.
class UnhandledExceptionEventArgs final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static UnhandledExceptionEventArgs* New(Object* exception, bool isTerminating);

    Object* get_ExceptionObject() const { return m_Exception; }
    bool get_IsTerminating() const { return m_IsTerminating; }

private:
    friend struct ::ManagedCoreLibrary;
    Object* m_Exception;
    bool m_IsTerminating;
};

// (object sender, UnhandledExceptionEventArgs e), no result.
class UnhandledExceptionEventHandler final : public MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(Object* sender, UnhandledExceptionEventArgs* e);
};

// The one application domain of the process and its unhandled-exception
// event, which the runtime raises for exceptions that no managed code caught.
class AppDomain final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static AppDomain* get_CurrentDomain();
    // The domain's images as assemblies, in load order (SystemReflection.cpp).
    ArrayOf<Reflection::Assembly*>* GetAssemblies();

    void add_UnhandledException(UnhandledExceptionEventHandler* handler);
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler);

    // Calls the subscribed handlers with the domain as sender; false when
    // none is subscribed. Exceptions of a handler pass to the caller.
    bool RaiseUnhandledException(Object* exception, bool isTerminating);

private:
    friend struct ::ManagedCoreLibrary;
    UnhandledExceptionEventHandler* m_UnhandledException;
};
} // namespace System

// Raises the current domain's unhandled-exception event when a domain exists
// and has handlers; false otherwise. A handler's exception passes through.
bool ManagedRaiseUnhandledExceptionEvent(System::Object* exception);
// Forgets the domain and its handlers (runtime shutdown).
void ManagedResetCurrentDomain();
