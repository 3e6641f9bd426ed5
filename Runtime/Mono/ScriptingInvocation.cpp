#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The argument pointers of a call without arguments.
void* gNoArguments[ScriptingArguments::kMaxArguments] = {};
} // namespace

void ScriptingArguments::RefuseArgument() const
{
    ErrorString(FormatString("A scripting call takes at most %d arguments; argument %d is refused", kMaxArguments,
                             GetCount() + 1));
}

void ScriptingArguments::AddString(const char* text)
{
    if (GetCount() >= kMaxArguments)
    {
        ClaimSlot(kString); // reports the refusal; no string is made for it
        return;
    }
    AddReference(kString, ScriptingStringNew(text));
}

void ScriptingArguments::AddString(const LabelledString<MemoryLabel::String>& text)
{
    if (GetCount() >= kMaxArguments)
    {
        ClaimSlot(kString);
        return;
    }
    AddReference(kString, ScriptingStringNewLength(text.c_str(), text.size()));
}

// Out of line: a program without the collector fills array slots its own way.
void ScriptingArguments::AddArray(ScriptingArray array)
{
    AddReference(kArray, array);
}

void ScriptingArguments::AdjustArgCount(const ScriptingMethod method)
{
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    if (parameterCount < GetCount())
        m_Slots = (m_Slots & ~kKindMask) | static_cast<uint64_t>(parameterCount);
}

namespace
{
// The refusals, out of the call's path.
[[gnu::noinline, gnu::cold]] void RefuseUnresolvedCall(const ScriptingMethod method)
{
    if (method.method == nullptr)
        ErrorString("A scripting call was made without a method");
    else
        ErrorString(FormatString("The method %s takes more than %d arguments and cannot be called from the engine",
                                 ScriptingMethodGetName(method), ScriptingArguments::kMaxArguments));
}

} // namespace

// Inline in both Invoke forms: a call is one function deep before the invoker.
[[gnu::always_inline]] inline ScriptingObject ScriptingInvocationNoArgs::InvokeWith(void** arguments,
                                                                                    ScriptingException* exceptionOut)
{
    *exceptionOut = nullptr;
    const ManagedMethod* const resolved = method.method;
    // The runtime's invoke reads one argument pointer per parameter.
    if (resolved == nullptr || resolved->parameters.size() > static_cast<size_t>(ScriptingArguments::kMaxArguments))
        [[unlikely]]
    {
        RefuseUnresolvedCall(method);
        return nullptr;
    }

    // A live target (or a static method) is called inline; the general
    // invoke raises the NullReferenceException of a missing target.
    ScriptingObject const result = target != nullptr || resolved->IsStatic()
                                       ? ManagedMethodInvokeResolved(resolved, target, arguments, exceptionOut)
                                       : ScriptingMethodInvoke(method, target, arguments, exceptionOut, false);
    if (*exceptionOut == nullptr) [[likely]]
        return result;
    RecordException(*exceptionOut);
    return nullptr;
}

ScriptingObject ScriptingInvocationNoArgs::Invoke(ScriptingException* exceptionOut)
{
    return InvokeWith(gNoArguments, exceptionOut);
}

ScriptingObject ScriptingInvocationNoArgs::InvokeDiscardingException()
{
    ScriptingException discarded = nullptr;
    return Invoke(&discarded);
}

ScriptingObject ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    ScriptingException discarded = nullptr;
    return Invoke(&discarded);
}

ScriptingInvocation::ScriptingInvocation(ScriptingObject targetObject, const char* methodName)
{
    target = targetObject;
    if (targetObject != nullptr)
        method = ScriptingFindMethod(ScriptingObjectGetClass(targetObject), methodName, -1);
}

ScriptingInvocation::ScriptingInvocation(ScriptingClass klass, const char* methodName)
{
    if (klass != nullptr)
        method = ScriptingFindMethod(klass, methodName, -1);
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(ScriptingFindMethodByNames(assemblyName, nameSpace, className, methodName))
{
}

ScriptingObject ScriptingInvocation::InvokeGeneral(ScriptingException* exceptionOut)
{
    // Beyond kMaxArguments parameters InvokeWith refuses the call unread.
    const ManagedMethod* const resolved = method.method;
    const size_t parameters = resolved != nullptr ? resolved->parameters.size() : 0;
    const int pointers = parameters < static_cast<size_t>(ScriptingArguments::kMaxArguments)
                             ? static_cast<int>(parameters)
                             : ScriptingArguments::kMaxArguments;
    return InvokeWith(m_Arguments.GetArgumentPointers(pointers), exceptionOut);
}

bool ScriptingInvocation::InvokeReturningBool(ScriptingException* exceptionOut)
{
    ScriptingObject const result = Invoke(exceptionOut);
    if (*exceptionOut != nullptr || result == nullptr)
        return false;
    uint8_t value = 0;
    std::memcpy(&value, ScriptingValueUnbox(result), sizeof(value));
    return value != 0;
}

int32_t ScriptingInvocation::InvokeReturningInt(ScriptingException* exceptionOut)
{
    ScriptingObject const result = Invoke(exceptionOut);
    if (*exceptionOut != nullptr || result == nullptr)
        return 0;
    int32_t value = 0;
    std::memcpy(&value, ScriptingValueUnbox(result), sizeof(value));
    return value;
}

ScriptingObject CallMethodWithObjectArgument(const ScriptingMethod method, Object* object)
{
    ScriptingInvocation invocation(method);
    invocation.AddObject(GetOrCreateScriptingWrapper(object));
    ScriptingException exception = nullptr;
    return invocation.Invoke(&exception);
}
