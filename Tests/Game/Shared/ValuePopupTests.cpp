/*
 * Drives the popups that show a number, rise and fade, in a small scene built for each test, and
 * checks what a player would see at given moments. The fixture puts the tween runner, the pools
 * and a panel in place first, because a spawned popup is expected to sit under that panel and to
 * be moved by frames that the test steps itself. Each timing test then follows the same path:
 * spawn from the pool, step, read alpha and position, step past the fade and find the object
 * inactive again. Static instances outlive a scene, so the teardown clears them.
 */
#include <cmath>
#include <string>

#include "Game/Gameplay/DamageNumbers.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/ValuePopup.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::ValuePopup;
using game::framework::PoolManager;

// Returns a std::string, so the text is copied out before the local buffer goes away. The 128
// bytes suit short names and labels only.
std::string Utf8(const System::String* text)
{
    char buffer[128];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// Fixes the screen height that the rise depends on: a tenth of 600 gives the 60 units expected
// below.
int32_t FakeScreenHeight()
{
    return 600;
}

// The popup prefab (a rect with a group and the popup, its text on the first
// child) and the game UI with its popup panel, in a scene with the tween
// runner and the pools.
class ValuePopupTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Screen::get_height()", &FakeScreenHeight);
        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        AddGameScript<game::framework::TweenRunner>(*managers, "Framework", "TweenRunner");
        AddGameScript<PoolManager>(*managers, "Framework", "PoolManager");
        Deroz::GameObject* const ui = MakeGameObject("GameUI", {});
        game::framework::GameUI::Instance = AddGameScript<game::framework::GameUI>(*ui, "Framework", "GameUI");
        // Popups are expected to find this rect by its name, so the name has to be the game's own
        // literal. It starts at y = 2, which makes the end of the rise 62.
        m_Panel = MakeRect(game::literals::PopupParentName, ui, true);
        WrapperOf<DerozEngine::Transform>(&TransformOf(*m_Panel))->set_position(Vector3(3.0f, 2.0f, 0.0f));

        // The root stays inactive while its label is active, so a copy becomes visible as a whole
        // once its root is activated.
        Deroz::GameObject* const prefab = MakeRect("Popup", nullptr, false);
        FakeAddComponent(*prefab, ::UI::CanvasGroup::kClassID);
        Deroz::GameObject* const text = MakeRect("Label", prefab, true);
        AddScriptOf(*text, "DerozEngine.UI.dll", "DerozEngine.UI", "Text");
        AddGameScript<ValuePopup>(*prefab, "Game", "ValuePopup");
        m_Prefab = WrapperOf<GameObject>(prefab);
    }

    void TearDown() override
    {
        // Cleared before the hierarchies go, so that no static is left pointing at an object of a
        // finished test.
        game::framework::GameUI::Instance = nullptr;
        game::gameplay::DamageNumbers::s_Instance = nullptr;
        DestroyRootHierarchies();
        GameSceneTest::TearDown();
    }

    static Deroz::GameObject* MakeRect(const char* name, Deroz::GameObject* parent, const bool active)
    {
        Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        // The rect transform has to exist before the parenting below, which works on the object's
        // transform. Activation comes last, when name, transform and parent are in place.
        FakeAddComponent(*gameObject, ::UI::RectTransform::kClassID);
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent), false);
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    // Attaches a script class found by image, namespace and name, for classes that live in an
    // engine image. The behaviour joins its object first, then gets its class, and is set up only
    // when it has both.
    static void AddScriptOf(Deroz::GameObject& gameObject, const char* image, const char* nameSpace,
                            const char* className)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass(image, nameSpace, className), nullptr);
        behaviour->PostLoadSetup(4);
    }

    ValuePopup* SpawnPopup() { return PoolManager::Spawn(m_Prefab)->GetComponent<ValuePopup>(); }

    static std::string LabelOf(ValuePopup* popup) { return Utf8(popup->label->get_text()); }

    Deroz::GameObject* m_Panel = nullptr;
    GameObject* m_Prefab = nullptr;
};

TEST_F(ValuePopupTest, TheLabelShowsThePrefixAndTheValueZeroIncluded)
{
    ValuePopup* const popup = SpawnPopup();
    // Zero must print as the prefix followed by "0", not as a blank label, and a negative value
    // keeps its sign after the prefix.
    for (const int32_t value : {0, 25, -3})
    {
        popup->SetValue(value);
        EXPECT_EQ(popup->get_Value(), value);
        EXPECT_EQ(LabelOf(popup), std::string(game::literals::PopupPrefix) + std::to_string(value));
    }
}

TEST_F(ValuePopupTest, SpawnedItWaitsHiddenUnderThePanelThenRisesAndFadesBackToThePool)
{
    ValuePopup* const popup = SpawnPopup();
    DerozEngine::Transform* const transform = popup->get_transform();
    EXPECT_EQ(transform->get_parent(), WrapperOf<DerozEngine::Transform>(&TransformOf(*m_Panel)));
    EXPECT_EQ(popup->group->get_alpha(), 0.0f);
    // Still hidden after 0.04 s and shown by 0.08 s. The fade lasts 0.5 s, so a bound of 0.8
    // leaves room for 0.1 s of it, more than can have run by then.
    StepFor(0.04);
    EXPECT_EQ(popup->group->get_alpha(), 0.0f);
    StepFor(0.04);
    EXPECT_GT(popup->group->get_alpha(), 0.8f);
    StepFor(0.7);
    // A tenth of the 600 pixel screen above the panel's centre.
    EXPECT_NEAR(transform->get_position().y, 2.0f + 60.0f, 1e-3f);
    EXPECT_EQ(popup->group->get_alpha(), 0.0f);
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
}

TEST_F(ValuePopupTest, ShownTwiceItRestartsFromAlphaOneAtTheAnchor)
{
    ValuePopup* const popup = SpawnPopup();
    for (int life = 0; life < 2; ++life)
    {
        if (life > 0)
        {
            // The second life must reuse the same instance, otherwise a fresh popup would hide any
            // state left over from the first.
            ASSERT_EQ(SpawnPopup(), popup);
        }
        // Moved off its anchor while still hidden, so the zeros checked below can only come from a
        // reset at showing.
        popup->rect->set_anchoredPosition(Vector2(5.0f, 7.0f));
        // Stops at the first visible frame. The limit of ten lets a popup that stays hidden fail
        // the test instead of looping forever.
        for (int frame = 0; frame < 10 && popup->group->get_alpha() == 0.0f; ++frame)
            Step();
        // Shown at 1 in that frame, the fade's first 0.02 s step already taken.
        EXPECT_NEAR(popup->group->get_alpha(), 1.0f - 0.02f / 0.5f, 1e-4f) << life;
        const Vector2 anchored = popup->rect->get_anchoredPosition();
        EXPECT_EQ(anchored.x, 0.0f) << life;
        EXPECT_EQ(anchored.y, 0.0f) << life;
        // This reaches 0.22 s of the 0.5 s fade, so the popup is both partly faded and above its
        // anchor. The 0.6 s that follow carry it past the end.
        StepFor(0.2);
        EXPECT_LT(popup->group->get_alpha(), 1.0f) << life;
        EXPECT_GT(popup->rect->get_anchoredPosition().y, 0.0f) << life;
        StepFor(0.6);
        ASSERT_FALSE(popup->get_gameObject()->get_activeSelf()) << life;
    }
}
TEST_F(ValuePopupTest, DamageNumbersLandWithinAWorldUnitOfAScaledTargetAndReadThePrefixAndAmount)
{
    Deroz::GameObject* const owner = MakeGameObject("Numbers", {});
    auto* const numbers = AddGameScript<game::gameplay::DamageNumbers>(*owner, "Gameplay", "DamageNumbers");
    // Adding the script is enough to register it as the instance. The teardown has to undo that.
    EXPECT_EQ(game::gameplay::DamageNumbers::s_Instance, numbers);
    Deroz::GameObject* const prefab = MakeRect("Number", nullptr, false);
    AddScriptOf(*MakeRect("Label", prefab, true), "DerozEngine.UI.dll", "DerozEngine.UI", "Text");
    numbers->damageNumberPrefab = WrapperOf<GameObject>(prefab);
    DerozEngine::Transform* const target = WrapperOf<DerozEngine::Transform>(&TransformOf(*MakeGameObject("Foe", {})));
    target->set_position(Vector3(4.0f, -1.0f, 0.0f));
    // With a scale of 2, an offset applied in the target's own space would be doubled. The x check
    // allows 3 to 5 in world units, so it would catch that.
    target->set_localScale(Vector3(2.0f, 2.0f, 1.0f));

    for (const int32_t amount : {0, 0, 7, 120, 0, 3})
    {
        numbers->Show(target, amount, false);
        // No frame is stepped in this loop, and the newest number is expected to be the last child
        // of the owner.
        DerozEngine::Transform* const shown =
            numbers->get_transform()->GetChild(numbers->get_transform()->get_childCount() - 1);
        EXPECT_EQ(Utf8(shown->get_name()), game::literals::DamagePopupName);
        EXPECT_EQ(Utf8(shown->GetComponentInChildren<DerozEngine::UI::Text>()->get_text()),
                  std::string(game::literals::DamagePrefix) + std::to_string(amount));
        const Vector3 at = shown->get_position();
        EXPECT_LE(std::abs(at.x - 4.0f), 1.0f + 1e-4f) << amount;
        EXPECT_NEAR(at.y, -1.0f, 1e-4f) << amount;
    }
}
TEST_F(ValuePopupTest, FloatingLabelsDriftTwoUnitsASecondWhileFadingThenGoBackToThePool)
{
    for (const bool down : {false, true})
    {
        // A new prefab for each direction, because pools are kept per prefab. The direction is set
        // before the spawn so that the copy carries it.
        Deroz::GameObject* const prefab = MakeGameObject("Floating", {::UI::CanvasGroup::kClassID}, false);
        auto* const label = AddGameScript<game::gameplay::FloatingLabel>(*prefab, "Gameplay", "FloatingLabel");
        EXPECT_EQ(label->fadeDuration, 0.5f);
        label->moveDown = down;
        GameObject* const shown = PoolManager::Spawn(WrapperOf<GameObject>(prefab));
        auto* const spawned = shown->GetComponent<game::gameplay::FloatingLabel>();
        EXPECT_EQ(spawned->group->get_alpha(), 1.0f);
        StepFor(0.2);
        // 2 units a second for 0.2 s gives 0.4, downwards when the flag is set. After 0.4 s more,
        // 0.6 s have passed and the 0.5 s fade is over.
        EXPECT_NEAR(shown->get_transform()->get_position().y, down ? -0.4f : 0.4f, 1e-4f) << down;
        EXPECT_LT(spawned->group->get_alpha(), 1.0f);
        StepFor(0.4);
        EXPECT_EQ(spawned->group->get_alpha(), 0.0f);
        EXPECT_FALSE(shown->get_activeSelf()) << down;
    }
}

TEST_F(ValuePopupTest, DespawningAGoneComponentIsIgnored)
{
    // Neither call has an expectation after it: returning without an exception is what is tested.
    game::gameplay::FloatingLabel::DespawnObject(nullptr);
    Deroz::GameObject* const prefab = MakeGameObject("Floating", {::UI::CanvasGroup::kClassID}, false);
    AddGameScript<game::gameplay::FloatingLabel>(*prefab, "Gameplay", "FloatingLabel");
    GameObject* const shown = PoolManager::Spawn(WrapperOf<GameObject>(prefab));
    auto* const label = shown->GetComponent<game::gameplay::FloatingLabel>();
    // Destroys the native object behind the pool's back. The managed label stays a non-null
    // pointer whose object is gone, a different case from the plain null above.
    DestroyGameObjectHierarchy(*static_cast<Deroz::GameObject*>(shown->GetCachedPtr()));
    game::gameplay::FloatingLabel::DespawnObject(label);
}
} // namespace
