/*
 * Draws the sky with a material, either as a cube with one pass per face or as a sphere run
 * through the passes of suitable light mode, and builds the geometry for both. DrawSkybox sets the
 * world and projection matrices, then DrawSkyboxPasses writes the lighting values and picks the
 * form from the pass count. A pass is applied before its draw, because the channel bindings it
 * returns select the vertex declaration. The buffers, their formats and the sun callback are
 * file-wide state: buffers and formats are made on first use and forgotten by ReleaseSkyBuffers,
 * while the callback stays.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"

#include <cmath>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Cameras/Skybox.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Position, colour and texture coordinate 0.
constexpr uint32_t kSkyChannelMask =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// Two triangles without an index buffer. A face's range in the cube buffer starts at this count
// times the face index.
constexpr int kSkyFaceVertexCount = 6;

constexpr ColorRGBA32 kWhite = {255, 255, 255, 255};

SkyCubeVertex CubeVertex(const float x, const float y, const float z, const float u, const float v)
{
    return SkyCubeVertex{Vector3f(x, y, z), kWhite, Vector2f(u, v)};
}

// Six vertices per face, two triangles each; every face uses the same uvs.
void BuildSkyCubeVertices(SkyCubeVertex (&out)[36])
{
    // The rows run +z, -z, +x, -x, +y, -y and the pass index selects the row, so reordering them
    // would move each pass to another side. Within a row, vertices 3 and 4 repeat 0 and 2, the
    // diagonal both triangles share.
    static const float kPositions[6][6][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
        {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}},
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    };
    // Paired with the positions by vertex index: the repeated corners 0 and 3 both get (0, 1), 2
    // and 4 both get (1, 0).
    static const float kUVs[6][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};
    for (int face = 0; face < 6; ++face)
    {
        for (int i = 0; i < 6; ++i)
        {
            const float* const p = kPositions[face][i];
            out[face * 6 + i] = CubeVertex(p[0], p[1], p[2], kUVs[i][0], kUVs[i][1]);
        }
    }
}

// Pushes a point out to the unit sphere and uses the result as texture coordinate too. The
// midpoint (0.5, 0.5, 0) of the x and y axes becomes about (0.707, 0.707, 0). The zero vector has
// no direction, so it must not be passed in.
SkyVertex SphereVertex(const Vector3f& direction)
{
    const Vector3f unit = Normalize(direction);
    return SkyVertex{unit, kWhite, unit};
}

// The middle of the chord lies inside the sphere; callers send it through SphereVertex to bring it
// back to the surface.
Vector3f Midpoint(const SkyVertex& a, const SkyVertex& b)
{
    return (a.position + b.position) * 0.5f;
}

// Cuts every triangle into four at its edge midpoints. The two arrays must be different ones,
// since the output is cleared before the input is read.
void Subdivide(const dynamic_array<SkyVertex>& in, dynamic_array<SkyVertex>& out)
{
    out.clear();
    // An exact fit: three vertices in give twelve out.
    out.reserve(in.size() * 4);
    for (size_t t = 0; t + 2 < in.size(); t += 3)
    {
        const SkyVertex& a = in[t];
        const SkyVertex& b = in[t + 1];
        const SkyVertex& c = in[t + 2];
        const SkyVertex ab = SphereVertex(Midpoint(a, b));
        const SkyVertex ac = SphereVertex(Midpoint(a, c));
        const SkyVertex bc = SphereVertex(Midpoint(b, c));
        // Three corner triangles and the middle one (bc, ac, ab). All four keep the winding of a,
        // b, c, so they face the same way as their parent.
        for (const SkyVertex& v : {a, ab, ac, ab, b, bc, bc, ac, ab, c, ac, bc})
            out.push_back(v);
    }
}

// Splits triangles near the horizon: the apex keeps a small triangle, the
// quad below it is cut along its shorter diagonal.
void RefineHorizon(const dynamic_array<SkyVertex>& in, dynamic_array<SkyVertex>& out, const float threshold)
{
    // As in Subdivide, the output must not be the input array.
    out.clear();
    // An upper bound: a split triangle becomes three triangles here, so nine vertices rather than
    // twelve.
    out.reserve(in.size() * 4);
    for (size_t t = 0; t + 2 < in.size(); t += 3)
    {
        const SkyVertex* const tri[3] = {&in[t], &in[t + 1], &in[t + 2]};
        // The vertex farthest from y = 0 decides, so a triangle is split only when all of it lies
        // within the threshold. At 0.5, heights of 0.1, 0.3 and 0.6 leave it as it is.
        const float largest = std::fmax(std::fabs(tri[0]->position.y),
                                        std::fmax(std::fabs(tri[1]->position.y), std::fabs(tri[2]->position.y)));
        if (largest > threshold)
        {
            for (const SkyVertex* v : tri)
                out.push_back(*v);
            continue;
        }
        // The smallest height difference marks the flattest edge. Heights 0, 0 and 0.2 give
        // differences of 0, 0.2 and 0.2, so vertex 2 becomes the apex.
        const float d01 = std::fabs(tri[0]->position.y - tri[1]->position.y);
        const float d12 = std::fabs(tri[1]->position.y - tri[2]->position.y);
        const float d20 = std::fabs(tri[2]->position.y - tri[0]->position.y);
        // The apex is the vertex opposite the flattest edge.
        int apex = 1;
        // Both tests are strict, so a tie for the smallest difference leaves vertex 1 as the apex.
        if (d01 < d12 && d01 < d20)
            apex = 2;
        else if (d12 < d01 && d12 < d20)
            apex = 0;
        const SkyVertex& p = *tri[apex];
        // Taken in cyclic order, so p, q1, q2 winds like the input whichever apex was chosen; for
        // apex 2 these are vertices 0 and 1.
        const SkyVertex& q1 = *tri[(apex + 1) % 3];
        const SkyVertex& q2 = *tri[(apex + 2) % 3];
        // Only the two edges that meet at the apex are halved; the flattest edge, q1 to q2, stays
        // whole.
        const SkyVertex m1 = SphereVertex(Midpoint(p, q1));
        const SkyVertex m2 = SphereVertex(Midpoint(p, q2));
        for (const SkyVertex& v : {p, m1, m2})
            out.push_back(v);
        // The quad's corners are m1, q1, q2, m2 in order. When m2 to q1 is the longer diagonal the
        // cut runs from m1 to q2, otherwise from m2 to q1; both branches keep the winding.
        if (SqrMagnitude(m2.position - q1.position) > SqrMagnitude(m1.position - q2.position))
        {
            for (const SkyVertex& v : {m1, q1, q2, m2, m1, q2})
                out.push_back(v);
        }
        else
        {
            for (const SkyVertex& v : {m2, m1, q1, m2, q1, q2})
                out.push_back(v);
        }
    }
}

// Everything the sky keeps between draws. The two buffers are created and deleted in this file;
// the formats are only borrowed from the format manager.
struct SkyBuffers
{
    VertexBuffer* cube = nullptr;
    VertexBuffer* sphere = nullptr;
    uint32_t sphereVertexCount = 0;
    MeshVertexFormat* cubeFormat = nullptr;
    MeshVertexFormat* sphereFormat = nullptr;
};

SkyBuffers gSky;
// Read again at every sky draw, so a new function takes effect with the next one.
SkySunFunction gSkySun = nullptr;

// The pass's channels from the buffer, default streams for the rest.
void DrawSkyVertices(GfxDevice& device, VertexBuffer* const buffer, const uint32_t stride, MeshVertexFormat& format,
                     const VertexChannelBindings& bindings, const uint32_t firstVertex, const uint32_t vertexCount)
{
    if (buffer == nullptr)
        return;
    MeshBuffers buffers = {};
    buffers.streamCount = 1;
    buffers.streams[0] = VertexStreamSource{buffer, stride};
    // The declaration depends on the channels the pass reads as well as on the buffer's format, so
    // it is looked up per draw.
    buffers.declaration = format.GetVertexDeclaration(bindings.channelMask, nullptr);
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    range.instanceCount = 1;
    // Channels the pass reads but the format lacks are filled in here. The stream count is read
    // from the struct afterwards instead of being assumed to be 1.
    if (!AddDefaultVertexStreamsForDrawRange(device, buffers, range, bindings.channelMask, format.GetChannelMask()))
        return;
    device.DrawBuffers(nullptr, buffers.streams, int(buffers.streamCount), &range, 1, buffers.declaration, bindings);
}

// Null tells the caller to skip the draw: the pass is not a normal one, there is no default pass
// context, or applying it gave no bindings.
const VertexChannelBindings* ApplySkyPass(Deroz::Material& material, Shader& shader, ShaderLab::Pass& pass,
                                          const int passIndex)
{
    if (pass.kind != ShaderLab::Pass::kNormal)
        return nullptr;
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (context == nullptr)
        return nullptr;
    return material.ApplyMaterialPass(pass, *context, &shader, passIndex);
}

void SetupSkyLighting(GfxDevice& device)
{
    Vector3f direction(0.0f, 0.0f, -1.0f);
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    // A callback that returns false may still have written to its outputs, so both are put back to
    // the black default.
    if (gSkySun == nullptr || !gSkySun(direction, color))
    {
        direction = Vector3f(0.0f, 0.0f, -1.0f);
        color = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // A w of 0 marks the vector as a direction, not a position.
    values.GetVector(kShaderVecWorldSpaceLightPos0) = Vector4f(direction.x, direction.y, direction.z, 0.0f);
    values.GetVector(kShaderVecLightColor0) = color;
    SetupVertexLightsOff(values);

    ShaderPropertySheet sheet(MemoryLabel::TempAlloc);
    SetSHParams(sheet, SphericalHarmonicsL2());
    // Takes its vectors from the builtin values, so it has to follow the writes to them above.
    MirrorBuiltinVectors(sheet, values);
    if (sheet.GetPropertyCount() > 0)
        device.ApplyPropertySheet(sheet);
}
} // namespace

void SetSkySunFunction(const SkySunFunction function)
{
    gSkySun = function;
}

SkySunFunction GetSkySunFunction()
{
    return gSkySun;
}

Deroz::Material* GetSkyboxComponentMaterial(const Camera& camera)
{
    const Deroz::GameObject* const gameObject = camera.GetGameObjectPtr();
    const Skybox* const skybox = gameObject != nullptr ? gameObject->QueryComponent<Skybox>() : nullptr;
    return skybox != nullptr && skybox->GetEnabled() ? skybox->GetMaterial() : nullptr;
}

void DrawSkybox(Deroz::Material* const material, Camera& camera)
{
    if (material == nullptr || !IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    // Must be constructed before the first matrix is changed. It restores on leaving the scope, so
    // the draws have to happen inside this function.
    const SavedDeviceMatrices saved(device);

    // No stereo device exists here: always the far-plane-at-infinity form.
    const float nearPlane = camera.GetNear() * 0.01f;
    // Puts the sky ten times beyond the far plane, 10000 units out for a far distance of 1000. The
    // projection below keeps it from being clipped there.
    const float radius = camera.GetFar() * 10.0f;
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 0) = radius;
    world.Get(1, 1) = radius;
    world.Get(2, 2) = radius;
    // Centring the sky on the camera means moving never brings any side closer: a vertex v lands
    // at position + radius * v.
    const Vector3f position = camera.GetPosition();
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        projection = camera.GetNonObliqueProjection(nearPlane);
    // For a perspective camera, a point at distance d gets clip z = 0.999999 d - 1.999999 n and w
    // = d, with n the near plane. The quotient is -1 at d = n and only approaches 0.999999 as d
    // grows, so the far limit of 1 is never reached.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    DrawSkyboxPasses(*material);
}

void DrawSkyboxPasses(Deroz::Material& material)
{
    // Comes before the passes are applied so that they see these values. It also runs ahead of the
    // shader check, so the lighting values change even when nothing is drawn.
    SetupSkyLighting(GetGfxDevice());
    Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    // The pass count alone decides; a shader meant for the sphere must not have exactly six
    // passes.
    if (runtime->GetActiveSubShader().GetPassCount() == 6)
    {
        for (int face = 0; face < 6; ++face)
            DrawSkyboxFace(material, face);
    }
    else
    {
        DrawSkySphere(material);
    }
}

void DrawSkyboxFace(Deroz::Material& material, const int faceIndex)
{
    Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
    // The face index doubles as the pass index, so a face without a pass draws nothing.
    if (faceIndex < 0 || faceIndex >= subShader.GetPassCount())
        return;
    const VertexChannelBindings* const bindings =
        ApplySkyPass(material, *shader, *subShader.GetPass(faceIndex), faceIndex);
    MeshVertexFormat* const format = GetSkyCubeVertexFormat();
    if (bindings == nullptr || format == nullptr)
        return;
    // Face 2, for example, draws the six vertices from 12 to 17.
    DrawSkyVertices(GetGfxDevice(), GetSkyCubeVertexBuffer(), sizeof(SkyCubeVertex), *format, *bindings,
                    uint32_t(kSkyFaceVertexCount * faceIndex), kSkyFaceVertexCount);
}

void DrawSkySphere(Deroz::Material& material)
{
    Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
    for (int i = 0; i < subShader.GetPassCount(); ++i)
    {
        ShaderLab::Pass& pass = *subShader.GetPass(i);
        const int mode = pass.lightMode;
        if (mode != ShaderLab::kLightModeAlways && mode != ShaderLab::kLightModeVertex &&
            mode != ShaderLab::kLightModeForwardBase)
            continue;
        const VertexChannelBindings* const bindings = ApplySkyPass(material, *shader, pass, i);
        MeshVertexFormat* const format = GetSkySphereVertexFormat();
        // One unusable pass does not stop the passes after it.
        if (bindings == nullptr || format == nullptr)
            continue;
        uint32_t vertexCount = 0;
        // Fetched in its own statement because it also fills vertexCount; inside the draw call's
        // argument list the order of evaluation would not be fixed.
        VertexBuffer* const buffer = GetSkySphereVertexBuffer(vertexCount);
        DrawSkyVertices(GetGfxDevice(), buffer, sizeof(SkyVertex), *format, *bindings, 0, vertexCount);
    }
}

VertexBuffer* GetSkyCubeVertexBuffer()
{
    // Without a device this returns whatever is cached, possibly null, and DrawSkyVertices skips a
    // null buffer.
    if (gSky.cube != nullptr || !IsGfxDeviceAvailable())
        return gSky.cube;
    GfxDevice& device = GetGfxDevice();
    SkyCubeVertex vertices[36];
    BuildSkyCubeVertices(vertices);
    gSky.cube = device.CreateVertexBuffer();
    if (gSky.cube != nullptr)
        device.UpdateBuffer(gSky.cube, kGfxBufferModeImmutable, kGfxBufferLabelInternal, sizeof(vertices), vertices, 0);
    return gSky.cube;
}

VertexBuffer* GetSkySphereVertexBuffer(uint32_t& outVertexCount)
{
    if (gSky.sphere == nullptr && IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetGfxDevice();
        dynamic_array<SkyVertex> vertices(MemoryLabel::DynamicArray);
        BuildSkySphereVertices(vertices);
        gSky.sphere = device.CreateVertexBuffer();
        // Kept next to the buffer, because later calls return the cached buffer without building
        // the vertices again.
        gSky.sphereVertexCount = uint32_t(vertices.size());
        if (gSky.sphere != nullptr)
            device.UpdateBuffer(gSky.sphere, kGfxBufferModeImmutable, kGfxBufferLabelInternal,
                                vertices.size() * sizeof(SkyVertex), vertices.data(), 0);
    }
    outVertexCount = gSky.sphereVertexCount;
    return gSky.sphere;
}

MeshVertexFormat* GetSkyCubeVertexFormat()
{
    if (gSky.cubeFormat == nullptr)
        gSky.cubeFormat = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(kSkyChannelMask);
    return gSky.cubeFormat;
}

MeshVertexFormat* GetSkySphereVertexFormat()
{
    if (gSky.sphereFormat == nullptr)
    {
        // The offsets mirror SkyVertex: 12 bytes of position, 4 of colour, then three floats from
        // byte 16, which ends at 28. They must change together with the struct.
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 3};
        gSky.sphereFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
    }
    return gSky.sphereFormat;
}

void ReleaseSkyBuffers()
{
    // With no device left the pointers are just dropped. They are cleared either way, so the
    // getters start afresh.
    if (IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetGfxDevice();
        if (gSky.cube != nullptr)
            device.DeleteBuffer(gSky.cube);
        if (gSky.sphere != nullptr)
            device.DeleteBuffer(gSky.sphere);
    }
    gSky.cube = nullptr;
    gSky.sphere = nullptr;
    gSky.sphereVertexCount = 0;
    // Formats belong to the format manager, which may be rebuilt.
    gSky.cubeFormat = nullptr;
    gSky.sphereFormat = nullptr;
}

void BuildSkySphereVertices(dynamic_array<SkyVertex>& out)
{
    const Vector3f x(1.0f, 0.0f, 0.0f);
    const Vector3f y(0.0f, 1.0f, 0.0f);
    const Vector3f z(0.0f, 0.0f, 1.0f);
    dynamic_array<SkyVertex> current(MemoryLabel::DynamicArray);
    // The octahedron's eight triangles, one per octant, 24 vertices in all.
    for (const Vector3f& v : {y, -z, x, y, x, z, y, z, -x, y, -x, -z, -y, x, -z, -y, z, x, -y, -x, z, -y, -z, -x})
        current.push_back(SphereVertex(v));

    dynamic_array<SkyVertex> next(MemoryLabel::DynamicArray);
    // Each round multiplies the vertices by four: 24, 96, 384, 1536.
    for (int pass = 0; pass < 3; ++pass)
    {
        Subdivide(current, next);
        current.swap(next);
    }
    // The wide band goes first, so the narrow one splits triangles that were already split and the
    // mesh gets finer towards the horizon.
    for (const float threshold : {0.5f, 0.25f})
    {
        RefineHorizon(current, next, threshold);
        current.swap(next);
    }
    // Hands the result over without copying; the caller's earlier contents go away with the local
    // array.
    out.swap(current);
}
