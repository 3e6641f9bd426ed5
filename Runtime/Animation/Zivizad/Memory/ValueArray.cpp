/*
 * Creates, checks, copies and frees arrays of animation values kept in one section per value type,
 * along with the masks and weights that run parallel to them. A ValueArrayConstant lists entries,
 * each with a type and a slot in that type's section; counting its entries by type gives the
 * section lengths of the records created from it, so records made from one constant line up slot
 * by slot. Masks and weights cover ints, floats, positions, quaternions and scales; bools are
 * copied only by the unmasked operations. Masked loops take their length from one record and rely
 * on the others being at least as long.
 */
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Zivizad/Memory/BlobBounds.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"

namespace zivizad
{
using math::float4;
using memory::Allocator;

namespace
{
// Section lengths derived from a constant. Bools and triggers share one count because they share
// one section.
struct SectionCounts
{
    uint32_t boolCount = 0;
    uint32_t intCount = 0;
    uint32_t floatCount = 0;
    uint32_t positionCount = 0;
    uint32_t quaternionCount = 0;
    uint32_t scaleCount = 0;
};

// Entries of types float, trigger, float and bool give a floatCount of 2 and a boolCount of 2. An
// entry of an unknown type adds to no section, so no storage is made for it.
SectionCounts CountSections(const ValueArrayConstant& constant)
{
    SectionCounts counts;
    const ValueConstant* const entries = constant.m_Values.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
        case kFloatValue:
            ++counts.floatCount;
            break;
        case kIntValue:
            ++counts.intCount;
            break;
        case kBoolValue:
        case kTriggerValue:
            ++counts.boolCount;
            break;
        case kPositionValue:
            ++counts.positionCount;
            break;
        case kQuaternionValue:
            ++counts.quaternionCount;
            break;
        case kScaleValue:
            ++counts.scaleCount;
            break;
        default:
            break;
        }
    }
    return counts;
}

// Masks and weights: one element per value of the five sections a constant can select.
template <class Record>
Record* CreatePerValueRecord(const ValueArrayConstant& constant, Allocator& allocator, const uint64_t alignment)
{
    // The alignment argument is for the arrays; the record itself is placed at 8. The bool section
    // is not set here and stays as NewRecord leaves it. An empty section gets a count of 0 and a
    // null pointer.
    const SectionCounts counts = CountSections(constant);
    Record* const record = memory::NewRecord<Record>(allocator, 8);
    memory::SetArray(record->m_IntCount, record->m_IntValues, counts.intCount, allocator, alignment);
    memory::SetArray(record->m_FloatCount, record->m_FloatValues, counts.floatCount, allocator, alignment);
    memory::SetArray(record->m_PositionCount, record->m_PositionValues, counts.positionCount, allocator, alignment);
    memory::SetArray(record->m_QuaternionCount, record->m_QuaternionValues, counts.quaternionCount, allocator,
                     alignment);
    memory::SetArray(record->m_ScaleCount, record->m_ScaleValues, counts.scaleCount, allocator, alignment);
    return record;
}

// Serves values, masks and weights alike. The arrays are freed before the record because the
// pointers to them live inside it. Empty sections hold null pointers, which FreeArray passes by,
// and a null record is accepted.
template <class Record>
void DestroySectionedRecord(Record* const record, Allocator& allocator)
{
    if (record == nullptr)
    {
        return;
    }
    memory::FreeArray(record->m_BoolValues, allocator);
    memory::FreeArray(record->m_IntValues, allocator);
    memory::FreeArray(record->m_FloatValues, allocator);
    memory::FreeArray(record->m_PositionValues, allocator);
    memory::FreeArray(record->m_QuaternionValues, allocator);
    memory::FreeArray(record->m_ScaleValues, allocator);
    allocator.Free(record);
}

// Writes the same value to every element of the five sections that masks and weights use; a bool
// section is left untouched.
template <class Record, class T>
void FillFiveSections(Record& record, const T value)
{
    // Most records have empty sections: those are passed by without a fill call.
    const auto fill = [value](const auto& values, const uint32_t count)
    {
        if (count != 0)
            std::fill_n(values.Get(), count, value);
    };
    fill(record.m_IntValues, record.m_IntCount);
    fill(record.m_FloatValues, record.m_FloatCount);
    fill(record.m_PositionValues, record.m_PositionCount);
    fill(record.m_QuaternionValues, record.m_QuaternionCount);
    fill(record.m_ScaleValues, record.m_ScaleCount);
}

// Applies op(destination byte, source byte) over the destination's count of every section.
template <class Op>
void CombineMasks(ValueArrayMask& destination, const ValueArrayMask& source, const Op op)
{
    // Most masks have empty sections: those are passed by before their pointers are made.
    const auto combine = [&op](const uint32_t count, const OffsetPtr<uint8_t>& to, const OffsetPtr<uint8_t>& from)
    {
        // Only the destination's count is looked at, so a source section must hold at least that
        // many bytes. Each byte is read before it is written, which lets both masks be the same
        // object, as InvertValueArrayMask needs.
        if (count == 0)
        {
            return;
        }
        uint8_t* const target = to.Get();
        const uint8_t* const bytes = from.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            target[i] = op(target[i], bytes[i]);
        }
    };
    combine(destination.m_IntCount, destination.m_IntValues, source.m_IntValues);
    combine(destination.m_FloatCount, destination.m_FloatValues, source.m_FloatValues);
    combine(destination.m_PositionCount, destination.m_PositionValues, source.m_PositionValues);
    combine(destination.m_QuaternionCount, destination.m_QuaternionValues, source.m_QuaternionValues);
    combine(destination.m_ScaleCount, destination.m_ScaleValues, source.m_ScaleValues);
}

// Copies the elements both sections have. With 5 source and 3 destination elements the first 3 are
// copied; with 2 and 3 the first 2 are copied and the third destination element keeps its value.
template <class T>
void CopyPrefix(const uint32_t sourceCount, const OffsetPtr<T>& source, const uint32_t destinationCount,
                const OffsetPtr<T>& destination)
{
    const uint32_t count = std::min(sourceCount, destinationCount);
    // An empty section may have a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count != 0)
    {
        std::memcpy(destination.Get(), source.Get(), sizeof(T) * count);
    }
}

// One count governs the source, the destination and the mask, so all three need that many
// elements. Any nonzero mask byte selects, and unselected destination elements keep their values.
template <class T>
void CopyMasked(const uint32_t count, const OffsetPtr<T>& source, const OffsetPtr<T>& destination,
                const OffsetPtr<uint8_t>& mask)
{
    if (count == 0)
    {
        return;
    }
    const T* const from = source.Get();
    T* const to = destination.Get();
    const uint8_t* const selected = mask.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (selected[i] != 0)
        {
            to[i] = from[i];
        }
    }
}

// Inverts the mask over its own count and copies the source over the destination's count
// where the inverted mask selects; one loop when the counts agree.
template <class T>
void InvertMaskAndCopy(const uint32_t maskCount, const OffsetPtr<uint8_t>& mask, const uint32_t count,
                       const OffsetPtr<T>& source, const OffsetPtr<T>& destination)
{
    if (maskCount != count)
    {
        uint8_t* const bytes = maskCount != 0 ? mask.Get() : nullptr;
        for (uint32_t i = 0; i < maskCount; ++i)
            bytes[i] ^= 1;
        CopyMasked(count, source, destination, mask);
        return;
    }
    if (count == 0)
        return;
    uint8_t* const selected = mask.Get();
    const T* const from = source.Get();
    T* const to = destination.Get();
    // Eight mask bytes at a time: a run that every node wrote copies nothing.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint32_t i = 0;
    // Takes whole groups of eight and leaves the rest to the tail loop: a count of 20 handles 0 to
    // 15 here in two steps and 16 to 19 below.
    for (; i + 8 <= count; i += 8)
    {
        uint64_t word;
        // Mask bytes are allocated at an alignment of 1, so the word is loaded and stored with
        // memcpy instead of through a uint64_t pointer.
        std::memcpy(&word, selected + i, sizeof(word));
        // Flips the lowest bit of each byte without touching its neighbours, so byte order does
        // not matter. Eight bytes of 1 become a zero word. The result is a true inversion only for
        // bytes that are 0 or 1.
        word ^= kOnes;
        // Stored before the zero test, so the mask is inverted even when nothing is copied, and
        // before the inner loop, which reads the inverted bytes back.
        std::memcpy(selected + i, &word, sizeof(word));
        if (word == 0)
            continue;
        for (uint32_t j = i; j < i + 8; ++j)
        {
            if (selected[j] != 0)
                to[j] = from[j];
        }
    }
    // The same inversion and copy, one byte at a time, for the up to seven elements left over.
    for (; i < count; ++i)
    {
        const uint8_t unwritten = selected[i] ^ 1;
        selected[i] = unwritten;
        if (unwritten != 0)
            to[i] = from[i];
    }
}

// One value of the type's section, from the source slot to the destination slot.
void CopyOneValue(const uint32_t type, const ValueArray& source, const uint32_t sourceIndex, ValueArray& destination,
                  const uint32_t destinationIndex)
{
    // The slots are used without a range check here: each must lie inside its array's section for
    // this type. An unknown type copies nothing, in line with CountSections giving it no storage.
    switch (type)
    {
    case kFloatValue:
        destination.m_FloatValues[destinationIndex] = source.m_FloatValues[sourceIndex];
        break;
    case kIntValue:
        destination.m_IntValues[destinationIndex] = source.m_IntValues[sourceIndex];
        break;
    case kBoolValue:
    case kTriggerValue:
        destination.m_BoolValues[destinationIndex] = source.m_BoolValues[sourceIndex];
        break;
    case kPositionValue:
        destination.m_PositionValues[destinationIndex] = source.m_PositionValues[sourceIndex];
        break;
    case kQuaternionValue:
        destination.m_QuaternionValues[destinationIndex] = source.m_QuaternionValues[sourceIndex];
        break;
    case kScaleValue:
        destination.m_ScaleValues[destinationIndex] = source.m_ScaleValues[sourceIndex];
        break;
    default:
        break;
    }
}

// Copies entry sourceEntry of the source to entry destinationEntry of the destination when
// both exist and have the same type.
void CopyMappedEntry(const ValueArrayConstant& sourceConstant, const ValueArray& source, const int32_t sourceEntry,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination,
                     const int32_t destinationEntry)
{
    // Entries outside either constant count as unmapped.
    if (sourceEntry < 0 || destinationEntry < 0 || static_cast<uint32_t>(sourceEntry) >= sourceConstant.m_Count ||
        static_cast<uint32_t>(destinationEntry) >= destinationConstant.m_Count)
    {
        return;
    }
    // Entry numbers and slots are different things. Source entry 2 may be the float in slot 0
    // while destination entry 5 is the float in slot 3; the maps speak of entries, and m_Index
    // leads from there to the slot.
    const ValueConstant& from = sourceConstant.m_Values[static_cast<uint32_t>(sourceEntry)];
    const ValueConstant& to = destinationConstant.m_Values[static_cast<uint32_t>(destinationEntry)];
    // The types must be equal, not merely share a section: a bool entry is not copied to a trigger
    // entry although both are stored as bools.
    if (from.m_Type != to.m_Type)
    {
        return;
    }
    CopyOneValue(from.m_Type, source, from.m_Index, destination, to.m_Index);
}
} // namespace

// All entries get the same type, and entry i gets slot i, so the constant describes a single
// section of count values. A count of 0 gives a constant with a null entry pointer.
ValueArrayConstant* CreateValueArrayConstant(const uint32_t type, const uint32_t count, Allocator& allocator)
{
    ValueArrayConstant* const constant = memory::NewRecord<ValueArrayConstant>(allocator, 8);
    ValueConstant* const entries =
        static_cast<ValueConstant*>(memory::AllocateZeroedArray(allocator, count, sizeof(ValueConstant), 4));
    for (uint32_t i = 0; i < count; ++i)
    {
        entries[i] = {0, 0, type, i};
    }
    constant->m_Count = count;
    ExemptFromLeakCheck(entries);
    constant->m_Values.Set(entries);
    return constant;
}

// Copies the first count entries of the source, which must have at least that many. They are taken
// over as they are, slot numbers included, and nothing is renumbered for a shorter copy.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, const uint32_t count,
                                            Allocator& allocator)
{
    ValueArrayConstant* const constant = memory::NewRecord<ValueArrayConstant>(allocator, 8);
    ValueConstant* const entries =
        static_cast<ValueConstant*>(memory::AllocateZeroedArray(allocator, count, sizeof(ValueConstant), 4));
    if (count != 0)
    {
        std::memcpy(entries, source.m_Values.Get(), sizeof(ValueConstant) * count);
    }
    constant->m_Count = count;
    ExemptFromLeakCheck(entries);
    constant->m_Values.Set(entries);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* const constant, Allocator& allocator)
{
    if (constant == nullptr)
    {
        return;
    }
    // The entries go first, since their pointer is stored in the constant.
    memory::FreeArray(constant->m_Values, allocator);
    allocator.Free(constant);
}

// A linear search that returns the entry number, not the slot in a section. The first of several
// entries with the same id wins. A null constant or an unknown id gives -1, which the mapped
// copies treat as unmapped.
int32_t FindValueIndex(const ValueArrayConstant* const constant, const uint32_t id)
{
    if (constant == nullptr)
    {
        return -1;
    }
    const ValueConstant* const entries = constant->m_Values.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        if (entries[i].m_ID == id)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool ValidateValueArrayConstant(const ValueArrayConstant& constant, const void* const blobBegin,
                                const void* const blobEnd)
{
    // Wraps the single extent as a list of one, so both overloads run the same checks. The list
    // points at this local, which outlives the call.
    const memory::BlobRange range{blobBegin, blobEnd};
    return ValidateValueArrayConstant(constant, memory::BlobRanges{&range, 1});
}

bool ValidateValueArrayConstant(const ValueArrayConstant& constant, const memory::BlobRanges blob)
{
    // This must come first: CountSections and the loop below read the entries, which is allowed
    // only once the whole array is known to lie inside the blob.
    if (!memory::IsArrayInsideBlob(constant.m_Values.Get(), constant.m_Count, blob))
    {
        return false;
    }
    const SectionCounts counts = CountSections(constant);
    const ValueConstant* const entries = constant.m_Values.Get();
    // A slot has to be below the number of entries that share its section. Two floats with slots 0
    // and 1 pass, while slots 0 and 2 fail because 2 is not below 2. Two entries with the same
    // slot are accepted. Passing means that each slot fits an array CreateValueArray makes from
    // this constant.
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        uint32_t sectionCount = 0;
        switch (entries[i].m_Type)
        {
        case kFloatValue:
            sectionCount = counts.floatCount;
            break;
        case kIntValue:
            sectionCount = counts.intCount;
            break;
        case kBoolValue:
        case kTriggerValue:
            sectionCount = counts.boolCount;
            break;
        case kPositionValue:
            sectionCount = counts.positionCount;
            break;
        case kQuaternionValue:
            sectionCount = counts.quaternionCount;
            break;
        case kScaleValue:
            sectionCount = counts.scaleCount;
            break;
        default:
            // An entry of an unknown type does not fail the check; its slot is never used, because
            // counting and copying ignore such entries too.
            continue;
        }
        if (entries[i].m_Index >= sectionCount)
        {
            return false;
        }
    }
    return true;
}

// A mask holds one byte per value, hence the alignment of 1. The new mask is all zero and so
// selects nothing.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, Allocator& allocator)
{
    return CreatePerValueRecord<ValueArrayMask>(constant, allocator, 1);
}

void DestroyValueArrayMask(ValueArrayMask* const mask, Allocator& allocator)
{
    DestroySectionedRecord(mask, allocator);
}

// Use 0 or 1 for a mask that will be inverted later: inversion flips only the lowest bit, so a
// byte of 2 would become 3 and still select.
void SetValueArrayMask(ValueArrayMask& mask, const uint8_t value)
{
    FillFiveSections(mask, value);
}

void ClearValueArrayMask(ValueArrayMask& mask)
{
    SetValueArrayMask(mask, 0);
}

// The operation ignores the destination's byte and returns the source's. The destination keeps its
// own counts, so it takes as many bytes per section as it has.
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    CombineMasks(destination, source, [](const uint8_t, const uint8_t from) { return from; });
}

// Compares each byte with zero instead of combining bits, so the result is 0 or 1. Bytes 2 and 4
// give 1, where a bitwise and would give 0.
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    CombineMasks(destination, source,
                 [](const uint8_t to, const uint8_t from) { return static_cast<uint8_t>(to != 0 && from != 0); });
}

// Passes the mask as both destination and source; the second byte is ignored. A 1 becomes 0 and a
// 0 becomes 1, so a second call restores the mask.
void InvertValueArrayMask(ValueArrayMask& mask)
{
    CombineMasks(mask, mask, [](const uint8_t to, const uint8_t) { return static_cast<uint8_t>(to ^ 1); });
}

// An empty section counts as fully selected, so a mask with no values at all gives true. The test
// stops at the first section that has an unselected byte.
bool ValueArrayMaskSelectsAll(const ValueArrayMask& mask)
{
    const auto all = [](const uint32_t count, const OffsetPtr<uint8_t>& values)
    {
        // For an empty section the range is null to null, which all_of accepts without reading
        // anything.
        const uint8_t* const bytes = count != 0 ? values.Get() : nullptr;
        return std::all_of(bytes, bytes + count, [](const uint8_t selected) { return selected != 0; });
    };
    return all(mask.m_IntCount, mask.m_IntValues) && all(mask.m_FloatCount, mask.m_FloatValues) &&
           all(mask.m_PositionCount, mask.m_PositionValues) && all(mask.m_QuaternionCount, mask.m_QuaternionValues) &&
           all(mask.m_ScaleCount, mask.m_ScaleValues);
}

// Weights have the same sections as a mask from the same constant, but as floats aligned to 4.
// They start at zero until SetValueArrayWeight fills them.
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, Allocator& allocator)
{
    return CreatePerValueRecord<ValueArrayWeight>(constant, allocator, 4);
}

void DestroyValueArrayWeight(ValueArrayWeight* const weights, Allocator& allocator)
{
    DestroySectionedRecord(weights, allocator);
}

void SetValueArrayWeight(ValueArrayWeight& weights, const float value)
{
    FillFiveSections(weights, value);
}

// Unlike masks and weights, a value array also has a bool section. The vector sections are aligned
// to 16, the scalar ones to their element size. Quaternions and scales need a second pass after
// zero-filling, because an all-zero quaternion is no rotation and a zero scale would collapse what
// it is applied to.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, Allocator& allocator)
{
    const SectionCounts counts = CountSections(constant);
    ValueArray* const values = memory::NewRecord<ValueArray>(allocator, 8);
    memory::SetArray(values->m_BoolCount, values->m_BoolValues, counts.boolCount, allocator, 1);
    memory::SetArray(values->m_IntCount, values->m_IntValues, counts.intCount, allocator, 4);
    memory::SetArray(values->m_FloatCount, values->m_FloatValues, counts.floatCount, allocator, 4);
    memory::SetArray(values->m_PositionCount, values->m_PositionValues, counts.positionCount, allocator, 16);
    memory::SetArray(values->m_QuaternionCount, values->m_QuaternionValues, counts.quaternionCount, allocator, 16);
    memory::SetArray(values->m_ScaleCount, values->m_ScaleValues, counts.scaleCount, allocator, 16);

    // Bools, ints, floats and positions stay zero.
    std::fill_n(values->m_QuaternionValues.Get(), values->m_QuaternionCount, math::kQuaternionIdentity);
    std::fill_n(values->m_ScaleValues.Get(), values->m_ScaleCount, math::kUnitScale);
    return values;
}

void DestroyValueArray(ValueArray* const values, Allocator& allocator)
{
    DestroySectionedRecord(values, allocator);
}

// Copies all six sections, bools included, by slot and not by entry id or type order, so it suits
// arrays whose sections start with the same values. Sections of different lengths are allowed;
// surplus destination values stay as they were.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyPrefix(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
    CopyPrefix(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    CopyPrefix(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    CopyPrefix(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount,
               destination.m_PositionValues);
    CopyPrefix(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
               destination.m_QuaternionValues);
    CopyPrefix(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
}

// The map has one element per destination entry and names the source entry to read. With map {3,
// -1}, destination entry 0 takes source entry 3 and entry 1 keeps its value. One source entry may
// feed several destinations.
void ValueArrayCopyByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                    const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                    const int32_t* const map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        CopyMappedEntry(sourceConstant, source, map[i], destinationConstant, destination, static_cast<int32_t>(i));
    }
}

// The reverse direction: the map has one element per source entry and names the destination entry
// to write. If two source entries name the same destination, the later one overwrites the earlier.
void ValueArrayCopyBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* const map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        CopyMappedEntry(sourceConstant, source, static_cast<int32_t>(i), destinationConstant, destination, map[i]);
    }
}

// On entry the mask marks the values already written; on return it marks those that were filled
// from the defaults. A section mask of {1, 0, 1} becomes {0, 1, 0}, and only element 1 takes its
// default. The mask is changed in place, so a second call would copy defaults over the values
// written before the first. Bools are not touched.
void ValueArrayInvertMaskAndCopyDefaults(const ValueArray& defaults, ValueArray& values, ValueArrayMask& mask)
{
    InvertMaskAndCopy(mask.m_PositionCount, mask.m_PositionValues, values.m_PositionCount, defaults.m_PositionValues,
                      values.m_PositionValues);
    InvertMaskAndCopy(mask.m_QuaternionCount, mask.m_QuaternionValues, values.m_QuaternionCount,
                      defaults.m_QuaternionValues, values.m_QuaternionValues);
    InvertMaskAndCopy(mask.m_ScaleCount, mask.m_ScaleValues, values.m_ScaleCount, defaults.m_ScaleValues,
                      values.m_ScaleValues);
    InvertMaskAndCopy(mask.m_FloatCount, mask.m_FloatValues, values.m_FloatCount, defaults.m_FloatValues,
                      values.m_FloatValues);
    InvertMaskAndCopy(mask.m_IntCount, mask.m_IntValues, values.m_IntCount, defaults.m_IntValues, values.m_IntValues);
}

// The destination's counts set the loop lengths, so the source and mask sections must be at least
// as long. The mask is only read, and the destination's bools keep their values whatever the mask
// holds.
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyMasked(destination.m_PositionCount, source.m_PositionValues, destination.m_PositionValues,
               mask.m_PositionValues);
    CopyMasked(destination.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionValues,
               mask.m_QuaternionValues);
    CopyMasked(destination.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues);
    CopyMasked(destination.m_FloatCount, source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
    CopyMasked(destination.m_IntCount, source.m_IntValues, destination.m_IntValues, mask.m_IntValues);
}
} // namespace zivizad
