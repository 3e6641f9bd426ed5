/*
 * Connects the script texture classes to the native ones through static functions registered by
 * name. Each call on an existing texture first turns the script wrapper into its native object,
 * and the Texture2D pixel calls go through ReadableTexture, which raises before any texel is
 * touched. Creation runs the other way: a native Texture2D is built and initialised, and only then
 * bound to the waiting wrapper. Temporary render textures are borrowed from a shared pool and
 * handed back to it. Errors reach the script as raised exceptions, except for a bad GetPixels
 * block, which is logged.
 */
#include "Runtime/Graphics/Textures/TextureBindings.h"

#include <cstdint>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// Mode given to PostLoadSetup for a texture that a script has just created.
constexpr int kCreatedByScript = 4;
// Creation flag of temporary render textures asked for by scripts.
constexpr uint32_t kScriptTemporaryFlags = 2;

// The texture behind the wrapper when its CPU pixels may be touched; raises
// otherwise, and for a null or destroyed wrapper.
Texture2D* ReadableTexture(const ScriptingObjectArg self)
{
    Texture2D* const texture = self.GetNativeOrThrow<Texture2D>();
    // The callers use the returned pointer without a check, so this raise must not come back here.
    if (!texture->GetIsReadable())
        RaiseDerozException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture->GetName());
    return texture;
}

ScriptingArray NewColorArray(const uintptr_t length)
{
    // The element size is that of the native ColorRGBAf, because the callers treat the array's
    // storage as a run of these structs. A length of 0 gives an empty array rather than null.
    return ScriptingArrayNew(GetCoreScriptingClasses().color, static_cast<int>(sizeof(ColorRGBAf)), length);
}

int Texture_Internal_GetWidth(const ScriptingObjectArg self)
{
    // GetDataWidth is virtual, so this one call serves the different texture kinds; a Texture3D
    // answers with its m_Width.
    return self.GetNativeOrThrow<Texture>()->GetDataWidth();
}

int Texture_Internal_GetHeight(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<Texture>()->GetDataHeight();
}

// Builds the native texture in a fixed order: create, reset, initialise, set the colour space,
// bind to the wrapper, finish with PostLoadSetup. The wrapper is bound only after InitTexture
// succeeds, so a failed call leaves self without a link to a destroyed object.
void Texture2D_Internal_Create(const ScriptingObject self, const int width, const int height, const int format,
                               const bool mipmap, const bool linear, void* const nativeTexture)
{
    Object* const object =
        Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        RaiseDerozException("%s", "Failed to create texture because of invalid parameters.");
    // The cast needs no type check, as the object was created with the class identifier of
    // Texture2D.
    Texture2D* const texture = static_cast<Texture2D*>(object);
    texture->Reset();
    const int32_t flags = mipmap ? Texture2D::kInitMipChain : 0;
    // The format comes from the script as a plain int and is cast unchecked; a false result from
    // InitTexture is what turns into the script's exception.
    if (!texture->InitTexture(width, height, TextureFormat(format), flags, 1, -1, nativeTexture))
    {
        // Destroyed before the raise, because nothing after the raise runs and no wrapper owns the
        // object yet.
        DestroyObjectNow(texture);
        RaiseDerozException("%s", "Failed to create texture because of invalid parameters.");
    }
    texture->SetColorSpaceSetting(linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
    BindScriptingWrapper(self, texture);
    texture->PostLoadSetup(kCreatedByScript);
}

ScriptingObject Texture2D_get_whiteTexture()
{
    return GetOrCreateScriptingWrapper(GetWhiteTexture());
}

void Texture2D_INTERNAL_CALL_SetPixel(const ScriptingObjectArg self, const int x, const int y,
                                      const ColorRGBAf* const color)
{
    // Level 0 is the one written. The texture is checked before the colour pointer, so an
    // unreadable texture is reported first.
    ReadableTexture(self)->SetPixel(0, x, y, *ScriptingArgumentCheckNotNull(color));
}

void Texture2D_INTERNAL_CALL_GetPixel(const ScriptingObjectArg self, const int x, const int y, ColorRGBAf* const value)
{
    Texture2D* const texture = ReadableTexture(self);
    *ScriptingArgumentCheckNotNull(value) = texture->GetPixel(0, x, y);
}

void Texture2D_INTERNAL_CALL_GetPixelBilinear(const ScriptingObjectArg self, const float u, const float v,
                                              ColorRGBAf* const value)
{
    // Fetched in its own statement so that an unreadable texture raises before anything is sampled
    // or written to value.
    Texture2D* const texture = ReadableTexture(self);
    *ScriptingArgumentCheckNotNull(value) = texture->GetPixelBilinear(0, u, v);
}

// Passes the real array length along with the block size, since neither the block nor the mip
// level is compared with the array here.
void Texture2D_SetPixels(const ScriptingObjectArg self, const int x, const int y, const int blockWidth,
                         const int blockHeight, const ScriptingArray colors, const int mip)
{
    Texture2D* const texture = ReadableTexture(self);
    const int length = ScriptingArrayLength(colors);
    // An empty array has no element 0 to point at, so null goes with a length of 0.
    const ColorRGBAf* const data =
        length != 0 ? static_cast<const ColorRGBAf*>(ScriptingArrayElementPtr(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    texture->SetPixels(x, y, blockWidth, blockHeight, length, data, mip, 0);
}

// A block with a side of 0 or less, or more than 2^31 pixels, gives an empty
// array after a log: its array could not be allocated or indexed.
ScriptingArray Texture2D_GetPixels(const ScriptingObjectArg self, const int x, const int y, const int blockWidth,
                                   const int blockHeight, const int mip)
{
    Texture2D* const texture = ReadableTexture(self);
    // Multiplied in 64 bits because a 32-bit product could wrap past the check: 65536 x 65536 is
    // 2^32, which would become 0.
    const int64_t count = int64_t(blockWidth) * int64_t(blockHeight);
    // The sides are tested one by one as well, since two negative sides give a positive product:
    // -2 x -3 is 6.
    if (blockWidth <= 0 || blockHeight <= 0 || count > INT32_MAX)
    {
        ErrorStringObject(FormatString("GetPixels: invalid block size %dx%d on texture '%s'", blockWidth, blockHeight,
                                       texture->GetName()),
                          texture->GetInstanceID());
        return NewColorArray(0);
    }
    const ScriptingArray array = NewColorArray(static_cast<uintptr_t>(count));
    // A null array is returned to the caller as it is, with no pixels read.
    if (array != nullptr)
        texture->GetPixels(x, y, blockWidth, blockHeight, mip,
                           static_cast<ColorRGBAf*>(ScriptingArrayElementPtr(array, 0, sizeof(ColorRGBAf))), 0);
    return array;
}

void Texture2D_Apply(const ScriptingObjectArg self, const bool updateMipmaps, const bool makeNoLongerReadable)
{
    // The texture must be readable here too, even when the mip levels are not to be rebuilt.
    ReadableTexture(self)->Apply(updateMipmaps, makeNoLongerReadable);
}

// 0 (no depth buffer), 1 (16-bit depth) or 2 (depth and stencil).
int DepthCodeOfBits(const int bits)
{
    // Counts up to 16 share one code: 1 and 16 both give 1, while 17, 24 and 32 give 2. Negative
    // counts are treated like 0.
    if (bits <= 0)
        return 0;
    return bits <= 16 ? 1 : 2;
}

ScriptingObject RenderTexture_GetTemporary(const int width, const int height, const int depthBits, const int format,
                                           const int readWrite, const int antiAliasing)
{
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    // Without a pool the script gets null instead of an exception.
    if (pool == nullptr)
        return nullptr;
    // The script's depth bits are turned into the pool's code, while the size, format, read-write
    // mode and antialiasing go through unchanged.
    return GetOrCreateScriptingWrapper(pool->Acquire(width, height, DepthCodeOfBits(depthBits), format,
                                                     kScriptTemporaryFlags, readWrite, antiAliasing));
}

void RenderTexture_ReleaseTemporary(const ScriptingObjectArg texture)
{
    // Uses the cached pointer as it is, unlike the calls that go through GetNativeOrThrow. The
    // cast does not check the type, so the wrapper has to belong to a RenderTexture. With no pool
    // the call does nothing.
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
        pool->Release(static_cast<RenderTexture*>(texture.GetCachedPtr()));
}

int RenderTexture_Internal_GetWidth(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<RenderTexture>()->GetDataWidth();
}

int RenderTexture_Internal_GetHeight(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<RenderTexture>()->GetDataHeight();
}
} // namespace

void RegisterTextureBindings()
{
    // Each string must equal the class and method name declared on the script side, and each
    // function's parameters must match that declaration; the C++ compiler can check neither. A
    // renamed or changed function therefore has to be changed on both sides.
    RegisterInternalCall("DerozEngine.Texture::Internal_GetWidth", &Texture_Internal_GetWidth);
    RegisterInternalCall("DerozEngine.Texture::Internal_GetHeight", &Texture_Internal_GetHeight);
    RegisterInternalCall("DerozEngine.Texture2D::Internal_Create", &Texture2D_Internal_Create);
    RegisterInternalCall("DerozEngine.Texture2D::get_whiteTexture", &Texture2D_get_whiteTexture);
    RegisterInternalCall("DerozEngine.Texture2D::INTERNAL_CALL_SetPixel", &Texture2D_INTERNAL_CALL_SetPixel);
    RegisterInternalCall("DerozEngine.Texture2D::INTERNAL_CALL_GetPixel", &Texture2D_INTERNAL_CALL_GetPixel);
    RegisterInternalCall("DerozEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear",
                         &Texture2D_INTERNAL_CALL_GetPixelBilinear);
    RegisterInternalCall("DerozEngine.Texture2D::SetPixels", &Texture2D_SetPixels);
    RegisterInternalCall("DerozEngine.Texture2D::GetPixels", &Texture2D_GetPixels);
    RegisterInternalCall("DerozEngine.Texture2D::Apply", &Texture2D_Apply);
    RegisterInternalCall("DerozEngine.RenderTexture::GetTemporary", &RenderTexture_GetTemporary);
    RegisterInternalCall("DerozEngine.RenderTexture::ReleaseTemporary", &RenderTexture_ReleaseTemporary);
    RegisterInternalCall("DerozEngine.RenderTexture::Internal_GetWidth", &RenderTexture_Internal_GetWidth);
    RegisterInternalCall("DerozEngine.RenderTexture::Internal_GetHeight", &RenderTexture_Internal_GetHeight);
}
