// The built project settings' sorting layers and the layers and materials the
// game's scenery and decoration renderers draw with.

#include <gtest/gtest.h>

#include <string>

#include "Game/Gameplay/Background/Decoration.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Data/GamePrefabDataTest.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameDecorPrefabs.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GameSwarmPrefabs.h"

namespace
{
using DerozEngine::SortingLayer;

// A null managed string turns into "(null)", so a missing name fails a comparison or shows up in a
// message without being converted.
std::string Utf8(System::String* const text)
{
    return text != nullptr ? DerozGame::Utf8Text(text) : std::string("(null)");
}

// The tests read id 0 in two ways, as Default's own id and as the answer for a name with no layer.
// A caller that compares against a looked-up id should therefore first know that it is not 0.
int32_t LayerID(const char* const name)
{
    return SortingLayer::NameToID(System::String::NewUtf8(name));
}

// The particle system's renderer draws in the game's particle material, the
// soft dot times the particle colour: its object holds one renderer so drawn
// (beside a sprite renderer on some). Null when it has none.
DerozEngine::Renderer* ParticleRenderer(DerozEngine::GameObject* const holder)
{
    // Only the one system this lookup returns is examined. A second particle system elsewhere
    // under the holder would go unnoticed.
    auto* const system = holder->GetComponentInChildren<DerozEngine::ParticleSystem>(true);
    if (system == nullptr)
        return nullptr;
    System::ArrayOf<DerozEngine::Renderer*>* const renderers = system->GetComponents<DerozEngine::Renderer>();
    DerozEngine::Renderer* found = nullptr;
    for (int32_t i = 0; i < renderers->Length(); ++i)
    {
        DerozEngine::Material* const material = (*renderers)[i]->get_material();
        DerozEngine::Texture* const texture = material != nullptr ? material->get_mainTexture() : nullptr;
        // The material is recognised by the name of its main texture, not by identity, so renaming
        // that texture in the built data makes this search come back empty. A renderer without a
        // material or a texture is passed over.
        if (texture != nullptr && Utf8(texture->get_name()) == "ParticleDot")
        {
            // A second match gives null as well, so null means none or more than one. The callers'
            // messages say "one renderer" for that reason.
            if (found != nullptr)
                return nullptr;
            found = (*renderers)[i];
        }
    }
    return found;
}

// The expectation is not fatal, so a loop over many prefabs goes on and reports each failing one
// by its own label.
void ExpectParticleMaterial(DerozEngine::GameObject* const holder, const std::string& what)
{
    EXPECT_NE(ParticleRenderer(holder), nullptr) << what << ": one renderer in the particle material";
}

TEST_F(GamePrefabDataTests, TheScenerysSortingLayersAreDefinedBackToFrontBehindDefaultAndItsSpritesResolveThem)
{
    const char* const backToFront[] = {game::literals::BandName1, game::literals::BandName2, game::literals::BandName3,
                                       game::literals::BandName4, game::literals::ChainSortingLayerName};
    // The count starts one below the first expected value because it is raised before each
    // comparison: -5 for the first name, then -4, -3 and -2, and -1 for the fifth.
    int32_t value = -6;
    for (const char* const name : backToFront)
    {
        const int32_t id = LayerID(name);
        EXPECT_NE(id, 0) << name << " is defined";
        // The raise happens once per name even when a check fails, so one wrong layer does not
        // shift the values expected of those after it.
        EXPECT_EQ(SortingLayer::GetLayerValueFromID(id), ++value) << name;
    }
    // This also pins the length of the list: a sixth name would end at 0 and no longer lie behind
    // Default.
    EXPECT_EQ(value, -1) << "the last behind Default, which the actors and the overlay draw on";

    // A source placed on each band draws on the band's layer.
    DerozEngine::GameObject* const scenery = LoadPrefab(kSceneryPrefabName);
    ASSERT_NE(scenery, nullptr);
    auto* const spawner = scenery->GetComponent<game::gameplay::ParallaxSpawner>();
    ASSERT_NE(spawner, nullptr);
    // The first and the last band stand for the rest; the ones between are covered only by the
    // layer values above.
    for (const char* const band : {game::literals::BandName1, game::literals::BandName4})
    {
        DerozEngine::Transform* const bandTransform = scenery->get_transform()->Find(System::String::NewUtf8(band));
        ASSERT_NE(bandTransform, nullptr) << band;
        // A copy is placed, so the layer is changed on the copy and the loaded prefab keeps its
        // own for later tests.
        auto* const placed = DerozEngine::Object::Instantiate((*spawner->prefabs0)[0]);
        game::gameplay::ParallaxSpawner::ApplySortingLayer(placed, bandTransform);
        auto* const sprite = placed->GetComponent<DerozEngine::SpriteRenderer>();
        EXPECT_EQ(sprite->get_sortingLayerID(), LayerID(band)) << band;
        EXPECT_EQ(Utf8(sprite->get_sortingLayerName()), band);
        // Removed at once, since no frame runs here that would carry out a deferred destroy.
        DerozEngine::Object::DestroyImmediate(placed);
    }
    // The ground strip's tile is built on the nearest band's layer.
    DerozEngine::Transform* const rows = scenery->get_transform()->Find(System::String::NewUtf8("Rows"));
    ASSERT_NE(rows, nullptr);
    // Only the first row is read, so "Rows" needs at least one child with a sprite renderer.
    EXPECT_EQ(rows->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>()->get_sortingLayerID(),
              LayerID(game::literals::BandName4));
}

TEST_F(GamePrefabDataTests, DecorationsDrawOnTheFarthestLayerAndTheirParticlesInTheParticleMaterial)
{
    using game::gameplay::DecorationDefinition;
    const int32_t far = LayerID(game::literals::BandName1);
    // Fatal on purpose: with 0 here, a renderer left on Default would match the expected layer and
    // the checks below would pass for the wrong reason.
    ASSERT_NE(far, 0);
    for (const char* const folder : {game::literals::DecorationPiecesPath, game::literals::DecorationDetailsPath,
                                     game::literals::DecorationAccentsPath, game::literals::DecorationLandmarksPath})
    {
        System::ArrayOf<DecorationDefinition*>* const set = LoadFolder<DecorationDefinition>(folder);
        ASSERT_NE(set, nullptr) << folder;
        // An empty folder would skip the loop and pass with nothing checked.
        ASSERT_GT(set->Length(), 0) << folder;
        for (int32_t i = 0; i < set->Length(); ++i)
        {
            DecorationDefinition* const definition = (*set)[i];
            const int32_t kind = definition->get_Kind();
            for (DerozEngine::GameObject* const prefab :
                 {definition->get_DefaultPrefab(), definition->get_DeepPrefab(), definition->get_ShallowPrefab()})
            {
                // A definition may leave out one of its three variants; a null one is skipped, not
                // counted as a failure.
                if (prefab == nullptr)
                    continue;
                const std::string what = std::string(folder) + " " + Utf8(prefab->get_name());
                System::ArrayOf<DerozEngine::Renderer*>* const renderers =
                    prefab->GetComponentsInChildren<DerozEngine::Renderer>(true);
                // The next line reads element 0, so a wrong count has to stop the test. With a
                // single renderer per prefab, the particle check for kinds 0 and 3 must find that
                // very one.
                ASSERT_EQ(renderers->Length(), 1) << what;
                EXPECT_EQ((*renderers)[0]->get_sortingLayerID(), far) << what;
                if (kind == 0 || kind == 3)
                    ExpectParticleMaterial(prefab, what);
            }
        }
    }

    DerozEngine::GameObject* const decor = LoadPrefab("QualityDecor");
    ASSERT_NE(decor, nullptr);
    ExpectParticleMaterial(decor, "the high detail");
    System::ArrayOf<DerozEngine::Renderer*>* const renderers =
        decor->GetComponentsInChildren<DerozEngine::Renderer>(true);
    // Both renderers count, the particle one found above and its companion, so neither may be left
    // on a nearer layer.
    ASSERT_EQ(renderers->Length(), 2);
    for (int32_t i = 0; i < renderers->Length(); ++i)
        EXPECT_EQ((*renderers)[i]->get_sortingLayerID(), far) << i;
}

TEST_F(GamePrefabDataTests, TheEffectsParticlesDrawInTheParticleMaterialOnTheActorsLayer)
{
    for (const char* const name : {kBeamSparkPrefabName, kExplosionPrefabName, kSparkPrefabName, kDamageAuraPrefabName,
                                   kPlayerMissilePrefabName, kClawArmPrefabName})
    {
        DerozEngine::GameObject* const prefab = LoadPrefab(name);
        ASSERT_NE(prefab, nullptr) << name;
        DerozEngine::Renderer* const renderer = ParticleRenderer(prefab);
        ASSERT_NE(renderer, nullptr) << name << ": one renderer in the particle material";
        // Id 0 is Default, where the actors draw. Only the particle renderer is compared; other
        // renderers on these prefabs are not looked at.
        EXPECT_EQ(renderer->get_sortingLayerID(), 0) << name;
    }
}
} // namespace
