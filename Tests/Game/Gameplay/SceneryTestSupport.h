#pragma once

#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/TweenRunner.h"
#include <map>
#include <string>

#include "GameSceneTest.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

// The game scene's pieces the scenery reads: a tween runner, a scene
// controller with a 16 x 10 view, a main camera (a plain object standing in,
// with the orthographic size the test sets) and the player's input and
// movement, their own updates off, the input's target locked where the test
// puts it.
inline std::string Utf8(const System::String* const text)
{
    // The result can hold at most 255 bytes, since the buffer also needs its terminating zero, and
    // it ends at the first zero byte. Keep names that tests compare below that length.
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// Returns an assertion result, so EXPECT_TRUE around it prints both vectors on failure. The
// comparison is exact, with no tolerance: a NaN component fails even against itself, while 0 and
// -0 match.
inline testing::AssertionResult SameVector(const DerozEngine::Vector3 actual, const DerozEngine::Vector3 expected)
{
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z)
        return testing::AssertionSuccess();
    // The stream prints six significant digits by default, so two values that differ only beyond
    // that look alike in the message although the test failed.
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Renderers, particle systems and edge colliders of the scenery's pieces:
// class 25 stands for the renderer base, 212 for the sprite renderer and
// 120 for the line renderer on it, 198 for the particle system and 68 for
// the edge collider. Their calls answer from records kept by instance ID;
// the bounds of every renderer have the half width the test sets.
struct PieceStandIns
{
    struct Particles
    {
        bool colourEnabled = false;
        // Stays -1 until a colour is set, which tells an untouched record from one whose mode was
        // set to 0.
        int32_t mode = -1;
        // The gradient pointers are kept as passed, neither copied nor freed here, so a test can
        // compare them by identity.
        DerozEngine::Gradient* min = nullptr;
        DerozEngine::Gradient* max = nullptr;
        int32_t shapeType = 0;
        DerozEngine::Vector3 box{};
    };
    // The map is a function-local static: it is built on first use and then shared by every test
    // in the program, which is why Install has to empty it.
    static std::map<int32_t, DerozEngine::Color>& Colours()
    {
        static std::map<int32_t, DerozEngine::Color> colours;
        return colours;
    }
    static std::map<int32_t, int32_t>& Orders()
    {
        static std::map<int32_t, int32_t> orders;
        return orders;
    }
    static std::map<int32_t, Particles>& Systems()
    {
        static std::map<int32_t, Particles> systems;
        return systems;
    }
    // Shared by all renderers, so a test cannot give two pieces different sizes at the same time.
    // Install puts it back to 0.5.
    static inline float halfWidth = 0.5f;

    // Run it once per test, before any scenery code touches a renderer. It empties the records
    // first, because an entry left by an earlier test would answer for a new object that happened
    // to get the same instance ID.
    static void Install()
    {
        Colours().clear();
        Orders().clear();
        Systems().clear();
        halfWidth = 0.5f;
        StandInInternalCall("DerozEngine.SpriteRenderer::INTERNAL_get_color(DerozEngine.Color&)", &GetColour);
        StandInInternalCall("DerozEngine.SpriteRenderer::INTERNAL_set_color(DerozEngine.Color&)", &SetColour);
        StandInInternalCall("DerozEngine.Renderer::get_sortingOrder()", &GetOrder);
        StandInInternalCall("DerozEngine.Renderer::set_sortingOrder(System.Int32)", &SetOrder);
        StandInInternalCall("DerozEngine.Renderer::INTERNAL_get_bounds(DerozEngine.Bounds&)", &GetBounds);
        StandInInternalCall("DerozEngine.ParticleSystem/ColorOverLifetimeModule::SetEnabled(DerozEngine.ParticleSystem,"
                            "System.Boolean)",
                            &SetColourEnabled);
        StandInInternalCall("DerozEngine.ParticleSystem/ColorOverLifetimeModule::SetColor(DerozEngine.ParticleSystem,"
                            "DerozEngine.ParticleSystem/MinMaxGradient&)",
                            &SetColourOverLifetime);
        StandInInternalCall("DerozEngine.ParticleSystem/ShapeModule::GetShapeType(DerozEngine.ParticleSystem)",
                            &GetShapeType);
        StandInInternalCall("DerozEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_GetBox(DerozEngine.ParticleSystem,"
                            "DerozEngine.Vector3&)",
                            &GetBox);
    }

    // Bases come before the classes built on them: 25 before 212 and 120, and 56 before 68 and 61.
    // Classes 2 and 8, named as bases here, are not registered by this method.
    static void RegisterClasses()
    {
        Object::RegisterClass(25, 2, "Renderer", sizeof(TestComponent<25>), &ProduceObject<TestComponent<25>>, false);
        Object::RegisterClass(212, 25, "SpriteRenderer", sizeof(TestComponent<212>), &ProduceObject<TestComponent<212>>,
                              false);
        Object::RegisterClass(198, 2, "ParticleSystem", sizeof(TestComponent<198>), &ProduceObject<TestComponent<198>>,
                              false);
        Object::RegisterClass(120, 25, "LineRenderer", sizeof(TestComponent<120>), &ProduceObject<TestComponent<120>>,
                              false);
        Object::RegisterClass(56, 8, "Collider2D", sizeof(TestBehaviour<56>), &ProduceObject<TestBehaviour<56>>, false);
        Object::RegisterClass(68, 56, "EdgeCollider2D", sizeof(TestBehaviour<68>), &ProduceObject<TestBehaviour<68>>,
                              false);
        Object::RegisterClass(61, 56, "BoxCollider2D", sizeof(TestBehaviour<61>), &ProduceObject<TestBehaviour<61>>,
                              false);
    }

    static DerozEngine::Color ColourOf(DerozEngine::Object* const renderer)
    {
        // Looks up with find instead of the index operator, so asking for a colour adds no record.
        // A renderer that was never coloured reads as opaque white.
        const auto found = Colours().find(renderer->GetInstanceID());
        return found != Colours().end() ? found->second : DerozEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }

private:
    static void GetColour(DerozEngine::SpriteRenderer* const renderer, DerozEngine::Color* const colour)
    {
        *colour = ColourOf(renderer);
    }
    static void SetColour(DerozEngine::SpriteRenderer* const renderer, DerozEngine::Color* const colour)
    {
        Colours()[renderer->GetInstanceID()] = *colour;
    }
    // The index operator adds a record of 0 for a renderer not seen before, so an order that was
    // never set reads as 0.
    static int32_t GetOrder(DerozEngine::Renderer* const renderer) { return Orders()[renderer->GetInstanceID()]; }
    static void SetOrder(DerozEngine::Renderer* const renderer, const int32_t order)
    {
        Orders()[renderer->GetInstanceID()] = order;
    }
    static void GetBounds(DerozEngine::Renderer* const renderer, DerozEngine::Bounds* const bounds)
    {
        // The centre is read on every call, so the bounds follow a piece as it moves. They have no
        // depth: the z part is 0.
        const DerozEngine::Vector3 centre = renderer->get_transform()->get_position();
        *bounds = DerozEngine::Bounds{centre, DerozEngine::Vector3(halfWidth, halfWidth, 0.0f)};
    }
    static void SetColourEnabled(DerozEngine::ParticleSystem* const system, const bool enabled)
    {
        // Changes just this flag and leaves the record's other fields alone, so enabling and
        // colouring may come in either order.
        Systems()[system->GetInstanceID()].colourEnabled = enabled;
    }
    static void SetColourOverLifetime(DerozEngine::ParticleSystem* const system,
                                      DerozEngine::ParticleSystem::MinMaxGradient* const colour)
    {
        // Copies the three fields out of the argument and keeps no pointer to it, so the caller's
        // gradient struct may be a temporary. A second call overwrites the first, so a test sees
        // the last colour set.
        Particles& record = Systems()[system->GetInstanceID()];
        record.mode = colour->m_Mode;
        record.min = colour->m_GradientMin;
        record.max = colour->m_GradientMax;
    }
    static int32_t GetShapeType(DerozEngine::ParticleSystem* const system)
    {
        // Gives 0 for a system without a record, and the box call likewise gives a zero vector.
        return Systems()[system->GetInstanceID()].shapeType;
    }
    static void GetBox(DerozEngine::ParticleSystem* const system, DerozEngine::Vector3* const box)
    {
        *box = Systems()[system->GetInstanceID()].box;
    }
};

class SceneryTest : public GameSceneTest
{
public:
    static inline DerozEngine::Camera* s_Camera = nullptr;
    static inline float s_OrthographicSize = 5.0f;
    static DerozEngine::Camera* MainCamera() { return s_Camera; }
    static float OrthographicSize(DerozEngine::Camera*) { return s_OrthographicSize; }
    // A step of 0.02 seconds means 50 fixed steps a second, so a test that runs 10 steps covers
    // 0.2 seconds.
    static float FixedDeltaTime() { return 0.02f; }

protected:
    static constexpr int32_t kCameraClassID = 20;

    void SetUp() override
    {
        // Set before the base SetUp so that the base already sees it, and put back to true only
        // after the base TearDown.
        gSceneTestsUseRendererStandIns = false;
        GameSceneTest::SetUp();
        PieceStandIns::Install();
        // Preferences are wiped before any script is added, so a value saved by an earlier test
        // cannot affect this one.
        DerozEngine::PlayerPrefs::DeleteAll();
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        game::GameSceneController* const controller = AddGameScript<game::GameSceneController>(
            *MakeGameObject("Scene", {}, false), "Game", "GameSceneController");
        // These are half sizes: 2 x 8 by 2 x 5 gives the 16 x 10 view. The half height equals the
        // starting orthographic size, but the two are separate values and changing one leaves the
        // other as it was.
        controller->viewHalfWidth = 8.0f;
        controller->viewHalfHeight = 5.0f;
        game::GameSceneController::Instance = controller;

        // The scene tests' camera class: the scenery moves its transform and
        // reads its size through the stand-in.
        Deroz::GameObject* const camera = MakeGameObject("MainCamera", {kCameraClassID});
        m_CameraObject = WrapperOf<DerozEngine::GameObject>(camera);
        // Index 1 is the camera, as the transform comes first at index 0.
        s_Camera = WrapperOf<DerozEngine::Camera>(camera->GetComponentPtrAtIndex(1));
        s_OrthographicSize = 5.0f;
        StandInInternalCall("DerozEngine.Camera::get_main()", &SceneryTest::MainCamera);
        StandInInternalCall("DerozEngine.Camera::get_orthographicSize()", &SceneryTest::OrthographicSize);
        StandInInternalCall("DerozEngine.Time::get_fixedDeltaTime()", &SceneryTest::FixedDeltaTime);

        Deroz::GameObject* const player = MakeGameObject("Player", {});
        m_Input = AddGameScript<game::PlayerInput>(*player, "Game", "PlayerInput");
        m_Movement = AddGameScript<game::PlayerMovement>(*player, "Game", "PlayerMovement");
        // With both scripts disabled, their own updates cannot overwrite the input and movement
        // values a test writes.
        m_Input->set_enabled(false);
        m_Movement->set_enabled(false);
        m_Input->targetLocked = true;
        game::ManagerBehaviour::Instance = m_Movement;
        // Comes last, once the controller, camera and player are in place.
        InstallDecorations();
    }

    void TearDown() override
    {
        // The static pointers are cleared before the base TearDown, so none of them still refers
        // to this test's objects while the base takes the scene down.
        game::gameplay::Decoration::s_Prepared = nullptr;
        game::LevelManager::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        game::ManagerBehaviour::Instance = nullptr;
        s_Camera = nullptr;
        DerozEngine::PlayerPrefs::DeleteAll();
        GameSceneTest::TearDown();
        gSceneTestsUseRendererStandIns = true;
    }

    void RegisterTestClasses() override
    {
        GameSceneTest::RegisterTestClasses();
        // The single callback, filed under 25, registers all seven piece classes. The base's
        // classes are registered before it.
        RegisterClassCallbacks(25, &PieceStandIns::RegisterClasses, nullptr, nullptr, nullptr);
    }

    static void SetIntPref(const char* const key, const int32_t value)
    {
        DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(key), value);
    }

    // The red channel tells the entries apart: entry 3 has 3 / 20 = 0.15, and the last of 19 has
    // 18 / 20 = 0.9. From entry 21 on, red would exceed 1. The count must not be negative, as it
    // is cast to an unsigned length.
    static game::gameplay::DecorationPalette* MakePalette(const char* const name, const int32_t count)
    {
        auto* const palette = MakeAsset<game::gameplay::DecorationPalette>(name);
        palette->colors = System::ArrayOf<DerozEngine::Color>::From(
            System::Array::New(ManagedClassOf<DerozEngine::Color>(), static_cast<uintptr_t>(count)));
        for (int32_t i = 0; i < count; ++i)
            (*palette->colors)[i] = DerozEngine::Color{static_cast<float>(i) / 20.0f, 0.5f, 0.5f, 1.0f};
        return palette;
    }

    template <class T>
    static T* MakeAsset(const char* const name)
    {
        // The cast is unchecked but matches, because the instance is created from T's own class.
        T* const asset =
            static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
        asset->set_name(System::String::NewUtf8(name));
        return asset;
    }

    // An inactive prefab: a sprite renderer on the root, or (kind 2) on its
    // one child.
    DerozEngine::GameObject* MakeSpritePrefab(const char* const name, const bool onChild = false)
    {
        Deroz::GameObject* const root =
            MakeGameObject(name, onChild ? std::vector<int32_t>{} : std::vector<int32_t>{212}, false);
        if (onChild)
        {
            Deroz::GameObject* const child = MakeGameObject("Sprite", {212});
            // The false argument keeps the child's local placement instead of its world placement.
            // The child itself stays active and is hidden only through its inactive root, so
            // activating a copy of the root shows it too.
            TransformOf(*child).SetParent(&TransformOf(*root), false);
        }
        return WrapperOf<DerozEngine::GameObject>(root);
    }

    // An inactive prefab with a particle system on the root, or on a child.
    DerozEngine::GameObject* MakeParticlePrefab(const char* const name, const bool onChild = false)
    {
        Deroz::GameObject* const root =
            MakeGameObject(name, onChild ? std::vector<int32_t>{} : std::vector<int32_t>{198}, false);
        if (onChild)
        {
            Deroz::GameObject* const child = MakeGameObject("Particles", {198});
            TransformOf(*child).SetParent(&TransformOf(*root), false);
        }
        return WrapperOf<DerozEngine::GameObject>(root);
    }

    // The kind is tested at run time with a plain if, so every branch is compiled for every Kind.
    // A type used here must therefore declare the shallow, deep and default prefab fields, even if
    // its kind fills just the default one.
    template <class Kind>
    Kind* MakeDefinition(const char* const name)
    {
        Kind* const definition = MakeAsset<Kind>(name);
        const int32_t kind = definition->get_Kind();
        if (kind == 1)
        {
            // Three separate prefabs share one name, so a test can tell them apart by pointer but
            // not by name.
            definition->shallowPrefab = MakeSpritePrefab(name);
            definition->deepPrefab = MakeSpritePrefab(name);
            definition->defaultPrefab = MakeSpritePrefab(name);
        }
        else if (kind == 2)
            definition->defaultPrefab = MakeSpritePrefab(name, true);
        else
            definition->defaultPrefab = MakeParticlePrefab(name, kind == 3);
        return definition;
    }

    template <class Kind>
    void PutDefinitions(const char* const path, const int32_t count)
    {
        // The array's element class is the engine's base Object, not Kind, so folders of different
        // kinds have the same array type.
        auto* const set = System::ArrayOf<DerozEngine::Object*>::From(
            System::Array::New(DerozEngine::Object::s_Class, static_cast<uintptr_t>(count)));
        // With the path "Decorations/Details" and a count of 5, the names run from
        // "Decorations/Details0" to "Decorations/Details4".
        for (int32_t i = 0; i < count; ++i)
            (*set)[i] = MakeDefinition<Kind>((std::string(path) + std::to_string(i)).c_str());
        // Assigning by path replaces the set an earlier test left under it.
        GameResourcesStandIn::Folders()[path] = set;
    }

    // The current level "Level1" with its 19-colour palette, entry i being
    // (i / 20, 0.5, 0.5, 1); three main pieces and five accents of kind 1,
    // five details of kind 2 and a landmark of kind 0. A piece's name begins
    // with its definition's, "Decorations/Details0" and so on.
    void InstallDecorations()
    {
        // Cleared here as well as in TearDown, so a test that calls this method again starts
        // without the earlier prepared value.
        game::gameplay::Decoration::s_Prepared = nullptr;
        m_Levels = AddGameScript<game::LevelManager>(*MakeGameObject("Levels", {}, false), "Game", "LevelManager");
        game::LevelManager::Instance = m_Levels;
        auto* const level = ManagedNew<game::gameplay::LevelState>();
        // The name given here, "Level1", is also the last part of the palette's path below. Change
        // the two together.
        level->set_Definition(MakeAsset<game::gameplay::LevelDefinition>("Level1"));
        m_Levels->CurrentLevel = level;

        m_Palette = MakePalette("Level1", 19);
        GameResourcesStandIn::Objects()["Palettes/Level1"] = m_Palette;

        // Makes 14 definitions in all. The eight of kind 1 have three prefabs each and the other
        // six have one, which comes to 30 prefabs.
        PutDefinitions<game::gameplay::DecorationDefinitionKind1>("Decorations/Pieces", 3);
        PutDefinitions<game::gameplay::DecorationDefinitionKind1>("Decorations/Accents", 5);
        PutDefinitions<game::gameplay::DecorationDefinitionKind2>("Decorations/Details", 5);
        PutDefinitions<game::gameplay::DecorationDefinitionKind0>("Decorations/Landmarks", 1);
    }

    // Read afresh at each call, so it shows where the scenery has moved the camera by then.
    DerozEngine::Vector3 CameraPosition() { return m_CameraObject->get_transform()->get_position(); }

    // The fixture does not free these pointers. GoogleTest builds a new fixture object for each
    // test, so they start out null and SetUp fills them.
    DerozEngine::GameObject* m_CameraObject = nullptr;
    game::PlayerInput* m_Input = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
    game::LevelManager* m_Levels = nullptr;
    game::gameplay::DecorationPalette* m_Palette = nullptr;
};
