/*
 * Holds the single capability record and the logic that works on it: flags that follow from
 * several fields, and the test of the GL version against what the device's level needs. Both read
 * the fields as they stand, so the backend has to fill the record first. A version failure travels
 * as text, empty meaning supported, from GetMinimumVersionError to CheckGraphicsMinimumVersion,
 * which keeps it in a static buffer.
 */
#include "Runtime/Graphics/Device/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"

namespace
{
// Constant-initialised: the record exists before any code runs.
constinit GraphicsCaps gGraphicsCaps;

// Light pre-pass rendering needs this much memory unless the amount is unknown.
constexpr int kPrePassMinimumMemoryMB = 450;
} // namespace

GraphicsCaps& GetGraphicsCaps()
{
    return gGraphicsCaps;
}

void GraphicsCaps::ComputeDerivedFlags()
{
    ComputeDerivedFlags(GetPhysicalMemoryMB());
}

void GraphicsCaps::ComputeDerivedFlags(const int physicalMemoryMB)
{
    const bool enoughMemory = physicalMemoryMB == 0 || physicalMemoryMB >= kPrePassMinimumMemoryMB;
    // The flag is a snapshot: changing an input such as hasStencil afterwards leaves it stale
    // until this runs again.
    hasPrePassRenderLoop = shaderLevel >= 30 && supportsRenderTextures &&
                           supportsRenderTextureFormat[kRTFormatDepth] != 0 && hasDepthTextures && hasStencil &&
                           enoughMemory;
    hasDeferredShading = false;
}

EngineString GraphicsCaps::GetMinimumVersionError(const GfxDeviceRenderer renderer) const
{
    const int major = gles.majorVersion;
    const int minor = gles.minorVersion;
    // Folds the version into one comparable number: 3.1 gives 31 and 4.5 gives 45. The order holds
    // only while the minor number stays below 10.
    const int version = 10 * major + minor;
    const char* const gpu = rendererText;

    if (renderer == kGfxRendererOpenGLCore)
    {
        if (version <= 31)
            return FormatString("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                                gpu, major, minor)
                .c_str();
        return EngineString();
    }
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x)
        return EngineString();

    // The needed version follows from the level, so both ES renderer kinds share this switch. A
    // level without a case, such as kGLESLevelNone, passes.
    switch (gles.level)
    {
    case kGLESLevelES31:
    case kGLESLevelES31AEP:
        if (version <= 30)
            return FormatString(
                       "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu,
                       major, minor)
                .c_str();
        break;
    case kGLESLevelES2:
        if (version <= 19)
            return FormatString(
                       "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu,
                       major, minor)
                .c_str();
        break;
    case kGLESLevelES3:
        // Has to precede the next test, which 0 would also meet; that message would then report
        // the meaningless version 0.0.
        if (version == 0)
            return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu).c_str();
        if (version <= 29)
            return FormatString(
                       "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu,
                       major, minor)
                .c_str();
        break;
    default:
        break;
    }
    return EngineString();
}

EngineString GraphicsCaps::GetMinimumVersionError() const
{
    const GfxDevice* const device = PeekGfxDevice();
    return device != nullptr ? GetMinimumVersionError(device->GetRenderer()) : EngineString();
}

const char* CheckGraphicsMinimumVersion()
{
    // Room for the longest message around a full renderer text.
    static char s_Reason[2 * GraphicsCaps::kTextSize];
    const EngineString error = GetGraphicsCaps().GetMinimumVersionError();
    // The message is passed through "%s" because a percent sign in the GPU name would otherwise be
    // read as a format directive.
    std::snprintf(s_Reason, sizeof(s_Reason), "%s", error.c_str());
    return s_Reason;
}

void SetGraphicsCapsText(char (&field)[GraphicsCaps::kTextSize], const char* const text)
{
    if (text == nullptr)
    {
        field[0] = '\0';
        return;
    }
    // Leaves one byte for the terminator: a 300-character text keeps its first 255 characters, and
    // the zero goes to index 255.
    const size_t length = std::min(std::strlen(text), size_t(GraphicsCaps::kTextSize - 1));
    std::memcpy(field, text, length);
    field[length] = '\0';
}

void ResetGraphicsCapsForTests()
{
    gGraphicsCaps = GraphicsCaps();
    ClearGraphicsCapsGLES(gGraphicsCaps.gles);
}
