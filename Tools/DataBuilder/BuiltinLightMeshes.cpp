/*
 * Builds four closed meshes in code, a sphere, an icosahedron, a pyramid and a cube, and hands
 * them to the resource file's writer. Each starts as a Geometry, plain lists of corners and
 * triangle indices, which AddMesh turns into a Mesh object with normals and bounds. The sphere is
 * derived from the icosahedron, so the subdivision has to come before the scaling. Work stops at
 * the first mesh that fails, and meshes added before it stay in the writer.
 */
#include "Tools/DataBuilder/BuiltinLightMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int64_t kIcosphereIdentifier = 10211;
constexpr int64_t kIcosahedronIdentifier = 10212;
constexpr int64_t kPyramidIdentifier = 10213;
constexpr int64_t kCubeIdentifier = 10202;

struct Geometry
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
};

Geometry Icosahedron()
{
    // The golden ratio: the corners (±1, ±t, 0) and their rotations lie about 1.902 from the
    // origin until Normalize brings them to 1.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Geometry g;
    g.positions = {Vector3f(-1, t, 0), Vector3f(1, t, 0), Vector3f(-1, -t, 0), Vector3f(1, -t, 0),
                   Vector3f(0, -1, t), Vector3f(0, 1, t), Vector3f(0, -1, -t), Vector3f(0, 1, -t),
                   Vector3f(t, 0, -1), Vector3f(t, 0, 1), Vector3f(-t, 0, -1), Vector3f(-t, 0, 1)};
    for (Vector3f& p : g.positions)
        p = Normalize(p);
    g.indices = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
                 3, 9,  4, 3, 4, 2, 3, 2, 6, 3, 6, 8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1};
    return g;
}

// Every triangle split into four, the new corners pushed onto the unit sphere.
Geometry Subdivide(const Geometry& source)
{
    Geometry g;
    g.positions = source.positions;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
    const auto middle = [&g, &middles](uint32_t a, uint32_t b)
    {
        // Two triangles walk their shared edge in opposite directions. Sorting the ends gives (5,
        // 0) and (0, 5) one key, so the middle corner is made once: two splits go from 12 corners
        // to 42, then 162.
        const std::pair<uint32_t, uint32_t> key(std::min(a, b), std::max(a, b));
        const auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        g.positions.push_back(Normalize(g.positions[a] + g.positions[b]));
        const uint32_t index = uint32_t(g.positions.size() - 1);
        middles[key] = index;
        return index;
    };
    for (size_t i = 0; i < source.indices.size(); i += 3)
    {
        const uint32_t a = source.indices[i];
        const uint32_t b = source.indices[i + 1];
        const uint32_t c = source.indices[i + 2];
        const uint32_t ab = middle(a, b);
        const uint32_t bc = middle(b, c);
        const uint32_t ca = middle(c, a);
        // Three corner triangles and the central one, in the source's winding: 20 triangles become
        // 80, then 320.
        for (const uint32_t index : {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca})
            g.indices.push_back(index);
    }
    return g;
}

// Scales a convex mesh around the origin so that every face lies at least a
// unit away: the mesh holds the unit sphere.
void EncloseUnitSphere(Geometry& g)
{
    // Starting at 1 means the mesh can only grow. The unit icosahedron's faces lie about 0.795
    // away, so its corners move out to about 1.258.
    float nearest = 1.0f;
    for (size_t i = 0; i < g.indices.size(); i += 3)
    {
        const Vector3f& a = g.positions[g.indices[i]];
        const Vector3f normal = Normalize(Cross(g.positions[g.indices[i + 1]] - a, g.positions[g.indices[i + 2]] - a));
        nearest = std::min(nearest, std::fabs(Dot(normal, a)));
    }
    for (Vector3f& p : g.positions)
        p = p * (1.0f / nearest);
}

Geometry Pyramid()
{
    Geometry g;
    g.positions = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    g.indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
    return g;
}

Geometry Cube()
{
    Geometry g;
    // The bits of i pick the signs of x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        g.positions.push_back(Vector3f((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    g.indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return g;
}

bool AddMesh(BuiltObjects& objects, SerializedFileWriter& writer, const char* const name, const Geometry& g,
             const int64_t identifier)
{
    Mesh* const mesh = objects.Create<Mesh>(Mesh::kClassID);
    if (mesh == nullptr)
        return false;
    mesh->SetName(name);
    std::vector<Vector3f> normals;
    // Normals point away from the origin, one per shared corner. The tiny z offset gives the
    // pyramid's apex, which is the origin itself, a direction to normalise.
    for (const Vector3f& p : g.positions)
        normals.push_back(Normalize(p + Vector3f(0.0f, 0.0f, 1e-6f)));
    mesh->SetVertices(g.positions.data(), uint32_t(g.positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    if (!mesh->SetTriangles(g.indices.data(), uint32_t(g.indices.size()), 0, kPrimitiveTriangles))
        return false;
    mesh->RecalculateBounds();
    writer.AddObject(*mesh, identifier);
    return true;
}
} // namespace

bool AddBuiltinLightMeshes(BuiltObjects& objects, SerializedFileWriter& writer)
{
    Geometry icosahedron = Icosahedron();
    // Split before scaling: Subdivide puts new corners at distance 1, which would not match
    // corners already moved outwards.
    Geometry icosphere = Subdivide(Subdivide(icosahedron));
    EncloseUnitSphere(icosahedron);
    EncloseUnitSphere(icosphere);
    return AddMesh(objects, writer, "icosphere", icosphere, kIcosphereIdentifier) &&
           AddMesh(objects, writer, "icosahedron", icosahedron, kIcosahedronIdentifier) &&
           AddMesh(objects, writer, "pyramid", Pyramid(), kPyramidIdentifier) &&
           AddMesh(objects, writer, "Cube", Cube(), kCubeIdentifier);
}
