/*
 * Mounts the weapon item's model on the player, resolves the tilt rig's anchors and shows the hit
 * and heal effects. Wearing a weapon ends by scheduling EquipmentRefresh on the tween runner,
 * which equips the items of kinds 0, 1 and 2 again from the game state. The anchor getters and
 * ResetForMenu all start from the rig's mounts, but the getters require a rig while the reset
 * accepts a body without one.
 */
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/InventoryItem.h"
#include "Game/Shared/ItemData.h"
#include "Game/Shared/ItemDataKind3.h"
#include "Game/Shared/PaletteColourizer.h"
#include "Game/Shared/PlayerInput.h"
#include "Game/Shared/PlayerTiltRig.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
using DerozEngine::GameObject;
using DerozEngine::Object;
using DerozEngine::Transform;

namespace
{
constexpr float kHealEffectSeconds = 4.0f;

System::String* Name(const char* text)
{
    return System::String::NewUtf8(text);
}

// A rig mount set in the scene as a transform or as its game object.
Transform* MountTransform(Object* const mount)
{
    if (GameObject* const gameObject = DerozEngine::SoftCast<GameObject>(mount))
        return gameObject->get_transform();
    return DerozEngine::StrictCast<Transform>(mount);
}

gameplay::PlayerTiltRig* AnchorSet(PlayerWeapon* const weapon)
{
    return RequireAlive(weapon->GetComponentInChildren<gameplay::PlayerTiltRig>());
}

// The named child of the mount root, or the root itself without a name.
Transform* MountChild(Transform* const root, const char* const name)
{
    return name == nullptr ? root : NullCheck(root)->Find(Name(name));
}

// Every model mounted on the root's anchors: its children's children.
void DestroyGrandchildren(Transform* const root)
{
    // An unset or destroyed mount simply has nothing to clear.
    if (!Object::op_Implicit(root))
        return;
    for (int32_t index = 0; index < root->get_childCount(); ++index)
    {
        // The anchors themselves are kept. The rising inner index needs Destroy to leave the
        // children in place during the walk; if they left at once, every second one would be
        // skipped.
        Transform* const anchor = root->GetChild(index);
        for (int32_t inner = 0; inner < anchor->get_childCount(); ++inner)
            Object::Destroy(anchor->GetChild(inner)->get_gameObject());
    }
}
} // namespace

void PlayerWeapon::EquipWeaponItem(InventoryItem* const item)
{
    Transform* const holder = get_transform()->Find(Name(literals::WeaponHolderName));
    // The worn model is recognised only by the name given to it at the end of this method. It is
    // destroyed immediately, because otherwise two children of that name would share the holder
    // and Find could return the old one.
    Transform* const worn = NullCheck(holder)->Find(Name(literals::WeaponModelName));
    if (Object::op_Implicit(worn))
        Object::DestroyImmediate(worn->get_gameObject());
    // Tested after the removal, so passing null takes the weapon off; no refresh is scheduled
    // then.
    if (item == nullptr)
        return;

    GameObject* const prefab = NullCheck(item->get_Data())->get_Prefab();
    GameObject* const model = DerozEngine::StrictCast<GameObject>(Object::Instantiate(prefab));
    Transform* const transform = NullCheck(model)->get_transform();
    transform->SetParent(holder, true);
    // Position and scale are relative to the holder, so they are set after the parenting. The
    // scale comes from the prefab.
    transform->set_localPosition(DerozEngine::Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localScale(RequireAlive(prefab)->get_transform()->get_localScale());

    // The item must carry kind-3 data, as the palette is read from that type.
    auto* const palette = DerozEngine::StrictCast<gameplay::ItemDataKind3>(item->get_Data())->get_Payload();
    // The colourizer applies a palette it is given once its own members are
    // built; until then the palette is stored for its start.
    NullCheck(model->GetComponentInChildren<gameplay::PaletteColourizer>())->palette = palette;
    model->set_name(Name(literals::WeaponModelName));
    ScheduleEquipmentRefresh();
}

void PlayerWeapon::ScheduleEquipmentRefresh()
{
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(EquipmentRefresh::Shared(), nullptr, 0.0f);
}

System::Action<>* EquipmentRefresh::Shared()
{
    // Built on first use and shared by all refreshes. That works because Run keeps no state and
    // reads everything from the manager.
    if (s_Action == nullptr)
        s_Action = MethodAction(ManagedNew<EquipmentRefresh>(), "Run");
    return s_Action;
}

void EquipmentRefresh::Run()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    framework::GameStateManager* const state = RequireAlive(ManagerBehaviour::Instance->get_GameState());
    // The table is keyed by boxed integers, so each kind is boxed for its lookup. Kind 3 is left
    // out: EquipWeaponItem mounts that one itself.
    for (int32_t kind = 0; kind < 3; ++kind)
        state->EquipItem(NullCheck(state->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind)));
}

void PlayerWeapon::ResetForMenu()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    // Done before the rig test, so that a body without a rig is unlocked too.
    RequireAlive(ManagerBehaviour::Instance->get_PlayerInput())->SetTargetLocked(false);
    // The sink's own reset: its spawned object goes.
    if (Object::op_Implicit(sinkInstance))
        Object::Destroy(sinkInstance);
    sinkInstance = nullptr;
    // Models are only ever mounted on a tilt rig: a body without one has
    // none to clear.
    gameplay::PlayerTiltRig* const rig = GetComponentInChildren<gameplay::PlayerTiltRig>();
    if (!Object::op_Implicit(rig))
        return;
    DestroyGrandchildren(MountTransform(rig->get_MountA()));
    DestroyGrandchildren(MountTransform(rig->get_MountB()));
}

Transform* PlayerWeapon::GetBodyAnchor()
{
    return MountTransform(AnchorSet(this)->get_MountC());
}

Transform* PlayerWeapon::GetKind1Anchor(const int32_t mount)
{
    return MountChild(MountTransform(AnchorSet(this)->get_MountA()), mount == 0 ? literals::AnchorNameB : nullptr);
}

Transform* PlayerWeapon::GetKind2Anchor(const int32_t mount)
{
    const char* const names[] = {literals::AnchorNameC, literals::AnchorNameB, literals::AnchorNameA};
    // The range test guards the array: mount 1 reads names[1], while -1 or 3 passes no name and
    // gets the root.
    return MountChild(MountTransform(AnchorSet(this)->get_MountB()), mount >= 0 && mount <= 2 ? names[mount] : nullptr);
}

Object* PlayerWeapon::SpawnHitEffect()
{
    const int32_t count = effectPrefabs == nullptr ? 0 : effectPrefabs->Length();
    if (count < 1)
        return this;
    // The upper bound is exclusive: the last of several effects never shows.
    const int32_t index = DerozEngine::Random::Range(0, count - 1);
    return Object::Instantiate((*effectPrefabs)[index], get_transform()->get_position(),
                               DerozEngine::Quaternion::get_identity());
}

void PlayerWeapon::PlayHealEffect()
{
    // A weapon without a heal effect shows nothing; the heal goes on.
    DerozEngine::ParticleSystem* const particles = effect;
    if (!Object::op_Implicit(particles))
        return;
    // HideHealEffect leaves the object inactive between heals, so it is activated before the
    // particle is emitted.
    particles->get_gameObject()->SetActive(true);
    particles->Emit(1);
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "HideHealEffect"), nullptr, kHealEffectSeconds);
}

void PlayerWeapon::HideHealEffect()
{
    // Tested again here, as the effect may have been destroyed during the delay.
    if (Object::op_Implicit(effect))
        effect->get_gameObject()->SetActive(false);
}
} // namespace game
