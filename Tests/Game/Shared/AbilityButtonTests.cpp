#include <set>
#include <string>

#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Framework/UpgradeReceiver.h"
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "RunFlowSceneTest.h"
#include "Support/InternalCallStandIn.h"

namespace
{
using game::framework::ItemAbilityButton;

// An equipment model's activation answering as told, counting its calls.
class ProbeActivation final : public DerozEngine::MonoBehaviour, public game::IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    bool Activate(DerozEngine::Vector2) override
    {
        ++calls;
        return answer;
    }

    bool answer;
    // The tests expect 1 after the first use without setting this, so a new instance has to begin
    // at zero.
    int32_t calls;
};

std::set<int32_t>& HeldKeys()
{
    static std::set<int32_t> keys;
    return keys;
}

bool HeldKey(const int32_t key)
{
    // True for as long as the key is in the set, so it models a key held down over frames and not
    // a single press.
    return HeldKeys().count(key) != 0;
}

constexpr int32_t kKeyE = 101;
constexpr int32_t kKeyQ = 113;

// A button of its own rect with the fill, the groups, the label and the
// ready hint, for an item of kind 1 or 2 whose model answers as told.
class AbilityButtonTest : public RunFlowSceneTest
{
protected:
    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        // Registers only while s_Class is null, so a class that is already known is not registered
        // a second time.
        if (ProbeActivation::s_Class == nullptr)
            RegisterManagedClass<ProbeActivation>(ManagedImageFind("EngineTestScripts"), "", "ProbeActivation")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Interface(game::IActivationTarget::s_Class);
        HeldKeys().clear();
        StandInInternalCall("DerozEngine.Input::GetKeyInt(System.Int32)", &HeldKey);
    }
    void TearDown() override
    {
        // The set is static and outlives the fixture: a key left in it would be held down in the
        // next test too.
        HeldKeys().clear();
        RunFlowSceneTest::TearDown();
    }

    // Calling this again for the same kind replaces the character's model and the entry in
    // m_Activations, so the probe there belongs to the newest button's model.
    ItemAbilityButton* MakeButton(const int32_t kind, const float cooldown, const bool answer = true)
    {
        Deroz::GameObject* const rect = MakeRect("Ability");
        AddUIScript<DerozEngine::UI::Image>(*rect, "Image");
        ItemAbilityButton* const button = AddGameScript<ItemAbilityButton>(*rect, "Framework", "ItemAbilityButton");
        button->FillImage = AddUIControl<DerozEngine::UI::Image>("Fill", "Image");
        button->ButtonGroup = Group("ButtonGroup");
        button->GlowGroup = Group("Glow");
        button->CountdownLabel = AddUIControl<DerozEngine::UI::Text>("Countdown", "Text");
        button->ReadyHint = WrapperOf<DerozEngine::GameObject>(MakeRect("Ready"));
        button->Mode = kind == 1 ? ItemAbilityButton::kKind1Mode : ItemAbilityButton::kKind2Mode;

        ManagedClass* const dataClass =
            kind == 1 ? game::gameplay::ItemDataKind1::s_Class : game::framework::Kind2ItemData::s_Class;
        auto* const data = static_cast<game::ItemData*>(
            DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(dataClass)));
        data->intValue = 1;
        data->floatValue = cooldown;
        game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
        item->Construct(data);
        button->SetItem(item);

        Deroz::GameObject* const model = MakeGameObject(kind == 1 ? "Kind1Model" : "Kind2Model", {});
        ProbeActivation* const activation = ManagedOf<ProbeActivation>(*AddScript(*model, "ProbeActivation"));
        activation->answer = answer;
        (kind == 1 ? m_Character->Kind1Model : m_Character->Kind2Model) = WrapperOf<DerozEngine::GameObject>(model);
        m_Activations[kind] = activation;
        return button;
    }

    DerozEngine::CanvasGroup* Group(const char* name)
    {
        Deroz::GameObject* const object =
            MakeGameObject(name, {::UI::RectTransform::kClassID, ::UI::CanvasGroup::kClassID});
        return WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(*object));
    }

    static std::string LabelOf(ItemAbilityButton* const button)
    {
        char text[32];
        ManagedStringToUtf8(button->CountdownLabel->get_text(), text, sizeof(text));
        return text;
    }

    // Indexed by kind, 1 or 2; entry 0 stays null.
    ProbeActivation* m_Activations[3] = {};
};

TEST_F(AbilityButtonTest, CooldownsAreClampedToOneToAHundredSecondsAndAShortOneLastsFive)
{
    // The expected length is the value less the bonus, held between 1 and 100: 30 - 5 gives 25,
    // and 2 - 1.5 = 0.5 is raised to 1. A short cooldown is 5 whatever the item says.
    const struct
    {
        float value;
        float bonus;
        bool shortCooldown;
        float seconds;
    } cases[] = {{0.5f, 0.0f, false, 1.0f}, {150.0f, 0.0f, false, 100.0f}, {30.0f, 5.0f, false, 25.0f},
                 {2.0f, 1.5f, false, 1.0f}, {30.0f, 0.0f, true, 5.0f},     {0.5f, 0.0f, true, 5.0f}};
    for (const auto& c : cases)
    {
        ItemAbilityButton* const button = MakeButton(1, c.value);
        // Set after the button has its item, so the bonus has to be read when the cooldown is
        // asked for; a length fixed in SetItem would miss it.
        m_State->CooldownBonus = c.bonus;
        if (c.shortCooldown)
            button->StartShortCooldown();
        else
            button->StartCooldown();
        EXPECT_FLOAT_EQ(button->GetCooldownSeconds(), c.seconds) << c.value << " " << c.bonus;
        Step();
        EXPECT_EQ(LabelOf(button), std::to_string(static_cast<int>(c.seconds))) << "whole seconds left";
        // With the 0.02 s of the Step above this stops 0.1 s before the end: for 5 s, 0.02 + 4.88
        // = 4.9. The label already reads 0 there while the button still cools, and the 0.2 s below
        // carry it to 5.1, past the end.
        StepFor(c.seconds - 0.12);
        EXPECT_TRUE(button->CoolingDown) << c.value << " " << c.bonus << " " << c.shortCooldown;
        EXPECT_EQ(LabelOf(button), "0") << c.value;
        StepFor(0.2);
        EXPECT_FALSE(button->CoolingDown) << c.value << " " << c.bonus << " " << c.shortCooldown;
        EXPECT_FALSE(button->ShortCooldown);
        EXPECT_FLOAT_EQ(button->ButtonGroup->get_alpha(), 1.0f);
        EXPECT_FALSE(button->CountdownLabel->get_gameObject()->get_activeSelf());
        button->set_IsEnabled(false);
    }
}

TEST_F(AbilityButtonTest, TheUpgradeReceiversBonusShortensEveryCooldownDownToOneSecond)
{
    Deroz::GameObject* const object = MakeGameObject("Receiver", {});
    auto* const receiver = AddGameScript<game::framework::UpgradeReceiver>(*object, "Framework", "UpgradeReceiver");
    m_State->CooldownBonus = 4.0f;
    // Awake is called directly, so the 4 set above has to be gone at once, before the upgrades add
    // up.
    receiver->Awake();
    EXPECT_FLOAT_EQ(m_State->CooldownBonus, 0.0f) << "reset at wake";
    for (const int32_t kind : {2, 2, 1, 3, 9})
    {
        auto* const upgrade = ManagedNew<game::gameplay::ShopEntry>();
        upgrade->upgradeType = kind;
        receiver->ReceiveUpgrade(upgrade);
    }
    EXPECT_FLOAT_EQ(m_State->CooldownBonus, 15.0f);
    EXPECT_TRUE(receiver->ThirdKindReceived);
    EXPECT_THROW(receiver->ReceiveUpgrade(nullptr), AotExceptionWrapper);
    // 20 - 15 leaves 5, while 12 - 15 = -3 is raised to the minimum of 1.
    EXPECT_FLOAT_EQ(MakeButton(1, 20.0f)->GetCooldownSeconds(), 5.0f);
    EXPECT_FLOAT_EQ(MakeButton(2, 12.0f)->GetCooldownSeconds(), 1.0f);
}

TEST_F(AbilityButtonTest, KeysFireOnlyTheirKindsButtonAndOnlyInKeyboardMode)
{
    ItemAbilityButton* const kind1 = MakeButton(1, 10.0f);
    ItemAbilityButton* const kind2 = MakeButton(2, 10.0f);
    HeldKeys() = {kKeyE};
    m_Input->mode = 0;
    Step();
    EXPECT_FALSE(kind1->CoolingDown) << "touch mode ignores the keys";

    m_Input->mode = game::PlayerInput::kKeysAndMouseMode;
    Step();
    EXPECT_TRUE(kind1->CoolingDown) << "E fires the kind-1 button";
    EXPECT_FALSE(kind2->CoolingDown);
    EXPECT_EQ(m_Activations[1]->calls, 1);

    HeldKeys() = {kKeyQ};
    Step();
    EXPECT_TRUE(kind2->CoolingDown) << "Q fires the kind-2 button";
    EXPECT_EQ(m_Activations[1]->calls, 1) << "a cooling button ignores its key";
    EXPECT_EQ(m_Activations[2]->calls, 1);
}

TEST_F(AbilityButtonTest, ARefusedActivationStartsNoCooldownButTheReadyHintIsAlreadyHidden)
{
    for (const bool answer : {false, true})
    {
        ItemAbilityButton* const button = MakeButton(1, 10.0f, answer);
        button->Use();
        // Hidden in both passes, as a refusal does not bring the hint back. The fade to 0.25 and
        // the cooldown come only with a true answer.
        EXPECT_FALSE(button->ReadyHint->get_activeSelf()) << answer;
        EXPECT_EQ(button->CoolingDown, answer);
        EXPECT_FLOAT_EQ(button->ButtonGroup->get_alpha(), answer ? 0.25f : 1.0f) << answer;
        // One in each pass, as MakeButton gave the kind a new probe whose count starts over.
        EXPECT_EQ(m_Activations[1]->calls, 1) << answer;
        button->set_IsEnabled(false);
    }
}
} // namespace
