#include "Platform/ManagedRuntime/ManagedRuntime.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedThreads.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Platform/ManagedRuntime/SystemValueType.h"

void RegisterManagedCoreLibrary(ManagedImage* image);

namespace
{
constexpr size_t kInitialHeapBytes = 64u << 20;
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

// Guards the domain's image list and the lazily made classes (arrays, types).
std::mutex& GetMetadataMutex()
{
    static std::mutex* const mutex = new std::mutex(); // lives for the process, as the metadata does
    return *mutex;
}

ManagedDomain& GetDomainRecord()
{
    static ManagedDomain* const domain = new ManagedDomain();
    return *domain;
}

struct ArrayClassKey
{
    const ManagedClass* element;
    int rank;
    bool operator==(const ArrayClassKey& other) const { return element == other.element && rank == other.rank; }
};

struct ArrayClassKeyHash
{
    size_t operator()(const ArrayClassKey& key) const
    {
        return std::hash<const void*>()(key.element) ^ static_cast<size_t>(key.rank);
    }
};

std::unordered_map<ArrayClassKey, ManagedClass*, ArrayClassKeyHash>& GetArrayClasses()
{
    static auto* const classes = new std::unordered_map<ArrayClassKey, ManagedClass*, ArrayClassKeyHash>();
    return *classes;
}

std::string ClassKey(const char* nameSpace, const char* name)
{
    std::string key = nameSpace != nullptr ? nameSpace : "";
    key += '.';
    key += name != nullptr ? name : "";
    return key;
}

bool ImplementsInterface(const ManagedClass* klass, const ManagedClass* interfaceClass)
{
    for (const ManagedClass* implemented : klass->interfaces)
    {
        if (implemented == interfaceClass || ImplementsInterface(implemented, interfaceClass))
            return true;
    }
    return false;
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
        GC_INIT();
        GC_set_oom_fn(&OnCollectorOutOfMemory);
        GC_allow_register_threads();
        GC_set_finalize_on_demand(1);
        // A larger starting heap: fewer collections while a level loads and plays.
        GC_expand_hp(kInitialHeapBytes);
        ManagedThreadRegisterMainThread();
        s_CollectorReady.store(true, std::memory_order_release);
        RegisterManagedCoreLibrary(ManagedImageCreate("mscorlib", "mscorlib.dll"));
        ManagedCreateOutOfMemoryException();
    }
    s_Initialized = true;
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

ManagedDomain* ManagedGetDomain()
{
    return &GetDomainRecord();
}

ManagedImage* ManagedGetCoreLibrary()
{
    std::lock_guard<std::mutex> lock(GetMetadataMutex());
    const ManagedDomain& domain = GetDomainRecord();
    return domain.images.empty() ? nullptr : domain.images.front();
}

ManagedImage* ManagedImageCreate(const char* name, const char* assemblyName)
{
    std::lock_guard<std::mutex> lock(GetMetadataMutex());
    ManagedDomain& domain = GetDomainRecord();
    for (ManagedImage* image : domain.images)
    {
        if (image->name == name)
            return image;
    }
    ManagedImage* const image = new ManagedImage();
    image->name = name;
    image->assemblyName = assemblyName;
    domain.images.push_back(image);
    return image;
}

ManagedImage* ManagedImageFind(const char* name)
{
    std::lock_guard<std::mutex> lock(GetMetadataMutex());
    for (ManagedImage* image : GetDomainRecord().images)
    {
        if (image->name == name)
            return image;
    }
    return nullptr;
}

int ManagedImageGetLoadIndex(const ManagedImage* image)
{
    std::lock_guard<std::mutex> lock(GetMetadataMutex());
    const std::vector<ManagedImage*>& images = GetDomainRecord().images;
    for (size_t index = 0; index < images.size(); ++index)
    {
        if (images[index] == image)
            return static_cast<int>(index);
    }
    return -1;
}

ManagedClass* ManagedClassCreate(ManagedImage* image, const char* nameSpace, const char* name)
{
    const std::string key = ClassKey(nameSpace, name);
    const auto existing = image->classesByName.find(key);
    if (existing != image->classesByName.end())
        return existing->second;

    ManagedClass* const klass = new ManagedClass();
    klass->nameSpace = nameSpace;
    klass->name = name;
    klass->fullName = nameSpace[0] != '\0' ? key : std::string(name);
    klass->image = image;
    image->classes.push_back(klass);
    image->classesByName.emplace(key, klass);
    return klass;
}

ManagedClass* ManagedClassFromName(const ManagedImage* image, const char* nameSpace, const char* name)
{
    if (image == nullptr)
        return nullptr;
    const auto found = image->classesByName.find(ClassKey(nameSpace, name));
    return found != image->classesByName.end() ? found->second : nullptr;
}

ManagedClass* ManagedFindClass(const char* nameSpace, const char* name)
{
    ManagedImage* const core = ManagedGetCoreLibrary();
    if (ManagedClass* const klass = ManagedClassFromName(core, nameSpace, name))
        return klass;

    std::vector<ManagedImage*> images;
    {
        std::lock_guard<std::mutex> lock(GetMetadataMutex());
        images = GetDomainRecord().images;
    }
    for (const ManagedImage* image : images)
    {
        if (image == core)
            continue;
        if (ManagedClass* const klass = ManagedClassFromName(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

ManagedClass* ManagedArrayClassOf(ManagedClass* elementClass, const int rank)
{
    if (elementClass == nullptr || rank < 1)
        return nullptr;

    std::lock_guard<std::mutex> lock(GetMetadataMutex());
    auto& classes = GetArrayClasses();
    const ArrayClassKey key{elementClass, rank};
    const auto found = classes.find(key);
    if (found != classes.end())
        return found->second;

    ManagedClass* const klass = new ManagedClass();
    klass->nameSpace = elementClass->nameSpace;
    klass->name = elementClass->name + (rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]");
    klass->fullName = elementClass->fullName + (rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]");
    klass->image = elementClass->image;
    klass->parent = System::Array::s_Class;
    klass->flags = kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable;
    klass->elementClass = elementClass;
    klass->rank = rank;
    klass->instanceSize = static_cast<uint32_t>(System::Array::kDataOffset);
    klass->hasReferences = !elementClass->isValueType || elementClass->hasReferences;
    klass->byValue = ManagedType{rank == 1 ? kManagedTypeSzArray : kManagedTypeArray, false, nullptr, klass};
    classes.emplace(key, klass);
    return klass;
}

bool ManagedClassIsSubclassOf(const ManagedClass* klass, const ManagedClass* base, const bool checkInterfaces)
{
    if (klass == nullptr || base == nullptr)
        return false;
    for (const ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        if (current == base)
            return true;
        if (checkInterfaces && base->IsInterface() && ImplementsInterface(current, base))
            return true;
    }
    return false;
}

System::Type* ManagedClassGetSystemType(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(GetMetadataMutex());
    if (klass->systemType == nullptr)
    {
        System::Type* const type = ManagedNew<System::Type>();
        type->SetClass(klass);
        if (ManagedHandleNew(type) == 0) // held for the process
            ThrowOutOfMemoryException();
        klass->systemType = type;
    }
    return klass->systemType;
}

ManagedClass* ManagedClassFromSystemType(const System::Type* type)
{
    return type != nullptr ? type->GetClass() : nullptr;
}

const ManagedMethod* ManagedClassGetVirtualMethod(const ManagedClass* klass, const ManagedMethod* method)
{
    if (method == nullptr || method->IsStatic())
        return method;
    for (const ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        for (const ManagedMethod* candidate : current->methods)
        {
            if (!candidate->IsStatic() && candidate->name == method->name &&
                candidate->parameters.size() == method->parameters.size())
                return candidate;
        }
    }
    return method;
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

void* ManagedValueUnbox(System::Object* object)
{
    return reinterpret_cast<uint8_t*>(object) + kManagedObjectHeaderSize;
}

System::Object* ManagedMethodInvoke(const ManagedMethod* method, void* target, void** args, System::Object** exception,
                                    const bool convertArguments)
{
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
    if (const ManagedUnhandledExceptionCallback callback = s_UnhandledExceptionCallback.load())
        callback(exception);
}
