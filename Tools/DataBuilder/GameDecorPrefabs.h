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
//  "Palettes/Level1" to "Palettes/Level3": each level's 19 colours.
inline constexpr int kDecorPieceCount = 3;
inline constexpr int kDecorDetailCount = 5;
inline constexpr int kDecorAccentCount = 5;
inline constexpr int kDecorLevelCount = 3;
inline constexpr int kDecorPaletteSize = 19;
