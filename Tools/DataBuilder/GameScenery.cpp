#include "Tools/DataBuilder/GameScenery.h"

#include <cstdio>
#include <vector>

#include "Game/Gameplay/Effects/ScreenOverlayFade.h"
#include "Game/Gameplay/Effects/Spinner.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Scenery/QualitySwitch.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/DerozPropertySheet.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/GameDecorPrefabs.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kQualityDecorPrefabName = "QualityDecor";
constexpr const char* kScreenOverlayPrefabName = "ScreenOverlay";
constexpr const char* kScenerySourcesName = "ScenerySources";
constexpr int kSpriteSide = 4;
// The overlay covers the orthographic view (10 units high) at any aspect up
// to 3:1, with room for the camera's follow.
constexpr float kOverlayWidth = 36.0f;
constexpr float kOverlayHeight = 14.0f;
// The overlay's shown colour and amount: the material's saved values, which
// the fade takes at wake.
const ColorRGBAf kOverlayColour(1.0f, 0.85f, 0.3f, 1.0f);
constexpr float kOverlayAmount = 0.35f;
constexpr float kHaloSpin = 90.0f;
// With the follow rate 0.4 and an orthographic size of 5: camera goals of
// -0.2 of the target's y and -0.25 of its x.
constexpr float kFollowVerticalRange = 0.4f;
constexpr float kFollowHorizontalRange = 0.625f;

struct Placement
{
    const char* prefab;
    Vector3f position;
};
// The chain starts left of the view and glides in to its left edge.
const Placement kPlacements[] = {
    {kSceneryPrefabName, Vector3f(0.0f, 0.0f, 0.0f)},
    {kEdgeChainPrefabName, Vector3f(-16.0f, 2.5f, 0.0f)},
    {kQualityDecorPrefabName, Vector3f(0.0f, 0.0f, 0.0f)},
    {kScreenOverlayPrefabName, Vector3f(0.0f, 0.0f, 0.0f)},
};

SpriteRenderer& AddSpriteRenderer(GamePrefabs& prefabs, Deroz::GameObject& gameObject, Sprite& sprite,
                                  Deroz::Material& material)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
    return renderer;
}

System::ArrayOf<DerozEngine::GameObject*>* OneObject(Deroz::GameObject& gameObject)
{
    auto* const array =
        System::ArrayOf<DerozEngine::GameObject*>::From(System::Array::New(DerozEngine::GameObject::s_Class, 1));
    (*array)[0] = GamePrefabs::Managed<DerozEngine::GameObject>(gameObject);
    return array;
}

// The quality switch: a far planet shown above quality 0, a particle system
// at quality 2, both drawn with the background's decorations.
bool AddQualityDecor(GamePrefabs& prefabs)
{
    Sprite* const planet = MakeArtSprite(prefabs, "FarPlanetRock", ColorRGBA32(120, 100, 170, 255), 1.0f);
    if (planet == nullptr)
        return false;
    Deroz::GameObject* const root = prefabs.MakePrefab(kQualityDecorPrefabName);
    if (root == nullptr)
        return false;
    Deroz::GameObject& low = prefabs.AddChild(*root, "LowDetail", Vector3f(3.0f, 3.5f, 0.0f));
    AddSpriteRenderer(prefabs, low, *planet, prefabs.SpriteMaterial()).SetSortingLayerName(game::literals::BandName1);
    Deroz::GameObject& high = prefabs.AddChild(*root, "HighDetail", Vector3f(-3.0f, 3.5f, 0.0f));
    AddParticles(prefabs, high, game::literals::BandName1);
    auto* const qualitySwitch = prefabs.AddScript<game::gameplay::QualitySwitch>(*root);
    if (qualitySwitch == nullptr)
        return false;
    qualitySwitch->shownAboveLowQuality = OneObject(low);
    qualitySwitch->shownAtHighQuality = OneObject(high);
    return true;
}

// The overlay: a view-wide sprite in the overlay material, its renderer off;
// the effect shown with it spins its child "Halo".
bool AddScreenOverlay(GamePrefabs& prefabs, Sprite& sprite)
{
    Deroz::Material* const material =
        prefabs.Keep(MakeMaterial(&prefabs.BuiltinShader(BuiltinShaderResources::kScreenOverlayShaderIdentifier),
                                  "ScreenOverlay", kOverlayColour, nullptr));
    if (material == nullptr)
        return false;
    material->GetSavedProperties().GetFloatsMap()[FastPropertyName(game::literals::OverlayAmountProperty).index] =
        kOverlayAmount;

    Deroz::GameObject* const root = prefabs.MakePrefab(kScreenOverlayPrefabName);
    if (root == nullptr)
        return false;
    static_cast<Transform*>(root->QueryTransform())->SetLocalScale(Vector3f(kOverlayWidth, kOverlayHeight, 1.0f));
    SpriteRenderer& renderer = AddSpriteRenderer(prefabs, *root, sprite, *material);
    renderer.SetEnabled(false);
    renderer.SetSortingOrder(1000);
    auto* const halo = prefabs.AddScript<game::gameplay::Spinner>(prefabs.AddChild(*root, "Halo"));
    auto* const fade = prefabs.AddScript<game::gameplay::ScreenOverlayFade>(*root);
    if (halo == nullptr || fade == nullptr)
        return false;
    halo->spinSpeed = kHaloSpin;
    halo->set_enabled(false);
    fade->effect = halo;
    return true;
}

// The hierarchy's objects in writing order: each game object, its
// components, then its children's.
void CollectHierarchy(Deroz::GameObject& gameObject, std::vector<Object*>& objects)
{
    objects.push_back(&gameObject);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(i))
            objects.push_back(component);
    }
    const Transform* const transform = static_cast<const Transform*>(gameObject.QueryTransform());
    for (size_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        CollectHierarchy(transform->GetChild(i)->GetGameObject(), objects);
}

// A copy of the prefab's hierarchy, not set up, its script components bound
// to their scripts before their fields are copied.
Deroz::GameObject* CopyPrefab(Deroz::GameObject& prefab)
{
    const CloneHooks previous = GetCloneHooks();
    SetCloneHooks(CloneHooks{[](const Object& source, Object& clone)
                             {
                                 if (source.IsScriptBacked() && clone.IsScriptBacked())
                                     static_cast<MonoBehaviour&>(clone).CopyScriptFrom(
                                         static_cast<const MonoBehaviour&>(source));
                             }});
    CloneRemapTable table(MemoryLabel::TempAlloc);
    Object* const copy = CloneObject(prefab, table);
    SetCloneHooks(previous);
    return CastToGameObject(copy);
}
// The spawner's sources, copied as children of the holder and named by its
// arrays in place of the prefab file's: a scene object holding prefab-file
// game objects only in script fields lets the unload of unused assets, which
// runs as the scene loads, take their components from under them.
std::vector<Deroz::GameObject*> CopySpawnerSources(game::gameplay::ParallaxSpawner& spawner, Deroz::GameObject& holder)
{
    std::vector<Deroz::GameObject*> made;
    for (System::ArrayOf<DerozEngine::GameObject*>** const list :
         {&spawner.prefabs0, &spawner.prefabs1, &spawner.prefabs2, &spawner.prefabs3, &spawner.prefabs4})
    {
        if (*list == nullptr)
            continue;
        auto* const copies = System::ArrayOf<DerozEngine::GameObject*>::From(
            System::Array::New(DerozEngine::GameObject::s_Class, (*list)->Length()));
        for (int32_t i = 0; i < (*list)->Length(); ++i)
        {
            DerozEngine::GameObject* const source = (**list)[i];
            auto* const native = source != nullptr ? static_cast<Deroz::GameObject*>(source->GetCachedPtr()) : nullptr;
            Deroz::GameObject* const copy = native != nullptr ? CopyPrefab(*native) : nullptr;
            if (copy == nullptr)
                continue;
            copy->SetName(native->GetName());
            static_cast<Transform*>(copy->QueryTransform())
                ->SetParent(static_cast<Transform*>(holder.QueryTransform()), kSetParentWithoutMessages);
            (*copies)[i] = GamePrefabs::Managed<DerozEngine::GameObject>(*copy);
            made.push_back(copy);
        }
        *list = copies;
    }
    return made;
}

// The copy keeps the prefab file's script (its fields were read through it);
// the scene's script of the class is written in its place.
void UseSceneScript(const MonoBehaviour& behaviour, SerializedFileWriter& writer, const SceneScriptLookup& sceneScript)
{
    const MonoScript* const prefabScript = behaviour.GetScript();
    MonoScript* const script =
        prefabScript != nullptr ? sceneScript(prefabScript->GetScriptClassName().c_str()) : nullptr;
    if (script == nullptr || !writer.MapLike(prefabScript->GetInstanceID(), script->GetInstanceID()))
        std::fprintf(stderr, "The game scene has no script for a component of '%s'\n",
                     behaviour.GetGameObjectPtr() != nullptr ? behaviour.GetGameObjectPtr()->GetName() : "?");
}
} // namespace

bool AddSceneryPrefabs(GamePrefabs& prefabs)
{
    const std::vector<ColorRGBA32> pixels(kSpriteSide * kSpriteSide, ColorRGBA32(255, 255, 255, 255));
    Texture2D* const texture = prefabs.Keep(MakeTexture("SceneryTexture", kSpriteSide, pixels, kTexFilterNearest));
    Sprite* const sprite = texture != nullptr
                               ? prefabs.Keep(MakeWholeTextureSprite("ScenerySprite", texture, float(kSpriteSide)))
                               : nullptr;
    return sprite != nullptr && AddQualityDecor(prefabs) && AddScreenOverlay(prefabs, *sprite);
}

void PlaceGameScenery(BuiltObjects& objects, const GamePrefabs& prefabs, SerializedFileWriter& writer,
                      int64_t& localIdentifier, const SceneScriptLookup& sceneScript, MonoBehaviour& scroller)
{
    // The camera drifts against the player's target by a fifth of it up and
    // down and by a quarter of it sideways; later layers scroll faster.
    if (auto* const background =
            DerozEngine::SoftCast<game::BackgroundScroller>(static_cast<System::Object*>(scroller.GetInstance())))
    {
        background->verticalRange = kFollowVerticalRange;
        background->horizontalRange = kFollowHorizontalRange;
        background->scrollSpeedKind0 = 0.01f;
        background->scrollSpeedKind1 = 0.02f;
        background->scrollSpeedKind2 = 0.03f;
        background->scrollSpeedKind3 = 0.01f;
    }

    const auto write = [&](Deroz::GameObject& copy)
    {
        std::vector<Object*> hierarchy;
        CollectHierarchy(copy, hierarchy);
        for (Object* const object : hierarchy)
        {
            object->SetHideFlags(0);
            objects.Keep(*object);
            if (object->IsScriptBacked())
                UseSceneScript(static_cast<const MonoBehaviour&>(*object), writer, sceneScript);
            writer.AddObject(*object, localIdentifier++);
        }
    };
    for (const Placement& placement : kPlacements)
    {
        Deroz::GameObject* const prefab = prefabs.Find(placement.prefab);
        Deroz::GameObject* const copy = prefab != nullptr ? CopyPrefab(*prefab) : nullptr;
        if (copy == nullptr)
        {
            std::fprintf(stderr, "The game scene's prefab '%s' could not be placed\n", placement.prefab);
            continue;
        }
        copy->SetName(placement.prefab);
        static_cast<Transform*>(copy->QueryTransform())->SetLocalPosition(placement.position);
        // The spawner's sources under "ScenerySources", inactive.
        for (int i = 0; i < copy->GetComponentCount(); ++i)
        {
            auto* const behaviour = dynamic_cast<MonoBehaviour*>(copy->GetComponentPtrAtIndex(i));
            auto* const spawner = behaviour != nullptr ? DerozEngine::SoftCast<game::gameplay::ParallaxSpawner>(
                                                             static_cast<System::Object*>(behaviour->GetInstance()))
                                                       : nullptr;
            if (spawner == nullptr)
                continue;
            Deroz::GameObject* const holder = MakeGameObject(objects, kScenerySourcesName, writer, localIdentifier);
            holder->SetActive(false);
            for (Deroz::GameObject* const source : CopySpawnerSources(*spawner, *holder))
                write(*source);
        }
        write(*copy);
    }
}

void AddGameSceneryTagsAndLayers(TagManager& tags)
{
    tags.RegisterTag(TagManager::kFirstUserTag, game::literals::LongTravelTag);
    tags.RegisterLayer(kOverlayLayer, game::literals::OverlayHiddenLayerName);
    for (const char* const name : {game::literals::BandName1, game::literals::BandName2, game::literals::BandName3,
                                   game::literals::BandName4, game::literals::ChainSortingLayerName})
        tags.AddSortingLayer(name, tags.GetDefaultSortingLayerIndex());
}
