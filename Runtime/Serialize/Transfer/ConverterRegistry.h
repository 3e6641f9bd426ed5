#pragma once

class TypeTreeReadTransfer;

// Reads the current stored field with its stored type and stores it at destination
// as the expected type.
using ConversionFunction = bool (*)(void* destination, TypeTreeReadTransfer& transfer);

// Converters by (stored type name, expected type name).
void RegisterConverter(const char* storedType, const char* expectedType, ConversionFunction converter);
ConversionFunction FindConverter(const char* storedType, const char* expectedType);
void ClearConverters();

// The numeric converters every engine registers: float <-> double, int -> float, and
// each of the integer and bool types to every other one (and to "SInt64").
void RegisterNumericConverters();
