/*
 * Fires a salvo of homing missiles by picking targets at once and spreading the launches over
 * time. Fire gathers tether nodes and the actors in range, orders the actors by distance and hands
 * each shot to the tween runner as a MissileShot; when its delay ends, the shot calls Launch on
 * its launcher, which spawns and aims the missile. Targets are therefore fixed when Fire runs,
 * while the launch position and the boosted flag are read at launch.
 */
#include "Game/Framework/MissileLauncher.h"

#include <algorithm>
#include <vector>

#include "Game/Framework/HomingMissile.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
namespace
{
using DerozEngine::Object;
using DerozEngine::Vector3;

// The square root is left out because only the order of distances matters: offsets of 3 and 4 give
// 25, which sorts as 5 would.
float SquaredDistance(const Vector3 a, const Vector3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The salvo's targets in order; the list is managed, so the collector sees
// every entry while the salvo is scheduled.
using ActorList = System::Collections::Generic::List<Actor*>;
} // namespace

void MissileLauncher::Construct()
{
    missileCount = 3;
}

void MissileLauncher::Awake()
{
    launchSound = GetComponent<SoundEffect>();
}

void MissileLauncher::ApplyUpgrade(gameplay::ShopEntry* const upgrade)
{
    // Missile bonuses add up across calls: from the initial 3, one upgrade of type 2 and one of
    // type 1 give 3 + 4 + 2 = 9.
    switch (NullCheck(upgrade)->get_UpgradeType())
    {
    case 3:
        boosted = true;
        break;
    case 2:
        missileCount += 4;
        break;
    case 1:
        missileCount += 2;
        break;
    default:
        break;
    }
}

bool MissileLauncher::Fire()
{
    TutorialController* const tutorial = TutorialController::Instance;
    // Checked before anything else, so a use the tutorial refuses plays no sound and schedules
    // nothing.
    if (tutorial != nullptr && tutorial->get_Running() && !tutorial->AdvanceFromWaiting())
        return false;

    System::ArrayOf<gameplay::TetherNode*>* const priority = Object::FindObjectsOfType<gameplay::TetherNode>();
    const int32_t priorityCount = priority != nullptr ? priority->Length() : 0;
    // Actors at or left of this edge are skipped: with a horizontal view extent of 9 it lies at
    // -8. Tether nodes are not held to it.
    const float leftEdge = 1.0f - RequireAlive(GameSceneController::Instance)->get_ViewExtents().x;
    const Vector3 player = RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
    System::ArrayOf<Actor*>* const found = Object::FindObjectsOfType<Actor>();
    std::vector<std::pair<float, int32_t>> nearest;
    for (int32_t index = 0; found != nullptr && index < found->Length(); ++index)
    {
        const Vector3 at = (*found)[index]->get_transform()->get_position();
        if (at.x > leftEdge)
            nearest.emplace_back(SquaredDistance(at, player), index);
    }
    // Stable: enemies at one distance keep the order they were found in.
    std::stable_sort(nearest.begin(), nearest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (nearest.empty() && priorityCount == 0)
        return false;

    const int32_t count = missileCount;
    // Missiles left after one for each tether node: 3 missiles and 1 node leave 2, 3 missiles and
    // 5 nodes leave 0. The inner max keeps the upper bound from dropping below the lower one,
    // which std::clamp forbids.
    const int32_t spare = std::clamp(count - priorityCount, 0, std::max(count, 0));
    ActorList* const enemies = ManagedNew<ActorList>();
    // Too few enemies for the spare missiles: they take turns. Without any,
    // the spare missiles stay unscheduled.
    const int32_t listed = nearest.empty() ? 0 : std::max(static_cast<int32_t>(nearest.size()), spare);
    // The modulo starts again from the nearest enemy: 2 enemies and 3 spare missiles list first,
    // second, first.
    for (int32_t index = 0; index < listed; ++index)
        enemies->Add((*found)[nearest[static_cast<size_t>(index) % nearest.size()].second]);

    if (Object::op_Implicit(launchSound))
        launchSound->Play();
    // With no missiles to send, the use still counts as made, after the sound.
    if (count <= 0)
        return true;

    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    auto schedule = [&](DerozEngine::Component* const enemy, const float delay)
    {
        MissileShot* const shot = ManagedNew<MissileShot>();
        shot->launcher = this;
        shot->target = enemy->get_transform();
        runner->DelayedCall(MethodAction(shot, "Run"), nullptr, delay);
    };
    int32_t scheduled = 0;
    // Each wave aims at the nodes first and then at the listed enemies. With 3 missiles, nodes A
    // and B and no enemies, A and B are scheduled at 0 s and A again at 0.3 s; the check before
    // B's second shot then ends the salvo.
    for (int32_t wave = 0;; ++wave)
    {
        for (int32_t index = 0; index < priorityCount; ++index)
        {
            gameplay::TetherNode* const node = (*priority)[index];
            if (!Object::op_Implicit(node))
                continue;
            if (scheduled >= count)
                return true;
            schedule(node, static_cast<float>(wave) * kPriorityWaveSpacing);
            ++scheduled;
        }
        for (int32_t index = 0; index < enemies->get_Count(); ++index)
        {
            Actor* const enemy = enemies->get_Item(index);
            if (!Object::op_Implicit(enemy))
                continue;
            if (scheduled >= count || scheduled >= enemies->get_Count())
                return true;
            // Enemy shots within a wave are 0.1 s apart: with no nodes, one enemy listed three
            // times gets shots at 0, 0.1 and 0.2 s.
            schedule(enemy, static_cast<float>(wave) * kWaveSpacing + static_cast<float>(index) * kShotSpacing);
            ++scheduled;
        }
        // Bounds the loop when dead or missing targets leave nothing to schedule; a lone node can
        // still get count shots, one a wave.
        if (wave + 1 >= count)
            return true;
    }
}

void MissileLauncher::Launch(DerozEngine::Transform* const target)
{
    DerozEngine::GameObject* const missile =
        PoolManager::SpawnAt(missilePrefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    missile->get_transform()->set_position(RequireAlive(launchPoint)->get_position());
    RequireAlive(missile->GetComponent<HomingMissile>())->SetTarget(target, boosted);
}

void MissileShot::Run()
{
    RequireAlive(launcher)->Launch(target);
}

void MissileLauncher::RegisterMembers()
{
    ManagedClassBuilder members(MissileLauncher::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IUpgradeTarget::s_Class);
    members.Interface(IActivationTarget::s_Class);
    DEROZ_FIELDS(members, MissileLauncher, missilePrefab, launchPoint);
    members.Field(DEROZ_FIELD(MissileLauncher, launchSound), kGameRunTime);
    DEROZ_FIELDS(members, MissileLauncher, missileCount, boosted);
    members.Method<&MissileLauncher::Construct>(".ctor");
    members.Method<&MissileLauncher::Awake>("Awake");
    members.Method<&MissileLauncher::ApplyUpgrade>("ApplyUpgrade", kGameOverride);
    members.Method<&MissileLauncher::Fire>("Fire");
    members.Method<&MissileLauncher::Activate>("Activate", kGameOverride);
}

void MissileShot::RegisterMembers()
{
    ManagedClassBuilder members(MissileShot::s_Class);
    DEROZ_FIELDS(members, MissileShot, launcher, target);
    members.Method<&MissileShot::Run>("Run");
}
} // namespace game::framework
