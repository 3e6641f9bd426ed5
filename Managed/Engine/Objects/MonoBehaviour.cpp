/*
 * Forwards a script's timed calls, coroutine control and layout flag to the engine. Each forwarder
 * pairs a C++ function pointer type with the engine function's full managed signature and passes
 * the component itself as the first argument. Nothing is stored on the C++ side, so a call is
 * later cancelled or stopped by giving the engine the method name, routine or handle again.
 * Routines that arrive as IEnumerator go through AsObject on their way out. print needs no
 * component and goes to Debug instead.
 */
#include "Managed/Engine/Objects/MonoBehaviour.h"

#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozEngine
{
using System::String;
using System::Collections::IEnumerator;

namespace
{
// The engine takes managed objects at their start, not at an interface part;
// a routine's type repeats start after start, so the cast is remembered.
System::Object* AsObject(IEnumerator* routine)
{
    return ManagedCrossCast<System::Object*>(routine);
}
} // namespace

void MonoBehaviour::Invoke(String* methodName, const float time)
{
    // The compiler checks the arguments only against the pointer type written here; the name is
    // plain text to it. A change of parameters has to be made in both.
    DEROZ_EXTERN(void (*)(MonoBehaviour*, String*, float),
                 "DerozEngine.MonoBehaviour::Invoke(System.String,System.Single)")
    (this, methodName, time);
}

void MonoBehaviour::InvokeRepeating(String* methodName, const float time, const float repeatRate)
{
    DEROZ_EXTERN(void (*)(MonoBehaviour*, String*, float, float),
                 "DerozEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)")
    (this, methodName, time, repeatRate);
}

void MonoBehaviour::CancelInvoke()
{
    // The form for all calls has an engine name of its own, Internal_CancelInvokeAll, so engine
    // names can't be derived from the C++ overload.
    DEROZ_EXTERN(void (*)(MonoBehaviour*), "DerozEngine.MonoBehaviour::Internal_CancelInvokeAll()")(this);
}

void MonoBehaviour::CancelInvoke(String* methodName)
{
    DEROZ_EXTERN(void (*)(MonoBehaviour*, String*), "DerozEngine.MonoBehaviour::CancelInvoke(System.String)")
    (this, methodName);
}

bool MonoBehaviour::IsInvoking()
{
    return DEROZ_EXTERN(bool (*)(MonoBehaviour*), "DerozEngine.MonoBehaviour::Internal_IsInvokingAll()")(this);
}

bool MonoBehaviour::IsInvoking(String* methodName)
{
    return DEROZ_EXTERN(bool (*)(MonoBehaviour*, String*),
                        "DerozEngine.MonoBehaviour::IsInvoking(System.String)")(this, methodName);
}

Coroutine* MonoBehaviour::StartCoroutine(IEnumerator* routine)
{
    // Both entry points share one path: the pointer conversion and the engine call sit in
    // StartCoroutine_Auto.
    return StartCoroutine_Auto(routine);
}

Coroutine* MonoBehaviour::StartCoroutine_Auto(IEnumerator* routine)
{
    // The signature text names IEnumerator while the pointer type takes System::Object*, because
    // what crosses is the address AsObject returns, not the interface pointer.
    return DEROZ_EXTERN(Coroutine * (*)(MonoBehaviour*, System::Object*),
                        "DerozEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)")(
        this, AsObject(routine));
}

void MonoBehaviour::StartCoroutineWithoutHandle(IEnumerator* routine)
{
    // Nothing comes back, so a routine started here can't be stopped by handle; that leaves the
    // overload taking the routine, or StopAllCoroutines.
    DEROZ_EXTERN(void (*)(MonoBehaviour*, System::Object*),
                 "DerozEngine.MonoBehaviour::StartCoroutineWithoutHandle(System.Collections.IEnumerator)")
    (this, AsObject(routine));
}

// The overload without a value arrives here with value set to null.
Coroutine* MonoBehaviour::StartCoroutine(String* methodName, System::Object* value)
{
    return DEROZ_EXTERN(Coroutine * (*)(MonoBehaviour*, String*, System::Object*),
                        "DerozEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)")(this, methodName,
                                                                                                  value);
}

// Three overloads take unrelated pointer types, so a bare nullptr argument is ambiguous and won't
// compile; the caller has to have a typed pointer.
void MonoBehaviour::StopCoroutine(String* methodName)
{
    DEROZ_EXTERN(void (*)(MonoBehaviour*, String*), "DerozEngine.MonoBehaviour::StopCoroutine(System.String)")
    (this, methodName);
}

void MonoBehaviour::StopCoroutine(IEnumerator* routine)
{
    // The routine gets the same conversion as at its start, so the engine is given the same object
    // address both times.
    DEROZ_EXTERN(void (*)(MonoBehaviour*, System::Object*),
                 "DerozEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)")
    (this, AsObject(routine));
}

void MonoBehaviour::StopCoroutine(Coroutine* routine)
{
    // A Coroutine is passed as it is: its pointer is to a class, not to an interface part, and
    // needs no cast.
    DEROZ_EXTERN(void (*)(MonoBehaviour*, Coroutine*),
                 "DerozEngine.MonoBehaviour::StopCoroutine_Auto(DerozEngine.Coroutine)")
    (this, routine);
}

void MonoBehaviour::StopAllCoroutines()
{
    DEROZ_EXTERN(void (*)(MonoBehaviour*), "DerozEngine.MonoBehaviour::StopAllCoroutines()")(this);
}

bool MonoBehaviour::get_useGUILayout()
{
    return DEROZ_EXTERN(bool (*)(MonoBehaviour*), "DerozEngine.MonoBehaviour::get_useGUILayout()")(this);
}

void MonoBehaviour::set_useGUILayout(const bool value)
{
    DEROZ_EXTERN(void (*)(MonoBehaviour*, bool), "DerozEngine.MonoBehaviour::set_useGUILayout(System.Boolean)")
    (this, value);
}

void MonoBehaviour::print(System::Object* message)
{
    Debug::Log(message);
}
} // namespace DerozEngine
