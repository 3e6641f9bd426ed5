/*
 * Keeps named shader values in parallel arrays of names, offsets and flags, whose offsets point
 * into one shared byte buffer. A setter looks the name up within its kind's index range, adds an
 * entry when none is found, then writes through the stored offset. Texture entries hold a slot
 * that records the offsets of companion vectors, which are ordinary vector entries. Adding can
 * move the buffer, so code here carries offsets across adds and turns them into pointers late. The
 * hash is refreshed by ComputeHash and not by the setters, so it has to run after the last change
 * and before WriteFlat, which stores the hash as it stands.
 */
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Textures/ITextureQueries.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"

namespace
{
// Value size in bytes, indexed by ShaderPropertyKind, so the order must follow the enum. ReadFlat
// checks offsets against these sizes, so they must also agree with the sizes the setters pass to
// AddProperty.
constexpr int kSheetValueSizes[kShaderPropKindCount] = {4, 16, 64, int(sizeof(ShaderTextureSlot)), 4};
constexpr uint32_t kSheetHashSeed = 0x9747b28cu;
// How far a scale may lie from 1, or an offset from 0, and still be stored as exactly that number.
constexpr float kScaleOffsetEpsilon = 1e-6f;

bool SheetConvertsGamma(const uint8_t flags)
{
    // The colour space is asked for at each call, so a value written and later read back
    // round-trips only while the active colour space stays the same.
    return (flags & kShaderPropFlagGamma) != 0 && GetActiveColorSpace() == 1;
}

size_t RoundUpTo4(const size_t value)
{
    // Adding 3 and clearing the two low bits rounds up: 5 becomes 8, while 8 stays 8.
    return (value + 3) & ~size_t(3);
}

// Bytes before the value buffer in the flat copy.
size_t FlatHeaderSize(const size_t count)
{
    // The bounds, then 4 bytes of name and 4 of offset per entry, then one flag byte each, padded.
    // With 3 entries that is 24 + 24 + 4 = 52 bytes, so the values start on a multiple of 4.
    return sizeof(int32_t) * (kShaderPropKindCount + 1) + 8 * count + RoundUpTo4(count);
}

// Builds a companion name, such as "_MainTex" with "_ST" giving "_MainTex_ST", and interns it so
// that it can be compared by index like any other name.
FastPropertyName SheetDerivedName(const FastPropertyName textureName, const char* const suffix)
{
    const EngineString derived = ConcatStrings(textureName.GetName(), suffix);
    FastPropertyName name;
    name.index = FastPropertyName::InternName(derived.c_str());
    return name;
}
} // namespace

ShaderPropertySheet::ShaderPropertySheet(const MemoryLabel label)
    : m_Names(label), m_Offsets(label), m_Flags(label), m_Values(label)
{
}

// Delegates first so that the arrays carry the given label, not that of the source sheet, before
// the contents are copied in.
ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other, const MemoryLabel label)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

// --- Lookups

namespace
{
// The index of the first name equal to the wanted one in [begin, end), or -1.
// Eight names per exit test: where a match lies is not predictable, so
// fewer tests mean fewer mispredicted branches.
__attribute__((always_inline)) inline int ScanSheetNames(const int32_t* const names, const int begin, const int end,
                                                         const int32_t wanted)
{
    int i = begin;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(wanted);
    const auto compare = [names, key](const int at)
    {
        // The load is unaligned because a scan starts at a kind's bound, which can be any index.
        const __m128i equal = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(names + at)), key);
        return _mm_movemask_ps(_mm_castsi128_ps(equal));
    };
    // The test on i + 8 keeps both loads inside the range, so names of the next kind are not
    // matched.
    for (; i + 8 <= end; i += 8)
    {
        // Each compare yields one bit per name, and the second group is shifted above the first. A
        // match on the third name of the second group gives 4 << 4 = 64, whose lowest set bit is
        // 6, hence i + 6.
        const int matches = compare(i) | (compare(i + 4) << 4);
        if (matches != 0)
            return i + __builtin_ctz(unsigned(matches));
    }
#elif defined(__ARM_NEON)
    const int32x4_t key = vdupq_n_s32(wanted);
    for (; i + 8 <= end; i += 8)
    {
        const uint32x4_t low = vceqq_s32(vld1q_s32(names + i), key);
        const uint32x4_t high = vceqq_s32(vld1q_s32(names + i + 4), key);
        // Each lane narrowed to one byte: byte k stands for name i + k.
        const uint8x8_t bytes = vmovn_u16(vcombine_u16(vmovn_u32(low), vmovn_u32(high)));
        const uint64_t matches = vget_lane_u64(vreinterpret_u64_u8(bytes), 0);
        // A matching name sets all 8 bits of its byte, so the bit position is divided by 8. A
        // first match at name 5 sets bits 40 to 47, and 40 >> 3 is 5.
        if (matches != 0)
            return i + (__builtin_ctzll(matches) >> 3);
    }
#endif
    // Handles the last names, fewer than eight after a vector loop, or the whole range when
    // neither instruction set is available.
    for (; i < end; ++i)
    {
        if (names[i] == wanted)
            return i;
    }
    return -1;
}
} // namespace

int ShaderPropertySheet::FindIndex(const FastPropertyName name, const ShaderPropertyKind kind) const
{
    return ScanSheetNames(m_Names.data(), m_Bounds[kind], m_Bounds[kind + 1], name.index);
}

int ShaderPropertySheet::FindOffset(const FastPropertyName name, const ShaderPropertyKind kind) const
{
    // Scans like FindIndex but returns the position of the value in the buffer. An index shifts
    // when an entry is added before it, while this offset does not.
    const int index = ScanSheetNames(m_Names.data(), m_Bounds[kind], m_Bounds[kind + 1], name.index);
    return index >= 0 ? m_Offsets[size_t(index)] : -1;
}

bool ShaderPropertySheet::HasProperty(const FastPropertyName name) const
{
    for (const int32_t entry : m_Names)
    {
        if (entry == name.index)
            return true;
    }
    return false;
}

FastPropertyName ShaderPropertySheet::GetName(const int index) const
{
    FastPropertyName name;
    name.index = m_Names[size_t(index)];
    return name;
}

// --- Adding and setting

int ShaderPropertySheet::AddProperty(const FastPropertyName name, const ShaderPropertyKind kind, const int valueSize,
                                     const uint8_t flags)
{
    // The end of the kind's range is the insertion point. With bounds {0, 2, 3, 3, 3, 3}, a new
    // float goes in at index 2 and the bounds become {0, 3, 4, 4, 4, 4}. Entries of later kinds
    // move up by one index. Duplicates are not checked for: the lookups stop at the first match,
    // so a second entry of the same name and kind would stay hidden from them.
    const int index = m_Bounds[kind + 1];
    for (int bound = kind + 1; bound <= kShaderPropKindCount; ++bound)
        ++m_Bounds[bound];

    // Taken before the buffer grows, so it is the start of the new value. Values are appended in
    // order of adding, not grouped by kind, which leaves the offsets of older entries untouched.
    const int32_t offset = int32_t(m_Values.size());
    m_Names.insert(m_Names.begin() + index, name.index);
    m_Offsets.insert(m_Offsets.begin() + index, offset);
    m_Flags.insert(m_Flags.begin() + index, flags);
    // Exact growth: the buffer is sized by what is in it.
    m_Values.resize_initialized(m_Values.size() + size_t(valueSize), 0);
    return offset;
}

void ShaderPropertySheet::SetFloat(const FastPropertyName name, const bool gamma, const float value)
{
    int index = FindIndex(name, kShaderPropFloat);
    if (index >= 0)
    {
        // The flag is only ever switched on here. Passing false for an entry that already has it
        // leaves the entry converting.
        if (gamma)
            m_Flags[size_t(index)] |= kShaderPropFlagGamma;
    }
    else
    {
        AddProperty(name, kShaderPropFloat, 4, gamma ? kShaderPropFlagGamma : 0);
        // AddProperty returns an offset, but the flags are needed too, so the index is taken as
        // the last one of the kind's range, where the new entry was put.
        index = m_Bounds[kShaderPropFloat + 1] - 1;
    }
    // The entry's own flag decides, not the argument, so a later call without gamma still converts
    // a flagged value.
    const bool convert = SheetConvertsGamma(m_Flags[size_t(index)]);
    *MutableFloats(m_Offsets[size_t(index)]) = convert ? GammaToLinearSpace(value) : value;
}

void ShaderPropertySheet::SetVector(const FastPropertyName name, const Vector4f& value, const bool gamma)
{
    int index = FindIndex(name, kShaderPropVector);
    if (index >= 0)
    {
        if (gamma)
            m_Flags[size_t(index)] |= kShaderPropFlagGamma;
    }
    else
    {
        AddProperty(name, kShaderPropVector, 16, gamma ? kShaderPropFlagGamma : 0);
        index = m_Bounds[kShaderPropVector + 1] - 1;
    }
    // Fetched after any add, since growing the buffer could leave an earlier pointer dangling.
    float* const stored = MutableFloats(m_Offsets[size_t(index)]);
    const bool convert = SheetConvertsGamma(m_Flags[size_t(index)]);
    stored[0] = convert ? GammaToLinearSpace(value.x) : value.x;
    stored[1] = convert ? GammaToLinearSpace(value.y) : value.y;
    stored[2] = convert ? GammaToLinearSpace(value.z) : value.z;
    // The fourth component is stored as given, and GetVectorAt returns it without conversion as
    // well.
    stored[3] = value.w;
}

void ShaderPropertySheet::SetVectorComponent(const FastPropertyName name, const int component,
                                             const Vector4f& defaultValue, const bool gamma, const float value)
{
    // An index outside 0 to 3 is ignored, and no entry is created for it.
    if (component < 0 || component > 3)
        return;
    const int index = FindIndex(name, kShaderPropVector);
    if (index >= 0)
    {
        if (gamma)
            m_Flags[size_t(index)] |= kShaderPropFlagGamma;
    }
    else
    {
        // Creates the whole vector from the default, so the components not being set hold defined
        // values.
        SetVector(name, defaultValue, gamma);
    }
    // A missing vector was just appended, so it is the last entry of the vector range.
    const int found = index >= 0 ? index : m_Bounds[kShaderPropVector + 1] - 1;
    const bool convert = SheetConvertsGamma(m_Flags[size_t(found)]);
    MutableFloats(m_Offsets[size_t(found)])[component] = convert ? GammaToLinearSpace(value) : value;
}

void ShaderPropertySheet::SetMatrix(const FastPropertyName name, const Matrix4x4f& value)
{
    int offset = FindOffset(name, kShaderPropMatrix);
    if (offset < 0)
        offset = AddProperty(name, kShaderPropMatrix, 64, 0);
    // Copies the 16 floats as they are. Matrices are added without flags, so no colour conversion
    // applies.
    std::memcpy(m_Values.data() + offset, value.m_Data, 64);
}

// --- Textures

int ShaderPropertySheet::AddTextureAuxProperty(const FastPropertyName textureName, const char* const suffix)
{
    const FastPropertyName name = SheetDerivedName(textureName, suffix);
    const int index = FindIndex(name, kShaderPropVector);
    // A vector of this name may already exist, for instance from SetVector before the texture was
    // added. It is marked as derived and its offset shared, which avoids a second entry of the
    // same name.
    if (index >= 0)
    {
        m_Flags[size_t(index)] |= kShaderPropFlagTextureDerived;
        return m_Offsets[size_t(index)];
    }
    return AddProperty(name, kShaderPropVector, 16, kShaderPropFlagTextureDerived);
}

int ShaderPropertySheet::AddTextureProperty(const FastPropertyName name,
                                            const ShaderTextureDeclaration* const declaration)
{
    // A scale of 1 and an offset of 0, in the order scale x, scale y, offset x, offset y.
    const Vector4f scaleOffsetValue(1.0f, 1.0f, 0.0f, 0.0f);
    const Vector4f texelSizeValue(1.0f, 1.0f, 1.0f, 1.0f);
    const Vector4f hdrValue = LightmapDecodeParams(0, false);
    // The three vectors are kept as offsets because each add that follows may move the buffer.
    const int scaleOffset = AddTextureAuxProperty(name, "_ST");
    std::memcpy(MutableFloats(scaleOffset), &scaleOffsetValue, 16);
    const int texelSize = AddTextureAuxProperty(name, "_TexelSize");
    std::memcpy(MutableFloats(texelSize), &texelSizeValue, 16);
    const int hdrOffset = AddTextureAuxProperty(name, "_HDR");
    std::memcpy(MutableFloats(hdrOffset), &hdrValue, 16);

    // This is the last add, so the slot reference taken from it stays valid for the rest of the
    // method.
    const int slotOffset = AddProperty(name, kShaderPropTexture, int(sizeof(ShaderTextureSlot)), 0);
    ShaderTextureSlot& slot = MutableSlot(slotOffset);
    slot.texEnv = TexEnv{0, kTexDimNone, kTexDimAny, -1};
    // Without a declaration the slot keeps the empty state set above. With one, its default
    // texture name and dimension are applied.
    if (declaration != nullptr)
        slot.texEnv.InitDefault(declaration->defaultTextureName, declaration->dimension);
    slot.scaleOffsetOffset = scaleOffset;
    slot.texelSizeOffset = texelSize;
    slot.hdrOffset = hdrOffset;
    return slotOffset;
}

int ShaderPropertySheet::GetOrAddTextureOffset(const FastPropertyName name)
{
    const int offset = FindOffset(name, kShaderPropTexture);
    // A texture first met through a setter has no declaration, so it starts out empty but with all
    // three companion vectors.
    return offset >= 0 ? offset : AddTextureProperty(name, nullptr);
}

ShaderTextureSlot* ShaderPropertySheet::GetOrAddTexture(const FastPropertyName name)
{
    return &MutableSlot(GetOrAddTextureOffset(name));
}

// The member pointer picks which of the slot's three offsets to use. An offset of -1, as left by
// SetTextureID, means the vector is not linked yet, so it is found or created and recorded in the
// slot before the value is written.
void ShaderPropertySheet::WriteDerivedVector(const int slotOffset, int32_t ShaderTextureSlot::*const field,
                                             const FastPropertyName name, const char* const suffix,
                                             const Vector4f& value)
{
    if (MutableSlot(slotOffset).*field == -1)
    {
        // Adding may move the buffer: the slot is found again by its offset.
        const int created = AddTextureAuxProperty(name, suffix);
        MutableSlot(slotOffset).*field = created;
    }
    std::memcpy(MutableFloats(MutableSlot(slotOffset).*field), &value, 16);
}

void ShaderPropertySheet::UpdateTextureValues(const int slotOffset, const FastPropertyName name,
                                              const ITextureQueries* const texture, const TextureValueMode mode)
{
    Vector4f texelSize(1.0f, 1.0f, 1.0f, 1.0f);
    Vector4f hdr = LightmapDecodeParams(0, false);
    if (texture == nullptr)
    {
        // A null texture leaves the entry in place with ID 0 and no dimension, and the default
        // vectors above are still written, so no size from an earlier texture remains.
        MutableSlot(slotOffset).texEnv.SetTexture(0, kTexDimNone, name.index);
    }
    else
    {
        // The mode selects the ID, width and height. The texel size, dimension, colour space and
        // lightmap format come from the same calls in both modes.
        const bool dataMode = mode == kTextureDataMode;
        const TextureID textureID = dataMode ? texture->GetDataTextureID() : texture->GetTextureID();
        const int width = dataMode ? texture->GetDataWidth() : texture->GetDeviceWidth();
        const int height = dataMode ? texture->GetDataHeight() : texture->GetDeviceHeight();
        MutableSlot(slotOffset).texEnv.SetTexture(textureID, texture->GetDimension(), name.index);
        // Texel size goes in x and y, width and height in z and w.
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(width), float(height));
        // Linear decoding needs both the active colour space to be linear and the texture to
        // report a nonzero colour space.
        const bool linear = GetActiveColorSpace() == 1 && texture->GetColorSpace() != 0;
        hdr = LightmapDecodeParams(texture->GetLightmapFormat(), linear);
    }
    WriteDerivedVector(slotOffset, &ShaderTextureSlot::texelSizeOffset, name, "_TexelSize", texelSize);
    WriteDerivedVector(slotOffset, &ShaderTextureSlot::hdrOffset, name, "_HDR", hdr);
}

void ShaderPropertySheet::StoreScaleAndOffset(const int slotOffset, const FastPropertyName name, const Vector2f& scale,
                                              const Vector2f& offset)
{
    Vector4f value(scale.x, scale.y, offset.x, offset.y);
    // Scale is snapped only when both axes are near 1: (1.0000005, 1) becomes exactly (1, 1),
    // while (1.0000005, 2) is kept as given. The offset is tested separately below.
    if (std::fabs(scale.x - 1.0f) <= kScaleOffsetEpsilon && std::fabs(scale.y - 1.0f) <= kScaleOffsetEpsilon)
    {
        value.x = 1.0f;
        value.y = 1.0f;
    }
    if (std::fabs(offset.x) <= kScaleOffsetEpsilon && std::fabs(offset.y) <= kScaleOffsetEpsilon)
    {
        value.z = 0.0f;
        value.w = 0.0f;
    }
    WriteDerivedVector(slotOffset, &ShaderTextureSlot::scaleOffsetOffset, name, "_ST", value);
}

void ShaderPropertySheet::SetTexture(const FastPropertyName name, const ITextureQueries* const texture)
{
    // Only the texture and its size and decode vectors are updated, so the scale and offset of an
    // existing entry survive a change of texture.
    UpdateTextureValues(GetOrAddTextureOffset(name), name, texture, kTextureObjectMode);
}

void ShaderPropertySheet::SetTextureWithScaleAndOffset(const FastPropertyName name,
                                                       const ITextureQueries* const texture, const Vector2f& scale,
                                                       const Vector2f& offset)
{
    // One lookup serves both steps: vectors added by the first do not change the slot's offset.
    const int slotOffset = GetOrAddTextureOffset(name);
    UpdateTextureValues(slotOffset, name, texture, kTextureObjectMode);
    StoreScaleAndOffset(slotOffset, name, scale, offset);
}

void ShaderPropertySheet::SetDataTextureWithScaleAndOffset(const FastPropertyName name,
                                                           const ITextureQueries* const texture, const Vector2f& scale,
                                                           const Vector2f& offset)
{
    const int slotOffset = GetOrAddTextureOffset(name);
    UpdateTextureValues(slotOffset, name, texture, kTextureDataMode);
    StoreScaleAndOffset(slotOffset, name, scale, offset);
}

void ShaderPropertySheet::SetTextureScaleAndOffset(const FastPropertyName name, const Vector2f& scale,
                                                   const Vector2f& offset)
{
    // A missing texture is added empty, so scale and offset can be set before any texture is.
    StoreScaleAndOffset(GetOrAddTextureOffset(name), name, scale, offset);
}

void ShaderPropertySheet::SetTextureID(const FastPropertyName name, const TextureID texture, const int32_t dimension)
{
    int slotOffset = FindOffset(name, kShaderPropTexture);
    if (slotOffset < 0)
    {
        slotOffset = AddProperty(name, kShaderPropTexture, int(sizeof(ShaderTextureSlot)), 0);
        // The three offsets must be set to -1 explicitly. AddProperty zeroes the slot, and 0 is a
        // valid offset, that of the first value in the buffer, which a later vector write would
        // overwrite.
        MutableSlot(slotOffset) = ShaderTextureSlot{TexEnv{0, kTexDimNone, kTexDimAny, -1}, -1, -1, -1};
    }
    MutableSlot(slotOffset).texEnv.SetTexture(texture, dimension, name.index);
}

void ShaderPropertySheet::SetTextureIDWithSize(const FastPropertyName name, const TextureID texture, const int width,
                                               const int height, const float texelWidth, const float texelHeight)
{
    const int slotOffset = GetOrAddTextureOffset(name);
    Vector4f texelSize(1.0f, 1.0f, 1.0f, 1.0f);
    // An ID of 0 unbinds the texture: the size arguments are ignored and the texel size vector
    // goes back to ones.
    if (texture != 0)
    {
        MutableSlot(slotOffset).texEnv.SetTexture(texture, kTexDim2D, name.index);
        texelSize = Vector4f(texelWidth, texelHeight, float(width), float(height));
    }
    else
    {
        MutableSlot(slotOffset).texEnv.SetTexture(0, kTexDimNone, name.index);
    }
    WriteDerivedVector(slotOffset, &ShaderTextureSlot::texelSizeOffset, name, "_TexelSize", texelSize);
    // There is no texture object here to ask for a lightmap format, so the same decode values are
    // used as for a null texture.
    WriteDerivedVector(slotOffset, &ShaderTextureSlot::hdrOffset, name, "_HDR", LightmapDecodeParams(0, false));
}

void ShaderPropertySheet::CopyTextureSlot(const FastPropertyName name, const ShaderTextureSlot& slot)
{
    const int slotOffset = GetOrAddTextureOffset(name);
    // Nothing below adds an entry, so this reference remains valid until the end.
    ShaderTextureSlot& target = MutableSlot(slotOffset);
    // The derived offsets of a slot from a sheet of another layout would
    // point anywhere in this buffer: only offsets of a whole vector inside
    // this sheet's values replace the slot's own.
    const auto fits = [this](const int32_t offset)
    { return offset >= 0 && offset % 4 == 0 && size_t(offset) + 16 <= m_Values.size(); };
    target.texEnv = slot.texEnv;
    if (fits(slot.scaleOffsetOffset))
        target.scaleOffsetOffset = slot.scaleOffsetOffset;
    if (fits(slot.texelSizeOffset))
        target.texelSizeOffset = slot.texelSizeOffset;
    if (fits(slot.hdrOffset))
        target.hdrOffset = slot.hdrOffset;
}

// --- Reading

float ShaderPropertySheet::GetFloatAt(const int index) const
{
    // Undoes the conversion made when the value was set, so callers get it back in gamma space.
    // GetFloatValue gives the stored form instead.
    const float value = *GetFloatValue(m_Offsets[size_t(index)]);
    return SheetConvertsGamma(m_Flags[size_t(index)]) ? LinearToGammaSpace(value) : value;
}

Vector4f ShaderPropertySheet::GetVectorAt(const int index) const
{
    const float* const value = GetFloatValue(m_Offsets[size_t(index)]);
    if (!SheetConvertsGamma(m_Flags[size_t(index)]))
        return Vector4f(value[0], value[1], value[2], value[3]);
    return Vector4f(LinearToGammaSpace(value[0]), LinearToGammaSpace(value[1]), LinearToGammaSpace(value[2]), value[3]);
}

// --- Whole sheet

void ShaderPropertySheet::ReserveProperties(const int count)
{
    m_Names.reserve(size_t(count));
    m_Offsets.reserve(size_t(count));
    m_Flags.reserve(size_t(count));
}

void ShaderPropertySheet::Clear(const bool keepMemory)
{
    // The property count is read from the bounds, so they must be zeroed together with the arrays.
    // A hash of 0 is also what ComputeHash gives an empty sheet.
    std::memset(m_Bounds, 0, sizeof(m_Bounds));
    m_Hash = 0;
    if (keepMemory)
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
        return;
    }
    // A viewed buffer is only dropped, never freed.
    m_Names.clear_dealloc();
    m_Offsets.clear_dealloc();
    m_Flags.clear_dealloc();
    m_Values.clear_dealloc();
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Copying a sheet onto itself would make each array assign from its own storage.
    if (&other == this)
        return;
    std::memcpy(m_Bounds, other.m_Bounds, sizeof(m_Bounds));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    // Offsets are relative to the value buffer, so they and the links inside texture slots stay
    // correct in the copy without adjustment.
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
}

void ShaderPropertySheet::ComputeHash()
{
    const int count = GetPropertyCount();
    if (count == 0)
    {
        m_Hash = 0;
        return;
    }
    // Each result seeds the next call, so the final hash depends on all four arrays and on their
    // order. Names and offsets take 4 bytes per entry, flags one.
    uint32_t hash = MurmurHash2(m_Names.data(), 4 * count, kSheetHashSeed);
    hash = MurmurHash2(m_Offsets.data(), 4 * count, hash);
    hash = MurmurHash2(m_Flags.data(), count, hash);
    m_Hash = MurmurHash2(m_Values.data(), int(m_Values.size()), hash);
}

size_t ShaderPropertySheet::GetFlatSize() const
{
    // A sheet with a single float takes 24 + 8 + 4 bytes of header, 4 of value and 4 of hash, 44
    // in all.
    return FlatHeaderSize(size_t(GetPropertyCount())) + m_Values.size() + sizeof(uint32_t);
}

// The buffer must have room for GetFlatSize() bytes. The layout has to stay in step with
// FlatHeaderSize and ReadFlat.
void ShaderPropertySheet::WriteFlat(void* const buffer) const
{
    const size_t count = size_t(GetPropertyCount());
    uint8_t* out = static_cast<uint8_t*>(buffer);
    std::memcpy(out, m_Bounds, sizeof(m_Bounds));
    out += sizeof(m_Bounds);
    // An empty array may have no storage, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (count != 0)
    {
        std::memcpy(out, m_Names.data(), 4 * count);
        std::memcpy(out + 4 * count, m_Offsets.data(), 4 * count);
        std::memcpy(out + 8 * count, m_Flags.data(), count);
    }
    // Zeroes the padding after the flags so that old buffer contents do not end up in the copy.
    // With 5 entries the flags end at byte 45 and 3 bytes are cleared, which brings the values to
    // byte 48.
    std::memset(out + 9 * count, 0, RoundUpTo4(count) - count);
    out += 8 * count + RoundUpTo4(count);
    if (!m_Values.empty())
        std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_Hash, sizeof(m_Hash));
}

bool ShaderPropertySheet::ReadFlat(void* const buffer, const size_t size)
{
    // Emptied before any check, so each refusal below leaves an empty sheet.
    Clear(false);
    uint8_t* const bytes = static_cast<uint8_t*>(buffer);
    // The names and offsets are used in place as 32-bit integers, hence the alignment test. The
    // smallest accepted size is 28 bytes, the bounds and the hash of a sheet without entries.
    if (bytes == nullptr || reinterpret_cast<uintptr_t>(bytes) % 4 != 0 || size < sizeof(m_Bounds) + 4)
        return false;

    int32_t bounds[kShaderPropKindCount + 1];
    std::memcpy(bounds, bytes, sizeof(bounds));
    // Starting at 0 and never decreasing, the bounds cannot be negative, so the count converts to
    // size_t without wrapping.
    if (bounds[0] != 0)
        return false;
    for (int kind = 0; kind < kShaderPropKindCount; ++kind)
    {
        if (bounds[kind + 1] < bounds[kind])
            return false;
    }
    const size_t count = size_t(bounds[kShaderPropKindCount]);
    // Bounded before any size is computed from it: every entry takes 9 bytes.
    if (count > size / 9)
        return false;
    const size_t header = FlatHeaderSize(count);
    // Leaves room for the trailing hash and keeps the subtraction below from wrapping.
    if (header + 4 > size)
        return false;
    // The length of the values is not stored, so it is whatever lies between the header and the
    // hash.
    const size_t valueSize = size - 4 - header;

    int32_t* const names = reinterpret_cast<int32_t*>(bytes + sizeof(bounds));
    int32_t* const offsets = names + count;
    uint8_t* const flags = reinterpret_cast<uint8_t*>(offsets + count);
    uint8_t* const values = bytes + header;
    const auto fits = [valueSize](const int32_t offset, const int length)
    { return offset >= 0 && offset % 4 == 0 && size_t(offset) + size_t(length) <= valueSize; };
    for (int kind = 0; kind < kShaderPropKindCount; ++kind)
    {
        for (int i = bounds[kind]; i < bounds[kind + 1]; ++i)
        {
            if (!fits(offsets[i], kSheetValueSizes[kind]))
                return false;
            if (kind != kShaderPropTexture)
                continue;
            // The slot's links are offsets too and need the same check as the entries. A link of
            // -1 is accepted, as it marks a vector that was not made.
            ShaderTextureSlot slot;
            std::memcpy(&slot, values + offsets[i], sizeof(slot));
            for (const int32_t derived : {slot.scaleOffsetOffset, slot.texelSizeOffset, slot.hdrOffset})
            {
                if (derived != -1 && !fits(derived, 16))
                    return false;
            }
        }
    }

    // The members are touched only once every check has passed.
    std::memcpy(m_Bounds, bounds, sizeof(bounds));
    m_Names.assign_external(names, names + count);
    m_Offsets.assign_external(offsets, offsets + count);
    m_Flags.assign_external(flags, flags + count);
    // The arrays now refer to the caller's memory, so setting a value that already exists writes
    // into that buffer.
    m_Values.assign_external(values, values + valueSize);
    // The hash is taken as stored and is not compared with the contents.
    std::memcpy(&m_Hash, bytes + size - 4, sizeof(m_Hash));
    return true;
}
