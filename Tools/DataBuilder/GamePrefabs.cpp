/*
 * Collects the game's prefabs and the assets they use, and writes them as one prefab file with a
 * sound resource beside it. MakeAssets runs the area functions in order, and these call back into
 * this class to create objects, script components, sounds and materials, which are registered with
 * m_File as they are made. Prefabs are remembered by name and instance ID, which serves lookup,
 * the check for duplicates, the resource listing and the final cleanup. Write comes after all
 * assets are made, since it completes the clips before it writes the file. AddResourcesTo lets
 * another file's resource manager refer to the prefabs and listed assets by path.
 */
#include "Tools/DataBuilder/GamePrefabs.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/GameTutorialScene.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kParticleDotSide = 16;

// White, opaque in the middle and fading to clear at the rim.
std::vector<ColorRGBA32> ParticleDotPixels()
{
    std::vector<ColorRGBA32> pixels;
    const float half = 0.5f * float(kParticleDotSide);
    for (int y = 0; y < kParticleDotSide; ++y)
    {
        for (int x = 0; x < kParticleDotSide; ++x)
        {
            // Measured at the texel's centre and scaled so that the rim lies at distance 1. With a
            // half side of 8, x = 0 gives -0.9375 and x = 15 gives 0.9375, so the dot is
            // symmetric.
            const float dx = (float(x) + 0.5f) / half - 1.0f;
            const float dy = (float(y) + 0.5f) / half - 1.0f;
            const float fade = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            // Doubling the fade and capping it at 1 keeps the inner half of the radius fully
            // opaque, and the alpha falls to 0 over the outer half. At x = 14, y = 7 the distance
            // is about 0.815, the fade 0.185 and the alpha 94; in the corners the fade is held at
            // 0.
            pixels.emplace_back(255, 255, 255, uint8_t(std::lround(255.0f * std::fmin(1.0f, 2.0f * fade))));
        }
    }
    return pixels;
}

// Each area's prefabs, made in a file of its own (Game<Area>Prefabs.cpp).
constexpr GamePrefabs::Area kAreas[] = {
    &AddGameplayPrefabs,
    &AddWeaponPrefabs,
    &AddDecorPrefabs,
    &AddEnemyPrefabs,
    &AddStagePrefabs,
    &AddEffectPrefabs,
    &AddSwarmPrefabs,
    &AddBossPrefabs,
    &AddFrameworkPrefabs,
    &AddTutorialPrefabs,
    &AddSceneryPrefabs,
    &AddScenePrefabs,
    &AddShopPrefabs,
    // Last: it gives the prefabs made above their animators.
    &AddAnimatedPrefabs,
};
} // namespace

// The drawn sprites share 512 x 512 pages, 196 sprites a page.
GamePrefabs::GamePrefabs() : m_Atlas("GameArtAtlas", 512, GameArt::kSide, 2, [this](Texture2D& page) { Keep(&page); })
{
}

GamePrefabs::~GamePrefabs()
{
    // Each hierarchy whole; the file destroys the clips and the scripts.
    for (const auto& [name, instanceID] : m_Prefabs)
    {
        // Only roots are in the list, as children go with their parent. An ID whose object is
        // already gone gives null and is passed over.
        if (auto* const prefab = static_cast<Deroz::GameObject*>(Object::IDToPointer(instanceID)))
            DestroyGameObjectHierarchy(*prefab);
    }
}

bool GamePrefabs::MakeAssets(const std::vector<Area>& further)
{
    // The order matters, because an area can look up with Find only what earlier ones have made.
    // The first failure ends the run, and what was made until then stays until the destructor.
    for (const Area area : kAreas)
    {
        if (!area(*this))
            return false;
    }
    // These run after the whole table, so they can use its prefabs, but AddAnimatedPrefabs has
    // already run and does not see the prefabs they add.
    for (const Area area : further)
    {
        if (!area(*this))
            return false;
    }
    return true;
}

Object* GamePrefabs::Create(const int32_t classID)
{
    // Registered at once, so that the instance ID can be resolved and stored in references
    // straight away. Reset puts the fields at their defaults and therefore has to come before the
    // caller sets any of them.
    Object* const object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    object->Reset();
    m_File.AddAsset(object->GetInstanceID());
    return object;
}

Deroz::GameObject* GamePrefabs::MakePrefab(const char* const name)
{
    // The name is the key for Find and becomes part of the resource path, so it must be unique.
    // The check comes before anything is created, and a refused name leaves nothing behind in the
    // file.
    if (Find(name) != nullptr)
    {
        std::fprintf(stderr, "The prefab '%s' is made twice\n", name);
        return nullptr;
    }
    auto* const gameObject = static_cast<Deroz::GameObject*>(Create(Deroz::GameObject::kClassID));
    gameObject->SetName(name);
    // The transform joins at once because AddChild and ManagedTransform count on every object
    // having one.
    gameObject->AddComponentInternal(static_cast<Transform*>(Create(Transform::kClassID)));
    // Stored active, as its instances start; a script component joins it raw,
    // so nothing wakes here.
    gameObject->SetActive(true);
    // Only the root is recorded, which makes it findable, listed as a resource and destroyed at
    // the end.
    m_Prefabs.emplace_back(name, gameObject->GetInstanceID());
    return gameObject;
}

// Adds an object below one that already has a transform. The child is written to the file but not
// recorded in m_Prefabs: Find does not know it, its name may repeat, and it is destroyed with its
// root.
Deroz::GameObject& GamePrefabs::AddChild(Deroz::GameObject& parent, const char* const name, const Vector3f& position)
{
    auto* const gameObject = static_cast<Deroz::GameObject*>(Create(Deroz::GameObject::kClassID));
    auto* const transform = static_cast<Transform*>(Create(Transform::kClassID));
    gameObject->SetName(name);
    gameObject->AddComponentInternal(transform);
    gameObject->SetActive(true);
    transform->SetParent(static_cast<Transform*>(parent.QueryTransform()), kSetParentWithoutMessages);
    // Set after the parenting, so that the position is measured from the parent and the parenting
    // cannot alter it.
    transform->SetLocalPosition(position);
    return *gameObject;
}

std::vector<Object*> GamePrefabs::Scripts() const
{
    std::vector<Object*> scripts;
    for (const auto& [key, script] : m_Scripts)
        scripts.push_back(script);
    return scripts;
}

MonoScript* GamePrefabs::ScriptOf(const ScriptingClass klass, const char* const assembly)
{
    const char* const nameSpace = ScriptingClassGetNamespace(klass);
    const char* const className = ScriptingClassGetName(klass);
    // Assembly, namespace and class together form the key, so classes of the same name stay apart:
    // "SoundEffect" in namespace "game" of assembly "A" becomes "A:game.SoundEffect".
    const std::string key = std::string(assembly) + ":" + nameSpace + "." + className;
    // A reference to the map's own slot, so the script added below is cached by the assignment and
    // later components of the class share it.
    MonoScript*& script = m_Scripts[key];
    if (script == nullptr)
        script = m_File.AddScript(nameSpace, className, assembly, "prefabs");
    if (script == nullptr)
        m_Scripts.erase(key);
    return script;
}

MonoBehaviour* GamePrefabs::AddScriptComponent(Deroz::GameObject& gameObject, const ScriptingClass klass,
                                               const char* const assembly)
{
    // Looked up before the behaviour is created, so a class without a script leaves the game
    // object unchanged.
    MonoScript* const script = ScriptOf(klass, assembly);
    if (script == nullptr)
        return nullptr;
    const char* const className = ScriptingClassGetName(klass);
    // Attached raw: the builder writes the behaviour and never wakes it. Its
    // script makes the managed object, constructed, whose fields are written.
    auto* const behaviour = static_cast<MonoBehaviour*>(Create(MonoBehaviour::kClassID));
    // The script has to be set before GetInstance is asked for the managed object, as the script
    // determines its class.
    behaviour->SetScript(script->GetInstanceID());
    gameObject.AppendComponentRaw(behaviour);
    if (behaviour->GetInstance() == nullptr)
    {
        std::fprintf(stderr, "The prefabs' script '%s' made no managed object\n", className);
        return nullptr;
    }
    return behaviour;
}

// Makes a clip that can be referenced at once but has no sound data yet; Write fills that in from
// the description kept beside it. Names are not checked for duplicates.
AudioClip& GamePrefabs::AddSound(const SampleSoundDescription& sound)
{
    auto* const clip = static_cast<AudioClip*>(
        Object::CreateByClassID(AudioClip::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    clip->Reset();
    clip->SetName(sound.name.c_str());
    m_File.AddAsset(clip->GetInstanceID());
    m_Sounds.emplace_back(sound, clip);
    return *clip;
}

Deroz::Material& GamePrefabs::SpriteMaterial()
{
    if (m_SpriteMaterial == nullptr)
    {
        // This object only gives references an instance ID to point at. Registered as external, it
        // is written as a path and identifier in the player's built-in resources, and the material
        // itself is not copied into the prefab file. It is made once and shared by all sprite
        // renderers that ask for it.
        m_SpriteMaterial = m_Externals.Create<Deroz::Material>(Deroz::Material::kClassID);
        m_File.AddExternalObject(m_SpriteMaterial->GetInstanceID(), BuiltinResourceManager::kResourceFilePath,
                                 BuiltinShaderResources::kSpriteDefaultMaterialIdentifier);
    }
    return *m_SpriteMaterial;
}

Deroz::Material* GamePrefabs::ParticleMaterial()
{
    // Only success is remembered: after a failure the pointer is still null, so the next call
    // tries again and prints again.
    if (m_ParticleMaterial == nullptr)
    {
        Texture2D* const dot =
            Keep(MakeTexture("ParticleDot", kParticleDotSide, ParticleDotPixels(), kTexFilterBilinear));
        // Unlike the sprite material, this one is kept in the prefab file, along with its dot
        // texture; only its shader is external. Without the dot no material is made.
        m_ParticleMaterial =
            dot != nullptr ? Keep(MakeMaterial(&BuiltinShader(BuiltinShaderResources::kSpriteDefaultShaderIdentifier),
                                               "Particles", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), dot))
                           : nullptr;
        if (m_ParticleMaterial == nullptr)
            std::fprintf(stderr, "Could not make the particle material\n");
    }
    return m_ParticleMaterial;
}

Shader& GamePrefabs::BuiltinShader(const int64_t localIdentifier)
{
    // A reference into the map, so the assignment below also fills the cache, and each identifier
    // is registered as external once.
    Shader*& shader = m_BuiltinShaders[localIdentifier];
    if (shader == nullptr)
    {
        shader = m_Externals.Create<Shader>(Shader::kClassID);
        m_File.AddExternalObject(shader->GetInstanceID(), BuiltinResourceManager::kResourceFilePath, localIdentifier);
    }
    return *shader;
}

ScriptingObject GamePrefabs::ManagedWrapper(Object& object)
{
    return GetOrCreateScriptingWrapper(&object);
}

Deroz::GameObject* GamePrefabs::Find(const char* const name) const
{
    for (const auto& [prefab, instanceID] : m_Prefabs)
    {
        // Resolved through the ID, so a recorded prefab that has since been destroyed gives null,
        // just like an unknown name.
        if (prefab == name)
            return static_cast<Deroz::GameObject*>(Object::IDToPointer(instanceID));
    }
    return nullptr;
}

AudioClip& GamePrefabs::AddListedSound(const char* const path, const SampleSoundDescription& sound)
{
    AudioClip& clip = AddSound(sound);
    // The path is used as it stands, without the prefix that prefabs get, so it has to be the full
    // resource path.
    m_Listed.emplace_back(path, clip.GetInstanceID());
    return clip;
}

AudioClip* GamePrefabs::FindSound(const char* const name) const
{
    // In the order of adding, so of two sounds with the same name the earlier one is found.
    for (const auto& [sound, clip] : m_Sounds)
    {
        if (sound.name == name)
            return clip;
    }
    return nullptr;
}

bool GamePrefabs::Write(const char* const folder)
{
    // With no sounds, no sound resource is written and only the prefab file is made.
    if (!m_Sounds.empty())
    {
        std::vector<SampleSoundDescription> sounds;
        // The same order as m_Sounds, because regions are matched to clips by index further down.
        for (const auto& [sound, clip] : m_Sounds)
            sounds.push_back(sound);
        std::vector<SoundBankRegion> regions;
        if (!WriteSampleSoundResource(AppendPathName(folder, kSoundResource).c_str(), sounds, regions))
            return false;
        // Has to happen before the prefab file is written, since the clips are stored in it with
        // the place of their data. They get the bare resource name, not the folder, so the two
        // files can be moved together.
        for (size_t i = 0; i < m_Sounds.size(); ++i)
            DescribeSampleClip(*m_Sounds[i].second, m_Sounds[i].first, kSoundResource, regions[i]);
    }
    return m_File.Write(folder, kPrefabFile);
}

void GamePrefabs::AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const
{
    // The writer has to know the prefab file first, so that the entries added below can be written
    // as references into it.
    MapInto(writer);
    for (const auto& [name, instanceID] : m_Prefabs)
        m_File.AddResource(manager, (std::string(kResourcePrefix) + name).c_str(), instanceID);
    for (const auto& [path, instanceID] : m_Listed)
        m_File.AddResource(manager, path.c_str(), instanceID);
}

// Makes an asset of a class from the game assembly and returns its managed object, ready for its
// fields to be set. The asset is stored in the prefab file but has no resource path, so it is
// reached through references unless it is listed as well.
ScriptingObject GamePrefabs::MakeScriptableObject(const ScriptingClass klass, const char* const name)
{
    // The script first: the object made afterwards finds it and stores it.
    if (ScriptOf(klass, kGameAssembly) == nullptr)
        return nullptr;
    auto* const asset = static_cast<DerozEngine::ScriptableObject*>(
        DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(klass)));
    if (asset == nullptr)
    {
        std::fprintf(stderr, "The prefabs' asset '%s' made no managed object\n", name);
        return nullptr;
    }
    asset->set_name(System::String::NewUtf8(name));
    // Registered under the instance ID of the engine object behind the managed one, as it is the
    // engine object that gets written.
    m_File.AddAsset(asset->GetInstanceID());
    return asset;
}

ScriptingObject GamePrefabs::MakeListedScriptableObject(const ScriptingClass klass, const char* const folder,
                                                        const char* const name)
{
    auto* const asset = static_cast<DerozEngine::ScriptableObject*>(MakeScriptableObject(klass, name));
    // Folder and name make up the path: "Items" and "Sword" are listed as "Items/Sword". An asset
    // that could not be made is not listed, and the caller gets null.
    if (asset != nullptr)
        m_Listed.emplace_back(std::string(folder) + "/" + name, asset->GetInstanceID());
    return asset;
}

MonoBehaviour* GamePrefabs::MakeScriptAsset(const ScriptingClass klass, const char* const name)
{
    auto* const asset = static_cast<DerozEngine::ScriptableObject*>(MakeScriptableObject(klass, name));
    // The engine stores a scriptable object as a MonoBehaviour without a game object, which is why
    // the ID can be resolved to that type. Use this form when the engine object is needed and not
    // the managed one.
    return asset != nullptr ? static_cast<MonoBehaviour*>(Object::IDToPointer(asset->GetInstanceID())) : nullptr;
}

void GamePrefabs::MapInto(SerializedFileWriter& writer) const
{
    // AddExternal enters the prefab file in the writer's list of outside files, and its result
    // tells m_File which entry its objects are to be mapped to.
    m_File.MapInto(writer, writer.AddExternal(kPrefabFile));
}
