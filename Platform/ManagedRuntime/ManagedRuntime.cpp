#include "Platform/ManagedRuntime/ManagedRuntime.h"

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <sched.h>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedDomain.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Platform/ManagedRuntime/ManagedThreads.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Platform/ManagedRuntime/SystemValueType.h"

void RegisterManagedCoreLibrary(ManagedImage* image);

namespace
{
// Grows the collector's table to 32,768 slots (it doubles once the entries pass its size).
constexpr size_t kFinalizerTableEntries = (16u << 10) + 1;
std::atomic<bool> s_Initialized{false};
std::atomic<bool> s_CollectorStarting{false};
std::atomic<bool> s_CollectorReady{false}; // set once threads may register
std::atomic<ManagedUnhandledExceptionCallback> s_UnhandledExceptionCallback{nullptr};
std::atomic<ManagedErrorCallback> s_ErrorCallback{nullptr};
std::atomic<ManagedOutOfMemoryCallback> s_OutOfMemoryCallback{nullptr};
thread_local bool t_ReportingOutOfMemory = false;

// The collector's out-of-memory function: runs outside the collector's lock
// after a collection could not make room. The report may itself allocate
// (and fail); the flag keeps it from reporting again from inside.
void* OnCollectorOutOfMemory(const size_t size)
{
    if (t_ReportingOutOfMemory)
        return nullptr;
    t_ReportingOutOfMemory = true;
    if (const ManagedOutOfMemoryCallback callback = s_OutOfMemoryCallback.load(std::memory_order_acquire))
        callback(size);
    else
        ManagedReportError("The managed heap is exhausted: %zu bytes could not be allocated", size);
    t_ReportingOutOfMemory = false;
    return nullptr;
}

// The collector starts a marker for every online processor. A process held
// to fewer (an affinity mask, a cpuset) marks with one per processor it may
// run on, so that markers do not take turns on a shared core; the
// collector's own environment settings still decide when given.
void SetCollectorMarkerCount()
{
    if (std::getenv("GC_MARKERS") != nullptr || std::getenv("GC_NPROCS") != nullptr)
        return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    const int count = CPU_COUNT(&allowed);
    if (count > 0)
        GC_set_markers_count(static_cast<unsigned>(count));
}

bool IsValueParameter(const ManagedType* type)
{
    if (type->byRef)
        return false;
    const uint8_t code = type->typeCode;
    return (code >= kManagedTypeBoolean && code <= kManagedTypeR8) || code == kManagedTypeValueType ||
           code == kManagedTypeI || code == kManagedTypeU;
}

[[noreturn]] void ThrowArgumentMismatch(const System::Object* argument, const ManagedClass* expected)
{
    const std::string message = "Object of type '" + argument->GetManagedClass()->fullName +
                                "' cannot be converted to type '" + expected->fullName + "'.";
    ThrowArgumentException(message.c_str());
}

// Instance methods of reference classes need a target of their class. A value
// type's method receives the address of the value, which carries no class.
void CheckTarget(const ManagedMethod* method, void* target)
{
    if (method->IsStatic() || method->klass == nullptr || method->klass->isValueType)
        return;
    const System::Object* const object = static_cast<const System::Object*>(target);
    if (!ManagedIsAssignableTo(object->GetManagedClass(), method->klass))
        ThrowArgumentException("Object does not match target type.");
}

// The argument pointers the invoker expects, from the caller's objects:
// references pass as they are, boxes pass their value and null boxes a zero
// value. The array and the zero values are collector memory, reachable from
// this frame, so a collection on another thread cannot take them.
void** ConvertArguments(const ManagedMethod* method, void** args)
{
    const size_t count = method->parameters.size();
    if (count == 0)
        return args;
    void** const converted = static_cast<void**>(ManagedAllocate(count * sizeof(void*)));
    if (converted == nullptr)
        ThrowOutOfMemoryException();

    for (size_t index = 0; index < count; ++index)
    {
        const ManagedType* const parameter = method->parameters[index];
        System::Object* const argument = static_cast<System::Object*>(args[index]);
        converted[index] = argument;
        const ManagedClass* const expected = parameter->GetClass();
        if (parameter->IsReference())
        {
            if (argument != nullptr && expected != nullptr &&
                !ManagedIsAssignableTo(argument->GetManagedClass(), expected))
                ThrowArgumentMismatch(argument, expected);
        }
        else if (IsValueParameter(parameter))
        {
            if (argument != nullptr)
            {
                if (expected != nullptr && argument->GetManagedClass() != expected)
                    ThrowArgumentMismatch(argument, expected);
                converted[index] = ManagedValueUnbox(argument);
                continue;
            }
            const size_t size = expected != nullptr && expected->valueSize != 0 ? expected->valueSize : sizeof(double);
            converted[index] = ManagedAllocate(size); // zeroed
            if (converted[index] == nullptr)
                ThrowOutOfMemoryException();
        }
    }
    return converted;
}
} // namespace

void ManagedRuntimeInitialize()
{
    if (!s_CollectorStarting.exchange(true))
    {
        // Interface references, arrays and boxed values point inside their
        // allocations; the collector must see such pointers from the heap as
        // well as from stacks, whatever its build's default is.
        if (GC_is_init_called() && GC_get_all_interior_pointers() == 0)
            ManagedReportError("The collector was started before the managed runtime without interior pointers");
        GC_set_all_interior_pointers(1);
        SetCollectorMarkerCount();
        GC_INIT();
        GC_set_oom_fn(&OnCollectorOutOfMemory);
        GC_allow_register_threads();
        GC_set_finalize_on_demand(1);
        // The heap starts at the collector's own size and grows by its own
        // policy: it stays near what is live instead of filling a larger
        // start-up reserve before its first collection.
        // Room for as many finalizable objects as about one collection's
        // worth of allocation makes, while the heap is still empty.
        ManagedReserveFinalizerEntries(kFinalizerTableEntries);
        ManagedThreadRegisterMainThread();
        s_CollectorReady.store(true, std::memory_order_release);
        RegisterManagedCoreLibrary(ManagedImageCreate("mscorlib", "mscorlib.dll"));
        ManagedCreateOutOfMemoryException();
    }
    s_Initialized = true;
}

namespace
{
ManagedRuntimeSettings& GetMutableRuntimeSettings()
{
    static ManagedRuntimeSettings* const settings = new ManagedRuntimeSettings(); // lives for the process
    return *settings;
}
} // namespace

void ManagedRuntimeSetUnhandledExceptionPolicy(const int policy)
{
    GetMutableRuntimeSettings().unhandledExceptionPolicy = policy;
}

void ManagedRuntimeSetCommandLine(const int argumentCount, const char* const* arguments)
{
    std::vector<std::string>& stored = GetMutableRuntimeSettings().arguments;
    stored.clear();
    for (int i = 0; i < argumentCount && arguments != nullptr; ++i)
        stored.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
}

void ManagedRuntimeSetDirectories(const char* assemblyDirectory, const char* configDirectory)
{
    ManagedRuntimeSettings& settings = GetMutableRuntimeSettings();
    settings.assemblyDirectory = assemblyDirectory != nullptr ? assemblyDirectory : "";
    settings.configDirectory = configDirectory != nullptr ? configDirectory : "";
}

const ManagedRuntimeSettings& ManagedRuntimeGetSettings()
{
    return GetMutableRuntimeSettings();
}

void ManagedRuntimeInitializeDomain(const char* friendlyName, const char* runtimeVersion)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    ManagedRuntimeInitialize();
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
    ManagedDomain& domain = *ManagedGetDomain();
    domain.friendlyName = friendlyName != nullptr ? friendlyName : "";
    domain.runtimeVersion = runtimeVersion != nullptr ? runtimeVersion : "";
}

bool ManagedRuntimeIsInitialized()
{
    return s_Initialized;
}

bool ManagedCollectorIsStarted()
{
    return s_CollectorReady.load(std::memory_order_acquire);
}

void ManagedRuntimeShutdown()
{
    s_Initialized = false;
    ManagedResetCurrentDomain();
}

void SetManagedErrorCallback(const ManagedErrorCallback callback)
{
    s_ErrorCallback.store(callback, std::memory_order_release);
}

void ManagedReportError(const char* format, ...)
{
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    if (const ManagedErrorCallback callback = s_ErrorCallback.load(std::memory_order_acquire))
        callback(message);
    else
        std::fprintf(stderr, "%s\n", message);
}

void SetManagedOutOfMemoryCallback(const ManagedOutOfMemoryCallback callback)
{
    s_OutOfMemoryCallback.store(callback, std::memory_order_release);
}

System::Type* ManagedClassGetSystemType(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (System::Type* const made = klass->systemType.load(std::memory_order_acquire))
        return made;
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
    if (klass->systemType.load(std::memory_order_relaxed) == nullptr)
    {
        System::Type* const type = ManagedNew<System::Type>();
        type->SetClass(klass);
        if (ManagedHandleNew(type) == 0) // held for the process
            ThrowOutOfMemoryException();
        klass->systemType.store(type, std::memory_order_release);
    }
    return klass->systemType.load(std::memory_order_relaxed);
}

System::Object* ManagedObjectNew(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->isValueType)
        return ManagedValueBox(klass, nullptr);
    if (klass->construct == nullptr)
        return nullptr;

    void* const memory = ManagedAllocate(klass->instanceSize);
    if (memory == nullptr)
        return nullptr;
    System::Object* const object = klass->construct(memory);
    if (klass->hasFinalizer)
        ManagedRegisterFinalizer(object);
    return object;
}

System::Object* ManagedValueBox(ManagedClass* klass, const void* value)
{
    if (klass == nullptr || !klass->isValueType)
        return nullptr;
    void* const memory = ManagedAllocateWithClassWord(klass->instanceSize, klass, klass->hasReferences);
    if (memory == nullptr)
        return nullptr;
    System::Object* const box = new (memory) System::ValueType();
    if (value != nullptr)
        std::memcpy(ManagedValueUnbox(box), value, klass->valueSize);
    return box;
}

System::Object* ManagedMethodInvoke(const ManagedMethod* method, void* target, void** args, System::Object** exception,
                                    const bool convertArguments)
{
    if (exception != nullptr && !convertArguments && (target != nullptr || method->IsStatic()))
        return ManagedMethodInvokeResolved(method, target, args, exception);
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        if (!method->IsStatic() && target == nullptr)
            ThrowNullReferenceException();
        if (convertArguments)
        {
            CheckTarget(method, target);
            args = ConvertArguments(method, args);
        }
        const ManagedCallFrameScope frame(method);
        return method->invoker(method, target, args);
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        if (exception != nullptr)
            *exception = wrapper.GetException();
        else
            ManagedReportUnhandledException(wrapper.GetException());
        return nullptr;
    }
}

void SetManagedUnhandledExceptionCallback(const ManagedUnhandledExceptionCallback callback)
{
    s_UnhandledExceptionCallback = callback;
}

void ManagedReportUnhandledException(System::Object* exception)
{
    // Scripts that subscribed to the domain's event report it themselves.
    try
    {
        if (ManagedRaiseUnhandledExceptionEvent(exception))
            return;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        exception = wrapper.GetException(); // the handler's own failure is what is left to report
    }
    if (const ManagedUnhandledExceptionCallback callback = s_UnhandledExceptionCallback.load())
        callback(exception);
}
