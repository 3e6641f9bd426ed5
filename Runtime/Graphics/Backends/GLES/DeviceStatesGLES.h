#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceStates.h"

// The GL forms of the device state objects: the engine description followed
// by its GL enums, translated once when the state object is made, so that
// applying a state is a handful of cached GL calls.

// Bits of DeviceBlendStateGLES::extensionMark.
enum BlendExtensionMark : uint8_t
{
    kBlendNeedsMinMax = 1,
    kBlendNeedsAdvanced = 2,
};

struct DeviceBlendStateGLES : DeviceBlendState
{
    // The four factors in the description's order: source, destination,
    // source alpha, destination alpha.
    uint16_t srcFactor = 0;
    uint16_t dstFactor = 0;
    uint16_t srcFactorAlpha = 0;
    uint16_t dstFactorAlpha = 0;
    uint16_t blendOp = 0;
    uint16_t blendOpAlpha = 0;
    uint8_t extensionMark = 0;
};

struct DeviceStencilStateGLES : DeviceStencilState
{
    uint16_t funcFront = 0;
    uint16_t passFront = 0;
    uint16_t failFront = 0;
    uint16_t zFailFront = 0;
    uint16_t funcBack = 0;
    uint16_t passBack = 0;
    uint16_t failBack = 0;
    uint16_t zFailBack = 0;
};
