#include "Tests/Game/Run/SwarmRunScripts.h"

#include <cmath>
#include <string>

#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actor.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::Object;
using game::gameplay::SwarmBoss;
using game::gameplay::TetherNode;

void WriteSwarmLine(const std::string& line)
{
    WriteProbeLine(line.c_str());
}

// The first ring node still standing, its index in the ring; null when none.
TetherNode* StandingNode(SwarmBoss* const boss, int32_t& index, int32_t& standing)
{
    TetherNode* first = nullptr;
    standing = 0;
    for (int32_t at = 0; boss->ringNodes != nullptr && at < boss->ringNodes->Length(); ++at)
    {
        TetherNode* const node = (*boss->ringNodes)[at];
        if (!Object::op_Implicit(node))
            continue;
        ++standing;
        if (first == nullptr)
        {
            first = node;
            index = at;
        }
    }
    return first;
}

// A live hostile actor other than the boss; null when none.
game::Actor* OtherEnemy(SwarmBoss* const boss)
{
    System::ArrayOf<game::Actor*>* const actors = Object::FindObjectsOfType<game::Actor>();
    for (intptr_t index = 0; actors != nullptr && index < actors->Length(); ++index)
    {
        game::Actor* const actor = (*actors)[index];
        if (Object::op_Implicit(actor) && actor != boss && actor->get_Team() != 0 && actor->get_IsAlive())
            return actor;
    }
    return nullptr;
}

// The boss's health fraction its next hit leaves: just past its next
// threshold, or nothing.
float NextHealth(const float fraction)
{
    return fraction > 0.85f ? 0.80f : fraction > 0.40f ? 0.35f : fraction > 0.25f ? 0.20f : 0.0f;
}
} // namespace

void SwarmRunDriver::Install()
{
    InstallOn<SwarmRunDriver>("SwarmRunDriver");
}

void SwarmRunDriver::Update()
{
    bool entered = false;
    if (!CountGameSceneFrame(entered))
        return;
    if (entered)
    {
        m_LastPhase = -1;
        m_LastHealth = -1;
        m_LastNodes = -1;
    }
    DerozEngine::GameObject* const player = PlayerObject();
    if (player == nullptr || !Playing())
        return;
    if (!m_AuraLogged)
    {
        m_AuraLogged = true;
        game::framework::PlayerCharacter* const character = game::ManagerBehaviour::Instance->get_PlayerCharacter();
        DerozEngine::GameObject* const model = Object::op_Implicit(character) ? character->get_Kind1Model() : nullptr;
        const bool aura =
            Object::op_Implicit(model) && Object::op_Implicit(model->GetComponent<game::gameplay::DamageAura>());
        WriteSwarmLine("swarm aura " + std::to_string(aura ? 1 : 0));
    }

    SwarmBoss* const boss = Object::FindObjectOfType<SwarmBoss>();
    int32_t nodeIndex = 0;
    int32_t standing = 0;
    TetherNode* const node = Object::op_Implicit(boss) ? StandingNode(boss, nodeIndex, standing) : nullptr;
    if (Object::op_Implicit(boss))
    {
        m_BossSeen = true;
        const int32_t health = int32_t(std::lround(100.0f * boss->health / boss->maxHealth));
        if (boss->phase != m_LastPhase || health != m_LastHealth || standing != m_LastNodes)
        {
            m_LastPhase = boss->phase;
            m_LastHealth = health;
            m_LastNodes = standing;
            WriteSwarmLine("swarm boss phase " + std::to_string(boss->phase) + " health " + std::to_string(health) +
                           " nodes " + std::to_string(standing));
        }
    }
    else if (m_BossSeen && !m_BossGone)
    {
        m_BossGone = true;
        WriteSwarmLine("swarm boss gone");
    }

    if (m_Frame % kActionFrames != 0)
        return;
    if (game::Actor* const enemy = OtherEnemy(boss))
    {
        enemy->TakeDamage(0, player, enemy->health + 1.0f);
        return;
    }
    if (!Object::op_Implicit(boss) || !boss->get_IsAlive())
        return;
    if (node != nullptr)
    {
        node->TakeDamage(0, player, TetherNode::kInitialHealth);
        WriteSwarmLine("swarm node broken " + std::to_string(nodeIndex));
        return;
    }
    // Before the first ring, or its ring lost: the next threshold.
    const bool beforeRing = boss->phase == 0 && boss->ringNodes == nullptr;
    if (!beforeRing && boss->phase != 4)
        return;
    const float target = NextHealth(boss->health / boss->maxHealth) * boss->maxHealth;
    boss->TakeDamage(0, player, boss->health - target);
}

void RegisterSwarmRunClasses(ManagedImage* const image)
{
    RegisterManagedClass<SwarmRunDriver>(image, "", "SwarmRunDriver")
        .Parent(GameSceneRunDriver::s_Class)
        .Field(DEROZ_FIELD(SwarmRunDriver, m_LastPhase), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SwarmRunDriver, m_LastHealth), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SwarmRunDriver, m_LastNodes), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SwarmRunDriver, m_AuraLogged), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SwarmRunDriver, m_BossSeen), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SwarmRunDriver, m_BossGone), kFieldAttributePrivate)
        .Method<&SwarmRunDriver::Install>("Install", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&SwarmRunDriver::Update>("Update");
}
} // namespace DerozGameRun
