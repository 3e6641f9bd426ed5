/*
 * Builds a level in which a burst of particles falls onto a floor with a mesh collider, seen by a
 * perspective camera. MakeAssets must succeed first; AddAssetsTo and MapAssetsInto then number the
 * two scripts and the floor mesh alike, one for the shared assets and one for the level's writer.
 * AddObjectsTo makes the objects that point to them.
 */
#include "Tools/DataBuilder/MeshColliderScene.h"

#include <cstdio>
#include <initializer_list>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kSampleAssembly = "DerozSample.dll";
// Ten squares a side give 11 x 11 = 121 vertices, 200 triangles and 600 indices.
constexpr int kFloorCells = 10;
constexpr uint16_t kSparkCount = 30;

// A flat grid on y = 0, kFloorCells squares a side over the floor's extent,
// two triangles a square facing +y.
Mesh* MakeFloorMesh()
{
    Mesh* const mesh = MakeAsset<Mesh>(Mesh::kClassID, "Floor Grid");
    if (mesh == nullptr)
        return nullptr;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint32_t> indices;
    // The floor runs from minus to plus the half extent, so a square's side is a fifth of the half
    // extent.
    constexpr float kCell = 2.0f * MeshColliderScene::kFloorHalfExtent / float(kFloorCells);
    // Both loops include the last value, because ten squares need eleven points a side. x runs
    // fastest, which the index arithmetic below depends on.
    for (int z = 0; z <= kFloorCells; ++z)
    {
        for (int x = 0; x <= kFloorCells; ++x)
        {
            positions.emplace_back(-MeshColliderScene::kFloorHalfExtent + kCell * float(x), 0.0f,
                                   -MeshColliderScene::kFloorHalfExtent + kCell * float(z));
            normals.emplace_back(0.0f, 1.0f, 0.0f);
        }
    }
    // The step from a vertex to its neighbour one row further in z.
    constexpr uint32_t kRow = kFloorCells + 1;
    for (uint32_t z = 0; z < kFloorCells; ++z)
    {
        for (uint32_t x = 0; x < kFloorCells; ++x)
        {
            // For z = 1 and x = 2 the corner is 1 * 11 + 2 = 13, and the square becomes the
            // triangles 13, 24, 25 and 13, 25, 14, which share the diagonal from 13 to 25.
            const uint32_t corner = z * kRow + x;
            // Clockwise seen from above.
            for (const uint32_t index :
                 {corner, corner + kRow, corner + kRow + 1, corner, corner + kRow + 1, corner + 1})
                indices.push_back(index);
        }
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// Returns null, with a message, when the class is not found; the script object then stays in
// scripts but is not handed out.
MonoScript* MakeSampleScript(BuiltObjects& scripts, const char* const className)
{
    MonoScript* const script = scripts.Create<MonoScript>(MonoScript::kClassID);
    script->Init("", className, "", kSampleAssembly, false);
    script->ResolveClass();
    if (script->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The mesh collider scene's script '%s' is not in '%s'\n", className, kSampleAssembly);
        return nullptr;
    }
    return script;
}

// Sets only the mode and the scalar; the curve's other fields keep what its constructor gave them.
MinMaxCurve Constant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    return curve;
}
} // namespace

// Only the floor is destroyed here. Assets() also lists the two scripts, which were created
// through m_Scripts, so looping over it as a whole would destroy those too.
MeshColliderScene::~MeshColliderScene()
{
    if (m_Floor != nullptr)
        DestroyObjectNow(m_Floor);
}

// The order gives the identifiers: mouse script, spark script, floor. Nulls are left out, which
// MakeAssets uses to count what was made.
std::vector<Object*> MeshColliderScene::Assets() const
{
    std::vector<Object*> assets;
    for (Object* const asset : std::initializer_list<Object*>{m_MouseProbe, m_SparkProbe, m_Floor})
    {
        if (asset != nullptr)
            assets.push_back(asset);
    }
    return assets;
}

bool MeshColliderScene::MakeAssets()
{
    m_MouseProbe = MakeSampleScript(m_Scripts, "MouseProbe");
    m_SparkProbe = MakeSampleScript(m_Scripts, "SparkProbe");
    m_Floor = MakeFloorMesh();
    // All three are tried before the count is taken, so when both scripts are missing both
    // messages are printed.
    return Assets().size() == 3;
}

// Starting from 10, the scripts get 10 and 11 and the floor mesh 12.
void MeshColliderScene::AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload,
                                    const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (Object* const asset : Assets())
    {
        preload.m_Assets.push_back(PPtr<Object>(asset));
        writer.AddObject(*asset, localIdentifier++);
    }
}

// Repeats the numbering of AddAssetsTo, so both need the same first identifier.
void MeshColliderScene::MapAssetsInto(SerializedFileWriter& writer, const int32_t sharedAssetsFile,
                                      const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (const Object* const asset : Assets())
        writer.MapInstanceID(asset->GetInstanceID(), sharedAssetsFile, localIdentifier++);
}

void MeshColliderScene::AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer,
                                     int64_t& localIdentifier) const
{
    Deroz::GameObject* const cameraObject =
        MakeGameObjectAt(objects, "Main Camera", Vector3f(0.0f, 0.0f, -6.0f), writer, localIdentifier);
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetOrthographic(false);
    camera->SetFieldOfView(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);

    Deroz::GameObject* const floor =
        MakeGameObjectAt(objects, "Floor", Vector3f(0.0f, kFloorHeight, 0.0f), writer, localIdentifier);
    // No mesh renderer is added beside the filter, so the floor's mesh is there to be hit, not
    // drawn.
    AddComponent<MeshFilter>(objects, *floor, writer, localIdentifier)->SetSharedMesh(PPtr<Mesh>(m_Floor));
    AddComponent<MeshCollider>(objects, *floor, writer, localIdentifier)->SetSharedMesh(m_Floor->GetInstanceID());
    AddScriptComponent(objects, *floor, *m_MouseProbe, writer, localIdentifier);

    // The sparks: a box of 4 x 0 x 2 units 3 above the floor, released at
    // rest in one burst, bouncing back with 60 % of their speed.
    Deroz::GameObject* const sparksObject =
        MakeGameObjectAt(objects, "Sparks", Vector3f(0.0f, kFloorHeight + 3.0f, 0.0f), writer, localIdentifier);
    ParticleSystem& sparks = *AddComponent<ParticleSystem>(objects, *sparksObject, writer, localIdentifier);
    ParticleSystemSettings& settings = sparks.GetSettings();
    // A fixed seed lets the random starting places in the box come out the same on each run.
    settings.randomSeed = 41;
    settings.playOnAwake = true;
    // Without looping, the burst at time 0 happens once; with it, it would come again every 3
    // seconds.
    settings.looping = false;
    settings.lengthInSec = 3.0f;
    settings.moveWithTransform = false;
    InitialModule& initial = sparks.GetInitialModule();
    // Long enough to fall and bounce: under a gravity of 9.81 the 3 units down take about 0.78 s,
    // which leaves some 2.2 s after the first hit.
    initial.startLifetime = Constant(3.0f);
    initial.startSpeed = Constant(0.0f);
    initial.startSize = Constant(0.2f);
    initial.gravityModifier = 1.0f;
    EmissionData& emission = sparks.GetEmissionModule().data;
    // No steady emission, so the burst is the only source of particles.
    emission.rate = Constant(0.0f);
    emission.m_BurstCount = 1;
    emission.burstTime[0] = 0.0f;
    // Equal minimum and maximum make the burst exactly kSparkCount particles, not a random number.
    emission.burstMinCount[0] = kSparkCount;
    emission.burstMaxCount[0] = kSparkCount;
    ShapeModule& shape = sparks.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kBox;
    shape.boxX = 4.0f;
    shape.boxY = 0.0f;
    shape.boxZ = 2.0f;
    CollisionModule& collision = sparks.GetCollisionModule();
    collision.enabled = true;
    // World collision tests the scene's colliders, and the 3D mode is the one that finds the
    // floor's MeshCollider.
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = CollisionModule::kMode3D;
    // Keeping 0.6 of the speed gives 0.6 * 0.6 = 0.36 of the height: after a fall of 3 units a
    // spark rises about 1.08.
    collision.bounce = Constant(0.6f);
    // With no dampening, the bounce factor alone decides the speed lost in a hit.
    collision.dampen = Constant(0.0f);
    AddScriptComponent(objects, *sparksObject, *m_SparkProbe, writer, localIdentifier);
}
