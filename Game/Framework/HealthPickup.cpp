/*
 * Moves a pickup to the left until it leaves the view or the player touches it. The touch hands
 * the healing to a separate HealthPickupStep, run by the tween runner, so the pickup can go back
 * to the pool while health is still being added. The collectable flag links the two halves:
 * Construct sets it and the first valid touch clears it.
 */
#include "Game/Framework/HealthPickup.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void HealthPickup::Construct()
{
    speed = 3.0f;
    collectable = true;
}

void HealthPickup::Awake()
{
    pickupRenderer = GetComponent<DerozEngine::Renderer>();
    pickupSound = GetComponent<SoundEffect>();
}

void HealthPickup::Update()
{
    DerozEngine::Transform* const transform = get_transform();
    const DerozEngine::Vector3 position = transform->get_position();
    // The view is taken as centred on x = 0: with an extent of 9, the pickup goes once its x is
    // below -9.
    if (position.x < -RequireAlive(GameSceneController::Instance)->get_ViewExtents().x)
        PoolManager::Despawn(get_gameObject(), 0.0f);
    transform->set_position(
        DerozEngine::Vector3(position.x - speed * DerozEngine::Time::get_deltaTime(), position.y, position.z));
}

void HealthPickup::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!collectable)
        return;
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    // The player is recognised as the object that carries the ManagerBehaviour instance; a touch
    // by anything else leaves the pickup collectable.
    if (!DerozEngine::Object::op_Implicit(managers) || NullCheck(other)->get_gameObject() != managers->get_gameObject())
        return;

    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    // One step object serves all the calls; it has no fields, so they share nothing that could
    // clash.
    HealthPickupStep* const step = ManagedNew<HealthPickupStep>();
    // Delays are 0, 1, 2 and 3 s, each adding 5, so 20 in total. The pickup is despawned after 0.5
    // s, before the last three run.
    for (int32_t index = 0; index < kHealSteps; ++index)
        runner->DelayedCall(MethodAction(step, "Heal"), nullptr, static_cast<float>(index) * kStepSeconds);

    if (DerozEngine::Object::op_Implicit(pickupRenderer))
        pickupRenderer->set_enabled(false);
    DerozEngine::Transform* const transform = get_transform();
    // Hides at most the first two children, and copes with fewer.
    for (int32_t child = 0; child < 2 && child < transform->get_childCount(); ++child)
        transform->GetChild(child)->get_gameObject()->SetActive(false);
    // Cleared at once because the object stays for another 0.5 s and could be touched again.
    collectable = false;
    if (DerozEngine::Object::op_Implicit(pickupSound))
        RequireAlive(pickupSound->get_Source())->Play();
    // The delay leaves the sound time to be heard, as its source belongs to this pickup.
    PoolManager::Despawn(get_gameObject(), kDespawnDelay);
}

void HealthPickupStep::Heal()
{
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    gameplay::PercentValue* const health = NullCheck(RequireAlive(managers->get_GameState())->Health);
    // Read afresh at each step, so damage taken between steps is kept. The display below reads the
    // value back instead of reusing the sum, and so shows what Health really stored.
    health->set_Value(health->get_Value() + HealthPickup::kHealPerStep);
    RequireAlive(managers->get_PlayerWeapon())->PlayHealEffect();
    RequireAlive(GameUI::Instance)->UpdateHealth(health->get_Value());
}

void HealthPickup::RegisterMembers()
{
    ManagedClassBuilder members(HealthPickup::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(HealthPickup, speed));
    DEROZ_FIELDS_FLAGGED(members, HealthPickup, kGameRunTime, collectable, pickupRenderer, pickupSound);
    members.Method<&HealthPickup::Construct>(".ctor");
    DEROZ_METHODS(members, HealthPickup, Awake, Update, OnTriggerEnter2D);
}

void HealthPickupStep::RegisterMembers()
{
    // OnTriggerEnter2D asks for this method by the name "Heal"; keep the two alike.
    ManagedClassBuilder(HealthPickupStep::s_Class).Method<&HealthPickupStep::Heal>("Heal");
}
} // namespace game::framework
