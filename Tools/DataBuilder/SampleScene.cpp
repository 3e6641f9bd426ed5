/*
 * Builds a level that exercises meshes, materials, textures, 2D collision and particle systems
 * with sub-emitters, all from generated data and two baked shaders. MakeAssets comes first and
 * fills the pointers that the rest of the class reads. AddAssetsTo writes those assets into the
 * shared file, and MapAssetsInto tells another writer where they are; both count through Assets()
 * in the same order, so they must start from the same identifier. AddObjectsTo then lays out the
 * scene with the helpers above it, which pass one running local identifier along by reference so
 * that each object written to the level gets its own.
 */
#include "Tools/DataBuilder/SampleScene.h"

#include <cmath>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Radians in one degree, for the rotation helpers, which take radians: 45 degrees become about
// 0.785.
constexpr float kDegrees = 3.14159265f / 180.0f;

// 8 x 8 squares of white and teal.
std::vector<ColorRGBA32> CheckerPixels()
{
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back((x + y) % 2 == 0 ? ColorRGBA32(240, 240, 240, 255) : ColorRGBA32(20, 150, 150, 255));
    return pixels;
}

// A white disc fading out towards its rim.
std::vector<ColorRGBA32> DotPixels()
{
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            // Half a pixel is added to measure from pixel centres, which makes the disc symmetric:
            // column 0 gives -0.9375 and column 15 gives 0.9375.
            const float dx = (float(x) + 0.5f) / 8.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / 8.0f - 1.0f;
            // The corners lie about 1.33 from the centre, beyond the rim. Without the lower limit
            // of 0 their alpha would go negative and not fit the byte.
            const float fade = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            // Doubling the fade and capping it at 1 keeps the inner half of the radius opaque;
            // from there alpha falls evenly to the rim. At distance 0.75 the fade is 0.25, so
            // alpha is 127.5, rounded to 128. The colour stays white even where alpha is 0, so
            // filtering between pixels blends no dark edge into the disc.
            pixels.push_back(ColorRGBA32(255, 255, 255, uint8_t(std::lround(255.0f * std::fmin(1.0f, 2.0f * fade)))));
        }
    }
    return pixels;
}

// A unit cube centred on the origin: four vertices per face, uv 0..1 on each.
Mesh* MakeCube()
{
    Mesh* const mesh = MakeAsset<Mesh>(Mesh::kClassID, "Cube");
    if (mesh == nullptr)
        return nullptr;
    static const Vector3f kNormals[6] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1),  Vector3f(-1, 0, 0),
                                         Vector3f(1, 0, 0),  Vector3f(0, -1, 0), Vector3f(0, 1, 0)};
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<float> uvs;
    std::vector<uint32_t> indices;
    for (const Vector3f& n : kNormals)
    {
        // Two axes across the face, so that (u, v, n) is left-handed: seen
        // from outside, the corners run clockwise.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(n.y, 0, 0) : Vector3f(-n.z, 0, n.x);
        const Vector3f v = std::fabs(n.y) > 0.5f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
        const uint32_t first = uint32_t(positions.size());
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners)
        {
            positions.push_back(n * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]));
            normals.push_back(n);
            uvs.push_back(c[0] * 0.5f + 0.5f);
            uvs.push_back(c[1] * 0.5f + 0.5f);
        }
        // Two triangles share the diagonal from corner 0 to corner 2 and keep the corners'
        // winding. The offset moves them to this face's vertices: the second face starts at 4 and
        // uses 4, 5, 6 and 4, 6, 7.
        for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + corner);
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    // The count is in vertices, not floats: 48 floats make 24 uv pairs.
    mesh->SetUV(0, uvs.data(), uint32_t(positions.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

MinMaxCurve Constant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    return curve;
}

MinMaxGradient ConstantColor(const ColorRGBA32 color)
{
    MinMaxGradient gradient;
    gradient.minMaxState = MinMaxGradient::kModeColor;
    // Both ends get the same colour, so neither is left at its default.
    gradient.minColor = color;
    gradient.maxColor = color;
    return gradient;
}

// The result of QueryTransform is dereferenced unchecked, so the game object must already have its
// transform.
Transform& TransformOf(Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// A game object at the position with a mesh filter and renderer.
Deroz::GameObject* MakeMeshObject(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                                  const char* name, Mesh* mesh, Deroz::Material* material, const Vector3f& position)
{
    Deroz::GameObject* const gameObject = MakeGameObject(objects, name, writer, localIdentifier);
    TransformOf(*gameObject).SetPosition(position);
    AddComponent<MeshFilter>(objects, *gameObject, writer, localIdentifier)->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* const renderer = AddComponent<MeshRenderer>(objects, *gameObject, writer, localIdentifier);
    renderer->SetMaterialCount(1);
    // The material is dereferenced here, so MakeAssets must have succeeded before any object is
    // made.
    renderer->SetMaterial(material->GetInstanceID(), 0);
    return gameObject;
}

// A particle system with its renderer under the parent (if any): fixed seed,
// no shape, no rate, white particles of the given lifetime; it plays on
// awake when it is not a sub-emitter.
ParticleSystem& MakeParticles(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                              const char* name, Deroz::Material* material, Deroz::GameObject* parent,
                              const Vector3f& position, const uint32_t seed, const float lifetime)
{
    Deroz::GameObject* const gameObject = MakeGameObject(objects, name, writer, localIdentifier);
    Transform& transform = TransformOf(*gameObject);
    // The parent is set before the position. Both sub-emitters in this scene are given the same
    // position as their parent system.
    if (parent != nullptr)
        transform.SetParent(&TransformOf(*parent), kSetParentWithoutMessages);
    transform.SetPosition(position);
    ParticleSystem& system = *AddComponent<ParticleSystem>(objects, *gameObject, writer, localIdentifier);
    ParticleSystemRenderer* const renderer =
        AddComponent<ParticleSystemRenderer>(objects, *gameObject, writer, localIdentifier);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);

    ParticleSystemSettings& settings = system.GetSettings();
    settings.randomSeed = seed;
    // A system with a parent is a sub-emitter here and waits for its parent's particles to set it
    // off; playing on awake would make it emit on its own as well.
    settings.playOnAwake = parent == nullptr;
    settings.looping = true;
    settings.moveWithTransform = false;
    InitialModule& initial = system.GetInitialModule();
    initial.startLifetime = Constant(lifetime);
    initial.startSpeed = Constant(0.0f);
    initial.startColor = ConstantColor(ColorRGBA32(255, 255, 255, 255));
    // No rate and no shape are the starting point: a caller that wants a stream, a burst or a
    // spread sets it afterwards, as the trail, burst and sparks do.
    system.GetEmissionModule().data.rate = Constant(0.0f);
    system.GetShapeModule().enabled = false;
    return system;
}

// Gives the system a single burst at the start of its cycle. Equal minimum and maximum make the
// count exact, and a second call replaces the first burst rather than adding another.
void SetBurst(ParticleSystem& system, const uint16_t count)
{
    EmissionData& data = system.GetEmissionModule().data;
    data.m_BurstCount = 1;
    data.burstTime[0] = 0.0f;
    data.burstMinCount[0] = count;
    data.burstMaxCount[0] = count;
}
} // namespace

SampleScene::~SampleScene()
{
    for (Object* const asset : Assets())
        DestroyObjectNow(asset);
}

// The order of this list decides the local identifiers, so changing it changes both the written
// file and the mapping together. Counting from 3, the unlit shader is 3, the red material 7 and
// the quad 12. Null entries are left out, which lets the destructor clean up after a MakeAssets
// that failed halfway.
std::vector<Object*> SampleScene::Assets() const
{
    std::vector<Object*> assets;
    for (Object* const asset : std::initializer_list<Object*>{m_UnlitShader, m_ParticleShader, m_Checker, m_Dot, m_Red,
                                                              m_Grey, m_Checkered, m_Particles, m_Cube, m_Quad})
    {
        if (asset != nullptr)
            assets.push_back(asset);
    }
    return assets;
}

bool SampleScene::MakeAssets(const char* const shaderFolder)
{
    // Both shaders are tried before either is checked. Every material below needs one of them, so
    // nothing else is made when one is missing.
    m_UnlitShader = MakeBakedShader(AppendPathName(shaderFolder, "Unlit.shader").c_str(), "Unlit");
    m_ParticleShader = MakeBakedShader(AppendPathName(shaderFolder, "Particle.shader").c_str(), "Particle");
    if (m_UnlitShader == nullptr || m_ParticleShader == nullptr)
        return false;
    m_Checker = MakeTexture("Checker", 8, CheckerPixels(), kTexFilterNearest);
    m_Dot = MakeTexture("Dot", 16, DotPixels(), kTexFilterBilinear);
    m_Red = MakeMaterial(m_UnlitShader, "Red", ColorRGBAf(0.85f, 0.15f, 0.1f, 1.0f), nullptr);
    m_Grey = MakeMaterial(m_UnlitShader, "Floor", ColorRGBAf(0.45f, 0.45f, 0.5f, 1.0f), nullptr);
    // Textures are made before the materials that take them. The red and floor materials pass no
    // texture, while the two textured ones pass a white colour.
    m_Checkered = MakeMaterial(m_UnlitShader, "Checkered", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), m_Checker);
    m_Particles = MakeMaterial(m_ParticleShader, "Particles", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), m_Dot);
    m_Cube = MakeCube();
    m_Quad = MakeQuadMesh("Quad");
    // Assets() drops null pointers, so fewer than ten entries means that at least one asset could
    // not be made.
    return Assets().size() == 10;
}

void SampleScene::AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload,
                              const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (Object* const asset : Assets())
    {
        // Each asset is also listed in the preload data, in the order in which it is written.
        preload.m_Assets.push_back(PPtr<Object>(asset));
        writer.AddObject(*asset, localIdentifier++);
    }
}

void SampleScene::MapAssetsInto(SerializedFileWriter& writer, const int32_t sharedAssetsFile,
                                const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (Object* const asset : Assets())
        writer.MapInstanceID(asset->GetInstanceID(), sharedAssetsFile, localIdentifier++);
}

void SampleScene::AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    // The camera ten units in front of the origin, looking along +z.
    Deroz::GameObject* const cameraObject = MakeGameObject(objects, "Main Camera", writer, localIdentifier);
    TransformOf(*cameraObject).SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.12f, 0.25f, 1.0f));
    camera->SetOrthographic(false);
    camera->SetFieldOfView(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);

    Deroz::GameObject* const cube =
        MakeMeshObject(objects, writer, localIdentifier, "Cube", m_Cube, m_Red, Vector3f(-3.0f, 2.5f, 0.0f));
    // Tilted and turned so that more than one face of the cube shows to the camera.
    TransformOf(*cube).SetRotation(EulerToQuaternion(Vector3f(30.0f * kDegrees, 45.0f * kDegrees, 0.0f), 4));
    TransformOf(*cube).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Deroz::GameObject* const quad =
        MakeMeshObject(objects, writer, localIdentifier, "Quad", m_Quad, m_Checkered, Vector3f(3.0f, 2.5f, 0.0f));
    TransformOf(*quad).SetLocalScale(Vector3f(2.5f, 2.5f, 1.0f));
    // The floor the explosion's sparks bounce on: a flat box with a 2D box
    // collider of the same size.
    Deroz::GameObject* const floor =
        MakeMeshObject(objects, writer, localIdentifier, "Floor", m_Cube, m_Grey, Vector3f(0.0f, -3.5f, 0.0f));
    // Centred at y = -3.5 and half a unit thick, the floor has its top at -3.25 and reaches from x
    // = -6 to 6, so it lies below the explosion at x = 3.
    TransformOf(*floor).SetLocalScale(Vector3f(12.0f, 0.5f, 1.0f));
    // The size is in local units and is scaled with the transform: 1 x 1 becomes 12 x 0.5, like
    // the unit cube that is drawn. Giving the scaled size here would apply the scale twice.
    AddComponent<BoxCollider2D>(objects, *floor, writer, localIdentifier)->SetSize(Vector2f(1.0f, 1.0f));

    // The trail: a few fast particles rising from a cone, each leaving
    // particles behind it from its birth sub-emitter.
    ParticleSystem& trail = MakeParticles(objects, writer, localIdentifier, "Trail", m_Particles, nullptr,
                                          Vector3f(-3.0f, -3.0f, 0.0f), 11, 1.2f);
    // The cone opens along the system's own z axis; a turn of -90 degrees about x points that axis
    // up along +y.
    TransformOf(trail.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), -90.0f * kDegrees));
    // Prewarming works with the looping that MakeParticles sets: the effect starts as though a
    // cycle had already run, so the scene is not empty at first.
    trail.GetSettings().prewarm = true;
    trail.GetSettings().lengthInSec = 1.0f;
    trail.GetInitialModule().startSpeed = Constant(5.0f);
    trail.GetInitialModule().startSize = Constant(0.4f);
    trail.GetInitialModule().startColor = ConstantColor(ColorRGBA32(255, 170, 40, 255));
    // Four particles a second that live 1.2 s keep about five in flight, and at speed 5 each
    // travels about 6 units.
    trail.GetEmissionModule().data.rate = Constant(4.0f);
    trail.GetShapeModule().enabled = true;
    trail.GetShapeModule().type = ShapeModule::kConeBase;
    trail.GetShapeModule().angle = 20.0f;
    trail.GetShapeModule().radius = 0.2f;
    ParticleSystem& trailBits = MakeParticles(objects, writer, localIdentifier, "Trail Bits", m_Particles,
                                              &trail.GetGameObject(), Vector3f(-3.0f, -3.0f, 0.0f), 12, 0.4f);
    trailBits.GetInitialModule().startSize = Constant(0.2f);
    trailBits.GetInitialModule().startColor = ConstantColor(ColorRGBA32(255, 230, 120, 160));
    // A trail particle moves 5 / 40 = 0.125 units between two bits. The bits are 0.2 wide and have
    // no start speed, so they overlap into an unbroken streak.
    trailBits.GetEmissionModule().data.rate = Constant(40.0f);
    trail.GetSubModule().enabled = true;
    // The link is an instance ID, so the child system must exist first. Both systems are added to
    // the same level file.
    trail.GetSubModule().subEmitters[SubModule::kBirth][0] = trailBits.GetInstanceID();

    // The burst: thirty particles every two seconds, falling under a third of
    // gravity.
    ParticleSystem& burst = MakeParticles(objects, writer, localIdentifier, "Burst", m_Particles, nullptr,
                                          Vector3f(0.0f, 1.0f, 0.0f), 21, 2.0f);
    burst.GetSettings().prewarm = true;
    // The cycle is as long as the particles live, so one batch dies as the next appears and about
    // thirty are alive at a time.
    burst.GetSettings().lengthInSec = 2.0f;
    burst.GetInitialModule().startSpeed = Constant(2.5f);
    burst.GetInitialModule().startSize = Constant(0.5f);
    burst.GetInitialModule().gravityModifier = 0.3f;
    burst.GetInitialModule().startColor = ConstantColor(ColorRGBA32(80, 220, 255, 255));
    burst.GetShapeModule().enabled = true;
    burst.GetShapeModule().type = ShapeModule::kSphereSurface;
    burst.GetShapeModule().radius = 0.3f;
    SetBurst(burst, 30);

    // The explosion: a flash that dies after 0.6 s and throws sparks from its
    // death sub-emitter; the sparks bounce off the floor's 2D collider.
    ParticleSystem& flash = MakeParticles(objects, writer, localIdentifier, "Explosion", m_Particles, nullptr,
                                          Vector3f(3.0f, -1.0f, 0.0f), 31, 0.6f);
    flash.GetSettings().prewarm = true;
    // The flash lives from 0 to 0.6 s and its sparks from 0.6 to 2.1 s. The next flash comes at
    // 1.5 s and throws its sparks at 2.1 s, just as the earlier ones die, so changing one of these
    // times makes explosions overlap or leaves a gap.
    flash.GetSettings().lengthInSec = 1.5f;
    flash.GetInitialModule().startSize = Constant(1.2f);
    flash.GetInitialModule().startColor = ConstantColor(ColorRGBA32(255, 255, 200, 255));
    // The flash has no speed and no shape, so its one particle dies where it was born, and the
    // sparks start from there.
    SetBurst(flash, 1);
    ParticleSystem& sparks = MakeParticles(objects, writer, localIdentifier, "Sparks", m_Particles,
                                           &flash.GetGameObject(), Vector3f(3.0f, -1.0f, 0.0f), 32, 1.5f);
    sparks.GetInitialModule().startSpeed = Constant(5.0f);
    sparks.GetInitialModule().startSize = Constant(0.2f);
    sparks.GetInitialModule().gravityModifier = 1.0f;
    sparks.GetInitialModule().startColor = ConstantColor(ColorRGBA32(255, 80, 40, 255));
    sparks.GetShapeModule().enabled = true;
    sparks.GetShapeModule().type = ShapeModule::kSphereSurface;
    sparks.GetShapeModule().radius = 0.1f;
    SetBurst(sparks, 20);
    CollisionModule& collision = sparks.GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kWorld;
    // The floor's collider is a 2D one, so the sparks must collide in 2D mode; in 3D mode they
    // would fall through it.
    collision.collisionMode = CollisionModule::kMode2D;
    // Bounce is the share of speed returned from the surface and dampen the share lost on contact,
    // so the sparks hop lower each time.
    collision.bounce = Constant(0.6f);
    collision.dampen = Constant(0.1f);
    flash.GetSubModule().enabled = true;
    // Hung on the death slot, the sparks appear when the flash particle's life ends, not while it
    // is alive as the trail's bits do.
    flash.GetSubModule().subEmitters[SubModule::kDeath][0] = sparks.GetInstanceID();
}
