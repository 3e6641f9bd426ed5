/*
 * Links managed coroutine objects to the engine: it builds wait instructions, releases a
 * coroutine's native side on finalization, steps an enumerator and calls a one-argument method by
 * name. InvokeMember turns the name into UTF-8, has FindInvokableMember search the class chain
 * with AcceptsArgument as the test, then runs the match through its invoker.
 */
#include <string>

#include "Managed/Engine/AsyncOperation.h"
#include "Managed/Engine/Coroutine.h"
#include "Managed/Engine/SetupCoroutine.h"
#include "Managed/Engine/YieldInstruction.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozEngine
{
WaitForSeconds* WaitForSeconds::New(const float seconds)
{
    WaitForSeconds* const wait = ManagedNew<WaitForSeconds>();
    wait->Construct(seconds);
    return wait;
}

void Coroutine::Finalize()
{
    // A coroutine without a native pointer has nothing to release. Clearing m_Ptr after the call
    // makes a second Finalize do nothing.
    if (m_Ptr == nullptr)
        return;
    DEROZ_EXTERN(void (*)(void*), "DerozEngine.Coroutine::ReleaseCoroutine()")(m_Ptr);
    m_Ptr = nullptr;
}

void SetupCoroutine::InvokeMoveNext(System::Collections::IEnumerator* enumerator, const intptr_t returnValueAddress)
{
    *reinterpret_cast<bool*>(returnValueAddress) = NullCheck(enumerator)->MoveNext();
}

namespace
{
// Whether the argument can be passed to a parameter of this type without
// conversion: null to references, an instance of the class or a derived one
// to references, a box of exactly the value type to values.
bool AcceptsArgument(const ManagedType& parameter, System::Object* argument)
{
    if (parameter.byRef)
        return false;
    ManagedClass* const parameterClass = parameter.GetClass();
    if (argument == nullptr)
        return parameter.IsReference();
    ManagedClass* const argumentClass = ManagedObjectGetClass(argument);
    // An Object parameter takes references and boxed values alike, so it is settled before the
    // class comparisons.
    if (parameter.typeCode == kManagedTypeObject)
        return true;
    if (parameter.IsReference())
        return parameterClass != nullptr && ManagedClassIsSubclassOf(argumentClass, parameterClass, true);
    return argumentClass == parameterClass;
}

const ManagedMethod* FindInvokableMember(ManagedClass* klass, const char* name, System::Object* argument)
{
    // The search goes from the object's own class up through its parents, so a match in a derived
    // class wins over one in a base. Within one class the first match in list order wins.
    for (ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        for (const ManagedMethod* method : current->methods)
        {
            if (method->IsStatic() || method->name != name || method->parameters.size() != 1)
                continue;
            if (AcceptsArgument(*method->parameters[0], argument))
                return method;
        }
    }
    return nullptr;
}
} // namespace

System::Object* SetupCoroutine::InvokeMember(System::Object* behaviour, System::String* name, System::Object* variable)
{
    ManagedClass* const klass = ManagedObjectGetClass(NullCheck(behaviour));
    char methodName[256];
    ManagedStringToUtf8(NullCheck(name), methodName, sizeof(methodName));
    const ManagedMethod* const method = FindInvokableMember(klass, methodName, variable);
    if (method == nullptr)
    {
        const std::string message = "Method '" + klass->fullName + "." + methodName + "' not found.";
        ThrowMissingMethodException(message.c_str());
    }
    // The invoker takes a reference argument as the object pointer itself, but a value argument as
    // a pointer to its data. A boxed Int32 for an Int32 parameter is passed as the address of the
    // integer inside the box.
    void* argument = variable;
    if (variable != nullptr && !method->parameters[0]->IsReference())
        argument = ManagedValueUnbox(variable);
    void* arguments[] = {argument};
    return method->invoker(method, behaviour, arguments);
}
} // namespace DerozEngine
