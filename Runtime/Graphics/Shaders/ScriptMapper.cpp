/*
 * Looks shaders up by name and stores which shader carries which name. The map from shader to name
 * is the master copy, and it is the one that gets serialized; the map from name to shader is
 * derived from it and rebuilt in full after a change. A lookup tries the given name in the derived
 * map first, then goes through a fixed table of old built-in names and tries once more with the
 * current name. Code that changes the master map has to call RebuildNameToObject afterwards, or
 * lookups answer from old entries.
 */
#include "Runtime/Graphics/Shaders/ScriptMapper.h"

#include <cstring>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

namespace
{
// Every one of these hide flags set: a shader hidden from name lookups
// whenever another one of the name exists.
constexpr int kHiddenShaderHideFlags = 61;

using SerializedShaderName = SerializedPair<PPtr<Shader>, EngineString>;

// The serialized "NameToObjectMap": the object-to-name map as its pairs.
struct SerializedNameToObjectMap
{
    // Filled pair by pair like a list, so a pointer that occurs twice in stored data is still here
    // twice until Transfer moves the pairs into the real map.
    SerializedMap<SerializedShaderName, MemoryLabel::TempAlloc> m_ObjectToName;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }
};

// Joins adjacent string literals, so the argument must be a literal: "Decal" gives the row
// {"Decal", "Legacy Shaders/Decal"}.
#define DEROZ_LEGACY_SHADER(name)                                                                                      \
    {                                                                                                                  \
        name, "Legacy Shaders/" name                                                                                   \
    }
struct LegacyShaderName
{
    const char* oldName;
    const char* currentName;
};
// Old names are matched whole, so the leading space in " Diffuse" counts and makes it a different
// row from "Diffuse". The rows after the macro ones are for names whose new form is not just the
// old one with the prefix, as in "Alpha/Glossy" to "Legacy Shaders/Transparent/Specular".
const LegacyShaderName kLegacyShaderNames[] = {
    DEROZ_LEGACY_SHADER("Diffuse"),
    DEROZ_LEGACY_SHADER("Bumped Specular"),
    DEROZ_LEGACY_SHADER("Bumped Diffuse"),
    DEROZ_LEGACY_SHADER("VertexLit"),
    DEROZ_LEGACY_SHADER("Parallax Specular"),
    DEROZ_LEGACY_SHADER("Parallax Diffuse"),
    DEROZ_LEGACY_SHADER("Specular"),
    DEROZ_LEGACY_SHADER("Diffuse Detail"),
    DEROZ_LEGACY_SHADER("Decal"),
    DEROZ_LEGACY_SHADER("Reflective/Bumped Diffuse"),
    DEROZ_LEGACY_SHADER("Reflective/VertexLit"),
    DEROZ_LEGACY_SHADER("Reflective/Parallax Specular"),
    DEROZ_LEGACY_SHADER("Reflective/Parallax Diffuse"),
    DEROZ_LEGACY_SHADER("Reflective/Specular"),
    DEROZ_LEGACY_SHADER("Reflective/Diffuse"),
    DEROZ_LEGACY_SHADER("Reflective/Bumped VertexLit"),
    DEROZ_LEGACY_SHADER("Reflective/Bumped Specular"),
    DEROZ_LEGACY_SHADER("Reflective/Bumped Unlit"),
    DEROZ_LEGACY_SHADER("Self-Illumin/Bumped Diffuse"),
    DEROZ_LEGACY_SHADER("Self-Illumin/Parallax Specular"),
    DEROZ_LEGACY_SHADER("Self-Illumin/Parallax Diffuse"),
    DEROZ_LEGACY_SHADER("Self-Illumin/Specular"),
    DEROZ_LEGACY_SHADER("Self-Illumin/Diffuse"),
    DEROZ_LEGACY_SHADER("Self-Illumin/Bumped Specular"),
    DEROZ_LEGACY_SHADER("Self-Illumin/VertexLit"),
    DEROZ_LEGACY_SHADER("Transparent/Bumped Diffuse"),
    DEROZ_LEGACY_SHADER("Transparent/VertexLit"),
    DEROZ_LEGACY_SHADER("Transparent/Parallax Specular"),
    DEROZ_LEGACY_SHADER("Transparent/Parallax Diffuse"),
    DEROZ_LEGACY_SHADER("Transparent/Specular"),
    DEROZ_LEGACY_SHADER("Transparent/Diffuse"),
    DEROZ_LEGACY_SHADER("Transparent/Bumped Specular"),
    DEROZ_LEGACY_SHADER("Transparent/Cutout/VertexLit"),
    DEROZ_LEGACY_SHADER("Transparent/Cutout/Soft Edge Unlit"),
    DEROZ_LEGACY_SHADER("Transparent/Cutout/Specular"),
    DEROZ_LEGACY_SHADER("Transparent/Cutout/Diffuse"),
    DEROZ_LEGACY_SHADER("Transparent/Cutout/Bumped Specular"),
    DEROZ_LEGACY_SHADER("Transparent/Cutout/Bumped Diffuse"),
    DEROZ_LEGACY_SHADER("Lightmapped/VertexLit"),
    DEROZ_LEGACY_SHADER("Lightmapped/Diffuse"),
    DEROZ_LEGACY_SHADER("Lightmapped/Specular"),
    DEROZ_LEGACY_SHADER("Lightmapped/Bumped Diffuse"),
    DEROZ_LEGACY_SHADER("Lightmapped/Bumped Specular"),
    DEROZ_LEGACY_SHADER("Diffuse Fast"),
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
#undef DEROZ_LEGACY_SHADER
// Adding or dropping a row stops the build until this count is changed with it.
static_assert(sizeof(kLegacyShaderNames) / sizeof(kLegacyShaderNames[0]) == 78, "the legacy table has 78 rows");
} // namespace

// Orders by bytes, then by length when one name begins the other: "Decal" sorts before "Diffuse"
// because 'e' is less than 'i', and "Diffuse" before "Diffuse Fast" because it is shorter. Names
// are equal only with the same length and bytes, which is what equal_range groups by.
bool ScriptMapper::NameLess::operator()(const EngineString& a, const EngineString& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common != 0 ? std::memcmp(a.c_str(), b.c_str(), common) : 0;
    return order != 0 ? order < 0 : a.size() < b.size();
}

// The setting starts off, so a new object read with kTransferSkipShaderMap passes over the map.
ScriptMapper::ScriptMapper(const MemoryLabel label) : GlobalGameManager(label), m_PreloadShaders(false)
{
}

ScriptMapper::~ScriptMapper()
{
    m_NameToObject.clear();
    m_ObjectToName.clear();
}

Shader* ScriptMapper::FindShader(const char* const name) const
{
    if (name == nullptr)
        return nullptr;
    // The name as given wins over the table, so a shader that really is registered as "Diffuse" is
    // found before "Legacy Shaders/Diffuse" is tried.
    Shader* const shader = FindShaderInNameMap(name);
    if (shader != nullptr)
        return shader;
    const char* const currentName = GetRenamedLegacyShaderName(name);
    return currentName != nullptr ? FindShaderInNameMap(currentName) : nullptr;
}

Shader* ScriptMapper::FindShaderInNameMap(const char* const name) const
{
    if (name == nullptr)
        return nullptr;
    Shader* first = nullptr;
    Shader* lastShown = nullptr;
    const auto [begin, end] = m_NameToObject.equal_range(EngineString(name));
    for (auto entry = begin; entry != end; ++entry)
    {
        // Resolving may load the shader; a pointer to nothing is passed over.
        Shader* const shader = entry->second;
        if (shader == nullptr)
            continue;
        if (first == nullptr)
            first = shader;
        // All the bits of the mask must be set for a shader to count as hidden; one with only some
        // of them is still shown.
        if ((shader->GetHideFlags() & kHiddenShaderHideFlags) != kHiddenShaderHideFlags)
            lastShown = shader;
    }
    // Among shaders of one name, the last shown one wins, and the first hidden one is used only if
    // none is shown. With flags 0, 61, 0 the third is returned; with 61, 61 the first.
    return lastShown != nullptr ? lastShown : first;
}

void ScriptMapper::RebuildNameToObject()
{
    m_NameToObject.clear();
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameToObject.emplace(name, shader);
}

// A shader that is already listed keeps its old name, and the result is then false. A null name is
// stored as an empty one. Each successful add rebuilds the whole name map, so its cost grows with
// the number of shaders.
bool ScriptMapper::AddShader(const PPtr<Shader> shader, const char* const name)
{
    const bool added = m_ObjectToName.emplace(shader, EngineString(name != nullptr ? name : "")).second;
    if (added)
        RebuildNameToObject();
    return added;
}

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    // Decided by the value in memory: a read of a file written with the flag
    // and the preload setting keeps the map only if the setting is already on.
    if ((transfer.GetFlags() & kTransferSkipShaderMap) == 0 || m_PreloadShaders)
    {
        // A temporary list of pairs stands between the map and the stream, since the keys of the
        // map can't be changed in place.
        SerializedNameToObjectMap shaders;
        if (!transfer.IsReading())
        {
            for (const auto& [shader, name] : m_ObjectToName)
            {
                SerializedShaderName pair;
                pair.first = shader;
                pair.second = name;
                shaders.m_ObjectToName.push_back(pair);
            }
        }
        transfer.Transfer(shaders, "m_Shaders");

        // A remap transfer may have changed the pointers in the temporary list, so when it writes
        // back, the maps have to be refilled just as after a read. The constexpr test keeps
        // IsWritingBack from being required of the other transfer types.
        bool rebuild = transfer.IsReading();
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            rebuild = transfer.IsWritingBack();
        if (rebuild)
        {
            // A pointer that comes again keeps its first name.
            m_ObjectToName.clear();
            for (const SerializedShaderName& pair : shaders.m_ObjectToName)
                m_ObjectToName.emplace(pair.first, pair.second);
            // The name map is not stored, so it has to be derived again from the new pairs.
            RebuildNameToObject();
        }
    }
    // Comes after the map in the stream, so the value read here can't affect the decision above
    // until the next transfer.
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(ScriptMapper, "ScriptMapper", 1)

void ScriptMapper::RegisterClassInfo()
{
    // The base class is registered first because the call below refers to it by ID; the check
    // keeps it from being registered twice.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "ScriptMapper", sizeof(ScriptMapper),
                          &ProduceObject<ScriptMapper>, false);
}

// Dereferences without a check, so the manager must already exist in the context.
ScriptMapper& GetScriptMapper()
{
    return *static_cast<ScriptMapper*>(GetManagerFromContext(kScriptMapper));
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerPointerFromContext(kScriptMapper));
}

// Returns null for a name with no row, which includes current names such as "Skybox/Cubemap". The
// comparison is case-sensitive, and the result points to a string literal that the caller must not
// free.
const char* GetRenamedLegacyShaderName(const char* const name)
{
    if (name == nullptr)
        return nullptr;
    for (const LegacyShaderName& row : kLegacyShaderNames)
    {
        if (std::strcmp(row.oldName, name) == 0)
            return row.currentName;
    }
    return nullptr;
}
