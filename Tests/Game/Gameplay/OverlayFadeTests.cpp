#include <map>
#include <string>
#include <utility>

#include "Game/Gameplay/Effects/PaletteCycler.h"
#include "Game/Gameplay/Effects/ScreenOverlayFade.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "GameTestActions.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "SceneryTestSupport.h"

namespace
{
using DerozEngine::Color;
using game::gameplay::ScreenOverlayFade;

// A material of the test's: class 21 on a named object; its colour and
// float properties, the renderers' enabled flags and the main camera's mask
// answer from records here. Layer "Overlay" is layer 9.
class TestMaterial final : public NamedObject
{
public:
    static constexpr int32_t kClassID = 21;
    explicit TestMaterial(const MemoryLabel label) : NamedObject(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Run through the callback that the fixture registers. It enters the class as a child of
    // NamedObject, with the function that produces its instances.
    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, NamedObject::kClassID, "Material", sizeof(TestMaterial),
                              &ProduceObject<TestMaterial>, false);
    }
};

// One set of records for the whole scene: the material and camera arguments are ignored, so all
// materials share their properties and all cameras one mask. Only the enabled flags are kept per
// renderer.
struct OverlayStandIns
{
    static inline DerozEngine::Material* material = nullptr;
    // -1 has all bits set, so all layers are drawn.
    static inline int32_t cullingMask = -1;
    static std::map<std::string, int32_t>& Ids()
    {
        static std::map<std::string, int32_t> ids;
        return ids;
    }
    static std::map<int32_t, Color>& Colours()
    {
        static std::map<int32_t, Color> colours;
        return colours;
    }
    static std::map<int32_t, float>& Floats()
    {
        static std::map<int32_t, float> floats;
        return floats;
    }
    // Keyed by instance ID. A renderer that was never set reads as disabled, so a true answer
    // shows that the code under test enabled it.
    static std::map<int32_t, bool>& Enabled()
    {
        static std::map<int32_t, bool> enabled;
        return enabled;
    }
    static int32_t PropertyToID(System::String* const name)
    {
        // Emplace keeps an existing entry, so a name has one id for the whole test. The first name
        // gets 0 + 1 = 1, the second 2, and asking for the first again gives 1.
        const auto found = Ids().emplace(Utf8(name), static_cast<int32_t>(Ids().size()) + 1);
        return found.first->second;
    }
    static void SetColour(DerozEngine::Material*, const int32_t id, Color* const colour) { Colours()[id] = *colour; }
    static void GetColour(DerozEngine::Material*, const int32_t id, Color* const colour) { *colour = Colours()[id]; }
    static void SetFloat(DerozEngine::Material*, const int32_t id, const float value) { Floats()[id] = value; }
    static float GetFloat(DerozEngine::Material*, const int32_t id) { return Floats()[id]; }
    // All renderers return the same material, so a test can set its properties before the
    // overlay's renderer exists.
    static DerozEngine::Material* GetMaterial(DerozEngine::Renderer*) { return material; }
    static bool GetEnabled(DerozEngine::Renderer* const renderer) { return Enabled()[renderer->GetInstanceID()]; }
    static void SetEnabled(DerozEngine::Renderer* const renderer, const bool value)
    {
        Enabled()[renderer->GetInstanceID()] = value;
    }
    static int32_t GetMask(DerozEngine::Camera*) { return cullingMask; }
    static void SetMask(DerozEngine::Camera*, const int32_t mask) { cullingMask = mask; }
    // Other names give -1, the engine's answer for an unknown layer.
    static int32_t NameToLayer(System::String* const name) { return Utf8(name) == "Overlay" ? 9 : -1; }

    static void Install()
    {
        Ids().clear();
        Colours().clear();
        Floats().clear();
        Enabled().clear();
        cullingMask = -1;
        StandInInternalCall("DerozEngine.Shader::PropertyToID(System.String)", &PropertyToID);
        StandInInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor(DerozEngine.Material,System.Int32,"
                            "DerozEngine.Color&)",
                            &SetColour);
        StandInInternalCall("DerozEngine.Material::INTERNAL_CALL_GetColor(DerozEngine.Material,System.Int32,"
                            "DerozEngine.Color&)",
                            &GetColour);
        StandInInternalCall("DerozEngine.Material::SetFloat(System.Int32,System.Single)", &SetFloat);
        StandInInternalCall("DerozEngine.Material::GetFloat(System.Int32)", &GetFloat);
        StandInInternalCall("DerozEngine.Renderer::get_material()", &GetMaterial);
        StandInInternalCall("DerozEngine.Renderer::get_enabled()", &GetEnabled);
        StandInInternalCall("DerozEngine.Renderer::set_enabled(System.Boolean)", &SetEnabled);
        StandInInternalCall("DerozEngine.Camera::get_cullingMask()", &GetMask);
        StandInInternalCall("DerozEngine.Camera::set_cullingMask(System.Int32)", &SetMask);
        StandInInternalCall("DerozEngine.LayerMask::NameToLayer(System.String)", &NameToLayer);
    }
};

class OverlayFadeTest : public SceneryTest
{
protected:
    void SetUp() override
    {
        SceneryTest::SetUp();
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        RecordedAction::Calls().clear();
        OverlayStandIns::Install();
        // Needs class 21 to be registered, which RegisterTestClasses sees to.
        OverlayStandIns::material = WrapperOf<DerozEngine::Material>(Create<TestMaterial>(TestMaterial::kClassID));
        ScreenOverlayFade::Instance = nullptr;
    }

    // Both statics outlive the test, so they are cleared before the objects they point to are
    // destroyed.
    void TearDown() override
    {
        ScreenOverlayFade::Instance = nullptr;
        OverlayStandIns::material = nullptr;
        GameSceneTest::DestroyRootHierarchies();
        SceneryTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        SceneryTest::RegisterTestClasses();
        RegisterClassCallbacks(TestMaterial::kClassID, &TestMaterial::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // Looks the id up by name as the code under test does. A name that was never asked for gets id
    // 0, which PropertyToID does not hand out to a new name, and so reads as 0.
    static float Amount() { return OverlayStandIns::Floats()[OverlayStandIns::Ids()["_Amount"]]; }
    static Color Colour() { return OverlayStandIns::Colours()[OverlayStandIns::Ids()["_Color"]]; }
};

// Follows one overlay through showing and hiding. Showing calls back in the same frame and has
// reached the material's own values after a second; hiding calls back only when its two seconds
// are over.
TEST_F(OverlayFadeTest, ShowingHidesTheLayerAndCallsBackAtOnceHidingCallsBackAfterTwoSeconds)
{
    DerozEngine::Material* const material = OverlayStandIns::material;
    // Set before the script is added, because the overlay takes the material's values at that
    // point as the ones to show, as the shownValue check confirms.
    material->SetFloat(System::String::NewUtf8(game::literals::OverlayAmountProperty), 0.7f);
    material->SetColor(System::String::NewUtf8(game::literals::OverlayColourProperty), Color{0.2f, 0.4f, 0.6f, 0.8f});
    Deroz::GameObject* const object = MakeGameObject("Overlay", {212});
    ScreenOverlayFade* const fade = AddGameScript<ScreenOverlayFade>(*object, "Gameplay", "ScreenOverlayFade");
    ASSERT_EQ(ScreenOverlayFade::Instance, fade);
    EXPECT_FLOAT_EQ(fade->shownValue, 0.7f);
    DerozEngine::Behaviour* const effect =
        AddGameScript<game::gameplay::PaletteCycler>(*MakeGameObject("Effect", {}, false), "Gameplay", "PaletteCycler");
    // Off to begin with, so that finding it enabled later is the work of Show.
    effect->set_enabled(false);
    fade->effect = effect;

    fade->Show(RecordedAction::Make("shown"));
    EXPECT_EQ(RecordedAction::Calls(), std::vector<std::string>{"shown"}) << "in the same frame";
    EXPECT_TRUE(effect->get_enabled());
    EXPECT_TRUE(fade->overlay->get_enabled());
    // All bits but bit 9, the layer that NameToLayer gives for "Overlay".
    EXPECT_EQ(OverlayStandIns::cullingMask, ~(1 << 9));
    EXPECT_EQ(Amount(), 0.0f) << "from 0 and white";
    StepFor(1.0);
    EXPECT_FLOAT_EQ(Amount(), 0.7f);
    EXPECT_FLOAT_EQ(Colour().b, 0.6f);

    fade->Set(false, RecordedAction::Make("hidden"));
    // 1.9 s is just short of the two-second fade, and the 0.2 s that follow take it to 2.1 s.
    // Until then the overlay stays enabled and only the first callback has run.
    StepFor(1.9);
    EXPECT_EQ(RecordedAction::Calls().size(), 1u) << "the fade out is still running";
    EXPECT_TRUE(fade->overlay->get_enabled());
    StepFor(0.2);
    EXPECT_EQ(RecordedAction::Calls(), (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(fade->overlay->get_enabled());
    EXPECT_EQ(OverlayStandIns::cullingMask, -1) << "the layer is back";
    // Hiding ends where showing began, at amount 0 and white, so the next showing can start from
    // the same state.
    EXPECT_EQ(Amount(), 0.0f);
    EXPECT_FLOAT_EQ(Colour().r, 1.0f);

    // A second overlay leaves the instance alone.
    AddGameScript<ScreenOverlayFade>(*MakeGameObject("Second", {212}), "Gameplay", "ScreenOverlayFade");
    EXPECT_EQ(ScreenOverlayFade::Instance, fade);
}

// Joins the weapon to the overlay: becoming invulnerable shows it, ending that hides it, and the
// weapon changes its combat state in the callbacks, not in SetInvulnerable's own time.
TEST_F(OverlayFadeTest, TheWeaponTakesNoHitsOnceTheOverlayShowsAndHitsAgainOnceItIsHidden)
{
    Deroz::GameObject* const object = MakeGameObject("Overlay", {212});
    AddGameScript<ScreenOverlayFade>(*object, "Gameplay", "ScreenOverlayFade");
    DerozEngine::Behaviour* const effect =
        AddGameScript<game::gameplay::PaletteCycler>(*MakeGameObject("Effect", {}, false), "Gameplay", "PaletteCycler");
    ScreenOverlayFade::Instance->effect = effect;
    Deroz::GameObject* const body = MakeGameObject("Body", {61});
    game::PlayerWeapon* const weapon = AddGameScript<game::PlayerWeapon>(*body, "Game", "PlayerWeapon");
    // Index 0 is the transform, so index 1 is the component asked for above.
    DerozEngine::Behaviour* const box = WrapperOf<DerozEngine::Behaviour>(body->GetComponentPtrAtIndex(1));
    ASSERT_TRUE(box->get_enabled());

    weapon->SetInvulnerable(true);
    EXPECT_FALSE(weapon->get_CombatEnabled()) << "the overlay calls back as it shows";
    EXPECT_FALSE(box->get_enabled());
    // Called in the same frame as the showing, so hiding begins before the fade in has run. It
    // still takes the full two seconds: no combat at 1.9 s, combat again at 2.1 s.
    weapon->SetInvulnerable(false);
    StepFor(1.9);
    EXPECT_FALSE(weapon->get_CombatEnabled()) << "until the fade out is done";
    StepFor(0.2);
    EXPECT_TRUE(weapon->get_CombatEnabled());
    EXPECT_TRUE(box->get_enabled());
}
} // namespace
