/*
 * Keeps one lazily created domain object and delivers uncaught exceptions to the handlers
 * subscribed on it. Subscriptions are held as a single combined delegate, which is invoked with
 * the domain as sender and a freshly built argument object. The free raise function reads the
 * static pointer directly, so it does not create a domain only to find that it has no handlers.
 */
#include "Platform/ManagedRuntime/SystemAppDomain.h"

#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace System
{
// Reachable through the data segment, which the collector scans.
static AppDomain* s_CurrentDomain = nullptr;

UnhandledExceptionEventArgs* UnhandledExceptionEventArgs::New(Object* exception, const bool isTerminating)
{
    UnhandledExceptionEventArgs* const args = ManagedNew<UnhandledExceptionEventArgs>();
    args->m_Exception = exception;
    args->m_IsTerminating = isTerminating;
    return args;
}

void UnhandledExceptionEventHandler::Invoke(Object* sender, UnhandledExceptionEventArgs* e)
{
    void* arguments[] = {sender, e};
    DynamicInvoke(arguments);
}

AppDomain* AppDomain::get_CurrentDomain()
{
    if (s_CurrentDomain == nullptr)
        s_CurrentDomain = ManagedNew<AppDomain>();
    return s_CurrentDomain;
}

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException =
        static_cast<UnhandledExceptionEventHandler*>(Delegate::Combine(m_UnhandledException, handler));
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException =
        static_cast<UnhandledExceptionEventHandler*>(Delegate::Remove(m_UnhandledException, handler));
}

bool AppDomain::RaiseUnhandledException(Object* exception, const bool isTerminating)
{
    // A handler that subscribes or unsubscribes during the call replaces the field, not this
    // local. The argument object is allocated only once a handler is known to exist.
    UnhandledExceptionEventHandler* const handlers = m_UnhandledException;
    if (handlers == nullptr)
        return false;
    handlers->Invoke(this, UnhandledExceptionEventArgs::New(exception, isTerminating));
    return true;
}
} // namespace System

bool ManagedRaiseUnhandledExceptionEvent(System::Object* exception)
{
    // Handlers reached through this path see get_IsTerminating as false.
    return System::s_CurrentDomain != nullptr && System::s_CurrentDomain->RaiseUnhandledException(exception, false);
}

void ManagedResetCurrentDomain()
{
    System::s_CurrentDomain = nullptr;
}
