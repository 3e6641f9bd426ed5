/*
 * Builds the prefab for a level's end and the sink prefab for the player's weapon, then adjusts a
 * player object that already carries its scripts. AddStagePrefabs must succeed before
 * SetUpPlayerRunEnd, which looks the sink up by name in the same GamePrefabs. The two player
 * functions walk the components and change fields on the managed instances behind them.
 */
#include "Tools/DataBuilder/GameStagePrefabs.h"

#include "Game/Gameplay/Levels/LevelEndTrigger.h"
#include "Game/Gameplay/Levels/PanelOpener.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Tools/DataBuilder/GamePrefabs.h"

bool AddStagePrefabs(GamePrefabs& prefabs)
{
    Deroz::GameObject* const levelEnd = prefabs.MakePrefab(kLevelEndPrefabName);
    if (levelEnd == nullptr)
        return false;
    ::AudioSource& source = prefabs.Add<::AudioSource>(*levelEnd);
    // Left on, the source would start as soon as the object wakes in a level.
    source.m_PlayOnAwake = false;
    source.m_BypassReverbZones = true;
    game::SoundEffect* const sound = prefabs.AddScript<game::SoundEffect>(*levelEnd);
    if (sound == nullptr || prefabs.AddScript<game::gameplay::LevelEndTrigger>(*levelEnd) == nullptr ||
        prefabs.AddScript<game::gameplay::PanelOpener>(*levelEnd) == nullptr)
        return false;
    // The script holds a managed reference to the source added above on the same object.
    sound->source = GamePrefabs::Managed<DerozEngine::AudioSource>(source);
    // The sink gets no components here; the weapon needs just an object to refer to.
    return prefabs.MakePrefab(kPlayerSinkPrefabName) != nullptr;
}

void SetUpPlayerRunEnd(Deroz::GameObject& player, const GamePrefabs& prefabs)
{
    for (int index = 0; index < player.GetComponentCount(); ++index)
    {
        // Native components such as the transform fail this cast and leave the instance null, so
        // only scripts can match.
        auto* const behaviour = dynamic_cast<MonoBehaviour*>(player.GetComponentPtrAtIndex(index));
        System::Object* const instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        auto* const weapon = DerozEngine::SoftCast<game::PlayerWeapon>(instance);
        Deroz::GameObject* const sink = prefabs.Find(kPlayerSinkPrefabName);
        // Without the sink the field keeps its value and the caller is not told.
        if (weapon != nullptr && sink != nullptr)
            weapon->sinkPrefab = GamePrefabs::Managed<DerozEngine::GameObject>(*sink);
    }
}

void SetUpPlayerDamage(Deroz::GameObject& player)
{
    for (int index = 0; index < player.GetComponentCount(); ++index)
    {
        auto* const behaviour = dynamic_cast<MonoBehaviour*>(player.GetComponentPtrAtIndex(index));
        System::Object* const instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (auto* const character = DerozEngine::SoftCast<game::framework::PlayerCharacter>(instance))
            character->DamageImmune = false;
    }
}
