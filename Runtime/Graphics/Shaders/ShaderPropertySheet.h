#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"

struct Matrix4x4f;
class ITextureQueries;

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    // Read by pass application as a 32-bit handle; nothing here adds one.
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

enum ShaderPropertyFlags : uint8_t
{
    // The value is a colour (or declared gamma): held in linear space while
    // the colour space is linear.
    kShaderPropFlagGamma = 1 << 0,
    // A vector derived from a texture property ("_ST", "_TexelSize", "_HDR").
    kShaderPropFlagTextureDerived = 1 << 1,
};

// The flat, render-ready store of named shader property values: shaders'
// defaults, materials' values, renderers' and the global sheet. Entries are
// grouped by kind: kind k occupies indices [bounds[k], bounds[k + 1]). The
// value buffer only grows, so a value offset stays valid for the life of its
// entry (pointers into it do not: any add may move the buffer).
//
// Main-thread object; the render thread receives a flat copy (WriteFlat /
// ReadFlat) or holds a reference.
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    explicit ShaderPropertySheet(MemoryLabel label);
    ShaderPropertySheet(const ShaderPropertySheet& other, MemoryLabel label);
    ~ShaderPropertySheet() override;

    // --- Lookups: value offset, or -1 when the kind's range lacks the name.
    int FindFloatOffset(FastPropertyName name) const { return FindOffset(name, kShaderPropFloat); }
    int FindVectorOffset(FastPropertyName name) const { return FindOffset(name, kShaderPropVector); }
    int FindMatrixOffset(FastPropertyName name) const { return FindOffset(name, kShaderPropMatrix); }
    int FindTextureOffset(FastPropertyName name) const { return FindOffset(name, kShaderPropTexture); }
    int FindBufferOffset(FastPropertyName name) const { return FindOffset(name, kShaderPropBuffer); }
    // Any kind, derived names included.
    bool HasProperty(FastPropertyName name) const;

    // --- Setting values
    // Appends an entry at the end of its kind's range, its value zeroed.
    int AddProperty(FastPropertyName name, ShaderPropertyKind kind, int valueSize, uint8_t flags);
    void SetFloat(FastPropertyName name, bool gamma, float value);
    void SetVector(FastPropertyName name, const Vector4f& value, bool gamma);
    void SetVectorComponent(FastPropertyName name, int component, const Vector4f& defaultValue, bool gamma,
                            float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);

    // --- Textures (texture may be null)
    void SetTexture(FastPropertyName name, const ITextureQueries* texture);
    void SetTextureWithScaleAndOffset(FastPropertyName name, const ITextureQueries* texture, const Vector2f& scale,
                                      const Vector2f& offset);
    // As SetTextureWithScaleAndOffset from the texture's data texture and size.
    void SetDataTextureWithScaleAndOffset(FastPropertyName name, const ITextureQueries* texture, const Vector2f& scale,
                                          const Vector2f& offset);
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    // A bare slot when missing: no derived vectors are made.
    void SetTextureID(FastPropertyName name, TextureID texture, int32_t dimension);
    void SetTextureIDWithSize(FastPropertyName name, TextureID texture, int width, int height, float texelWidth,
                              float texelHeight);
    void CopyTextureSlot(FastPropertyName name, const ShaderTextureSlot& slot);
    // The slot (valid until the next add), added with its derived vectors when missing.
    ShaderTextureSlot* GetOrAddTexture(FastPropertyName name);
    // Adds "_ST", "_TexelSize", "_HDR" and then the texture entry; returns
    // the slot's offset. The declaration may be null.
    int AddTextureProperty(FastPropertyName name, const ShaderTextureDeclaration* declaration);

    // --- Reading entries by index, gamma-flagged values back in gamma space.
    float GetFloatAt(int index) const;
    Vector4f GetVectorAt(int index) const;

    int GetPropertyCount() const { return m_Bounds[kShaderPropKindCount]; }
    int GetKindBegin(ShaderPropertyKind kind) const { return m_Bounds[kind]; }
    int GetKindEnd(ShaderPropertyKind kind) const { return m_Bounds[kind + 1]; }
    FastPropertyName GetName(int index) const;
    int GetOffset(int index) const { return m_Offsets[size_t(index)]; }
    uint8_t GetFlags(int index) const { return m_Flags[size_t(index)]; }
    // Raw values as stored (linear space for gamma entries in linear space).
    const float* GetFloatValue(int offset) const { return reinterpret_cast<const float*>(m_Values.data() + offset); }
    const ShaderTextureSlot* GetTextureSlot(int offset) const
    {
        return reinterpret_cast<const ShaderTextureSlot*>(m_Values.data() + offset);
    }
    size_t GetValueBufferSize() const { return m_Values.size(); }

    // --- Whole-sheet operations
    // Reserves the names, offsets and flags (not the values).
    void ReserveProperties(int count);
    void Clear(bool keepMemory);
    // Deep copy; this sheet keeps its labels.
    void CopyFrom(const ShaderPropertySheet& other);
    void ComputeHash();
    uint32_t GetHash() const { return m_Hash; }

    // The flat copy: bounds, names, offsets, flags padded to 4, values, hash.
    size_t GetFlatSize() const;
    void WriteFlat(void* buffer) const;
    // Views the buffer without copying; the sheet is valid while the buffer
    // lives. A buffer whose counts, offsets or size do not agree is refused
    // (false, the sheet left empty).
    bool ReadFlat(void* buffer, size_t size);

private:
    int FindOffset(FastPropertyName name, ShaderPropertyKind kind) const;
    int FindIndex(FastPropertyName name, ShaderPropertyKind kind) const;
    float* MutableFloats(const int offset) { return reinterpret_cast<float*>(m_Values.data() + offset); }
    ShaderTextureSlot& MutableSlot(const int offset)
    {
        return *reinterpret_cast<ShaderTextureSlot*>(m_Values.data() + offset);
    }
    int GetOrAddTextureOffset(FastPropertyName name);
    int AddTextureAuxProperty(FastPropertyName textureName, const char* suffix);
    enum TextureValueMode
    {
        kTextureObjectMode,
        kTextureDataMode,
    };
    void UpdateTextureValues(int slotOffset, FastPropertyName name, const ITextureQueries* texture,
                             TextureValueMode mode);
    void StoreScaleAndOffset(int slotOffset, FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void WriteDerivedVector(int slotOffset, int32_t ShaderTextureSlot::*field, FastPropertyName name,
                            const char* suffix, const Vector4f& value);

    int32_t m_Bounds[kShaderPropKindCount + 1] = {};
    // 16-aligned for the vector compares of the lookups.
    dynamic_array<int32_t, 16> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    // 16-aligned so that float, vector and matrix values are aligned.
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_Hash = 0;
};
