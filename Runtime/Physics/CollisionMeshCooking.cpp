/*
 * Turns a mesh into cooked collision bytes or a finished kit object. Extraction copies the
 * positions, joins the submeshes into one triangle list and welds equal positions; cooking then
 * writes the result into a memory stream. From there the bytes go either to the physics object,
 * which builds a convex or triangle mesh, or to a byte array for a chosen platform. Both routes
 * share the cooking object, and a failed stage stops the ones after it.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace
{
constexpr uint16_t kConvexVertexLimit = 256;

const char* TopologyName(const int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return "Triangles";
    case kPrimitiveTriangleStrip:
        return "TriangleStrip";
    case kPrimitiveQuads:
        return "Quads";
    case kPrimitiveLines:
        return "Lines";
    case kPrimitiveLineStrip:
        return "LineStrip";
    case kPrimitivePoints:
        return "Points";
    default:
        return "Unknown type";
    }
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void LogMeshError(const Mesh& mesh, const EngineString& text)
{
    EngineString message = text;
    message += " ";
    message += GetMeshContext(mesh);
    ErrorStringObject(message, mesh.GetInstanceID());
}

// Triangles of a strip: every run of three distinct indices, the first two
// swapped on odd positions so all keep one winding.
void AppendStripTriangles(const uint16_t* strip, const uint32_t count, dynamic_array<uint16_t>& indices)
{
    // Testing s + 2 < count keeps a count below 3 from wrapping, as an unsigned count - 2 would.
    // The strip 0, 1, 2, 3 gives the triangles 0, 1, 2 and 2, 1, 3. A skipped degenerate triangle
    // still advances s, so the winding of those after it stays right.
    for (uint32_t s = 0; s + 2 < count; ++s)
    {
        const uint16_t a = strip[s];
        const uint16_t b = strip[s + 1];
        const uint16_t c = strip[s + 2];
        if (a == b || b == c || a == c)
            continue;
        indices.push_back((s & 1u) == 0 ? a : b);
        indices.push_back((s & 1u) == 0 ? b : a);
        indices.push_back(c);
    }
}

// Merges bit-identical positions, keeping the first of each in order.
void WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    // Compared and hashed by bits, not as floats: 0.0 and -0.0 stay separate vertices, while a NaN
    // matches a bit-identical NaN, which a float comparison would deny.
    struct Key
    {
        uint32_t bits[3];
        bool operator==(const Key& other) const { return std::memcmp(bits, other.bits, sizeof(bits)) == 0; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            return (static_cast<size_t>(key.bits[0]) * 73856093u) ^ (static_cast<size_t>(key.bits[1]) * 19349663u) ^
                   (static_cast<size_t>(key.bits[2]) * 83492791u);
        }
    };
    std::unordered_map<Key, uint16_t, KeyHash> seen;
    seen.reserve(vertices.size());
    remap.resize_uninitialized(vertices.size());
    size_t kept = 0;
    for (size_t index = 0; index < vertices.size(); ++index)
    {
        Key key;
        std::memcpy(key.bits, &vertices[index], sizeof(key.bits));
        // emplace leaves an existing entry alone, so found holds the slot of the first vertex with
        // these bits. Positions A, B, A, C are kept as A, B, C with remap 0, 1, 0, 2.
        const auto [found, inserted] = seen.emplace(key, static_cast<uint16_t>(kept));
        // Compacting in place works because kept never passes index, so no vertex is overwritten
        // before it has been read.
        if (inserted)
            vertices[kept++] = vertices[index];
        remap[index] = found->second;
    }
    vertices.resize_uninitialized(kept);
    // remap is read without a bounds test, so indices must be below the original vertex count;
    // ExtractCollisionData checks that first. With the remap 0, 1, 0, 2, triangle 2, 1, 3 becomes
    // 0, 1, 2.
    for (uint16_t& index : indices)
        index = remap[index];
}
} // namespace

EngineString GetMeshContext(const Mesh& mesh)
{
    EngineString context = GetSceneHierarchyPathText(&mesh).c_str();
    context += ", ";
    context += "Mesh asset path \"";
    context += "\"";
    context += " ";
    context += "Mesh name \"";
    context += mesh.GetName();
    context += "\"";
    return context;
}

bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                          dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        LogMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }

    vertices.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(vertices.data());
    // A non-finite position does not stop the extraction. Just the first one is reported, so a
    // badly broken mesh does not flood the log.
    for (uint32_t index = 0; index < vertexCount; ++index)
    {
        const Vector3f& v = vertices[index];
        if (IsFinite(v))
            continue;
        EngineString message = FormatString(
            "Collision mesh vertex at index %i contains a non-finite value (%f, %f, %f). This might cause a crash.",
            static_cast<int>(index), static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
        message += " ";
        message += GetMeshContext(mesh);
        WarningStringObject(message, mesh.GetInstanceID());
        break;
    }

    indices.clear();
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        const SubMesh& record = mesh.GetSubMeshRecord(subMesh);
        const uint16_t* const data = mesh.GetSubMeshIndexData(subMesh);
        if (data == nullptr || record.indexCount == 0)
        {
            LogMeshError(mesh, FormatString("Failed getting triangles. Submesh %u has no indices.", subMesh));
            return false;
        }
        // The whole submesh is checked before any of it is copied, because welding later uses
        // these indices to look up remap. With 100 vertices, index 99 passes and 100 fails.
        for (uint32_t index = 0; index < record.indexCount; ++index)
        {
            if (data[index] < vertexCount)
                continue;
            LogMeshError(mesh, FormatString("Failed getting triangles. Submesh %u has an index (%u) beyond the "
                                            "mesh's %u vertices.",
                                            subMesh, static_cast<uint32_t>(data[index]), vertexCount));
            return false;
        }
        if (record.topology == kPrimitiveTriangles)
        {
            for (uint32_t index = 0; index < record.indexCount; ++index)
                indices.push_back(data[index]);
        }
        else if (record.topology == kPrimitiveTriangleStrip)
        {
            AppendStripTriangles(data, record.indexCount, indices);
        }
        else
        {
            EngineString message = FormatString(
                "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use "
                "either \"%s\" or \"%s\".",
                subMesh, TopologyName(record.topology), "TriangleStrip", "Triangles");
            if (record.topology == kPrimitiveQuads)
                message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            LogMeshError(mesh, message);
            return false;
        }
    }

    WeldVertices(vertices, indices, remap);
    return true;
}

bool CookMeshIntoStream(const Mesh& mesh, const bool convex, const Matrix4x4f& transform, const int transformType,
                        MemoryStream& stream)
{
    const PhysicsKit::Cooking* const cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    dynamic_array<Vector3f> vertices(MemoryLabel::TempAlloc);
    dynamic_array<uint16_t> indices(MemoryLabel::TempAlloc);
    dynamic_array<uint16_t> remap(MemoryLabel::TempAlloc);
    if (!ExtractCollisionData(mesh, vertices, indices, remap))
        return false;
    // Applied after welding, so vertices merge by their positions in the mesh, not by where the
    // matrix puts them: two that a zero axis flattens together stay separate entries.
    if (transformType != 0)
    {
        for (Vector3f& vertex : vertices)
            vertex = transform.MultiplyPoint3(vertex);
    }

    PhysicsKit::StridedData points;
    points.data = vertices.data();
    points.stride = sizeof(Vector3f);
    points.count = static_cast<uint32_t>(vertices.size());
    // The hull is computed from the points alone, so the indices go unused here. They were still
    // extracted, so a submesh with a bad index or topology fails a convex mesh too.
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        desc.points = points;
        desc.flags = PhysicsKit::kConvexComputeHull;
        desc.vertexLimit = kConvexVertexLimit;
        return cooking->CookConvexMesh(desc, stream);
    }
    PhysicsKit::TriangleMeshDesc desc;
    desc.points = points;
    desc.triangles.data = indices.data();
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.count = static_cast<uint32_t>(indices.size() / 3);
    desc.flags = PhysicsKit::kMesh16BitIndices;
    // A mirroring matrix reverses the winding of the triangles, and this flag turns the faces back
    // outward.
    if ((transformType & kTransformTypeMirrored) != 0)
        desc.flags |= PhysicsKit::kMeshFlipNormals;
    return cooking->CookTriangleMesh(desc, stream);
}

// The result is untyped: a ConvexMesh when convex is true, a TriangleMesh otherwise. The caller
// must remember the flag to cast and release it.
void* CreateCollisionMesh(const Mesh& mesh, const bool convex, const Matrix4x4f& transform, const int transformType)
{
    PhysicsKit::Physics* const physics = GetPhysicsSDK();
    if (physics == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookMeshIntoStream(mesh, convex, transform, transformType, stream))
        return nullptr;
    stream.Rewind();
    if (convex)
        return physics->CreateConvexMesh(stream);
    return physics->CreateTriangleMesh(stream);
}

void CookCollisionMesh(const Mesh& mesh, const bool convex, const int targetPlatform, dynamic_array<uint8_t>& out)
{
    PhysicsKit::Cooking* const cooking = GetPhysicsCooking();
    if (cooking == nullptr)
    {
        out.clear_dealloc();
        return;
    }
    // CookMeshIntoStream fetches the cooking object again by itself, so the platform reaches it
    // through the object's parameters. Nothing between here and the restoring call returns early,
    // so success and failure both put them back.
    const PhysicsKit::CookingParams saved = cooking->GetParams();
    PhysicsKit::CookingParams params = saved;
    params.targetPlatform = static_cast<PhysicsKit::CookingPlatform>(targetPlatform);
    cooking->SetParams(params);

    MemoryStream stream(nullptr, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    if (CookMeshIntoStream(mesh, convex, identity, 0, stream))
    {
        out.resize_uninitialized(stream.GetLength());
        if (stream.GetLength() > 0)
            std::memcpy(out.data(), stream.GetData(), stream.GetLength());
    }
    else
    {
        out.clear_dealloc();
    }
    cooking->SetParams(saved);
}
