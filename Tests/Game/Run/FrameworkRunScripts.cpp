/*
 * Plays the player's part in the framework stage without input from the test and writes what it
 * sees as log lines. Each counted frame of the game scene, Update first compares the scene with
 * what it remembered and logs the differences; on every twelfth frame it then takes at most one
 * action, picked by a fixed priority. The helpers above it find targets, tap the HUD's button and
 * work out the boss's next health. The boolean members are latches that move this sequence
 * forward, so the order of the checks matters as much as their content.
 */
#include "Tests/Game/Run/FrameworkRunScripts.h"

#include <cmath>
#include <string>

#include "Game/Framework/BossEnemy.h"
#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Framework/SpinningHazard.h"
#include "Game/Framework/TurretEnemy.h"
#include "Game/Gameplay/Levels/LevelEndTrigger.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::Object;
using DerozEngine::EventSystems::EventSystem;
using DerozEngine::EventSystems::ExecuteEvents;
using DerozEngine::EventSystems::PointerEventData;
using game::framework::BossEnemy;

// Callers start the line with "framework ", the prefix by which the tests pick these lines out of
// the probe's log.
void WriteFrameworkLine(const std::string& line)
{
    WriteProbeLine(line.c_str());
}

// A live hostile actor other than the boss; null when none.
game::Actor* OtherEnemy(BossEnemy* const boss)
{
    // With a null boss the comparison below excludes nobody, so this also works before the boss
    // has come. Only the first match is returned; Update calls again on later action frames for
    // the rest.
    System::ArrayOf<game::Actor*>* const actors = Object::FindObjectsOfType<game::Actor>();
    for (intptr_t index = 0; actors != nullptr && index < actors->Length(); ++index)
    {
        game::Actor* const actor = (*actors)[index];
        // The hazard counts while it warns with its team held at 0.
        if (Object::op_Implicit(actor) && actor != boss && actor->get_IsAlive() &&
            (actor->get_Team() != 0 || dynamic_cast<game::framework::SpinningHazard*>(actor) != nullptr))
            return actor;
    }
    return nullptr;
}

// A lookup that gives no array counts as 0, so callers need no null check.
template <class T>
int32_t CountOf(System::ArrayOf<T*>* const found)
{
    return found != nullptr ? int32_t(found->Length()) : 0;
}

int32_t FlyingMissiles()
{
    return CountOf(Object::FindObjectsOfType<game::framework::HomingMissile>());
}

// The HUD's ability button, on the game UI's item button image; null when
// the scene has none.
game::framework::ItemAbilityButton* HudAbilityButton()
{
    game::framework::GameUI* const ui = game::framework::GameUI::Instance;
    if (!Object::op_Implicit(ui) || !Object::op_Implicit(ui->itemButtonImage))
        return nullptr;
    game::framework::ItemAbilityButton* const button =
        ui->itemButtonImage->GetComponent<game::framework::ItemAbilityButton>();
    return Object::op_Implicit(button) ? button : nullptr;
}

// Taps the middle of the game UI's item button: the event system's
// raycasters pick what a finger there would hit, and its click goes to the
// first handler from there up, as the input module sends a tap's. False when
// no click handler was hit (the button hidden, covered or without a canvas
// that takes taps).
bool TapItemButton()
{
    game::framework::GameUI* const ui = game::framework::GameUI::Instance;
    DerozEngine::UI::Button* const button = Object::op_Implicit(ui) ? ui->itemButton : nullptr;
    EventSystem* const events = EventSystem::get_current();
    if (!Object::op_Implicit(button) || !Object::op_Implicit(events))
        return false;
    // A screen overlay canvas lays its rects out in screen pixels.
    DerozEngine::RectTransform* const rect = DerozEngine::SoftCast<DerozEngine::RectTransform>(button->get_transform());
    if (!Object::op_Implicit(rect))
        return false;
    // The centre is in the rect's own space, so the point is right wherever the pivot lies;
    // TransformPoint then takes it to the canvas's space.
    const DerozEngine::Rect area = rect->get_rect();
    const DerozEngine::Vector3 middle =
        rect->TransformPoint(DerozEngine::Vector3(area.get_center().x, area.get_center().y, 0.0f));
    PointerEventData* const pointer = PointerEventData::New(events);
    pointer->set_position(DerozEngine::Vector2(middle.x, middle.y));
    EventSystem::ResultList* const hits = ManagedNew<EventSystem::ResultList>();
    hits->Construct();
    events->RaycastAll(pointer, hits);
    if (hits->get_Count() == 0)
        return false;
    // Only the front hit is used. If something else covers the button, the click goes to that
    // object's handler, which still runs, and the comparison below gives false.
    DerozEngine::GameObject* const hit = hits->get_Item(0).m_GameObject;
    pointer->set_pointerPressRaycast(hits->get_Item(0));
    return ExecuteEvents::ExecuteHierarchy(hit, pointer, ExecuteEvents::get_pointerClickHandler()) ==
           button->get_gameObject();
}

// The health fraction the boss's next hit leaves: just past its next threshold.
float NextHealth(const float fraction)
{
    // Each result lies 5 points below a threshold, so the next call lands in the following branch:
    // 1.0 gives 0.70, then 0.45, 0.20, 0.05 and 0. Other damage can skip a step: a boss shot down
    // from 0.70 to 0.48 goes straight to 0.20.
    return fraction > 0.75f   ? 0.70f
           : fraction > 0.50f ? 0.45f
           : fraction > 0.25f ? 0.20f
           : fraction > 0.10f ? 0.05f
                              : 0.0f;
}
} // namespace

void FrameworkRunDriver::Install()
{
    InstallOn<FrameworkRunDriver>("FrameworkRunDriver");
}

// The watching part comes before the action part and must stay there: changes are logged in the
// frame they are seen, while actions wait for their turn.
void FrameworkRunDriver::Update()
{
    bool entered = false;
    if (!CountGameSceneFrame(entered))
        return;
    // Starting from 0 keeps an empty sky from being logged, while -1 differs from any real health,
    // so the first reading is written. The latches are not reset here.
    if (entered)
    {
        m_LastMissiles = 0;
        m_LastHealth = -1;
    }
    DerozEngine::GameObject* const player = PlayerObject();
    if (player == nullptr || !Playing())
        return;
    game::framework::PlayerCharacter* const character = game::ManagerBehaviour::Instance->get_PlayerCharacter();
    // Checked once, in the first frame that gets this far, and ahead of the other log lines: the
    // test expects it to be the first. A missing character or model is logged as 0.
    if (!m_LauncherLogged)
    {
        m_LauncherLogged = true;
        DerozEngine::GameObject* const model = Object::op_Implicit(character) ? character->get_Kind1Model() : nullptr;
        const bool launcher =
            Object::op_Implicit(model) && Object::op_Implicit(model->GetComponent<game::framework::MissileLauncher>());
        WriteFrameworkLine("framework launcher " + std::to_string(launcher ? 1 : 0));
    }
    const int32_t missiles = FlyingMissiles();
    if (missiles != m_LastMissiles)
    {
        // The salvo's launches, in milliseconds after the tap: no missile
        // hits within the salvo's 0.2 s, so each launch raises the count (seen
        // one frame after the launch).
        if (m_AbilityUsed && missiles > m_LastMissiles && DerozEngine::Time::get_time() - m_UseTime < kSalvoWindow)
            WriteFrameworkLine("framework launch " +
                               std::to_string(std::lround(1000.0f * (DerozEngine::Time::get_time() - m_UseTime))));
        // Updated only after the launch check, which needs the previous count to tell a rise from
        // a missile that is gone. A launch seen 0.1 s after the tap is logged as 100.
        m_LastMissiles = missiles;
        WriteFrameworkLine("framework missiles " + std::to_string(missiles));
    }
    game::framework::GameStateManager* const state = game::ManagerBehaviour::Instance->get_GameState();
    if (m_PickupDropped && Object::op_Implicit(state) && state->Health != nullptr)
    {
        // Whole numbers are compared, so a change that rounds to the same value writes nothing.
        const int32_t health = int32_t(std::lround(state->Health->get_Value()));
        if (health != m_LastHealth)
        {
            m_LastHealth = health;
            WriteFrameworkLine("framework health " + std::to_string(health));
        }
    }

    BossEnemy* const boss = Object::FindObjectOfType<BossEnemy>();
    // The boss's minions are counted as TurretEnemy too, so after the boss has been seen a turret
    // no longer shows that the first wave came.
    if (!m_BossSeen && !m_TurretSeen && Object::op_Implicit(Object::FindObjectOfType<game::framework::TurretEnemy>()))
    {
        m_TurretSeen = true;
        WriteFrameworkLine("framework turret seen");
    }
    // Finding no boss means gone only after one was seen; before that it has not come yet. Gone is
    // about the object, so a dead boss still in the scene does not count.
    if (Object::op_Implicit(boss))
        m_BossSeen = true;
    else if (m_BossSeen && !m_BossGone)
    {
        m_BossGone = true;
        WriteFrameworkLine("framework boss gone");
    }

    // Each branch below returns after its step, so the order of the branches is their priority.
    if (m_Frame % kActionFrames != 0)
        return;
    // The finish's trigger, which the game's data has no clip event to send.
    if (m_BossGone)
    {
        game::gameplay::LevelEndTrigger* const finish = Object::FindObjectOfType<game::gameplay::LevelEndTrigger>();
        if (Object::op_Implicit(finish) && !finish->triggered)
        {
            finish->TriggerFromEvent();
            WriteFrameworkLine("framework level end");
        }
        // Returns even when no finish was found, so the search is repeated on the next action
        // frame.
        return;
    }
    // Other enemies go before the boss, so minions of one threshold are cleared before the next
    // hit and do not add up in its count.
    if (game::Actor* const enemy = OtherEnemy(boss))
    {
        // One point more than the health left, so a health of 30 takes 31 and no remainder
        // survives. A refused hit still uses up this turn; the enemy is tried again later.
        const bool taken = enemy->TakeDamage(0, player, enemy->health + 1.0f);
        if (!taken && !m_HazardRefused && dynamic_cast<game::framework::SpinningHazard*>(enemy) != nullptr)
        {
            m_HazardRefused = true;
            WriteFrameworkLine("framework hazard refused");
        }
        return;
    }
    if (!Object::op_Implicit(boss) || !boss->get_IsAlive() || !boss->engaged)
        return;
    if (!m_AbilityUsed)
    {
        game::framework::ItemAbilityButton* const button = HudAbilityButton();
        // Waits without setting the latch, so the tap is put off and not lost. It also means that
        // a cooldown seen after the tap was started by it.
        if (button != nullptr && button->CoolingDown)
            return;
        // Set before the tap, so a tap that fails is logged once and not repeated.
        m_AbilityUsed = true;
        game::InventoryItem* const item = button != nullptr ? button->get_Item() : nullptr;
        // The launch lines measure from this time.
        m_UseTime = DerozEngine::Time::get_time();
        // Without an item no tap is sent. Past this check the button is not null, since the item
        // came from it.
        if (item == nullptr || !TapItemButton())
        {
            WriteFrameworkLine("framework ability none");
            return;
        }
        WriteFrameworkLine("framework ability " + std::to_string(NullCheck(item->get_Data())->get_ItemId()) + " " +
                           std::to_string(button->CoolingDown ? 1 : 0));
        return;
    }
    if (!m_PickupDropped)
    {
        m_PickupDropped = true;
        // A known start makes the healing predictable: the test looks for 55 and later 70, which
        // is 50 plus four times 5. The latch above also turns on the health lines from the next
        // frame.
        if (Object::op_Implicit(state) && state->Health != nullptr)
            state->Health->set_Value(50.0f);
        DerozEngine::GameObject* const prefab =
            DerozEngine::Resources::Load<DerozEngine::GameObject>(System::String::NewUtf8("Prefabs/HealthPickup"));
        // Placed at the player's position, so nobody has to steer to it.
        Object::Instantiate(prefab, player->get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
        return;
    }
    // With a maximum of 200 and a health of 140 the fraction is 0.70, the target 0.45 * 200 = 90
    // and the damage 50. From 10 % or less the target is 0 and the hit takes all that is left.
    const float target = NextHealth(boss->health / boss->maxHealth) * boss->maxHealth;
    boss->TakeDamage(0, player, boss->health - target);
    // Counted in the same call as the hit, so it shows the minions that exist as soon as
    // TakeDamage returns.
    const int32_t minions = CountOf(Object::FindObjectsOfType<game::framework::TurretEnemy>());
    // The percentage is read back from the boss and not taken from the target, so it shows what
    // the hit really did.
    WriteFrameworkLine("framework boss hit " +
                       std::to_string(int32_t(std::lround(100.0f * boss->health / boss->maxHealth))) + " minions " +
                       std::to_string(minions));
}

void RegisterFrameworkRunClasses(ManagedImage* const image)
{
    // The test data names this class and its Install method as strings in its beforeAwake list, so
    // a rename here must be made there too.
    RegisterManagedClass<FrameworkRunDriver>(image, "", "FrameworkRunDriver")
        .Parent(GameSceneRunDriver::s_Class)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_LastMissiles), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_LastHealth), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_UseTime), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_LauncherLogged), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_HazardRefused), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_TurretSeen), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_AbilityUsed), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_PickupDropped), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_BossSeen), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(FrameworkRunDriver, m_BossGone), kFieldAttributePrivate)
        .Method<&FrameworkRunDriver::Install>("Install", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&FrameworkRunDriver::Update>("Update");
}
} // namespace DerozGameRun
