#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// The engine's built-in shader parameters: four name tables (per-draw
// matrices, matrices, vectors, textures) whose positions identify the
// parameters, and the value block every device owns.

constexpr int kBuiltinPerDrawMatrixCount = 6;
constexpr int kBuiltinMatrixParamCount = 17;
constexpr int kBuiltinVectorParamCount = 118;
constexpr int kBuiltinTextureParamCount = 24;

// Positions the device layer itself reads or writes.
enum BuiltinVectorParam : int32_t
{
    kShaderVecLightPosition0 = 8,
    kShaderVecProjectionParams = 38,
    kShaderVecLODFade = 60,
    kShaderVecTime = 70,
    kShaderVecSinTime = 71,
    kShaderVecCosTime = 72,
    kShaderVecPiTime = 73,
    kShaderVecDeltaTime = 74,
    kShaderVecColorSpaceGrey = 84,
    kShaderVecColorSpaceDouble = 85,
    kShaderVecColorSpaceLuminance = 86,
    kShaderVecColorSpaceDielectricSpec = 97,
};

enum BuiltinMatrixParam : int32_t
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToShadow = 5,
};

// A built-in texture slot: the texture, the dimension of the texture assigned
// to it, the dimension a shader requires (5 = any) and the property name of
// the default texture (-1 none).
struct BuiltinTextureEntry
{
    TextureID textureID;
    int32_t assignedDimension;
    int32_t requiredDimension;
    int32_t defaultName;
};

// The values of the built-in parameters, laid out as the device streams them.
// Matrices are column-major. The per-draw matrices have no stored value:
// backends compute them before each draw.
struct BuiltinShaderParamValues
{
    Vector4f vectors[kBuiltinVectorParamCount];
    Matrix4x4f matrices[kBuiltinMatrixParamCount];
    BuiltinTextureEntry textures[kBuiltinTextureParamCount];

    // Zeroed; every texture slot (0, 0, 5, -1); the x of the eight light
    // positions 1.
    BuiltinShaderParamValues();

    Vector4f& GetVector(const int index) { return vectors[index]; }
    const Vector4f& GetVector(const int index) const { return vectors[index]; }
    Matrix4x4f& GetMatrix(const int index) { return matrices[index]; }
    const Matrix4x4f& GetMatrix(const int index) const { return matrices[index]; }
};
static_assert(sizeof(BuiltinShaderParamValues) == 118 * 16 + 17 * 64 + 24 * 16, "the value block has no padding");

// Sorted (name, index) lists over the name tables, aliases included, built
// once at start-up (or on first use) and read-only afterwards; lookups are
// exact and case-sensitive. A missing name answers false and leaves the index
// untouched.
class BuiltinShaderParamNames
{
public:
    static void Init();
    static void Cleanup();

    static bool FindPerDrawMatrix(const char* name, int& index);
    static bool FindVector(const char* name, int& index);
    static bool FindMatrix(const char* name, int& index);
    static bool FindTexture(const char* name, int& index);
};

// The name tables read by position; null outside the table.
const char* GetBuiltinPerDrawMatrixName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinTextureName(int index);

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1" to "TEXCOORD3",
// "TANGENT" name the channels 0 to 7; anything else gives -1.
int GetVertexChannelFromName(const char* name);

// Where a GPU program reads one per-draw matrix.
struct PerDrawMatrixBinding
{
    int32_t location; // -1 when the program does not read the matrix
    uint16_t rowCount;
    uint16_t columnCount;
    uint32_t constantBufferWord;
};

// When the name is a per-draw matrix, fills that matrix's entry of the
// six-entry array and answers true.
bool SetPerDrawMatrixBinding(PerDrawMatrixBinding* bindings, const char* name, int location, uint16_t rowCount,
                             uint16_t columnCount, uint32_t constantBufferWord);
