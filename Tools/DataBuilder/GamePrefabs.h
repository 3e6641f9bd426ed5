#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Tools/DataBuilder/ManagedAssetFile.h"
#include "Tools/DataBuilder/SampleSounds.h"
#include "Tools/DataBuilder/SpriteAtlas.h"

class AudioClip;
class MonoScript;
class Shader;
namespace Deroz
{
class Material;
} // namespace Deroz
class ResourceManager;
class SerializedFileWriter;

// The game's prefabs, kept in "gameprefabs.assets" with the clips they play
// (their banks in "gameprefabs.resource"): game object hierarchies whose
// script components carry field values. Each prefab's root is listed in the
// resource table under "Prefabs/<name>", loaded with the file's scripts
// first; scenes written afterwards reference them (MapInto).
//
// Each area of the game adds its prefabs in a file of its own, through one
// function listed in the table of GamePrefabs.cpp (see README.md): make a
// root with MakePrefab, children with AddChild, native components with Add,
// script components with AddScript (the managed object it answers is the
// one written: set its fields), clips with AddSound, and reference other
// prefabs, components or clips from a field through Managed.
class GamePrefabs
{
public:
    static constexpr const char* kPrefabFile = "gameprefabs.assets";
    static constexpr const char* kSoundResource = "gameprefabs.resource";
    static constexpr const char* kResourcePrefix = "Prefabs/";
    static constexpr const char* kGameAssembly = "DerozGame.dll";

    GamePrefabs();
    GamePrefabs(const GamePrefabs&) = delete;
    GamePrefabs& operator=(const GamePrefabs&) = delete;
    ~GamePrefabs();

    using Area = bool (*)(GamePrefabs&);
    // Runs every area's function, then the further ones given; false, with
    // the failure printed, when one fails (a script's class missing from the
    // open assemblies, a name given twice, ...).
    bool MakeAssets(const std::vector<Area>& further = {});
    // Writes the prefab file and the clips' resource into the folder; false,
    // printed, when a file cannot be written or a clip does not encode.
    bool Write(const char* folder);
    // Lists each prefab in the resource table, mapped in its file's writer.
    void AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const;
    // Maps every object of the prefab file into another file's writer.
    void MapInto(SerializedFileWriter& writer) const;

    // A root game object of that name, active, at the origin; null, printed,
    // for a name another prefab has.
    Deroz::GameObject* MakePrefab(const char* name);
    Deroz::GameObject& AddChild(Deroz::GameObject& parent, const char* name,
                                const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    // A native component of class T on the game object.
    template <class T>
    T& Add(Deroz::GameObject& gameObject)
    {
        T* const component = static_cast<T*>(Create(T::kClassID));
        gameObject.AddComponentInternal(component);
        return *component;
    }
    // A script component of the managed class T (of the game's image unless
    // another assembly is named), its managed object constructed: the one
    // written, whose fields the caller sets. Null, printed, when the open
    // assemblies lack the class.
    template <class T>
    T* AddScript(Deroz::GameObject& gameObject, const char* assembly = kGameAssembly)
    {
        MonoBehaviour* const behaviour = AddScriptComponent(gameObject, T::s_Class, assembly);
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }
    // A generated tone's clip (its bank written with the prefab file).
    AudioClip& AddSound(const SampleSoundDescription& sound);
    // The same, also listed in the resource table under that path.
    AudioClip& AddListedSound(const char* path, const SampleSoundDescription& sound);
    // An asset made elsewhere (a texture, a sprite, ...), written into the
    // prefab file and destroyed with it; null stays null.
    template <class T>
    T* Keep(T* asset)
    {
        if (asset != nullptr)
            m_File.AddAsset(asset->GetInstanceID());
        return asset;
    }
    // A scriptable object asset of the managed class T (of the game's image),
    // named and listed in the resource table under "<folder>/<name>", its
    // script in the file; the caller sets its fields. Null, printed, when the
    // open assemblies lack the class.
    template <class T>
    T* MakeListedAsset(const char* folder, const char* name)
    {
        return static_cast<T*>(MakeListedScriptableObject(T::s_Class, folder, name));
    }
    // A script asset of the managed class T (of the game's image) on no game
    // object, named and kept in the file (an animator state's script); null,
    // printed, when the open assemblies lack the class.
    template <class T>
    MonoBehaviour* MakeScriptAsset(const char* name)
    {
        return MakeScriptAsset(T::s_Class, name);
    }
    // The built-in resources' sprite material, for sprite renderers.
    Deroz::Material& SpriteMaterial();
    // The drawn sprites' atlas pages, kept in the file with their sprites.
    SpriteAtlas& Atlas() { return m_Atlas; }
    // The particle renderers' material, made once and kept in the file: a
    // soft round dot times the particle colour, blended over the target;
    // null, printed, when it cannot be made.
    Deroz::Material* ParticleMaterial();
    // The built-in resources' shader under that local identifier
    // (BuiltinShaderResources), for materials of the prefab file.
    Shader& BuiltinShader(int64_t localIdentifier);

    // The managed object of an engine object made here, for a field.
    template <class T>
    static T* Managed(Object& object)
    {
        return static_cast<T*>(ManagedWrapper(object));
    }
    // The prefab of that name; null when none was made.
    Deroz::GameObject* Find(const char* name) const;
    // The file's scripts: a scene pointing at its prefabs preloads them, as
    // they must be in memory before the prefabs' behaviours are read.
    std::vector<Object*> Scripts() const;
    AudioClip* FindSound(const char* name) const;

private:
    Object* Create(int32_t classID);
    MonoBehaviour* AddScriptComponent(Deroz::GameObject& gameObject, ScriptingClass klass, const char* assembly);
    MonoScript* ScriptOf(ScriptingClass klass, const char* assembly);
    ScriptingObject MakeListedScriptableObject(ScriptingClass klass, const char* folder, const char* name);
    ScriptingObject MakeScriptableObject(ScriptingClass klass, const char* name);
    MonoBehaviour* MakeScriptAsset(ScriptingClass klass, const char* name);
    static ScriptingObject ManagedWrapper(Object& object);

    ManagedAssetFile m_File;
    std::map<std::string, MonoScript*> m_Scripts;
    std::vector<std::pair<std::string, int32_t>> m_Prefabs;
    // Assets listed under a path of their own.
    std::vector<std::pair<std::string, int32_t>> m_Listed;
    std::vector<std::pair<SampleSoundDescription, AudioClip*>> m_Sounds;
    // Stands for the built-in material in the file's pointers.
    BuiltObjects m_Externals;
    Deroz::Material* m_SpriteMaterial = nullptr;
    Deroz::Material* m_ParticleMaterial = nullptr;
    std::map<int64_t, Shader*> m_BuiltinShaders;
    SpriteAtlas m_Atlas;
};

// The areas' functions (GamePrefabs.cpp lists them): each makes its prefabs,
// false (printed) when one cannot be made.
bool AddGameplayPrefabs(GamePrefabs& prefabs);
bool AddWeaponPrefabs(GamePrefabs& prefabs);
bool AddDecorPrefabs(GamePrefabs& prefabs);
bool AddScenePrefabs(GamePrefabs& prefabs);
bool AddShopPrefabs(GamePrefabs& prefabs);
bool AddEnemyPrefabs(GamePrefabs& prefabs);
bool AddStagePrefabs(GamePrefabs& prefabs);
bool AddEffectPrefabs(GamePrefabs& prefabs);
bool AddSwarmPrefabs(GamePrefabs& prefabs);
bool AddBossPrefabs(GamePrefabs& prefabs);
bool AddFrameworkPrefabs(GamePrefabs& prefabs);
bool AddSceneryPrefabs(GamePrefabs& prefabs);
