#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDevice;
class ShaderPropertySheet;
class SortedIntVector;

// Base types of value parameters.
enum GpuProgramBaseType : int32_t
{
    kGpuProgramBaseFloat = 0,
    kGpuProgramBaseInt = 1,
    kGpuProgramBaseBool = 2,
    kGpuProgramBaseHalf = 3,
    kGpuProgramBaseShort = 4,
    kGpuProgramBaseUInt = 5,
};

// A float, vector or matrix the program reads: at a GL location (loose
// parameters) or at a byte offset inside its constant buffer.
struct GpuProgramValueParam
{
    int32_t name; // property index
    int32_t location;
    int32_t arraySize;
    int32_t baseType;
    uint8_t rowCount;
    uint8_t columnCount;
    uint8_t isMatrix;
};

struct GpuProgramTextureParam
{
    int32_t name;
    int32_t textureUnit;
    int32_t samplerUnit;
    int32_t dimension; // TextureDimension; 5 = any
};

// A buffer the program reads; name -1 marks a bind point no buffer uses.
struct GpuProgramBufferParam
{
    int32_t name;
    int32_t bindPoint;
    int32_t counterBinding;
    int32_t counterOffset;
};

// An image unit of the program (read from the program, not bound per draw).
struct GpuProgramImageParam
{
    int32_t name;
    int32_t unit;
};

struct GpuProgramConstantBuffer
{
    explicit GpuProgramConstantBuffer(const int32_t bufferName = -1, const int32_t bufferSize = 0,
                                      const int32_t bufferBindIndex = -1)
        : name(bufferName), size(bufferSize), bindIndex(bufferBindIndex), valueParams(MemoryLabel::GfxDevice)
    {
    }

    int32_t name;
    int32_t size; // bytes
    int32_t bindIndex;
    dynamic_array<GpuProgramValueParam> valueParams;
};

// Where a value of a recorded parameter buffer came from, so that a display
// list can write the current value there again when it is replayed.
struct ParamPatchRecord
{
    int32_t slot; // property slot; -1 for a default value
    int32_t name;
    uint32_t offset;  // bytes into the parameter buffer
    int32_t reserved; // textures: the dimension the program samples
};

struct ParamPatchLists
{
    enum Kind
    {
        kFloats = 0,
        kVectors = 1,
        kMatrices = 2,
        kTextures = 3,
        kBuffers = 4,
        kKindCount = 5,
    };

    ParamPatchLists()
    {
        for (dynamic_array<ParamPatchRecord>& list : lists)
            list.set_memory_label(MemoryLabel::GfxDevice);
    }

    dynamic_array<ParamPatchRecord> lists[kKindCount];
};

// Where a looked-up property value came from.
enum ShaderPropertySourceKind : int32_t
{
    kPropertyFromSheet = 0,
    kPropertyFromGlobalSheet = 1,
    kPropertyFromBuiltin = 2,
    kPropertyWithoutName = 3,
    kPropertyNotFound = 4,
};

struct ShaderPropertySource
{
    int32_t slot;
    int32_t kind; // ShaderPropertySourceKind
};

struct ShaderTextureValue
{
    TextureID texture;
    int32_t dimension; // of the texture assigned
};

// How the layout reads property values. The shader layer owns the sheets and
// installs these at start-up (SetShaderPropertyLookup); the device layer only
// knows sheets by pointer.
//
// The find functions look in the sheet, then in the global sheet, then at the
// device's built-in values, and answer a default (zeros, the default texture
// of the dimension) when nothing holds the property; they fill the source. The
// sheet functions look in the sheet alone and answer null (false) when it
// lacks the property. Values are 1, 4 or 16 floats.
struct ShaderPropertyLookup
{
    const float* (*findFloat)(const ShaderPropertySheet* sheet, const ShaderPropertySheet* globalSheet, int32_t name,
                              ShaderPropertySource& source);
    const float* (*findVector)(const ShaderPropertySheet* sheet, const ShaderPropertySheet* globalSheet, int32_t name,
                               ShaderPropertySource& source);
    const float* (*findMatrix)(const ShaderPropertySheet* sheet, const ShaderPropertySheet* globalSheet, int32_t name,
                               ShaderPropertySource& source);
    ShaderTextureValue (*findTexture)(const ShaderPropertySheet* sheet, const ShaderPropertySheet* globalSheet,
                                      int32_t name, int32_t dimension, ShaderPropertySource& source);
    uint32_t (*findBuffer)(const ShaderPropertySheet* sheet, const ShaderPropertySheet* globalSheet, int32_t name,
                           ShaderPropertySource& source);

    const float* (*sheetFloat)(const ShaderPropertySheet& sheet, int32_t name);
    const float* (*sheetVector)(const ShaderPropertySheet& sheet, int32_t name);
    const float* (*sheetMatrix)(const ShaderPropertySheet& sheet, int32_t name);
    bool (*sheetTexture)(const ShaderPropertySheet& sheet, int32_t name, ShaderTextureValue& value);
    bool (*sheetBuffer)(const ShaderPropertySheet& sheet, int32_t name, uint32_t& buffer);
};
void SetShaderPropertyLookup(const ShaderPropertyLookup& lookup);
const ShaderPropertyLookup& GetShaderPropertyLookup();

// Which engine properties one GPU program reads, and where. Built by the
// program's reflection (or the shader system), then read at every draw.
//
// Parameter buffer (native byte order, 4-byte words), as written by
// PrepareValues and read by the backends:
//   global value section, then one value section per constant buffer: for
//   each parameter its index in the section's list, then 16 bytes (a float
//   and three zeros, or four components) or 64 bytes (a column-major 4 x 4
//   matrix, also for arrays); each section ends with -1;
//   texture section: a count, then that many GfxTextureBinding records;
//   buffer section: for each buffer parameter its index and the buffer
//   handle (0 none); ends with -1.
//
// Parameter indices are positions in the sorted lists: valid once the layout
// is ready. The lookup is built on demand (MakeReady, also from const
// callers: it is a cache of the lists).
class GpuProgramParamLayout
{
public:
    enum State : int32_t
    {
        kStateEmpty = 0,
        kStateChanged = 1,
        kStateReady = 2,
    };

    static constexpr int32_t kGlobalConstantBuffer = 0xFFFF;
    static constexpr int32_t kSectionEnd = -1;
    // Bind points beyond this are refused: the array is indexed by them.
    static constexpr int32_t kMaxBufferBindPoint = 4096;

    GpuProgramParamLayout();
    GpuProgramParamLayout(const GpuProgramParamLayout&) = delete;
    GpuProgramParamLayout& operator=(const GpuProgramParamLayout&) = delete;

    // constantBuffer: an index into the constant-buffer list, -1 for a loose
    // parameter. names: the list of non-built-in property names, or null.
    void AddVectorParam(int32_t location, int32_t baseType, int32_t columnCount, const char* name,
                        int32_t constantBuffer, SortedIntVector* names);
    // A per-draw matrix name fills its binding instead of adding a parameter.
    void AddMatrixParam(int32_t location, int32_t baseType, const char* name, int32_t rowCount, int32_t columnCount,
                        int32_t constantBuffer, SortedIntVector* names);
    void AddTextureParam(const char* name, int32_t textureUnit, int32_t samplerUnit, int32_t dimension,
                         SortedIntVector* names);
    // On the OpenGL renderers a bind point of 0 or more places the parameter
    // at that index (gaps are filled with name -1); otherwise it is appended.
    void AddBufferParam(int32_t bindPoint, const char* name, SortedIntVector* names, int32_t counterBinding,
                        int32_t counterOffset);

    void MakeReady() const;
    void EnsureReady() const
    {
        if (m_State != kStateReady)
            MakeReady();
    }
    State GetState() const { return m_State; }

    // The index of the property's value parameter in its list, -1 when the
    // program does not read it; constantBuffer receives the list (-1 for the
    // loose parameters).
    int32_t FindValueParam(int32_t name, int32_t& constantBuffer) const;

    // Appends the parameter buffer of the current values to buffer. With
    // patch lists, every value that did not come from the sheet records where
    // it went (offsets from baseOffset); needsTextureResolve is set when a
    // texture came from a default.
    void PrepareValues(const ShaderPropertySheet* sheet, const ShaderPropertySheet* globalSheet,
                       dynamic_array<uint8_t>& buffer, uint32_t baseOffset, ParamPatchLists* patches,
                       bool& needsTextureResolve) const;
    // The same sections with only the values the sheet holds.
    void PrepareSheetValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer) const;
    // Sets the textures of a texture section on the device; returns where the
    // section ends.
    static const uint8_t* ApplyTextures(const uint8_t* section, GfxDevice& device, ShaderType stage);

    // --- The lists (read by the backends)
    const dynamic_array<GpuProgramValueParam>& GetValueParams() const { return m_ValueParams; }
    const dynamic_array<GpuProgramTextureParam>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<GpuProgramBufferParam>& GetBufferParams() const { return m_BufferParams; }
    const dynamic_array<GpuProgramImageParam>& GetImageParams() const { return m_ImageParams; }
    const dynamic_array<int32_t>& GetCounterBindings() const { return m_CounterBindings; }
    const PerDrawMatrixBinding* GetPerDrawMatrixBindings() const { return m_PerDrawMatrices; }
    size_t GetConstantBufferCount() const { return m_ConstantBuffers.size(); }
    const GpuProgramConstantBuffer& GetConstantBuffer(const size_t index) const { return m_ConstantBuffers[index]; }
    const dynamic_array<uint64_t>& GetLookupKeys() const { return m_Keys; }

    // Filled by the reflection.
    void ClearConstantBuffers(size_t reserve);
    void AddConstantBuffer(int32_t name, int32_t size, int32_t bindIndex);
    void AddImageParam(int32_t name, int32_t unit) { m_ImageParams.push_back(GpuProgramImageParam{name, unit}); }
    void ClearCounterBindings() { m_CounterBindings.clear(); }
    void AddCounterBinding(const int32_t binding) { m_CounterBindings.push_back(binding); }

private:
    using ConstantBufferList =
        std::vector<GpuProgramConstantBuffer, STLLabelAllocator<GpuProgramConstantBuffer, MemoryLabel::GfxDevice>>;

    dynamic_array<GpuProgramValueParam>* ValueList(int32_t constantBuffer);
    void MarkChanged() { m_State = kStateChanged; }
    void WriteValueSection(const dynamic_array<GpuProgramValueParam>& params, const ShaderPropertySheet* sheet,
                           const ShaderPropertySheet* globalSheet, dynamic_array<uint8_t>& buffer, uint32_t baseOffset,
                           ParamPatchLists* patches) const;
    void WriteSheetValueSection(const dynamic_array<GpuProgramValueParam>& params, const ShaderPropertySheet& sheet,
                                dynamic_array<uint8_t>& buffer) const;

    // Sorted by MakeReady (the lists only change order there).
    mutable dynamic_array<GpuProgramValueParam> m_ValueParams;
    mutable ConstantBufferList m_ConstantBuffers;
    mutable dynamic_array<uint64_t> m_Keys;
    mutable State m_State = kStateEmpty;

    dynamic_array<GpuProgramBufferParam> m_BufferParams;
    dynamic_array<GpuProgramTextureParam> m_TextureParams;
    dynamic_array<GpuProgramImageParam> m_ImageParams;
    dynamic_array<int32_t> m_CounterBindings;
    PerDrawMatrixBinding m_PerDrawMatrices[kBuiltinPerDrawMatrixCount];
};
