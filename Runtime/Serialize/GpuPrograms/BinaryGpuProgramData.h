#pragma once

#include <cstddef>
#include <cstdint>

struct GpuProgramRecord;

constexpr uint32_t kGpuProgramBlobMagic = 0x0C02C8A6;

// The program type stored in a blob (the word at offset 4), or 0 when the blob is
// shorter than 8 bytes or does not start with the magic.
uint32_t GetGpuProgramTypeFromBlob(const uint8_t* start, const uint8_t* end);

// Parses a binary GPU program blob into a fresh record; false when it is
// foreign or truncated, or when an item lies outside what the record can hold
// (the record is then partly filled and is discarded by the caller).
bool ParseGpuProgramBlob(const uint8_t* start, const uint8_t* end, GpuProgramRecord& record);

// Filled by the shader system: the keyword's index, registering it when new; a
// negative answer when the registry is full. Without it keywords are skipped.
using ShaderKeywordHook = int (*)(const char* name, size_t length);
void SetShaderKeywordHook(ShaderKeywordHook hook);
