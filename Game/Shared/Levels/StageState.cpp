/*
 * Runs a stage from its start to its score. Begin loads the wave graph and schedules
 * StageStartDelay, which sets the stage running; Tick then spawns the waves one after another and
 * schedules FinishStage when they are through. FinishStage reports a won run to the scene
 * controller, while End removes the spawned enemies, works out the awards and counts a success.
 * Begin, StageStartDelay, Tick and HoldClock share the clock fields. The list of spawn slots is
 * static, so all stage states share it.
 */
#include "Game/Shared/Levels/StageState.h"

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/SpawnSlot.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include <string>

namespace game
{
namespace
{
constexpr float kFirstWaveDelay = 5.0f;
constexpr float kMaxWaveDelay = 20.0f;
constexpr float kFinishDelay = 1.0f;
constexpr float kBossFinishDelay = 2.75f;

// The waves among the canvas' nodes.
int32_t WaveCount(DerozGame::GraphCanvas* const graph)
{
    System::Collections::Generic::List<DerozGame::Node*>* const nodes = RequireAlive(graph)->nodes;
    int32_t count = 0;
    // A missing node list counts as no waves, and Tick does nothing for a stage without waves.
    for (int32_t index = 0; nodes != nullptr && index < nodes->get_Count(); ++index)
    {
        DerozGame::Node* const node = nodes->get_Item(index);
        // The assignability test also counts classes derived from WaveNode.
        if (node != nullptr && ManagedIsAssignableTo(node->GetManagedClass(), gameplay::WaveNode::s_Class))
            ++count;
    }
    return count;
}

float Fraction(const int32_t part, const int32_t whole)
{
    // The casts keep the division from truncating: 3 of 12 gives 0.25. The whole must not be 0,
    // which Tick rules out before it calls this.
    return static_cast<float>(part) / static_cast<float>(whole);
}

// A live enemy of the last wave: an actor of a team other than the player's.
bool IsLiveEnemy(DerozEngine::GameObject* const object)
{
    if (!DerozEngine::Object::op_Implicit(object))
        return false;
    Actor* const actor = object->GetComponent<Actor>();
    return DerozEngine::Object::op_Implicit(actor) && actor->get_Team() != 0;
}
} // namespace

void StageState::Construct(framework::StageDefinition* const stage, gameplay::LevelDefinition* const level)
{
    // This interval holds only until Begin replaces it with the graph's own default delay.
    StepInterval = kDefaultStepInterval;
    Definition = stage;
    Level = level;
    StepIndex = 0;
}

// The sequencer's record: StartNode is the wave to spawn next, CurrentNode
// the wave spawned last, StepIndex the waves spawned so far and Halted the
// finish, scheduled once.
void StageState::Tick()
{
    if (Halted || !IsRunning)
        return;
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    const float now = DerozEngine::Time::get_time();
    // With now at 30, a start at 10, 4 s paused and a speed factor of 0.5, elapsed is 16 * 1.5 =
    // 24. Until the first wave is out, the start moves along with now and elapsed stays 0.
    if (started)
        elapsed = (now - startTime - pausedTime) * (1.0f + levels->get_SpeedFactor());
    else
    {
        startTime = now;
        elapsed = 0.0f;
    }

    const int32_t total = WaveCount(Graph);
    if (total == 0)
        return;
    // StepIndex counts the waves of earlier ticks, so progress reaches 1 no sooner than the tick
    // after the last wave was spawned.
    const float progress = Fraction(StepIndex, total);
    const bool waiting = levels->ClockHeld || levels->get_CurrentStage() == nullptr;
    if (!levels->IsGateEmpty())
    {
        // Holding moves the last wave time forward, so time spent waiting doesn't use up the next
        // wave's delay.
        if (waiting)
            HoldClock();
    }
    else if (progress >= 1.0f)
    {
        if (ManagerBehaviour::Instance == nullptr)
            ThrowNullReferenceException();
        DerozEngine::Transform* const player = ManagerBehaviour::Instance->get_transform();
        // The stage doesn't finish while the pool manager still finds a registered target for the
        // player.
        if (RequireAlive(framework::PoolManager::Instance)->FindRegisteredTarget(player) == nullptr && !Halted)
        {
            RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(progress);
            // Set before the delayed call fires, this makes the following ticks return at the top,
            // so the finish isn't scheduled again.
            Halted = true;
            // A boss still present in the scene lengthens the wait from 1 s to 2.75 s.
            const bool boss = DerozEngine::Object::op_Implicit(DerozEngine::Object::FindObjectOfType<BossBase>());
            RequireAlive(framework::TweenRunner::Instance)
                ->DelayedCall(MethodAction(static_cast<System::Object*>(this), s_Class, "FinishStage"), nullptr,
                              boss ? kBossFinishDelay : kFinishDelay);
        }
    }

    if (spawned != nullptr)
    {
        // Stays true only when no live enemy is found. The array is then dropped, and later ticks
        // skip the scan until another wave is spawned.
        bool lookedAtAll = true;
        for (int32_t index = 0; index < spawned->Length(); ++index)
        {
            if (!IsLiveEnemy((*spawned)[index]))
                continue;
            // One live enemy is enough to hold the next wave when the last one waits for kills;
            // otherwise the delay alone decides.
            if (NullCheck(CurrentNode)->waitForKills == gameplay::WaveNode::kWaitsForKills)
                return;
            lookedAtAll = false;
            break;
        }
        if (lookedAtAll)
            spawned = nullptr;
    }

    gameplay::WaveNode* const wave = StartNode;
    if (wave == nullptr || waiting)
        return;
    float delay = kFirstWaveDelay;
    if (started)
    {
        // The delay belongs to the wave spawned last, not to the one about to come. A delay of 0
        // takes StepInterval, 30 is cut to 20 and a negative one becomes 0.
        delay = NullCheck(CurrentNode)->delay;
        if (delay == 0.0f)
            delay = StepInterval;
        delay = DerozEngine::Mathf::Clamp(delay, 0.0f, kMaxWaveDelay);
    }
    // The wait is measured in plain game time, so the speed factor changes elapsed but not the gap
    // between waves.
    if (!(now - lastWaveTime > delay))
        return;

    // The bar already counts the wave about to be spawned: with one of four waves out it is set to
    // 2/4 = 0.5.
    RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(Fraction(StepIndex + 1, total));
    // Every wave is sent before the stop: a fraction above 0.95 alone would
    // hold back the last wave of a stage of more than 20.
    if (StepIndex >= total)
        return;

    System::Collections::Generic::List<gameplay::SpawnSlot*>* const slots = NullCheck(s_SpawnedSlots);
    gameplay::SpawnSlot* built[gameplay::WaveNode::kMaxItems] = {};
    int32_t count = 0;
    for (int32_t index = 0; index < gameplay::WaveNode::kMaxItems; ++index)
    {
        gameplay::EnemyDefinition* const definition = wave->GetItem(index);
        if (definition == nullptr)
            continue;
        gameplay::SpawnSlot* const slot = ManagedNew<gameplay::SpawnSlot>();
        slot->Construct(definition);
        // Empty items are skipped and the rest packed to the front: items 0 and 2 become entries 0
        // and 1 with a count of 2. The same index then fits the slot, its formation point and its
        // instance.
        built[count++] = slot;
        // The shared list outlives this call and lets End destroy the enemies of every wave, not
        // just the last.
        slots->Add(slot);
    }
    // The formation can be asked for only now, as it depends on how many items were filled. It has
    // to supply a point for each of them.
    System::ArrayOf<DerozEngine::Vector2>* const points =
        RequireAlive(GameSceneController::Instance)->GetFormation(wave->formationId, count);
    const int32_t variant = RequireAlive(Definition)->get_EnemyLevel();
    System::ArrayOf<DerozEngine::GameObject*>* const instances = System::ArrayOf<DerozEngine::GameObject*>::From(
        System::Array::New(DerozEngine::GameObject::s_Class, static_cast<uintptr_t>(count)));
    for (int32_t index = 0; index < count; ++index)
    {
        const DerozEngine::Vector2 point = (*NullCheck(points))[index];
        (*instances)[index] = built[index]->Spawn(variant, DerozEngine::Vector3(point.x, point.y, 0.0f));
    }
    spawned = instances;

    // An empty wave has nobody to carry the power-up, so the count is tested before an index is
    // drawn. The upper bound is exclusive: three enemies give 0, 1 or 2.
    if (wave->powerUp != nullptr && count > 0)
    {
        DerozEngine::GameObject* const carrier = (*instances)[DerozEngine::Random::Range(0, count)];
        RequireAlive(RequireAlive(carrier)->GetComponent<Actor>())->leftoverPrefab =
            ManagedCastChecked<DerozEngine::GameObject*>(wave->powerUp);
    }

    ++StepIndex;
    // The next ticks read this wave's delay and its wait for kills, so it has to be stored before
    // StartNode moves on.
    CurrentNode = wave;
    // Without a next wave StartNode keeps pointing at the last one; the test of StepIndex against
    // the total is what stops it from being spawned again.
    if (gameplay::WaveNode* const next = wave->GetNextWave())
        StartNode = next;
    started = true;
    lastWaveTime = now;
}

void StageState::FinishStage()
{
    FinishAsSuccessCallback();
}

namespace
{
System::String* StageText(const char* text)
{
    return System::String::NewUtf8(text);
}

bool NameIs(System::String* name, const char* text)
{
    return System::String::AreEqual(name, StageText(text));
}

float RunHealth()
{
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    return NullCheck(RequireAlive(managers->get_GameState())->Health)->get_Value();
}
} // namespace

void StageState::set_Completions(const int32_t count)
{
    Completions = count;
    // Storing any count of 1 or more notifies the level manager, even when the value is unchanged,
    // so its instance must exist by then. A count of 0 is stored silently.
    if (count >= 1)
        LevelManager::Instance->OnStageScored();
}

void StageState::set_Stars(const int32_t stars)
{
    // Out-of-range values are pulled in rather than refused: 5 becomes 3 and -1 becomes 0.
    Stars = DerozEngine::Mathf::Clamp(stars, 0, 3);
}

void StageState::Begin(const bool resetStartTime)
{
    // The start happens in a later call, so this object carries the stage and the flag over to it.
    StageStartDelay* const delay = ManagedNew<StageStartDelay>();
    delay->stage = this;
    delay->resetStartTime = resetStartTime;

    EscapedCount = 0;
    EscapedSpecialCount = 0;
    // End leaves the old list in place; a new one here keeps an earlier stage's slots out of this
    // stage's cleanup.
    s_SpawnedSlots = DerozGame::NewEmptyList<gameplay::SpawnSlot*>();

    // The asset name uses the level number plus one, so level number 2 looks for an asset with 3
    // in its name.
    const std::string number = std::to_string(NullCheck(Level)->get_LevelNumber() + 1);
    System::String* const name = System::String::Concat(
        System::String::Concat(StageText(literals::StageAssetPrefix), StageText(number.c_str())),
        System::String::Concat(StageText(literals::StageAssetSeparator), RequireAlive(Definition)->get_name()));
    Graph = DerozEngine::Resources::Load<DerozGame::GraphCanvas>(name);
    if (!DerozEngine::Object::op_Implicit(Graph))
    {
        // Nothing to play: the stage stays stopped instead of failing at its
        // first step.
        DerozEngine::Debug::LogError(System::String::Concat(StageText(literals::MissingStageAssetMessage), name));
        return;
    }
    StepInterval = Graph->get_DefaultWaveDelay();
    StartNode = ManagedCastChecked<gameplay::WaveNode*>(Graph->get_StartNode());
    // A graph without a start node also returns before the delayed call, so StageStartDelay never
    // sets the stage running.
    if (StartNode == nullptr)
    {
        DerozEngine::Debug::LogError(
            System::String::Concat(StageText(literals::MissingStartNodeMessage), Definition->get_DisplayName()));
        return;
    }

    CurrentNode = StartNode;
    Halted = false;
    startTime = 0.0f;
    pausedTime = 0.0f;
    started = false;
    StepIndex = 0;
    // The clock and the counters are reset before this call is scheduled. Tick returns at once
    // until Run sets IsRunning.
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(delay, "Run"), nullptr, kStartDelay);
    // HasStarted is already true during the start delay, while IsRunning is not, so the two flags
    // don't mean the same.
    HasStarted = true;
}

void StageStartDelay::Run()
{
    const float now = DerozEngine::Time::get_time();
    if (resetStartTime)
        stage->startTime = now;
    stage->IsRunning = true;
    // The first wave's 5 s count from here, not from Begin.
    stage->lastWaveTime = now;
    RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(0.0f);
}

void StageState::End(const bool success)
{
    HasStarted = false;
    if (s_SpawnedSlots != nullptr)
    {
        // DestroyInstance tests for a live object, so enemies already gone are passed over.
        for (int32_t index = 0; index < s_SpawnedSlots->get_Count(); ++index)
            NullCheck(s_SpawnedSlots->get_Item(index))->DestroyInstance();
    }
    IsRunning = false;
    RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(0.0f);

    // A fresh list keeps the awards of an earlier run from adding up. Awards are worked out after
    // a failure too; only the completion count depends on success.
    EarnedAwards = DerozGame::NewEmptyList<gameplay::DisplayEntry*>();
    System::ArrayOf<gameplay::DisplayEntry*>* const awards = RequireAlive(LevelManager::Instance)->get_Awards();
    const int32_t count = awards != nullptr ? awards->Length() : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        gameplay::DisplayEntry* const award = (*awards)[index];
        DerozEngine::Object* const copy = DerozEngine::Object::Instantiate(static_cast<DerozEngine::Object*>(award));
        System::String* const name = RequireAlive(award)->get_name();
        bool earned = false;
        // The two health awards exclude each other: 100 earns the first, 85 the second and 79
        // neither. The escape awards do so as well, since one needs a count above 0 and the other
        // exactly 0. An award with any other name is never earned.
        if (NameIs(name, literals::FullHealthAwardName))
            earned = RunHealth() >= 100.0f;
        else if (NameIs(name, literals::HighHealthAwardName))
        {
            const float health = RunHealth();
            earned = health < 100.0f && health >= 80.0f;
        }
        else if (NameIs(name, literals::EscapeAwardName))
            earned = RequireAlive(Definition)->get_SpecialObject() == nullptr && EscapedSpecialCount == 0 &&
                     EscapedCount > 0;
        else if (NameIs(name, literals::NoEscapeAwardName))
            earned = EscapedCount == 0;

        // Each copy either enters the list or is destroyed, so no unearned copy stays behind.
        if (earned)
            EarnedAwards->Add(ManagedCastChecked<gameplay::DisplayEntry*>(copy));
        else if (DerozEngine::Object::op_Implicit(copy))
            DerozEngine::Object::Destroy(copy);
    }

    // Scoring comes last because it calls the level manager, which then finds the stage stopped
    // and its awards filled in.
    if (success)
        set_Completions(Completions + 1);
}

float StageState::GetTimeLimit()
{
    if (RequireAlive(LevelManager::Instance)->get_UnlimitedTime())
        return kUnlimitedTime;
    const int32_t difficulty = RequireAlive(Definition)->get_Difficulty();
    switch (difficulty)
    {
    case 0:
        return 45.0f;
    case 1:
        return 75.0f;
    case 2:
        return 135.0f;
    // An unknown difficulty is logged and given the same 45 s as difficulty 0, so the caller still
    // gets a usable limit.
    default:
    {
        const std::string value = std::to_string(difficulty);
        DerozEngine::Debug::LogError(
            System::String::Concat(StageText(literals::InvalidDifficultyMessage), StageText(value.c_str())));
        return 45.0f;
    }
    }
}

float StageState::HoldClock()
{
    lastWaveTime = DerozEngine::Time::get_time();
    // One frame's time is added per call, so this should run at most once a frame; a second call
    // would count the same frame twice.
    pausedTime += DerozEngine::Time::get_deltaTime();
    return pausedTime;
}

void StageState::FinishAsSuccess()
{
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    // The player is stopped and made inactive before the run is finished as won.
    RequireAlive(managers->get_PlayerMovement())->set_MovementEnabled(false);
    RequireAlive(managers->get_PlayerCharacter())->set_Active(false);
    RequireAlive(GameSceneController::Instance)->FinishRun(true);
}

void StageState::FinishAsSuccessCallback()
{
    FinishAsSuccess();
}

void StageState::RegisterMembers()
{
    ManagedClassBuilder members(StageState::s_Class);
    DEROZ_FIELDS(members, StageState, IsRunning, Halted, StepInterval, EarnedAwards, IntroShown, IsVisible, Completions,
                 Stars, Level, Definition, StepIndex, StartNode, CurrentNode, lastWaveTime, pausedTime, startTime,
                 elapsed, started, spawned, Graph, EscapedCount, EscapedSpecialCount, HasStarted);
    members.StaticField("spawnedSlots", &StageState::s_SpawnedSlots, TypeOf<decltype(StageState::s_SpawnedSlots)>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    members.Method<&StageState::Construct>(".ctor");
    DEROZ_METHODS(members, StageState, get_IsRunning, set_IsRunning, get_Halted, get_StepInterval, get_EarnedAwards,
                  get_IsVisible, set_IsVisible, get_Completions, set_Completions, IsCompleted, get_Stars, set_Stars,
                  get_Definition, get_HasStarted, get_EscapedCount, set_EscapedCount, get_EscapedSpecialCount,
                  set_EscapedSpecialCount, ResetStartTime);
}

void StageStartDelay::RegisterMembers()
{
    ManagedClassBuilder members(StageStartDelay::s_Class);
    DEROZ_FIELDS(members, StageStartDelay, stage, resetStartTime);
    // Begin asks for this method by the name Run, so the two strings have to agree.
    members.Method<&StageStartDelay::Run>("Run");
}

void StageState::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(StageState::s_Class);
    DEROZ_METHODS(members, StageState, Begin, End, GetTimeLimit, HoldClock);
    // Both are registered as static because they use no stage state and reach everything through
    // the singletons.
    DEROZ_METHODS_FLAGGED(members, StageState, kGamePublicStatic, FinishAsSuccess, FinishAsSuccessCallback);
}

void StageState::RegisterStageFlowMembers()
{
    ManagedClassBuilder members(StageState::s_Class);
    // Tick schedules FinishStage by name, so it has to be registered before a stage can finish.
    DEROZ_METHODS(members, StageState, Tick, FinishStage);
}
} // namespace game
