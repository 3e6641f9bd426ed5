#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class DeviceStateGLES;
class GLCallLayerGLES;
enum class TextureFormat : int32_t;
struct SparseTextureInfo;

// Texture uploads of the GL device: the format the GPU gets, conversion or
// software decompression where it differs, and every face and level sent to
// GL. Data is outside data: levels are read only while they lie inside
// dataSize; a level past the end stops the upload with an error.

// A compressed format the device cannot sample.
bool NeedsDecompression(TextureFormat format);
// The format actually uploaded for a source format.
TextureFormat GetUploadFormatGLES(TextureFormat format);

// Uploads mipCount levels of each face (6 for a cube map) starting
// bytesPerFace apart; the total bytes uploaded in the upload format.
size_t UploadTextureLevelsGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, uint32_t texture,
                               TextureDimension dimension, TextureFormat format, const uint8_t* data, size_t dataSize,
                               size_t bytesPerFace, int32_t width, int32_t height, int32_t depth, int32_t mipCount,
                               bool sRGB);
// One rectangle of one level of a 2D texture.
void UploadTextureSubImageGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, uint32_t texture,
                               TextureFormat format, const uint8_t* data, size_t dataSize, int32_t mipLevel, int32_t x,
                               int32_t y, int32_t width, int32_t height, bool sRGB);
// Converts imageCount consecutive images of one size between two formats.
void ConvertTextureImages(TextureFormat sourceFormat, TextureFormat destinationFormat, int32_t width, int32_t height,
                          int32_t imageCount, const uint8_t* source, uint8_t* destination);

// --- Sparse textures: one record per texture identifier.

// The tile size; 1 x 1 (and no record) when GL cannot make the texture.
SparseTextureInfo CreateSparseTextureGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, TextureID texture,
                                          int32_t width, int32_t height, GLFormatIndex format, int32_t mipCount);
// Commits (data) or decommits (null) one tile of a level and fills it.
void UploadSparseTileGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, TextureID texture, int32_t tileX,
                          int32_t tileY, int32_t mip, const uint8_t* data, size_t dataSize);
void ForgetSparseTexture(TextureID texture);
// Empties the registry (shutdown).
void ClearSparseTexturesGLES();
