#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

// What every row function receives. Scaling positions are 16.16 fixed point.
struct RowJob
{
    uint8_t* destination;
    const uint8_t* source;
    // Second source row: bilinear scaling only.
    const uint8_t* secondSource;
    uint64_t count;
    uint32_t xStart;
    int32_t xStep;
    // Weight 0 to 65535 of the second row: bilinear scaling only.
    int32_t yWeight;
};

static_assert(sizeof(RowJob) == 48 && offsetof(RowJob, count) == 24 && offsetof(RowJob, yWeight) == 40);
static_assert(std::is_trivial_v<RowJob> && std::is_standard_layout_v<RowJob>);

// Produces job.count pixels; reads the job only.
using RowFunction = void (*)(const RowJob& job);

enum RowFunctionKind : int32_t
{
    kRowConvert = 0,
    kRowPointSample = 1,
    kRowBilinear = 2,
};

// Grey weights per 8-bit value: int(v * 0.299f), int(v * 0.587f),
// int(v * 0.114f), 0. Built at compile time.
struct LumaTable
{
    uint8_t weights[256][4];
};

const LumaTable& GetLumaTable();

// Direct row functions. Conversion (kind 0) looks up the 8-bit family's
// table; point sampling (1) and bilinear scaling (2) exist for a format
// scaled into itself. None when the pair has no function.
RowFunction FindRowConverter(TextureFormat source, TextureFormat destination, RowFunctionKind kind);

// Nearest-sampling row function for a pixel size of 1 to 4 bytes.
RowFunction FindPointSampleRowFunction(int32_t bytesPerPixel);

bool IsEightBitRowFormat(TextureFormat format);
bool IsFloatRowFormat(TextureFormat format);

// Converts rows of one layout into another, in one step or in two through
// ARGB32 with a temporary row that only grows. Owns that row.
class RowConverter
{
public:
    RowConverter() = default;
    RowConverter(RowConverter&& other) noexcept;
    RowConverter& operator=(RowConverter&& other) noexcept;
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;
    ~RowConverter();

    bool IsValid() const { return m_First != nullptr; }
    bool IsTwoStep() const { return m_TwoStep; }

    // Converts job.count pixels from job.source to job.destination.
    void Run(const RowJob& job);

private:
    friend RowConverter MakeRowConverter(TextureFormat, TextureFormat);
    friend RowConverter MakeFloatRowConverter(TextureFormat, TextureFormat);

    void FreeTemporary();

    bool m_TwoStep = false;
    RowFunction m_First = nullptr;
    RowFunction m_Second = nullptr;
    uint8_t* m_Temporary = nullptr;
    uint32_t m_TemporaryCapacity = 0;
    int32_t m_IntermediateBytesPerPixel = 0;
};

// A converter between any two different formats of the 8-bit and float
// families: the direct function where one exists, otherwise through ARGB32
// (also every crossing between the families). Invalid when either format has
// no slot in either family.
RowConverter MakeRowConverter(TextureFormat source, TextureFormat destination);
// A one-step converter between two different formats of the float family.
RowConverter MakeFloatRowConverter(TextureFormat source, TextureFormat destination);

inline void RunRowConverter(RowConverter& converter, const RowJob& job)
{
    converter.Run(job);
}
