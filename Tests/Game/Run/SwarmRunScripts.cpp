/*
 * Drives and records a swarm boss fight from inside the game, one Update per frame. Each frame it
 * first observes, turning changes in the bursts, the boss's launcher and the boss's phase, health
 * and ring into log lines, and only on every kActionFrames-th frame does it act, through the same
 * TakeDamage calls for enemies, nodes and boss. What was last logged is kept partly in the
 * driver's fields and partly in file-level statics, so a line appears when something changes. The
 * observing steps must run before the early returns of the acting part, since they compare one
 * frame with the next.
 */
#include "Tests/Game/Run/SwarmRunScripts.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "Game/Gameplay/Swarm/DamageAura.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"
#include "Tools/DataBuilder/GameSwarmPrefabs.h"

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
    // The scan goes on past the first hit because standing counts the whole ring. With slots 0 and
    // 1 gone and 2 to 5 left, index is 2 and standing is 4. With none left index is not written,
    // so the caller initialises it.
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
        // Team 0 is passed over as not hostile. A null boss excludes nobody, so this also works
        // before the boss arrives and after it is gone.
        if (Object::op_Implicit(actor) && actor != boss && actor->get_Team() != 0 && actor->get_IsAlive())
            return actor;
    }
    return nullptr;
}

// DEROZ_SWARM_RUN_WATCH=1: the driver only logs, and keeps the boss from taking damage.
bool Watching()
{
    // The environment is read once, on the first call, and exactly "1" turns watching on.
    static const bool watching = []
    {
        const char* const value = std::getenv("DEROZ_SWARM_RUN_WATCH");
        return value != nullptr && std::string(value) == "1";
    }();
    return watching;
}

// The bursts broken nodes left, by instance, with the frame each was first seen.
std::map<int32_t, int32_t> s_Bursts;
// The frame before: its time and whether the boss's animator was in "Attack".
float s_LastTime = -1.0f;
bool s_LastAttack = false;
// The time of the last shot logged. A shot matches in two successive frames, first as now and then
// as s_LastTime, and this keeps it to one line.
float s_LoggedShot = -1.0f;

bool InAttack(SwarmBoss* const boss)
{
    if (!Object::op_Implicit(boss->animator))
        return false;
    const int32_t attack =
        DerozEngine::Animator::StringToHash(System::String::NewUtf8(game::literals::AttackStateName));
    return boss->animator->GetCurrentAnimatorStateInfo(0).get_shortNameHash() == attack;
}

// A shot the boss's launcher took this frame, or the frame before (the driver may run
// before the boss in a frame): logged with the state its animator had in that frame,
// the state the shot was gated by.
void LogBossShot(SwarmBoss* const boss)
{
    const float now = DerozEngine::Time::get_time();
    const bool attack = InAttack(boss);
    if (Object::op_Implicit(boss->weapon))
    {
        const float shot = boss->weapon->lastShotTime;
        // If the driver runs before the boss, a shot taken at 10.00 is first seen in the next
        // frame, where it equals s_LastTime. The state then has to come from s_LastAttack, as the
        // animator may have moved on since.
        if (shot != s_LoggedShot && (shot == now || shot == s_LastTime))
        {
            s_LoggedShot = shot;
            WriteSwarmLine(std::string("swarm boss shot in ") +
                           ((shot == now ? attack : s_LastAttack) ? "Attack" : "other"));
        }
    }
    // Stored last, because the comparison above still needs the previous frame's values.
    s_LastTime = now;
    s_LastAttack = attack;
}

// Each burst's life in frames, logged when it is gone.
void TrackBursts(const int32_t frame)
{
    System::String* const name = System::String::NewUtf8((std::string(kSwarmNodeBurstPrefabName) + "(Clone)").c_str());
    std::map<int32_t, bool> live;
    System::ArrayOf<DerozEngine::Animator*>* const animators = Object::FindObjectsOfType<DerozEngine::Animator>();
    for (intptr_t index = 0; animators != nullptr && index < animators->Length(); ++index)
    {
        DerozEngine::Animator* const animator = (*animators)[index];
        if (!Object::op_Implicit(animator) || !System::String::AreEqual(animator->get_gameObject()->get_name(), name))
            continue;
        live[animator->GetInstanceID()] = true;
        // emplace leaves an existing entry alone, so the frame of the first sighting survives
        // later ones.
        s_Bursts.emplace(animator->GetInstanceID(), frame);
    }
    for (auto burst = s_Bursts.begin(); burst != s_Bursts.end();)
    {
        if (live.count(burst->first) != 0)
        {
            ++burst;
            continue;
        }
        // A burst first seen in frame 100 and missing in frame 113 is logged as 13.
        WriteSwarmLine("swarm burst lived " + std::to_string(frame - burst->second));
        burst = s_Bursts.erase(burst);
    }
}

// The boss's health fraction its next hit leaves: just past its next
// threshold, or nothing.
float NextHealth(const float fraction)
{
    // The bounds lie a little above the values returned, so each result falls into the next band:
    // 1.0 gives 0.80, 0.80 gives 0.35, 0.35 gives 0.20 and 0.20 gives 0.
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
        // No count or percentage of a living boss is -1, so its first reading after entering the
        // scene is logged.
        m_LastPhase = -1;
        m_LastHealth = -1;
        m_LastNodes = -1;
        // The map outlives a scene, and its old entries would otherwise be reported as bursts that
        // just ended, measured against the new frame count.
        s_Bursts.clear();
    }
    // Runs ahead of the player and play checks, so bursts are still followed while no run is being
    // played.
    TrackBursts(m_Frame);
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
        LogBossShot(boss);
        // Set again in every frame, before anything else in this method could touch the boss.
        if (Watching())
            boss->damageable = false;
        // Rounding to whole percents keeps small changes out of the log: 81.4 and 80.6 both read
        // 81.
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
        // Reached only after a boss was seen, so the time before it spawns does not count as its
        // end.
        m_BossGone = true;
        WriteSwarmLine("swarm boss gone");
        // The fight over, the player's aura is switched on as its ability button would.
        game::framework::PlayerCharacter* const character = game::ManagerBehaviour::Instance->get_PlayerCharacter();
        DerozEngine::GameObject* const model = Object::op_Implicit(character) ? character->get_Kind1Model() : nullptr;
        auto* const aura = Object::op_Implicit(model) ? model->GetComponent<game::gameplay::DamageAura>() : nullptr;
        if (Object::op_Implicit(aura))
            aura->Activate(DerozEngine::Vector2(0.0f, 0.0f));
    }

    // Everything above happens each frame; from here on at most one action is taken, in frames 12,
    // 24, 36 and so on.
    if (m_Frame % kActionFrames != 0 || Watching())
        return;
    if (game::Actor* const enemy = OtherEnemy(boss))
    {
        // One point more than the enemy has left, so 30 health takes 31. Returning here leaves
        // ring and boss alone while other enemies live.
        enemy->TakeDamage(0, player, enemy->health + 1.0f);
        return;
    }
    if (!Object::op_Implicit(boss) || !boss->get_IsAlive())
        return;
    if (node != nullptr)
    {
        // A node's full starting health in one hit; the node and its index come from this frame's
        // scan above.
        node->TakeDamage(0, player, TetherNode::kInitialHealth);
        WriteSwarmLine("swarm node broken " + std::to_string(nodeIndex));
        return;
    }
    // Before the first ring, or its ring lost: the next threshold.
    const bool beforeRing = boss->phase == 0 && boss->ringNodes == nullptr;
    // In the other phases the boss is left alone, even when no node stands.
    if (!beforeRing && boss->phase != 4)
        return;
    const float target = NextHealth(boss->health / boss->maxHealth) * boss->maxHealth;
    // The damage is the distance to the target: at 800 of 1000 the target is 350, so the hit is
    // 450.
    boss->TakeDamage(0, player, boss->health - target);
}

void RegisterSwarmRunClasses(ManagedImage* const image)
{
    // The class and method names are looked up as text by the run-on-load entry, which asks for
    // "SwarmRunDriver" and "Install", so they must stay in step with it.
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
