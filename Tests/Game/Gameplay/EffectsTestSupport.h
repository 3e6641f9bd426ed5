/*
 * Replaces the engine's internal calls for lines, particle systems, materials, forces, screen size
 * and 2D line casts with functions that record what they are given or answer from values a test
 * sets. The state is static and shared, so it has to be reset for each test: the fixture's set-up
 * runs the base set-up first, then Install, and creates the material last. Code under test calls
 * the engine wrappers as usual, the calls land in the private handlers, and a test reads the
 * result back through LineOf, SystemOf and the static fields. Tear-down clears the object pointers
 * before the scene's objects are destroyed.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "SceneryTestSupport.h"

// A material of the test's: class 21 on a named object.
class EffectTestMaterial final : public NamedObject
{
public:
    static constexpr int32_t kClassID = 21;
    explicit EffectTestMaterial(const MemoryLabel label) : NamedObject(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Registers the type under the engine name "Material" with NamedObject as its base, so an
    // object created by class ID 21 is built by ProduceObject as this C++ type.
    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, NamedObject::kClassID, "Material", sizeof(EffectTestMaterial),
                              &ProduceObject<EffectTestMaterial>, false);
    }
};

// What the effects write to their lines, particle systems and materials, by
// instance ID; the 2D line cast hits the collider the test sets. The screen
// is 1600 x 1000, so an orthographic size of 5 gives view extents (8, 5).
struct EffectStandIns
{
    struct Line
    {
        std::vector<DerozEngine::Vector3> positions = std::vector<DerozEngine::Vector3>(2); // a new line has two
        // Negative widths show that SetWidth has not been called for this line, as a width of 0
        // could be a real write.
        float startWidth = -1.0f;
        float endWidth = -1.0f;
        DerozEngine::Color startColour{};
        DerozEngine::Color endColour{};
    };
    struct Particles
    {
        // Changed only by Play and Stop. Time passing does not end playback here, even after the
        // duration is over.
        bool playing = false;
        int plays = 0;
        int clears = 0;
        // What get_duration reports; a test can change it through SystemOf before the effect reads
        // it.
        float duration = 1.0f;
        DerozEngine::Color startColour{};
    };
    // The one material that every renderer reports. While it is null, renderers report an empty
    // material array.
    static inline DerozEngine::Material* material = nullptr;
    // One colour stands for all materials and all colour properties, so the last write wins
    // whichever material or property it was meant for.
    static inline DerozEngine::Color materialColour{1.0f, 1.0f, 1.0f, 1.0f};
    static inline DerozEngine::Collider2D* hitCollider = nullptr;
    // Counts every cast, misses included, so a test can tell "cast and missed" from "did not
    // cast".
    static inline int linecasts = 0;
    // The rigid bodies' added forces, in order.
    static inline std::vector<DerozEngine::Vector2> forces;
    // Entries are made on first access. References into a std::map stay valid when other entries
    // are added, so a test may hold on to one record while more lines appear.
    static std::map<int32_t, Line>& Lines()
    {
        static std::map<int32_t, Line> lines;
        return lines;
    }
    static std::map<int32_t, Particles>& Systems()
    {
        static std::map<int32_t, Particles> systems;
        return systems;
    }

    // Clears the records before wiring the calls, so nothing recorded by an earlier test is seen
    // in this one. The material is left alone here; the fixture assigns it after this call and
    // nulls it in tear-down.
    static void Install()
    {
        Lines().clear();
        Systems().clear();
        materialColour = DerozEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        hitCollider = nullptr;
        linecasts = 0;
        forces.clear();
        // Each handler has to mirror the signature in the string: a type with & arrives as a
        // pointer, System.Single as float, and an instance method such as get_isPlaying() receives
        // its object as the first argument.
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&,DerozEngine.ForceMode2D)",
                            &AddForce);
        StandInInternalCall("DerozEngine.Screen::get_width()", &ScreenWidth);
        StandInInternalCall("DerozEngine.Screen::get_height()", &ScreenHeight);
        StandInInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetWidth(DerozEngine.LineRenderer,System.Single,"
                            "System.Single)",
                            &SetWidth);
        StandInInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetColors(DerozEngine.LineRenderer,"
                            "DerozEngine.Color&,DerozEngine.Color&)",
                            &SetColours);
        StandInInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetVertexCount(DerozEngine.LineRenderer,"
                            "System.Int32)",
                            &SetVertexCount);
        StandInInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetPosition(DerozEngine.LineRenderer,"
                            "System.Int32,DerozEngine.Vector3&)",
                            &SetPosition);
        StandInInternalCall("DerozEngine.LineRenderer::SetPositions(DerozEngine.Vector3[])", &SetPositions);
        StandInInternalCall("DerozEngine.Renderer::get_materials()", &GetMaterials);
        StandInInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor(DerozEngine.Material,System.Int32,"
                            "DerozEngine.Color&)",
                            &SetMaterialColour);
        StandInInternalCall("DerozEngine.Material::INTERNAL_CALL_GetColor(DerozEngine.Material,System.Int32,"
                            "DerozEngine.Color&)",
                            &GetMaterialColour);
        StandInInternalCall("DerozEngine.ParticleSystem::get_isPlaying()", &IsPlaying);
        StandInInternalCall("DerozEngine.ParticleSystem::get_isStopped()", &IsStopped);
        StandInInternalCall("DerozEngine.ParticleSystem::get_duration()", &Duration);
        StandInInternalCall("DerozEngine.ParticleSystem::INTERNAL_set_startColor(DerozEngine.Color&)", &SetStartColour);
        StandInInternalCall("DerozEngine.ParticleSystem::Internal_Play(DerozEngine.ParticleSystem)", &Play);
        StandInInternalCall("DerozEngine.ParticleSystem::Internal_Stop(DerozEngine.ParticleSystem)", &Stop);
        StandInInternalCall("DerozEngine.ParticleSystem::Internal_Clear(DerozEngine.ParticleSystem)", &Clear);
        StandInInternalCall("DerozEngine.LayerMask::NameToLayer(System.String)", &NameToLayer);
        StandInInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Linecast(DerozEngine.Vector2&,"
                            "DerozEngine.Vector2&,System.Int32,System.Single,System.Single,"
                            "DerozEngine.RaycastHit2D&)",
                            &Linecast);
    }

    // Looking up an object that has no record yet creates a default one, so a line that was never
    // written reads as two default points and widths of -1. The object must not be null, as its
    // instance ID is the key.
    static Line& LineOf(DerozEngine::Object* const line) { return Lines()[line->GetInstanceID()]; }
    static Particles& SystemOf(DerozEngine::Object* const system) { return Systems()[system->GetInstanceID()]; }

private:
    // With the height below this gives an aspect of 1600 / 1000 = 1.6, hence a half-width of 5 *
    // 1.6 = 8 for an orthographic size of 5.
    static int32_t ScreenWidth() { return 1600; }
    static int32_t ScreenHeight() { return 1000; }
    static void SetWidth(DerozEngine::LineRenderer* const line, const float start, const float end)
    {
        LineOf(line).startWidth = start;
        LineOf(line).endWidth = end;
    }
    static void SetColours(DerozEngine::LineRenderer* const line, DerozEngine::Color* const start,
                           DerozEngine::Color* const end)
    {
        LineOf(line).startColour = *start;
        LineOf(line).endColour = *end;
    }
    static void SetVertexCount(DerozEngine::LineRenderer* const line, const int32_t count)
    {
        // Shrinking drops the points at the end; growing keeps the existing points and appends
        // default ones. The count must not be negative, since the cast would turn it into a huge
        // size.
        LineOf(line).positions.resize(static_cast<size_t>(count));
    }
    static void SetPosition(DerozEngine::LineRenderer* const line, const int32_t index,
                            DerozEngine::Vector3* const position)
    {
        std::vector<DerozEngine::Vector3>& positions = LineOf(line).positions;
        // An index outside the current vertex count is dropped: with two points, writing index 2
        // changes nothing. Code that needs more points must set the vertex count first.
        if (index >= 0 && static_cast<size_t>(index) < positions.size())
            positions[static_cast<size_t>(index)] = *position;
    }
    static void SetPositions(DerozEngine::LineRenderer* const line,
                             System::ArrayOf<DerozEngine::Vector3>* const positions)
    {
        std::vector<DerozEngine::Vector3>& kept = LineOf(line).positions;
        // Copies up to the shorter of the two lengths and never resizes the line. Three points
        // given to a line of two keep the first two; one point given to it leaves the second as it
        // was.
        for (int32_t i = 0; i < positions->Length() && static_cast<size_t>(i) < kept.size(); ++i)
            kept[static_cast<size_t>(i)] = (*positions)[i];
    }
    static System::ArrayOf<DerozEngine::Material*>* GetMaterials(DerozEngine::Renderer*)
    {
        // A new array is built for each call, so replacing an element in one result does not
        // affect the next. The material inside is the same object each time.
        auto* const materials = System::ArrayOf<DerozEngine::Material*>::From(
            System::Array::New(DerozEngine::Material::s_Class, material != nullptr ? 1u : 0u));
        // The array has no element 0 when there is no material.
        if (material != nullptr)
            (*materials)[0] = material;
        return materials;
    }
    static void SetMaterialColour(DerozEngine::Material*, int32_t, DerozEngine::Color* const colour)
    {
        materialColour = *colour;
    }
    static void GetMaterialColour(DerozEngine::Material*, int32_t, DerozEngine::Color* const colour)
    {
        *colour = materialColour;
    }
    static bool IsPlaying(DerozEngine::ParticleSystem* const system) { return SystemOf(system).playing; }
    // The exact opposite of IsPlaying, so a system that has never been played counts as stopped.
    static bool IsStopped(DerozEngine::ParticleSystem* const system) { return !SystemOf(system).playing; }
    static float Duration(DerozEngine::ParticleSystem* const system) { return SystemOf(system).duration; }
    static void SetStartColour(DerozEngine::ParticleSystem* const system, DerozEngine::Color* const colour)
    {
        SystemOf(system).startColour = *colour;
    }
    static bool Play(DerozEngine::ParticleSystem* const system)
    {
        SystemOf(system).playing = true;
        // Counts calls, not starts: playing a system that already plays adds one more.
        ++SystemOf(system).plays;
        return true;
    }
    static bool Stop(DerozEngine::ParticleSystem* const system)
    {
        SystemOf(system).playing = false;
        return true;
    }
    static bool Clear(DerozEngine::ParticleSystem* const system)
    {
        // Leaves the playing flag alone, so a clear without a stop keeps the system playing.
        ++SystemOf(system).clears;
        return true;
    }
    // The body and the force mode are ignored; forces on different bodies end up in one list in
    // call order.
    static void AddForce(DerozEngine::Rigidbody2D*, DerozEngine::Vector2* const force, int32_t)
    {
        forces.push_back(*force);
    }
    // Every layer name maps to 8, so a mask built from it is 1 << 8 = 256.
    static int32_t NameToLayer(System::String*) { return 8; }
    // The integer and the two floats are ignored, so only hitCollider decides between hit and
    // miss. A hit lies halfway along the cast: from (0, 0) to (4, 2) it is at (2, 1).
    static int32_t Linecast(DerozEngine::Vector2* const start, DerozEngine::Vector2* const end, int32_t, float, float,
                            DerozEngine::RaycastHit2D* const hit)
    {
        // Counted and cleared before the early return, so a miss is recorded too and leaves no old
        // hit data in the caller's struct.
        ++linecasts;
        *hit = DerozEngine::RaycastHit2D{};
        if (hitCollider == nullptr)
            return 0;
        hit->m_Collider = hitCollider;
        hit->m_Point = DerozEngine::Vector2::Lerp(*start, *end, 0.5f);
        return 1;
    }
};

// The scenery's scene with a pool manager, the effects' stand-ins and a
// material for every renderer.
class EffectsTest : public SceneryTest
{
protected:
    void SetUp() override
    {
        SceneryTest::SetUp();
        EffectStandIns::Install();
        m_Pools = AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
        m_Pools->set_enabled(false);
        // Creating by class ID relies on the registration in RegisterTestClasses. It follows
        // Install so that the first renderer a test makes already finds a material.
        EffectStandIns::material =
            WrapperOf<DerozEngine::Material>(Create<EffectTestMaterial>(EffectTestMaterial::kClassID));
    }

    // The statics outlive the test, so they are nulled before the objects they point to go away.
    // The root hierarchies are destroyed while the base fixture is still set up.
    void TearDown() override
    {
        EffectStandIns::material = nullptr;
        EffectStandIns::hitCollider = nullptr;
        GameSceneTest::DestroyRootHierarchies();
        SceneryTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        // The base registrations are kept; this override only adds the material class.
        SceneryTest::RegisterTestClasses();
        RegisterClassCallbacks(EffectTestMaterial::kClassID, &EffectTestMaterial::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // A constant curve.
    static DerozEngine::AnimationCurve* Flat(const float value)
    {
        // Two keys with the same value at times 0 and 1: Flat(3) gives 3 at 0, at 0.5 and at 1.
        auto* const keys = System::ArrayOf<DerozEngine::Keyframe>::From(
            System::Array::New(ManagedClassOf<DerozEngine::Keyframe>(), 2));
        (*keys)[0] = DerozEngine::Keyframe(0.0f, value);
        (*keys)[1] = DerozEngine::Keyframe(1.0f, value);
        return DerozEngine::AnimationCurve::New(keys);
    }

    // The game objects of that name, inactive ones included.
    static int CountNamed(const std::string& name)
    {
        // The name must match in full, so a clone named "Enemy(Clone)" is not counted for "Enemy".
        // The cast below is valid because the search asks for game objects only.
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        int count = 0;
        for (Object* const object : objects)
            count += static_cast<Deroz::GameObject*>(object)->GetName() == name ? 1 : 0;
        return count;
    }

    game::framework::PoolManager* m_Pools = nullptr;
};
