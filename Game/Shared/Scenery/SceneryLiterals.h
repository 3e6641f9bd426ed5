#pragma once

// The texts of the background, the scenery and the player's rig: names of
// the objects they make or look up, resource paths, tags and messages.
namespace game::literals
{
// The quality switch listing its own object.
inline constexpr const char* MsgQualitySwitchOnItself = "A quality switch cannot show or hide its own object: kept off";

// The background scroller's layer objects, named with the suffix 1, 2, 3.
inline constexpr const char* BackgroundLayerPrefix = "BackgroundLayer";
// A layer's piece containers: kind 3 first, then kinds 0, 1 and 2.
inline constexpr const char* ContainerKind3Name = "Particles";
inline constexpr const char* ContainerKind0Name = "Clouds";
inline constexpr const char* ContainerKind1Name = "Shapes";
inline constexpr const char* ContainerKind2Name = "Ground";
// The decoration definition sets a layer loads, and the folder of the
// levels' palettes (a palette is named after its level's definition).
inline constexpr const char* DecorationPiecesPath = "Decorations/Pieces";
inline constexpr const char* DecorationAccentsPath = "Decorations/Accents";
inline constexpr const char* DecorationLandmarksPath = "Decorations/Landmarks";
inline constexpr const char* DecorationDetailsPath = "Decorations/Details";
inline constexpr const char* PalettePathPrefix = "Palettes/";
// The emission shapes whose width a particle piece's recycling measures.
inline constexpr const char* ShapeBoxName = "Box";
inline constexpr const char* ShapeMeshName = "Mesh";

// The parallax spawner's children: the ground tiles' parent and the four
// bands, farthest first; a band's name is the sorting layer of its objects.
inline constexpr const char* RowParentName = "Rows";
inline constexpr const char* BandName1 = "Far";
inline constexpr const char* BandName2 = "Middle";
inline constexpr const char* BandName3 = "Near";
inline constexpr const char* BandName4 = "Front";
inline constexpr const char* RowNamePrefix = "Row";
// Objects so tagged travel farther before they go and are never rescaled.
inline constexpr const char* LongTravelTag = "LongTravel";
inline constexpr const char* MsgSpawnIndexOutOfRange = "Scenery source index out of range, using the first: ";
inline constexpr const char* MsgSpawnSourceMissing = "Scenery source is missing: nothing spawned";
inline constexpr const char* MsgFrontBandTagged = "A long-travel object on the front band keeps its scale";

// The screen overlay's material properties and the layer it keeps from the
// main camera while shown.
inline constexpr const char* OverlayColourProperty = "_Color";
inline constexpr const char* OverlayAmountProperty = "_Amount";
inline constexpr const char* OverlayHiddenLayerName = "Overlay";

// The edge line chain's sorting layer and the trigger its animator gets on
// arrival.
inline constexpr const char* ChainSortingLayerName = "Obstacles";
inline constexpr const char* ChainArrivedTrigger = "Arrived";
} // namespace game::literals
