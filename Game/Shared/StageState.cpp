/*
 * Drives a running stage from tick to tick: it keeps the clock, asks for the finish once the waves
 * are spent, and sends the next wave when its delay has passed. The finish is looked at before the
 * wave code, because that part can return early while enemies of the last wave live. StartNode,
 * CurrentNode, spawned and lastWaveTime carry the state from one tick to the next. The slots of a
 * wave go into the shared s_SpawnedSlots, through which End later destroys the instances.
 */
#include "Game/Shared/StageState.h"

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/Shared/Actor.h"
#include "Game/Shared/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/LevelManager.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Game/Shared/PoolManager.h"
#include "Game/Shared/SpawnSlot.h"
#include "Game/Shared/StageDefinition.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/WaveNode.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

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
    for (int32_t index = 0; nodes != nullptr && index < nodes->get_Count(); ++index)
    {
        DerozGame::Node* const node = nodes->get_Item(index);
        // Classes derived from the wave node count too; null entries and other kinds of node do
        // not.
        if (node != nullptr && ManagedIsAssignableTo(node->GetManagedClass(), gameplay::WaveNode::s_Class))
            ++count;
    }
    return count;
}

float Fraction(const int32_t part, const int32_t whole)
{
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
    // Holds until Begin takes the wave delay of the loaded graph.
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
    // Until the first wave is out, startTime moves along with the clock, so time counts from that
    // wave. First wave at 105, now 115, 2 s held and a speed factor of 0.5 give (115 - 105 - 2) *
    // 1.5 = 12.
    if (started)
        elapsed = (now - startTime - pausedTime) * (1.0f + levels->get_SpeedFactor());
    else
    {
        startTime = now;
        elapsed = 0.0f;
    }

    const int32_t total = WaveCount(Graph);
    // Nothing to play, and Fraction would divide by zero.
    if (total == 0)
        return;
    const float progress = Fraction(StepIndex, total);
    const bool waiting = levels->ClockHeld || levels->get_CurrentStage() == nullptr;
    // While the gate holds something the finish is not considered, even with all waves sent.
    if (!levels->IsGateEmpty())
    {
        if (waiting)
            HoldClock();
    }
    else if (progress >= 1.0f)
    {
        if (ManagerBehaviour::Instance == nullptr)
            ThrowNullReferenceException();
        DerozEngine::Transform* const player = ManagerBehaviour::Instance->get_transform();
        if (RequireAlive(framework::PoolManager::Instance)->FindRegisteredTarget(player) == nullptr && !Halted)
        {
            RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(progress);
            // Set together with the scheduling, so the next tick returns at the top and the finish
            // is not asked for twice. Begin clears it.
            Halted = true;
            const bool boss = DerozEngine::Object::op_Implicit(DerozEngine::Object::FindObjectOfType<BossBase>());
            // The action is made from the text "FinishStage", so renaming the method means
            // changing the string too. A boss still found in the scene lengthens the wait from 1
            // to 2.75 s.
            RequireAlive(framework::TweenRunner::Instance)
                ->DelayedCall(MethodAction(static_cast<System::Object*>(this), s_Class, "FinishStage"), nullptr,
                              boss ? kBossFinishDelay : kFinishDelay);
        }
    }

    if (spawned != nullptr)
    {
        bool lookedAtAll = true;
        // One live enemy settles the question. If the last wave waits for kills, the tick ends
        // here; if not, the next wave may overlap it. When none is left the array is dropped and
        // later ticks skip the search.
        for (int32_t index = 0; index < spawned->Length(); ++index)
        {
            if (!IsLiveEnemy((*spawned)[index]))
                continue;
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
    // The first wave has no predecessor to name a delay, so a fixed one counts from the
    // lastWaveTime that StageStartDelay::Run sets.
    float delay = kFirstWaveDelay;
    if (started)
    {
        delay = NullCheck(CurrentNode)->delay;
        // Zero means the stage's common interval. A node's delay of 30 is cut to 20.
        if (delay == 0.0f)
            delay = StepInterval;
        delay = DerozEngine::Mathf::Clamp(delay, 0.0f, kMaxWaveDelay);
    }
    // Counted from the last spawn, not from the last kill: with a delay of 8, a wave fought for 12
    // s is followed in the same tick that finds it dead.
    if (!(now - lastWaveTime > delay))
        return;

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
        // Packed without gaps: items at 0 and 3 become built[0] and built[1], and the formation is
        // asked for 2 points.
        built[count++] = slot;
        slots->Add(slot);
    }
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

    // One random member of the wave carries the power-up as its leftover; a wave without items has
    // nobody to carry it.
    if (wave->powerUp != nullptr && count > 0)
    {
        DerozEngine::GameObject* const carrier = (*instances)[DerozEngine::Random::Range(0, count)];
        RequireAlive(RequireAlive(carrier)->GetComponent<Actor>())->leftoverPrefab =
            ManagedCastChecked<DerozEngine::GameObject*>(wave->powerUp);
    }

    ++StepIndex;
    CurrentNode = wave;
    // At the chain's end StartNode stays on the last wave; the StepIndex test above is what keeps
    // it from being sent again.
    if (gameplay::WaveNode* const next = wave->GetNextWave())
        StartNode = next;
    started = true;
    lastWaveTime = now;
}

void StageState::FinishStage()
{
    // Target of the delayed call in Tick; the actual work is shared with the framework's callback.
    FinishAsSuccessCallback();
}
} // namespace game
