/*
 * Forwards engine requests to the managed runtime and turns what it throws into results that
 * engine callers can handle. The start installs the reporting callbacks before it brings up the
 * domain; the clean-up removes the thread hooks and the unhandled-exception callback before it
 * shuts the runtime down. Creating an object and running its constructor are separate calls.
 * Exceptions from constructors and methods come back through an out-parameter, are logged or are
 * dropped, depending on the entry point, and several look-up and creation calls answer null when
 * the runtime throws.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include <cstring>
#include <string_view>

#include "Platform/ManagedRuntime/ManagedClassLayout.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingThreads.h"

namespace
{
// Walks this class's own method list and no base class, so null means that the class itself
// declares no parameterless instance constructor.
const ManagedMethod* FindDefaultConstructor(const ManagedClass* klass)
{
    for (const ManagedMethod* method : klass->methods)
    {
        if (method->name == ".ctor" && method->parameters.empty() && !method->IsStatic())
            return method;
    }
    return nullptr;
}

void ReportRuntimeError(const char* message)
{
    ErrorString(message);
}

void ReportManagedHeapExhausted(const size_t size)
{
    // The line and file passed on are those of this function, not of the allocation that failed.
    GetMemoryManager().OutOfMemoryError(size, kDefaultMemoryAlignment, MemoryLabel::GarbageCollector, __LINE__,
                                        __FILE__);
}
} // namespace

bool ScriptingInitializeRuntime()
{
    // Both callbacks go in before the domain starts, so that a failure during the start is already
    // reported.
    SetManagedErrorCallback(&ReportRuntimeError);
    SetManagedOutOfMemoryCallback(&ReportManagedHeapExhausted);
    ManagedRequireFieldOffset("DerozEngine", "Object", "m_InstanceID", kScriptingWrapperInstanceIDOffset);
    ManagedRequireFieldOffset("DerozEngine", "Object", "m_CachedPtr", kScriptingWrapperCachedPtrOffset);
    ManagedRuntimeInitializeDomain("AOT Root Domain", "v2.0.50727");
    SetManagedUnhandledExceptionCallback([](System::Object* exception) { LogScriptingException(exception, 0, ""); });
    SetScriptingThreadHooksInstalled(true);
    return ManagedRuntimeIsInitialized();
}

void ScriptingCleanupRuntime()
{
    // The hooks and the exception callback go first, while the runtime still exists. The error and
    // out-of-memory callbacks stay installed, so the shutdown itself can still report.
    SetScriptingThreadHooksInstalled(false);
    SetManagedUnhandledExceptionCallback(nullptr);
    ManagedRuntimeShutdown();
}

ScriptingObject ScriptingFieldGetAttribute(ScriptingField field, ScriptingClass attributeClass, int index)
{
    if (field == nullptr || attributeClass == nullptr || index < 0)
        return nullptr;
    for (const ManagedAttribute& attribute : field->attributes)
    {
        // The index counts matching attributes only, because the decrement runs only after the
        // class test has passed. With index 1 and the attributes match, other, match, the first
        // lowers index to 0, the second leaves it alone and the third is built.
        if (!ManagedClassIsSubclassOf(attribute.klass, attributeClass, false) || index-- > 0)
            continue;
        try
        {
            return attribute.create();
        }
        catch (const AotExceptionWrapper&)
        {
            return nullptr;
        }
    }
    return nullptr;
}

ScriptingObject ScriptingObjectNew(ScriptingClass klass)
{
    try
    {
        return ManagedObjectNew(klass);
    }
    catch (const AotExceptionWrapper&)
    {
        return nullptr;
    }
}

void ScriptingObjectRunDefaultConstructor(ScriptingObject object)
{
    ScriptingObjectConstructLogged(object);
}

void ScriptingObjectRunDefaultConstructorChecked(ScriptingObject object, ScriptingException* exception)
{
    *exception = nullptr;
    // A class without such a constructor is not an error: nothing runs and *exception stays null,
    // just as after a successful run.
    const ManagedMethod* const constructor = FindDefaultConstructor(object->GetManagedClass());
    if (constructor != nullptr)
        ManagedMethodInvoke(constructor, object, nullptr, exception);
}

void ScriptingObjectConstructLogged(ScriptingObject object)
{
    // Accepts null so that the result of ScriptingObjectNew can be passed on unchecked; the
    // Checked form reads the object's class at once and needs a real object.
    if (object == nullptr)
        return;
    ScriptingException exception = nullptr;
    ScriptingObjectRunDefaultConstructorChecked(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

ScriptingObject ScriptingValueBox(ScriptingClass klass, const void* value)
{
    return ManagedValueBox(klass, value);
}

void* ScriptingValueUnbox(ScriptingObject object)
{
    return ManagedValueUnbox(object);
}

ScriptingSystemType ScriptingClassGetSystemType(ScriptingClass klass)
{
    try
    {
        return ManagedClassGetSystemType(klass);
    }
    catch (const AotExceptionWrapper&)
    {
        return nullptr; // the heap is exhausted, which was reported
    }
}

char* ScriptingTypeGetName(ScriptingType type)
{
    const ManagedClass* const klass = type->GetClass();
    const std::string_view name = klass != nullptr ? std::string_view(klass->fullName) : std::string_view();
    // A by-reference type gets a trailing '&': a 12-character name gives length 13 and a block of
    // 14 bytes with the terminator. A type without a class gives an empty name, or just "&".
    const size_t length = name.size() + (type->byRef ? 1 : 0);
    char* const copy = static_cast<char*>(DEROZ_MALLOC(MemoryLabel::Mono, length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, name.data(), name.size());
    if (type->byRef)
        copy[name.size()] = '&';
    copy[length] = '\0';
    return copy;
}

void ScriptingFree(void* memory)
{
    // The label has to stay the one ScriptingTypeGetName allocates with.
    DEROZ_FREE(MemoryLabel::Mono, memory);
}

ScriptingObject ScriptingMethodInvoke(const ScriptingMethod method, void* target, void** arguments,
                                      ScriptingException* exception, const bool convertArguments)
{
    // Straight through when the caller takes the exception (the per-frame
    // path); without one, an exception raised is dropped here, not reported.
    if (exception != nullptr)
        return ManagedMethodInvoke(method.method, target, arguments, exception, convertArguments);
    ScriptingException dropped = nullptr;
    return ManagedMethodInvoke(method.method, target, arguments, &dropped, convertArguments);
}

ScriptingDomain ScriptingGetDomain()
{
    return ManagedGetDomain();
}
