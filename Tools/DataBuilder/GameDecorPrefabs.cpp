/*
 * Builds the prefabs and listed assets behind a level's background: decoration definitions with
 * the prefabs they refer to, one colour palette per level, the edge chain and the scenery.
 * AddDecorPrefabs drives it all, and the helpers above it each make one kind of object through the
 * GamePrefabs they are given. One rock sprite, made first, is shared by the pieces, the details
 * and the scenery. A step that fails yields null or false, which ends the build at once; what was
 * made before it stays in the GamePrefabs.
 */
#include "Tools/DataBuilder/GameDecorPrefabs.h"

#include <string>
#include <vector>

#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Gameplay/Effects/EdgeLineChain.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"

namespace
{
using game::gameplay::DecorationDefinition;

// The background's decorations draw behind everything else, the scenery's
// ground strip in front of its bands.
constexpr const char* kDecorationSortingLayer = game::literals::BandName1;
// The same literal also names the scenery's fourth band child, so changing it moves the ground
// strip's layer and renames that child together.
constexpr const char* kGroundSortingLayer = game::literals::BandName4;

// The ground strip's rocks, dark against the sky.
const ColorRGBAf kGroundColour(0.3f, 0.27f, 0.42f, 1.0f);

// Adds a renderer that draws the sprite with the shared sprite material and returns it, so that a
// caller can chain a colour or sorting order onto it. With a null sorting layer the renderer keeps
// the layer it was created with.
SpriteRenderer& AddLayeredSprite(GamePrefabs& prefabs, Deroz::GameObject& gameObject, Sprite& sprite,
                                 const char* const sortingLayer = nullptr)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    // The material count is set first so that slot 0 exists when the material is put into it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
    if (sortingLayer != nullptr)
        renderer.SetSortingLayerName(sortingLayer);
    return renderer;
}

// Passes null through, so a prefab builder's result can be wrapped directly and the failure tested
// once, on the field that received it.
DerozEngine::GameObject* Managed(Deroz::GameObject* const gameObject)
{
    return gameObject != nullptr ? GamePrefabs::Managed<DerozEngine::GameObject>(*gameObject) : nullptr;
}

// A prefab with the sprite on its root, or on its one child.
Deroz::GameObject* SpritePrefab(GamePrefabs& prefabs, const std::string& name, Sprite& sprite, const bool onChild,
                                const char* const sortingLayer = nullptr)
{
    Deroz::GameObject* const root = prefabs.MakePrefab(name.c_str());
    if (root != nullptr)
        AddLayeredSprite(prefabs, onChild ? prefabs.AddChild(*root, "Sprite") : *root, sprite, sortingLayer);
    return root;
}

// A decoration's prefab with a particle system on its root, or on its one
// child.
Deroz::GameObject* ParticlePrefab(GamePrefabs& prefabs, const std::string& name, const bool onChild)
{
    // Null when the prefab cannot be made; the sprite is then skipped and the caller sees the
    // null.
    Deroz::GameObject* const root = prefabs.MakePrefab(name.c_str());
    if (root != nullptr)
        AddParticles(prefabs, onChild ? prefabs.AddChild(*root, "Particles") : *root, kDecorationSortingLayer);
    return root;
}

// Kind selects the definition class, and name is the asset's name within the folder. The result
// may be null, so callers test it before writing to its fields.
template <class Kind>
Kind* Definition(GamePrefabs& prefabs, const char* const folder, const std::string& name)
{
    return prefabs.MakeListedAsset<Kind>(folder, name.c_str());
}

// Entry i of level l: muted colours that differ by level; the particle
// entries (0 to 3 and 10 to 13) half transparent.
DerozEngine::Color PaletteEntry(const int level, const int entry)
{
    // Wraps the value into the palette size and scales it to 0 to 1, so red stays within 0.25 to
    // 0.75, green within 0.3 to 0.7 and blue within 0.35 to 0.85. Level 0, entry 0 gives steps of
    // 0 and so (0.25, 0.3, 0.35) with alpha 0.6.
    const auto step = [](const int value) { return float(value % kDecorPaletteSize) / float(kDecorPaletteSize - 1); };
    const bool particle = entry <= 3 || (entry >= 10 && entry <= 13);
    return DerozEngine::Color{0.25f + 0.5f * step(entry * 7 + level * 5), 0.3f + 0.4f * step(entry * 11 + level * 3),
                              0.35f + 0.5f * step(entry * 13 + level * 7), particle ? 0.6f : 1.0f};
}
// The chain: a kinematic root drifting its links, each a line renderer and
// an edge collider a unit apart, with a steel ring over the joint that its
// segment starts from (on the chain's layer, over the segments).
const ColorRGBA32 kChainStartColour(150, 160, 180, 255);
const ColorRGBA32 kChainEndColour(95, 105, 125, 255);
constexpr float kChainWidth = 0.14f;
// Wider than the segment, so the ring stands out by (0.34 - 0.14) / 2 = 0.1 units on either side
// of the line and covers the joint.
constexpr float kChainRingWidth = 0.34f;
bool AddEdgeChain(GamePrefabs& prefabs)
{
    Sprite* const ring = MakeArtSprite(prefabs, "ChainLink", ColorRGBA32(175, 185, 205, 255), kChainRingWidth);
    Deroz::GameObject* const chain = prefabs.MakePrefab(kEdgeChainPrefabName);
    if (ring == nullptr || chain == nullptr)
        return false;
    // Kinematic, so gravity and collisions do not move the chain; its motion has to be set by
    // code.
    prefabs.Add<Rigidbody2D>(*chain).SetIsKinematic(true);
    for (int i = 0; i < kEdgeChainLinks; ++i)
    {
        // The position is local to the chain: link 0 sits on the root and link 3 at x = 3.
        Deroz::GameObject& link =
            prefabs.AddChild(*chain, ("Link" + std::to_string(i)).c_str(), Vector3f(float(i), 0.0f, 0.0f));
        LineRenderer& line = prefabs.Add<LineRenderer>(link);
        line.SetMaterialCount(1);
        line.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
        // Equal widths at both ends keep a segment from tapering, while its colour darkens from
        // start to end.
        line.SetWidth(kChainWidth, kChainWidth);
        line.SetColors(kChainStartColour, kChainEndColour);
        prefabs.Add<EdgeCollider2D>(link);
        // The ring's order is odd and grows along the chain: link 0 gets 1, link 1 gets 3, link 2
        // gets 5. A later ring therefore draws over an earlier one on the same layer.
        AddLayeredSprite(prefabs, prefabs.AddChild(link, "Ring"), *ring, game::literals::ChainSortingLayerName)
            .SetSortingOrder(int16_t(2 * i + 1));
    }
    return prefabs.AddScript<game::gameplay::EdgeLineChain>(*chain) != nullptr;
}

// The scenery: the ground strip's first tile (a long rock, as wide as the
// tile) under "Rows", the four bands, and one sprite source for each of the
// five categories.
bool AddScenery(GamePrefabs& prefabs, Sprite& rock)
{
    // The order matters: index i here becomes the spawner's field prefabs<i>, so "Cloud" ends in
    // prefabs0 and "Bush" in prefabs4.
    const char* const sourceNames[] = {"Cloud", "Hill", "Tree", "Rock", "Bush"};
    System::ArrayOf<DerozEngine::GameObject*>* sources[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        Deroz::GameObject* const source = SpritePrefab(prefabs, sourceNames[i], rock, false);
        if (source == nullptr)
            return false;
        // Each category is an array even though it holds a single source, because the spawner's
        // fields take arrays.
        sources[i] =
            System::ArrayOf<DerozEngine::GameObject*>::From(System::Array::New(DerozEngine::GameObject::s_Class, 1));
        (*sources[i])[0] = Managed(source);
    }

    Deroz::GameObject* const scenery = prefabs.MakePrefab(kSceneryPrefabName);
    if (scenery == nullptr)
        return false;
    // The rows lie 4.5 units below the scenery's root, and the tile inherits that offset.
    Deroz::GameObject& rows = prefabs.AddChild(*scenery, game::literals::RowParentName, Vector3f(0.0f, -4.5f, 0.0f));
    Deroz::GameObject& tile = prefabs.AddChild(rows, "Row0");
    AddLayeredSprite(prefabs, tile, rock, kGroundSortingLayer).SetColor(kGroundColour);
    // The rock is one unit wide, so an x scale of the tile width makes it span exactly one tile;
    // its height is unchanged.
    static_cast<Transform*>(tile.QueryTransform())->SetLocalScale(Vector3f(kSceneryTileWidth, 1.0f, 1.0f));
    // The bands are added as bare children, with no renderer of their own.
    for (const char* const band :
         {game::literals::BandName1, game::literals::BandName2, game::literals::BandName3, game::literals::BandName4})
        prefabs.AddChild(*scenery, band);
    auto* const spawner = prefabs.AddScript<game::gameplay::ParallaxSpawner>(*scenery);
    if (spawner == nullptr)
        return false;
    spawner->prefabs0 = sources[0];
    spawner->prefabs1 = sources[1];
    spawner->prefabs2 = sources[2];
    spawner->prefabs3 = sources[3];
    spawner->prefabs4 = sources[4];
    return true;
}
} // namespace

// Returns false at the first object that cannot be made. The rock must come first, since the
// pieces, the details and the scenery all take it by reference.
bool AddDecorPrefabs(GamePrefabs& prefabs)
{
    // The pieces, details, the scenery's sources and its ground are shaded
    // rocks, a unit wide, white so that the level's palette tints them.
    Sprite* const rock = MakeArtSprite(prefabs, "DecorRockSprite", ColorRGBA32(255, 255, 255, 255), 1.0f);
    if (rock == nullptr)
        return false;

    for (int i = 0; i < kDecorPieceCount; ++i)
    {
        const std::string name = "Shape" + std::to_string(i);
        auto* const definition =
            Definition<game::gameplay::DecorationDefinitionKind1>(prefabs, game::literals::DecorationPiecesPath, name);
        if (definition == nullptr)
            return false;
        // Each piece has three separate prefabs with the same look: piece 0 gets "Shape0Shallow",
        // "Shape0Deep" and "Shape0". All three are assigned before the one test below.
        definition->shallowPrefab =
            Managed(SpritePrefab(prefabs, name + "Shallow", *rock, false, kDecorationSortingLayer));
        definition->deepPrefab = Managed(SpritePrefab(prefabs, name + "Deep", *rock, false, kDecorationSortingLayer));
        definition->defaultPrefab = Managed(SpritePrefab(prefabs, name, *rock, false, kDecorationSortingLayer));
        if (definition->shallowPrefab == nullptr || definition->deepPrefab == nullptr ||
            definition->defaultPrefab == nullptr)
            return false;
    }
    for (int i = 0; i < kDecorDetailCount; ++i)
    {
        const std::string name = "Ground" + std::to_string(i);
        auto* const definition =
            Definition<game::gameplay::DecorationDefinitionKind2>(prefabs, game::literals::DecorationDetailsPath, name);
        // The definition is tested before the assignment inside the same condition, so a null one
        // is never written to. Unlike the pieces, a detail carries its sprite on a child.
        if (definition == nullptr ||
            (definition->defaultPrefab = Managed(SpritePrefab(prefabs, name, *rock, true, kDecorationSortingLayer))) ==
                nullptr)
            return false;
    }
    for (int i = 0; i < kDecorAccentCount; ++i)
    {
        const std::string name = "Mist" + std::to_string(i);
        auto* const definition =
            Definition<game::gameplay::DecorationDefinitionKind0>(prefabs, game::literals::DecorationAccentsPath, name);
        if (definition == nullptr ||
            (definition->defaultPrefab = Managed(ParticlePrefab(prefabs, name, false))) == nullptr)
            return false;
    }
    auto* const landmark =
        Definition<game::gameplay::DecorationDefinitionKind3>(prefabs, game::literals::DecorationLandmarksPath, "Dust");
    if (landmark == nullptr || (landmark->defaultPrefab = Managed(ParticlePrefab(prefabs, "Dust", true))) == nullptr)
        return false;

    for (int level = 0; level < kDecorLevelCount; ++level)
    {
        // The palettes folder's prefix without its closing separator.
        const std::string folder(game::literals::PalettePathPrefix,
                                 std::char_traits<char>::length(game::literals::PalettePathPrefix) - 1);
        // The folder drops the prefix's last character without looking at it, so the prefix must
        // end in a one-character separator. Asset names count from 1 while the loop counts from 0:
        // level 0 is stored as "Level1".
        auto* const palette = prefabs.MakeListedAsset<game::gameplay::DecorationPalette>(
            folder.c_str(), ("Level" + std::to_string(level + 1)).c_str());
        if (palette == nullptr)
            return false;
        // The array has to be allocated at full size before the loop below fills it by index.
        palette->colors = System::ArrayOf<DerozEngine::Color>::From(
            System::Array::New(ManagedClassOf<DerozEngine::Color>(), kDecorPaletteSize));
        for (int entry = 0; entry < kDecorPaletteSize; ++entry)
            (*palette->colors)[entry] = PaletteEntry(level, entry);
    }
    // The scenery is not attempted when the chain fails.
    return AddEdgeChain(prefabs) && AddScenery(prefabs, *rock);
}
