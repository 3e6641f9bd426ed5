#include "Platform/ManagedRuntime/ManagedObject.h"

#include <cstdio>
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

namespace
{
// A value type's own override of a root-object method, registered as a
// virtual instance method with the same name and parameters; null when the
// type keeps the runtime's field-by-field behaviour.
const ManagedMethod* FindValueTypeOverride(const ManagedClass* klass, const char* name, const bool takesObject)
{
    for (const ManagedMethod* method : klass->methods)
    {
        if (method->IsStatic() || (method->flags & kMethodAttributeVirtual) == 0 || method->name != name)
            continue;
        const size_t expected = takesObject ? 1 : 0;
        if (method->parameters.size() != expected)
            continue;
        if (takesObject && method->parameters[0]->typeCode != kManagedTypeObject)
            continue;
        return method;
    }
    return nullptr;
}

// The class library's default text of a float: the general format with 7
// (single) or 15 (double) significant digits, exponents as "E+10" / "E-05".
std::string FloatingPointText(const double value, const int significantDigits)
{
    if (value != value)
        return "NaN";
    if (value == __builtin_inf())
        return "Infinity";
    if (value == -__builtin_inf())
        return "-Infinity";
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.*G", significantDigits, value);
    return buffer;
}

// Calls the override on the boxed value's data; its result comes back boxed
// (strings as they are).
Object* CallValueTypeOverride(const ManagedMethod* method, ValueType* box, Object* argument)
{
    void* arguments[] = {argument};
    return method->invoker(method, ManagedValueUnbox(box), arguments);
}
} // namespace

bool ValueType::Equals(Object* other)
{
    if (const ManagedMethod* const method = FindValueTypeOverride(GetManagedClass(), "Equals", true))
        return *static_cast<const bool*>(ManagedValueUnbox(CallValueTypeOverride(method, this, other)));
    if (other == nullptr || other->GetManagedClass() != GetManagedClass())
        return false;
    const size_t size = GetManagedClass()->valueSize;
    return std::memcmp(ManagedValueUnbox(this), ManagedValueUnbox(other), size) == 0;
}

int32_t ValueType::GetHashCode()
{
    if (const ManagedMethod* const method = FindValueTypeOverride(GetManagedClass(), "GetHashCode", false))
        return *static_cast<const int32_t*>(ManagedValueUnbox(CallValueTypeOverride(method, this, nullptr)));
    const uint8_t* const bytes = static_cast<const uint8_t*>(ManagedValueUnbox(this));
    uint32_t hash = 2166136261u;
    for (uint32_t index = 0; index < GetManagedClass()->valueSize; ++index)
        hash = (hash ^ bytes[index]) * 16777619u;
    return static_cast<int32_t>(hash);
}

String* ValueType::ToString()
{
    if (const ManagedMethod* const method = FindValueTypeOverride(GetManagedClass(), "ToString", false))
        return static_cast<String*>(CallValueTypeOverride(method, this, nullptr));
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
    case kManagedTypeR4:
        text = FloatingPointText(*static_cast<const float*>(value), 7);
        break;
    case kManagedTypeR8:
        text = FloatingPointText(*static_cast<const double*>(value), 15);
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
