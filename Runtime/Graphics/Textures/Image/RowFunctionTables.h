#pragma once

// Row function tables behind RowConverter; only the image code includes this.

#include <cstdint>

#include "Runtime/Graphics/Textures/Image/RowConverter.h"

// Slots of the 8-bit family; slots 0 and 5 hold no format.
constexpr int32_t kEightBitSlotCount = 13;
constexpr int32_t kEightBitSlotARGB32 = 7;
// Slots of the float family: RFloat, RGFloat, RGBFloat, RGBAFloat, ARGBFloat,
// RHalf, RGHalf, RGBAHalf.
constexpr int32_t kFloatSlotCount = 8;

// -1 when the format has no slot in the family.
int32_t EightBitSlot(TextureFormat format);
int32_t FloatSlot(TextureFormat format);

// Direct converter from one 8-bit slot to another, or null.
RowFunction EightBitConverter(int32_t sourceSlot, int32_t destinationSlot);
// Bilinear scaler of an 8-bit slot, or null.
RowFunction EightBitBilinearScaler(int32_t slot);

// Float family: converter between two different slots, and to and from ARGB32.
RowFunction FloatConverter(int32_t sourceSlot, int32_t destinationSlot);
RowFunction ARGB32ToFloatConverter(int32_t destinationSlot);
RowFunction FloatToARGB32Converter(int32_t sourceSlot);
