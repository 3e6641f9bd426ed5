/*
 * Holds one process-wide map from a pair of type names to the function that converts between them.
 * ConvertNumber supplies the numeric entries: it reads the value through the transfer as the
 * stored type, then casts it into the destination. RegisterNumericConverters fills these in, and
 * FindConverter looks a pair up by exact name and direction.
 */
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"

#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
using ConverterKey = std::pair<EngineString, EngineString>;
using ConverterMap =
    std::map<ConverterKey, ConversionFunction, std::less<ConverterKey>,
             STLLabelAllocator<std::pair<const ConverterKey, ConversionFunction>, MemoryLabel::Serialization>>;

// Built on first use, so a registration made during static initialisation finds a constructed map.
ConverterMap& GetConverters()
{
    static ConverterMap converters;
    return converters;
}

// Integer narrowing keeps the low bits without reporting a loss: a stored 300 read into uint8_t
// becomes 44. The result is true in every case.
template <class Stored, class Expected>
bool ConvertNumber(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored stored{};
    transfer.TransferBasicData(stored);
    Expected converted;
    if constexpr (std::is_same_v<Expected, bool>)
    {
        converted = stored != 0;
    }
    else
    {
        converted = static_cast<Expected>(stored);
    }
    // Destination is untyped, so copying bytes avoids relying on its alignment; it must have room
    // for sizeof(Expected) bytes.
    std::memcpy(destination, &converted, sizeof(Expected));
    return true;
}

template <class Stored>
void RegisterIntegerTargets(const char* storedType)
{
    RegisterConverter(storedType, "UInt64", ConvertNumber<Stored, uint64_t>);
    RegisterConverter(storedType, "SInt64", ConvertNumber<Stored, int64_t>);
    RegisterConverter(storedType, "int", ConvertNumber<Stored, int32_t>);
    RegisterConverter(storedType, "unsigned int", ConvertNumber<Stored, uint32_t>);
    RegisterConverter(storedType, "UInt16", ConvertNumber<Stored, uint16_t>);
    RegisterConverter(storedType, "SInt16", ConvertNumber<Stored, int16_t>);
    RegisterConverter(storedType, "UInt8", ConvertNumber<Stored, uint8_t>);
    RegisterConverter(storedType, "SInt8", ConvertNumber<Stored, int8_t>);
    RegisterConverter(storedType, "bool", ConvertNumber<Stored, bool>);
}
} // namespace

void RegisterConverter(const char* storedType, const char* expectedType, const ConversionFunction converter)
{
    // A later registration for the same pair replaces the earlier one.
    GetConverters()[{storedType, expectedType}] = converter;
}

// Returns null for an unregistered pair. Direction matters: the numeric set has "int" to "float"
// but not "float" to "int".
ConversionFunction FindConverter(const char* storedType, const char* expectedType)
{
    const ConverterMap& converters = GetConverters();
    const auto found = converters.find(ConverterKey(storedType, expectedType));
    return found == converters.end() ? nullptr : found->second;
}

// Drops the numeric converters too, so they must be registered again before the next lookup.
void ClearConverters()
{
    GetConverters().clear();
}

// Calling this twice is harmless, as the second pass overwrites each entry with the same function.
void RegisterNumericConverters()
{
    RegisterConverter("float", "double", ConvertNumber<float, double>);
    RegisterConverter("double", "float", ConvertNumber<double, float>);
    RegisterConverter("int", "float", ConvertNumber<int32_t, float>);

    RegisterIntegerTargets<uint64_t>("UInt64");
    RegisterIntegerTargets<int32_t>("int");
    RegisterIntegerTargets<uint32_t>("unsigned int");
    RegisterIntegerTargets<uint16_t>("UInt16");
    RegisterIntegerTargets<int16_t>("SInt16");
    RegisterIntegerTargets<uint8_t>("UInt8");
    RegisterIntegerTargets<int8_t>("SInt8");
    RegisterIntegerTargets<bool>("bool");
}
