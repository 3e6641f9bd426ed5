// Script and engine access to a 2D texture's CPU pixels.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/RenderSurface.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/PixelAccess.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureLevels.h"

namespace
{
const ColorRGBAf kPixelAccessFailureColor(1.0f, 1.0f, 1.0f, 1.0f);

PixelAccessImage ToPixelAccessImage(const TextureLevel& level, const TextureFormat format)
{
    return PixelAccessImage{level.bytes, size_t(level.byteCount), level.width, level.height, format};
}

// Decodes a compressed level into RGBA32 of whole multiples of the format's
// minimum size; the level's true size sits in its top-left corner.
bool DecodeLevelToRGBA32(const TextureLevel& level, const TextureFormat format, const int mip,
                         dynamic_array<uint8_t>& decoded, int32_t& decodedWidth, int32_t& decodedHeight)
{
    const int32_t minimum = std::max(4, TextureFormatMinimumSize(format));
    decodedWidth = (std::max(level.width, minimum) + minimum - 1) / minimum * minimum;
    decodedHeight = (std::max(level.height, minimum) + minimum - 1) / minimum * minimum;
    decoded.resize_uninitialized(size_t(decodedWidth) * size_t(decodedHeight) * 4);
    return DecompressImage(format, level.width, level.height, mip, level.bytes, size_t(level.byteCount), decodedWidth,
                           decodedHeight, decoded.data());
}
} // namespace

void Texture2D::LogPixelAccessError(const char* message) const
{
    ErrorStringObject(message, GetInstanceID());
}

bool Texture2D::CheckHasPixelData() const
{
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    EngineString message;
    if (m_TexData != nullptr)
        message = FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->GetWidth(),
                               m_TexData->GetHeight());
    else if (m_IsReadable)
        message = FormatString("Texture '%s' has no data", GetName());
    else
        message = FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                               "can make the texture readable in the Texture Import Settings.",
                               GetName());
    LogMessageOnce(std::string_view(message.c_str(), message.size()), kLogModeError, GetInstanceID());
    return false;
}

bool Texture2D::CheckImageIndex(const int image, const char* operation) const
{
    const int count = GetImageCount();
    if (image >= 0 && image < count)
        return true;
    LogPixelAccessError(
        FormatString("%s called on an undefined image (valid values are 0 - %d", operation, count - 1).c_str());
    return false;
}

void Texture2D::SetPixel(const int image, const int x, const int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "SetPixel"))
        return;
    ImageView view;
    if (!GetWritableLevel(image, 0, view))
    {
        if (IsCompressedTextureFormat(m_TexData->GetFormat()))
            LogPixelAccessError(
                "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
        else
            LogPixelAccessError("Unable to retrieve image reference");
        return;
    }
    SetImagePixel(view, x, y, m_TextureSettings.m_WrapMode == kTexWrapClamp, color);
}

void Texture2D::SetPixels(const int x, const int y, const int blockWidth, const int blockHeight,
                          const int64_t colorCount, const ColorRGBAf* colors, const int mip, const int image)
{
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckHasPixelData())
        return;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        LogPixelAccessError("Invalid mip level");
        return;
    }
    if (!CheckImageIndex(image, "SetPixels"))
        return;
    UnshareTextureData();
    const TextureLevel level = GetTextureLevel(*m_TexData, image, mip);
    SetImagePixels(ToPixelAccessImage(level, m_TexData->GetFormat()), x, y, blockWidth, blockHeight, colorCount,
                   colors);
}

void Texture2D::SetPixels32(const int mip, const ColorRGBA32* colors, const int64_t count)
{
    ImageView view;
    if (m_TexData == nullptr || colors == nullptr || !GetWritableLevel(0, mip, view))
        return;
    if (count != int64_t(view.GetWidth()) * view.GetHeight())
        return;
    const ImageView source(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, TextureFormat::RGBA32,
                           const_cast<ColorRGBA32*>(colors));
    view.Blit(source, kImageBlitCopy);
}

ColorRGBAf Texture2D::GetPixel(const int image, const int x, const int y) const
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "GetPixel"))
        return kPixelAccessFailureColor;
    const TextureLevel level = GetTextureLevel(*m_TexData, image, 0);
    if (level.bytes == nullptr)
        return kPixelAccessFailureColor;
    return GetImagePixel(ToPixelAccessImage(level, m_TexData->GetFormat()),
                         m_TextureSettings.m_WrapMode == kTexWrapClamp, x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(const int image, const float u, const float v) const
{
    if (!CheckHasPixelData() || !CheckImageIndex(image, "GetPixelBilinear"))
        return kPixelAccessFailureColor;
    const TextureLevel level = GetTextureLevel(*m_TexData, image, 0);
    if (level.bytes == nullptr)
        return kPixelAccessFailureColor;
    return GetImagePixelBilinear(ToPixelAccessImage(level, m_TexData->GetFormat()),
                                 m_TextureSettings.m_WrapMode == kTexWrapClamp, u, v);
}

bool Texture2D::GetPixels(const int x, const int y, const int blockWidth, const int blockHeight, const int mip,
                          ColorRGBAf* colors, const int image) const
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckHasPixelData())
        return false;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        LogPixelAccessError("Invalid mip level");
        return false;
    }
    if (!CheckImageIndex(image, "GetPixels"))
        return false;
    const TextureLevel level = GetTextureLevel(*m_TexData, image, mip);
    return GetImagePixels(ToPixelAccessImage(level, m_TexData->GetFormat()), x, y, blockWidth, blockHeight, colors);
}

bool Texture2D::GetPixels(const int x, const int y, const int blockWidth, const int blockHeight, const int mip,
                          ColorRGBA32* colors, const int image) const
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckHasPixelData())
        return false;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        LogPixelAccessError("Invalid mip level");
        return false;
    }
    if (!CheckImageIndex(image, "GetPixels"))
        return false;
    const TextureLevel level = GetTextureLevel(*m_TexData, image, mip);
    return GetImagePixels32(ToPixelAccessImage(level, m_TexData->GetFormat()), x, y, blockWidth, blockHeight, colors);
}

bool Texture2D::GetPixels32(const int mip, ColorRGBA32* buffer, const int64_t bufferPixels) const
{
    if (m_TexData == nullptr)
        return false;
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0)
    {
        LogPixelAccessError(FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)",
                                         m_TexData->GetWidth(), m_TexData->GetHeight())
                                .c_str());
        return false;
    }
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        LogPixelAccessError("Invalid mip level");
        return false;
    }
    const TextureFormat format = m_TexData->GetFormat();
    const TextureLevel level = GetTextureLevel(*m_TexData, 0, mip);
    const auto reportShortBuffer = [bufferPixels](const int32_t width, const int32_t height)
    {
        ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                 int(bufferPixels), width, height));
    };

    ImageView view;
    if (m_TexData->GetMipImage(0, mip, view))
    {
        if (buffer == nullptr || bufferPixels < int64_t(view.GetWidth()) * view.GetHeight())
        {
            reportShortBuffer(view.GetWidth(), view.GetHeight());
            return false;
        }
        ImageView(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, TextureFormat::RGBA32, buffer)
            .Blit(view, kImageBlitCopy);
        return true;
    }
    if (!IsCompressedTextureFormat(format) || level.bytes == nullptr)
        return false;

    const int32_t minimum = TextureFormatMinimumSize(format);
    const int32_t width = std::max(level.width, minimum);
    const int32_t height = std::max(level.height, minimum);
    if (buffer == nullptr || bufferPixels < int64_t(width) * height)
    {
        reportShortBuffer(width, height);
        return false;
    }
    if (width % minimum == 0 && height % minimum == 0)
        return DecompressImage(format, level.width, level.height, mip, level.bytes, size_t(level.byteCount), width,
                               height, reinterpret_cast<uint8_t*>(buffer));
    dynamic_array<uint8_t> decoded(MemoryLabel::TempAlloc);
    int32_t decodedWidth = 0;
    int32_t decodedHeight = 0;
    if (!DecodeLevelToRGBA32(level, format, mip, decoded, decodedWidth, decodedHeight))
        return false;
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(reinterpret_cast<uint8_t*>(buffer) + size_t(row) * width * 4,
                    decoded.data() + size_t(row) * decodedWidth * 4, size_t(width) * 4);
    return true;
}

bool Texture2D::ExtractImage(ImageView& destination, const int blitMode, const bool chooseLevel, const int image)
{
    if (m_TexData == nullptr || m_TexData->GetDataSize() == 0)
    {
        LogPixelAccessError("Texture is not accessible.");
        return false;
    }
    int level = 0;
    if (chooseLevel)
        level = std::min(ChooseMipLevelForSize(m_TexData->GetWidth(), m_TexData->GetHeight(), destination.GetWidth(),
                                               destination.GetHeight()),
                         m_TexData->GetMipCount() - 1);
    const TextureFormat format = m_TexData->GetFormat();
    const TextureLevel source = GetTextureLevel(*m_TexData, image, level);
    if (source.bytes == nullptr)
        return false;

    dynamic_array<uint8_t> decoded(MemoryLabel::TempAlloc);
    ImageView sourceView;
    if (IsCompressedTextureFormat(format))
    {
        int32_t decodedWidth = 0;
        int32_t decodedHeight = 0;
        if (!DecodeLevelToRGBA32(source, format, level, decoded, decodedWidth, decodedHeight))
            return false;
        sourceView = ImageView(source.width, source.height, decodedWidth * 4, TextureFormat::RGBA32, decoded.data());
    }
    else
    {
        sourceView = ImageView(source.width, source.height, int32_t(TextureFormatRowBytes(source.width, format)),
                               format, source.bytes);
    }
    if (blitMode != kImageBlitCopy)
    {
        destination.Blit(sourceView, blitMode);
        return true;
    }
    destination.Blit(sourceView, kImageBlitCopy);
    PadImageEdges(destination, std::min(source.width, destination.GetWidth()),
                  std::min(source.height, destination.GetHeight()));
    return true;
}

void Texture2D::ReadPixels(const int image, int sourceX, int sourceY, int width, int height, const int destinationX,
                           const int destinationY, const bool flip, const bool rebuildMips)
{
    if (destinationX < 0 || destinationY < 0 || destinationX >= m_Width || destinationY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        LogPixelAccessError("Negative read pixels rectangle width|height");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle target = device.GetActiveRenderColorSurface(0);
    if (!device.IsInsideFrame() && (!target.IsValid() || target.object->backBuffer))
        LogPixelAccessError("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                            "frame.");
    if (image < 0 || image >= GetImageCount())
    {
        LogPixelAccessError(
            FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, GetImageCount() - 1)
                .c_str());
        return;
    }
    const TextureFormat format = m_TexData->GetFormat();
    if (format != TextureFormat::RGB24 && format != TextureFormat::ARGB32 && format != TextureFormat::ARGBFloat &&
        format != TextureFormat::RGBAHalf && format != TextureFormat::RGBAFloat)
    {
        LogPixelAccessError(
            "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf");
        return;
    }
    ImageView view;
    if (!GetWritableLevel(image, 0, view))
    {
        LogPixelAccessError("Unable to retrieve image reference");
        return;
    }

    if (sourceX < 0)
    {
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0)
    {
        height += sourceY;
        sourceY = 0;
    }
    width = std::min(width, m_Width - destinationX);
    height = std::min(height, m_Height - destinationY);
    // Nothing of the rectangle is left after clipping.
    if (width <= 0 || height <= 0)
        return;

    device.ReadbackImage(view, sourceX, sourceY, width, height, destinationX, destinationY);
    if (flip)
    {
        ImageView written = view.SubView(destinationX, destinationY, width, height);
        written.FlipRows();
    }
    if (rebuildMips && HasMipMap())
        RebuildMipMap();
}

void Texture2D::RebuildMipMap()
{
    if (!HasMipMap() || m_TexData == nullptr || m_TexData->GetDataSize() == 0)
        return;
    const TextureFormat format = m_TexData->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        LogPixelAccessError("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    UnshareTextureData();
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
    {
        const TextureLevel level = GetTextureLevel(*m_TexData, image, 0);
        if (level.bytes != nullptr)
            GenerateMipLevels(level.bytes, m_TexData->GetWidth(), m_TexData->GetHeight(), 1, format);
    }
}

void Texture2D::Apply(const bool updateMipmaps, const bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
        MakeUnreadable();
    if (IsCompressedTextureFormat(GetTextureFormat()) || !updateMipmaps)
        ApplyWithoutMipmaps();
    else
        ApplyWithMipmaps();
}
