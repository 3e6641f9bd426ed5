#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDevice;
class GLCallLayerGLES;
struct ChannelLayout;

// Points the vertex attributes of the current program into the draw's
// vertex streams: each input slot the bindings use reads its channel from
// the layout's stream, at stride x firstVertex + the channel's offset. A
// channel whose stream index equals the stream count reads the device's
// default-channel data (sized for defaultVertexCount; none when it is 0).
// Attributes from 1 up that this call does not set are disabled; attribute 0
// never is. Absent channels, null buffers and streams out of range are
// skipped silently.
void BindVertexInputsGLES(GfxDevice& device, GLCallLayerGLES& callLayer, const VertexChannelBindings& bindings,
                          const ChannelLayout& layout, const VertexStreamSource* streams, uint32_t firstVertex,
                          int streamCount, uint32_t defaultVertexCount);
