/*
 * Turns built-in shader parameter names into table positions and back, and sets the starting
 * contents of the value block. The fixed name tables are the source of truth: a name's position in
 * its table is the parameter's index. Init copies each table, with its aliases, into a sorted
 * list, and the Find functions binary-search those lists, building them first if needed. The
 * reverse lookups and the vertex channel lookup read the fixed tables directly, so they work
 * without Init. The lists hang off one global pointer that Cleanup resets.
 */
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// The position here is also the slot that SetPerDrawMatrixBinding writes, so reordering the names
// moves the bindings.
const char* const kPerDrawMatrixNames[kBuiltinPerDrawMatrixCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
};

// The order must agree with BuiltinMatrixParam and with the indices in kMatrixAliases. An
// initialiser list shorter than the declared size would still compile and leave null names at the
// end, which the sort would pass to strcmp.
const char* const kMatrixNames[kBuiltinMatrixParamCount] = {
    "deroz_MatrixV",
    "glstate_matrix_projection",
    "deroz_MatrixVP",
    "_WorldToCamera",
    "_CameraToWorld",
    "_World2Shadow",
    "_World2Shadow1",
    "_World2Shadow2",
    "_World2Shadow3",
    "deroz_LightmapMatrix",
    "_Projector",
    "_ProjectorDistance",
    "_ProjectorClip",
    "_GUIClipTextureMatrix",
    "_LightMatrix0",
    "deroz_CameraProjection",
    "deroz_CameraInvProjection",
};

// The numbers between the groups give the index of the next name. Inserting a name mid-table
// shifts every later index, so BuiltinVectorParam, kVectorAliases and these numbers have to move
// with it; _ProjectionParams, for example, must stay at 38 to match kShaderVecProjectionParams.
const char* const kVectorNames[kBuiltinVectorParamCount] = {
    // 0
    "deroz_LightColor0",
    "deroz_LightColor1",
    "deroz_LightColor2",
    "deroz_LightColor3",
    "deroz_LightColor4",
    "deroz_LightColor5",
    "deroz_LightColor6",
    "deroz_LightColor7",
    // 8
    "deroz_LightPosition0",
    "deroz_LightPosition1",
    "deroz_LightPosition2",
    "deroz_LightPosition3",
    "deroz_LightPosition4",
    "deroz_LightPosition5",
    "deroz_LightPosition6",
    "deroz_LightPosition7",
    // 16
    "deroz_SpotDirection0",
    "deroz_SpotDirection1",
    "deroz_SpotDirection2",
    "deroz_SpotDirection3",
    "deroz_SpotDirection4",
    "deroz_SpotDirection5",
    "deroz_SpotDirection6",
    "deroz_SpotDirection7",
    // 24
    "deroz_LightAtten0",
    "deroz_LightAtten1",
    "deroz_LightAtten2",
    "deroz_LightAtten3",
    "deroz_LightAtten4",
    "deroz_LightAtten5",
    "deroz_LightAtten6",
    "deroz_LightAtten7",
    // 32
    "deroz_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "deroz_WorldTransformParams",
    // 38
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "deroz_OrthoParams",
    "_LightPositionRange",
    "deroz_Ambient",
    "deroz_LightmapFade",
    // 45
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "deroz_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    // 53
    "deroz_ShadowSplitSpheres0",
    "deroz_ShadowSplitSpheres1",
    "deroz_ShadowSplitSpheres2",
    "deroz_ShadowSplitSpheres3",
    "deroz_ShadowSplitSqRadii",
    "deroz_ShadowCascadeScales",
    "deroz_ShadowFadeCenterAndType",
    // 60
    "deroz_LODFade",
    "deroz_LightmapST",
    "deroz_DynamicLightmapST",
    // 63
    "deroz_SHAr",
    "deroz_SHAg",
    "deroz_SHAb",
    "deroz_SHBr",
    "deroz_SHBg",
    "deroz_SHBb",
    "deroz_SHC",
    // 70
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "deroz_DeltaTime",
    // 75
    "deroz_4LightPosX0",
    "deroz_4LightPosY0",
    "deroz_4LightPosZ0",
    "deroz_4LightAtten0",
    // 79
    "deroz_FogStart",
    "deroz_FogEnd",
    "deroz_FogDensity",
    "deroz_FogColor",
    "deroz_FogParams",
    // 84
    "deroz_ColorSpaceGrey",
    "deroz_ColorSpaceDouble",
    "deroz_ColorSpaceLuminance",
    "deroz_NPOTScale",
    // 88
    "deroz_CameraWorldClipPlanes0",
    "deroz_CameraWorldClipPlanes1",
    "deroz_CameraWorldClipPlanes2",
    "deroz_CameraWorldClipPlanes3",
    "deroz_CameraWorldClipPlanes4",
    "deroz_CameraWorldClipPlanes5",
    // 94
    "deroz_AmbientSky",
    "deroz_AmbientEquator",
    "deroz_AmbientGround",
    "deroz_ColorSpaceDielectricSpec",
    // 98
    "_PlanarReflection0",
    "_PlanarReflection1",
    "_PlanarReflection2",
    "_PlanarReflectionTangent0",
    "_PlanarReflectionTangent1",
    "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0",
    "_PlanarReflectionBiTangent1",
    "_PlanarReflectionBiTangent2",
    // 107
    "deroz_SpecCube0_HDR",
    "deroz_SpecCube0_BoxMax",
    "deroz_SpecCube0_BoxMin",
    "deroz_SpecCube0_ProbePosition",
    "deroz_SpecCube1_HDR",
    "deroz_SpecCube1_BoxMax",
    "deroz_SpecCube1_BoxMin",
    "deroz_SpecCube1_ProbePosition",
    // 115
    "deroz_BillboardNormal",
    "deroz_BillboardTangent",
    "deroz_BillboardCameraParams",
};

// Different spellings are separate parameters here, not aliases: "gray" is 3 and "grey" is 4.
const char* const kTextureNames[kBuiltinTextureParamCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "deroz_Lightmap",
    "deroz_LightmapInd",
    "deroz_DynamicLightmap",
    "deroz_DynamicDirectionality",
    "deroz_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "deroz_RandomRotation16",
    "deroz_NHxRoughness",
    "deroz_SpecCube0",
    "deroz_SpecCube1",
    "_PlanarReflectionTex0",
    "_PlanarReflectionTex1",
    "_PlanarReflectionTex2",
};

// One searchable name. Canonical names and aliases share this form, so a lookup can't tell which
// kind it matched.
struct BuiltinNameAlias
{
    // Not owned: list entries point at the string literals of the tables, which outlive the lists.
    const char* name;
    // Position in the matching name table; it plays no part in the ordering.
    int index;
};

// Older names that resolve to existing parameters.
const BuiltinNameAlias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},        {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},        {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},      {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},   {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};
// Four lights times four parameters.
static_assert(sizeof(kVectorAliases) / sizeof(kVectorAliases[0]) == 16);

// The first shadow matrix has two aliases, with and without the trailing 0, and both give 5, the
// position of _World2Shadow.
const BuiltinNameAlias kMatrixAliases[] = {
    {"deroz_World2Shadow", 5},  {"deroz_World2Shadow0", 5}, {"deroz_World2Shadow1", 6},
    {"deroz_World2Shadow2", 7}, {"deroz_World2Shadow3", 8},
};

// The order follows ShaderChannel, since the position found is returned as the channel. The first
// texture coordinate has no digit: "TEXCOORD" gives 3, while "TEXCOORD0" matches nothing.
const char* const kVertexChannelNames[8] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                            "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

using BuiltinNameList = dynamic_array<BuiltinNameAlias>;

struct BuiltinNameLists
{
    BuiltinNameList perDrawMatrices{MemoryLabel::Shader};
    BuiltinNameList vectors{MemoryLabel::Shader};
    BuiltinNameList matrices{MemoryLabel::Shader};
    BuiltinNameList textures{MemoryLabel::Shader};
};

// Null means not built, both before Init and after Cleanup. It is tested and set without a lock,
// so the first build must be complete before other threads look up names.
BuiltinNameLists* gBuiltinNameLists = nullptr;

// Byte order by strcmp. Sorting and searching must use this same ordering, or the binary search
// would miss names that are present.
bool BuiltinNameLess(const BuiltinNameAlias& a, const BuiltinNameAlias& b)
{
    return std::strcmp(a.name, b.name) < 0;
}

// Without aliases the pointer may be null, because a count of 0 keeps the second loop from reading
// it.
void FillBuiltinNameList(BuiltinNameList& list, const char* const* names, const int count,
                         const BuiltinNameAlias* aliases, const int aliasCount)
{
    list.reserve(count + aliasCount);
    // The position is stored with the name now because sorting destroys the table order.
    for (int index = 0; index < count; ++index)
        list.push_back(BuiltinNameAlias{names[index], index});
    for (int alias = 0; alias < aliasCount; ++alias)
        list.push_back(aliases[alias]);
    // std::sort does not keep equal elements in order, so a name must occur only once across the
    // table and its aliases for its index to be predictable.
    std::sort(list.begin(), list.end(), &BuiltinNameLess);
}

bool FindInBuiltinNameList(const BuiltinNameList& list, const char* name, int& index)
{
    // strcmp needs a real string, so a null name is answered as not found.
    if (name == nullptr)
        return false;
    // The comparison ignores the index, so 0 is only a filler.
    const BuiltinNameAlias key{name, 0};
    const BuiltinNameAlias* const found = std::lower_bound(list.begin(), list.end(), key, &BuiltinNameLess);
    // lower_bound gives the first entry not less than the key, which need not be equal:
    // "_World2Shadow4" lands on "_WorldToCamera". The end test comes first because end can't be
    // dereferenced.
    if (found == list.end() || std::strcmp(found->name, name) != 0)
        return false;
    index = found->index;
    return true;
}

// Every Find function gets its lists here, so a lookup after Cleanup builds them again.
const BuiltinNameLists& GetBuiltinNameLists()
{
    BuiltinShaderParamNames::Init();
    return *gBuiltinNameLists;
}

// Taking the array by reference lets the compiler deduce kCount, so the bound checked is the real
// table size.
template <int kCount>
const char* BuiltinNameAt(const char* const (&names)[kCount], const int index)
{
    return index >= 0 && index < kCount ? names[index] : nullptr;
}
} // namespace

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    // Must come first, since it wipes the whole object, including anything the loops below set.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    // Zero would be wrong for the last two fields: "any dimension" and "no default name" have
    // their own non-zero values.
    for (BuiltinTextureEntry& texture : textures)
        texture = BuiltinTextureEntry{0, 0, kTexDimAny, -1};
    // Fills vectors 8 to 15, leaving each as (1, 0, 0, 0) after the clearing above.
    for (int light = 0; light < 8; ++light)
        vectors[kShaderVecLightPosition0 + light].x = 1.0f;
}

// Repeated calls return at once, which makes it cheap enough to run before each lookup.
void BuiltinShaderParamNames::Init()
{
    if (gBuiltinNameLists != nullptr)
        return;
    gBuiltinNameLists = NewWithLabel<BuiltinNameLists>(MemoryLabel::Shader);
    FillBuiltinNameList(gBuiltinNameLists->perDrawMatrices, kPerDrawMatrixNames, kBuiltinPerDrawMatrixCount, nullptr,
                        0);
    // Gives 134 entries: 118 names and 16 aliases.
    FillBuiltinNameList(gBuiltinNameLists->vectors, kVectorNames, kBuiltinVectorParamCount, kVectorAliases,
                        static_cast<int>(std::size(kVectorAliases)));
    FillBuiltinNameList(gBuiltinNameLists->matrices, kMatrixNames, kBuiltinMatrixParamCount, kMatrixAliases,
                        static_cast<int>(std::size(kMatrixAliases)));
    FillBuiltinNameList(gBuiltinNameLists->textures, kTextureNames, kBuiltinTextureParamCount, nullptr, 0);
}

void BuiltinShaderParamNames::Cleanup()
{
    DeleteWithLabel(gBuiltinNameLists, MemoryLabel::Shader);
    // Without this reset, Init would take the freed lists for built ones and lookups would read
    // released memory.
    gBuiltinNameLists = nullptr;
}

bool BuiltinShaderParamNames::FindPerDrawMatrix(const char* const name, int& index)
{
    return FindInBuiltinNameList(GetBuiltinNameLists().perDrawMatrices, name, index);
}

// An alias gives the index of its canonical name: "glstate_light2_position" and
// "deroz_LightPosition2" both give 10.
bool BuiltinShaderParamNames::FindVector(const char* const name, int& index)
{
    return FindInBuiltinNameList(GetBuiltinNameLists().vectors, name, index);
}

bool BuiltinShaderParamNames::FindMatrix(const char* const name, int& index)
{
    return FindInBuiltinNameList(GetBuiltinNameLists().matrices, name, index);
}

bool BuiltinShaderParamNames::FindTexture(const char* const name, int& index)
{
    return FindInBuiltinNameList(GetBuiltinNameLists().textures, name, index);
}

const char* GetBuiltinPerDrawMatrixName(const int index)
{
    return BuiltinNameAt(kPerDrawMatrixNames, index);
}

const char* GetBuiltinMatrixName(const int index)
{
    return BuiltinNameAt(kMatrixNames, index);
}

// Returns the canonical name and never an alias, so a name found through an alias does not come
// back unchanged: index 10 gives "deroz_LightPosition2".
const char* GetBuiltinVectorName(const int index)
{
    return BuiltinNameAt(kVectorNames, index);
}

const char* GetBuiltinTextureName(const int index)
{
    return BuiltinNameAt(kTextureNames, index);
}

int GetVertexChannelFromName(const char* const name)
{
    if (name == nullptr)
        return -1;
    for (int channel = 0; channel < 8; ++channel)
    {
        // Compares whole strings, so "TEXCOORD1" does not stop at the shorter "TEXCOORD".
        if (std::strcmp(name, kVertexChannelNames[channel]) == 0)
            return channel;
    }
    return -1;
}

// The array must have all six entries even if the program uses fewer, because the slot is the
// matrix's table position: "_Object2World" writes bindings[2]. Any other name leaves the array
// untouched.
bool SetPerDrawMatrixBinding(PerDrawMatrixBinding* const bindings, const char* const name, const int location,
                             const uint16_t rowCount, const uint16_t columnCount, const uint32_t constantBufferWord)
{
    int index = -1;
    if (!BuiltinShaderParamNames::FindPerDrawMatrix(name, index))
        return false;
    // Replaces the whole entry, so the last call for a matrix wins.
    bindings[index] = PerDrawMatrixBinding{location, rowCount, columnCount, constantBufferWord};
    return true;
}
