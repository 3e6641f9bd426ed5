// Row converters of the float family and between it and ARGB32. A
// destination channel takes the source channel of the same name; a channel
// the source lacks is 1.0 (255 in ARGB32).

#include <bit>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Textures/Image/HalfConversion.h"
#include "Runtime/Graphics/Textures/Image/RowFunctionTables.h"

namespace
{
// Component index of red, green, blue and alpha, -1 when absent.
struct FloatSlotLayout
{
    // Counts the components stored in one pixel, which with the half flag fixes the pixel size.
    int32_t components;
    bool half;
    // Positions count components, not bytes, so users multiply by 2 for halves and by 4 for
    // floats.
    int32_t index[4];
};

// The order of the rows is the slot number that FloatSlot returns, so the two must change
// together. ARGBFloat shows the mapping: red has index 1 and sits at byte 4, while alpha has index
// 0 and sits at byte 0.
constexpr FloatSlotLayout kFloatSlots[kFloatSlotCount] = {
    {1, false, {0, -1, -1, -1}}, // RFloat
    {2, false, {0, 1, -1, -1}},  // RGFloat
    {3, false, {0, 1, 2, -1}},   // RGBFloat
    {4, false, {0, 1, 2, 3}},    // RGBAFloat
    {4, false, {1, 2, 3, 0}},    // ARGBFloat
    {1, true, {0, -1, -1, -1}},  // RHalf
    {2, true, {0, 1, -1, -1}},   // RGHalf
    {4, true, {0, 1, 2, 3}},     // RGBAHalf
};

// Bit pattern of 1.0f, used for absent channels because channels travel as raw bits.
constexpr uint32_t kOneBits = 0x3F800000u;

// The single-precision value nearest 1/255.
inline float ByteToFloat(const uint32_t value)
{
    // 255 still maps to exactly 1.0: the product exceeds 1 by slightly less than half a float
    // step, so it rounds back down.
    return static_cast<float>(value) * std::bit_cast<float>(0x3B808081u);
}

// NaN gives 0, like a value below 0.
inline uint32_t FloatToByte(const float value)
{
    // The negated test is what catches NaN. With value < 0.0f a NaN would pass both range checks
    // and reach the integer cast, which is undefined for it.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. An input of 1.0
    // gives 255.5, which truncates to 255 and still fits a byte.
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

// Reads the channels (r, g, b, a) of one pixel as float bit patterns.
template <int Slot>
inline void ReadChannels(const uint8_t* pixel, uint32_t (&channels)[4])
{
    // The layout is a compile-time constant, so each instantiation keeps just its half or its
    // float branch.
    constexpr FloatSlotLayout kLayout = kFloatSlots[Slot];
    for (int c = 0; c < 4; ++c)
    {
        const int32_t index = kLayout.index[c];
        if (index < 0)
            channels[c] = kOneBits;
        else if constexpr (kLayout.half)
        {
            uint16_t half;
            // Copying through memcpy puts no alignment requirement on the row pointers.
            std::memcpy(&half, pixel + 2 * index, 2);
            channels[c] = HalfToFloat(half);
        }
        else
            std::memcpy(&channels[c], pixel + 4 * index, 4);
    }
}

// Channels without a place in the destination are dropped, so RGBAFloat to RFloat stores red
// alone. Half layouts round through FloatToHalf; float layouts store the bits unchanged.
template <int Slot>
inline void WriteChannels(uint8_t* pixel, const uint32_t (&channels)[4])
{
    constexpr FloatSlotLayout kLayout = kFloatSlots[Slot];
    for (int c = 0; c < 4; ++c)
    {
        const int32_t index = kLayout.index[c];
        if (index < 0)
            continue;
        if constexpr (kLayout.half)
        {
            const uint16_t half = FloatToHalf(channels[c]);
            std::memcpy(pixel + 2 * index, &half, 2);
        }
        else
            std::memcpy(pixel + 4 * index, &channels[c], 4);
    }
}

// Distance between neighbouring pixels: RGHalf takes 2 x 2 = 4 bytes, RGBFloat 3 x 4 = 12.
template <int Slot>
constexpr int32_t kSlotBytes = kFloatSlots[Slot].components*(kFloatSlots[Slot].half ? 2 : 4);

// Goes through four float bit patterns per pixel. Between two full-float layouts no arithmetic
// takes place, so NaN payloads and negative zero survive; a half destination may round.
template <int S, int D>
void FloatToFloatRow(const RowJob& job)
{
    const uint8_t* source = job.source;
    uint8_t* destination = job.destination;
    for (uint64_t i = 0; i < job.count; ++i)
    {
        uint32_t channels[4];
        ReadChannels<S>(source, channels);
        WriteChannels<D>(destination, channels);
        source += kSlotBytes<S>;
        destination += kSlotBytes<D>;
    }
}

// ARGB32 holds bytes A, R, G, B.
template <int D>
void ARGB32ToFloatRow(const RowJob& job)
{
    const uint8_t* source = job.source;
    uint8_t* destination = job.destination;
    for (uint64_t i = 0; i < job.count; ++i)
    {
        // Reordered to r, g, b, a, the order WriteChannels expects, hence byte 0 (alpha) comes
        // last.
        const uint32_t channels[4] = {
            std::bit_cast<uint32_t>(ByteToFloat(source[1])), std::bit_cast<uint32_t>(ByteToFloat(source[2])),
            std::bit_cast<uint32_t>(ByteToFloat(source[3])), std::bit_cast<uint32_t>(ByteToFloat(source[0]))};
        WriteChannels<D>(destination, channels);
        source += 4;
        destination += kSlotBytes<D>;
    }
}

template <int S>
void FloatToARGB32Row(const RowJob& job)
{
    const uint8_t* source = job.source;
    uint8_t* destination = job.destination;
    for (uint64_t i = 0; i < job.count; ++i)
    {
        uint32_t channels[4];
        ReadChannels<S>(source, channels);
        // Alpha goes first in ARGB32. FloatToByte clamps to 0..255, so values outside 0..1
        // saturate instead of wrapping.
        destination[0] = static_cast<uint8_t>(FloatToByte(std::bit_cast<float>(channels[3])));
        destination[1] = static_cast<uint8_t>(FloatToByte(std::bit_cast<float>(channels[0])));
        destination[2] = static_cast<uint8_t>(FloatToByte(std::bit_cast<float>(channels[1])));
        destination[3] = static_cast<uint8_t>(FloatToByte(std::bit_cast<float>(channels[2])));
        source += kSlotBytes<S>;
        destination += 4;
    }
}

struct FloatTables
{
    // Indexed by source slot, then destination slot. The diagonal is null, as equal layouts need
    // no conversion.
    RowFunction pairs[kFloatSlotCount][kFloatSlotCount];
    RowFunction fromARGB32[kFloatSlotCount];
    RowFunction toARGB32[kFloatSlotCount];
};

// Fills the row of source slot S, with the fold running over the destination slots.
template <int S, int... D>
constexpr void FillSourceRow(FloatTables& tables, std::integer_sequence<int, D...>)
{
    ((tables.pairs[S][D] = S == D ? nullptr : &FloatToFloatRow<S, D>), ...);
}

// The same sequence is used twice: its type supplies the source slots S, and passing the object on
// supplies the destination slots D, which yields the full square of pairs.
template <int... S>
constexpr FloatTables BuildFloatTables(std::integer_sequence<int, S...> slots)
{
    FloatTables tables{};
    (FillSourceRow<S>(tables, slots), ...);
    ((tables.fromARGB32[S] = &ARGB32ToFloatRow<S>), ...);
    ((tables.toARGB32[S] = &FloatToARGB32Row<S>), ...);
    return tables;
}

// Being constexpr, the table does not depend on the order of static initialisation.
constexpr FloatTables kFloatTables = BuildFloatTables(std::make_integer_sequence<int, kFloatSlotCount>());

bool IsSlot(const int32_t slot)
{
    return slot >= 0 && slot < kFloatSlotCount;
}
} // namespace

// Returns -1 for a format outside the float family. The converter lookups accept that value and
// answer null, and the blitter uses it as its family test.
int32_t FloatSlot(const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::RFloat:
        return 0;
    case TextureFormat::RGFloat:
        return 1;
    case TextureFormat::RGBFloat:
        return 2;
    case TextureFormat::RGBAFloat:
        return 3;
    case TextureFormat::ARGBFloat:
        return 4;
    case TextureFormat::RHalf:
        return 5;
    case TextureFormat::RGHalf:
        return 6;
    case TextureFormat::RGBAHalf:
        return 7;
    default:
        return -1;
    }
}

// Null means either that a slot is out of range or that both slots are equal, so a caller has to
// tell these cases apart itself.
RowFunction FloatConverter(const int32_t sourceSlot, const int32_t destinationSlot)
{
    return IsSlot(sourceSlot) && IsSlot(destinationSlot) ? kFloatTables.pairs[sourceSlot][destinationSlot] : nullptr;
}

RowFunction ARGB32ToFloatConverter(const int32_t destinationSlot)
{
    return IsSlot(destinationSlot) ? kFloatTables.fromARGB32[destinationSlot] : nullptr;
}

RowFunction FloatToARGB32Converter(const int32_t sourceSlot)
{
    return IsSlot(sourceSlot) ? kFloatTables.toARGB32[sourceSlot] : nullptr;
}
