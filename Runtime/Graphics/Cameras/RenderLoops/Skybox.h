#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class MeshVertexFormat;
class VertexBuffer;
namespace Deroz
{
class Material;
}

// One vertex of the six-face sky cube.
struct SkyCubeVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(SkyCubeVertex) == 24, "sky cube vertices are 24 bytes");

// One vertex of the sky sphere: position and texture coordinate are the same
// unit vector, the colour white.
struct SkyVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector3f uv;
};
static_assert(sizeof(SkyVertex) == 28, "sky sphere vertices are 28 bytes");

// Draws the material behind everything the camera rendered: a shader of
// exactly six passes one cube face per pass, any other the sphere with each
// plain pass of light mode ALWAYS, VERTEX or FORWARDBASE. Nothing for a null
// material; the device's matrices are restored.
void DrawSkybox(Deroz::Material* material, Camera& camera);
// The sky's lighting values and the choice of form, under the matrices in place.
void DrawSkyboxPasses(Deroz::Material& material);
void DrawSkyboxFace(Deroz::Material& material, int faceIndex);
void DrawSkySphere(Deroz::Material& material);

// The material of the camera's skybox component (class 45) when it is enabled
// and holds one; null otherwise.
Deroz::Material* GetSkyboxComponentMaterial(const Camera& camera);

// The sun the sky sees: the direction towards it and its colour. False
// without a sun; null (the default) is no sun.
using SkySunFunction = bool (*)(Vector3f& outDirection, Vector4f& outColor);
void SetSkySunFunction(SkySunFunction function);
SkySunFunction GetSkySunFunction();

// Process-wide and kept from first use until ReleaseSkyBuffers.
VertexBuffer* GetSkyCubeVertexBuffer();
VertexBuffer* GetSkySphereVertexBuffer(uint32_t& outVertexCount);
MeshVertexFormat* GetSkyCubeVertexFormat();
MeshVertexFormat* GetSkySphereVertexFormat();
// Deletes both buffers while a device exists; the next use builds them again.
void ReleaseSkyBuffers();

// The sky sphere's vertices, three per triangle: the subdivided octahedron
// with its horizon refined twice.
void BuildSkySphereVertices(dynamic_array<SkyVertex>& out);
