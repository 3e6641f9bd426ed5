#include <string>

#include "Managed/Engine/Core/ApiTexts.h"
#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/SetupCoroutine.h"
#include "Managed/Engine/Core/YieldInstruction.h"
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
    if (m_Ptr == nullptr)
        return;
    DEROZ_EXTERN(void (*)(void*), "DerozEngine.Coroutine::ReleaseCoroutine()")(m_Ptr);
    m_Ptr = nullptr;
}

void SetupCoroutine::InvokeMoveNext(System::Collections::IEnumerator* enumerator, const intptr_t returnValueAddress)
{
    if (returnValueAddress == 0)
        ThrowArgumentException(ApiTexts::kMoveNextResultNullText, ApiTexts::kMoveNextResultParamText);
    *reinterpret_cast<uint8_t*>(returnValueAddress) = NullCheck(enumerator)->MoveNext() ? 1 : 0;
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
    if (parameter.typeCode == kManagedTypeObject)
        return true;
    if (parameter.IsReference())
        return parameterClass != nullptr && ManagedClassIsSubclassOf(argumentClass, parameterClass, true);
    return argumentClass == parameterClass;
}

// The binding of InvokeMember with instance | public | non-public |
// invoke-method (308): an instance method of the class or a base, public or
// not, taking no argument when there is none (a null variable passes no
// argument array) and else one parameter that accepts the argument.
const ManagedMethod* FindInvokableMember(ManagedClass* klass, const char* name, const bool hasArgument,
                                         System::Object* argument)
{
    const size_t parameterCount = hasArgument ? 1 : 0;
    for (ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        for (const ManagedMethod* method : current->methods)
        {
            if (method->IsStatic() || method->name != name || method->parameters.size() != parameterCount)
                continue;
            if (!hasArgument || AcceptsArgument(*method->parameters[0], argument))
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
    const bool hasArgument = variable != nullptr;
    const ManagedMethod* const method = FindInvokableMember(klass, methodName, hasArgument, variable);
    if (method == nullptr)
    {
        const std::string message = "Method '" + klass->fullName + "." + methodName + "' not found.";
        ThrowMissingMethodException(message.c_str());
    }
    void* argument = variable;
    if (hasArgument && !method->parameters[0]->IsReference())
        argument = ManagedValueUnbox(variable);
    void* arguments[] = {argument};
    return method->invoker(method, behaviour, hasArgument ? arguments : nullptr);
}
} // namespace DerozEngine
