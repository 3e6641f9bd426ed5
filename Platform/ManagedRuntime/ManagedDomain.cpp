/*
 * Keeps the registry of images and their classes, creates array classes on demand and answers
 * questions about inheritance and overriding. Images live in one domain record and classes in
 * their image, while array classes have a table of their own keyed by element class and rank. The
 * metadata mutex guards the image list and the array table. Two atomics, the core library pointer
 * and an element's vectorClass, let frequent reads skip that mutex. Records are not freed here, so
 * the pointers handed out stay valid.
 */
#include "Platform/ManagedRuntime/ManagedDomain.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemType.h"

// The domain, its images and their classes: metadata only, which the
// collector never sees, so that code reading classes runs without it.

namespace
{
ManagedDomain& GetDomainRecord()
{
    // Allocated once and never deleted, so it can still be used while static objects are destroyed
    // at exit.
    static ManagedDomain* const domain = new ManagedDomain();
    return *domain;
}

// The domain's first image. Images are only ever appended, so it stands once
// made and is read without the metadata lock.
std::atomic<ManagedImage*> gCoreLibrary{nullptr};

// Identifies an array class: the same element with ranks 1 and 2 needs two separate classes.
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

// Has to be used with the metadata mutex held, as ManagedArrayClassOf does.
std::unordered_map<ArrayClassKey, ManagedClass*, ArrayClassKeyHash>& GetArrayClasses()
{
    static auto* const classes = new std::unordered_map<ArrayClassKey, ManagedClass*, ArrayClassKeyHash>();
    return *classes;
}

// The dot is written even for an empty namespace, so a global class Foo has the key .Foo. A null
// part counts as empty, which makes null and empty namespaces find the same class.
std::string ClassKey(const char* nameSpace, const char* name)
{
    std::string key = nameSpace != nullptr ? nameSpace : "";
    key += '.';
    key += name != nullptr ? name : "";
    return key;
}

// Follows interfaces that extend other interfaces, but not the parents of klass;
// ManagedClassIsSubclassOf walks those.
bool ImplementsInterface(const ManagedClass* klass, const ManagedClass* interfaceClass)
{
    for (const ManagedClass* implemented : klass->interfaces)
    {
        if (implemented == interfaceClass || ImplementsInterface(implemented, interfaceClass))
            return true;
    }
    return false;
}
} // namespace

std::mutex& ManagedMetadataMutex()
{
    static std::mutex* const mutex = new std::mutex(); // lives for the process, as the metadata does
    return *mutex;
}

ManagedDomain* ManagedGetDomain()
{
    return &GetDomainRecord();
}

ManagedImage* ManagedGetCoreLibrary()
{
    return gCoreLibrary.load(std::memory_order_acquire);
}

ManagedImage* ManagedImageCreate(const char* name, const char* assemblyName)
{
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
    ManagedDomain& domain = GetDomainRecord();
    // An image is unique by name. A repeated call returns the existing one and ignores the new
    // assemblyName.
    for (ManagedImage* image : domain.images)
    {
        if (image->name == name)
            return image;
    }
    ManagedImage* const image = new ManagedImage();
    image->name = name;
    image->assemblyName = assemblyName;
    domain.images.push_back(image);
    // Published after the names are filled in; the release store pairs with the acquire load in
    // ManagedGetCoreLibrary, so a reader that sees the pointer also sees the names. Until the
    // first image is made, that function returns null.
    if (domain.images.size() == 1)
        gCoreLibrary.store(image, std::memory_order_release);
    return image;
}

ManagedImage* ManagedImageFindByAssemblyName(const char* assemblyName)
{
    // Null or empty input returns null instead of matching an image whose assembly name is empty.
    if (assemblyName == nullptr || assemblyName[0] == '\0')
        return nullptr;
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
    for (ManagedImage* image : GetDomainRecord().images)
    {
        if (image->assemblyName == assemblyName)
            return image;
    }
    return nullptr;
}

ManagedImage* ManagedImageFind(const char* name)
{
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
    for (ManagedImage* image : GetDomainRecord().images)
    {
        if (image->name == name)
            return image;
    }
    return nullptr;
}

// The index is the position in creation order, and stays fixed because images are only appended.
// An unknown image gives -1.
int ManagedImageGetLoadIndex(const ManagedImage* image)
{
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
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
    // A name already present returns the existing record, so repeated registration keeps one class
    // pointer per name and image.
    const auto existing = image->classesByName.find(key);
    if (existing != image->classesByName.end())
        return existing->second;

    ManagedClass* const klass = new ManagedClass();
    klass->nameSpace = nameSpace;
    klass->name = name;
    // The full name leaves out the dot that the key has for a global class: key .Foo, full name
    // Foo.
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
    // The core library is searched first, so its class wins when another image has the same name.
    // Before any image exists core is null, which ManagedClassFromName answers with null.
    ManagedImage* const core = ManagedGetCoreLibrary();
    if (ManagedClass* const klass = ManagedClassFromName(core, nameSpace, name))
        return klass;

    std::vector<ManagedImage*> images;
    {
        // Copies the list so the mutex is held only briefly and not during the name lookups. An
        // image added after the copy is not searched.
        std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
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
    // One-dimensional arrays have a cached class on the element and return without taking the
    // mutex once it is set.
    if (rank == 1)
    {
        if (ManagedClass* const known = elementClass->vectorClass.load(std::memory_order_acquire))
            return known;
    }

    // Search and creation share one lock, so two threads asking for the same array class get the
    // same record.
    std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
    auto& classes = GetArrayClasses();
    const ArrayClassKey key{elementClass, rank};
    const auto found = classes.find(key);
    if (found != classes.end())
    {
        if (rank == 1)
            elementClass->vectorClass.store(found->second, std::memory_order_release);
        return found->second;
    }

    ManagedClass* const klass = new ManagedClass();
    klass->nameSpace = elementClass->nameSpace;
    // A rank above one is shown by rank - 1 commas: rank 3 over Foo gives Foo[,,], rank 1 gives
    // Foo[].
    klass->name = elementClass->name + (rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]");
    klass->fullName = elementClass->fullName + (rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]");
    klass->image = elementClass->image;
    klass->parent = System::Array::s_Class;
    klass->flags = kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable;
    klass->elementClass = elementClass;
    klass->rank = rank;
    // Covers only the part before the elements, as the length differs from one array to another.
    klass->instanceSize = static_cast<uint32_t>(System::Array::kDataOffset);
    // Elements hold references when they are references themselves, or value types that contain
    // some.
    klass->hasReferences = !elementClass->isValueType || elementClass->hasReferences;
    klass->byValue = ManagedType{rank == 1 ? kManagedTypeSzArray : kManagedTypeArray, false, nullptr, klass};
    classes.emplace(key, klass);
    // Stored only after klass is fully filled in, because the path without the mutex may return it
    // to another thread at once.
    if (rank == 1)
        elementClass->vectorClass.store(klass, std::memory_order_release);
    return klass;
}

// A class counts as a subclass of itself. With checkInterfaces set, an interface implemented by a
// parent also counts, since the test is repeated at each step up the chain.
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

ManagedClass* ManagedClassFromSystemType(const System::Type* type)
{
    return type != nullptr ? type->GetClass() : nullptr;
}

// Finds the implementation that an object of klass would run. The walk goes from klass towards the
// root, so an override is met before the method it replaces. Candidates are matched by name and
// parameter count, not by parameter types. Null and static methods come back unchanged.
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
    // Nothing in the parent chain matched, or klass was null, so the method passed in stands.
    return method;
}
