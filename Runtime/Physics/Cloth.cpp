/*
 * Simulates a skinned mesh as cloth: it welds the mesh's vertices into particles, lets the physics
 * kit move them and writes the result over the skinned vertices. SetUp builds the fabric and the
 * kit cloth from the renderer's mesh, and Release undoes it. After that, UpdateFromSkinning feeds
 * each new skinned pose in as constraints and collision spheres, and WriteBack later copies the
 * simulated particles into the same vertex stream. Particles live in the root's frame, which has
 * the root's position and rotation but not its scale. The setters store a value even when there is
 * no kit cloth, and ApplyParameters sends the stored values once one exists.
 */
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Physics/PrimitiveColliders.h"

namespace
{
// The largest finite float, standing for no limit; distances are compared with it and must not be
// scaled, as a scale above 1 would overflow to infinity.
constexpr float kUnbounded = 3.4028235e38f;
constexpr char kAtLeastZero[] = "value must be greater than or equal to 0";
constexpr char kAtMostOne[] = "value must be smaller than or equal to 1";
constexpr char kAboveZero[] = "value must be greater than 0";
constexpr char kAtLeastOne[] = "value must be greater than or equal to 1";

float ClampUnit(float value)
{
    if (value < 0.0f)
    {
        ErrorString(kAtLeastZero);
        return 0.0f;
    }
    if (value > 1.0f)
    {
        ErrorString(kAtMostOne);
        return 1.0f;
    }
    return value;
}

float ClampNonNegative(const float value)
{
    if (value < 0.0f)
    {
        ErrorString(kAtLeastZero);
        return 0.0f;
    }
    return value;
}

PhysicsKit::Vec3 Kit(const Vector3f& v)
{
    return PhysicsKit::Vec3{v.x, v.y, v.z};
}

Vector3f Engine(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The stride is in bytes, so that positions or normals can be read out of interleaved vertices:
// with a stride of 24, index 2 lies 48 bytes after base.
const Vector3f& Strided(const Vector3f* base, const int stride, const size_t index)
{
    return *reinterpret_cast<const Vector3f*>(reinterpret_cast<const uint8_t*>(base) + index * stride);
}

Vector3f& Strided(Vector3f* base, const int stride, const size_t index)
{
    return *reinterpret_cast<Vector3f*>(reinterpret_cast<uint8_t*>(base) + index * stride);
}
} // namespace

Cloth::Cloth(const MemoryLabel label)
    : Component(label), m_Enabled(true), m_BendingStiffness(0.0f), m_StretchingStiffness(1.0f), m_UseTethers(true),
      m_UseGravity(true), m_Damping(0.0f), m_InertiaScale(1.0f), m_Friction(0.5f), m_CollisionMassScale(0.0f),
      m_UseContinuousCollision(true), m_UseVirtualParticles(false), m_Bounds(), m_SolverFrequency(120),
      m_SleepThreshold(0.1f), m_Coefficients(MemoryLabel::Physics), m_CapsuleColliders(MemoryLabel::Physics),
      m_SphereColliders(MemoryLabel::Physics), m_KitCloth(nullptr), m_Fabric(nullptr), m_Scene(nullptr),
      m_MeshInstanceID(0), m_ParticleCount(0), m_VertexCount(0), m_VertexToParticle(MemoryLabel::Physics),
      m_Triangles(MemoryLabel::Physics), m_ParticlePositions(MemoryLabel::Physics),
      m_ParticleNormals(MemoryLabel::Physics), m_OutputPositions(nullptr), m_OutputNormals(nullptr), m_OutputStride(0),
      m_Blend(1.0f), m_ResetParticles(false), m_HasFixedParticles(false), m_LastRootPosition(0.0f, 0.0f, 0.0f),
      m_SphereColliderIDs(MemoryLabel::Physics), m_Spheres(MemoryLabel::Physics), m_Capsules(MemoryLabel::Physics)
{
}

Cloth::~Cloth()
{
    Release();
}

// The kit objects exist only while the component is active; the stored parameters and coefficients
// survive for the next SetUp.
void Cloth::Deactivate(const int reason)
{
    Component::Deactivate(reason);
    Release();
}

// Searches the components in order on each call and returns the first match, so the result is not
// cached and follows components that are added or removed.
SkinnedMeshRenderer* Cloth::FindRenderer() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    const Deroz::GameObject& gameObject = GetGameObject();
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        if (SkinnedMeshRenderer* const renderer =
                dynamic_cast<SkinnedMeshRenderer*>(&gameObject.GetComponentAtIndex(index)))
            return renderer;
    }
    return nullptr;
}

// With a renderer present its root is returned even when that is null; the game object's own
// transform serves only when there is no renderer.
const Transform* Cloth::GetRoot() const
{
    if (const SkinnedMeshRenderer* const renderer = FindRenderer())
        return renderer->GetRootTransform();
    return GetGameObjectPtr() != nullptr ? static_cast<const Transform*>(GetGameObject().QueryTransform()) : nullptr;
}

// Limits on particles are spheres with one radius, so a scale that differs by axis is reduced to
// its average: (1, 2, 3) gives 2.
float Cloth::GetMeanRootScale() const
{
    const Transform* const root = GetRoot();
    if (root == nullptr)
        return 1.0f;
    const Vector3f scale = root->GetWorldScaleLossy();
    return (scale.x + scale.y + scale.z) / 3.0f;
}

// Removes the root's translation and rotation but leaves its scale in, so lengths in this frame
// are world lengths. With an unrotated root at (1, 0, 0), the world point (3, 0, 0) becomes (2, 0,
// 0) whatever the scale. This is why distances authored on the mesh are multiplied by
// GetMeanRootScale.
PhysicsKit::Vec3 Cloth::ToRootFrame(const Vector3f& world) const
{
    const Transform* const root = GetRoot();
    if (root == nullptr)
        return Kit(world);
    Vector3f position;
    Quaternionf rotation;
    root->GetPositionAndRotation(position, rotation);
    return Kit(RotateVectorByQuat(Conjugate(rotation), world - position));
}

// Can be called repeatedly and on a cloth that was never set up, because each pointer is tested
// and then cleared. The cloth goes before the fabric it was created from.
void Cloth::Release()
{
    if (m_KitCloth != nullptr)
        m_KitCloth->Release();
    m_KitCloth = nullptr;
    if (m_Fabric != nullptr)
        m_Fabric->Release();
    m_Fabric = nullptr;
    m_Scene = nullptr;
    if (SkinnedMeshRenderer* const renderer = FindRenderer())
    {
        // The renderer may already be driven by another cloth, which must stay attached.
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    }
}

// Rebuilds everything from the renderer's current mesh. Each early return leaves m_KitCloth null,
// a state the other methods accept: parameters are then only stored and WriteBack does nothing.
void Cloth::SetUp()
{
    Release();
    SkinnedMeshRenderer* const renderer = FindRenderer();
    if (renderer == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", GetInstanceID());
        return;
    }
    // Attached before the steps that can fail, so the renderer keeps its link to this component
    // even if no kit cloth results.
    renderer->SetCloth(this);
    const Mesh* const mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    const Transform* const root = GetRoot();
    m_LastRootPosition = root != nullptr ? root->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Coefficients are stored per particle, so those of a different mesh would land on the wrong
    // particles. For an unchanged mesh they are kept.
    if (m_MeshInstanceID != mesh->GetInstanceID() || m_VertexCount != mesh->GetVertexCount())
        m_Coefficients.clear();
    // Recorded before the steps that can fail: UpdateFromSkinning calls SetUp only when these
    // differ from the mesh, so a failed setup is not repeated on every update.
    m_MeshInstanceID = mesh->GetInstanceID();
    m_VertexCount = mesh->GetVertexCount();

    dynamic_array<Vector3f> positions(MemoryLabel::TempAlloc);
    if (!ExtractCollisionData(*mesh, positions, m_Triangles, m_VertexToParticle))
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh", GetInstanceID());
        return;
    }
    // Degenerate triangles go: the last triangle takes each one's place.
    size_t count = m_Triangles.size() / 3;
    // The index does not advance after a removal, because the triangle moved into the slot has not
    // been tested yet. With four triangles and number 1 degenerate, count drops to 3, triangle 3
    // is copied into slot 1 and slot 1 is tested again.
    for (size_t triangle = 0; triangle < count;)
    {
        const uint16_t* const t = &m_Triangles[triangle * 3];
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2])
        {
            ++triangle;
            continue;
        }
        --count;
        for (int corner = 0; corner < 3; ++corner)
            m_Triangles[triangle * 3 + corner] = m_Triangles[count * 3 + corner];
    }
    m_Triangles.resize_uninitialized(count * 3);
    m_ParticleCount = static_cast<uint32_t>(positions.size());
    m_ParticlePositions.assign(positions.begin(), positions.end());
    ComputeNormals();

    PhysicsKit::Physics* const physics = GetPhysicsSDK();
    PhysicsKit::Scene* const scene = GetClothScene();
    if (physics == nullptr || scene == nullptr)
        return;
    const PhysicsKit::Vec3 gravity = scene->GetGravity();

    // Existing coefficients stay, and particles that have none get a default constraint.
    m_Coefficients.resize_initialized(m_ParticleCount, ClothConstraint());
    const Transform* const rendererTransform =
        static_cast<const Transform*>(renderer->GetGameObject().QueryTransform());
    dynamic_array<PhysicsKit::ClothParticle> particles(MemoryLabel::TempAlloc);
    particles.resize_uninitialized(m_ParticleCount);
    m_HasFixedParticles = false;
    bool anyFree = false;
    for (uint32_t particle = 0; particle < m_ParticleCount; ++particle)
    {
        // Mesh positions go through the renderer's transform to world space and from there into
        // the root's frame, since the renderer and the root can be different transforms.
        const Vector3f world = rendererTransform != nullptr
                                   ? rendererTransform->TransformPoint(m_ParticlePositions[particle])
                                   : m_ParticlePositions[particle];
        particles[particle].pos = ToRootFrame(world);
        m_ParticlePositions[particle] = Engine(particles[particle].pos);
        const bool free = m_Coefficients[particle].maxDistance > 0.0f;
        // An inverse weight of 0 makes a particle immovable to the solver, so a maxDistance of 0
        // pins it to the skinned pose.
        particles[particle].invWeight = free ? 1.0f : 0.0f;
        m_HasFixedParticles = m_HasFixedParticles || !free;
        anyFree = anyFree || free;
    }
    // A mesh that yields no particles ends here as well, since none of them is free.
    if (!anyFree)
    {
        LogString("All cloth particles are fixed so the Cloth component is not initialized");
        return;
    }
    // The cooker gets its points in the root's frame, so gravity has to be turned into that frame
    // too. Under a root rolled 180 degrees about x, a gravity pointing down becomes one pointing
    // up.
    Vector3f localGravity = Engine(gravity);
    if (root != nullptr)
        localGravity = RotateVectorByQuat(Conjugate(root->GetRotation()), localGravity);

    PhysicsKit::ClothMeshDesc desc;
    desc.points.data = particles.data();
    desc.points.stride = sizeof(PhysicsKit::ClothParticle);
    desc.points.count = m_ParticleCount;
    desc.triangles.data = m_Triangles.data();
    // Three 16-bit indices, so 6 bytes from one triangle to the next.
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.count = static_cast<uint32_t>(m_Triangles.size() / 3);
    m_Fabric = PhysicsKit::CookClothFabric(*physics, desc, Kit(localGravity), true);
    if (m_Fabric == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxClothFabric", GetInstanceID());
        return;
    }
    // Created at a default pose; the root's real pose arrives with the next UpdateFromSkinning.
    m_KitCloth = PhysicsKit::CreateCloth(*physics, PhysicsKit::Transform(), *m_Fabric, particles.data(), 0);
    if (m_KitCloth == nullptr)
    {
        // No cloth took up the fabric, so it is released here and the component is left with
        // neither.
        m_Fabric->Release();
        m_Fabric = nullptr;
        return;
    }
    SetUpCollision();
    m_KitCloth->userData = this;
    PhysicsKit::AddCloth(*scene, *m_KitCloth);
    m_Scene = scene;
    // Pointers from an earlier update may belong to another vertex stream; while they are null
    // WriteBack does nothing.
    m_OutputPositions = nullptr;
    m_OutputNormals = nullptr;
    m_Bounds = m_KitCloth->GetWorldBounds(1.0f);
    // Comes last because the setters need the kit cloth, the final triangle list and
    // m_HasFixedParticles.
    ApplyParameters();
}

// Sums the cross product of each triangle's edges into its three particles, then normalises. A
// cross product is twice as long as the triangle's area, so large triangles weigh more: one with
// perpendicular edges of 2 and 1 adds a vector of length 2.
void Cloth::ComputeNormals()
{
    m_ParticleNormals.resize_initialized(m_ParticlePositions.size(), Vector3f(0.0f, 0.0f, 0.0f));
    // The sums must start from zero on every call, whatever the resize kept.
    for (Vector3f& normal : m_ParticleNormals)
        normal = Vector3f(0.0f, 0.0f, 0.0f);
    // Written as first + 2 < size because size - 2 would wrap around on an empty list.
    for (size_t first = 0; first + 2 < m_Triangles.size(); first += 3)
    {
        const uint16_t a = m_Triangles[first];
        const uint16_t b = m_Triangles[first + 1];
        const uint16_t c = m_Triangles[first + 2];
        const Vector3f face =
            Cross(m_ParticlePositions[b] - m_ParticlePositions[a], m_ParticlePositions[c] - m_ParticlePositions[a]);
        m_ParticleNormals[a] += face;
        m_ParticleNormals[b] += face;
        m_ParticleNormals[c] += face;
    }
    for (Vector3f& normal : m_ParticleNormals)
    {
        const float length = Magnitude(normal);
        // A particle without triangles, or whose faces cancel out, gets a zero normal instead of a
        // division by almost nothing.
        normal = length > 1e-5f ? normal / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

// Turns the collider lists into one sphere array plus index pairs, each pair joining two spheres
// into a capsule. The order is fixed here: sphere colliders first, then two entries for each
// capsule collider. UpdateCollisionSpheres must fill m_Spheres in that same order or the pairs
// would join the wrong spheres.
void Cloth::SetUpCollision()
{
    m_SphereColliderIDs.clear();
    m_Capsules.clear();
    // Returns the sphere's slot, adding it on first use, so a sphere shared by several pairs is
    // sent once. An ID that does not resolve to a SphereShape gives -1.
    const auto sphereIndex = [this](const int32_t instanceID) -> int
    {
        const Object* const object = Object::IDToPointer(instanceID);
        if (object == nullptr || object->GetClassIDVirtual() != SphereShape::kClassID)
            return -1;
        for (size_t index = 0; index < m_SphereColliderIDs.size(); ++index)
        {
            if (m_SphereColliderIDs[index] == instanceID)
                return static_cast<int>(index);
        }
        m_SphereColliderIDs.push_back(instanceID);
        return static_cast<int>(m_SphereColliderIDs.size() - 1);
    };
    for (const ClothSphereColliderPair& pair : m_SphereColliders)
    {
        const int first = sphereIndex(pair.first);
        const int second = sphereIndex(pair.second);
        // A pair with only one usable sphere, or with the same sphere twice, makes no capsule, but
        // the sphere itself has been registered and still collides.
        if (first >= 0 && second >= 0 && first != second)
        {
            m_Capsules.push_back(static_cast<uint32_t>(first));
            m_Capsules.push_back(static_cast<uint32_t>(second));
        }
    }
    // Each capsule collider adds two spheres, after the sphere colliders.
    const uint32_t sphereCount = static_cast<uint32_t>(m_SphereColliderIDs.size());
    // Counts spheres, not capsules. With 3 sphere colliders, the first capsule collider takes
    // slots 3 and 4 and the second 5 and 6.
    uint32_t capsuleSpheres = 0;
    for (const int32_t instanceID : m_CapsuleColliders)
    {
        const Object* const object = Object::IDToPointer(instanceID);
        if (object == nullptr || object->GetClassIDVirtual() != CapsuleShape::kClassID)
            continue;
        m_Capsules.push_back(sphereCount + capsuleSpheres);
        m_Capsules.push_back(sphereCount + capsuleSpheres + 1);
        capsuleSpheres += 2;
    }
    UpdateCollisionSpheres();
    if (m_KitCloth == nullptr)
        return;
    // The capsules refer to spheres by index, so the spheres are sent first.
    m_KitCloth->SetCollisionSpheres(m_Spheres.data(), static_cast<uint32_t>(m_Spheres.size()));
    for (size_t index = 0; index + 1 < m_Capsules.size(); index += 2)
        m_KitCloth->AddCollisionCapsule(m_Capsules[index], m_Capsules[index + 1]);
}

// Recomputes centres and radii from the colliders' current poses without touching the index pairs,
// so moving colliders need no new capsules.
void Cloth::UpdateCollisionSpheres()
{
    m_Spheres.clear();
    for (const int32_t instanceID : m_SphereColliderIDs)
    {
        const SphereShape* const sphere = static_cast<const SphereShape*>(Object::IDToPointer(instanceID));
        // A sphere collider that no longer exists still gets a default entry, because dropping it
        // would shift the index of every sphere after it.
        PhysicsKit::ClothCollisionSphere entry;
        if (sphere != nullptr)
        {
            entry.pos = ToRootFrame(sphere->GetWorldCenter());
            entry.radius = sphere->GetScaledRadius();
        }
        m_Spheres.push_back(entry);
    }
    for (const int32_t instanceID : m_CapsuleColliders)
    {
        const Object* const object = Object::IDToPointer(instanceID);
        // The same test as in SetUpCollision, so the colliders passed over there take no slots
        // here.
        if (object == nullptr || object->GetClassIDVirtual() != CapsuleShape::kClassID)
            continue;
        const CapsuleShape& capsule = *static_cast<const CapsuleShape*>(object);
        const CapsuleScaledSize size = capsule.GetScaledSize();
        const Matrix4x4f pose = capsule.GetWorldPose();
        // The kit capsule lies along the pose's x axis.
        const Vector3f axis = pose.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)) * (size.heightPart * 0.5f);
        const Vector3f centre = pose.GetPosition();
        for (const float side : {1.0f, -1.0f})
        {
            PhysicsKit::ClothCollisionSphere entry;
            entry.pos = ToRootFrame(centre + axis * side);
            entry.radius = size.radius;
            m_Spheres.push_back(entry);
        }
    }
}

// Takes the skinned vertices as the pose the cloth should follow. They are used without
// ToRootFrame, so the stream must already be in the root's frame. Both pointers are kept for
// WriteBack and must stay valid and writable until it has run. Where several vertices share a
// particle, the last one decides its values.
void Cloth::UpdateFromSkinning(const Vector3f* positions, const Vector3f* normals, const int stride)
{
    SkinnedMeshRenderer* const renderer = FindRenderer();
    const Mesh* const mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || positions == nullptr)
        return;
    if (mesh->GetInstanceID() != m_MeshInstanceID || mesh->GetVertexCount() != m_VertexCount)
        SetUp();
    // Read after the possible SetUp, which can change both numbers; the smaller one keeps the
    // loops inside the vertex map.
    const size_t vertexCount = std::min<size_t>(m_VertexToParticle.size(), m_VertexCount);
    if (m_KitCloth != nullptr)
    {
        const Transform* const root = GetRoot();
        PhysicsKit::Transform pose;
        if (root != nullptr)
        {
            const Quaternionf rotation = root->GetRotation();
            pose.p = Kit(root->GetPosition());
            pose.q = PhysicsKit::Quat{rotation.x, rotation.y, rotation.z, rotation.w};
        }
        // A target pose lets the cloth feel the root's movement as inertia, unlike SetGlobalPose
        // below, which moves it at once.
        m_KitCloth->SetTargetPose(pose);
        // After a requested reset, and whenever the game is not running, the particles are placed
        // directly on the skinned pose.
        if (m_ResetParticles || !IsGameRunning())
        {
            m_ResetParticles = false;
            dynamic_array<PhysicsKit::ClothParticle> particles(MemoryLabel::TempAlloc);
            // Starts from the current particles so that their inverse weights survive; only the
            // positions are replaced.
            particles.assign(m_KitCloth->GetCurrentParticles(),
                             m_KitCloth->GetCurrentParticles() + m_KitCloth->GetNbParticles());
            for (size_t vertex = 0; vertex < vertexCount; ++vertex)
                particles[m_VertexToParticle[vertex]].pos = Kit(Strided(positions, stride, vertex));
            // The same array serves as current and previous state, so the particles keep no
            // velocity from before.
            m_KitCloth->SetParticles(particles.data(), particles.data());
            m_KitCloth->SetGlobalPose(pose);
        }

        // Authored distances are in mesh units while the particles' frame has world lengths.
        const float meanScale = GetMeanRootScale();
        dynamic_array<PhysicsKit::ClothParticleMotionConstraint> motion(MemoryLabel::TempAlloc);
        motion.resize_initialized(m_ParticleCount, PhysicsKit::ClothParticleMotionConstraint());
        bool bounded = false;
        for (size_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            const uint16_t particle = m_VertexToParticle[vertex];
            const float maxDistance = m_Coefficients[particle].maxDistance;
            motion[particle].pos = Kit(Strided(positions, stride, vertex));
            // Each particle may move within a sphere around its skinned position: a maxDistance of
            // 0.5 under a mean scale of 2 gives a radius of 1. An unbounded distance is passed on
            // unscaled.
            motion[particle].radius = maxDistance >= kUnbounded ? kUnbounded : maxDistance * meanScale;
            bounded = bounded || maxDistance < kUnbounded;
        }
        // When no vertex has a limit, null is passed instead of a full array of unbounded spheres.
        m_KitCloth->SetMotionConstraints(bounded ? motion.data() : nullptr);

        if (normals != nullptr)
        {
            const float meshSize = Magnitude(mesh->GetLocalAABB().m_Extent);
            dynamic_array<PhysicsKit::ClothParticleSeparationConstraint> separation(MemoryLabel::TempAlloc);
            separation.resize_initialized(m_ParticleCount, PhysicsKit::ClothParticleSeparationConstraint());
            bool separated = false;
            for (size_t vertex = 0; vertex < vertexCount; ++vertex)
            {
                const uint16_t particle = m_VertexToParticle[vertex];
                const ClothConstraint& coefficient = m_Coefficients[particle];
                // Capping by the mesh's extent keeps the sphere finite when maxDistance is
                // unbounded and doubling it overflows to infinity.
                const float g = std::min(meshSize, 2.0f * coefficient.maxDistance);
                const float d = coefficient.collisionSphereDistance + g;
                const bool dBounded = d < kUnbounded;
                // The particle must stay outside a sphere placed behind the surface, against the
                // normal. With a maxDistance of 0.5, a collisionSphereDistance of 0.1, a large
                // mesh and a mean scale of 1, g is 1 and d is 1.1. The sphere's nearest point is
                // then 0.1 behind the skinned vertex, which is how far the particle may sink in.
                separation[particle].pos =
                    Kit(Strided(positions, stride, vertex) - Strided(normals, stride, vertex) * (dBounded ? d : 0.0f));
                separation[particle].radius = dBounded ? g * meanScale : g;
                separated = separated || dBounded;
            }
            if (separated)
                m_KitCloth->SetSeparationConstraints(separation.data());
        }
    }
    m_OutputPositions = positions;
    m_OutputNormals = normals;
    m_OutputStride = stride;
    // Runs even without a kit cloth, which only keeps m_Spheres up to date.
    UpdateCollisionSpheres();
    if (m_KitCloth != nullptr && !m_Spheres.empty())
        m_KitCloth->SetCollisionSpheres(m_Spheres.data(), static_cast<uint32_t>(m_Spheres.size()));
}

// Overwrites the stream given to the last UpdateFromSkinning, so it has to run after the
// simulation step and before the renderer uses the vertices. While the component is disabled the
// skinned vertices stay as they are.
void Cloth::WriteBack()
{
    if (m_OutputPositions == nullptr || m_KitCloth == nullptr || !m_Enabled)
        return;
    const PhysicsKit::ClothParticle* const particles = m_KitCloth->GetCurrentParticles();
    for (uint32_t particle = 0; particle < m_ParticleCount; ++particle)
        m_ParticlePositions[particle] = Engine(particles[particle].pos);
    // Normals are rebuilt from the simulated positions, so the loop above must have finished;
    // without a normal stream the work is skipped.
    if (m_OutputNormals != nullptr)
        ComputeNormals();
    // The skinned stream belongs to the renderer, which hands it over to be rewritten.
    Vector3f* const positions = const_cast<Vector3f*>(m_OutputPositions);
    Vector3f* const normals = const_cast<Vector3f*>(m_OutputNormals);
    const size_t vertexCount = std::min<size_t>(m_VertexToParticle.size(), m_VertexCount);
    for (size_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        const uint16_t particle = m_VertexToParticle[vertex];
        Vector3f& position = Strided(positions, m_OutputStride, vertex);
        const Vector3f& simulated = m_ParticlePositions[particle];
        // Mixes simulated and skinned positions: with a blend of 0.25, a simulated 4 and a skinned
        // 0 give 1. At exactly 1 the skinned value is not read. Normals are not blended.
        position = m_Blend != 1.0f ? simulated * m_Blend + position * (1.0f - m_Blend) : simulated;
        if (normals != nullptr)
            Strided(normals, m_OutputStride, vertex) = m_ParticleNormals[particle];
    }
    m_Bounds = m_KitCloth->GetWorldBounds(1.0f);
}

// Passes each stored value back through its setter, which clamps it again and forwards it to the
// kit cloth.
void Cloth::ApplyParameters()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    if (m_KitCloth != nullptr)
    {
        // The inertia scale is sent directly here, with one factor for all three axes of linear
        // and angular motion.
        const PhysicsKit::Vec3 inertia{m_InertiaScale, m_InertiaScale, m_InertiaScale};
        m_KitCloth->SetLinearInertiaScale(inertia);
        m_KitCloth->SetAngularInertiaScale(inertia);
    }
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

void Cloth::SetBendingStiffness(const float value)
{
    m_BendingStiffness = ClampUnit(value);
    // Bending is a fabric phase of its own, so its stiffness is independent of the stretching
    // phases.
    if (m_KitCloth != nullptr)
        m_KitCloth->SetStretchConfig(PhysicsKit::kClothPhaseBending,
                                     PhysicsKit::ClothStretchConfig{m_BendingStiffness});
}

void Cloth::SetStretchingStiffness(const float value)
{
    if (value <= 0.0f)
    {
        ErrorString(kAboveZero);
        m_StretchingStiffness = 0.0f;
    }
    else if (value > 1.0f)
    {
        ErrorString(kAtMostOne);
        m_StretchingStiffness = 1.0f;
    }
    else
    {
        m_StretchingStiffness = value;
    }
    if (m_KitCloth == nullptr)
        return;
    // One stiffness serves both stretching directions of the fabric.
    const PhysicsKit::ClothStretchConfig config{m_StretchingStiffness};
    m_KitCloth->SetStretchConfig(PhysicsKit::kClothPhaseVertical, config);
    m_KitCloth->SetStretchConfig(PhysicsKit::kClothPhaseHorizontal, config);
}

void Cloth::SetUseTethers(const bool value)
{
    m_UseTethers = value;
    // Tethers hold free particles near fixed ones, so without any fixed particle their stiffness
    // is 0 even when they are switched on. The stored flag still keeps what the caller asked for.
    if (m_KitCloth != nullptr)
        m_KitCloth->SetTetherConfig(PhysicsKit::ClothTetherConfig{value && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f});
}

void Cloth::SetUseGravity(const bool value)
{
    m_UseGravity = value;
    // The kit's flag disables gravity, hence the negation.
    if (m_KitCloth != nullptr)
        m_KitCloth->SetActorFlag(PhysicsKit::kActorDisableGravity, !value);
}

void Cloth::SetDamping(const float value)
{
    m_Damping = ClampUnit(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->SetDampingCoefficient(PhysicsKit::Vec3{m_Damping, m_Damping, m_Damping});
}

void Cloth::SetFriction(const float value)
{
    m_Friction = ClampUnit(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->SetFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(const float value)
{
    m_CollisionMassScale = ClampNonNegative(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->SetCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(const bool value)
{
    m_UseContinuousCollision = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->SetClothFlag(PhysicsKit::kClothSweptContact, value);
}

// Virtual particles add contact points between the real ones. They are built from m_Triangles, so
// a new triangle list needs another call, which SetUp makes through ApplyParameters.
void Cloth::SetUseVirtualParticles(const bool value)
{
    m_UseVirtualParticles = value;
    if (m_KitCloth == nullptr)
        return;
    if (!value)
    {
        m_KitCloth->SetVirtualParticles(0, nullptr, 0, nullptr);
        return;
    }
    // One particle at each triangle's centre.
    const uint32_t triangles = static_cast<uint32_t>(m_Triangles.size() / 3);
    dynamic_array<uint32_t> indices(MemoryLabel::TempAlloc);
    // Four entries per virtual particle: three particle indices and an index into the weight
    // table.
    indices.reserve(triangles * 4);
    for (uint32_t triangle = 0; triangle < triangles; ++triangle)
    {
        for (int corner = 0; corner < 3; ++corner)
            indices.push_back(m_Triangles[triangle * 3 + corner]);
        // The table has a single entry, so the weight index is 0 throughout; triangle (5, 7, 9)
        // becomes 5, 7, 9, 0.
        indices.push_back(0);
    }
    // Equal weights that add up to 1 put the point at the average of the three corners.
    const PhysicsKit::Vec3 weights{1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    m_KitCloth->SetVirtualParticles(triangles, indices.data(), 1, &weights);
}

void Cloth::SetSolverFrequency(const uint32_t value)
{
    // The value is unsigned, so 0 is the only one out of range; it is reported and replaced by 1.
    if (value == 0)
    {
        ErrorString(kAtLeastOne);
        m_SolverFrequency = 1;
    }
    else
    {
        m_SolverFrequency = value;
    }
    if (m_KitCloth != nullptr)
        m_KitCloth->SetSolverFrequency(static_cast<float>(m_SolverFrequency));
}

// A negative threshold is reported and stored as 0.
void Cloth::SetSleepThreshold(const float value)
{
    m_SleepThreshold = ClampNonNegative(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->SetSleepLinearVelocity(m_SleepThreshold);
}
