#include "Tools/DataBuilder/GameStagePrefabs.h"

#include "Game/Gameplay/Levels/LevelEnd.h"
#include "Game/Shared/SoundEffect.h"
#include "Managed/Engine/AudioSource.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tools/DataBuilder/GamePrefabs.h"

bool AddStagePrefabs(GamePrefabs& prefabs)
{
    Deroz::GameObject* const levelEnd = prefabs.MakePrefab(kLevelEndPrefabName);
    if (levelEnd == nullptr)
        return false;
    ::AudioSource& source = prefabs.Add<::AudioSource>(*levelEnd);
    source.m_PlayOnAwake = false;
    source.m_BypassReverbZones = true;
    game::SoundEffect* const sound = prefabs.AddScript<game::SoundEffect>(*levelEnd);
    if (sound == nullptr || prefabs.AddScript<game::gameplay::LevelEndTrigger>(*levelEnd) == nullptr ||
        prefabs.AddScript<game::gameplay::PanelOpener>(*levelEnd) == nullptr)
        return false;
    sound->source = GamePrefabs::Managed<DerozEngine::AudioSource>(source);
    return true;
}
