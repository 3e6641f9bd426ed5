/*
 * Builds a fixed set of small procedural textures once, keeps them findable by index or name, and
 * hands them to the graphics device as defaults. InitBuiltinTextures drives it: each CreateFilled
 * function creates an object, sets its layout, lets a per-texel callback write level 0 and then
 * uploads. Created objects are remembered by instance ID in gBuiltinInstanceIDs, and the getters
 * turn those IDs back into pointers on each call. The closing steps of the init pass read the
 * finished textures to fill the per-dimension default tables and the device's 20 texture slots, so
 * they must come after the creations. Before the init pass the getters yield null or 0.
 */
#include "Runtime/Graphics/Textures/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"

namespace
{
constexpr int kBuiltinHideFlags = 61;
constexpr int kBuiltinCreatedByCode = 4;
// Length of both default tables, which are indexed directly by texture dimension, so every kTexDim
// constant used as an index here must be below it.
constexpr int kDimensionSlots = 6;
constexpr float kTwoPi = 6.28318530718f;

// The textures by position; the names are the objects' names.
enum BuiltinTextureIndex
{
    kBuiltinNormalMap,
    kBuiltinWhite,
    kBuiltinBlack,
    kBuiltinRandomRotation,
    kBuiltinRed,
    kBuiltinGrey,
    kBuiltinGrayscaleRamp,
    kBuiltinHalo,
    kBuiltinAttenuation,
    kBuiltinBlackCube,
    kBuiltinDefault2D,
    kBuiltinDefault3D,
    kBuiltinDefaultCube,
    kBuiltinDitherMask2D,
    kBuiltinDitherMask3D,
    kBuiltinNHxRoughness,
    kBuiltinTextureCount,
};

// Must stay in the order of BuiltinTextureIndex: one index selects the name here and the ID in
// gBuiltinInstanceIDs, and GetBuiltinTextureInstanceID relies on that pairing.
const char* const kBuiltinTextureNames[kBuiltinTextureCount] = {
    "DerozNormalMap",   "DerozWhite",        "DerozBlack",         "DerozRandomRotation",
    "DerozRed",         "DerozGrey",         "DerozGrayscaleRamp", "DerozHalo",
    "DerozAttenuation", "DerozBlackCube",    "DerozDefault2D",     "DerozDefault3D",
    "DerozDefaultCube", "DerozDitherMask2D", "DerozDitherMask3D",  "DerozNHxRoughness",
};

// The texture each of the first 20 slots gets.
const BuiltinTextureIndex kSlotTextures[20] = {
    kBuiltinWhite,        kBuiltinBlack,          kBuiltinRed,           kBuiltinGrey,
    kBuiltinGrey,         kBuiltinGrayscaleRamp,  kBuiltinGrayscaleRamp, kBuiltinNormalMap,
    kBuiltinBlackCube,    kBuiltinBlack,          kBuiltinBlack,         kBuiltinBlack,
    kBuiltinBlack,        kBuiltinBlack,          kBuiltinBlack,         kBuiltinDitherMask3D,
    kBuiltinDitherMask2D, kBuiltinRandomRotation, kBuiltinNHxRoughness,  kBuiltinBlackCube,
};

// Threshold per texel of a 4 x 4 dither layer, row-major.
const uint8_t kDitherPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

// Instance IDs rather than pointers, so a lookup resolves the object afresh each time. 0 means not
// created.
int32_t gBuiltinInstanceIDs[kBuiltinTextureCount] = {};
TextureID gDefaultTextureIDs[kDimensionSlots] = {};
// Until the init pass runs, each entry has texture 0 and the dimension kTexDimAny.
BuiltinTextureEntry gDefaultTexEnvs[kDimensionSlots] = {
    {0, 0, kTexDimAny, -1}, {0, 0, kTexDimAny, -1}, {0, 0, kTexDimAny, -1},
    {0, 0, kTexDimAny, -1}, {0, 0, kTexDimAny, -1}, {0, 0, kTexDimAny, -1},
};
// Set on entry to InitBuiltinTextures and cleared by ResetBuiltinTexturesForTests.
bool gBuiltinTexturesInitialized = false;

// xorshift128 of the random rotation texture.
struct RotationRandom
{
    // The four words are the whole generator state, and they must not all be 0, because the
    // generator would then return 0 forever.
    uint32_t x = 0;
    uint32_t y = 1;
    uint32_t z = 0x6C078966u;
    uint32_t w = 0x714ACB3Fu;

    uint32_t Next()
    {
        // The oldest word is mixed into the newest and the other words move down one place. On the
        // first call x is 0, so t is 0 and the result depends on w alone.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
// Shared by all calls of FillRandomRotation, so the pixels depend on how many numbers were drawn
// before. A 16 x 16 texture draws 256.
RotationRandom gRotationRandom;

// A null texture is recorded as 0, so a failed creation looks the same to later lookups as a
// texture that was not made.
void RecordBuiltin(const BuiltinTextureIndex index, const Object* const texture)
{
    gBuiltinInstanceIDs[index] = texture != nullptr ? texture->GetInstanceID() : 0;
}

template <class T>
T* FindBuiltin(const BuiltinTextureIndex index)
{
    if (gBuiltinInstanceIDs[index] == 0)
        return nullptr;
    // The ID may no longer resolve to an object, and the class is checked before the downcast. T
    // may be a base class: the slot setup asks for Texture and accepts 2D, 3D and cube textures
    // alike.
    Object* const object = Object::IDToPointer(gBuiltinInstanceIDs[index]);
    return object != nullptr && object->IsDerivedFromClass(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

uint8_t UnitToByte(const float value)
{
    // Clamping first keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Copies four bytes whatever the format, so data must hold four and the texture needs four bytes
// per texel.
void FillConstant(const void* const data, uint8_t* const pixel, int, int, int)
{
    std::memcpy(pixel, data, 4);
}

void FillRandomRotation(const void*, uint8_t* const pixel, int, int, int)
{
    // The low 23 bits scaled by about 2^-23 give a fraction of a full turn.
    const float angle = float(gRotationRandom.Next() & 0x7FFFFFu) * 1.192093e-7f * kTwoPi;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    // The texel holds a 2 x 2 rotation matrix as cos, -sin, sin, cos, each moved from -1..1 to
    // 0..1 so that it fits a byte. Angle 0 gives 255, 128, 128, 255. A reader has to undo the
    // mapping with 2v - 1.
    pixel[0] = UnitToByte(0.5f * cosine + 0.5f);
    pixel[1] = UnitToByte(0.5f * -sine + 0.5f);
    pixel[2] = UnitToByte(0.5f * sine + 0.5f);
    pixel[3] = UnitToByte(0.5f * cosine + 0.5f);
}

void FillGrayscaleRamp(const void*, uint8_t* const pixel, const int column, int, int)
{
    // All four channels get the column number, which fits a byte because the ramp is 256 texels
    // wide. A wider texture would start again from 0 at column 256.
    std::memset(pixel, column, 4);
}

void FillHalo(const void*, uint8_t* const pixel, const int column, const int row, int)
{
    constexpr float kHalf = 32.0f;
    // Coordinates are taken at texel centres and run from -1 to 1 over the 64 texels, so the image
    // is symmetric: columns 31 and 32 give -0.015625 and 0.015625.
    const float x = (float(column) - kHalf + 0.5f) / kHalf;
    const float y = (float(row) - kHalf + 0.5f) / kHalf;
    const float r2 = x * x + y * y;
    // Brightness falls with the squared distance from the centre. Outside the unit circle the
    // formula would go negative, which must not reach the cast, so those texels are 0. A corner
    // has r2 of about 1.94.
    pixel[0] = r2 > 1.0f ? 0 : uint8_t((1.0f - r2) * 255.0f + 0.5f);
}

float AttenuationAtColumn(const int column)
{
    // Divides by the width, not by the width minus 1, so the last column samples 1023/1024 and not
    // 1. Its value of about 0.0001 rounds to 0 in 8 bits but to 7 in 16 bits.
    return BuiltinAttenuationFalloff(float(column) / 1024.0f);
}

void FillAttenuation8(const void*, uint8_t* const pixel, const int column, int, int)
{
    pixel[0] = uint8_t(AttenuationAtColumn(column) * 255.0f + 0.5f);
}

uint16_t FillAttenuation16(const int column, int)
{
    return uint16_t(AttenuationAtColumn(column) * 65535.0f + 0.5f);
}

constexpr int kRoughnessWidth = 256;
constexpr int kRoughnessHeight = 64;

// Evaluates a normalised power-law highlight, (n + 2) / 2pi * x^n, scaled down and clamped to
// 0..1. Columns choose x and rows choose the exponent n, which falls from about 3 million in row 0
// to about 1.1 in row 63. Both fill functions below rely on the result staying within 0..1.
float SpecularLookup(const int column, const int row)
{
    // The fourth root packs more columns near x = 1, where high exponents change fastest. Column
    // 128 of 255 already stands for x of about 0.84.
    const float x = std::pow(float(column) / float(kRoughnessWidth - 1), 0.25f);
    // Dividing by 63.5 keeps s below 1: the last row gives about 0.992.
    const float s = float(row) / (float(kRoughnessHeight) - 0.5f);
    // The scale and offset keep the logarithm's argument between 0.03 and 0.998, so q is finite
    // and not 0 and the division below is defined. q is negative, but squaring the ratio removes
    // the sign.
    const float q = std::log2((1.0f - s) * 0.968f + 0.03f);
    const float ratio = 10.0f / q;
    const float n = ratio * ratio * 0.25f;
    float v = std::clamp((n + 2.0f) / kTwoPi * std::pow(x, n) / 445.72195f, 0.0f, 1.0f);
    // Linear to sRGB transfer curve: a linear segment up to 0.0031308 and a power curve above it.
    // A value clamped to 1 is left at 1.
    if (v <= 0.0f)
        v = 0.0f;
    else if (v <= 0.0031308f)
        v *= 12.92f;
    else if (v < 1.0f)
        v = 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    // In the last column x is 1, so x^n is 1 however large n is and the value would be at its
    // peak. The first rows are therefore faded: row 0 becomes 0, row 1 is scaled by about 0.31 and
    // row 3 by about 0.94. From row 4 on, s exceeds 0.05 and nothing changes.
    if (column >= kRoughnessWidth - 1 && s <= 0.05f)
        v *= s / 0.05f;
    return v;
}

void FillSpecularLookup8(const void*, uint8_t* const pixel, const int column, const int row, int)
{
    pixel[0] = uint8_t(SpecularLookup(column, row) * 255.0f + 0.5f);
}

uint16_t FillSpecularLookup16(const int column, const int row)
{
    return uint16_t(SpecularLookup(column, row) * 65535.0f + 0.5f);
}

// Level 0 of every image of a texture, made private first.
uint8_t* WritableLevelZero(Texture2D& texture, int64_t& imageSize, int& imageCount)
{
    // Must come before the const_cast, so that the writes do not land in pixel data shared with
    // another holder. The data pointer is fetched afterwards because unsharing may replace it.
    texture.UnshareTextureData();
    SharedTextureData* const data = const_cast<SharedTextureData*>(texture.GetTextureData());
    if (data == nullptr || data->GetDataSize() == 0)
        return nullptr;
    // imageSize is the byte distance from one image to the next, which the cubemap code uses to
    // step between faces. Both outputs are left untouched when null is returned.
    imageSize = data->GetImageSize();
    imageCount = data->GetImageCount();
    return data->GetData();
}

// Visits texels row by row and gives the callback the address of each one. Rows are taken as
// tightly packed: at width 16 and 4 bytes per pixel, row 2, column 3 lies at (32 + 3) * 4 = 140.
// The callback must not write more than bytesPerPixel bytes, or it would run into the next texel
// and, at the end, past the image.
void FillImage(uint8_t* const image, const int width, const int height, const int slice, const int bytesPerPixel,
               const BuiltinPixelFill& fill)
{
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
            fill.fill(fill.data, image + (size_t(row) * width + column) * bytesPerPixel, column, row, slice);
    }
}

// Shared first half of the two 2D creators. InitTexture has to run before the pixels are
// requested, since it sets the size and format that the fill code relies on.
void SetUpBuiltinTexture2D(Texture2D& texture, const char* const name, const int width, const int height,
                           const TextureFormat format, const bool sRGB, const bool mipMaps)
{
    texture.SetHideFlags(kBuiltinHideFlags);
    texture.InitTexture(width, height, format, mipMaps ? Texture2D::kInitMipChain : 0, 1, -1);
    texture.SetColorSpaceSetting(sRGB ? 1 : 0);
    texture.SetName(name);
    texture.GetSettings().m_Aniso = 0;
}

void UploadBuiltinTexture2D(Texture2D& texture, const bool mipMaps)
{
    if (mipMaps)
        texture.ApplyWithMipmaps();
    else
        texture.ApplyWithoutMipmaps();
}

void SetWrapClamp(Texture& texture)
{
    // Used for lookup textures whose opposite edges differ. With repeat wrapping, a filtered
    // sample at the edge of the ramp would blend column 0 (value 0) with column 255 (value 255).
    texture.GetSettings().m_WrapMode = kTexWrapClamp;
    texture.ApplySettings();
}

// The bytes parameter is a reference to an array of exactly four, matching the RGBA32 format and
// the four bytes FillConstant copies.
Texture2D* MakeConstant2D(const BuiltinTextureIndex index, const int size, const uint8_t (&bytes)[4], const bool sRGB,
                          const bool mipMaps)
{
    Texture2D* const texture = CreateFilledTexture2D(kBuiltinTextureNames[index], size, size, TextureFormat::RGBA32,
                                                     BuiltinPixelFill{&FillConstant, bytes}, sRGB, mipMaps);
    RecordBuiltin(index, texture);
    return texture;
}

void SetSlot(BuiltinTextureEntry& slot, const Texture* const texture)
{
    // Writes two of the entry's fields and leaves the others as the device had them. A missing
    // texture yields ID 0 and dimension 0.
    slot.textureID = texture != nullptr ? texture->GetTextureID() : 0;
    slot.assignedDimension = texture != nullptr ? texture->GetDimension() : 0;
}
} // namespace

// Inverse falloff 1 / (1 + 25x) for x from 0 to 1, forced to end at exactly 0. x = 0 gives 1, and
// x = 0.2 gives 1/6.
float BuiltinAttenuationFalloff(const float x)
{
    if (x > 1.0f)
        return 0.0f;
    float value = 1.0f / (1.0f + 25.0f * x);
    // Faded linearly to 0 from just above 0.64 on.
    if (x >= 0.64000005f)
        value *= (x - 0.64000005f) / -0.35999995f + 1.0f;
    return value;
}

namespace
{
template <class T>
T* CreateBuiltinTexture(const int postLoadMode, const MemoryLabel label)
{
    // The object is registered at creation, so it already has the instance ID that RecordBuiltin
    // stores later. Reset and PostLoadSetup then run in that order before a caller touches the
    // texture.
    Object* const object = Object::CreateByClassID(T::kClassID, 0, label, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->PostLoadSetup(postLoadMode);
    return static_cast<T*>(object);
}
} // namespace

Texture2D* CreateBuiltinTexture2D(const int postLoadMode, const MemoryLabel label)
{
    return CreateBuiltinTexture<Texture2D>(postLoadMode, label);
}

Texture3D* CreateBuiltinTexture3D(const int postLoadMode, const MemoryLabel label)
{
    return CreateBuiltinTexture<Texture3D>(postLoadMode, label);
}

Cubemap* CreateBuiltinCubemap(const int postLoadMode, const MemoryLabel label)
{
    return CreateBuiltinTexture<Cubemap>(postLoadMode, label);
}

// Null is returned when the object cannot be created. If it has no pixel storage the fill is
// skipped, but the texture is still uploaded and returned. The callback must write as many bytes
// as the format has per pixel.
Texture2D* CreateFilledTexture2D(const char* const name, const int width, const int height, const TextureFormat format,
                                 const BuiltinPixelFill fill, const bool sRGB, const bool mipMaps)
{
    Texture2D* const texture = CreateBuiltinTexture2D(kBuiltinCreatedByCode, MemoryLabel::BaseObject);
    if (texture == nullptr)
        return nullptr;
    SetUpBuiltinTexture2D(*texture, name, width, height, format, sRGB, mipMaps);
    int64_t imageSize = 0;
    int imageCount = 0;
    if (uint8_t* const pixels = WritableLevelZero(*texture, imageSize, imageCount))
        FillImage(pixels, width, height, 0, TextureFormatBytesPerPixel(format), fill);
    // Uploading comes after the fill, because the callback writes level 0 in main memory. With
    // mipMaps set, the call that also handles the smaller levels is used.
    UploadBuiltinTexture2D(*texture, mipMaps);
    return texture;
}

// Counterpart of CreateFilledTexture2D for callbacks that return a 16-bit value. The texel stride
// is fixed at 2 bytes, so format must be a two-byte format.
Texture2D* CreateFilledTexture2D16(const char* const name, const int width, const int height,
                                   const TextureFormat format, const BuiltinPixelFill16 fill, const bool sRGB,
                                   const bool mipMaps)
{
    Texture2D* const texture = CreateBuiltinTexture2D(kBuiltinCreatedByCode, MemoryLabel::BaseObject);
    if (texture == nullptr)
        return nullptr;
    SetUpBuiltinTexture2D(*texture, name, width, height, format, sRGB, mipMaps);
    int64_t imageSize = 0;
    int imageCount = 0;
    if (uint8_t* const pixels = WritableLevelZero(*texture, imageSize, imageCount))
    {
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                const uint16_t value = fill(column, row);
                // Stored in the machine's native byte order.
                std::memcpy(pixels + (size_t(row) * width + column) * 2, &value, 2);
            }
        }
    }
    UploadBuiltinTexture2D(*texture, mipMaps);
    return texture;
}

Cubemap* CreateFilledCubemap(const char* const name, const int size, const TextureFormat format,
                             const BuiltinPixelFill fill, const bool sRGB)
{
    Cubemap* const texture = CreateBuiltinCubemap(kBuiltinCreatedByCode, MemoryLabel::BaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(size, size, format, 0, Cubemap::kFaceCount, -1);
    texture->SetColorSpaceSetting(sRGB ? 1 : 0);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    int64_t imageSize = 0;
    int imageCount = 0;
    if (uint8_t* const pixels = WritableLevelZero(*texture, imageSize, imageCount))
    {
        // Each face gets the same fill with slice 0, so a callback that depends on position alone
        // produces identical faces.
        for (int face = 0; face < imageCount; ++face)
            FillImage(pixels + face * imageSize, size, size, 0, TextureFormatBytesPerPixel(format), fill);
    }
    texture->ApplyWithoutMipmaps();
    SetWrapClamp(*texture);
    return texture;
}

Texture3D* CreateFilledTexture3D(const char* const name, const int width, const int height, const int depth,
                                 const TextureFormat format, const BuiltinPixelFill fill, const bool sRGB)
{
    Texture3D* const texture = CreateBuiltinTexture3D(kBuiltinCreatedByCode, MemoryLabel::BaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    // A failed Init returns the object without name or pixels, so a non-null result does not prove
    // that the texture was filled.
    if (!texture->Init(width, height, depth, format, false))
        return texture;
    texture->SetColorSpaceSetting(sRGB ? 1 : 0);
    texture->SetName(name);
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    // Slices lie one after another in a single block, and the slice number is passed on to the
    // callback.
    for (int slice = 0; slice < depth; ++slice)
        FillImage(texture->GetData() + size_t(slice) * width * height * bytesPerPixel, width, height, slice,
                  bytesPerPixel, fill);
    texture->Apply(false);
    return texture;
}

// Builds 16 dither layers of 4 x 4 texels with rising coverage and stores the same 256 bytes
// twice: as a 4 x 64 2D texture, with layer n starting at row 4n, and as a 4 x 4 x 16 3D texture
// where the device supports those.
void CreateDitherMaskTextures()
{
    uint8_t layers[256];
    for (int i = 0; i < 8; ++i)
    {
        for (int j = 0; j < 16; ++j)
        {
            // Layer i lights the texels whose threshold is below i, and layer 15 - i is its exact
            // complement. Thresholds 0 to 7 occur once each and the rest are 9, so layer 0 is
            // empty, layer 1 has one texel lit, layer 7 has 7, layer 8 has 9, layer 14 has 15 and
            // layer 15 is full.
            layers[i * 16 + j] = kDitherPattern[j] < i ? 255 : 0;
            layers[(15 - i) * 16 + j] = kDitherPattern[j] >= i ? 255 : 0;
        }
    }

    Texture2D* const mask2D = CreateBuiltinTexture2D(kBuiltinCreatedByCode, MemoryLabel::BaseObject);
    RecordBuiltin(kBuiltinDitherMask2D, mask2D);
    if (mask2D != nullptr)
    {
        mask2D->SetHideFlags(kBuiltinHideFlags);
        mask2D->InitTexture(4, 64, TextureFormat::Alpha8, 0, 1, -1);
        mask2D->SetName(kBuiltinTextureNames[kBuiltinDitherMask2D]);
        mask2D->GetSettings().m_Aniso = 0;
        // Nearest filtering keeps the mask values at 0 or 255. In the 2D version it also stops
        // neighbouring layers from blending where they meet.
        mask2D->GetSettings().m_FilterMode = kTexFilterNearest;
        mask2D->ApplySettings();
        int64_t imageSize = 0;
        int imageCount = 0;
        // The copy is bounded by the texture's own image size as well as by the table.
        if (uint8_t* const pixels = WritableLevelZero(*mask2D, imageSize, imageCount))
            std::memcpy(pixels, layers, std::min<size_t>(sizeof(layers), size_t(imageSize)));
    }

    // Without 3D support the ID stays 0, and the device slot meant for this mask gets texture 0.
    if (GetGraphicsCaps().has3DTextures)
    {
        Texture3D* const mask3D = CreateBuiltinTexture3D(kBuiltinCreatedByCode, MemoryLabel::BaseObject);
        RecordBuiltin(kBuiltinDitherMask3D, mask3D);
        if (mask3D != nullptr)
        {
            mask3D->SetHideFlags(kBuiltinHideFlags);
            if (mask3D->Init(4, 4, 16, TextureFormat::Alpha8, false))
            {
                mask3D->SetName(kBuiltinTextureNames[kBuiltinDitherMask3D]);
                mask3D->GetSettings().m_Aniso = 0;
                mask3D->GetSettings().m_FilterMode = kTexFilterNearest;
                mask3D->ApplySettings();
                std::memcpy(mask3D->GetData(), layers, std::min<size_t>(sizeof(layers), mask3D->GetDataSize()));
                mask3D->Apply(false);
            }
        }
    }

    if (mask2D != nullptr)
        mask2D->ApplyWithMipmaps();
}

void InitBuiltinTextures()
{
    if (gBuiltinTexturesInitialized)
        return;
    // Set before the work starts, so a further call returns at once, even if some creations
    // failed: they are not retried.
    gBuiltinTexturesInitialized = true;

    static const uint8_t kNormal[4] = {0x7F, 0x7F, 0xFF, 0x7F};
    static const uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    static const uint8_t kBlack[4] = {0, 0, 0, 0};
    static const uint8_t kRed[4] = {0xFF, 0, 0, 0};
    static const uint8_t kGrey[4] = {0x7F, 0x7F, 0x7F, 0x7F};
    static const uint8_t kNeutral[4] = {0x80, 0x80, 0x80, 0x80};

    MakeConstant2D(kBuiltinNormalMap, 4, kNormal, false, false);
    MakeConstant2D(kBuiltinWhite, 4, kWhite, true, false);
    MakeConstant2D(kBuiltinBlack, 4, kBlack, true, false);
    RecordBuiltin(kBuiltinRandomRotation,
                  CreateFilledTexture2D(kBuiltinTextureNames[kBuiltinRandomRotation], 16, 16, TextureFormat::RGBA32,
                                        BuiltinPixelFill{&FillRandomRotation, nullptr}, false, false));
    MakeConstant2D(kBuiltinRed, 4, kRed, true, true);
    MakeConstant2D(kBuiltinGrey, 4, kGrey, true, false);

    Texture2D* const ramp =
        CreateFilledTexture2D(kBuiltinTextureNames[kBuiltinGrayscaleRamp], 256, 2, TextureFormat::RGBA32,
                              BuiltinPixelFill{&FillGrayscaleRamp, nullptr}, false, false);
    RecordBuiltin(kBuiltinGrayscaleRamp, ramp);
    Texture2D* const halo = CreateFilledTexture2D(kBuiltinTextureNames[kBuiltinHalo], 64, 64, TextureFormat::Alpha8,
                                                  BuiltinPixelFill{&FillHalo, nullptr}, false, false);
    RecordBuiltin(kBuiltinHalo, halo);

    // Decides the precision of both lookup textures, attenuation and roughness. When the format is
    // supported they use the 16-bit callbacks, otherwise Alpha8 with the 8-bit ones. Both paths
    // evaluate the same functions.
    const bool sixteenBit = GetGraphicsCaps().supportsTextureFormat[9] != 0;
    Texture2D* const attenuation =
        sixteenBit ? CreateFilledTexture2D16(kBuiltinTextureNames[kBuiltinAttenuation], 1024, 1, TextureFormat(9),
                                             &FillAttenuation16, false, false)
                   : CreateFilledTexture2D(kBuiltinTextureNames[kBuiltinAttenuation], 1024, 1, TextureFormat::Alpha8,
                                           BuiltinPixelFill{&FillAttenuation8, nullptr}, false, false);
    RecordBuiltin(kBuiltinAttenuation, attenuation);
    for (Texture2D* const clamped : {ramp, halo, attenuation})
    {
        if (clamped != nullptr)
            SetWrapClamp(*clamped);
    }

    RecordBuiltin(kBuiltinBlackCube,
                  CreateFilledCubemap(kBuiltinTextureNames[kBuiltinBlackCube], 1, TextureFormat::RGBA32,
                                      BuiltinPixelFill{&FillConstant, kBlack}, true));
    Texture2D* const default2D = MakeConstant2D(kBuiltinDefault2D, 16, kNeutral, true, false);
    Texture3D* default3D = nullptr;
    if (GetGraphicsCaps().has3DTextures)
        default3D = CreateFilledTexture3D(kBuiltinTextureNames[kBuiltinDefault3D], 1, 1, 1, TextureFormat::RGBA32,
                                          BuiltinPixelFill{&FillConstant, kNeutral}, true);
    // Recorded even when 3D textures are unsupported, in which case the null pointer stores 0.
    RecordBuiltin(kBuiltinDefault3D, default3D);
    Cubemap* const defaultCube =
        CreateFilledCubemap(kBuiltinTextureNames[kBuiltinDefaultCube], 1, TextureFormat::RGBA32,
                            BuiltinPixelFill{&FillConstant, kNeutral}, true);
    RecordBuiltin(kBuiltinDefaultCube, defaultCube);

    CreateDitherMaskTextures();

    Texture2D* const roughness =
        sixteenBit ? CreateFilledTexture2D16(kBuiltinTextureNames[kBuiltinNHxRoughness], kRoughnessWidth,
                                             kRoughnessHeight, TextureFormat(9), &FillSpecularLookup16, false, false)
                   : CreateFilledTexture2D(kBuiltinTextureNames[kBuiltinNHxRoughness], kRoughnessWidth,
                                           kRoughnessHeight, TextureFormat::Alpha8,
                                           BuiltinPixelFill{&FillSpecularLookup8, nullptr}, false, false);
    RecordBuiltin(kBuiltinNHxRoughness, roughness);
    if (roughness != nullptr)
        SetWrapClamp(*roughness);

    gDefaultTextureIDs[kTexDim2D] = default2D != nullptr ? default2D->GetTextureID() : 0;
    gDefaultTextureIDs[kTexDim3D] = default3D != nullptr ? default3D->GetTextureID() : 0;
    gDefaultTextureIDs[kTexDimCube] = defaultCube != nullptr ? defaultCube->GetTextureID() : 0;
    // Copies the IDs while the kTexDimAny entry is still unset. That entry is pointed at the 2D
    // default after the loop, so GetDefaultTextureID returns the 2D texture for it while the
    // matching GetDefaultTexEnv entry keeps ID 0.
    for (int dimension = 0; dimension < kDimensionSlots; ++dimension)
    {
        gDefaultTexEnvs[dimension].textureID = gDefaultTextureIDs[dimension];
        gDefaultTexEnvs[dimension].assignedDimension = dimension;
    }
    gDefaultTextureIDs[kTexDimAny] = gDefaultTextureIDs[kTexDim2D];

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Runs last because it looks the textures up by their recorded IDs. Several slots share one
    // texture, and a slot whose texture is missing is set to 0 and not left with an old value.
    for (int slot = 0; slot < 20; ++slot)
    {
        const BuiltinTextureIndex index = kSlotTextures[slot];
        SetSlot(values.textures[slot], FindBuiltin<Texture>(index));
    }
}

Texture2D* GetWhiteTexture()
{
    return FindBuiltin<Texture2D>(kBuiltinWhite);
}

Texture2D* GetBlackTexture()
{
    return FindBuiltin<Texture2D>(kBuiltinBlack);
}

Texture2D* GetAttenuationTexture()
{
    return FindBuiltin<Texture2D>(kBuiltinAttenuation);
}

Texture2D* GetHaloTexture()
{
    return FindBuiltin<Texture2D>(kBuiltinHalo);
}

Cubemap* GetBlackCubeTexture()
{
    return FindBuiltin<Cubemap>(kBuiltinBlackCube);
}

TextureID GetBlackTextureID()
{
    const Texture2D* const texture = GetBlackTexture();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetBlackCubeTextureID()
{
    const Cubemap* const texture = GetBlackCubeTexture();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetDefaultTextureID(const int dimension)
{
    // An out-of-range dimension gives 0, unlike GetDefaultTexEnv, which has to return a reference
    // and so clamps to the nearest entry: -1 reads entry 0 and 9 reads entry 5.
    return dimension >= 0 && dimension < kDimensionSlots ? gDefaultTextureIDs[dimension] : 0;
}

const BuiltinTextureEntry& GetDefaultTexEnv(const int dimension)
{
    return gDefaultTexEnvs[std::clamp(dimension, 0, kDimensionSlots - 1)];
}

// Exact, case-sensitive match; name must not be null. A result of 0 means either an unknown name
// or a texture that was not created.
int32_t GetBuiltinTextureInstanceID(const char* const name)
{
    for (int index = 0; index < kBuiltinTextureCount; ++index)
    {
        if (std::strcmp(name, kBuiltinTextureNames[index]) == 0)
            return gBuiltinInstanceIDs[index];
    }
    return 0;
}

// Forgets the textures without destroying them, so the next init pass creates a new set. The
// device's slots keep their old values until then. Restarting the generator makes the random
// rotation texture come out with the same pixels again.
void ResetBuiltinTexturesForTests()
{
    std::fill(std::begin(gBuiltinInstanceIDs), std::end(gBuiltinInstanceIDs), 0);
    std::fill(std::begin(gDefaultTextureIDs), std::end(gDefaultTextureIDs), 0);
    for (BuiltinTextureEntry& entry : gDefaultTexEnvs)
        entry = BuiltinTextureEntry{0, 0, kTexDimAny, -1};
    gRotationRandom = RotationRandom();
    gBuiltinTexturesInitialized = false;
}
