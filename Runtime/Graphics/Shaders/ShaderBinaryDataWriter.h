#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct GpuProgramRecord;

// Appends the record as one binary GPU program entry, the form the program
// loader reads back into an equal record: little-endian words, strings with
// their length and padded to 4 bytes. Keywords are stored by their registered
// names. False, `out` unchanged, when a value has no stored form (a texture
// dimension past 255, a sampler index past 2^24 - 2, a size past 32 bits).
bool WriteGpuProgramBlob(const GpuProgramRecord& record, dynamic_array<uint8_t>& out);

// Collects entries and lays out a shader asset's binary shader data: the
// entry count, a directory of (offset, size) words, then the entries. Equal
// entries are stored once.
class BinaryShaderDataWriter
{
public:
    BinaryShaderDataWriter();

    // The entry's index in the directory; -1 when the record cannot be stored.
    int32_t AddEntry(const GpuProgramRecord& record);
    size_t GetEntryCount() const { return m_Offsets.size(); }
    bool IsEmpty() const { return m_Offsets.empty(); }
    // The directory and its entries; false when they pass 4 GB.
    bool Write(dynamic_array<uint8_t>& out) const;

private:
    dynamic_array<uint8_t> m_Entries;
    dynamic_array<size_t> m_Offsets;
    dynamic_array<size_t> m_Sizes;
};
