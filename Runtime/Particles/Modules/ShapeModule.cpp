/*
 * Chooses where new particles start and which way they fly, from a simple shape or a mesh, and
 * computes the box they can reach. Emit hands each new index to EmitOne, which draws a local point
 * and direction by type, using EmitOnMesh for the mesh types. PlaceParticle then applies scale and
 * matrix and writes to the buffer. All draws come from the one generator, so their number and
 * order affect every later particle until the next Seed. ExpandBounds has its own switch over the
 * same types and must be kept in step with EmitOne.
 */
#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/SkinMeshInfo.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
constexpr float kShapePi = 3.14159265f;
// Validate keeps the radius at or above this, so round shapes never shrink to a point.
constexpr float kMinShapeRadius = 0.01f;
constexpr float kMaxConeAngle = 90.0f;
constexpr float kMaxArc = 360.0f;
// Vectors no longer than this count as having no direction, which avoids dividing by almost zero.
constexpr float kMinShapeDirectionLength = 1e-5f;
// Flat shapes (circles, lines) still get this much depth in their bounds.
constexpr float kFlatShapeDepth = 0.1f;

float ShapeDegreesToRadians(const float degrees)
{
    // 90 degrees gives 0.25 * 2 * pi, about 1.5708.
    return degrees / 360.0f * 2.0f * kShapePi;
}

// An azimuth from one draw.
float AzimuthFromDraw(const uint32_t draw)
{
    // ToFloat covers 0 to 1 with both ends included, so the angle runs from 2 pi down to 0.
    return 2.0f * kShapePi * (1.0f - Xorshift128::ToFloat(draw));
}

// A uniform point of the unit disc from two draws, as (x, y).
void DiscPoint(const uint32_t angleDraw, const uint32_t radiusDraw, float& u, float& v)
{
    const float azimuth = AzimuthFromDraw(angleDraw);
    // The square root spreads points evenly over the area. A draw of 0.75 gives distance 0.5, and
    // a quarter of the draws fall inside that, just as a quarter of the disc's area does.
    const float s = std::sqrt(1.0f - Xorshift128::ToFloat(radiusDraw));
    u = std::cos(azimuth) * s;
    v = std::sin(azimuth) * s;
}

// A point of the unit circle from one draw; zero should it not normalise.
void CirclePoint(const uint32_t draw, float& c, float& s)
{
    const float azimuth = AzimuthFromDraw(draw);
    const Vector3f point(std::cos(azimuth), std::sin(azimuth), 0.0f);
    const float length = Magnitude(point);
    const Vector3f normalised = length > kMinShapeDirectionLength ? point / length : Vector3f(0.0f, 0.0f, 0.0f);
    c = normalised.x;
    s = normalised.y;
}

// The point of the unit sphere at height z and azimuth.
Vector3f SpherePoint(const float z, const float azimuth)
{
    // Needs z within -1 to 1, or the root is of a negative number. With z uniform in that range
    // and a uniform azimuth, points are even over the sphere's surface.
    const float ring = std::sqrt(1.0f - z * z);
    return Vector3f(ring * std::cos(azimuth), ring * std::sin(azimuth), z);
}

// Gives a zero vector for a direction too short to normalise; PlaceParticle then ends up with zero
// velocity, not NaN.
Vector3f NormaliseShapeDirection(const Vector3f& direction)
{
    const float length = Magnitude(direction);
    return length > kMinShapeDirectionLength ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f ScaleShapeVector(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

double ShapeAxisSqrMagnitude(const Vector3f& v)
{
    return double(v.x) * double(v.x) + double(v.y) * double(v.y) + double(v.z) * double(v.z);
}

template <class T>
T ClampShapeValue(const T value, const T low, const T high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

// The mesh pointers start null, so EmitOnMesh refuses to place anything until they are filled. The
// generator holds the state of seed 0 until Attach or Seed is called.
ShapeModule::ShapeModule()
    : ParticleSystemModule(true), type(kConeBase), radius(1.0f), angle(25.0f), length(5.0f), boxX(1.0f), boxY(1.0f),
      boxZ(1.0f), arc(360.0f), placementMode(kVertex), m_MeshMaterialIndex(0), m_MeshNormalOffset(0.0f),
      totalArea(0.0f), cachedMesh(nullptr), cachedBounds(AABB::zero), sharedMeshData(nullptr),
      triangles(MemoryLabel::Particles), owner(nullptr), skinningData(nullptr), random(kXorshift128SeedZero),
      randomDirection(false), m_UseMeshMaterialIndex(false), m_UseMeshColors(true)
{
}

// Copies settings and the cached triangle data but leaves owner and random as they are in the
// target, so the target keeps its own random sequence. A module just assigned to cannot emit from
// a mesh until sharedMeshData and the streams are set again, even though cachedMesh is copied.
ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    radius = other.radius;
    angle = other.angle;
    length = other.length;
    boxX = other.boxX;
    boxY = other.boxY;
    boxZ = other.boxZ;
    arc = other.arc;
    placementMode = other.placementMode;
    m_Mesh = other.m_Mesh;
    m_MeshRenderer = other.m_MeshRenderer;
    m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
    m_MeshMaterialIndex = other.m_MeshMaterialIndex;
    m_MeshNormalOffset = other.m_MeshNormalOffset;
    totalArea = other.totalArea;
    cachedMesh = other.cachedMesh;
    cachedBounds = other.cachedBounds;
    // Held references belong to the update that acquired them: a copy taking
    // them would release them a second time.
    sharedMeshData = nullptr;
    triangles = other.triangles;
    skinningData = nullptr;
    // The streams hold raw pointers to vertex data, so they are cleared along with the reference
    // to it.
    meshStreams = ShapeMeshStreams{};
    randomDirection = other.randomDirection;
    m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
    m_UseMeshColors = other.m_UseMeshColors;
    return *this;
}

void ShapeModule::Seed(const ParticleSystemSettings& settings)
{
    // A fixed seed replays the same sequence after each call, while 0 takes a fresh seed each
    // time.
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void ShapeModule::Attach(ParticleSystem* const system, const ParticleSystemSettings& settings)
{
    owner = system;
    Seed(settings);
}

void ShapeModule::Validate()
{
    // EmitOne and ExpandBounds switch on type, and both do nothing useful for a value they don't
    // know.
    type = ClampShapeValue<int32_t>(type, kSphereVolume, kSkinnedMeshRendererShape);
    placementMode = ClampShapeValue<int32_t>(placementMode, kVertex, kTriangle);
    // The comparisons are written so that NaN fails them and ends at the lower limit; the fields
    // below follow the same pattern.
    angle = angle > 0.0f ? (angle < kMaxConeAngle ? angle : kMaxConeAngle) : 0.0f;
    radius = radius > kMinShapeRadius ? radius : kMinShapeRadius;
    length = length > 0.0f ? length : 0.0f;
    boxX = boxX > 0.0f ? boxX : 0.0f;
    boxY = boxY > 0.0f ? boxY : 0.0f;
    boxZ = boxZ > 0.0f ? boxZ : 0.0f;
    arc = arc > 0.0f ? (arc < kMaxArc ? arc : kMaxArc) : 0.0f;
}

void ShapeModule::Emit(const ParticleSystemSettings& /*settings*/, const ParticleRuntimeState& state,
                       ParticleBuffer& particles, const Matrix4x4f& matrix, const size_t first, const bool setAxis)
{
    // Particles before first are left alone. The new ones must already be in the buffer with a
    // position and velocity, because PlaceParticle adds to the one and takes the speed from the
    // other.
    const size_t end = particles.Count();
    for (size_t n = first; n < end; ++n)
        EmitOne(matrix, state.shapeScale, particles, n, setAxis);
}

namespace
{
struct MeshShapeVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

Vector3f ReadStreamVector(const uint8_t* base, const uint32_t stride, const uint32_t vertex)
{
    // An absent stream reads as zero, so a mesh without normals gives zero normals.
    if (base == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f value;
    // Copying bytes works for any stride, even where the address is not aligned for a Vector3f.
    std::memcpy(&value, base + size_t(vertex) * stride, sizeof(value));
    return value;
}

MeshShapeVertex FetchMeshVertex(const ShapeMeshStreams& streams, const uint32_t vertex)
{
    MeshShapeVertex out{ReadStreamVector(streams.positions, streams.positionStride, vertex),
                        ReadStreamVector(streams.normals, streams.normalStride, vertex),
                        ColorRGBA32(255, 255, 255, 255)};
    // Without a colour stream the vertex stays white, which leaves the particle's colour unchanged
    // when multiplied in.
    if (streams.colors != nullptr)
        std::memcpy(&out.color, streams.colors + size_t(vertex) * streams.colorStride, sizeof(out.color));
    return out;
}

// Adds weight x bone matrix to the blend; indices outside the bones add nothing.
void AddBone(Matrix4x4f& blend, const SkinMeshInfo& skin, const int32_t bone, const float weight)
{
    // Also protects the matrix array from bad bone indices in the influences.
    if (bone < 0 || bone >= skin.boneCount)
        return;
    for (int i = 0; i < 16; ++i)
        blend.m_Data[i] += weight * skin.skinMatrices[bone].m_Data[i];
}

// The vertex posed by the skin's bone matrices, blended by its influences;
// as stored without skin data.
MeshShapeVertex FetchSkinnedVertex(const ShapeMeshStreams& streams, const SkinMeshInfo* const skin,
                                   const uint32_t vertex)
{
    MeshShapeVertex out = FetchMeshVertex(streams, vertex);
    // A negative vertexCount is raised to 0 first; cast directly to unsigned it would become huge
    // and let every vertex through.
    if (skin == nullptr || skin->influences == nullptr || skin->skinMatrices == nullptr ||
        vertex >= uint32_t(std::max(skin->vertexCount, 0)))
        return out;
    Matrix4x4f blend;
    std::fill(std::begin(blend.m_Data), std::end(blend.m_Data), 0.0f);
    // The influence array is untyped, and bonesPerVertex decides how it is read: four or two index
    // and weight pairs, or one bare bone index with full weight. Any other count returns the
    // vertex as stored.
    switch (skin->bonesPerVertex)
    {
    case 4:
    {
        const BoneInfluence& influence = static_cast<const BoneInfluence*>(skin->influences)[vertex];
        for (int i = 0; i < 4; ++i)
            AddBone(blend, *skin, influence.boneIndex[i], influence.weight[i]);
        break;
    }
    case 2:
    {
        const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(skin->influences)[vertex];
        for (int i = 0; i < 2; ++i)
            AddBone(blend, *skin, influence.boneIndex[i], influence.weight[i]);
        break;
    }
    case 1:
        AddBone(blend, *skin, static_cast<const int32_t*>(skin->influences)[vertex], 1.0f);
        break;
    default:
        return out;
    }
    // The position takes the blend's translation; the normal is a direction and does not. The
    // normal may come out with a length other than 1.
    out.position = blend.MultiplyPoint3(out.position);
    out.normal = blend.MultiplyVector3(out.normal);
    return out;
}

uint8_t ModulateShapeColor(const uint8_t particle, const uint8_t mesh)
{
    // Adding 1 makes a mesh value of 255 neutral: 200 * 256 >> 8 is 200. A value of 127 halves it
    // to 100, and 0 gives 0.
    return uint8_t((uint32_t(particle) * (uint32_t(mesh) + 1)) >> 8);
}
} // namespace

void ShapeModule::EmitOne(const Matrix4x4f& matrix, const Vector3f& scale, ParticleBuffer& particles,
                          const size_t index, const bool setAxis)
{
    const float coneAngle = ShapeDegreesToRadians(angle);
    const float sinA = std::sin(coneAngle);
    const float cosA = std::cos(coneAngle);
    const float r = radius;

    Vector3f p;
    Vector3f d;
    bool randomDirectionFlag = randomDirection;
    switch (type)
    {
    case kSphereVolume:
    case kHemisphereVolume:
    {
        // Draws are stored one by one because C++ does not fix the order in which function
        // arguments are evaluated; nested calls could swap them between compilers.
        const uint32_t r1 = random.Next();
        const uint32_t r2 = random.Next();
        const uint32_t r3 = random.Next();
        const float z = 1.0f - 2.0f * Xorshift128::ToFloat(r1);
        // The cube root makes the density even through the volume: a draw of 0.125 gives half the
        // radius, and the inner half of a ball holds an eighth of its volume.
        const float k = std::pow(Xorshift128::ToFloat(r3), 0.33333334f);
        p = SpherePoint(z, AzimuthFromDraw(r2)) * (r * k);
        if (type == kHemisphereVolume)
            p.z = std::fabs(p.z);
        d = p;
        break;
    }
    case kSphereSurface:
    case kHemisphereSurface:
    {
        const uint32_t r1 = random.Next();
        const uint32_t r2 = random.Next();
        const float z = 1.0f - 2.0f * Xorshift128::ToFloat(r1);
        p = SpherePoint(z, AzimuthFromDraw(r2)) * r;
        if (type == kHemisphereSurface)
            p.z = std::fabs(p.z);
        // The point itself serves as the direction, pointing away from the centre; PlaceParticle
        // normalises it.
        d = p;
        break;
    }
    case kConeBase:
    case kConeBaseEdge:
    {
        float u;
        float v;
        // The disc takes two draws and the rim one, so switching between these types also shifts
        // the sequence for later particles.
        if (type == kConeBase)
        {
            const uint32_t r1 = random.Next();
            const uint32_t r2 = random.Next();
            DiscPoint(r1, r2, u, v);
        }
        else
        {
            CirclePoint(random.Next(), u, v);
        }
        // The position must be fixed before a random direction overwrites u and v.
        p = Vector3f(u, v, 0.0f) * r;
        if (randomDirection)
        {
            const uint32_t ra = random.Next();
            const uint32_t rb = random.Next();
            DiscPoint(ra, rb, u, v);
        }
        // The tilt grows with distance from the axis: straight along z at the centre and the full
        // cone angle on the rim. At 25 degrees the rim direction is 0.42 sideways and 0.91
        // forwards.
        d = Vector3f(sinA * u, sinA * v, cosA);
        // The cone picks its own random direction, inside the cone.
        randomDirectionFlag = false;
        break;
    }
    case kBox:
    {
        const uint32_t r1 = random.Next();
        const uint32_t r2 = random.Next();
        const uint32_t r3 = random.Next();
        // A draw of 0 lands on the positive face and a draw of 1 on the negative one, so the box
        // is centred on the emitter.
        p = Vector3f(boxX / 2.0f * (1.0f - 2.0f * Xorshift128::ToFloat(r1)),
                     boxY / 2.0f * (1.0f - 2.0f * Xorshift128::ToFloat(r2)),
                     boxZ / 2.0f * (1.0f - 2.0f * Xorshift128::ToFloat(r3)));
        d = Vector3f(0.0f, 0.0f, 1.0f);
        break;
    }
    case kConeVolume:
    case kConeVolumeEdge:
    {
        float u;
        float v;
        if (type == kConeVolume)
        {
            const uint32_t r1 = random.Next();
            const uint32_t r2 = random.Next();
            DiscPoint(r1, r2, u, v);
        }
        else
        {
            CirclePoint(random.Next(), u, v);
        }
        // The random direction flag stays in force for these types, so PlaceParticle may replace
        // d; the position still follows the cone.
        d = Vector3f(sinA * u, sinA * v, cosA);
        p = Vector3f(u, v, 0.0f) * r;
        const float along = length * Xorshift128::ToFloat(random.Next());
        const float directionLength = Magnitude(d);
        // Away from the rim d is shorter than 1, so it is divided by its length to make along a
        // true distance. With length 5 and a draw of 0.4 the particle moves 2 units up its line.
        if (directionLength > kMinShapeDirectionLength)
            p += d * along / directionLength;
        break;
    }
    case kCircleArea:
    {
        const uint32_t r1 = random.Next();
        // With an arc of 180 and a draw of 0.5 the angle is 90 degrees; the arc starts at the x
        // axis.
        const float azimuth = ShapeDegreesToRadians(arc) * (1.0f - Xorshift128::ToFloat(r1));
        const float f2 = Xorshift128::ToFloat(random.Next());
        // Linear in the draw: denser toward the centre.
        const float distance = 1e-5f * f2 + r * (1.0f - f2);
        p = Vector3f(std::cos(azimuth) * distance, std::sin(azimuth) * distance, 0.0f);
        d = p;
        break;
    }
    case kCircleArc:
    {
        const float azimuth = ShapeDegreesToRadians(arc) * (1.0f - Xorshift128::ToFloat(random.Next()));
        p = Vector3f(std::cos(azimuth), std::sin(azimuth), 0.0f) * r;
        d = p;
        break;
    }
    case kLine:
    {
        p = Vector3f(r * (1.0f - 2.0f * Xorshift128::ToFloat(random.Next())), 0.0f, 0.0f);
        d = Vector3f(0.0f, 1.0f, 0.0f);
        break;
    }
    case kMeshShape:
    case kMeshRendererShape:
    case kSkinnedMeshRendererShape:
    {
        ColorRGBA32 tint;
        // On failure the particle keeps its position, velocity and colour.
        if (!EmitOnMesh(p, d, tint))
            return;
        // Applied in local space, before scale and matrix. The normal has not been normalised
        // here, so its length scales the offset.
        p += d * m_MeshNormalOffset;
        PlaceParticle(matrix, scale, particles, index, p, d, randomDirectionFlag, setAxis);
        ColorRGBA32& color = particles.color[index];
        // The tint multiplies the colour the particle already has, so that colour must be set
        // before the shape runs.
        color = ColorRGBA32(ModulateShapeColor(color.r, tint.r), ModulateShapeColor(color.g, tint.g),
                            ModulateShapeColor(color.b, tint.b), ModulateShapeColor(color.a, tint.a));
        return;
    }
    default:
        // Anything unknown leaves the particle at the emitter with the
        // initial module's direction.
        return;
    }
    PlaceParticle(matrix, scale, particles, index, p, d, randomDirectionFlag, setAxis);
}

// Picks a point on the cached mesh and returns its position, normal and tint in the mesh's own
// space. False means the outputs must not be used.
bool ShapeModule::EmitOnMesh(Vector3f& position, Vector3f& normal, ColorRGBA32& color)
{
    const ShapeMeshStreams& streams = meshStreams;
    // The empty check matters for the arithmetic too: without triangles the vertex pick would take
    // a remainder by zero.
    if (cachedMesh == nullptr || sharedMeshData == nullptr || streams.positions == nullptr || triangles.empty() ||
        placementMode < kVertex || placementMode > kTriangle)
        return false;
    const bool vertexColors = m_UseMeshColors && streams.colors != nullptr;

    if (placementMode == kVertex)
    {
        // Vertices in proportion to how often the triangles name them.
        const uint32_t n = 3u * uint32_t(triangles.size());
        // With k = 7 the pick is triangle 2, corner 1. A vertex shared by six triangles is six
        // times as likely as one used once.
        const uint32_t k = random.Next() % n;
        const ShapeTriangle& triangle = triangles[k / 3];
        const uint16_t indices[3] = {triangle.index0, triangle.index1, triangle.index2};
        const uint32_t vertex = indices[k % 3];
        // Keeps an index beyond the streams from reading past their end.
        if (vertex >= streams.vertexCount)
            return false;
        const MeshShapeVertex fetched = FetchSkinnedVertex(streams, skinningData, vertex);
        position = fetched.position;
        normal = fetched.normal;
        color = vertexColors ? fetched.color : triangle.color;
        return true;
    }

    // Triangles by area: the first whose running sum reaches the target.
    const float target = (1.0f - Xorshift128::ToFloat(random.Next())) * totalArea;
    // Starting at the first triangle gives a valid choice even if rounding leaves the sum just
    // short of the target. With areas 1 and 3 and a target of 2.5, the second triangle is taken.
    const ShapeTriangle* chosen = &triangles[0];
    float sum = 0.0f;
    for (const ShapeTriangle& triangle : triangles)
    {
        sum += triangle.area;
        if (sum >= target)
        {
            chosen = &triangle;
            break;
        }
    }
    float a = Xorshift128::ToFloat(random.Next());
    float b = Xorshift128::ToFloat(random.Next());
    // Two free draws cover a square, and half of it lies outside the triangle. Mirroring that half
    // back keeps the spread even: 0.7 and 0.6 become 0.3 and 0.4, leaving c = 0.3 where it would
    // have been -0.3.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = 1.0f - a - b;
    if (placementMode == kEdge)
    {
        // Onto the edges from vertex 2 to vertices 0 and 1.
        if ((random.Next() & 1u) != 0)
        {
            // Splitting the dropped weight equally keeps the sum at 1: weights 0.5, 0.2, 0.3
            // become 0.6, 0, 0.4.
            a = a + b * 0.5f;
            c = c + b * 0.5f;
            b = 0.0f;
        }
        else
        {
            b = b + a * 0.5f;
            c = c + a * 0.5f;
            a = 0.0f;
        }
    }
    // All three corners are checked, even one whose weight is 0, because all three are fetched.
    if (chosen->index0 >= streams.vertexCount || chosen->index1 >= streams.vertexCount ||
        chosen->index2 >= streams.vertexCount)
        return false;
    const MeshShapeVertex v0 = FetchSkinnedVertex(streams, skinningData, chosen->index0);
    const MeshShapeVertex v1 = FetchSkinnedVertex(streams, skinningData, chosen->index1);
    const MeshShapeVertex v2 = FetchSkinnedVertex(streams, skinningData, chosen->index2);
    position = v0.position * a + v1.position * b + v2.position * c;
    normal = v0.normal * a + v1.normal * b + v2.normal * c;
    if (!vertexColors)
    {
        color = chosen->color;
        return true;
    }
    // Divides by 255 because the ColorRGBAf it feeds holds channels from 0 to 1.
    const auto blend = [&](const uint8_t x, const uint8_t y, const uint8_t z)
    { return (float(x) * a + float(y) * b + float(z) * c) / 255.0f; };
    color =
        ColorRGBA32(ColorRGBAf(blend(v0.color.r, v1.color.r, v2.color.r), blend(v0.color.g, v1.color.g, v2.color.g),
                               blend(v0.color.b, v1.color.b, v2.color.b), blend(v0.color.a, v1.color.a, v2.color.a)));
    return true;
}

void ShapeModule::PlaceParticle(const Matrix4x4f& matrix, const Vector3f& scale, ParticleBuffer& particles,
                                const size_t index, const Vector3f position, Vector3f direction,
                                const bool randomDirectionFlag, const bool setAxis)
{
    // Replaces the shape's direction with one spread evenly over the sphere, at the cost of two
    // more draws.
    if (randomDirectionFlag)
    {
        const uint32_t r1 = random.Next();
        const uint32_t r2 = random.Next();
        direction = SpherePoint(1.0f - 2.0f * Xorshift128::ToFloat(r1), AzimuthFromDraw(r2));
    }
    direction = NormaliseShapeDirection(direction);

    // Taking away the matrix's translation leaves only the turned and scaled offset, which is
    // added to the position the particle already has.
    const Vector3f offset = matrix.MultiplyPoint3(ScaleShapeVector(position, scale)) - matrix.GetPosition();
    particles.position[index] += offset;
    // Only the speed of the existing velocity survives; its direction is replaced by the shape's.
    const float speed = Magnitude(particles.velocity[index]);
    particles.velocity[index] = matrix.MultiplyVector3(direction * speed);

    if (!particles.hasAxisOfRotation || !setAxis)
        return;
    const Vector3f forward(0.0f, 0.0f, 1.0f);
    // The spin axis is at right angles to z and the flight direction: a particle flying along x
    // turns about y.
    Vector3f axis = Cross(forward, direction);
    // The squared limit of 0.01 is a length of 0.1, so a direction within about 6 degrees of the z
    // axis is too close to give a steady axis. The offset is tried next, then plain y, so
    // Normalize never gets a near-zero vector.
    if (ShapeAxisSqrMagnitude(axis) <= 0.01)
    {
        axis = Cross(forward, offset);
        if (ShapeAxisSqrMagnitude(axis) <= 0.01)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
    }
    particles.axisOfRotation[index] = Normalize(axis);
}

// Builds the box in two steps: the region where particles start, then the range of directions
// times the distance travelled. Earlier contents of bounds are replaced.
void ShapeModule::ExpandBounds(MinMaxAABB& bounds, const Vector3f& scale, float minTravel, float maxTravel) const
{
    const float r = radius;
    const float sinA = std::sin(ShapeDegreesToRadians(angle));
    const float cosA = std::cos(ShapeDegreesToRadians(angle));

    Vector3f boxMin(0.0f, 0.0f, 0.0f);
    Vector3f boxMax(0.0f, 0.0f, 0.0f);
    switch (type)
    {
    case kSphereVolume:
    case kSphereSurface:
        boxMin = Vector3f(-r, -r, -r);
        boxMax = Vector3f(r, r, r);
        break;
    case kHemisphereVolume:
    case kHemisphereSurface:
        boxMin = Vector3f(-r, -r, 0.0f);
        boxMax = Vector3f(r, r, r);
        break;
    case kConeBase:
    case kConeBaseEdge:
        boxMin = Vector3f(-r, -r, 0.0f);
        boxMax = Vector3f(r, r, 0.0f);
        break;
    case kBox:
        boxMin = Vector3f(-boxX / 2.0f, -boxY / 2.0f, -boxZ / 2.0f);
        boxMax = Vector3f(boxX / 2.0f, boxY / 2.0f, boxZ / 2.0f);
        break;
    case kConeVolume:
    case kConeVolumeEdge:
    {
        // The widest point is a rim particle at the far end. Radius 1, length 5 and 25 degrees
        // give 1 + 2.11 = 3.11 sideways and 4.53 along z.
        const float spread = r + length * sinA;
        boxMin = Vector3f(-spread, -spread, 0.0f);
        boxMax = Vector3f(spread, spread, length * cosA);
        break;
    }
    case kCircleArea:
    case kCircleArc:
        boxMin = Vector3f(-r, -r, -kFlatShapeDepth);
        boxMax = Vector3f(r, r, kFlatShapeDepth);
        break;
    case kLine:
        boxMin = Vector3f(-r, -kFlatShapeDepth, -kFlatShapeDepth);
        boxMax = Vector3f(r, kFlatShapeDepth, kFlatShapeDepth);
        break;
    case kMeshShape:
    case kMeshRendererShape:
    case kSkinnedMeshRendererShape:
        boxMin = cachedBounds.GetMin();
        boxMax = cachedBounds.GetMax();
        break;
    default:
        break;
    }
    // A mirroring scale swaps the corners; keep min below max.
    const Vector3f scaledMin = ScaleShapeVector(boxMin, scale);
    const Vector3f scaledMax = ScaleShapeVector(boxMax, scale);
    boxMin = Min(scaledMin, scaledMax);
    boxMax = Max(scaledMin, scaledMax);

    // Limits of each direction component. The full range stays for spheres, circles and meshes,
    // and for random directions outside the cone base types.
    Vector3f low(-1.0f, -1.0f, -1.0f);
    Vector3f high(1.0f, 1.0f, 1.0f);
    // Only the base types count here, since EmitOne keeps their random directions inside the cone.
    // Cone volumes with random direction can fly anywhere and need the full range.
    const bool cone = type == kConeBase || type == kConeBaseEdge;
    if (!randomDirection)
    {
        if (type == kHemisphereVolume || type == kHemisphereSurface)
        {
            low.z = 0.0f;
        }
        else if (cone || type == kConeVolume || type == kConeVolumeEdge)
        {
            low = Vector3f(-sinA, -sinA, 0.0f);
            high = Vector3f(sinA, sinA, 1.0f);
        }
        else if (type == kBox)
        {
            low = Vector3f(0.0f, 0.0f, 0.0f);
            high = Vector3f(0.0f, 0.0f, 1.0f);
        }
        else if (type == kLine)
        {
            low = Vector3f(0.0f, 0.0f, 0.0f);
            high = Vector3f(0.0f, 1.0f, 0.0f);
        }
    }
    else if (cone)
    {
        low = Vector3f(-sinA, -sinA, 0.0f);
        high = Vector3f(sinA, sinA, 1.0f);
    }
    else
    {
        // A negative travel would turn the limits round: -1 * -5 would move the low side up by 5,
        // and the box would not grow.
        minTravel = std::fabs(minTravel);
        maxTravel = std::fabs(maxTravel);
    }
    low.y = low.x;

    for (int axis = 0; axis < 3; ++axis)
    {
        const float nearLow = low[axis] * minTravel;
        const float nearHigh = high[axis] * minTravel;
        // The starting region is pushed out by the longest travel, and the next line keeps the
        // region itself inside. A sphere of radius 1 with travel 0 to 5 spans -6 to 6 on each
        // axis.
        float lowest = boxMin[axis] + low[axis] * maxTravel;
        lowest = boxMin[axis] < lowest ? boxMin[axis] : lowest;
        // Both products are compared because a negative minTravel swaps them: with a z range of 0
        // to 1 and a travel of -2, the low side reaches -2.
        lowest = nearLow < lowest ? nearLow : lowest;
        lowest = nearHigh < lowest ? nearHigh : lowest;
        float highest = boxMax[axis] + high[axis] * maxTravel;
        highest = boxMax[axis] > highest ? boxMax[axis] : highest;
        highest = nearLow > highest ? nearLow : highest;
        highest = nearHigh > highest ? nearHigh : highest;
        bounds.m_Min[axis] = lowest;
        bounds.m_Max[axis] = highest;
    }
}

template <class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    // The version must be set before the fields, and the order of the fields below is the stored
    // layout.
    transfer.SetVersion(2);
    TransferModuleHead(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(arc, "arc");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();

    // Runs after the fields are read because it depends on type and would otherwise be overwritten
    // by the stored randomDirection. Cone bases stored at version 1 then draw their direction
    // apart from their position.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1) && type == kConeBase)
            randomDirection = true;
    }
}

template void ShapeModule::Transfer(BinaryWriteTransfer& transfer);
template void ShapeModule::Transfer(BinaryReadTransfer& transfer);
template void ShapeModule::Transfer(SwappedBinaryReadTransfer& transfer);
template void ShapeModule::Transfer(PPtrRemapTransfer& transfer);
template void ShapeModule::Transfer(TypeTreeBuildTransfer& transfer);
template void ShapeModule::Transfer(TypeTreeReadTransfer& transfer);
