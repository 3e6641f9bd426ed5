#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Registration/RegisterAllServices.h"

#include <cstdint>
#include <iterator>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Canvas/CanvasModule.h"
#include "Runtime/Files/FilesModule.h"
#include "Runtime/GI/GIModule.h"
#include "Runtime/Graphics/GraphicsModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/ScriptingModule.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Objects/ObjectsModule.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Module/Physics2DModule.h"
#include "Runtime/Platform/PlatformModule.h"
#include "Runtime/Player/PlayerModule.h"
#include "Runtime/Serialize/SerializeModule.h"
#include "Runtime/Text/TextRenderingModule.h"

namespace
{
// The class list's fixed order by class ID; each subsystem's module file gives
// the callbacks. AssetBundle comes after PreloadData.
constexpr int32_t kClassListOrder[] = {
    47,  // QualitySettings
    6,   // GlobalGameManager
    9,   // GameManager
    43,  // Mesh
    130, // NamedObject
    18,  // EditorExtension
    25,  // Renderer
    2,   // Component
    96,  // TrailRenderer
    120, // LineRenderer
    92,  // GUILayer
    8,   // Behaviour
    320, // DirectorPlayer
    27,  // Texture
    28,  // Texture2D
    84,  // RenderTexture
    224, // RectTransform
    4,   // Transform
    48,  // Shader
    49,  // TextAsset
    21,  // Material
    213, // Sprite
    212, // SpriteRenderer
    20,  // Camera
    114, // MonoBehaviour
    1,   // GameObject
    198, // ParticleSystem
    56,  // Collider
    64,  // MeshCollider
    50,  // Rigidbody2D
    53,  // Collider2D
    61,  // BoxCollider2D
    68,  // EdgeCollider2D
    230, // Joint2D
    247, // ConstantForce2D
    246, // PhysicsUpdateBehaviour2D
    83,  // AudioClip
    271, // SampleClip
    81,  // AudioListener
    180, // AudioBehaviour
    82,  // AudioSource
    128, // Font
    223, // Canvas
    225, // CanvasGroup
    222, // CanvasRenderer
    199, // ParticleSystemRenderer
    233, // HingeJoint2D
    229, // AnchoredJoint2D
    58,  // CircleCollider2D
    23,  // MeshRenderer
    89,  // Cubemap
    93,  // RuntimeAnimatorController
    150, // PreloadData
    142, // AssetBundle
    117, // Texture3D
    3,   // LevelGameManager
    5,   // TimeManager
    149, // NetworkManager
    148, // NetworkView
    155, // MasterServerInterface
    11,  // AudioManager
    13,  // InputManager
    19,  // Physics2DSettings
    30,  // GraphicsSettings
    33,  // MeshFilter
    55,  // PhysicsManager
    60,  // PolygonCollider2D
    74,  // AnimationClip
    207, // Motion
    78,  // TagManager
    91,  // AnimatorController
    95,  // Animator
    94,  // ScriptMapper
    98,  // DelayedCallManager
    104, // RenderSettings
    115, // MonoScript
    116, // MonoManager
    124, // FlareLayer
    129, // PlayerSettings
    141, // BuildSettings
    147, // ResourceManager
    157, // LightmapSettings
    182, // WindZone
    231, // SpringJoint2D
    232, // DistanceJoint2D
    258, // LightProbes
    121, // Flare
    200, // ShaderVariantCollection
    45,  // Skybox
    301, // CloudWebServicesManager
    303, // DerozAnalyticsManager
    310, // DerozConnectSettings
    300, // RuntimeInitializeOnLoadManager
};
} // namespace

void RegisterAllClasses()
{
    ClassRegistrationList list;
    RegisterObjectsClasses(list);
    RegisterSerializeClasses(list);
    RegisterPlayerClasses(list);
    RegisterFilesClasses(list);
    RegisterScriptingClasses(list);
    RegisterGraphicsClasses(list);
    RegisterPhysics2DClasses(list);
    RegisterTextRenderingClasses(list);
    RegisterCanvasClasses(list);
    RegisterAudioClasses(list);
    RegisterParticlesClasses(list);
    RegisterAnimationClasses(list);
    RegisterPhysicsClasses(list);
    RegisterNetworkClasses(list);
    list.RegisterInOrder(kClassListOrder, std::size(kClassListOrder));
}

void RegisterAllModules()
{
    RegisterAnimationModule();
    RegisterAudioModule();
    RegisterParticlesModule();
    RegisterPhysicsModule();
    RegisterPhysics2DModule();
    RegisterTextRenderingModule();
    RegisterIMGUIModule();
}

void RegisterAllInternalCalls()
{
    RegisterScriptingInternalCalls();
    RegisterPlatformInternalCalls();
    RegisterGraphicsInternalCalls();
    RegisterPhysics2DInternalCalls();
    RegisterTextRenderingInternalCalls();
    RegisterCanvasInternalCalls();
    RegisterIMGUIInternalCalls();
    RegisterAudioInternalCalls();
    RegisterParticlesInternalCalls();
    RegisterAnimationInternalCalls();
    RegisterPhysicsInternalCalls();
    RegisterNetworkInternalCalls();
}

void RegisterAllServices()
{
    RegisterFilesServices();
    RegisterGraphicsServices();
    RegisterGIServices();
    RegisterNetworkServices();
}

void InstallAllPlayerHooks()
{
    InstallGraphicsPlayerHooks();
    InstallScriptingPlayerHooks();
    InstallPlatformPlayerHooks();
    InstallNetworkPlayerHooks();
    InstallFilesPlayerHooks();
}

void RemoveAllPlayerHooks()
{
    RemoveFilesPlayerHooks();
    RemoveNetworkPlayerHooks();
    RemovePlatformPlayerHooks();
    RemoveGraphicsPlayerHooks();
    RemoveScriptingPlayerHooks();
}
