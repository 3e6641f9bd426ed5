/*
 * Checks registered classes against the layout that native code relies on and takes failing
 * classes out of use. Offset requirements are kept in one process-wide list; a new requirement is
 * tested against the classes already registered, and a new field against the requirements already
 * declared, so either may come first. The probe in ManagedClassCheckLayout tests where the C++
 * parts of an object sit. Failures of both kinds end in ManagedClassRefuse, which spreads the
 * refusal to derived classes.
 */
#include "Platform/ManagedRuntime/ManagedClassLayout.h"

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
struct FieldRequirement
{
    std::string nameSpace;
    std::string className;
    std::string fieldName;
    uint32_t offset;
};

// Filled and read while images register, on the main thread; the mutex
// guards declarations made from elsewhere.
struct FieldRequirements
{
    std::mutex mutex;
    std::vector<FieldRequirement> entries;
};

FieldRequirements& GetFieldRequirements()
{
    static FieldRequirements* const requirements = new FieldRequirements(); // lives for the process
    return *requirements;
}

// Starts at the parent, so a class does not count as deriving from itself.
bool DerivesFrom(const ManagedClass* klass, const ManagedClass* ancestor)
{
    for (const ManagedClass* current = klass->parent; current != nullptr; current = current->parent)
    {
        if (current == ancestor)
            return true;
    }
    return false;
}

// Does nothing unless namespace, class and field name all match and the offset differs; callers
// can therefore pass every field and requirement pair without filtering.
void CheckRequirement(ManagedClass* klass, const FieldRequirement& requirement, const char* fieldName,
                      const uint32_t offset)
{
    if (klass->nameSpace != requirement.nameSpace || klass->name != requirement.className ||
        requirement.fieldName != fieldName || requirement.offset == offset)
        return;
    char reason[256];
    std::snprintf(reason, sizeof(reason), "the engine reads its field '%s' at offset %u, but the class has it at %u",
                  fieldName, requirement.offset, offset);
    ManagedClassRefuse(klass, reason);
}
} // namespace

void ManagedRequireFieldOffset(const char* nameSpace, const char* className, const char* fieldName,
                               const uint32_t offset)
{
    const FieldRequirement requirement{nameSpace, className, fieldName, offset};
    {
        FieldRequirements& requirements = GetFieldRequirements();
        std::lock_guard<std::mutex> lock(requirements.mutex);
        for (const FieldRequirement& entry : requirements.entries)
        {
            if (entry.nameSpace == requirement.nameSpace && entry.className == requirement.className &&
                entry.fieldName == requirement.fieldName && entry.offset == requirement.offset)
                return; // declared by an earlier start, and checked then
        }
        requirements.entries.push_back(requirement);
    }
    // The lock is released by now. Refusing a class erases from classesByName but leaves the
    // classes and fields lists walked here as they are.
    for (ManagedImage* image : ManagedGetDomain()->images)
    {
        for (ManagedClass* klass : image->classes)
        {
            for (const ManagedField* field : klass->fields)
            {
                // Static fields are passed over, since the requirement concerns a position inside
                // an instance.
                if ((field->flags & kFieldAttributeStatic) == 0)
                    CheckRequirement(klass, requirement, field->name.c_str(), field->offset);
            }
        }
    }
}

void ManagedClassCheckFieldOffset(ManagedClass* klass, const char* fieldName, const uint32_t offset)
{
    // Works on a copy so that the lock is not held while a mismatch refuses classes and reports.
    std::vector<FieldRequirement> entries;
    {
        FieldRequirements& requirements = GetFieldRequirements();
        std::lock_guard<std::mutex> lock(requirements.mutex);
        entries = requirements.entries;
    }
    for (const FieldRequirement& requirement : entries)
        CheckRequirement(klass, requirement, fieldName, offset);
}

void ManagedClassCheckLayout(ManagedClass* klass)
{
    char reason[256];
    // Covers a class registered after its parent was refused; ManagedClassRefuse itself reaches
    // only the classes already linked below it.
    if (klass->parent != nullptr && klass->parent->isRefused)
    {
        std::snprintf(reason, sizeof(reason), "it derives from the refused class '%s'",
                      klass->parent->fullName.c_str());
        ManagedClassRefuse(klass, reason);
        return;
    }
    // Abstract classes have no instance to look at; their concrete
    // subclasses are checked, which covers their parts.
    if (klass->construct == nullptr || klass->cppPart == nullptr)
        return;

    // A probe instance: C++ constructors of managed classes only set the
    // object up, and the collector reclaims it.
    void* const memory = ManagedAllocate(klass->instanceSize);
    if (memory == nullptr)
        return;
    const System::Object* const object = klass->construct(memory);
    const ptrdiff_t objectOffset = reinterpret_cast<const uint8_t*>(object) - static_cast<const uint8_t*>(memory);
    if (objectOffset != 0)
    {
        std::snprintf(reason, sizeof(reason),
                      "its System.Object part starts at byte %td of the object (an interface base is listed before "
                      "System::Object's branch)",
                      objectOffset);
        ManagedClassRefuse(klass, reason);
        return;
    }
    // Registered offsets count from the start of the object, so each ancestor's part must begin
    // there too. If a parent's part began at byte 8, its field registered at 24 would really lie
    // at 32. Ancestors without a cppPart function cannot be located and are passed over.
    for (const ManagedClass* ancestor = klass->parent; ancestor != nullptr; ancestor = ancestor->parent)
    {
        if (ancestor->cppPart == nullptr)
            continue;
        const void* const part = ancestor->cppPart(object);
        if (part == object)
            continue;
        if (part == nullptr)
            std::snprintf(reason, sizeof(reason), "its C++ class does not derive from the C++ class of '%s'",
                          ancestor->fullName.c_str());
        else
            std::snprintf(reason, sizeof(reason), "its '%s' part starts at byte %td of the object, not at 0",
                          ancestor->fullName.c_str(),
                          static_cast<const uint8_t*>(part) - reinterpret_cast<const uint8_t*>(object));
        ManagedClassRefuse(klass, reason);
        return;
    }
}

// Marks the class before visiting its descendants, so each class is refused and reported once.
// With A above B above C, listed in that order, refusing A refuses B, whose own call refuses C;
// when A's loop reaches C it is already marked.
void ManagedClassRefuse(ManagedClass* klass, const char* reason)
{
    if (klass->isRefused)
        return;
    klass->isRefused = true;
    klass->construct = nullptr;
    if (ManagedImage* const image = klass->image)
    {
        // Compares the mapped class, not the key, so every name leading to it goes. The class
        // object stays in image->classes, where descendants can still be traced through it.
        for (auto entry = image->classesByName.begin(); entry != image->classesByName.end();)
            entry = entry->second == klass ? image->classesByName.erase(entry) : std::next(entry);
    }
    ManagedReportError("Managed class '%s' is refused: %s", klass->fullName.c_str(), reason);

    char below[256];
    std::snprintf(below, sizeof(below), "it derives from the refused class '%s'", klass->fullName.c_str());
    for (ManagedImage* image : ManagedGetDomain()->images)
    {
        for (ManagedClass* other : image->classes)
        {
            if (!other->isRefused && DerivesFrom(other, klass))
                ManagedClassRefuse(other, below);
        }
    }
}
