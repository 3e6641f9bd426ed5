/*
 * Keeps the Metal textures behind engine texture IDs and moves pixels in and out of them. An ID
 * leads through the shared device texture map to a pooled record, which owns one reference to an
 * MTLTexture and carries its sampler key. Uploads choose a Metal format, convert data where
 * needed, recreate the texture if its shape changed, then write it level by level. Binding notes
 * IDs in a stage table so they can be replayed on a later encoder. Render surfaces hold references
 * of their own beside the record's. Read-back ends the open pass and waits for the GPU, so a fresh
 * command buffer must follow it.
 */
#include <algorithm>
#include <cstring>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
// One format in two readings of the same bytes. Where Metal has no sRGB variant, or the tables use
// none, both members hold the same value, so a caller can pick by colour space without a special
// case.
struct MetalFormatPair
{
    MTLPixelFormat linear;
    MTLPixelFormat srgb;
};

// Maps a render target format to its Metal pair. kRTFormatARGB32 and kRTFormatDefault differ in
// channel order here (BGRA8 against RGBA8), which matters to GrabIntoRenderTexture: it copies on
// the GPU only between textures of equal pixel format.
MetalFormatPair RenderTextureFormatToMetal(const RenderTextureFormat format)
{
    switch (format)
    {
    case kRTFormatARGB32:
    case kRTFormatBGRA32:
        return {MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB};
    case kRTFormatARGBHalf:
        return {MTLPixelFormatRGBA16Float, MTLPixelFormatRGBA16Float};
    case kRTFormatRGB565:
        return {MTLPixelFormatB5G6R5Unorm, MTLPixelFormatB5G6R5Unorm};
    case kRTFormatARGB4444:
        return {MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm};
    case kRTFormatARGB1555:
        return {MTLPixelFormatA1BGR5Unorm, MTLPixelFormatA1BGR5Unorm};
    case kRTFormatDefault:
        return {MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB};
    case kRTFormatA2R10G10B10:
        return {MTLPixelFormatRGB10A2Unorm, MTLPixelFormatRGB10A2Unorm};
    case kRTFormatDefaultHDR:
        return {MTLPixelFormatRG11B10Float, MTLPixelFormatRG11B10Float};
    case kRTFormatARGBFloat:
        return {MTLPixelFormatRGBA32Float, MTLPixelFormatRGBA32Float};
    case kRTFormatRGFloat:
        return {MTLPixelFormatRG32Float, MTLPixelFormatRG32Float};
    case kRTFormatRGHalf:
        return {MTLPixelFormatRG16Float, MTLPixelFormatRG16Float};
    case kRTFormatRFloat:
        return {MTLPixelFormatR32Float, MTLPixelFormatR32Float};
    case kRTFormatRHalf:
        return {MTLPixelFormatR16Float, MTLPixelFormatR16Float};
    case kRTFormatR8:
        return {MTLPixelFormatR8Unorm, MTLPixelFormatR8Unorm_sRGB};
    case kRTFormatARGBInt:
        return {MTLPixelFormatRGBA32Sint, MTLPixelFormatRGBA32Sint};
    case kRTFormatRGInt:
        return {MTLPixelFormatRG32Sint, MTLPixelFormatRG32Sint};
    case kRTFormatRInt:
        return {MTLPixelFormatR32Sint, MTLPixelFormatR32Sint};
    default:
        return {MTLPixelFormatInvalid, MTLPixelFormatInvalid};
    }
}

// The Metal format of a texture format and the format its data is uploaded in.
struct MetalUploadFormat
{
    // Format the MTLTexture is created with, with the sRGB choice already made.
    MTLPixelFormat pixelFormat;
    // Layout the bytes must have when they reach replaceRegion. If it differs from the source
    // format, UploadTextureData converts each image first.
    TextureFormat uploadFormat;
};

// Names the Metal format that will hold a texture format, not necessarily one with the same byte
// layout. The 24-bit formats and ARGB32 all give RGBA8, so this table and the switch in
// ChooseUploadFormat have to be changed together. A format without an entry gives
// MTLPixelFormatInvalid, on which UploadTextureData returns before it touches any texture.
MetalFormatPair TextureFormatToMetal(const TextureFormat format)
{
    using F = TextureFormat;
    switch (format)
    {
    case F::Alpha8:
        return {MTLPixelFormatA8Unorm, MTLPixelFormatA8Unorm};
    // Both channel orders share one Metal format; ARGB4444 data is reordered to RGBA4444 before
    // upload.
    case F::ARGB4444:
    case F::RGBA4444:
        return {MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm};
    case F::RGB24:
    case F::ARGB32:
    case F::BGR24:
    case F::RGBA32:
        return {MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB};
    case F::ARGBFloat:
    case F::RGBAFloat:
        return {MTLPixelFormatRGBA32Float, MTLPixelFormatRGBA32Float};
    case F::RGB565:
        return {MTLPixelFormatB5G6R5Unorm, MTLPixelFormatB5G6R5Unorm};
    case F::Format9:
        return {MTLPixelFormatR16Unorm, MTLPixelFormatR16Unorm};
    case F::BGRA32:
        return {MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB};
    case F::RHalf:
        return {MTLPixelFormatR16Float, MTLPixelFormatR16Float};
    case F::RGHalf:
        return {MTLPixelFormatRG16Float, MTLPixelFormatRG16Float};
    case F::RGBAHalf:
        return {MTLPixelFormatRGBA16Float, MTLPixelFormatRGBA16Float};
    case F::RFloat:
        return {MTLPixelFormatR32Float, MTLPixelFormatR32Float};
    case F::RGFloat:
        return {MTLPixelFormatRG32Float, MTLPixelFormatRG32Float};
    case F::PVRTC_RGB2:
        return {MTLPixelFormatPVRTC_RGB_2BPP, MTLPixelFormatPVRTC_RGB_2BPP_sRGB};
    case F::PVRTC_RGBA2:
        return {MTLPixelFormatPVRTC_RGBA_2BPP, MTLPixelFormatPVRTC_RGBA_2BPP_sRGB};
    case F::PVRTC_RGB4:
        return {MTLPixelFormatPVRTC_RGB_4BPP, MTLPixelFormatPVRTC_RGB_4BPP_sRGB};
    case F::PVRTC_RGBA4:
        return {MTLPixelFormatPVRTC_RGBA_4BPP, MTLPixelFormatPVRTC_RGBA_4BPP_sRGB};
    case F::EAC_R:
        return {MTLPixelFormatEAC_R11Unorm, MTLPixelFormatEAC_R11Unorm};
    case F::EAC_R_SIGNED:
        return {MTLPixelFormatEAC_R11Snorm, MTLPixelFormatEAC_R11Snorm};
    case F::EAC_RG:
        return {MTLPixelFormatEAC_RG11Unorm, MTLPixelFormatEAC_RG11Unorm};
    case F::EAC_RG_SIGNED:
        return {MTLPixelFormatEAC_RG11Snorm, MTLPixelFormatEAC_RG11Snorm};
    case F::ETC2_RGB:
        return {MTLPixelFormatETC2_RGB8, MTLPixelFormatETC2_RGB8_sRGB};
    case F::ETC2_RGBA1:
        return {MTLPixelFormatETC2_RGB8A1, MTLPixelFormatETC2_RGB8A1_sRGB};
    case F::ETC2_RGBA8:
        return {MTLPixelFormatEAC_RGBA8, MTLPixelFormatEAC_RGBA8_sRGB};
    // Metal's ASTC formats do not tell RGB from RGBA, so both map to the same block size entry.
    case F::ASTC_RGB_4x4:
    case F::ASTC_RGBA_4x4:
        return {MTLPixelFormatASTC_4x4_LDR, MTLPixelFormatASTC_4x4_sRGB};
    case F::ASTC_RGB_5x5:
    case F::ASTC_RGBA_5x5:
        return {MTLPixelFormatASTC_5x5_LDR, MTLPixelFormatASTC_5x5_sRGB};
    case F::ASTC_RGB_6x6:
    case F::ASTC_RGBA_6x6:
        return {MTLPixelFormatASTC_6x6_LDR, MTLPixelFormatASTC_6x6_sRGB};
    case F::ASTC_RGB_8x8:
    case F::ASTC_RGBA_8x8:
        return {MTLPixelFormatASTC_8x8_LDR, MTLPixelFormatASTC_8x8_sRGB};
    case F::ASTC_RGB_10x10:
    case F::ASTC_RGBA_10x10:
        return {MTLPixelFormatASTC_10x10_LDR, MTLPixelFormatASTC_10x10_sRGB};
    case F::ASTC_RGB_12x12:
    case F::ASTC_RGBA_12x12:
        return {MTLPixelFormatASTC_12x12_LDR, MTLPixelFormatASTC_12x12_sRGB};
    default:
        return {MTLPixelFormatInvalid, MTLPixelFormatInvalid};
    }
}

// A compressed format the capabilities mark unsupported is decoded.
bool NeedsDecompression(const TextureFormat format)
{
    // The index is checked against the capability table before it is used. A format outside the
    // table counts as not needing decoding.
    const int32_t index = ToInt(format);
    return IsCompressedTextureFormat(format) && index >= 0 && index < GraphicsCaps::kTextureFormatCount &&
           GetGraphicsCaps().supportsTextureFormat[index] == 0;
}

// Decides both the Metal format of a texture and the layout its data must be brought into.
// UploadTextureData compares the returned uploadFormat with the source format to see whether to
// convert.
MetalUploadFormat ChooseUploadFormat(const TextureFormat format, const TextureColorSpace colorSpace)
{
    // Tested before the table is consulted, because a format the device can't sample may still
    // have a Metal entry. Such data is expanded to four bytes a pixel.
    if (NeedsDecompression(format))
        return {MTLPixelFormatRGBA8Unorm, TextureFormat::RGBA32};
    const MetalFormatPair pair = TextureFormatToMetal(format);
    const MTLPixelFormat pixelFormat = colorSpace == kTexColorSpaceSRGB ? pair.srgb : pair.linear;
    // Only uncompressed formats whose byte order or size differs from the Metal format are listed.
    // RGB24, for example, has three bytes a pixel while its texture has four, so it must be
    // widened; the rest go up as they are.
    switch (format)
    {
    case TextureFormat::ARGB4444:
        return {pixelFormat, TextureFormat::RGBA4444};
    case TextureFormat::RGB24:
    case TextureFormat::ARGB32:
    case TextureFormat::BGR24:
        return {pixelFormat, TextureFormat::RGBA32};
    default:
        return {pixelFormat, format};
    }
}

bool IsPVRTC(const TextureFormat format)
{
    return format == TextureFormat::PVRTC_RGB2 || format == TextureFormat::PVRTC_RGBA2 ||
           format == TextureFormat::PVRTC_RGB4 || format == TextureFormat::PVRTC_RGBA4;
}

// Gives the bytesPerRow for replaceRegion. For block formats Metal counts a row of blocks, not a
// row of pixels.
uint32_t UploadRowBytes(const int32_t width, const TextureFormat format)
{
    if (!IsCompressedTextureFormat(format))
        return uint32_t(TextureFormatRowBytes(width, format));
    // Metal requires a row size of 0 for PVRTC, whose data isn't laid out in rows.
    if (IsPVRTC(format))
        return 0;
    // A non-zero ASTC edge takes precedence; the other block formats fall back to their general
    // block size.
    const int32_t edge =
        TextureFormatAstcBlockEdge(format) != 0 ? TextureFormatAstcBlockEdge(format) : TextureFormatBlockSize(format);
    // Rounds up to whole blocks. A width of 10 with 4-pixel blocks gives (10 + 3) / 4 = 3 blocks,
    // so 48 bytes if a block takes 16. Small mip levels still take one full block: width 1 gives
    // (1 + 3) / 4 = 1.
    return uint32_t(((width + edge - 1) / edge) * TextureFormatBlockBytes(format));
}

// Floor of the base-2 logarithm by repeated halving: 16 gives 4, 10 gives 3. Values of 1 or less
// give 0.
int Log2(int32_t value)
{
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

// Chooses the CPU layout in which getBytes output is interpreted. An sRGB texture shares its
// layout with the linear one, since getBytes returns the stored bytes without colour conversion.
TextureFormat ReadbackFormat(const MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        return TextureFormat::RGBA32;
    case MTLPixelFormatRGBA16Float:
        return TextureFormat::RGBAHalf;
    case MTLPixelFormatRGBA32Float:
        return TextureFormat::RGBAFloat;
    default:
        return TextureFormat::BGRA32;
    }
}

} // namespace

// --- The record pool

MetalTextureRecordPool::~MetalTextureRecordPool()
{
    // The next pointer is read before the block is deleted, as it lives inside that block.
    // Pointers to records handed out by the pool die with it.
    Block* block = m_First;
    while (block != nullptr)
    {
        Block* const next = block->next;
        DeleteWithLabel(block, MemoryLabel::GfxDevice);
        block = next;
    }
}

// Builds a block whose free records form a linked list held in the records themselves: the first
// byte of a free record is the index of the next free one. After this loop record 0 points to 1, 1
// to 2, and so on.
MetalTextureRecordPool::Block* MetalTextureRecordPool::NewBlock()
{
    Block* const block = NewWithLabel<Block>(MemoryLabel::GfxDevice);
    for (int i = 0; i < kRecordsPerBlock; ++i)
        *reinterpret_cast<uint8_t*>(&block->records[i]) = uint8_t(i + 1);
    block->next = nullptr;
    // The last record's index lies past the block's end, but it is never followed, because
    // freeCount reaches 0 when that record is taken.
    block->firstFree = 0;
    block->freeCount = kRecordsPerBlock;
    return block;
}

// Takes a record from the block used last if it has room, otherwise from the first block with a
// free record, and adds a block only when all are full. Blocks are never moved, so a record's
// address stays valid until it is freed.
MetalTextureRecord* MetalTextureRecordPool::Allocate()
{
    Block* block = m_LastWithRoom != nullptr && m_LastWithRoom->freeCount > 0 ? m_LastWithRoom : nullptr;
    for (Block* scan = m_First; block == nullptr && scan != nullptr; scan = scan->next)
        if (scan->freeCount > 0)
            block = scan;
    if (block == nullptr)
    {
        block = NewBlock();
        // Walks pointers to pointers, so an empty list and a longer one are handled alike: tail
        // ends at the null link, be it m_First or some block's next.
        Block** tail = &m_First;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = block;
    }
    m_LastWithRoom = block;
    MetalTextureRecord* const record = &block->records[block->firstFree];
    // The next free index must be read out before the record is reset below, since it occupies the
    // record's first byte. In a new block the first call returns record 0 and sets firstFree to 1.
    block->firstFree = *reinterpret_cast<uint8_t*>(record);
    --block->freeCount;
    *record = MetalTextureRecord{nullptr, {0, 0, 0, 0, 0}};
    return record;
}

// Finds the owning block by address range and pushes the record onto the front of its free list.
// The texture reference isn't released here; callers do that first. A pointer that belongs to no
// block is ignored. Each record must be freed only once, or the free list would hand it out twice.
void MetalTextureRecordPool::Free(MetalTextureRecord* const record)
{
    for (Block* block = m_First; block != nullptr; block = block->next)
    {
        if (record < block->records || record >= block->records + kRecordsPerBlock)
            continue;
        *reinterpret_cast<uint8_t*>(record) = block->firstFree;
        // The index is the record's position in the block. Freeing record 0 while firstFree is 1
        // stores 1 in the record and sets firstFree to 0, so the next Allocate returns the same
        // record again.
        block->firstFree = uint8_t(record - block->records);
        ++block->freeCount;
        // Points the next Allocate at a block known to have room, which spares it the scan.
        m_LastWithRoom = block;
        return;
    }
}

size_t MetalTextureRecordPool::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

// --- Records

const MetalTextureRecord* GfxDeviceMetal::FindTextureRecord(const TextureID texture) const
{
    // The map may not exist yet, as SetTextureObject creates it on first use; until then every ID
    // counts as unknown. The returned record belongs to the pool and must not be used after
    // RemoveTexture.
    const DeviceTextureMap* const map = GetDeviceTextureMap();
    return map != nullptr ? static_cast<const MetalTextureRecord*>(map->Find(texture)) : nullptr;
}

// Makes an ID refer to a texture object, creating the record if there is none. The record takes
// its own reference, so the caller keeps, and must still release, the one it came with. For an
// existing ID only the texture changes; the sampling settings stay.
void GfxDeviceMetal::SetTextureObject(const TextureID texture, MTLTexture* const object)
{
    CreateDeviceTextureMap();
    DeviceTextureMap& map = *GetDeviceTextureMap();
    MetalTextureRecord* record = static_cast<MetalTextureRecord*>(map.Find(texture));
    // Retained before the old object is released. If the same object is set again and the record
    // holds its last reference, the other order would destroy it.
    MTLObject::Retain(object);
    if (record != nullptr)
    {
        MTLObject::Release(record->texture);
        record->texture = object;
        return;
    }
    record = m_RecordPool.Allocate();
    record->texture = object;
    // If the map can't take the entry, both the reference and the record are given back, since
    // nothing would lead to them any more.
    if (!map.Set(texture, record))
    {
        MTLObject::Release(object);
        m_RecordPool.Free(record);
    }
}

// Drops the record's reference, returns the record to the pool and then erases the map entry. The
// ID may remain in m_TextureTable; BindTexture finds no record for it and skips it.
void GfxDeviceMetal::RemoveTexture(const TextureID texture)
{
    DeviceTextureMap* const map = GetDeviceTextureMap();
    MetalTextureRecord* const record = map != nullptr ? static_cast<MetalTextureRecord*>(map->Find(texture)) : nullptr;
    if (record == nullptr)
        return;
    MTLObject::Release(record->texture);
    // The record pointer is dead from here on. Its first byte now holds a free-list index, so the
    // texture had to be released beforehand.
    m_RecordPool.Free(record);
    map->Erase(texture);
}

void GfxDeviceMetal::DeleteTexture(const TextureID texture)
{
    RemoveTexture(texture);
}

// Same as deletion: only the record's reference goes away, and the native texture lives on while
// its creator holds one.
void GfxDeviceMetal::UnregisterNativeTexture(const TextureID texture)
{
    RemoveTexture(texture);
}

void GfxDeviceMetal::RegisterNativeTexture(const TextureID texture, void* const nativeTexture, TextureDimension)
{
    // The pointer must be an MTLTexture. The record retains it, so the caller's reference stays
    // the caller's.
    SetTextureObject(texture, static_cast<MTLTexture*>(nativeTexture));
}

void* GfxDeviceMetal::GetNativeTexturePointer(const TextureID texture)
{
    const MetalTextureRecord* const record = FindTextureRecord(texture);
    // No reference is added for the caller. The pointer is only sure to last while the record, or
    // someone else, holds the texture.
    return record != nullptr ? record->texture : nullptr;
}

// Stores the settings as a compact key; the sampler itself is looked up when the texture is bound.
// The ID must already have a record, otherwise the settings are dropped. A texture already on the
// encoder keeps its old sampler until it is bound again.
void GfxDeviceMetal::SetTextureParams(const TextureID texture, TextureDimension, const TextureFilterMode filter,
                                      const TextureWrapMode wrap, const int anisoLevel, float, const bool hasMipMaps,
                                      TextureColorSpace, TextureShadowSamplingMode)
{
    MetalTextureRecord* const record = const_cast<MetalTextureRecord*>(FindTextureRecord(texture));
    if (record == nullptr)
        return;
    // The anisotropy level is clamped because it is kept in one byte: without that, 256 would wrap
    // to 0.
    record->sampling = MetalSamplerKey{0, uint8_t(filter), uint8_t(wrap), uint8_t(std::clamp(anisoLevel, 0, 255)),
                                       uint8_t(hasMipMaps ? 1 : 0)};
}

void GfxDeviceMetal::SetTextureName(const TextureID texture, const char* const name)
{
    const MetalTextureRecord* const record = FindTextureRecord(texture);
    if (record != nullptr && record->texture != nullptr)
        record->texture->setLabel(name);
}

// --- Binding

void GfxDeviceMetal::BindTexture(const int stage, const int textureIndex, const int samplerIndex,
                                 const TextureID texture)
{
    // An unknown ID returns before the table is written, so the slot keeps its previous entry.
    const MetalTextureRecord* const record = FindTextureRecord(texture);
    if (record == nullptr)
        return;
    // Recorded even with no encoder open, which lets RebindTextures issue the binding later. The
    // indices aren't checked here; SetTextures checks them beforehand.
    m_TextureTable[stage][textureIndex] = texture;
    if (m_Encoder == nullptr)
        return;
    MTLSamplerState* const sampler = GetSamplerState(record->sampling);
    // Metal has separate argument tables for each shader stage, hence the two branches. A binding
    // for another stage is only noted in the table.
    if (stage == kShaderFragment)
    {
        m_Encoder->setFragmentTexture(record->texture, uint32_t(textureIndex));
        m_Encoder->setFragmentSamplerState(sampler, uint32_t(samplerIndex));
    }
    else if (stage == kShaderVertex)
    {
        m_Encoder->setVertexTexture(record->texture, uint32_t(textureIndex));
        m_Encoder->setVertexSamplerState(sampler, uint32_t(samplerIndex));
    }
}

void GfxDeviceMetal::SetTextures(const ShaderType stage, const int count, const GfxTextureBinding* const bindings)
{
    // The stage indexes m_TextureTable directly, so it must be within range. A null list is
    // ignored.
    if (stage < 0 || stage >= kTextureStages || bindings == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = bindings[i];
        // A binding with a unit out of range is skipped on its own, and the others in the list are
        // still applied.
        if (binding.textureUnit < 0 || binding.textureUnit >= kTextureSlots || binding.samplerUnit < 0 ||
            binding.samplerUnit >= kTextureSlots)
            continue;
        // Avoids a repeated encoder call when the slot already has this ID. It relies on the table
        // matching the encoder, which RebindTextures restores for a new one.
        if (m_TextureTable[stage][binding.textureUnit] == binding.texture)
            continue;
        BindTexture(stage, binding.textureUnit, binding.samplerUnit, binding.texture);
    }
}

// Replays the table onto the current encoder. A new Metal encoder starts with no textures or
// samplers set, so earlier bindings don't carry over.
void GfxDeviceMetal::RebindTextures()
{
    // ID 0 marks an empty slot and is left alone.
    for (int stage = 0; stage < kTextureStages; ++stage)
        for (int slot = 0; slot < kTextureSlots; ++slot)
            if (m_TextureTable[stage][slot] != 0)
                BindTexture(stage, slot, slot, m_TextureTable[stage][slot]);
    m_TexturesDirty = false;
}

// --- Uploads

void GfxDeviceMetal::UploadTextureData(const TextureID texture, const TextureDimension dimension,
                                       const TextureFormat format, const uint8_t* const data, const size_t dataSize,
                                       const size_t faceDataSize, const int width, const int height, const int depth,
                                       const int mipCount, const TextureColorSpace colorSpace)
{
    // Shared path of the 2D, cube and 3D uploads. It settles format and level count, reuses or
    // recreates the texture, and then walks the data in the order face, level, slice. The data is
    // expected tightly packed in that order, with faces faceDataSize bytes apart.
    if (width <= 0 || height <= 0 || depth <= 0)
        return;
    const MetalUploadFormat chosen = ChooseUploadFormat(format, colorSpace);
    if (chosen.pixelFormat == MTLPixelFormatInvalid)
        return;
    const bool decompress = NeedsDecompression(format);
    if (decompress)
        PrintDecompressWarning(format);

    // Levels smaller than the format's minimum size are left out of the texture.
    int32_t minimumSize = TextureFormatMinimumSize(chosen.uploadFormat);
    // Cube maps in the 4-bit PVRTC formats use a larger minimum of 16, whatever the format itself
    // reports.
    if (dimension == kTexDimCube && (format == TextureFormat::PVRTC_RGB4 || format == TextureFormat::PVRTC_RGBA4))
        minimumSize = 16;
    // Turns the minimum size into a number of dropped levels. With a minimum of 16 the logarithm
    // is 4, so a chain of 10 levels keeps 6; for a size of 512 these run from 512 down to 16. At
    // least one level is kept, even when mipCount is 4 or less.
    const int minimumLog = Log2(std::max(minimumSize, 1));
    const int levels = mipCount > minimumLog ? mipCount - minimumLog : 1;

    const MTLTextureType type = dimension == kTexDimCube ? MTLTextureTypeCube
                                : dimension == kTexDim3D ? MTLTextureType3D
                                                         : MTLTextureType2D;
    // An existing texture is reused only if everything fixed at its creation still fits, because a
    // Metal texture can't be resized or change format.
    const MetalTextureRecord* record = FindTextureRecord(texture);
    if (record != nullptr && record->texture != nullptr)
    {
        // Another size, level count, format or kind: the texture is made anew
        // (writes past the old one's levels are never sent).
        const MTLTexture& existing = *record->texture;
        if (existing.width() != uint32_t(width) || existing.height() != uint32_t(height) ||
            existing.mipmapLevelCount() != uint32_t(levels) || existing.pixelFormat() != chosen.pixelFormat ||
            existing.textureType() != type || (type == MTLTextureType3D && existing.depth() != uint32_t(depth)))
            record = nullptr;
    }
    // Also reached when the check above cleared the local pointer. The record itself is still in
    // the map, so SetTextureObject swaps the texture inside it and the sampling settings survive.
    if (record == nullptr || record->texture == nullptr)
    {
        MTLTextureDescriptor descriptor;
        descriptor.width = uint32_t(width);
        descriptor.height = uint32_t(height);
        // Depth is meaningful only for 3D textures; Metal expects 1 for the other types.
        descriptor.depth = uint32_t(type == MTLTextureType3D ? depth : 1);
        descriptor.pixelFormat = chosen.pixelFormat;
        descriptor.arrayLength = 1;
        descriptor.mipmapLevelCount = uint32_t(levels);
        descriptor.textureType = type;
        MTLTexture* const created = m_Device->newTextureWithDescriptor(descriptor);
        if (created == nullptr)
        {
            // Without a new texture the ID is removed altogether, so that no texture of the former
            // shape remains under it.
            RemoveTexture(texture);
            return;
        }
        SetTextureObject(texture, created);
        // The record has retained the texture by now, so the reference from creation is given back
        // and the record's is the one that keeps it alive.
        MTLObject::Release(created);
        // Looked up again, because the local pointer was null and the entry may have failed to go
        // into the map.
        record = FindTextureRecord(texture);
        if (record == nullptr)
            return;
    }
    MTLTexture& target = *record->texture;
    // A call without data just creates the texture, or keeps a matching one.
    if (data == nullptr)
        return;

    const int faces = dimension == kTexDimCube ? 6 : 1;
    const bool pvrtc = IsPVRTC(chosen.uploadFormat);
    // Declared outside the loops so that one buffer serves the conversion of all images.
    dynamic_array<uint8_t> converted(MemoryLabel::TempAlloc);
    for (int face = 0; face < faces; ++face)
    {
        // Each face starts at its own offset instead of where the last one ended. This also steps
        // over the small levels that were left out of the texture but are still in the data.
        const size_t faceStart = size_t(face) * faceDataSize;
        if (faceStart > dataSize)
            return;
        const uint8_t* source = data + faceStart;
        const uint8_t* const end = data + dataSize;
        for (int level = 0; level < levels; ++level)
        {
            // Each level halves the size, but never below 1: a 8 x 2 texture has levels 8 x 2, 4 x
            // 1, 2 x 1 and 1 x 1.
            const int32_t levelWidth = std::max(width >> level, 1);
            const int32_t levelHeight = std::max(height >> level, 1);
            // In a 3D texture the slice count shrinks with the level too, so 8 slices become 4 at
            // level 1.
            const int32_t slices = dimension == kTexDim3D ? std::max(depth >> level, 1) : 1;
            // Measured in the source format, as it drives the walk through the input. The size
            // after conversion is worked out separately.
            const size_t sourceBytes = size_t(ImageByteSize(levelWidth, levelHeight, format));
            for (int32_t slice = 0; slice < slices; ++slice)
            {
                // Data that ends early stops the whole upload; images written before that stay in
                // the texture. The check compares the remaining bytes, so source never moves past
                // end.
                if (sourceBytes == 0 || size_t(end - source) < sourceBytes)
                    return;
                const uint8_t* upload = source;
                if (chosen.uploadFormat != format)
                {
                    const size_t convertedBytes = size_t(ImageByteSize(levelWidth, levelHeight, chosen.uploadFormat));
                    // Padding is added behind the pixels for the image code. The size is set anew
                    // for each image, since levels differ.
                    converted.resize_initialized(convertedBytes + ImageDataPaddingBytes, 0);
                    // Compressed sources must be decoded block by block, whereas plain ones only
                    // need their channels rearranged, which an ImageView blit does from the two
                    // formats.
                    if (IsCompressedTextureFormat(format))
                        DecompressImage(format, levelWidth, levelHeight, level, source, sourceBytes, levelWidth,
                                        levelHeight, converted.data());
                    else
                    {
                        // The view type takes a mutable pointer, hence the cast; the view serves
                        // only as the source of the blit.
                        const ImageView from(levelWidth, levelHeight,
                                             int32_t(TextureFormatRowBytes(levelWidth, format)), format,
                                             const_cast<uint8_t*>(source));
                        ImageView to(levelWidth, levelHeight,
                                     int32_t(TextureFormatRowBytes(levelWidth, chosen.uploadFormat)),
                                     chosen.uploadFormat, converted.data());
                        to.Blit(from, 0);
                    }
                    upload = converted.data();
                }
                // Both sizes describe the converted data. Metal wants 0 for each of them with
                // PVRTC.
                const uint32_t rowBytes = pvrtc ? 0 : UploadRowBytes(levelWidth, chosen.uploadFormat);
                const uint32_t imageBytes =
                    pvrtc ? 0 : uint32_t(ImageByteSize(levelWidth, levelHeight, chosen.uploadFormat));
                const MTLRegion region{{0, 0, uint32_t(slice)}, {uint32_t(levelWidth), uint32_t(levelHeight), 1}};
                target.replaceRegion(region, uint32_t(level), uint32_t(dimension == kTexDim3D ? slice : face), upload,
                                     rowBytes, imageBytes);
                // Advances by the source size even if a converted copy was uploaded.
                source += sourceBytes;
            }
        }
    }
}

void GfxDeviceMetal::UploadTexture2D(const TextureID texture, const TextureDimension dimension,
                                     const uint8_t* const data, const size_t dataSize, const int width,
                                     const int height, const TextureFormat format, const int mipCount, uint32_t,
                                     const TextureColorSpace colorSpace, int)
{
    // The sizes passed on describe a single image layer: a depth of 1 and no distance between
    // faces.
    if (width == 0 || height == 0)
        return;
    UploadTextureData(texture, dimension, format, data, dataSize, 0, width, height, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                       const size_t faceDataSize, const int size, const TextureFormat format,
                                       const int mipCount, uint32_t, const TextureColorSpace colorSpace)
{
    // Cube faces are square, so the one size serves as width and height.
    UploadTextureData(texture, kTexDimCube, format, data, dataSize, faceDataSize, size, size, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                     const int width, const int height, const int depth, const TextureFormat format,
                                     const int mipCount, uint32_t)
{
    // The call has no colour space parameter, so the linear format is used.
    UploadTextureData(texture, kTexDim3D, format, data, dataSize, 0, width, height, depth, mipCount,
                      kTexColorSpaceLinear);
}

// Replaces a rectangle of one mip level in an existing texture. Unlike UploadTextureData it
// converts nothing: the bytes go to Metal as they are, so they must already have the layout of the
// texture's pixel format.
void GfxDeviceMetal::UploadTextureSubData2D(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                            const int mipLevel, const int x, const int y, const int width,
                                            const int height, const TextureFormat format, TextureColorSpace)
{
    const MetalTextureRecord* const record = FindTextureRecord(texture);
    if (record == nullptr || record->texture == nullptr || data == nullptr || x < 0 || y < 0 || width <= 0 ||
        height <= 0 || mipLevel < 0)
        return;
    const uint32_t rowBytes = uint32_t(TextureFormatRowBytes(width, format));
    // Too little data rejects the whole update. A 16 x 4 area in RGBA32 needs 64 bytes a row and
    // 256 in all; surplus bytes are ignored.
    if (size_t(rowBytes) * size_t(height) > dataSize)
        return;
    record->texture->replaceRegion(MTLRegion{{uint32_t(x), uint32_t(y), 0}, {uint32_t(width), uint32_t(height), 1}},
                                   uint32_t(mipLevel), data, rowBytes);
}

// --- Render surfaces

int GfxDeviceMetal::GetRenderSurfaceRecordSize() const
{
    // Surfaces are handled through base pointers but cast to RenderSurfaceMetal here, so their
    // storage must have the size of the derived type.
    return int(sizeof(RenderSurfaceMetal));
}

// Creates the texture drawn into and, with multisampling, a second one that receives the resolved
// image. The surface owns the reference from creation; if it has a texture ID, the map record
// holds another.
bool GfxDeviceMetal::CreateColorSurfacePlatform(RenderSurfaceBase* const base, const RenderTextureFormat format)
{
    RenderSurfaceMetal* const surface = AsMetal(base);
    // Surfaces with this flag have their textures supplied elsewhere, so there is nothing to
    // create and the call counts as done.
    if ((surface->flags & kSurfaceMetalNoObjects) != 0)
        return true;
    const MetalFormatPair pair = RenderTextureFormatToMetal(format);
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = (surface->flags & kSurfaceMetalSRGB) != 0 ? pair.srgb : pair.linear;
    // A sample count of 0 or 1 means no multisampling. Metal needs a distinct texture type for
    // multisampled textures.
    descriptor.textureType = surface->dimension == kTexDimCube ? MTLTextureTypeCube
                             : surface->samples < 2            ? MTLTextureType2D
                                                               : MTLTextureType2DMultisample;
    descriptor.width = uint32_t(std::max(surface->width, 1));
    descriptor.height = uint32_t(std::max(surface->height, 1));
    descriptor.depth = 1;
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = (surface->flags & kSurfaceMetalMipMaps) != 0
                                      ? uint32_t(MipLevelCount3D(surface->width, surface->height, 1))
                                      : 1;
    // Brought into the range 1 to 4, so a request for 8 samples gets 4 and one for 0 gets 1.
    descriptor.sampleCount = uint32_t(std::clamp(surface->samples, 1, 4));
    surface->texture = m_Device->newTextureWithDescriptor(descriptor);
    if (surface->texture != nullptr && surface->textureID != 0)
        SetTextureObject(surface->textureID, surface->texture);
    if (descriptor.sampleCount > 1)
    {
        // Shares size and format with the main texture, as a Metal resolve requires, and differs
        // just in having one sample and the plain 2D type.
        MTLTextureDescriptor resolve = descriptor;
        resolve.textureType = MTLTextureType2D;
        resolve.sampleCount = 1;
        surface->secondTexture = m_Device->newTextureWithDescriptor(resolve);
    }
    return true;
}

// Creates a depth texture and, for kDepthFormat24, a separate stencil texture. For a depth surface
// secondTexture therefore means stencil, not a resolved image, and code that reads it must look at
// colorSurface first.
bool GfxDeviceMetal::CreateDepthSurfacePlatform(RenderSurfaceBase* const base, const DepthBufferFormat format)
{
    RenderSurfaceMetal* const surface = AsMetal(base);
    if ((surface->flags & kSurfaceMetalNoObjects) != 0)
        return true;
    MTLTextureDescriptor descriptor;
    // Depth is stored as 32-bit float for every real depth format, also where 24 bits were asked
    // for.
    descriptor.pixelFormat = format != kDepthFormatNone ? MTLPixelFormatDepth32Float : MTLPixelFormatInvalid;
    descriptor.textureType = surface->dimension == kTexDimCube ? MTLTextureTypeCube
                             : surface->samples < 2            ? MTLTextureType2D
                                                               : MTLTextureType2DMultisample;
    descriptor.width = uint32_t(std::max(surface->width, 1));
    descriptor.height = uint32_t(std::max(surface->height, 1));
    descriptor.sampleCount = uint32_t(std::clamp(surface->samples, 1, 4));
    surface->texture = m_Device->newTextureWithDescriptor(descriptor);
    if (surface->texture != nullptr && surface->textureID != 0)
        SetTextureObject(surface->textureID, surface->texture);
    if (format == kDepthFormat24)
    {
        // Copied from the depth descriptor so that size and sample count match, which Metal
        // demands of attachments used in one pass.
        MTLTextureDescriptor stencil = descriptor;
        stencil.pixelFormat = MTLPixelFormatStencil8;
        surface->secondTexture = m_Device->newTextureWithDescriptor(stencil);
    }
    return true;
}

// Gives back the record's reference through the ID and then the surface's own two. The pointers
// are cleared so that the surface doesn't keep addresses it no longer owns.
void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* const base)
{
    RenderSurfaceMetal* const surface = AsMetal(base);
    if (surface->textureID != 0)
        RemoveTexture(surface->textureID);
    MTLObject::Release(surface->texture);
    MTLObject::Release(surface->secondTexture);
    surface->texture = nullptr;
    surface->secondTexture = nullptr;
}

// Makes one surface a full copy of another, with both then owning references to the same textures.
void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* const destination, const RenderSurfaceBase* const source)
{
    RenderSurfaceMetal* const to = AsMetal(destination);
    const RenderSurfaceMetal* const from = static_cast<const RenderSurfaceMetal*>(source);
    // The new references are taken before the old ones are dropped, in case both surfaces already
    // share a texture.
    MTLObject::Retain(from->texture);
    MTLObject::Retain(from->secondTexture);
    // The textures the record held before are given back, not leaked.
    MTLObject::Release(to->texture);
    MTLObject::Release(to->secondTexture);
    // A raw copy changes no reference counts, so they had to be settled above. It overwrites every
    // field, including the texture ID.
    std::memcpy(static_cast<void*>(to), from, sizeof(RenderSurfaceMetal));
}

void GfxDeviceMetal::SetRenderSurfaceName(const RenderSurfaceHandle handle, const char* const name)
{
    // Surfaces that hold no objects of their own are not labelled. The main and the second texture
    // get the same name.
    RenderSurfaceMetal* const surface = AsMetal(handle.object);
    if (surface == nullptr || (surface->flags & kSurfaceMetalNoObjects) != 0)
        return;
    if (surface->texture != nullptr)
        surface->texture->setLabel(name);
    if (surface->secondTexture != nullptr)
        surface->secondTexture->setLabel(name);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    // Tells the next pass that the old contents need not be loaded; the texture itself isn't
    // touched.
    if (handle.object != nullptr)
        handle.object->loadAction = kLoadActionDontCare;
}

// Copies no pixels: the destination takes over the source's second texture as its own. Both
// surfaces then share it, so later resolves into the source's texture show up in the destination
// as well.
void GfxDeviceMetal::ResolveColorSurface(const RenderSurfaceHandle source, const RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* const from = AsMetal(source.object);
    RenderSurfaceMetal* const to = AsMetal(destination.object);
    if (from == nullptr || to == nullptr || from->secondTexture == nullptr)
        return;
    // Retained first, as the destination may already hold this very texture from an earlier call.
    MTLObject::Retain(from->secondTexture);
    MTLObject::Release(to->texture);
    to->texture = from->secondTexture;
    // The map record still refers to the replaced texture, so it is pointed at the new one to keep
    // sampling in step with the surface.
    if (to->textureID != 0)
        SetTextureObject(to->textureID, to->texture);
}

void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

// --- Read-back

uint8_t* GfxDeviceMetal::ReadbackRegion(RenderSurfaceMetal* const surface, const int x, const int y, const int width,
                                        const int height, TextureFormat& format, size_t& rowBytes)
{
    // When drawing resumes, the pass is opened again on the same targets. Loading instead of
    // clearing keeps what has been drawn so far.
    if (RenderSurfaceBase* const color = m_ActiveSetup.color[0].object)
        color->loadAction = kLoadActionLoad;
    if (RenderSurfaceBase* const depth = m_ActiveSetup.depth.object)
        depth->loadAction = kLoadActionLoad;
    m_ActiveSetup.colorLoadAction[0] = kLoadActionLoad;
    m_ActiveSetup.depthLoadAction = kLoadActionLoad;

    // Metal doesn't allow a command buffer to be committed while an encoder on it is still open.
    // This happens before the arguments are checked, so the pass is closed even if null is
    // returned, and callers must restore the state in either case.
    if (m_PassOpen && m_Encoder != nullptr)
        m_Encoder->endEncoding();
    m_Encoder = nullptr;
    m_PassOpen = false;
    if (surface == nullptr || width <= 0 || height <= 0)
        return nullptr;
    // A multisampled texture can't be read with getBytes, so a colour surface with a resolved copy
    // is read from that. For depth surfaces the second texture is the stencil and is passed over.
    MTLTexture* const source =
        surface->secondTexture != nullptr && surface->colorSurface ? surface->secondTexture : surface->texture;
    if (m_CommandBuffer != nullptr)
    {
        // The drawing has only been recorded so far. It must be submitted and finished before the
        // CPU reads the texture, or the pixels would be stale. A committed buffer can't be used
        // again, so it is released and the pointer cleared.
        m_CommandBuffer->commit();
        m_CommandBuffer->waitUntilCompleted();
        MTLObject::Release(m_CommandBuffer);
        m_CommandBuffer = nullptr;
    }
    if (source == nullptr || x < 0 || y < 0 || uint32_t(x + width) > source->width() ||
        uint32_t(y + height) > source->height())
        return nullptr;
    // Both outputs are written only once the region has been accepted; on a null return they keep
    // the caller's values.
    format = ReadbackFormat(source->pixelFormat());
    rowBytes = size_t(TextureFormatRowBytes(width, format));
    const size_t size = rowBytes * size_t(height);
    // The caller owns this buffer and must free it under the TempAlloc label.
    uint8_t* const pixels = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::TempAlloc, size + ImageDataPaddingBytes));
    std::memset(pixels, 0, size);
    // Turns a y counted from the bottom into Metal's origin at the top. For a texture 100 high, y
    // = 10 and height = 20 give a top row of 100 - 10 - 20 = 70. The rows come back top row first.
    source->getBytes(pixels, uint32_t(rowBytes),
                     MTLRegion{{uint32_t(x), source->height() - uint32_t(y) - uint32_t(height), 0},
                               {uint32_t(width), uint32_t(height), 1}},
                     0);
    return pixels;
}

// Counterpart of ReadbackRegion: provides a new command buffer and drops the cached state, as
// nothing set on the ended encoder applies to the next one.
void GfxDeviceMetal::FinishReadback()
{
    EnsureCommandBuffer();
    m_Encoder = nullptr;
    m_PassOpen = false;
    InvalidateState();
}

// Reads the back buffer into caller memory as tightly packed RGBA32, bottom row first. The target
// must hold width * height * 4 bytes, so 20000 for 100 x 50.
bool GfxDeviceMetal::CaptureScreenshot(const int left, const int bottom, const int width, const int height,
                                       uint8_t* const rgba32)
{
    TextureFormat format = TextureFormat::RGBA32;
    size_t rowBytes = 0;
    uint8_t* const pixels =
        ReadbackRegion(AsMetal(GetBackBufferColorSurface().object), left, bottom, width, height, format, rowBytes);
    const bool read = pixels != nullptr;
    if (read)
    {
        ImageView source(width, height, int32_t(rowBytes), format, pixels);
        // Metal delivers the top row first, while callers expect the bottom row first.
        source.FlipRows();
        ImageView destination(width, height, width * 4, TextureFormat::RGBA32, rgba32);
        // Also converts the channel order if the texture was read as BGRA32 or in a float format.
        destination.Blit(source, 0);
        FreeWithLabel(pixels, MemoryLabel::TempAlloc);
    }
    // Runs after a failed read too, because ReadbackRegion has closed the pass by then.
    FinishReadback();
    return read;
}

// Like CaptureScreenshot, but reads the first colour target of the active setup and writes into a
// part of the given image, converted to that image's format.
bool GfxDeviceMetal::ReadbackImage(ImageView& image, const int left, const int bottom, const int width,
                                   const int height, const int destinationX, const int destinationY)
{
    TextureFormat format = TextureFormat::RGBA32;
    size_t rowBytes = 0;
    uint8_t* const pixels =
        ReadbackRegion(AsMetal(m_ActiveSetup.color[0].object), left, bottom, width, height, format, rowBytes);
    const bool read = pixels != nullptr;
    if (read)
    {
        ImageView source(width, height, int32_t(rowBytes), format, pixels);
        source.FlipRows();
        image.SubView(destinationX, destinationY, width, height).Blit(source, 0);
        FreeWithLabel(pixels, MemoryLabel::TempAlloc);
    }
    FinishReadback();
    return read;
}

// Copies a part of the active colour target into another surface's texture. Equal pixel formats
// allow a copy on the GPU; otherwise the pixels travel through the CPU. It does nothing unless a
// pass is open.
void GfxDeviceMetal::GrabIntoRenderTexture(const RenderSurfaceHandle color, RenderSurfaceHandle, const int x,
                                           const int y, const int width, const int height)
{
    if (!m_PassOpen || m_Encoder == nullptr)
        return;
    RenderSurfaceMetal* const active = AsMetal(m_ActiveSetup.color[0].object);
    RenderSurfaceMetal* const target = AsMetal(color.object);
    if (active == nullptr || target == nullptr || target->texture == nullptr || width <= 0 || height <= 0)
        return;
    MTLTexture* const source = active->secondTexture != nullptr ? active->secondTexture : active->texture;
    if (source != nullptr && source->pixelFormat() == target->texture->pixelFormat())
    {
        // A command buffer can have just one encoder open at a time, so the render encoder must
        // end before a blit encoder is made.
        m_Encoder->endEncoding();
        m_Encoder = nullptr;
        m_PassOpen = false;
        if (MTLBlitCommandEncoder* const blit = m_CommandBuffer->blitCommandEncoder())
        {
            blit->copyFromTexture(source, 0, 0, MTLOrigin{uint32_t(x), uint32_t(y), 0},
                                  MTLSize{uint32_t(width), uint32_t(height), 1}, target->texture, 0, 0,
                                  MTLOrigin{0, 0, 0});
            blit->endEncoding();
        }
    }
    else
    {
        TextureFormat format = TextureFormat::RGBA32;
        size_t rowBytes = 0;
        // Ends the pass itself and submits the command buffer, which is why this branch needs no
        // endEncoding but has to ask for a new buffer afterwards.
        uint8_t* const pixels = ReadbackRegion(active, x, y, width, height, format, rowBytes);
        if (pixels != nullptr)
        {
            // This path writes half-float pixels of four channels, 8 bytes each, so a row of 100
            // pixels takes 800 bytes.
            const size_t halfRow = size_t(TextureFormatRowBytes(width, TextureFormat::RGBAHalf));
            dynamic_array<uint8_t> half(MemoryLabel::TempAlloc);
            half.resize_initialized(halfRow * size_t(height) + ImageDataPaddingBytes, 0);
            ImageView to(width, height, int32_t(halfRow), TextureFormat::RGBAHalf, half.data());
            to.Blit(ImageView(width, height, int32_t(rowBytes), format, pixels), 0);
            target->texture->replaceRegion(MTLRegion{{0, 0, 0}, {uint32_t(width), uint32_t(height), 1}}, 0, 0,
                                           half.data(), uint32_t(halfRow), uint32_t(halfRow * size_t(height)));
            FreeWithLabel(pixels, MemoryLabel::TempAlloc);
        }
        EnsureCommandBuffer();
    }
    // Both branches have ended the render encoder. Clearing the cached state makes later draws set
    // everything again on the next one.
    m_Encoder = nullptr;
    m_PassOpen = false;
    InvalidateState();
}

// --- The platform layer's surfaces

RenderSurfaceBase* CreateMetalPlaceholderSurface(const bool colorSurface, const int width, const int height,
                                                 const bool backBuffer)
{
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    if (device == nullptr)
        return nullptr;
    RenderSurfaceBase* const surface = device->AllocRenderSurface(colorSurface);
    if (surface == nullptr)
        return nullptr;
    // Clears the whole derived record, not just the base, so that the texture pointers and ID
    // start out empty. It must come before the fields below are set.
    std::memset(static_cast<void*>(surface), 0, sizeof(RenderSurfaceMetal));
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    surface->width = width;
    surface->height = height;
    surface->backBuffer = backBuffer;
    // Marks the surface as having no textures made here, which the create and naming methods above
    // check before doing anything.
    surface->flags = kSurfaceMetalNoObjects;
    surface->dimension = kTexDim2D;
    return surface;
}

// Gives a surface's texture an ID so it can be sampled like any other. An ID is created once and
// kept: later calls only swap the texture behind it. With a null texture no new ID is made, but an
// existing one has its record set to null. Returns 0 if the surface has no ID.
TextureID RegisterMetalSurfaceTexture(RenderSurfaceBase* const surface, MTLTexture* const texture)
{
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    if (device == nullptr || surface == nullptr)
        return 0;
    if (surface->textureID == 0 && texture != nullptr)
        surface->textureID = device->CreateTextureID();
    if (surface->textureID != 0)
        device->SetTextureObject(surface->textureID, texture);
    return surface->textureID;
}

// Points an ID at a texture from outside the device class; without a device it does nothing. The
// record takes its own reference, so the caller's stays with the caller.
void BindMetalTextureID(const TextureID texture, MTLTexture* const object)
{
    if (GfxDeviceMetal* const device = FindGfxDeviceMetal())
        device->SetTextureObject(texture, object);
}
