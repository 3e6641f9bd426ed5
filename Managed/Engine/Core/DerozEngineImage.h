#pragma once

struct ManagedImage;

// The engine API's image ("DerozEngine", assembly "DerozEngine.dll"). The
// registration function creates it on first call and registers its classes;
// later parts of the API add their own registration calls here.
ManagedImage* RegisterDerozEngineImage();
ManagedImage* GetDerozEngineImage();

// The core API: Application and AsyncOperation, Transform, Time, Random,
// PlayerPrefs, scenes and playables, the log chain and displays, the
// component-rule attributes and plain records. After the scene and coroutine
// classes they derive from.
void RegisterDerozEngineCoreApiClasses(ManagedImage* image);

// The math value types: vectors, Mathf, Matrix4x4, Quaternion, Rect. Before
// every class whose members take or return them.
void RegisterDerozEngineMathClasses(ManagedImage* image);

// Rays, hit records and the physics queries, planes, keyframes, layer masks,
// line renderers, 2D joints and rect offsets. After the component classes.
void RegisterDerozEngineQueryClasses(ManagedImage* image);

// Renderers, materials and shaders, meshes, textures, sprites, text
// generation, particle systems, mouse events and system information. After
// the query classes (Renderer) and the media classes (Font, Animator).
void RegisterDerozEngineRenderingApiClasses(ManagedImage* image);

// Touch-screen keyboard, preference errors and quality settings, rectangle
// transforms and their utility, 2D bodies. After the core API and the query
// classes.
void RegisterDerozEngineSceneApiClasses(ManagedImage* image);

// Animation, audio, playables, fonts and the legacy networking's bit stream.
void RegisterDerozEngineMediaApiClasses(ManagedImage* image);

// Diagnostics (stack traces, the unhandled-exception catcher, string
// formatting), Screen, Resources and ResourceRequest. After the core API.
void RegisterDerozEngineScriptingSupportClasses(ManagedImage* image);

// Banner and interstitial ad events, local and remote notifications, the
// legacy networking's values, the social records and the game-service
// platform. After the rendering classes (Texture2D) and the media classes
// (NetworkPlayer, NetworkViewID).
void RegisterDerozEnginePlatformServiceClasses(ManagedImage* image);

// The immediate-mode GUI's event. After the input classes (EventType, KeyCode).
void RegisterDerozEngineIMGUIClasses(ManagedImage* image);
// Automatic layout: options, entries, groups and the layout utility; called by
// RegisterDerozEngineIMGUIClasses.
void RegisterDerozEngineGUILayoutClasses(ManagedImage* image);
