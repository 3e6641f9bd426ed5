#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// Every animated value of one evaluation that is not a human muscle, in six typed
// sections, laid out by a constant that names each value's identifier, type and slot.
namespace zivizad
{
namespace memory
{
struct BlobRanges;
}

// Type codes of bound values; 0, 2 and 5 have no section and are skipped everywhere.
enum ValueType : uint32_t
{
    kFloatValue = 1,
    kIntValue = 3,
    kBoolValue = 4,
    kPositionValue = 6,
    kQuaternionValue = 7,
    kScaleValue = 8,
    kTriggerValue = 9, // held in the bool section
};

// The type a value constant carries until data is read over it.
constexpr uint32_t kUnreadValueType = 10;

struct ValueConstant
{
    uint32_t m_ID;                      // CRC-32 of the binding or parameter name
    uint32_t m_TypeID;                  // carried, not interpreted here
    uint32_t m_Type = kUnreadValueType; // ValueType
    uint32_t m_Index;                   // slot inside the section of its type

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Serialized as "m_ValueArray", a vector of ValueConstant.
struct ValueArrayConstant
{
    uint32_t m_Count;
    OffsetPtr<ValueConstant> m_Values;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ValueArray
{
    uint32_t m_BoolCount;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<math::float4> m_ScaleValues;

    // Serialized section by section in the order above; the bools are padded to 4 bytes.
    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One byte per value, 1 where an evaluation wrote it. Built from a constant the bool
// section is always empty: masks never select bool or trigger values.
struct ValueArrayMask
{
    uint32_t m_BoolCount;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// One accumulated weight per value; the bool section is always empty.
struct ValueArrayWeight
{
    uint32_t m_BoolCount;
    OffsetPtr<float> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float> m_ScaleValues;
};

// Constants.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                            memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// First entry with the identifier, or -1.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// Checks a constant read from outside data once after loading: its entries lie inside the
// blob of the given extent, and every slot lies inside the section its type counts.
bool ValidateValueArrayConstant(const ValueArrayConstant& constant, const void* blobBegin, const void* blobEnd);
bool ValidateValueArrayConstant(const ValueArrayConstant& constant, memory::BlobRanges blob);

// Masks and weights.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void SetValueArrayMask(ValueArrayMask& mask, uint8_t value);
void ClearValueArrayMask(ValueArrayMask& mask);
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueArrayMask(ValueArrayMask& mask);
// Whether the mask selects every value of the sections the mask helpers combine.
bool ValueArrayMaskSelectsAll(const ValueArrayMask& mask);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);
void SetValueArrayWeight(ValueArrayWeight& weights, float value);

// Value arrays, with their defaults: false, 0, 0, (0, 0, 0, 0), (0, 0, 0, 1), (1, 1, 1, 1).
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// The common prefix of each section.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
// map[i] names the source entry of destination entry i (-1: none); entries of other types are skipped.
void ValueArrayCopyByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                    const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                    const int32_t* map);
// map[i] names the destination entry of source entry i.
void ValueArrayCopyBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* map);
// Masked values of every section but bool.
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// InvertValueArrayMask, then ValueArrayMaskedCopy of the defaults under the inverted mask (the
// values no node wrote take their defaults), in one walk of each section.
void ValueArrayInvertMaskAndCopyDefaults(const ValueArray& defaults, ValueArray& values, ValueArrayMask& mask);

// Blending (in place; loops over the counts of the result or output).
void ValueArrayAccumulate(ValueArray& result, ValueArrayWeight& weights, ValueArrayMask& touched,
                          const ValueArray& input, const ValueArrayMask& inputMask, float weight);
void ValueArrayCompleteWithDefaults(ValueArray& result, const ValueArrayMask& touched, const ValueArrayWeight& weights,
                                    const ValueArray* defaults);
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          bool additive, ValueArray& output, ValueArrayMask& outputDefault, float layerWeight);
void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void ValueArrayAddWeightedDifference(const ValueArray& a, const ValueArray& r, ValueArray& output,
                                     const ValueArrayMask& mask, float weight);
} // namespace zivizad
