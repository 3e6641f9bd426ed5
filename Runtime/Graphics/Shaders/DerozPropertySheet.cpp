/*
 * Keeps saved floats, colours and texture environments in maps keyed by interned name index, and
 * moves them between a serialized stream, a shader's property sheet and another saved sheet. The
 * indices are handed out at run time, so Transfer goes through temporary lists that hold the names
 * as strings: FillSorted builds a list for writing, and InsertRead interns its names again on
 * reading. AddNewShaderProperties fills gaps from a shader's defaults without touching stored
 * values, while AssignDefinedPropertiesTo pushes saved values into a sheet. Entries the shader
 * does not declare stay in the maps, so they survive a change of shader.
 */
#include "Runtime/Graphics/Shaders/DerozPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

namespace
{
// A property name as stored: a structure with the name string.
struct StoredPropertyName
{
    EngineString name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        // The string has a variable length, so alignment follows it before the paired value.
        transfer.Align();
    }
};

// A texture environment as stored: texture, scale, offset.
struct StoredTexEnv
{
    PPtr<Texture> texture;
    Vector2f scale = Vector2f(1.0f, 1.0f);
    Vector2f offset = Vector2f(0.0f, 0.0f);

    static const char* GetTypeString() { return "DerozTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }
};

template <class Value>
using StoredMap = SerializedMap<SerializedPair<StoredPropertyName, Value>, MemoryLabel::TempAlloc>;

// For a DerozTexEnv this non-template overload is preferred to the template below, so FillSorted
// can call ToStored for all three value types; floats and colours pass through unchanged.
StoredTexEnv ToStored(const DerozTexEnv& env)
{
    StoredTexEnv stored;
    stored.texture = env.texture;
    stored.scale = env.scale;
    stored.offset = env.offset;
    return stored;
}

DerozTexEnv FromStored(const StoredTexEnv& stored)
{
    DerozTexEnv env;
    env.texture = stored.texture;
    env.scale = stored.scale;
    env.offset = stored.offset;
    return env;
}

template <class Value>
const Value& ToStored(const Value& value)
{
    return value;
}

template <class Value>
const Value& FromStored(const Value& value)
{
    return value;
}

// The map's entries as stored pairs, sorted byte-wise by name.
template <class MapType, class StoredValue>
void FillSorted(const MapType& map, StoredMap<StoredValue>& stored)
{
    stored.reserve(map.size());
    for (const auto& entry : map)
    {
        SerializedPair<StoredPropertyName, StoredValue> pair;
        FastPropertyName name;
        // The key is already an interned index, so it goes straight into the name, and GetName
        // turns it back into the string.
        name.index = entry.first;
        pair.first.name = name.GetName();
        pair.second = ToStored(entry.second);
        stored.push_back(std::move(pair));
    }
    std::sort(stored.begin(), stored.end(),
              [](const auto& a, const auto& b)
              {
                  // memcmp must not read past the shorter name, so length decides when the common
                  // part is equal: for "_Color" and "_Color2" the first 6 bytes match, and 6 < 7
                  // puts "_Color" first.
                  const size_t common = std::min(a.first.name.size(), b.first.name.size());
                  const int order = std::memcmp(a.first.name.data(), b.first.name.data(), common);
                  return order != 0 ? order < 0 : a.first.name.size() < b.first.name.size();
              });
}

// The first of repeated names wins.
template <class MapType, class StoredValue>
void InsertRead(MapType& map, const StoredMap<StoredValue>& stored)
{
    // Reading replaces the contents; an entry left from before would otherwise block the stored
    // value in emplace.
    map.clear();
    for (const auto& pair : stored)
    {
        const int32_t name = FastPropertyName::InternName(pair.first.name.c_str());
        // emplace leaves an existing key alone: once a name has 0.5, a second pair with 0.8 for it
        // changes nothing.
        map.emplace(name, FromStored(pair.second));
    }
}

template <class TransferFunction, class MapType, class StoredValue>
void TransferMap(TransferFunction& transfer, MapType& map, const char* const fieldName)
{
    StoredMap<StoredValue> stored;
    // The list starts empty and is filled from the map for writing only; on reading, Transfer
    // fills it and the map is replaced afterwards.
    if (transfer.IsWriting())
        FillSorted(map, stored);
    transfer.Transfer(stored, fieldName);
    if (transfer.IsReading())
        InsertRead(map, stored);
}
} // namespace

template <class TransferFunction>
void DerozPropertySheet::Transfer(TransferFunction& transfer)
{
    // Remapping concerns object references, and the textures are the only ones held here. They are
    // visited in place, because a reference changed in a temporary list would not reach the map.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        for (std::pair<const int32_t, DerozTexEnv>& entry : m_TexEnvs)
            transfer.Transfer(entry.second.texture, "m_Texture");
        return;
    }
    TransferMap<TransferFunction, TexEnvMap, StoredTexEnv>(transfer, m_TexEnvs, "m_TexEnvs");
    TransferMap<TransferFunction, FloatMap, float>(transfer, m_Floats, "m_Floats");
    TransferMap<TransferFunction, ColorMap, ColorRGBAf>(transfer, m_Colors, "m_Colors");
}

template void DerozPropertySheet::Transfer(BinaryWriteTransfer& transfer);
template void DerozPropertySheet::Transfer(BinaryReadTransfer& transfer);
template void DerozPropertySheet::Transfer(SwappedBinaryReadTransfer& transfer);
template void DerozPropertySheet::Transfer(PPtrRemapTransfer& transfer);
template void DerozPropertySheet::Transfer(TypeTreeBuildTransfer& transfer);
template void DerozPropertySheet::Transfer(TypeTreeReadTransfer& transfer);

void DerozPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& target) const
{
    for (const std::pair<const int32_t, float>& entry : m_Floats)
    {
        FastPropertyName name;
        name.index = entry.first;
        // A negative offset means that the target has no float of this name; the value is then
        // left out of the sheet but stays in the map.
        if (target.FindFloatOffset(name) >= 0)
            target.SetFloat(name, false, entry.second);
    }
    for (const std::pair<const int32_t, ColorRGBAf>& entry : m_Colors)
    {
        FastPropertyName name;
        name.index = entry.first;
        if (target.FindVectorOffset(name) >= 0)
            target.SetVector(name, Vector4f(entry.second.r, entry.second.g, entry.second.b, entry.second.a), false);
    }
    for (const std::pair<const int32_t, DerozTexEnv>& entry : m_TexEnvs)
    {
        FastPropertyName name;
        name.index = entry.first;
        if (target.FindTextureOffset(name) < 0)
            continue;
        // The saved reference is resolved here, at assignment, so the sheet is handed a plain
        // texture pointer.
        const Texture* const texture = entry.second.texture;
        target.SetTextureWithScaleAndOffset(name, texture, entry.second.scale, entry.second.offset);
    }
}

bool DerozPropertySheet::AddNewShaderProperties(const ShaderPropertySheet& defaults)
{
    bool added = false;
    // The |= operator does not short-circuit, so emplace runs for each float even after added is
    // true. It stores the default only where the name is absent: a saved 0.8 survives a default of
    // 0.5.
    for (int i = defaults.GetKindBegin(kShaderPropFloat); i < defaults.GetKindEnd(kShaderPropFloat); ++i)
        added |= m_Floats.emplace(defaults.GetName(i).index, defaults.GetFloatAt(i)).second;
    for (int i = defaults.GetKindBegin(kShaderPropVector); i < defaults.GetKindEnd(kShaderPropVector); ++i)
    {
        // Vectors derived from a texture are not saved as colours; a texture's scale and offset
        // are kept in its own entry below.
        if ((defaults.GetFlags(i) & kShaderPropFlagTextureDerived) != 0)
            continue;
        const Vector4f value = defaults.GetVectorAt(i);
        added |= m_Colors.emplace(defaults.GetName(i).index, ColorRGBAf{value.x, value.y, value.z, value.w}).second;
    }
    for (int i = defaults.GetKindBegin(kShaderPropTexture); i < defaults.GetKindEnd(kShaderPropTexture); ++i)
    {
        const int32_t name = defaults.GetName(i).index;
        if (m_TexEnvs.find(name) != m_TexEnvs.end())
            continue;
        // The new entry has an empty texture reference, scale (1, 1) and offset (0, 0), which
        // remain when the slot has no scale and offset value.
        DerozTexEnv env;
        const ShaderTextureSlot* const slot = defaults.GetTextureSlot(defaults.GetOffset(i));
        if (slot->scaleOffsetOffset >= 0)
        {
            // The four floats are scale x, scale y, offset x and offset y: {2, 2, 0.5, 0} gives
            // scale (2, 2) and offset (0.5, 0).
            const float* const st = defaults.GetFloatValue(slot->scaleOffsetOffset);
            env.scale = Vector2f(st[0], st[1]);
            env.offset = Vector2f(st[2], st[3]);
        }
        m_TexEnvs.emplace(name, env);
        added = true;
    }
    return added;
}

void DerozPropertySheet::AddMissingFrom(const DerozPropertySheet& other)
{
    // insert does not overwrite, so where both sheets hold a name, this sheet's value stays.
    for (const std::pair<const int32_t, DerozTexEnv>& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
    for (const std::pair<const int32_t, float>& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const std::pair<const int32_t, ColorRGBAf>& entry : other.m_Colors)
        m_Colors.insert(entry);
}

void DerozPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}
