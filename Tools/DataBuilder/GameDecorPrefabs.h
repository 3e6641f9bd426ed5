#pragma once

// The background's decorations (AddDecorPrefabs, GamePrefabs.h), listed in
// the resource table where the background layers load them:
//  "Decorations/Pieces": kDecorPieceCount sprite shapes of kind 1, each with
//    a shallow, a deep and a default prefab;
//  "Decorations/Details": kDecorDetailCount ground sprites of kind 2, the
//    sprite on the prefab's one child;
//  "Decorations/Accents": kDecorAccentCount mists of kind 0, a particle
//    system on the prefab's root;
//  "Decorations/Landmarks": one dust cloud of kind 3, a particle system on
//    the prefab's child;
//  "Palettes/Level1" to "Palettes/Level3": each level's 19 colours;
// and the prefabs "EdgeChain" (an edge line chain of four links, each a line
// renderer and an edge collider a unit apart, on a kinematic body) and
// "Scenery" (a parallax spawner with its ground tile under "Rows", its four
// bands and a sprite source "Cloud", "Hill", "Tree", "Rock", "Bush" for each
// of its five categories).
inline constexpr int kDecorPieceCount = 3;
inline constexpr int kDecorDetailCount = 5;
inline constexpr int kDecorAccentCount = 5;
inline constexpr int kDecorLevelCount = 3;
inline constexpr int kDecorPaletteSize = 19;
inline constexpr const char* kEdgeChainPrefabName = "EdgeChain";
inline constexpr int kEdgeChainLinks = 4;
inline constexpr const char* kSceneryPrefabName = "Scenery";
inline constexpr float kSceneryTileWidth = 4.0f;
