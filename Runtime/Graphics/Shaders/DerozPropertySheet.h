#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class ShaderPropertySheet;
class Texture;

// A saved texture property: scale, offset and texture.
struct DerozTexEnv
{
    Vector2f scale = Vector2f(1.0f, 1.0f);
    Vector2f offset = Vector2f(0.0f, 0.0f);
    PPtr<Texture> texture;
};

// The saved property values of a material, keyed by interned property name
// (ordered by the name index). Values are kept as given, colours in gamma
// space, including those of properties the current shader does not declare.
class DerozPropertySheet
{
public:
    template <class Value>
    using Map = std::map<int32_t, Value, std::less<int32_t>,
                         STLLabelAllocator<std::pair<const int32_t, Value>, MemoryLabel::Material>>;
    using TexEnvMap = Map<DerozTexEnv>;
    using FloatMap = Map<float>;
    using ColorMap = Map<ColorRGBAf>;

    static const char* GetTypeString() { return "DerozPropertySheet"; }
    // Reading keeps the first of repeated names; writing sorts by the name
    // strings, so the bytes do not depend on the order names were interned.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Writes every saved value whose name the target declares in the same
    // kind (floats, vectors, textures with scale and offset).
    void AssignDefinedPropertiesTo(ShaderPropertySheet& target) const;
    // Adds every declared property the maps lack, with its default; true when
    // anything was added.
    bool AddNewShaderProperties(const ShaderPropertySheet& defaults);
    // Adds every entry of the other sheet whose name this sheet lacks.
    void AddMissingFrom(const DerozPropertySheet& other);
    void Clear();

    TexEnvMap& GetTexEnvsMap() { return m_TexEnvs; }
    FloatMap& GetFloatsMap() { return m_Floats; }
    ColorMap& GetColorsMap() { return m_Colors; }
    const TexEnvMap& GetTexEnvsMap() const { return m_TexEnvs; }
    const FloatMap& GetFloatsMap() const { return m_Floats; }
    const ColorMap& GetColorsMap() const { return m_Colors; }

private:
    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};
