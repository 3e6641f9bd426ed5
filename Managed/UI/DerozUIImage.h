#pragma once

struct ManagedImage;

// The UI toolkit's image ("DerozEngine.UI", assembly "DerozEngine.UI.dll"):
// the event system (namespace DerozEngine.EventSystems) and the components
// and helpers of DerozEngine.UI. The registration function creates it on
// first call, after the engine API's image, whose classes it derives from.
ManagedImage* RegisterDerozUIImage();
ManagedImage* GetDerozUIImage();

// The pools, the indexed set and the property-setting utility.
void RegisterUIPoolClasses(ManagedImage* image);
// Event data, the handler interfaces, event execution, the behaviour base,
// the event system with its module and raycaster bases.
void RegisterEventSystemClasses(ManagedImage* image);
// The pointer, standalone and touch input modules.
void RegisterInputModuleClasses(ManagedImage* image);
// The physics raycasters.
void RegisterRaycasterClasses(ManagedImage* image);
// The event trigger with its entries and event.
void RegisterEventTriggerClasses(ManagedImage* image);
// The canvas element interface and the canvas update registry.
void RegisterCanvasUpdateClasses(ManagedImage* image);
// The colour and float tweens with their coroutine runners.
void RegisterTweenClasses(ManagedImage* image);
// The layout interfaces, the layout element, rebuilder and utility.
void RegisterLayoutClasses(ManagedImage* image);
// The layout groups, the fitters and the canvas scaler.
void RegisterLayoutComponentClasses(ManagedImage* image);
// The vertex helper with the list pools of its streams.
void RegisterVertexHelperClass(ManagedImage* image);
// The mesh and material modifier interfaces, the graphic with its registry,
// and the graphic raycaster.
void RegisterGraphicClasses(ManagedImage* image);
// The clipper and mask interfaces, rectangular clipping, the maskable
// graphic, the mask, the stencil material cache and the mask utilities.
void RegisterMaskClasses(ManagedImage* image);
// The image, the raw image and the mesh effects.
void RegisterImageClasses(ManagedImage* image);
// The selectable with its records, the button, the toggle and its group,
// the slider and the scrollbar.
void RegisterSelectableClasses(ManagedImage* image);
// The text with its font data and the font-texture tracker.
void RegisterTextClasses(ManagedImage* image);
// The scroll view with its enumerations and value event.
void RegisterScrollRectClasses(ManagedImage* image);
// The input field with its enumerations, events and validation callback.
void RegisterInputFieldClasses(ManagedImage* image);
// The dropdown with its option records and item, and the default controls.
void RegisterDropdownClasses(ManagedImage* image);
