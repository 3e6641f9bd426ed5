/*
 * Turns shader property names into integer indices and back through one global table. Interning
 * looks a name up in the map, and a new one gets a tagged built-in index or the next position in
 * the user name list. Requests made through Init before the table exists wait in a queue that
 * InitializeNameTable resolves. A shared mutex guards the table's contents, with exclusive access
 * for changes and shared access for lookups.
 */
#include "Runtime/Graphics/Device/FastPropertyName.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"

namespace
{
// Compares the characters, since the default order of pointer keys would compare addresses and
// miss equal names held in different memory.
struct PropertyNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Keys are private copies of the names (label Shader, alignment 16).
using PropertyNameMap = std::map<const char*, int32_t, PropertyNameLess,
                                 STLLabelAllocator<std::pair<const char* const, int32_t>, MemoryLabel::Shader>>;

// The map owns the name copies, built-in names included; the list only points at the copies of
// user names.
struct PropertyNameTable
{
    PropertyNameMap map;
    // Element i is the name of user index i.
    dynamic_array<const char*> names{MemoryLabel::DynamicArray};
};

// Both pointers are kept as given, so the target and the name must still exist when the queue is
// resolved.
struct PendingPropertyName
{
    FastPropertyName* target;
    const char* name;
};

// Only the main thread interns names (loading, scripts, start-up); it takes
// the lock exclusively while it changes the table, readers on other threads
// (names of indices for messages, hashes of bindings) take it shared.
PropertyNameTable* gPropertyNameTable = nullptr;
std::shared_mutex gPropertyNameLock;
dynamic_array<PendingPropertyName>* gPendingPropertyNames = nullptr;

constexpr const char* kNonInitName = "<noninit>";

// Copies the terminator too. Gives null when the allocation fails; otherwise the map takes
// ownership and CleanupNameTable frees the copy.
char* CopyPropertyName(const char* const name)
{
    const size_t length = std::strlen(name);
    char* const copy = static_cast<char*>(MallocWithLabel(length + 1, 16, MemoryLabel::Shader, 0, __FILE__, __LINE__));
    if (copy != nullptr)
        std::memcpy(copy, name, length + 1);
    return copy;
}

// Needs the exclusive lock held and a name that is not null. A known name returns its old index,
// so duplicates share one. Built-in vector 5 becomes 0x40000005, while the third distinct user
// name gets 2.
int32_t InternPropertyName(PropertyNameTable& table, const char* const name)
{
    const PropertyNameMap::const_iterator found = table.map.find(name);
    if (found != table.map.end())
        return found->second;

    char* const copy = CopyPropertyName(name);
    if (copy == nullptr)
        return -1;

    int builtin = -1;
    int32_t index = -1;
    if (BuiltinShaderParamNames::FindVector(name, builtin))
        index = int32_t(FastPropertyName::kBuiltinVectorTag | uint32_t(builtin));
    else if (BuiltinShaderParamNames::FindMatrix(name, builtin))
        index = int32_t(FastPropertyName::kBuiltinMatrixTag | uint32_t(builtin));
    else if (BuiltinShaderParamNames::FindTexture(name, builtin))
        index = int32_t(FastPropertyName::kBuiltinTextureTag | uint32_t(builtin));
    else
    {
        // Taken before the push, so that the index equals the position of the new element.
        index = int32_t(table.names.size());
        table.names.push_back(copy);
    }
    table.map.emplace(copy, index);
    return index;
}
} // namespace

void FastPropertyName::Init(const char* const name)
{
    if (name == nullptr)
    {
        index = -1;
        return;
    }
    if (gPropertyNameTable == nullptr)
    {
        if (gPendingPropertyNames == nullptr)
            gPendingPropertyNames =
                NewWithLabel<dynamic_array<PendingPropertyName>>(MemoryLabel::Shader, MemoryLabel::Shader);
        gPendingPropertyNames->push_back(PendingPropertyName{this, name});
        return;
    }
    const std::unique_lock<std::shared_mutex> lock(gPropertyNameLock);
    index = InternPropertyName(*gPropertyNameTable, name);
}

const char* FastPropertyName::GetName() const
{
    // Must come before the switch: -1 has every bit set and would otherwise pass for a built-in
    // texture.
    if (index == -1)
        return kNonInitName;

    const char* name = nullptr;
    switch (uint32_t(index) & kBuiltinTagMask)
    {
    case kBuiltinVectorTag:
        name = GetBuiltinVectorName(BuiltinIndex());
        break;
    case kBuiltinMatrixTag:
        name = GetBuiltinMatrixName(BuiltinIndex());
        break;
    case kBuiltinTextureTag:
        name = GetBuiltinTextureName(BuiltinIndex());
        break;
    default:
    {
        // The lock covers the lookup only. The returned pointer stays valid afterwards because
        // names are freed only by CleanupNameTable.
        const std::shared_lock<std::shared_mutex> lock(gPropertyNameLock);
        if (gPropertyNameTable != nullptr && size_t(index) < gPropertyNameTable->names.size())
            name = gPropertyNameTable->names[size_t(index)];
        break;
    }
    }
    return name != nullptr ? name : kNonInitName;
}

void FastPropertyName::InitializeNameTable()
{
    if (gPropertyNameTable != nullptr)
        return;
    // Has to precede any interning, or built-in names would not be found and would be numbered as
    // user names.
    BuiltinShaderParamNames::Init();
    const std::unique_lock<std::shared_mutex> lock(gPropertyNameLock);
    gPropertyNameTable = NewWithLabel<PropertyNameTable>(MemoryLabel::Shader);
    if (gPendingPropertyNames == nullptr)
        return;
    // Interns directly because the lock is already held; going through Init would lock the same
    // non-recursive mutex again.
    for (const PendingPropertyName& pending : *gPendingPropertyNames)
        pending.target->index = InternPropertyName(*gPropertyNameTable, pending.name);
    DeleteWithLabel(gPendingPropertyNames, MemoryLabel::Shader);
    gPendingPropertyNames = nullptr;
}

void FastPropertyName::CleanupNameTable()
{
    const std::unique_lock<std::shared_mutex> lock(gPropertyNameLock);
    if (gPropertyNameTable != nullptr)
    {
        // Frees each copy once through the map, which holds all of them; the list's pointers are
        // the same copies. The map must not be searched after this, as its keys dangle until it is
        // deleted.
        for (const auto& [name, index] : gPropertyNameTable->map)
            FreeWithLabel(const_cast<char*>(name), MemoryLabel::Shader);
        DeleteWithLabel(gPropertyNameTable, MemoryLabel::Shader);
        gPropertyNameTable = nullptr;
    }
    // Names queued after the table went away are never resolved.
    DeleteWithLabel(gPendingPropertyNames, MemoryLabel::Shader);
    gPendingPropertyNames = nullptr;
    BuiltinShaderParamNames::Cleanup();
}

int32_t FastPropertyName::InternName(const char* const name)
{
    if (name == nullptr || gPropertyNameTable == nullptr)
        return -1;
    const std::unique_lock<std::shared_mutex> lock(gPropertyNameLock);
    return InternPropertyName(*gPropertyNameTable, name);
}

int32_t FastPropertyName::GetUserNameCount()
{
    const std::shared_lock<std::shared_mutex> lock(gPropertyNameLock);
    return gPropertyNameTable != nullptr ? int32_t(gPropertyNameTable->names.size()) : 0;
}

uint32_t ComputePropertyNameHash(const char* const name)
{
    // A null name is hashed with length 0.
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    return CRC32Finalize(CRC32Update(CRC32Init(), name, length)) & 0x0FFFFFFFu;
}

int32_t FindPropertyByNameHash(const uint32_t hash)
{
    const std::shared_lock<std::shared_mutex> lock(gPropertyNameLock);
    if (gPropertyNameTable == nullptr)
        return -1;
    int32_t found = -1;
    // Hashes are not stored, so each call hashes every interned name. The loop runs on after a
    // match, which is what makes the last one win.
    for (const auto& [name, index] : gPropertyNameTable->map)
    {
        if (ComputePropertyNameHash(name) == hash)
            found = index;
    }
    return found;
}
