/*
 * Finds the value of a shader parameter by name: a built-in name reads the device's values,
 * another name the local sheet and then the global one. FindValueFloats does this for floats,
 * vectors and matrices, while buffers and textures have their own searches because an unset entry
 * there does not end the search. The public getters return copies and can report the source; the
 * Device functions wrap the same searches in the signatures of the device layer's table, which
 * InstallShaderPropertyLookup fills. Default textures come from a function registered with
 * SetDefaultTextureLookup.
 */
#include "Runtime/Graphics/Shaders/ShaderValueLookup.h"

#include <cstring>

#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"

namespace
{
// Null until SetDefaultTextureLookup is called; every default texture is 0 until then.
DefaultTextureLookup gDefaultTextureLookup = nullptr;

// What missing values read as: 16 floats serve every shape.
const float kMissingZeros[16] = {};
// Diagonal at indices 0, 5, 10 and 15, so the array reads the same in row or column order.
const float kMissingIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Null while there is no device, which the callers treat as a built-in value that is not there.
const BuiltinShaderParamValues* PeekBuiltinValues()
{
    GfxDevice* const device = PeekGfxDevice();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// Offset of the name's value within the sheet, negative when the sheet has none. Textures do not
// pass through here: they live in slots found with FindTextureOffset.
int SheetOffsetOf(const ShaderPropertySheet& sheet, const FastPropertyName name, const ShaderPropertyKind kind)
{
    switch (kind)
    {
    case kShaderPropFloat:
        return sheet.FindFloatOffset(name);
    case kShaderPropVector:
        return sheet.FindVectorOffset(name);
    case kShaderPropMatrix:
        return sheet.FindMatrixOffset(name);
    case kShaderPropBuffer:
        return sheet.FindBufferOffset(name);
    default:
        return -1;
    }
}

uint32_t BufferHandleAt(const ShaderPropertySheet& sheet, const int offset)
{
    uint32_t handle;
    // The handle's bits are kept in float storage, so they are copied and not converted. Handle 1
    // has the bits 0x00000001, which as a float is a tiny fraction and would convert to 0.
    std::memcpy(&handle, sheet.GetFloatValue(offset), sizeof(handle));
    return handle;
}

// The stored floats of a float, vector or matrix value, null when nothing
// holds it; code tells where the value came from.
const float* FindValueFloats(const ShaderPropertySheet* const local, const ShaderPropertySheet* const global,
                             const FastPropertyName name, const ShaderPropertyKind kind,
                             ShaderLab::ValueSourceCode& code)
{
    // Starts from the default code, so a null return after both sheets fail leaves no trace of an
    // earlier lookup in the caller's variable.
    code = ShaderLab::ValueSourceCode();
    if (name.index == -1)
    {
        code.source = ShaderLab::kValueNoName;
        return nullptr;
    }
    if (name.IsBuiltin())
    {
        // Source and offset are filled in before the value is known to exist, so a null return
        // from this branch still names the built-in. A built-in name never goes on to the sheets.
        code.source = ShaderLab::kValueFromBuiltin;
        code.offset = name.BuiltinIndex();
        const BuiltinShaderParamValues* const values = PeekBuiltinValues();
        if (values == nullptr)
            return nullptr;
        if (kind == kShaderPropMatrix)
            return code.offset < kBuiltinMatrixParamCount ? values->matrices[code.offset].m_Data : nullptr;
        // A built-in float is read from the x of the vector with that index, as floats and vectors
        // share this table.
        return code.offset < kBuiltinVectorParamCount ? &values->vectors[code.offset].x : nullptr;
    }
    const ShaderPropertySheet* const sheets[2] = {local, global};
    // The first sheet that has the name wins, whatever it holds: a local float of 0 hides a global
    // 5. Null sheets are passed over.
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        const int offset = SheetOffsetOf(*sheets[i], name, kind);
        if (offset < 0)
            continue;
        // The loop index doubles as the ValueSource, 0 for local and 1 for global, so the array
        // order must stay in step with that enum.
        code.source = static_cast<ShaderLab::ValueSource>(i);
        code.offset = offset;
        return sheets[i]->GetFloatValue(offset);
    }
    return nullptr;
}

bool DimensionFits(const int32_t dimension, const int32_t wanted)
{
    // kTexDimAny is a wildcard only as the wanted dimension, not as the dimension of the assigned
    // texture.
    return wanted == kTexDimAny || dimension == wanted;
}

// Built-in texture `index` when it is set and fits.
bool FindBuiltinTexture(const int32_t index, const int32_t wanted, ShaderTextureLookupResult& result)
{
    const BuiltinShaderParamValues* const values = PeekBuiltinValues();
    if (values == nullptr || index < 0 || index >= kBuiltinTextureParamCount)
        return false;
    const BuiltinTextureEntry& entry = values->textures[index];
    // On failure result is left untouched, which lets GetTextureValue go on to the next candidate
    // with the same variable.
    if (entry.textureID == 0 || !DimensionFits(entry.assignedDimension, wanted))
        return false;
    result.texture = entry.textureID;
    result.dimension = entry.assignedDimension;
    return true;
}

// --- The device layer's lookup table

ShaderPropertySource ToDeviceSource(const ShaderLab::ValueSourceCode& code)
{
    return ShaderPropertySource{code.offset, static_cast<int32_t>(code.source)};
}

// Does not return null: a missing value is replaced by shared constants while source still tells
// how the search ended. A found value is the pointer from FindValueFloats, not a copy.
const float* FindValueForDevice(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                                const int32_t nameIndex, const ShaderPropertyKind kind, ShaderPropertySource& source)
{
    FastPropertyName name;
    name.index = nameIndex;
    ShaderLab::ValueSourceCode code;
    const float* const value = FindValueFloats(sheet, global, name, kind, code);
    source = ToDeviceSource(code);
    if (value != nullptr)
        return value;
    // The zeros serve a float, which reads one element, as well as a vector, which reads four.
    return kind == kShaderPropMatrix ? kMissingIdentity : kMissingZeros;
}

// This and the next two functions only fix the kind, since the device's table has a separate entry
// for each one.
const float* DeviceFindFloat(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                             const int32_t name, ShaderPropertySource& source)
{
    return FindValueForDevice(sheet, global, name, kShaderPropFloat, source);
}

const float* DeviceFindVector(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                              const int32_t name, ShaderPropertySource& source)
{
    return FindValueForDevice(sheet, global, name, kShaderPropVector, source);
}

const float* DeviceFindMatrix(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                              const int32_t name, ShaderPropertySource& source)
{
    return FindValueForDevice(sheet, global, name, kShaderPropMatrix, source);
}

ShaderTextureValue DeviceFindTexture(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                                     const int32_t nameIndex, const int32_t dimension, ShaderPropertySource& source)
{
    FastPropertyName name;
    name.index = nameIndex;
    ShaderLab::ValueSourceCode code;
    // The default texture is already substituted inside GetTextureValue, so nothing is left to
    // replace here.
    const ShaderTextureLookupResult found = GetTextureValue(sheet, global, name, dimension, &code);
    source = ToDeviceSource(code);
    return ShaderTextureValue{found.texture, found.dimension};
}

uint32_t DeviceFindBuffer(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                          const int32_t nameIndex, ShaderPropertySource& source)
{
    FastPropertyName name;
    name.index = nameIndex;
    ShaderLab::ValueSourceCode code;
    const uint32_t handle = GetBufferValue(sheet, global, name, &code);
    source = ToDeviceSource(code);
    return handle;
}

// Looks in this one sheet and gives null when the name is absent. Unlike FindValueForDevice it
// reads neither the global sheet nor the built-ins and puts no default in place.
const float* SheetValueForDevice(const ShaderPropertySheet& sheet, const int32_t nameIndex,
                                 const ShaderPropertyKind kind)
{
    FastPropertyName name;
    name.index = nameIndex;
    const int offset = SheetOffsetOf(sheet, name, kind);
    return offset >= 0 ? sheet.GetFloatValue(offset) : nullptr;
}

const float* DeviceSheetFloat(const ShaderPropertySheet& sheet, const int32_t name)
{
    return SheetValueForDevice(sheet, name, kShaderPropFloat);
}

const float* DeviceSheetVector(const ShaderPropertySheet& sheet, const int32_t name)
{
    return SheetValueForDevice(sheet, name, kShaderPropVector);
}

const float* DeviceSheetMatrix(const ShaderPropertySheet& sheet, const int32_t name)
{
    return SheetValueForDevice(sheet, name, kShaderPropMatrix);
}

// True as soon as the sheet has an entry, even one whose textureID is 0; the caller gets that 0
// and the entry's dimension. value is written only on true.
bool DeviceSheetTexture(const ShaderPropertySheet& sheet, const int32_t nameIndex, ShaderTextureValue& value)
{
    FastPropertyName name;
    name.index = nameIndex;
    const int offset = sheet.FindTextureOffset(name);
    if (offset < 0)
        return false;
    const TexEnv& texEnv = sheet.GetTextureSlot(offset)->texEnv;
    value = ShaderTextureValue{texEnv.textureID, texEnv.dimension};
    return true;
}

bool DeviceSheetBuffer(const ShaderPropertySheet& sheet, const int32_t nameIndex, uint32_t& buffer)
{
    FastPropertyName name;
    name.index = nameIndex;
    const int offset = sheet.FindBufferOffset(name);
    if (offset < 0)
        return false;
    buffer = BufferHandleAt(sheet, offset);
    // Unlike a texture entry, a buffer entry with handle 0 counts as absent, though buffer has
    // been overwritten with 0 by then.
    return buffer != 0;
}
} // namespace

float GetFloatValue(const ShaderPropertySheet* const local, const ShaderPropertySheet* const global,
                    const FastPropertyName name, ShaderLab::ValueSourceCode* const outSource)
{
    ShaderLab::ValueSourceCode code;
    const float* const value = FindValueFloats(local, global, name, kShaderPropFloat, code);
    // The source is reported for a missing value too, so a caller can tell a stored 0 from the
    // fallback 0.
    if (outSource != nullptr)
        *outSource = code;
    return value != nullptr ? *value : 0.0f;
}

Vector4f GetVectorValue(const ShaderPropertySheet* const local, const ShaderPropertySheet* const global,
                        const FastPropertyName name, ShaderLab::ValueSourceCode* const outSource)
{
    ShaderLab::ValueSourceCode code;
    const float* const value = FindValueFloats(local, global, name, kShaderPropVector, code);
    if (outSource != nullptr)
        *outSource = code;
    return value != nullptr ? Vector4f(value[0], value[1], value[2], value[3]) : Vector4f(0, 0, 0, 0);
}

Matrix4x4f GetMatrixValue(const ShaderPropertySheet* const local, const ShaderPropertySheet* const global,
                          const FastPropertyName name, ShaderLab::ValueSourceCode* const outSource)
{
    ShaderLab::ValueSourceCode code;
    const float* const value = FindValueFloats(local, global, name, kShaderPropMatrix, code);
    if (outSource != nullptr)
        *outSource = code;
    Matrix4x4f result;
    // Copies all 16 floats as they are stored, so sheet, built-in and identity matrices must share
    // the element order of m_Data.
    std::memcpy(result.m_Data, value != nullptr ? value : kMissingIdentity, sizeof(result.m_Data));
    return result;
}

// Built-in names match neither branch, so they give handle 0 with the default source code.
uint32_t GetBufferValue(const ShaderPropertySheet* const local, const ShaderPropertySheet* const global,
                        const FastPropertyName name, ShaderLab::ValueSourceCode* const outSource)
{
    ShaderLab::ValueSourceCode code;
    uint32_t handle = 0;
    if (name.index == -1)
        code.source = ShaderLab::kValueNoName;
    else if (!name.IsBuiltin())
    {
        const ShaderPropertySheet* const sheets[2] = {local, global};
        // Ends at the first handle that is not 0, so an unset local entry does not hide the global
        // one: local 0 and global 7 give 7 with source 1.
        for (int i = 0; i < 2 && handle == 0; ++i)
        {
            // A null sheet counts as one without the entry. The offset test must come first in the
            // next condition, as BufferHandleAt needs a valid offset.
            const int offset = sheets[i] != nullptr ? sheets[i]->FindBufferOffset(name) : -1;
            if (offset < 0 || BufferHandleAt(*sheets[i], offset) == 0)
                continue;
            handle = BufferHandleAt(*sheets[i], offset);
            code.source = static_cast<ShaderLab::ValueSource>(i);
            code.offset = offset;
        }
    }
    if (outSource != nullptr)
        *outSource = code;
    return handle;
}

ShaderTextureLookupResult GetTextureValue(const ShaderPropertySheet* const local,
                                          const ShaderPropertySheet* const global, const FastPropertyName name,
                                          const int32_t dimension, ShaderLab::ValueSourceCode* const outSource)
{
    ShaderLab::ValueSourceCode code;
    ShaderTextureLookupResult result;
    bool found = false;
    if (name.index == -1)
        code.source = ShaderLab::kValueNoName;
    else if (name.IsBuiltin())
    {
        found = FindBuiltinTexture(name.BuiltinIndex(), dimension, result);
        // A built-in that is unset or of another dimension leaves the source alone and falls
        // through to the default texture below.
        if (found)
        {
            code.source = ShaderLab::kValueFromBuiltin;
            code.offset = name.BuiltinIndex();
        }
    }
    else
    {
        const ShaderPropertySheet* const sheets[2] = {local, global};
        // Each sheet is finished before the next: first its own texture, then its entry's declared
        // default. A local entry without a texture but with a fitting built-in default therefore
        // wins over a texture set in the global sheet.
        for (int i = 0; i < 2 && !found; ++i)
        {
            const int offset = sheets[i] != nullptr ? sheets[i]->FindTextureOffset(name) : -1;
            if (offset < 0)
                continue;
            const TexEnv& texEnv = sheets[i]->GetTextureSlot(offset)->texEnv;
            if (texEnv.textureID != 0 && DimensionFits(texEnv.dimension, dimension))
            {
                result.texture = texEnv.textureID;
                result.dimension = texEnv.dimension;
                code.source = static_cast<ShaderLab::ValueSource>(i);
                code.offset = offset;
                found = true;
                // Skips the declared default; the loop then ends because found is set.
                continue;
            }
            // The entry's declared default ("white", ...) when it names a built-in texture.
            FastPropertyName defaultName;
            defaultName.index = texEnv.defaultTextureName;
            if (defaultName.IsBuiltinTexture() && FindBuiltinTexture(defaultName.BuiltinIndex(), dimension, result))
            {
                // The source names the built-in and its index, not the sheet whose entry led to
                // it.
                code.source = ShaderLab::kValueFromBuiltin;
                code.offset = defaultName.BuiltinIndex();
                found = true;
            }
        }
    }
    if (!found)
    {
        // kValueNoName survives, so a caller can tell an absent name from a name that nothing
        // holds.
        if (code.source != ShaderLab::kValueNoName)
            code = ShaderLab::ValueSourceCode();
        result.texture = GetDefaultTextureForDimension(dimension);
        // Reports the wanted dimension even when the default texture is 0 or the wanted dimension
        // is kTexDimAny.
        result.dimension = dimension;
    }
    if (outSource != nullptr)
        *outSource = code;
    return result;
}

// Copies the two units unchanged and makes sure an unset texture gets the default of the entry's
// own dimension, not of what a program samples.
void ResolveTextureBinding(const TexEnv& texture, const int32_t first, const int32_t second,
                           GfxTextureBinding& outBinding)
{
    outBinding.textureUnit = first;
    outBinding.samplerUnit = second;
    outBinding.texture = texture.textureID != 0 ? texture.textureID : GetDefaultTextureForDimension(texture.dimension);
}

// Replaces the earlier function; null brings back the default of 0.
void SetDefaultTextureLookup(const DefaultTextureLookup lookup)
{
    gDefaultTextureLookup = lookup;
}

TextureID GetDefaultTextureForDimension(const int32_t dimension)
{
    // The registered function is called only with kTexDimNone to kTexDimAny, both included, and
    // may use the value as an index on that ground.
    if (gDefaultTextureLookup == nullptr || dimension < kTexDimNone || dimension > kTexDimAny)
        return 0;
    return gDefaultTextureLookup(dimension);
}

// The find entries search both sheets and the built-ins and supply fallbacks; the sheet entries
// ask one sheet and report absence.
void InstallShaderPropertyLookup()
{
    ShaderPropertyLookup lookup;
    lookup.findFloat = &DeviceFindFloat;
    lookup.findVector = &DeviceFindVector;
    lookup.findMatrix = &DeviceFindMatrix;
    lookup.findTexture = &DeviceFindTexture;
    lookup.findBuffer = &DeviceFindBuffer;
    lookup.sheetFloat = &DeviceSheetFloat;
    lookup.sheetVector = &DeviceSheetVector;
    lookup.sheetMatrix = &DeviceSheetMatrix;
    lookup.sheetTexture = &DeviceSheetTexture;
    lookup.sheetBuffer = &DeviceSheetBuffer;
    SetShaderPropertyLookup(lookup);
}
