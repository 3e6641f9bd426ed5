/*
 * Supplies the default text, equality and hash of managed objects, and turns boxed numbers into
 * text under a short format string. The value-type methods first search the class's registered
 * methods for an override and call it through its invoker; without one they read the boxed bytes
 * directly, by type code or as a plain byte range. Fixed-point text goes through a decimal-digit
 * form, so rounding acts on printed digits and not on the binary fraction. ManagedFormattedText
 * shares these number helpers and hands whatever it does not format to the virtual ToString.
 */
#include "Platform/ManagedRuntime/ManagedObject.h"

#include <cstdio>
#include <cstdlib>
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
    // GetManagedClass is virtual, so a derived object reports its own class name here; the literal
    // covers a class slot that has not been filled yet.
    const ManagedClass* const klass = GetManagedClass();
    return String::NewUtf8(klass != nullptr ? klass->fullName.c_str() : "System.Object");
}

ManagedClass* Object::CacheManagedClass() const
{
    // A null class is stored as zero, which GetManagedClassCached reads as "not cached", so the
    // lookup simply runs again on the next call.
    ManagedClass* const klass = GetManagedClass();
    // Every thread that races here stores the same class.
    __atomic_store_n(&m_Monitor, reinterpret_cast<uintptr_t>(klass), __ATOMIC_RELAXED);
    return klass;
}

bool Object::Equals(Object* other)
{
    return this == other;
}

int32_t Object::GetHashCode()
{
    // Objects never move, so the address is a stable identity.
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    // The low four address bits are dropped and the bits from 36 up are folded in before the cut
    // to 32 bits. Address 0x1234567890 gives 0x123456789 ^ 0x1 = 0x123456788, which is cut to
    // 0x23456788.
    return static_cast<int32_t>((address >> 4) ^ (address >> 36));
}

ManagedClass* ValueType::GetManagedClass() const
{
    // The class is read from this particular object and not from a static slot, so boxes of
    // different value types give different answers through the same C++ class.
    return ManagedGetClassWord(this);
}

namespace
{
// A value type's own override of a root-object method, registered as a
// virtual instance method with the same name and parameters; null when the
// type keeps the runtime's field-by-field behaviour.
const ManagedMethod* FindValueTypeOverride(const ManagedClass* klass, const char* name, const bool takesObject)
{
    // Only the class's own method list is searched, not its parents'.
    for (const ManagedMethod* method : klass->methods)
    {
        if (method->IsStatic() || (method->flags & kMethodAttributeVirtual) == 0 || method->name != name)
            continue;
        const size_t expected = takesObject ? 1 : 0;
        if (method->parameters.size() != expected)
            continue;
        // Tells Equals(object) apart from an overload of the same name that takes another type,
        // whose invoker would misread the boxed argument.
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
    // NaN and the infinities are handled before snprintf, which would print them as "NAN" and
    // "INF".
    if (value != value)
        return "NaN";
    if (value == __builtin_inf())
        return "Infinity";
    if (value == -__builtin_inf())
        return "-Infinity";
    if (value == 0.0)
        return "0"; // negative zero prints without its sign
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.*G", significantDigits, value);
    return buffer;
}

// Decimal digits of a finite magnitude rounded to significantDigits, trailing
// zeros cut: magnitude = 0.d1 d2 ... × 10^scale. Zero has no digits.
struct DecimalDigits
{
    char digits[24] = {};
    int count = 0;
    int scale = 0;
};

DecimalDigits ToDecimalDigits(const double magnitude, const int significantDigits)
{
    DecimalDigits number;
    if (magnitude == 0.0)
        return number;
    char buffer[48];
    // The "e" form prints one digit, the point, the other digits and then the exponent. 1234.5
    // with 7 digits prints as "1.234500e+03"; the loop below collects 1234500, the scale becomes 3
    // + 1 = 4, and cutting zeros leaves 12345, that is 0.12345 × 10^4.
    std::snprintf(buffer, sizeof(buffer), "%.*e", significantDigits - 1, magnitude);
    const char* cursor = buffer;
    for (; *cursor != 'e' && *cursor != '\0'; ++cursor)
    {
        if (*cursor != '.' && number.count < static_cast<int>(sizeof(number.digits)))
            number.digits[number.count++] = *cursor;
    }
    // The printed form has one digit before the point while DecimalDigits has none, hence the
    // extra 1.
    number.scale = (*cursor == 'e' ? std::atoi(cursor + 1) : 0) + 1;
    while (number.count > 0 && number.digits[number.count - 1] == '0')
        --number.count;
    return number;
}

// Keeps the first `kept` digits (none when kept <= 0), rounding half away
// from zero on the decimal digits, as the class library does.
void RoundDecimalDigits(DecimalDigits& number, const int kept)
{
    if (kept >= number.count)
        return;
    // The first dropped digit alone decides. A negative kept means the value lies more than one
    // place below the last printed one, so it cannot round up, and the test also keeps the index
    // in range.
    const bool roundUp = kept >= 0 && number.digits[kept] >= '5';
    number.count = kept > 0 ? kept : 0;
    if (roundUp)
    {
        // Carries leftwards past nines; the nines passed over become zeros, which are not stored.
        // Rounding 1996 to three digits skips both nines and leaves the single digit 2 with the
        // scale unchanged.
        int last = kept - 1;
        while (last >= 0 && number.digits[last] == '9')
            --last;
        // All kept digits were nines, or none were kept, so the carry creates a new leading 1 one
        // place higher. 0.6 with no decimals has digit 6 and scale 0, and becomes digit 1 with
        // scale 1, printed as "1".
        if (last < 0)
        {
            number.digits[0] = '1';
            number.count = 1;
            ++number.scale;
        }
        else
        {
            ++number.digits[last];
            number.count = last + 1;
        }
    }
    while (number.count > 0 && number.digits[number.count - 1] == '0')
        --number.count;
}

// Fixed point: a value that rounds to zero loses its sign ("0.0", never
// "-0.0"); digits past the type's precision print as zeros.
std::string FixedPointText(const double value, const int significantDigits, const int decimals)
{
    if (value != value)
        return "NaN";
    if (value == __builtin_inf() || value == -__builtin_inf())
        return value > 0 ? "Infinity" : "-Infinity";
    DecimalDigits number = ToDecimalDigits(value < 0 ? -value : value, significantDigits);
    // The scale counts the digits before the point, so adding the decimals gives the number of
    // digits to keep. For 9.996 with two decimals, 1 + 2 = 3 digits are kept, 9996 carries to 1
    // with scale 2, and the text is "10.00".
    RoundDecimalDigits(number, number.scale + decimals);
    std::string text;
    // Must follow the rounding: an empty digit list is how a value that rounded to zero is
    // recognised.
    if (value < 0 && number.count > 0)
        text.push_back('-');
    if (number.scale > 0)
    {
        for (int index = 0; index < number.scale; ++index)
            text.push_back(index < number.count ? number.digits[index] : '0');
    }
    else
    {
        text.push_back('0');
    }
    if (decimals > 0)
        text.push_back('.');
    for (int place = 0; place < decimals; ++place)
    {
        // A negative index is a zero between the point and the first digit: 0.05 has digit 5 and
        // scale -1, so place 0 prints '0' and place 1 prints '5'.
        const int index = number.scale + place;
        text.push_back(index >= 0 && index < number.count ? number.digits[index] : '0');
    }
    return text;
}

// Integers as sign and magnitude (the magnitude of INT64_MIN fits unsigned).
bool ReadBoxedInteger(const ManagedClass* klass, const void* value, bool& negative, uint64_t& magnitude)
{
    int64_t signedValue = 0;
    switch (klass->byValue.typeCode)
    {
    case kManagedTypeI1:
        signedValue = *static_cast<const int8_t*>(value);
        break;
    case kManagedTypeU1:
        signedValue = *static_cast<const uint8_t*>(value);
        break;
    case kManagedTypeI2:
        signedValue = *static_cast<const int16_t*>(value);
        break;
    case kManagedTypeU2:
        signedValue = *static_cast<const uint16_t*>(value);
        break;
    case kManagedTypeI4:
        signedValue = *static_cast<const int32_t*>(value);
        break;
    case kManagedTypeU4:
        signedValue = *static_cast<const uint32_t*>(value);
        break;
    case kManagedTypeI8:
        signedValue = *static_cast<const int64_t*>(value);
        break;
    // Handled apart from the others because values above INT64_MAX do not fit signedValue.
    case kManagedTypeU8:
        negative = false;
        magnitude = *static_cast<const uint64_t*>(value);
        return true;
    default:
        // The output parameters stay untouched here. Boolean, char and the floating types all take
        // this path, so callers must give them their own treatment.
        return false;
    }
    negative = signedValue < 0;
    // The negation is done in unsigned arithmetic, where wrapping is defined: -128 converts to
    // 2^64 - 128, and 0 minus that is 128.
    magnitude = negative ? 0u - static_cast<uint64_t>(signedValue) : static_cast<uint64_t>(signedValue);
    return true;
}

[[noreturn]] void ThrowBadFormatSpecifier()
{
    ThrowArgumentException("Format specifier was invalid.");
}

// Calls the override on the boxed value's data; its result comes back boxed
// (strings as they are).
Object* CallValueTypeOverride(const ManagedMethod* method, ValueType* box, Object* argument)
{
    // The array always has one slot. For a method without parameters the registration thunks never
    // read it, so callers pass null.
    void* arguments[] = {argument};
    return method->invoker(method, ManagedValueUnbox(box), arguments);
}
} // namespace

bool ValueType::Equals(Object* other)
{
    if (const ManagedMethod* const method = FindValueTypeOverride(GetManagedClass(), "Equals", true))
        return *static_cast<const bool*>(ManagedValueUnbox(CallValueTypeOverride(method, this, other)));
    // Boxes of different classes are unequal even when their bytes match; this also guarantees
    // that both sides have the same valueSize for the comparison below.
    if (other == nullptr || other->GetManagedClass() != GetManagedClass())
        return false;
    const size_t size = GetManagedClass()->valueSize;
    return std::memcmp(ManagedValueUnbox(this), ManagedValueUnbox(other), size) == 0;
}

int32_t ValueType::GetHashCode()
{
    if (const ManagedMethod* const method = FindValueTypeOverride(GetManagedClass(), "GetHashCode", false))
        return *static_cast<const int32_t*>(ManagedValueUnbox(CallValueTypeOverride(method, this, nullptr)));
    // Hashes the same byte range that the fallback in Equals compares, so when neither method is
    // overridden, equal boxes have equal hashes. The unsigned type makes the overflow of the
    // multiplication wrap.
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
    case kManagedTypeChar:
        // Built from the UTF-16 unit with an explicit length. Through text.c_str() a zero
        // character would end the string early.
        return String::New(static_cast<const char16_t*>(value), 1);
    case kManagedTypeI1:
    case kManagedTypeU1:
    case kManagedTypeI2:
    case kManagedTypeU2:
    case kManagedTypeI4:
    case kManagedTypeU4:
    case kManagedTypeI8:
    case kManagedTypeU8:
    {
        bool negative = false;
        uint64_t magnitude = 0;
        // The result can be ignored because the case labels above are exactly the type codes that
        // ReadBoxedInteger accepts.
        ReadBoxedInteger(klass, value, negative, magnitude);
        text = (negative ? "-" : "") + std::to_string(magnitude);
        break;
    }
    case kManagedTypeR4:
        // A float keeps 7 digits even though it is widened to double, which hides the widening
        // noise: 0.1f prints as "0.1".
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
    // The qualified call skips virtual dispatch and yields the class name, which would otherwise
    // be this very method again.
    String* const name = Object::ToString();
    if (String::IsNullOrEmpty(m_Message))
        return name;
    return String::Concat(String::Concat(name, String::NewUtf8(": ")), m_Message);
}
} // namespace System

System::String* ManagedFormattedText(System::Object* value, const char16_t* format, const int32_t formatLength)
{
    using namespace System;
    if (value == nullptr)
        return nullptr;
    // A missing format, an object without a class and a reference type all use plain ToString.
    if (format == nullptr || formatLength <= 0 || value->GetManagedClass() == nullptr ||
        !value->GetManagedClass()->isValueType)
        return value->ToString();
    const ManagedClass* const klass = value->GetManagedClass();
    const uint8_t typeCode = klass->byValue.typeCode;
    const bool isFloat = typeCode == kManagedTypeR4 || typeCode == kManagedTypeR8;
    bool negative = false;
    uint64_t magnitude = 0;
    const void* const data = ManagedValueUnbox(value);
    const bool isInteger = !isFloat && ReadBoxedInteger(klass, data, negative, magnitude);
    // Other value types, such as booleans and chars, ignore the format altogether, so an invalid
    // specifier is not reported for them.
    if (!isFloat && !isInteger)
        return value->ToString();

    // One specifier letter and at most two digits.
    const char16_t letter = static_cast<char16_t>(format[0] | 0x20);
    if (formatLength > 3)
        ThrowBadFormatSpecifier();
    // -1 records that no digits were given, which keeps "F" (two decimals) distinct from "F0"
    // (none). "F12" steps through 1 to 12.
    int precision = -1;
    for (int32_t index = 1; index < formatLength; ++index)
    {
        if (format[index] < u'0' || format[index] > u'9')
            ThrowBadFormatSpecifier();
        precision = (precision < 0 ? 0 : precision * 10) + (format[index] - u'0');
    }

    std::string text;
    if (isFloat)
    {
        const bool single = typeCode == kManagedTypeR4;
        const double number = single ? *static_cast<const float*>(data) : *static_cast<const double*>(data);
        const int significantDigits = single ? 7 : 15;
        if (letter == u'f')
            text = FixedPointText(number, significantDigits, precision < 0 ? 2 : precision);
        else if (letter == u'g')
            text = FloatingPointText(number, precision > 0 ? precision : significantDigits);
        else
            ThrowBadFormatSpecifier();
    }
    else
    {
        if (letter != u'd' && letter != u'f' && letter != u'g')
            ThrowBadFormatSpecifier();
        std::string digits = std::to_string(magnitude);
        // Padding is applied to the magnitude before the sign is added, so -42 under "D5" becomes
        // "-00042".
        if (letter == u'd' && precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        text = negative ? "-" + digits : digits;
        if (letter == u'f')
        {
            const int decimals = precision < 0 ? 2 : precision;
            // An integer has no fraction, so the decimals are plain zeros: 42 under "F" gives
            // "42.00", under "F0" just "42".
            if (decimals > 0)
                text.append(1, '.').append(static_cast<size_t>(decimals), '0');
        }
    }
    return String::NewUtf8(text.c_str());
}
