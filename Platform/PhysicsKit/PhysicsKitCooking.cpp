/*
 * Turns mesh descriptions into a binary stream and builds runtime meshes back from such streams.
 * Cooking validates and collects everything in memory before it writes the header and the arrays;
 * loading reads them in the same order and checks counts and indices before making a mesh. The
 * writing and reading halves must change together, along with the version word. A loaded mesh owns
 * its arrays and frees them when its last reference goes. A triangle mesh also builds its Bullet
 * collision tree on first request, and that tree points into the mesh's arrays.
 */
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

// The cooked form, in the cooking machine's byte order:
//   uint32 magic "DKMS", uint32 version, uint32 kind (0 triangles, 1 convex),
//   uint32 target platform, uint32 vertex count, the vertices (3 floats each);
//   triangle meshes then: uint32 triangle count, 3 uint16 per triangle, two
//   bytes of padding when the count is odd, a uint32 remap per triangle.
namespace PhysicsKit
{
namespace
{
// Words are stored as they lie in memory, so data cooked with the other byte order fails this
// comparison on loading.
constexpr uint32_t kCookedMagic = 0x534D4B44u;
// Loading demands an exact match, so any change to the layout needs a new number here.
constexpr uint32_t kCookedVersion = 1;
constexpr uint32_t kCookedTriangleMesh = 0;
constexpr uint32_t kCookedConvexMesh = 1;
// Far above any mesh a 16-bit index can address; bounds a corrupt count.
constexpr uint32_t kMaxCookedVertices = 1u << 20;
// Also keeps the 32-bit byte sizes from overflowing: 2^24 triangles of 6 bytes make 100,663,296
// bytes of indices.
constexpr uint32_t kMaxCookedTriangles = 1u << 24;

bool WriteAll(OutputStream& stream, const void* data, const uint32_t size)
{
    // An empty block succeeds without touching the stream, and a short write counts as failure.
    return size == 0 || stream.Write(data, size) == size;
}

bool WriteWord(OutputStream& stream, const uint32_t value)
{
    return WriteAll(stream, &value, sizeof(value));
}

bool ReadAll(InputStream& stream, void* data, const uint32_t size)
{
    // A short read is a failure, which is how truncated data is noticed.
    return size == 0 || stream.Read(data, size) == size;
}

Vec3 PointAt(const StridedData& points, const uint32_t index)
{
    Vec3 point;
    // Copied bytewise because a caller's stride need not leave each point aligned for floats. The
    // index is widened first so that the offset is not computed in 32 bits.
    std::memcpy(&point, static_cast<const uint8_t*>(points.data) + static_cast<size_t>(index) * points.stride,
                sizeof(point));
    return point;
}

bool WriteHeader(OutputStream& stream, const uint32_t kind, const uint32_t platform, const uint32_t vertexCount)
{
    // Five words in the order ReadHeaderAndVertices expects them; the first failed write stops the
    // rest.
    return WriteWord(stream, kCookedMagic) && WriteWord(stream, kCookedVersion) && WriteWord(stream, kind) &&
           WriteWord(stream, platform) && WriteWord(stream, vertexCount);
}

bool ValidPoints(const StridedData& points)
{
    // The stride has to be given even for tightly packed points, since 0 is less than the size of
    // a point and is refused.
    return points.data != nullptr && points.count > 0 && points.stride >= sizeof(Vec3) &&
           points.count <= kMaxCookedVertices;
}

// Reads the header and the vertices of a mesh of the kind; null on any fault.
Vec3* ReadHeaderAndVertices(InputStream& stream, const uint32_t kind, uint32_t& vertexCount)
{
    uint32_t header[5] = {};
    // The count is checked before it sizes the allocation. The platform, header[3], is read but
    // not compared.
    if (!ReadAll(stream, header, sizeof(header)) || header[0] != kCookedMagic || header[1] != kCookedVersion ||
        header[2] != kind || header[4] == 0 || header[4] > kMaxCookedVertices)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooked mesh data is not valid for this kind of mesh.");
        return nullptr;
    }
    vertexCount = header[4];
    // The caller owns this block once it is returned; a failed read frees it here.
    Vec3* const vertices = static_cast<Vec3*>(KitAllocate(vertexCount * sizeof(Vec3), "MeshVertices"));
    if (vertices == nullptr || !ReadAll(stream, vertices, vertexCount * sizeof(Vec3)))
    {
        KitFree(vertices);
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooked mesh data ends before its vertices.");
        return nullptr;
    }
    return vertices;
}
} // namespace

bool Cooking::CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    const bool sixteenBit = (desc.flags & kMesh16BitIndices) != 0;
    const uint32_t indexSize = sixteenBit ? 2u : 4u;
    // 16-bit indices need a stride of at least 6 bytes, 32-bit ones at least 12. Up to 65,536
    // points are accepted, so the highest index, 65,535, still fits the 16 bits used in the cooked
    // form.
    if (!ValidPoints(desc.points) || desc.triangles.data == nullptr || desc.triangles.count == 0 ||
        desc.triangles.stride < 3 * indexSize || desc.triangles.count > kMaxCookedTriangles ||
        desc.points.count > 0x10000u)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooking::CookTriangleMesh: the mesh description is not valid.");
        return false;
    }
    btAlignedObjectArray<uint16_t> triangles;
    btAlignedObjectArray<uint32_t> remap;
    for (uint32_t triangle = 0; triangle < desc.triangles.count; ++triangle)
    {
        const uint8_t* const source =
            static_cast<const uint8_t*>(desc.triangles.data) + static_cast<size_t>(triangle) * desc.triangles.stride;
        uint32_t index[3];
        for (int corner = 0; corner < 3; ++corner)
        {
            if (sixteenBit)
            {
                uint16_t value;
                std::memcpy(&value, source + corner * 2, sizeof(value));
                index[corner] = value;
            }
            else
            {
                std::memcpy(&index[corner], source + corner * 4, sizeof(uint32_t));
            }
            // Must come before the index is narrowed to 16 bits, where a value such as 65,536
            // would turn into 0 and look valid.
            if (index[corner] >= desc.points.count)
            {
                PHYSICS_KIT_REPORT(kErrorInvalidParameter,
                                   "Cooking::CookTriangleMesh: a triangle refers to a vertex the mesh does not have.");
                return false;
            }
        }
        // A triangle that repeats an index has no area and is dropped. The test compares indices,
        // not positions.
        if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2])
            continue;
        // Swapping two corners reverses the winding and with it the face normal: 0, 1, 2 becomes
        // 0, 2, 1.
        if ((desc.flags & kMeshFlipNormals) != 0)
            std::swap(index[1], index[2]);
        for (const uint32_t corner : index)
            triangles.push_back(static_cast<uint16_t>(corner));
        // Maps a kept triangle to its place in the source. If the second of three triangles is
        // dropped, the remap holds 0 and 2.
        remap.push_back(triangle);
    }
    // The writes below take the address of the first element, so at least one triangle must be
    // left.
    if (remap.size() == 0)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooking::CookTriangleMesh: every triangle is degenerate.");
        return false;
    }

    // Nothing reaches the stream before this point, so a refused description leaves it untouched;
    // a write that fails later can leave it partly filled. All source vertices are written, even
    // those no triangle uses, so the indices need no renumbering.
    bool written = WriteHeader(stream, kCookedTriangleMesh, m_Params.targetPlatform, desc.points.count);
    for (uint32_t vertex = 0; written && vertex < desc.points.count; ++vertex)
    {
        const Vec3 point = PointAt(desc.points, vertex);
        written = WriteAll(stream, &point, sizeof(point));
    }
    const uint32_t triangleCount = static_cast<uint32_t>(remap.size());
    written = written && WriteWord(stream, triangleCount) &&
              WriteAll(stream, &triangles[0], triangleCount * 3 * sizeof(uint16_t));
    const uint16_t padding = 0;
    // Puts the remap back on a 4-byte boundary within the data: 3 triangles take 18 bytes of
    // indices and the padding makes it 20.
    if (written && (triangleCount & 1u) != 0)
        written = WriteAll(stream, &padding, sizeof(padding));
    written = written && WriteAll(stream, &remap[0], triangleCount * sizeof(uint32_t));
    return written;
}

bool Cooking::CookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const
{
    if (!ValidPoints(desc.points))
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooking::CookConvexMesh: the mesh description is not valid.");
        return false;
    }
    btAlignedObjectArray<Vec3> hull;
    if ((desc.flags & kConvexComputeHull) != 0)
    {
        // The hull computer is given plain floats, three per point, whatever stride the caller
        // used.
        btAlignedObjectArray<float> packed;
        for (uint32_t vertex = 0; vertex < desc.points.count; ++vertex)
        {
            const Vec3 point = PointAt(desc.points, vertex);
            packed.push_back(point.x);
            packed.push_back(point.y);
            packed.push_back(point.z);
        }
        btConvexHullComputer computer;
        // The two zeros are the shrink amount and its clamp, so the hull is not pulled inwards.
        computer.compute(&packed[0], 3 * sizeof(float), static_cast<int>(desc.points.count), 0.0f, 0.0f);
        for (int vertex = 0; vertex < computer.vertices.size(); ++vertex)
            hull.push_back(FromBullet(computer.vertices[vertex]));
    }
    else
    {
        // Without the hull flag the points are stored as given, in order and with any duplicates.
        for (uint32_t vertex = 0; vertex < desc.points.count; ++vertex)
            hull.push_back(PointAt(desc.points, vertex));
    }
    // A solid needs at least four corners, as in a tetrahedron.
    if (hull.size() < 4)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooking::CookConvexMesh: the points span no volume.");
        return false;
    }
    // A limit of 0 means no limit. A hull above it is refused, not simplified.
    if (desc.vertexLimit != 0 && static_cast<uint32_t>(hull.size()) > desc.vertexLimit)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooking::CookConvexMesh: the hull has more vertices than the "
                                                   "vertex limit.");
        return false;
    }
    const uint32_t vertexCount = static_cast<uint32_t>(hull.size());
    return WriteHeader(stream, kCookedConvexMesh, m_Params.targetPlatform, vertexCount) &&
           WriteAll(stream, &hull[0], vertexCount * sizeof(Vec3));
}

TriangleMesh* Physics::CreateTriangleMesh(InputStream& stream)
{
    uint32_t vertexCount = 0;
    Vec3* const vertices = ReadHeaderAndVertices(stream, kCookedTriangleMesh, vertexCount);
    if (vertices == nullptr)
        return nullptr;
    uint32_t triangleCount = 0;
    uint16_t* triangles = nullptr;
    uint32_t* remap = nullptr;
    // The count is bounded before it sizes the two allocations below.
    bool valid = ReadAll(stream, &triangleCount, sizeof(triangleCount)) && triangleCount > 0 &&
                 triangleCount <= kMaxCookedTriangles;
    if (valid)
    {
        triangles = static_cast<uint16_t*>(KitAllocate(triangleCount * 3 * sizeof(uint16_t), "MeshTriangles"));
        remap = static_cast<uint32_t*>(KitAllocate(triangleCount * sizeof(uint32_t), "MeshRemap"));
        uint16_t padding = 0;
        // Reads in the order CookTriangleMesh writes. Without the padding step, an odd count would
        // shift every remap entry by two bytes.
        valid = triangles != nullptr && remap != nullptr &&
                ReadAll(stream, triangles, triangleCount * 3 * sizeof(uint16_t)) &&
                ((triangleCount & 1u) == 0 || ReadAll(stream, &padding, sizeof(padding))) &&
                ReadAll(stream, remap, triangleCount * sizeof(uint32_t));
    }
    // The tree built in GetBvh fetches vertices through these indices, so each one must lie inside
    // the vertex array.
    for (uint32_t index = 0; valid && index < triangleCount * 3; ++index)
        valid = triangles[index] < vertexCount;
    if (!valid)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cooked triangle mesh data is truncated or inconsistent.");
        // The two later arrays may still be null here, which KitFree accepts.
        KitFree(vertices);
        KitFree(triangles);
        KitFree(remap);
        return nullptr;
    }
    // The mesh takes over the three arrays, and its destructor frees them.
    return KitNew<TriangleMesh>("TriangleMesh", vertices, vertexCount, triangles, remap, triangleCount);
}

ConvexMesh* Physics::CreateConvexMesh(InputStream& stream)
{
    uint32_t vertexCount = 0;
    Vec3* const vertices = ReadHeaderAndVertices(stream, kCookedConvexMesh, vertexCount);
    if (vertices == nullptr)
        return nullptr;
    // Only points are stored for a convex mesh, so there are no indices to check.
    return KitNew<ConvexMesh>("ConvexMesh", vertices, vertexCount);
}

namespace
{
Bounds3 BoundsOfPoints(const Vec3* points, const uint32_t count)
{
    Bounds3 bounds;
    if (count == 0)
        return bounds;
    // Starting from the first point avoids sentinel values. Each axis is then taken separately:
    // (1, 5, 0) and (3, 2, 0) give a minimum of (1, 2, 0) and a maximum of (3, 5, 0).
    btVector3 minimum = ToBullet(points[0]);
    btVector3 maximum = minimum;
    for (uint32_t index = 1; index < count; ++index)
    {
        minimum.setMin(ToBullet(points[index]));
        maximum.setMax(ToBullet(points[index]));
    }
    bounds.minimum = FromBullet(minimum);
    bounds.maximum = FromBullet(maximum);
    return bounds;
}
} // namespace

TriangleMesh::TriangleMesh(Vec3* vertices, const uint32_t vertexCount, uint16_t* triangles, uint32_t* remap,
                           const uint32_t triangleCount)
    : m_LocalBounds(BoundsOfPoints(vertices, vertexCount)), m_Vertices(vertices), m_Triangles(triangles),
      m_Remap(remap), m_VertexCount(vertexCount), m_TriangleCount(triangleCount)
{
}

ConvexMesh::ConvexMesh(Vec3* vertices, const uint32_t vertexCount)
    : m_LocalBounds(BoundsOfPoints(vertices, vertexCount)), m_Vertices(vertices), m_VertexCount(vertexCount)
{
}

TriangleMesh::~TriangleMesh()
{
    // The tree goes before the arrays: the shape refers to the index-vertex object, which in turn
    // only points at the mesh's vertices and triangles.
    if (m_Bvh != nullptr)
    {
        delete m_Bvh->shape;
        delete m_Bvh->triangles;
        KitDelete(m_Bvh);
    }
    KitFree(m_Vertices);
    KitFree(m_Triangles);
    KitFree(m_Remap);
}

void TriangleMesh::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_References.fetch_sub(1) == 1)
        KitDelete(this);
}

TriangleMeshBvh* TriangleMesh::GetBvh()
{
    // Built once and then shared by later calls; the mesh keeps ownership, so callers must not
    // delete it.
    if (m_Bvh != nullptr)
        return m_Bvh;
    TriangleMeshBvh* const bvh = KitNew<TriangleMeshBvh>("TriangleMeshBvh");
    if (bvh == nullptr)
        return nullptr;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_TriangleCount);
    // Bullet keeps these pointers and copies nothing, so the arrays must stay in place and
    // unchanged as long as the tree lives.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Triangles);
    part.m_triangleIndexStride = 3 * sizeof(uint16_t);
    part.m_indexType = PHY_SHORT;
    part.m_numVertices = static_cast<int>(m_VertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices);
    part.m_vertexStride = sizeof(Vec3);
    part.m_vertexType = PHY_FLOAT;
    bvh->triangles = new btTriangleIndexVertexArray();
    bvh->triangles->addIndexedMesh(part, PHY_SHORT);
    // The quantized tree addresses at most 2^21 triangles.
    const bool quantized = m_TriangleCount < (1u << 21);
    // The last argument makes Bullet build the tree right here, so the first call carries that
    // cost.
    bvh->shape = new btBvhTriangleMeshShape(bvh->triangles, quantized, true);
    bvh->shape->setMargin(0.0f);
    m_Bvh = bvh;
    return m_Bvh;
}

ConvexMesh::~ConvexMesh()
{
    // The vertices are all a convex mesh has to free.
    KitFree(m_Vertices);
}

void ConvexMesh::Release()
{
    if (m_References.fetch_sub(1) == 1)
        KitDelete(this);
}
} // namespace PhysicsKit
