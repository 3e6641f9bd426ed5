// Texture, sampler-free texture parameter and renderbuffer operations of the
// call layer.

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
// These numbers are rows of the GL format table and must follow its order: a row moved there but
// not here would get the wrong size rules.
constexpr GLFormatIndex kPVRTC2BitRows[] = {39, 40, 43, 44};
constexpr GLFormatIndex kPVRTC4BitRows[] = {41, 42, 45, 46};
// The range is inclusive and spans twelve rows, two for each of the six block edges in
// CompressedLevelByteSize.
constexpr GLFormatIndex kFirstASTCRow = 61;
constexpr GLFormatIndex kLastASTCRow = 72;

bool IsTextureRowIn(const GLFormatIndex format, const GLFormatIndex (&rows)[4])
{
    return std::find(std::begin(rows), std::end(rows), format) != std::end(rows);
}

// No mip level of the format is smaller than this edge.
int32_t SmallestTextureMipEdge(const GLFormatIndex format, const uint32_t flags, const TextureDimension dimension)
{
    if (IsTextureRowIn(format, kPVRTC2BitRows))
        return 16;
    // The limit depends on the dimension here: 8 for 2D textures, 16 for cube maps and other
    // targets.
    if (IsTextureRowIn(format, kPVRTC4BitRows))
        return dimension == kTexDim2D ? 8 : 16;
    return (flags & kGLFormatMinEdge4) != 0 ? 4 : 1;
}

// Rounds up, for a value of 0 or more and a positive divisor: 10 texels in blocks of 4 give (10 +
// 3) / 4 = 3 blocks.
int64_t CeilDivide(const int64_t value, const int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

// Bytes GL reads for one compressed level of the row: whole blocks, PVRTC
// with its minimum of 2 x 2 blocks.
int64_t CompressedLevelByteSize(const GLFormatIndex format, const GLFormatDesc& desc, const int32_t width,
                                const int32_t height)
{
    // Small mips can reach 0 after halving, yet a compressed level still takes at least one block.
    const int64_t w = std::max(width, 1);
    const int64_t h = std::max(height, 1);
    // A 4 x 4 level is counted as 16 x 8 texels at 2 bits each, which is 32 bytes.
    if (IsTextureRowIn(format, kPVRTC2BitRows))
        return std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 / 8;
    // A 4 x 4 level is counted as 8 x 8 texels at 4 bits each, again 32 bytes.
    if (IsTextureRowIn(format, kPVRTC4BitRows))
        return std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 / 8;
    int64_t block = 4;
    if (format >= kFirstASTCRow && format <= kLastASTCRow)
    {
        constexpr int64_t kASTCBlockEdges[] = {4, 5, 6, 8, 10, 12};
        // Two neighbouring rows share an edge: row 66 gives (66 - 61) / 2 = 2, an edge of 6, and
        // the last row, 72, gives index 5, an edge of 12. A longer row range would read past the
        // array.
        block = kASTCBlockEdges[(format - kFirstASTCRow) / 2];
    }
    // For compressed rows desc.size is the bytes of one block, not of one texel. A 10 x 6 level in
    // 4 x 4 blocks takes 3 x 2 = 6 blocks.
    return CeilDivide(w, block) * CeilDivide(h, block) * desc.size;
}

uint32_t UploadInternalFormat(const GLFormatDesc& desc, const GraphicsCaps& caps)
{
    // ES 2.0 takes the external format as the internal one.
    return caps.gles.level == kGLESLevelES2 ? desc.externalFormat : desc.internalFormat;
}
} // namespace

// Saves the active unit's binding, binds the texture there and binds the saved
// pair again when it goes out of scope.
class ScopedTextureBindGLES
{
public:
    ScopedTextureBindGLES(GLCallLayerGLES& layer, const uint32_t texture, const TextureDimension dimension)
        : m_Layer(layer)
    {
        // Before the first state reset the recorded unit can be out of range. The members then
        // keep their defaults, and the destructor binds texture 0 as 2D.
        const uint32_t unit = layer.GetActiveTextureUnit();
        if (unit < GLCallLayerGLES::kMaxTextureUnits)
        {
            m_Texture = layer.GetBoundTexture(unit);
            m_Dimension = layer.GetBoundTextureDimension(unit);
        }
        layer.BindTextureOnActiveUnit(texture, dimension);
    }
    // Restores on the unit that is active at this moment, so code inside the scope must not switch
    // the active unit.
    ~ScopedTextureBindGLES()
    {
        // Before the first state reset nothing was recorded: leave 2D bound.
        m_Layer.BindTextureOnActiveUnit(m_Texture, m_Dimension >= kTexDim2D && m_Dimension <= kTexDimCube ? m_Dimension
                                                                                                          : kTexDim2D);
    }
    // A copy would restore the binding a second time, at the wrong moment.
    ScopedTextureBindGLES(const ScopedTextureBindGLES&) = delete;
    ScopedTextureBindGLES& operator=(const ScopedTextureBindGLES&) = delete;

private:
    GLCallLayerGLES& m_Layer;
    uint32_t m_Texture = 0;
    TextureDimension m_Dimension = kTexDim2D;
};

// Reserves a name only; the texture gets its dimension at the first bind and its storage from
// AllocateTexture or an upload.
uint32_t GLCallLayerGLES::GenTexture() const
{
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    return texture;
}

// The caller owns the returned name. The level count that AllocateTexture may have reduced is not
// passed on; a caller who needs it has to call GenTexture and AllocateTexture itself.
uint32_t GLCallLayerGLES::CreateTexture(const TextureDimension dimension, const GLFormatIndex format,
                                        const int32_t mipCount, const int32_t width, const int32_t height,
                                        const int32_t depth)
{
    const uint32_t texture = GenTexture();
    AllocateTexture(texture, dimension, format, mipCount, width, height, depth);
    return texture;
}

// Gives the texture storage and basic sampling state, and returns the number of levels to use,
// which can be lower than mipCount. Callers that fill the levels must go by the result. The
// previous binding of the active unit is back in place on return.
int32_t GLCallLayerGLES::AllocateTexture(const uint32_t texture, const TextureDimension dimension,
                                         const GLFormatIndex format, const int32_t mipCount, const int32_t width,
                                         const int32_t height, const int32_t depth)
{
    const GLFormatDesc& desc = m_EnumTables->GetFormatDesc(format);
    const GraphicsCaps& caps = *m_Caps;
    int32_t allocated = mipCount;
    if (mipCount >= 2)
    {
        const int32_t edge = SmallestTextureMipEdge(format, desc.flags, dimension);
        // Counts the levels from the smallest allowed edge down, of which only the first may be
        // kept. For an edge of 4 the chain 4, 2, 1 has 3 levels, so the 9 mips of a 256 x 256
        // texture become 9 + 1 - 3 = 7, ending at 4 x 4. When the count exceeds mipCount, one
        // level remains.
        const int32_t below = MipLevelCount3D(edge, edge, std::max(depth, 1));
        allocated = below > mipCount ? 1 : std::max(1, mipCount + 1 - below);
    }
    // Storage may cover the full chain even when fewer levels are used; the returned count stays
    // the reduced one either way.
    const int32_t storageLevels = m_CapsGLES->hasMipMaxLevel ? mipCount : allocated;
    const uint32_t target = m_EnumTables->GetTextureTarget(dimension);

    ScopedTextureBindGLES bind(*this, texture, dimension);
    if (m_CapsGLES->hasTextureStorage)
    {
        // Immutable storage cannot be specified twice, so a texture that already has it is left
        // untouched, its filters included. The variable starts at 0 so that a query that writes
        // nothing reads as mutable.
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
            return allocated;
    }

    // GL's default minification filter expects mipmaps, which would leave a texture with a single
    // level incomplete and unusable for sampling.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (m_CapsGLES->isNotES2Level)
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // Sampling stops at the last usable level, an index, hence one less than the count.
    if (caps.hasTextureMaxLevel)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, allocated - 1);

    // Immutable storage takes the sized internal format directly. One 2D call on the cube map
    // target covers all six faces, so there is no face loop here.
    if ((desc.flags & kGLFormatImmutableStorage) != 0)
    {
        if (dimension == kTexDim3D)
            gl.glTexStorage3D(target, storageLevels, desc.internalFormat, width, height, depth);
        else
            gl.glTexStorage2D(target, storageLevels, desc.internalFormat, width, height);
        return allocated;
    }

    const int faces = dimension == kTexDimCube ? 6 : 1;
    if ((desc.flags & kGLFormatCompressed) != 0)
    {
        if (dimension == kTexDim3D)
        {
            CompressedTexImage3D(target, 0, desc.internalFormat, width, height, depth, 0, nullptr);
        }
        else
        {
            for (int face = 0; face < faces; ++face)
            {
                const uint32_t faceTarget = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
                gl.glCompressedTexImage2D(faceTarget, 0, desc.internalFormat, width, height, 0, 0, nullptr);
            }
        }
    }
    else
    {
        // Mutable storage is specified with null pixels for level 0 only, so its contents are
        // undefined until an upload.
        const uint32_t internal = UploadInternalFormat(desc, caps);
        if (dimension == kTexDim3D)
        {
            gl.glTexImage3D(target, 0, static_cast<GLint>(internal), width, height, depth, 0, desc.externalFormat,
                            desc.type, nullptr);
        }
        else
        {
            for (int face = 0; face < faces; ++face)
            {
                // The six face targets are consecutive values starting at positive X, so the face
                // index can simply be added.
                const uint32_t faceTarget = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
                gl.glTexImage2D(faceTarget, 0, static_cast<GLint>(internal), width, height, 0, desc.externalFormat,
                                desc.type, nullptr);
            }
        }
    }
    // The calls above specify level 0 only; this asks GL for the rest of the chain.
    if (mipCount >= 2)
        gl.glGenerateMipmap(target);
    return allocated;
}

namespace
{
// What GL reads for a level region of the row; 0 for the coverage row, which
// has no texels.
int64_t TextureRegionByteSize(const GLFormatIndex format, const GLFormatDesc& desc, const int32_t width,
                              const int32_t height, const int32_t depth)
{
    // A depth of 0 counts as one layer. With 4 bytes per texel, 8 x 8 x 0 gives 8 * 8 * 1 * 4 =
    // 256 bytes. The arithmetic is in 64 bits, so large sizes do not overflow a 32-bit product.
    const int64_t layers = std::max(depth, 1);
    if ((desc.flags & kGLFormatCompressed) != 0)
        return CompressedLevelByteSize(format, desc, width, height) * layers;
    // Rows are tightly packed: the state reset sets an unpack alignment of 1.
    return static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0) * layers * desc.size;
}

// The caller's bytes, or a zero-padded copy of whole blocks when a compressed
// level was stored shorter. Null (with a log) when uncompressed data is short.
const void* BoundedTextureUpload(const GLFormatIndex format, const GLFormatDesc& desc, const int32_t width,
                                 const int32_t height, const int32_t depth, const size_t imageSize,
                                 const void* const data, dynamic_array<uint8_t>& padded, int64_t& uploadSize)
{
    // Set on every path, also for null data, because callers pass it to GL as the size of
    // compressed data.
    uploadSize = TextureRegionByteSize(format, desc, width, height, depth);
    // The usual case copies nothing and returns the caller's pointer; surplus bytes are ignored.
    if (data == nullptr || static_cast<int64_t>(imageSize) >= uploadSize)
        return data;
    if ((desc.flags & kGLFormatCompressed) == 0)
    {
        ErrorString(FormatString("OpenGL ES: texture upload of %dx%dx%d needs %lld bytes, only %zu given; refused",
                                 width, height, std::max(depth, 1), static_cast<long long>(uploadSize), imageSize));
        return nullptr;
    }
    // The result points into the caller's array, which must outlive the GL call. A level that
    // needs one 16-byte block but was stored with 4 bytes gets 12 zero bytes after them, so GL
    // does not read past the caller's data.
    padded.resize_initialized(static_cast<size_t>(uploadSize), 0);
    std::memcpy(padded.data(), data, imageSize);
    return padded.data();
}
} // namespace

// Writes or specifies one whole level. False means the data was too short and nothing was sent;
// true does not say that GL accepted the call, as no GL error is read here.
bool GLCallLayerGLES::UploadTextureImage(const uint32_t texture, const TextureDimension dimension, const int32_t face,
                                         const GLFormatIndex format, const int32_t level, const int32_t width,
                                         const int32_t height, const int32_t depth, const size_t imageSize,
                                         const void* const data)
{
    const GLFormatDesc& desc = m_EnumTables->GetFormatDesc(format);
    dynamic_array<uint8_t> padded(MemoryLabel::TempAlloc);
    int64_t uploadSize = 0;
    const void* const bytes =
        BoundedTextureUpload(format, desc, width, height, depth, imageSize, data, padded, uploadSize);
    // Null here with data given means refused. Null data by itself goes on and specifies a mutable
    // level without contents.
    if (bytes == nullptr && data != nullptr)
        return false;

    ScopedTextureBindGLES bind(*this, texture, dimension);
    // A face from 0 to 5 picks that side of a cube map; other values, such as the -1 passed for
    // plain textures, use the target of the dimension.
    const uint32_t target =
        face >= 0 && face < 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : m_EnumTables->GetTextureTarget(dimension);
    const bool compressed = (desc.flags & kGLFormatCompressed) != 0;
    // GL must be told 0 bytes when there is no data, although uploadSize still holds the full size
    // of the level.
    const GLsizei size = static_cast<GLsizei>(bytes != nullptr ? uploadSize : 0);
    // The levels of immutable storage already exist and cannot be respecified, so they are filled
    // with sub-image calls from the origin.
    if ((desc.flags & kGLFormatImmutableStorage) != 0)
    {
        if (compressed)
            gl.glCompressedTexSubImage2D(target, level, 0, 0, width, height, desc.internalFormat, size, bytes);
        else if (dimension == kTexDim3D)
            gl.glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, bytes);
        else
            gl.glTexSubImage2D(target, level, 0, 0, width, height, desc.externalFormat, desc.type, bytes);
        return true;
    }
    if (compressed)
    {
        gl.glCompressedTexImage2D(target, level, desc.internalFormat, width, height, 0, size, bytes);
        return true;
    }
    // The mutable path defines size and format of the level anew with every call, so it needs no
    // earlier AllocateTexture.
    const GLint internal = static_cast<GLint>(UploadInternalFormat(desc, *m_Caps));
    if (dimension == kTexDim3D)
        gl.glTexImage3D(target, level, internal, width, height, depth, 0, desc.externalFormat, desc.type, bytes);
    else
        gl.glTexImage2D(target, level, internal, width, height, 0, desc.externalFormat, desc.type, bytes);
    return true;
}

// Replaces a region of a level that must already have storage. Null data is a successful no-op
// here, whereas UploadTextureImage uses it to specify an empty level.
bool GLCallLayerGLES::UploadTextureSubImage(const uint32_t texture, const TextureDimension dimension,
                                            const GLFormatIndex format, const int32_t level, const int32_t x,
                                            const int32_t y, const int32_t z, const int32_t width, const int32_t height,
                                            const int32_t depth, const size_t imageSize, const void* const data)
{
    if (x < 0 || y < 0 || z < 0 || width < 0 || height < 0 || depth < 0)
    {
        ErrorString("OpenGL ES: texture region upload with a negative position or size; refused");
        return false;
    }
    const GLFormatDesc& desc = m_EnumTables->GetFormatDesc(format);
    dynamic_array<uint8_t> padded(MemoryLabel::TempAlloc);
    int64_t uploadSize = 0;
    const void* const bytes =
        BoundedTextureUpload(format, desc, width, height, depth, imageSize, data, padded, uploadSize);
    // Two cases end here: no data, which returns true, and data refused as too short, which
    // returns false.
    if (bytes == nullptr)
        return data == nullptr;

    ScopedTextureBindGLES bind(*this, texture, dimension);
    const uint32_t target = m_EnumTables->GetTextureTarget(dimension);
    if ((desc.flags & kGLFormatCompressed) != 0)
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat,
                                     static_cast<GLsizei>(uploadSize), bytes);
    else if (dimension == kTexDim3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, bytes);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, bytes);
    return true;
}

// Overwrites the levels above the base level with reductions of it, so it has to run after level 0
// has its final contents.
void GLCallLayerGLES::GenerateMipmap(const uint32_t texture, const TextureDimension dimension)
{
    ScopedTextureBindGLES bind(*this, texture, dimension);
    gl.glGenerateMipmap(m_EnumTables->GetTextureTarget(dimension));
}

// Takes the name by reference and sets it to kNone, so a second call with the same variable
// returns at once.
void GLCallLayerGLES::DeleteTexture(uint32_t& texture)
{
    if (texture == 0 || texture == kNone)
        return;
    const uint32_t activeUnit = m_ActiveTextureUnit;
    const uint32_t units = static_cast<uint32_t>(std::clamp(m_Caps->maxTextureBinds, 0, kMaxTextureUnits));
    // GL can hand out a deleted name again. A unit still recorded with it would then seem to hold
    // the new texture, so the records are cleared before the deletion.
    for (uint32_t unit = 0; unit < units; ++unit)
    {
        if (GetBoundTexture(unit) == texture)
            BindTexture(unit, 0, GetBoundTextureDimension(unit));
    }
    // The loop binds on other units, so the unit that was active before is selected again; a
    // recorded value out of range, as before the first reset, is not.
    if (activeUnit < kMaxTextureUnits)
        ActiveTexture(activeUnit);
    const GLuint name = texture;
    gl.glDeleteTextures(1, &name);
    texture = kNone;
}

// Changes the texture bound on the active unit and binds nothing itself, so the caller must have
// bound the right one. What the device lacks is skipped without a message.
void GLCallLayerGLES::SetTextureParams(const TextureDimension dimension, const TextureFilterMode filter,
                                       const TextureWrapMode wrap, const int32_t anisotropy, const bool hasMips,
                                       const int32_t compareMode, const float mipBias, const int32_t sRGBDecode) const
{
    const GraphicsCaps& caps = *m_Caps;
    const uint32_t target = m_EnumTables->GetTextureTarget(dimension);
    const GLint glWrap = static_cast<GLint>(GetGLWrapMode(wrap));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, glWrap);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GetGLMagFilter(filter)));
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetGLMinFilter(filter, hasMips)));
    // Limited to the device's maximum: a request of 16 on a device with 8 sets 8. Values below 1
    // leave the current setting alone.
    if (anisotropy >= 1 && caps.hasAnisotropicFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisotropy));
    if (m_CapsGLES->isDesktop)
        gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);
    if (caps.hasShadowCompare)
    {
        // Mode 0 turns depth comparison on and mode 1 turns it off; another value keeps what the
        // texture had.
        if (compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (compareMode == 1)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        }
    }
    // 0 decodes sRGB on sampling and 1 skips the decoding; a different value leaves the parameter
    // unchanged.
    if (m_CapsGLES->hasSRGBDecode && (sRGBDecode == 0 || sRGBDecode == 1))
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, sRGBDecode == 0 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

// The swizzle is a property of the bound texture and stays with it, so setting it once is enough
// for later uploads and draws.
void GLCallLayerGLES::SetTextureSwizzle(const TextureDimension dimension, const uint32_t swizzleKind) const
{
    const uint32_t target = m_EnumTables->GetTextureTarget(dimension);
    const uint32_t* const sources = GetGLSwizzle(swizzleKind);
    constexpr uint32_t kChannels[] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                      GL_TEXTURE_SWIZZLE_A};
    for (int channel = 0; channel < 4; ++channel)
        gl.glTexParameteri(target, kChannels[channel], static_cast<GLint>(sources[channel]));
}

// Needs a bound texture without immutable storage. The page size is written to the output
// parameters even when the size is refused, while sparseLevels is then 0.
bool GLCallLayerGLES::CreateSparseTexture(const TextureDimension dimension, const GLFormatIndex format,
                                          const int32_t mipCount, const int32_t width, const int32_t height,
                                          int32_t& pageWidth, int32_t& pageHeight, int32_t& sparseLevels) const
{
    const GLFormatDesc& desc = m_EnumTables->GetFormatDesc(format);
    const uint32_t target = m_EnumTables->GetTextureTarget(dimension);
    GLint page[2] = {};
    // Without this entry point the page size stays 0 x 0, so the check below refuses any nonzero
    // size.
    if (gl.glGetInternalformativ != nullptr)
    {
        gl.glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &page[0]);
        gl.glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &page[1]);
    }
    pageWidth = page[0];
    pageHeight = page[1];
    sparseLevels = 0;
    // A page size of 0 fits no nonzero size.
    const auto fits = [](const int32_t size, const int32_t pageSize)
    { return pageSize > 0 ? size % pageSize == 0 : size == 0; };
    // Both edges must be whole multiples of the page: with 128 wide pages a width of 256 passes,
    // and 300 leaves 44 and fails.
    if (!fits(width, pageWidth) || !fits(height, pageHeight))
    {
        ErrorString(FormatString("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format "
                                 "is %ix%i; trying to create texture of size %ix%i",
                                 pageWidth, pageHeight, width, height));
        return false;
    }
    // The sparse flag must be set before the storage call, since it cannot be changed once the
    // storage is immutable.
    gl.glTexParameteri(target, GL_TEXTURE_SPARSE_EXT, GL_TRUE);
    gl.glTexStorage2D(target, mipCount, desc.internalFormat, width, height);
    GLint levels = 0;
    gl.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &levels);
    sparseLevels = levels;
    // Levels too small for whole pages form one tail that GL commits as a unit, so a single call
    // on its first level is enough. With 4 sparse levels out of 8 and a width of 1024, that is
    // level 4, 64 texels wide.
    if (levels < mipCount)
        CommitSparsePages(dimension, levels, 0, 0, 0, std::max(width >> levels, 1), std::max(height >> levels, 1), 1,
                          true);
    return true;
}

void GLCallLayerGLES::CommitSparsePages(const TextureDimension dimension, const int32_t level, const int32_t x,
                                        const int32_t y, const int32_t z, const int32_t width, const int32_t height,
                                        const int32_t depth, const bool commit) const
{
    // Without the entry point this does nothing, and the caller is not told.
    if (gl.glTexPageCommitment == nullptr)
        return;
    gl.glTexPageCommitment(m_EnumTables->GetTextureTarget(dimension), level, x, y, z, width, height, depth,
                           commit ? GL_TRUE : GL_FALSE);
}

// The caller owns the result and releases it with DeleteRenderbuffer. The renderbuffer binding is
// 0 afterwards, not what it was before the call.
uint32_t GLCallLayerGLES::CreateRenderbuffer(const int32_t samples, const GLFormatIndex format, const int32_t width,
                                             const int32_t height) const
{
    const GLFormatDesc& desc = m_EnumTables->GetFormatDesc(format);
    GLuint renderbuffer = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Falls back to a single sample without a message when multisampling is missing, so the
    // renderbuffer can have fewer samples than requested.
    if (samples > 1 && m_Caps->hasMultisampleRenderbuffers && gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, desc.internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, desc.internalFormat, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void GLCallLayerGLES::DeleteRenderbuffer(uint32_t& renderbuffer) const
{
    if (renderbuffer == 0 || renderbuffer == kNone)
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLuint name = renderbuffer;
    gl.glDeleteRenderbuffers(1, &name);
    renderbuffer = kNone;
}

// Describes the framebuffer bound at the time of the call. Slots 0 to 4 are red, green, blue,
// alpha and depth bits, 5 is stencil, 6 and 7 are samples and sample buffers, 8 and 9 their
// coverage counterparts.
void GLCallLayerGLES::GetFramebufferBits(int32_t bits[10]) const
{
    // Slots whose feature the device lacks are not queried, so they must start at 0.
    std::fill(bits, bits + 10, 0);
    constexpr uint32_t kColorDepth[] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS};
    for (int i = 0; i < 5; ++i)
        bits[i] = GetInteger(kColorDepth[i]);
    if (m_Caps->hasStencil)
        bits[5] = GetInteger(GL_STENCIL_BITS);
    if (m_Caps->hasMultisampleRenderbuffers)
    {
        bits[6] = GetInteger(GL_SAMPLES);
        bits[7] = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (m_CapsGLES->hasCoverageSample)
    {
        bits[8] = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits[9] = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
}
