/*
 * Stands in for the player in a headless boss fight and writes what happens as text lines that the
 * tests search by exact wording. Update does one step per game-scene frame, in a fixed order: UI
 * flags, the open message, the optional lost run, stage progress, then the boss and the driver's
 * own hit. Early returns end a step part way, so a check placed lower down is skipped while a lost
 * run waits or no boss is there. The driver's fields mostly keep the last value logged, which is
 * how a state that lasts many frames gives one line. Two environment variables, each read once per
 * process, switch on the held and the lost variants of the run.
 */
#include "Tests/Game/Run/BossRunScripts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game/Gameplay/Bosses/StageBoss.h"
#include "Game/Gameplay/Levels/LevelEndTrigger.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::Object;
using game::gameplay::StageBoss;

// Share of the maximum health, not of what is left, so the hits don't shrink: on a boss of 500
// each asks for 75, and seven landing in full (105 %) would be enough without the player's shots.
constexpr float kHitFraction = 0.15f;

// DEROZ_BOSS_RUN_HOLD=<frames>: once the first threshold has passed, the
// driver holds its hits for that many frames, so the boss plays the moves its
// reaction gave it, and keeps the boss and the player from harm meanwhile;
// 0 (unset) holds none.
int32_t HoldFrames()
{
    static const int32_t frames = []
    {
        // Text that isn't a number gives 0 from atoi, and a negative value fails the m_Held
        // comparison in Update, so both mean no hold.
        const char* const value = std::getenv("DEROZ_BOSS_RUN_HOLD");
        return value != nullptr ? std::atoi(value) : 0;
    }();
    return frames;
}

void WriteBossLine(const std::string& line)
{
    WriteProbeLine(line.c_str());
}

// Logs "boss <name> <0|1>" when the flag changes.
void LogFlag(bool& last, const bool now, const char* const name)
{
    // The flags start false, so a state that is false from the beginning writes nothing until it
    // has first been true.
    if (now == last)
        return;
    last = now;
    WriteBossLine(std::string("boss ") + name + (now ? " 1" : " 0"));
}

bool GroupActive(DerozEngine::CanvasGroup* const group)
{
    return Object::op_Implicit(group) && group->get_gameObject()->get_activeSelf();
}

int32_t Percent(const StageBoss* const boss)
{
    // Rounded to the nearest whole percent: 420 of 500 gives 84. maxHealth must not be zero, as it
    // is the divisor.
    return int32_t(std::lround(100.0f * boss->health / boss->maxHealth));
}

// "rig <state time> camera <z> actor <y>": the intro rig's clip time, its
// camera's local z and its actor's local y ("none" before one is named).
void LogIntroRig(DerozEngine::GameObject* const rig)
{
    DerozEngine::Animator* const animator = rig->GetComponent<DerozEngine::Animator>();
    if (!Object::op_Implicit(animator))
    {
        // These lines lack the "boss " prefix, so the tests' boss line filter passes over them.
        // The rig samples are parsed word by word, and "none" in place of the time fails that
        // parse and yields no sample.
        WriteBossLine("rig none");
        return;
    }
    const DerozEngine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    DerozEngine::Transform* const camera = rig->get_transform()->Find(System::String::NewUtf8("EndingCamera"));
    DerozEngine::Transform* const actor = rig->get_transform()->Find(System::String::NewUtf8("IntroActor"));
    char line[160];
    // Normalized time counts in clip lengths, so multiplying by the length gives seconds: 0.5 of a
    // 10 s clip prints 5.0000. A camera that isn't found prints as 0.
    std::snprintf(line, sizeof line, "rig %.4f camera %.5f actor ", state.get_normalizedTime() * state.get_length(),
                  Object::op_Implicit(camera) ? camera->get_localPosition().z : 0.0f);
    // Copied out before the buffer is used again for the actor's height.
    std::string text = line;
    if (Object::op_Implicit(actor))
    {
        std::snprintf(line, sizeof line, "%.5f", actor->get_localPosition().y);
        text += line;
    }
    else
        text += "none";
    WriteBossLine(text);
}

bool LoseUnderIntro()
{
    static const bool lose = []
    {
        const char* const value = std::getenv("DEROZ_BOSS_RUN_LOSE");
        return value != nullptr && std::atoi(value) != 0;
    }();
    return lose;
}

// The first stage played again from the stage panel: its slot's tap, then
// the panel's start.
void Retry(game::framework::GameUI* const ui)
{
    ui->ReturnToPanel(2);
    DerozEngine::Transform* const slot =
        ui->get_transform()->Find(System::String::NewUtf8("MenuRoot/StagePanel/StageButtons/Slot0/SlotButton"));
    DerozEngine::UI::Button* const button =
        Object::op_Implicit(slot) ? slot->GetComponent<DerozEngine::UI::Button>() : nullptr;
    if (!Object::op_Implicit(button))
    {
        // The caller has already marked the retry as done, so a missing button is reported once
        // and not tried again; the test then finds no "boss retry" line.
        WriteBossLine("boss retry missing");
        return;
    }
    button->get_onClick()->Invoke();
    // The stage panel's start.
    ui->StartRun();
    WriteBossLine("boss retry");
}

std::string Utf8(const System::String* const text)
{
    // Zeroed first, so a null text returns an empty string.
    char buffer[256] = {};
    if (text != nullptr)
        ManagedStringToUtf8(text, buffer, sizeof buffer);
    return buffer;
}
} // namespace

void BossRunDriver::Install()
{
    InstallOn<BossRunDriver>("BossRunDriver");
}

void BossRunDriver::Update()
{
    bool entered = false;
    if (!CountGameSceneFrame(entered))
        return;

    game::framework::GameUI* const ui = game::framework::GameUI::Instance;
    if (Object::op_Implicit(ui))
    {
        LogFlag(m_Banner, GroupActive(ui->enemyIntroGroup), "banner");
        LogFlag(m_Panel, GroupActive(ui->bossHealthGroup), "panel");
    }

    game::GameSceneController* const scene = game::GameSceneController::Instance;
    if (Object::op_Implicit(scene) && Object::op_Implicit(scene->introRig) && scene->introRig->get_activeSelf())
        LogIntroRig(scene->introRig);

    // A message stays up until the player's tap: the driver taps once it
    // has shown long enough to be read.
    game::framework::MessageRecord* const message = game::framework::MessageRecord::s_Current;
    // Messages are told apart by their record's address. Closing one changes the pointer to null
    // or to the next record, and either way the count starts again.
    if (message != m_Message)
    {
        m_Message = message;
        m_MessageFrames = 0;
        if (message != nullptr)
            WriteBossLine("boss message " + Utf8(message->text));
    }
    if (LoseUnderIntro())
    {
        if (Object::op_Implicit(ui))
        {
            LogFlag(m_Box, ui->messagePanel->get_gameObject()->get_activeSelf(), "box");
            game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
            // Bit 1 is movement, bit 0 is passive, and the added 4 keeps the value from being 0,
            // the field's starting value, so the first state is logged too. A player who can move
            // and isn't passive gives 2 + 0 + 4 = 6.
            const int32_t hold = (managers->get_PlayerMovement()->get_MovementEnabled() ? 2 : 0) +
                                 (managers->get_PlayerCharacter()->get_Passive() ? 1 : 0) + 4;
            if (hold != m_PlayerHold)
            {
                m_PlayerHold = hold;
                WriteBossLine(std::string("boss player moves ") + ((hold & 2) != 0 ? "1" : "0") + " passive " +
                              ((hold & 1) != 0 ? "1" : "0"));
            }
        }
        // Runs before the count below is raised, hence the + 1: with 44 frames counted, 44 + 1
        // reaches 45 and the run is lost on the very frame the tap could have come. m_Intro still
        // holds the previous frame's value here.
        if (m_SinceLost == 0 && message != nullptr && m_Intro && m_MessageFrames + 1 >= kMessageFrames)
        {
            m_SinceLost = 1;
            WriteBossLine("boss run lost");
            game::framework::PlayerCharacter::FailRun();
        }
        else if (m_SinceLost > 0 && ++m_SinceLost > kRetryFrames && Object::op_Implicit(ui))
        {
            // The count is 1 on the frame of the loss and passes 150 on the 150th frame after it.
            // If the UI is absent then, counting goes on and the retry comes once it exists. At -1
            // neither branch runs again and the steps below resume.
            m_SinceLost = -1;
            Retry(ui);
        }
        // Keeps the tap below from closing the message that the lost run is meant to end.
        if (m_SinceLost > 0)
            return;
    }
    // The delay is tested last, so frames are counted while it runs down and a message already
    // shown for 45 frames closes as soon as it reaches 0.
    if (message != nullptr && ++m_MessageFrames >= kMessageFrames && message->delay == 0.0f)
    {
        message->Close();
        WriteBossLine("boss message closed");
    }

    game::LevelManager* const levels = game::LevelManager::Instance;
    game::StageState* const stage = Object::op_Implicit(levels) ? levels->get_CurrentStage() : nullptr;
    if (stage != nullptr)
    {
        if (stage->get_Halted() && !m_Halted)
            WriteBossLine("boss stage halted");
        m_Halted = stage->get_Halted();
        if (stage->get_Completions() != m_Completions)
        {
            m_Completions = stage->get_Completions();
            WriteBossLine("boss stage completions " + std::to_string(m_Completions));
        }
    }

    // The flag is tested first, which spares the scene search once the trigger has been found.
    if (!m_LevelEnd && Object::op_Implicit(Object::FindObjectOfType<game::gameplay::LevelEndTrigger>()))
    {
        m_LevelEnd = true;
        WriteBossLine("boss level end");
    }

    // Once seen the boss is followed until it is despawned or destroyed: the
    // first variant's ending takes it out of sight under the ending camera's
    // rig, which is inactive once the camera gives the scene back.
    if (!m_BossSeen)
        m_Boss = Object::FindObjectOfType<StageBoss>();
    StageBoss* const boss = m_Boss;
    // Reads the boss's own active flag, not its parents', so a boss under an inactive rig is still
    // followed.
    if (!Object::op_Implicit(boss) || !boss->get_gameObject()->get_activeSelf())
    {
        if (m_BossSeen && !m_BossGone)
        {
            m_BossGone = true;
            WriteBossLine("boss gone");
        }
        return;
    }
    if (!m_BossSeen)
    {
        m_BossSeen = true;
        // Set beforehand so that a living boss logs nothing and the first line about it is "boss
        // alive 0" at its death.
        m_Alive = true;
        WriteBossLine("boss seen variant " + std::to_string(boss->variant) + " health " +
                      std::to_string(int32_t(std::lround(boss->maxHealth))));
    }
    LogFlag(m_Intro, boss->introRunning || boss->holdFire, "intro");
    LogFlag(m_Alive, boss->get_IsAlive(), "alive");
    LogFlag(m_Defeated, boss->defeated, "defeated");
    // Stopping at 31 keeps the shifted bit within the positive range of int32_t; the highest used
    // is 1 << 30.
    for (int32_t index = 0;
         boss->healthThresholds != nullptr && index < boss->healthThresholds->get_Count() && index < 31; ++index)
    {
        StageBoss::Threshold* const threshold = boss->healthThresholds->get_Item(index);
        const int32_t bit = int32_t(1) << index;
        if (!threshold->get_Second() || (m_Passed & bit) != 0)
            continue;
        m_Passed |= bit;
        WriteBossLine("boss threshold " + std::to_string(threshold->get_First()));
    }

    // The fight: the boss free and its intro over, no message up.
    if (m_Frame % kActionFrames != 0 || !boss->get_IsAlive() || boss->introRunning || boss->holdFire ||
        message != nullptr)
        return;
    // Bit 0 is the first threshold in the list, 90 % in the tests.
    if ((m_Passed & 1) != 0 && m_Held < HoldFrames())
    {
        // Only frames that get this far count, in steps of 15, so a message pauses the hold and
        // its length rounds up: 20 frames end at 30. With 1200, the 80th step ends it, lifts both
        // protections and still returns, leaving the next hit to a later action frame.
        m_Held += kActionFrames;
        const bool over = m_Held >= HoldFrames();
        boss->damageable = over;
        game::framework::PlayerCharacter* const character = game::ManagerBehaviour::Instance->get_PlayerCharacter();
        if (Object::op_Implicit(character))
            character->DamageImmune = !over;
        if (over || m_Held == kActionFrames)
            WriteBossLine(over ? "boss hold over" : "boss hold");
        return;
    }
    boss->TakeDamage(0, PlayerObject(), kHitFraction * boss->maxHealth);
    // The threshold loop has already run this frame, so a threshold passed by this hit is logged
    // in a later frame.
    WriteBossLine("boss hit " + std::to_string(Percent(boss)));
}

void RegisterBossRunClasses(ManagedImage* const image)
{
    // The tests' data names "BossRunDriver" and "Install" as text, so a rename here has to be made
    // there as well.
    RegisterManagedClass<BossRunDriver>(image, "", "BossRunDriver")
        .Parent(GameSceneRunDriver::s_Class)
        .Field(DEROZ_FIELD(BossRunDriver, m_MessageFrames), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Passed), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Held), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Completions), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_BossSeen), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_BossGone), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Banner), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Panel), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Intro), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Alive), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Defeated), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Halted), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_LevelEnd), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Box), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_SinceLost), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_PlayerHold), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Message), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BossRunDriver, m_Boss), kFieldAttributePrivate)
        .Method<&BossRunDriver::Install>("Install", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&BossRunDriver::Update>("Update");
}
} // namespace DerozGameRun
