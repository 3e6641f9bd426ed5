#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCapsGLES.h"

class GLCallLayerGLES;
struct GraphicsCaps;

// Describes the GL context the GL backend got: the level it really runs at,
// the GPU family, features, limits and usable formats. Both set-ups run once
// per device start, during GLCallLayerGLES::Init, on the GL thread.
//
// Clamped mode ("-force-clamped"): only what the level itself guarantees is
// used; rules that would ask for extensions answer false instead, unless a
// rule says otherwise.

// Fills caps and its GL section; lowers a desktop level to what the context
// reports and writes the final level back to the caller and to caps.
void InitGraphicsCapsGLES(GLCallLayerGLES& callLayer, GraphicsCaps& caps, GLESLevel& level);
// Fills supportsRenderTextureFormat and the sample-count masks; needs the
// enum tables of the call layer.
void InitRenderTextureFormatCapsGLES(GLCallLayerGLES& callLayer, GraphicsCaps& caps);

bool HasTextureRGSupport(const GLCallLayerGLES& callLayer, GLESLevel level, bool clamped);
bool HasMultisampledRenderToTexture(const GLCallLayerGLES& callLayer, bool clamped);
bool HasS3TCSupport(const GLCallLayerGLES& callLayer, bool clamped);
// Reads esMajorVersion of the GL section at ES 2.0.
bool HasTextureStorageSupport(const GLCallLayerGLES& callLayer, GLESLevel level, bool clamped);
bool HasDrawBuffersSupport(const GLCallLayerGLES& callLayer, GLESLevel level);
// Whether a 16 x 16 texture of the format's GL format makes a complete
// framebuffer; leaves no texture or framebuffer behind.
bool ProbeRenderTextureFormat(GLCallLayerGLES& callLayer, RenderTextureFormat format);

// The estimate of video memory from the physical memory: a quarter of the
// smallest power of two not below it (0 when the memory is unknown).
float VideoMemoryEstimateMB(int physicalMemoryMB);

// The GL section of the process-wide capabilities once InitGraphicsCapsGLES
// ran, else null.
GraphicsCapsGLES* GetGraphicsCapsGLES();
void ResetGraphicsCapsGLESPointerForTests();
