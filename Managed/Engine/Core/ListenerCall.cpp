#include "Managed/Engine/Core/ListenerCall.h"

#include <string>

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"

namespace DerozEngine::Events
{
bool ListenerCall::AllowEngineObjectTarget(System::Object* target)
{
    return DerozEngine::Object::op_Implicit(static_cast<DerozEngine::Object*>(target));
}

void ListenerCall::CheckArgumentClass(System::Object* argument, ManagedClass* expected)
{
    if (ManagedIsAssignableTo(argument->GetManagedClass(), expected))
        return;
    const std::string message =
        "Passed argument 'args[0]' is of the wrong type. Type:" + argument->GetManagedClass()->fullName +
        " Expected:" + (expected != nullptr ? expected->fullName : std::string("(unknown)"));
    ThrowArgumentException(message.c_str(), "args");
}

void ListenerCall::CheckTargetAndMethod(System::Object* target, const ManagedMethod* method)
{
    if (target == nullptr)
        ThrowArgumentNullException("target");
    if (method == nullptr)
        ThrowArgumentNullException("function");
}

System::Delegate* ListenerCall::CreateDelegate(ManagedClass* delegateClass, System::Object* target,
                                               const ManagedMethod* method, ManagedClass* const* argumentClasses,
                                               const int32_t argumentCount)
{
    const bool returnsNothing = method->returnType == nullptr || method->returnType->typeCode == kManagedTypeVoid;
    bool fits = returnsNothing && static_cast<int32_t>(method->parameters.size()) == argumentCount;
    for (int32_t index = 0; fits && index < argumentCount; ++index)
    {
        const ManagedType* const parameter = method->parameters[static_cast<size_t>(index)];
        ManagedClass* const parameterClass = parameter->GetClass();
        ManagedClass* const argumentClass = argumentClasses[index];
        if (parameter->byRef || parameterClass == nullptr || argumentClass == nullptr)
            fits = false;
        else if (parameterClass->isValueType || argumentClass->isValueType)
            fits = parameterClass == argumentClass;
        else
            fits = ManagedIsAssignableTo(argumentClass, parameterClass);
    }
    if (!fits)
        ThrowArgumentException("method arguments are incompatible");
    if (target != nullptr && !method->IsStatic() && !ManagedIsAssignableTo(target->GetManagedClass(), method->klass))
        ThrowArgumentException("method does not belong to the target's class");
    System::Delegate* const delegate = System::Delegate::Create(delegateClass, target, method);
    if (delegate == nullptr)
        ThrowInvalidCastException();
    return delegate;
}
} // namespace DerozEngine::Events
