/*
 * Carries one randomly chosen item leftwards until the player touches it or it leaves the view.
 * CacheComponents has to run before ChooseItem, which draws on the icon renderer it finds, and
 * ChooseItem before a contact, which equips the chosen item. Both ways out end in a despawn: at
 * once past the view's edge, or after a short delay when collected.
 */
#include "Game/Gameplay/Swarm/ItemPickup.h"

#include "Game/Gameplay/Swarm/SwarmLookups.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Object;
using DerozEngine::Vector3;
using framework::PoolManager;

void ItemPickup::Construct()
{
    speed = 3.0f;
    collectable = true;
}

void ItemPickup::CacheComponents()
{
    iconRenderer = get_transform()->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>();
    pickupSound = GetComponent<SoundEffect>();
}

void ItemPickup::ChooseItem()
{
    System::ArrayOf<ItemData*>* const list = NullCheck(candidates);
    // The integer Range leaves out its upper bound, so 4 candidates give indices 0 to 3. The list
    // needs at least one entry, and the picked entry must not be null.
    item = (*list)[DerozEngine::Random::Range(static_cast<int32_t>(0), list->Length())];
    DerozEngine::Sprite* const icon = NullCheck(item)->get_AssetRef1();
    // An item without an icon leaves the renderer's present sprite in place.
    if (Object::op_Implicit(icon))
        NullCheck(iconRenderer)->set_sprite(icon);
}

void ItemPickup::Tick()
{
    DerozEngine::Transform* const transform = get_transform();
    // The view is taken as centred on x = 0: with an extent of 10, the crate goes back once its x
    // is below -10.
    if (transform->get_position().x < -NullCheck(GameSceneController::Instance)->get_ViewExtents().x)
        PoolManager::Despawn(get_gameObject(), 0.0f);
    // Scaling by the frame time keeps the drift even at any frame rate: speed 3 over 0.02 s moves
    // it 0.06 to the left.
    transform->set_position(transform->get_position() +
                            Vector3(-speed * DerozEngine::Time::get_deltaTime(), 0.0f, 0.0f));
}

void ItemPickup::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    // The flag is tested first, so a collected crate ignores later contacts during its last half
    // second.
    if (!collectable || NullCheck(other)->get_gameObject() != PlayerObject())
        return;
    RequireAlive(ManagerBehaviour::Instance->get_GameState())->EquipItemByData(item);
    // Everything visible is hidden by hand, because the object itself must stay active for its
    // sound to play.
    NullCheck(iconRenderer)->set_enabled(false);
    NullCheck(GetComponent<DerozEngine::SpriteRenderer>())->set_enabled(false);
    get_transform()->GetChild(0)->get_gameObject()->SetActive(false);
    collectable = false;
    NullCheck(NullCheck(pickupSound)->get_Source())->Play();
    // The 0.5 s delay leaves the sound time to be heard before the object goes back to the pool.
    PoolManager::Despawn(get_gameObject(), 0.5f);
}

void ItemPickup::RegisterMembers()
{
    ManagedClassBuilder members(ItemPickup::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ItemPickup, speed, collectable);
    DEROZ_FIELDS_FLAGGED(members, ItemPickup, kGameRunTime, iconRenderer, pickupSound);
    members.Field(DEROZ_FIELD(ItemPickup, candidates));
    members.Field(DEROZ_FIELD(ItemPickup, item), kGameRunTime);
    members.Method<&ItemPickup::Construct>(".ctor");
    members.Method<&ItemPickup::CacheComponents>("Awake");
    members.Method<&ItemPickup::ChooseItem>("Start");
    members.Method<&ItemPickup::Tick>("Update");
    members.Method<&ItemPickup::OnTriggerEnter2D>("OnTriggerEnter2D");
}
} // namespace game::gameplay
