#include "Platform/ManagedRuntime/ManagedObject.h"

#include <cstring>
#include <string>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Platform/ManagedRuntime/SystemValueType.h"

namespace System
{
String* Object::ToString()
{
    const ManagedClass* const klass = GetManagedClass();
    return String::NewUtf8(klass != nullptr ? klass->fullName.c_str() : "System.Object");
}

bool Object::Equals(Object* other)
{
    return this == other;
}

int32_t Object::GetHashCode()
{
    // Objects never move, so the address is a stable identity.
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    return static_cast<int32_t>((address >> 4) ^ (address >> 36));
}

ManagedClass* ValueType::GetManagedClass() const
{
    return ManagedGetClassWord(this);
}

bool ValueType::Equals(Object* other)
{
    if (other == nullptr || other->GetManagedClass() != GetManagedClass())
        return false;
    const size_t size = GetManagedClass()->valueSize;
    return std::memcmp(ManagedValueUnbox(this), ManagedValueUnbox(other), size) == 0;
}

int32_t ValueType::GetHashCode()
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(ManagedValueUnbox(this));
    uint32_t hash = 2166136261u;
    for (uint32_t index = 0; index < GetManagedClass()->valueSize; ++index)
        hash = (hash ^ bytes[index]) * 16777619u;
    return static_cast<int32_t>(hash);
}

String* ValueType::ToString()
{
    const ManagedClass* const klass = GetManagedClass();
    const void* const value = ManagedValueUnbox(this);
    std::string text;
    switch (klass->byValue.typeCode)
    {
    case kManagedTypeBoolean:
        text = *static_cast<const bool*>(value) ? "True" : "False";
        break;
    case kManagedTypeI4:
        text = std::to_string(*static_cast<const int32_t*>(value));
        break;
    case kManagedTypeU4:
        text = std::to_string(*static_cast<const uint32_t*>(value));
        break;
    case kManagedTypeI8:
        text = std::to_string(*static_cast<const int64_t*>(value));
        break;
    case kManagedTypeU8:
        text = std::to_string(*static_cast<const uint64_t*>(value));
        break;
    default:
        text = klass->fullName;
        break;
    }
    return String::NewUtf8(text.c_str());
}

String* Type::ToString()
{
    return String::NewUtf8(m_Class != nullptr ? m_Class->fullName.c_str() : "");
}

String* Exception::ToString()
{
    String* const name = Object::ToString();
    if (String::IsNullOrEmpty(m_Message))
        return name;
    return String::Concat(String::Concat(name, String::NewUtf8(": ")), m_Message);
}
} // namespace System
