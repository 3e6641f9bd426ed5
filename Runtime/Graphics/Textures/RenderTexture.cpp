/*
 * Implements a texture that can be rendered into, kept as a description (size, formats, samples,
 * mipmaps) from which device surfaces are made on request. The setters for that description refuse
 * changes while surfaces exist. Create checks it against the device's capabilities, adjusts what
 * it can and makes the surfaces; Release destroys them and keeps the description, so Create can
 * run again. PostLoadSetup normalises the values and links the object into a shared list, which
 * ReleaseAllRenderTextures walks. InitializeClass installs the device hooks and the temporary
 * pool, and CleanupClass takes them down.
 */
#include "Runtime/Graphics/Textures/RenderTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
// Bytes per pixel of each RenderTextureFormat.
constexpr int kRTFormatBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
// Bytes per pixel of each depth format, 0 where there is no depth buffer.
constexpr int kDepthFormatBytes[kDepthFormatCount] = {0, 2, 4};

// Colour surface creation flags.
constexpr uint32_t kColorFlagPowerOfTwoMips = 0x02;
constexpr uint32_t kColorFlagSRGB = 0x04;
constexpr uint32_t kColorFlagDepthAsTexture = 0x40;
constexpr uint32_t kColorFlagGenerateMips = 0x80;
constexpr uint32_t kColorFlagResolveTarget = 0x200;
// Depth surface creation flags.
constexpr uint32_t kDepthFlagShadowMap = 0x08;
constexpr uint32_t kDepthFlagDepthOption = 0x20;
constexpr uint32_t kDepthFlagNoDepth = 0x40;

bool IsPowerOfTwoRTSide(const int value)
{
    // A power of two shares no bits with the number below it: 256 & 255 is 0, while 6 & 5 is 4.
    // Zero would pass that test, so it is excluded first.
    return value > 0 && (value & (value - 1)) == 0;
}

bool IsPowerOfTwoRTSize(const int width, const int height)
{
    return IsPowerOfTwoRTSide(width) && IsPowerOfTwoRTSide(height);
}

bool IsOpenGLRenderer(const GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

List<RenderTexture>& RenderTextureList()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static List<RenderTexture> list;
    return list;
}
} // namespace

bool IsDepthRTFormat(const int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

bool IsHalfFloatOrDepthRTFormat(const int format)
{
    return format == kRTFormatDepth || format == kRTFormatARGBHalf || format == kRTFormatShadowMap ||
           format == kRTFormatRGHalf || format == kRTFormatRHalf;
}

bool IsFloatRTFormat(const int format)
{
    return format == kRTFormatARGBFloat || format == kRTFormatRGFloat || format == kRTFormatRFloat;
}

// Estimates the bytes of one sample per pixel. For a 256 x 256 2D texture with 4-byte colour,
// 4-byte depth and supported mipmaps: 262144 + 87381 + 262144 = 611669.
int GetRenderTextureMemorySize(const int width, const int height, const int volumeDepth, const int colorFormat,
                               const int depthFormat, const int dimension, const bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A format outside the table counts as 0 bytes instead of reading past its end.
    int bytes = colorFormat >= 0 && colorFormat < kRTFormatCount ? kRTFormatBytes[colorFormat] : 0;
    // These formats keep their content in the depth texture, so only the depth bytes below are
    // counted.
    if ((colorFormat == kRTFormatDepth && caps.hasDepthRenderTextureAsDepthTexture) ||
        (colorFormat == kRTFormatShadowMap && caps.hasShadowMapRenderTextureAsDepthTexture))
        bytes = 0;
    int64_t color = int64_t(bytes) * width * height;
    if (dimension == kTexDimCube)
        color *= 6;
    else if (dimension == kTexDim3D)
        color *= volumeDepth;
    // Each level has a quarter of the pixels of the one before, so the levels after the first add
    // up to about a third of it.
    if (mipMap && caps.hasMipmappedRenderTextures)
        color += color / 3;
    const int depthBytes = depthFormat >= 0 && depthFormat < kDepthFormatCount ? kDepthFormatBytes[depthFormat] : 0;
    // Depth is counted once, whatever the number of cube faces or volume slices.
    const int64_t total = color + int64_t(width) * height * depthBytes;
    return int(std::min<int64_t>(total, INT32_MAX));
}

// Starts as a 256 x 256 2D texture without surfaces. The identifier for the depth texture is taken
// here, if a device exists, and given back in the destructor; the list node stays unlinked until
// PostLoadSetup.
RenderTexture::RenderTexture(const MemoryLabel label)
    : Texture(label), m_Width(256), m_Height(256), m_AntiAliasing(1), m_VolumeDepth(1), m_ColorFormat(kRTFormatARGB32),
      m_DepthFormat(kDepthFormat24), m_Dimension(kTexDim2D), m_DepthCompareMode(2), m_MipMap(false),
      m_GenerateMips(true), m_SRGB(false), m_DiscardOption(false), m_DepthOption(false), m_FlipOption(true),
      m_DepthTextureInUse(false), m_DepthTextureID(CreateTextureIDIfDeviceExists()), m_MemorySize(0), m_ListNode(this)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture()
{
    if (IsGfxDeviceAvailable() && m_DepthTextureID != 0)
        GetGfxDevice().FreeTextureID(m_DepthTextureID);
}

void RenderTexture::RegisterClassInfo()
{
    // The base class has to be known before this class is registered under its ID.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClassInfo();
    Object::RegisterClass(kClassID, Texture::kClassID, "RenderTexture", sizeof(RenderTexture),
                          &ProduceObject<RenderTexture>, false);
}

namespace
{
// Called through the hook that InitializeClass installs. The surface map is made first, then the
// active render target is cleared.
void SetUpRenderTargetsAtDeviceCreation()
{
    CreateRenderSurfaceMap();
    RenderTexture::SetActive(nullptr, 0, -1, 0);
}

// The device's API objects are gone: every texture is uploaded again.
void ReloadTexturesAfterDeviceLoss()
{
    ReloadAllTextures(true, true, false);
}
} // namespace

void RenderTexture::InitializeClass()
{
    SetGfxRenderTargetSetup(&SetUpRenderTargetsAtDeviceCreation);
    // Render textures are released and made again on their next use.
    SetDeviceResourceReloadHooks(DeviceResourceReloadHooks{&ReloadTexturesAfterDeviceLoss, &ReleaseAllRenderTextures});
    CreateTempRenderTexturePool();
}

void RenderTexture::CleanupClass()
{
    // The pool is emptied and destroyed while the surface map still exists, because releasing a
    // render texture unregisters its surfaces. The hooks are cleared last.
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
    {
        pool->ReleaseStale(0);
        pool->ReleaseAll();
    }
    DestroyTempRenderTexturePool();
    DestroyRenderSurfaceMap();
    SetDeviceResourceReloadHooks(DeviceResourceReloadHooks{});
    SetGfxRenderTargetSetup(nullptr);
}

List<RenderTexture>& RenderTexture::GetRenderTextures()
{
    return RenderTextureList();
}

void RenderTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
    // Has to follow the reset of the settings, which would otherwise undo the clamp mode that the
    // constructor also sets.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    // Calls NamedObject directly and not Texture, so the texture settings are transferred
    // explicitly at the end. The dimension and volume depth are not transferred; a loaded object
    // keeps the values it already had.
    NamedObject::Transfer(transfer);
    // Reads store the values as they stand; PostLoadSetup normalises them.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // Brings the stream back to an aligned position after the run of bools, before the settings
    // follow.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_TRANSFERS(RenderTexture, "RenderTexture", 2)

bool RenderTexture::RefuseWhenCreated(const char* const message) const
{
    // Shared guard of the setters: true means the texture already has surfaces, the error was
    // logged and the caller must leave its field alone.
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::UpdateTexelSizeAndMipCount(const bool mipMap)
{
    // Called after every size or mipmap change to keep the derived values in step. A zero side
    // returns early, which avoids the division and leaves one level with the old texel size. A
    // width of 256 gives a texel size of 1 / 256.
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    if (mipMap)
        m_MipCount = MipLevelCount3D(m_Width, m_Height, 1);
}

void RenderTexture::SetWidth(const int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetHeight(const int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetAntiAliasing(const int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetColorFormat(int format)
{
    // Replaced before the range check, so the field holds the device's actual format. The default
    // HDR format is not replaced here; Create resolves it.
    if (format == kRTFormatDefault)
        format = GetGfxDevice().GetDefaultRTFormat();
    ErrorAndReturnIf(format < 0 || format >= kRTFormatCount, "Invalid RenderTextureFormat!");
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_ColorFormat = format;
    // Depth formats are sampled without anisotropic filtering; ApplySettings enforces the same
    // rule.
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(const int format)
{
    ErrorAndReturnIf(format < 0 || format >= kDepthFormatCount, "Invalid DepthBufferFormat!");
    if (RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(const int dimension)
{
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetVolumeDepth(const int depth)
{
    if (RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

// Turns a request for mipmaps into what the device allows for the current dimension. The answer
// can change when the dimension does, which is why Create asks again instead of relying on the
// stored flag.
bool RenderTexture::ResolveMipMapFlag(const bool mipMap) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool result = mipMap && caps.hasMipmappedRenderTextures;
    if (m_Dimension == kTexDimCube && caps.forbidsMipmappedCubeRenderTextures)
        result = false;
    if (m_Dimension == kTexDim3D && caps.forbidsMipmappedVolumeRenderTextures)
        result = false;
    return result;
}

void RenderTexture::SetMipMap(const bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    m_MipMap = ResolveMipMapFlag(mipMap);
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    // Manual generation is turned back to automatic with a warning, not refused. The test uses the
    // mipmap flag and depth format as they are at this call, so set those first.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer",
                            GetInstanceID());
        generate = true;
    }
    if (RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGB(const bool sRGB)
{
    if (RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    // The request is dropped silently unless the active colour space is 1 and the format is not
    // the device's default HDR format. It is judged against the current colour format, so set that
    // first.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != GetGfxDevice().GetDefaultHDRRTFormat();
}

void RenderTexture::SetDepthCompareMode(const int mode)
{
    // Unlike the setters above, this one works on a texture that already has surfaces and passes
    // the new mode on at once. It does nothing for formats other than the shadow map.
    if (m_ColorFormat != kRTFormatShadowMap || mode == m_DepthCompareMode)
        return;
    m_DepthCompareMode = mode;
    ApplySettings();
}

// True when the texture that shaders sample is the depth surface itself; Create then gives m_TexID
// to the depth surface and not to the colour surface.
bool RenderTexture::IsDepthAsTexture() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == kRTFormatDepth && caps.hasDepthRenderTextureAsDepthTexture) ||
           (m_ColorFormat == kRTFormatShadowMap && caps.hasShadowMapRenderTextureAsDepthTexture);
}

int RenderTexture::GetRuntimeMemorySize() const
{
    return GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension,
                                      m_MipMap) *
           m_AntiAliasing;
}

void RenderTexture::ApplySettings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsOpenGLRenderer(GetGfxDevice().GetRenderer()))
    {
        // On OpenGL renderers a format the device can't filter falls back to nearest sampling.
        // This overwrites the stored filter mode, so the earlier choice is not restored later.
        const bool pointOnly =
            (IsHalfFloatOrDepthRTFormat(m_ColorFormat) && !caps.hasHalfFloatRenderTextureFiltering) ||
            (IsFloatRTFormat(m_ColorFormat) && !caps.hasFloatRenderTextureFiltering) ||
            (m_ColorFormat == kRTFormatDepth && !caps.hasDepthRenderTextureFiltering);
        if (pointOnly)
            m_TextureSettings.m_FilterMode = kTexFilterNearest;
    }
    if (IsDepthRTFormat(m_ColorFormat) || m_DepthTextureInUse)
        m_TextureSettings.m_Aniso = 0;
    const bool nonPowerOfTwo = !IsPowerOfTwoRTSize(m_Width, m_Height);
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), m_ColorSpace, GetDepthCompareMode(), nonPowerOfTwo);
    // The separate depth texture has its own identifier and needs the same settings applied to it.
    if (m_DepthTextureInUse)
        m_TextureSettings.Apply(m_DepthTextureID, GetDimension(), HasMipMap(), m_ColorSpace, GetDepthCompareMode(),
                                nonPowerOfTwo);
}

// Makes the surfaces from the description, or returns true at once if they exist. The checks come
// first, so a refused description leaves no surfaces, but a reduced size or changed depth format
// is written back to the fields.
bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderTextures)
        return false;
    if (IsCreated())
        return true;
    const int32_t instanceID = GetInstanceID();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", instanceID);
        return false;
    }
    if (m_Dimension == kTexDimCube && (m_Width != m_Height || !IsPowerOfTwoRTSide(m_Width)))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          instanceID);
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    // Clamped only for the size query; the colour format field itself is range checked further
    // down.
    const RenderTextureFormat requestedFormat = RenderTextureFormat(std::clamp(m_ColorFormat, 0, kRTFormatCount - 1));
    const DepthBufferFormat depthFormat = DepthBufferFormat(std::clamp(m_DepthFormat, 0, kDepthFormatCount - 1));
    // A size that is too large fails for non-power-of-two textures, while power-of-two ones are
    // halved until they fit. If the device accepts sides up to 4096, 8192 x 2048 becomes 4096 x
    // 1024.
    if (!device.IsRenderSizeSupported(m_Width, m_Height, requestedFormat, depthFormat))
    {
        if (!IsPowerOfTwoRTSize(m_Width, m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", instanceID);
            return false;
        }
        // The halving below stops at 4, so it could never reach a limit this small.
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", instanceID);
            return false;
        }
        // Both sides halve together and stop at 4, so the loop ends.
        while (!device.IsRenderSizeSupported(m_Width, m_Height, requestedFormat, depthFormat) &&
               (m_Width > 4 || m_Height > 4))
        {
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    // The range tests come first because the format is then used as an index.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount || !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", instanceID);
        return false;
    }
    // Taken after the size reduction, so it describes the size the surfaces will really have.
    const bool powerOfTwo = IsPowerOfTwoRTSize(m_Width, m_Height);
    if (!powerOfTwo && caps.npotRenderTextureSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", instanceID);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", instanceID);
        return false;
    }
    if (m_Dimension == kTexDim3D && !(caps.has3DTextures && caps.hasRenderTo3DTexture))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", instanceID);
        return false;
    }

    const bool depthAsTexture = IsDepthAsTexture();
    // Here the depth buffer is the texture's whole content, so it can't be left out.
    if (depthAsTexture && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                            "Changing to a 16 bit depth buffer.",
                            instanceID);
        m_DepthFormat = kDepthFormat16;
    }

    const bool mipMap = ResolveMipMapFlag(m_MipMap);
    // The default formats are resolved into a local, so the field keeps the symbolic value and a
    // later Create asks the device again.
    RenderTextureFormat colorFormat = RenderTextureFormat(m_ColorFormat);
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = device.GetDefaultHDRRTFormat();
    else if (colorFormat == kRTFormatDefault)
        colorFormat = device.GetDefaultRTFormat();

    int samples = 1;
    if (caps.hasMultisampleRenderbuffers && m_Dimension == kTexDim2D)
    {
        samples = std::clamp(m_AntiAliasing, 1, 8);
        // Bit n of a mask stands for support of n samples, and both colour and depth must have it.
        // With a request of 8, colour mask 0x16 and depth mask 0x06, 8 fails in both, 4 fails for
        // depth, and 2 is used.
        const uint32_t colorMask = m_SRGB ? caps.sampleCountMaskSRGB[colorFormat] : caps.sampleCountMask[colorFormat];
        const uint32_t depthMask = caps.depthSampleCountMask[m_DepthFormat];
        while (samples > 1 && (((colorMask >> samples) & 1u) == 0 || ((depthMask >> samples) & 1u) == 0))
            samples = samples <= 3 ? 1 : samples / 2;
    }
    const bool multisampled = samples > 1;

    TextureID colorTexture = 0;
    TextureID resolvedTexture = 0;
    TextureID depthTexture = 0;
    // An earlier Create may have set this, and the settings below must not reach an unused depth
    // texture.
    m_DepthTextureInUse = false;
    if (depthAsTexture)
    {
        // A multisampled depth surface gets no texture identifier.
        depthTexture = multisampled ? 0 : m_TexID;
    }
    else
    {
        // m_TexID goes to the surface that will be sampled: the colour surface itself, or the
        // separate resolve surface when the device does not resolve multisampled surfaces on its
        // own.
        if (!multisampled || caps.hasMultisampleAutoResolve)
            colorTexture = m_TexID;
        else
            resolvedTexture = m_TexID;
        // A plain 2D texture with a depth buffer also exposes that buffer under its own identifier
        // where the device can sample depth.
        if (!multisampled && m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone &&
            caps.hasSampleableDepthBuffer && !caps.forbidsSampleableDepthBuffer)
        {
            depthTexture = m_DepthTextureID;
            m_DepthTextureInUse = true;
        }
    }

    uint32_t colorFlags = 0;
    if (m_GenerateMips)
        colorFlags |= kColorFlagGenerateMips;
    // Uses the resolved mipmap flag and leaves out multisampled and non-power-of-two textures; the
    // mip count near the end uses the same condition.
    if (powerOfTwo && mipMap && !multisampled)
        colorFlags |= kColorFlagPowerOfTwoMips;
    if (m_SRGB)
        colorFlags |= kColorFlagSRGB;
    if (depthAsTexture)
        colorFlags |= kColorFlagDepthAsTexture;
    const TextureDimension dimension = TextureDimension(m_Dimension);
    // Made even when depth is the texture; the identifier is then 0 and the flags say so.
    m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth, dimension,
                                                    colorFormat, colorFlags);
    // The single-sample counterpart of the multisampled colour surface, with the same size and
    // format.
    if (multisampled && !caps.hasMultisampleAutoResolve && !depthAsTexture)
        m_ResolvedColorHandle =
            device.CreateRenderColorSurface(resolvedTexture, m_Width, m_Height, 1, m_VolumeDepth, dimension,
                                            colorFormat, colorFlags | kColorFlagResolveTarget);

    // Each Create puts a shadow map back to compare mode 0, so a different mode has to be set
    // afterwards.
    if (m_ColorFormat == kRTFormatShadowMap)
        m_DepthCompareMode = 0;
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kDepthFlagShadowMap;
    if (m_DepthOption)
        depthFlags |= kDepthFlagDepthOption;
    // A depth surface is requested even without a depth format, marked by this flag, because both
    // handles must be valid below.
    if (depthTexture == 0 && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kDepthFlagNoDepth;
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, dimension,
                                                    DepthBufferFormat(m_DepthFormat), depthFlags);

    if (!m_ColorHandle.IsValid() || !m_DepthHandle.IsValid())
    {
        ErrorStringObject("RenderTexture.Create failed", instanceID);
        // Nothing has been added to the frame statistics yet and m_MemorySize is still 0, so
        // Release subtracts nothing.
        Release();
        return false;
    }

    // The amount is remembered so that Release subtracts exactly what was added here, whatever the
    // fields say by then.
    m_MemorySize = GetRuntimeMemorySize();
    device.GetFrameStats().renderTextureMemory += m_MemorySize;
    // Both identifiers lead back to this object, the depth one only when it is in use.
    TextureIDMap::Insert(m_TexID, this);
    if (m_DepthTextureInUse)
        TextureIDMap::Insert(m_DepthTextureID, this);
    if (m_DiscardOption)
    {
        device.EndRenderingToSurface(m_ColorHandle, 2, -4);
        device.EndRenderingToSurface(m_DepthHandle, 2, -4);
    }
    device.SetRenderSurfaceName(m_ColorHandle, GetName());
    device.SetRenderSurfaceName(m_DepthHandle, GetName());
    RegisterRenderSurface(m_ColorHandle, this);
    RegisterRenderSurface(m_DepthHandle, this);
    // The colour space and mip count are settled before ApplySettings, which passes the colour
    // space on to the sampler settings.
    m_ColorSpace = m_SRGB ? 1 : 0;
    UpdateTexelSizeAndMipCount(powerOfTwo && mipMap && !multisampled);
    ApplySettings();
    return true;
}

// Destroys the surfaces but keeps the description. It also goes on when only the resolve surface
// is valid, as a partly failed Create can leave it.
void RenderTexture::Release()
{
    if (!IsCreated() && !m_ResolvedColorHandle.IsValid())
        return;
    // The surfaces leave the map while their handles still identify them.
    UnregisterRenderSurface(m_ColorHandle);
    UnregisterRenderSurface(m_DepthHandle);
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().renderTextureMemory -= m_MemorySize;
    m_MemorySize = 0;
    // The camera code is told before the surfaces are destroyed, so it can let go of them first.
    if (GetRenderTextureCameraHooks().renderTextureReleased != nullptr)
        GetRenderTextureCameraHooks().renderTextureReleased(this);
    device.DestroyRenderSurface(m_ColorHandle);
    device.DestroyRenderSurface(m_ResolvedColorHandle);
    device.DestroyRenderSurface(m_DepthHandle);
    // Cleared handles let a later Create start afresh.
    m_ColorHandle.Reset();
    m_ResolvedColorHandle.Reset();
    m_DepthHandle.Reset();
}

// The release for textures that may still be in use: one that is the active target is reported and
// deactivated first, so rendering does not continue into destroyed surfaces.
void RenderTexture::ReleaseChecked()
{
    if (!IsCreated())
        return;
    if (GetActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        SetActive(nullptr, 0, -1, 0);
    }
    Release();
}

void ReleaseAllRenderTextures()
{
    // Clearing the active target up front keeps ReleaseChecked from reporting an error for it.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    List<RenderTexture>& list = RenderTexture::GetRenderTextures();
    // Releasing destroys surfaces but leaves the nodes linked, so moving on from the current node
    // still works and the textures stay listed for the next time.
    for (ListNode<RenderTexture>* node = list.first(); node != nullptr && node != list.end(); node = node->GetNext())
        node->GetOwner()->ReleaseChecked();
}

// Brings values that were stored unchecked into the ranges the other methods expect, then links
// the object into the shared list.
void RenderTexture::PostLoadSetup(const int mode)
{
    Texture::PostLoadSetup(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    // Values between the usual counts can pass: a 3 stays 3 here, and Create drops it to 1 if the
    // device lacks that count.
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square, so the width decides.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    // Repeat wrapping is kept only for power-of-two sizes, and depth formats are always clamped.
    if ((!IsPowerOfTwoRTSize(m_Width, m_Height) && m_TextureSettings.m_WrapMode == kTexWrapRepeat) ||
        IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    RenderTextureList().push_front(m_ListNode);
    // Runs last because the sides and the mipmap flag may have changed above.
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::PrepareForDelete()
{
    // The surfaces go first, while the object is still complete and the base class has not yet
    // cleaned up.
    ReleaseChecked();
    if (GetRenderTextureCameraHooks().renderTextureDeleted != nullptr)
        GetRenderTextureCameraHooks().renderTextureDeleted(this);
    m_ListNode.RemoveFromList();
    // Release leaves the identifiers in the map, so the depth entry has to be removed here, or it
    // would still lead to a deleted object. The destructor frees the identifier itself.
    TextureIDMap::Remove(m_DepthTextureID);
    Texture::PrepareForDelete();
}
