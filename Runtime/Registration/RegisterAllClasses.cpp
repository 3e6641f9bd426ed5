#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Registration/RegisterAllServices.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/PlayableBindings.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasBindings.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Canvas/RectTransformUtility.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Files/FilesModule.h"
#include "Runtime/GI/GIModule.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraBindings.h"
#include "Runtime/Graphics/Cameras/CameraEffectBindings.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupBindings.h"
#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"
#include "Runtime/Graphics/Cameras/LensFlares/FlareLayer.h"
#include "Runtime/Graphics/Cameras/Skybox.h"
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"
#include "Runtime/Graphics/GraphicsModule.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshBindings.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererBindings.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/MaterialBindings.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderBindings.h"
#include "Runtime/Graphics/Shaders/ShaderVariantCollection.h"
#include "Runtime/Graphics/Shaders/SystemInfoGraphicsBindings.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteBindings.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Graphics/Textures/TextureBindings.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/AdvertisingIdentifierBindings.h"
#include "Runtime/Mono/AssetBundleBindings.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ResourcesBindings.h"
#include "Runtime/Mono/ScriptingModule.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/UnhandledExceptionBindings.h"
#include "Runtime/Mono/ValueBindings.h"
#include "Runtime/Network/CloudWebService/CloudServiceBindings.h"
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Network/CloudWebService/DerozAnalyticsManager.h"
#include "Runtime/Network/CloudWebService/DerozConnectSettings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkBindings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemBindings.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsBindings.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/ConstantForce2D.h"
#include "Runtime/Physics2D/Components/DistanceJoint2D.h"
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"
#include "Runtime/Physics2D/Components/HingeJoint2D.h"
#include "Runtime/Physics2D/Components/PolygonCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Components/SpringJoint2D.h"
#include "Runtime/Physics2D/Module/Physics2DBindings.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DModule.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Platform/AdBindings.h"
#include "Runtime/Platform/GameServiceBindings.h"
#include "Runtime/Platform/InputBindings.h"
#include "Runtime/Platform/KeyboardBindings.h"
#include "Runtime/Platform/NotificationServices.h"
#include "Runtime/Platform/PlatformModule.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/SystemInfoBindings.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextBindings.h"
#include "Runtime/Text/TextRenderingModule.h"

void RegisterAllClasses()
{
    // One fixed order, which a second run's "already registered" reports follow; AssetBundle comes after
    // PreloadData.
    RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(GameManager::kClassID, &GameManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                           &Mesh::CleanupClass);
    RegisterClassCallbacks(NamedObject::kClassID, &NamedObject::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClassInfo, &Renderer::InitializeClass,
                           &Renderer::PostInitializeClass, &Renderer::CleanupClass);
    RegisterClassCallbacks(Deroz::Component::kClassID, &Deroz::Component::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TrailRenderer::kClassID, &TrailRenderer::RegisterClassInfo, &TrailRenderer::InitializeClass,
                           nullptr, &TrailRenderer::CleanupClass);
    RegisterClassCallbacks(LineRenderer::kClassID, &LineRenderer::RegisterClassInfo, &LineRenderer::InitializeClass,
                           nullptr, &LineRenderer::CleanupClass);
    RegisterClassCallbacks(GUILayer::kClassID, &GUILayer::RegisterClassInfo, &GUILayer::InitializeClass, nullptr,
                           &GUILayer::CleanupClass);
    RegisterClassCallbacks(Behaviour::kClassID, &Behaviour::RegisterClassInfo, &Behaviour::InitializeClass, nullptr,
                           &Behaviour::CleanupClass);
    RegisterClassCallbacks(DirectorPlayer::kClassID, &DirectorPlayer::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, &Texture::RegisterClassInfo, &Texture::InitializeClass, nullptr,
                           &Texture::CleanupClass);
    RegisterClassCallbacks(Texture2D::kClassID, &Texture2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RenderTexture::kClassID, &RenderTexture::RegisterClassInfo, &RenderTexture::InitializeClass,
                           nullptr, &RenderTexture::CleanupClass);
    RegisterClassCallbacks(UI::RectTransform::kClassID, &UI::RectTransform::RegisterClassInfo,
                           &UI::RectTransform::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(Transform::kClassID, &Transform::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Shader::kClassID, &Shader::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Deroz::Material::kClassID, &Deroz::Material::RegisterClassInfo, nullptr, nullptr,
                           &Deroz::Material::CleanupClass);
    RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, &Sprite::InitializeClass, nullptr,
                           &Sprite::CleanupClass);
    RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClassInfo,
                           &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass);
    RegisterClassCallbacks(Camera::kClassID, &Camera::RegisterClassInfo, &Camera::InitializeClass, nullptr,
                           &Camera::CleanupClass);
    RegisterClassCallbacks(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClassInfo, &MonoBehaviour::InitializeClass,
                           nullptr, &MonoBehaviour::CleanupClass);
    RegisterClassCallbacks(Deroz::GameObject::kClassID, &Deroz::GameObject::RegisterClassInfo,
                           &Deroz::GameObject::InitializeClass, nullptr, &Deroz::GameObject::CleanupClass);
    RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo,
                           &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClassInfo, &Collider::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClassInfo, &MeshCollider::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(Rigidbody2D::kClassID, &Rigidbody2D::RegisterClassInfo, &Rigidbody2D::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(Collider2D::kClassID, &Collider2D::RegisterClassInfo, &Collider2D::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(BoxCollider2D::kClassID, &BoxCollider2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(EdgeCollider2D::kClassID, &EdgeCollider2D::RegisterClassInfo,
                           &EdgeCollider2D::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(Joint2D::kClassID, &Joint2D::RegisterClassInfo, &Joint2D::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(ConstantForce2D::kClassID, &ConstantForce2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PhysicsUpdateBehaviour2D::kClassID, &PhysicsUpdateBehaviour2D::RegisterClassInfo, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(AudioClip::kClassID, &AudioClip::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SampleClip::kClassID, &SampleClip::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioListener::kClassID, &AudioListener::RegisterClassInfo, &AudioListener::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioSource::kClassID, &AudioSource::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TextRenderingPrivate::Font::kClassID, &TextRenderingPrivate::Font::RegisterClassInfo,
                           &TextRenderingPrivate::Font::InitializeClass, nullptr,
                           &TextRenderingPrivate::Font::CleanupClass);
    RegisterClassCallbacks(UI::Canvas::kClassID, &UI::Canvas::RegisterClassInfo, &UI::Canvas::InitializeClass, nullptr,
                           &UI::Canvas::CleanupClass);
    RegisterClassCallbacks(UI::CanvasGroup::kClassID, &UI::CanvasGroup::RegisterClassInfo,
                           &UI::CanvasGroup::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(UI::CanvasRenderer::kClassID, &UI::CanvasRenderer::RegisterClassInfo,
                           &UI::CanvasRenderer::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClassInfo,
                           &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass);
    RegisterClassCallbacks(HingeJoint2D::kClassID, &HingeJoint2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AnchoredJoint2D::kClassID, &AnchoredJoint2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(CircleCollider2D::kClassID, &CircleCollider2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClassInfo, &MeshRenderer::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(Cubemap::kClassID, &Cubemap::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClassInfo, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(PreloadData::kClassID, &PreloadData::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AssetBundle::kClassID, &AssetBundle::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Texture3D::kClassID, &Texture3D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LevelGameManager::kClassID, &LevelGameManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NetworkManager::kClassID, &NetworkManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NetworkView::kClassID, &NetworkView::RegisterClassInfo, &NetworkView::InitializeClass,
                           nullptr, &NetworkView::CleanupClass);
    RegisterClassCallbacks(MasterServerInterface::kClassID, &MasterServerInterface::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(AudioManager::kClassID, &AudioManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(InputManager::kClassID, &InputManager::RegisterClassInfo, &InputManager::InitializeClass,
                           nullptr, &InputManager::CleanupClass);
    RegisterClassCallbacks(Physics2DSettings::kClassID, &Physics2DSettings::RegisterClassInfo,
                           &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
    RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshFilter::kClassID, &MeshFilter::RegisterClassInfo, &MeshFilter::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClassInfo,
                           &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass);
    RegisterClassCallbacks(PolygonCollider2D::kClassID, &PolygonCollider2D::RegisterClassInfo,
                           &PolygonCollider2D::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, &AnimationClip::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(Motion::kClassID, &Motion::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClassInfo,
                           &AnimatorController::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(Animator::kClassID, &Animator::RegisterClassInfo, &Animator::InitializeClass, nullptr,
                           &Animator::CleanupClass);
    RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClassInfo,
                           &RenderSettings::InitializeClass, nullptr, &RenderSettings::CleanupClass);
    RegisterClassCallbacks(MonoScript::kClassID, &MonoScript::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoManager::kClassID, &MonoManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(FlareLayer::kClassID, &FlareLayer::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PlayerSettings::kClassID, &PlayerSettings::RegisterClassInfo,
                           &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass, nullptr);
    RegisterClassCallbacks(BuildSettings::kClassID, &BuildSettings::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ResourceManager::kClassID, &ResourceManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClassInfo,
                           &LightmapSettings::RegisterSceneCallbacks, nullptr,
                           &LightmapSettings::UnregisterSceneCallbacks);
    RegisterClassCallbacks(WindZone::kClassID, &WindZone::RegisterClassInfo, &WindZone::InitializeClass, nullptr,
                           &WindZone::CleanupClass);
    RegisterClassCallbacks(SpringJoint2D::kClassID, &SpringJoint2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(DistanceJoint2D::kClassID, &DistanceJoint2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Flare::kClassID, &Flare::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ShaderVariantCollection::kClassID, &ShaderVariantCollection::RegisterClassInfo,
                           &ShaderVariantCollection::InitializeClass, nullptr, &ShaderVariantCollection::CleanupClass);
    RegisterClassCallbacks(Skybox::kClassID, &Skybox::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(CloudWebServicesManager::kClassID, &CloudWebServicesManager::RegisterClassInfo, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(DerozAnalyticsManager::kClassID, &DerozAnalyticsManager::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(DerozConnectSettings::kClassID, &DerozConnectSettings::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(RuntimeInitializeOnLoadManager::kClassID, &RuntimeInitializeOnLoadManager::RegisterClassInfo,
                           &RuntimeInitializeOnLoadManager::InitializeClass, nullptr,
                           &RuntimeInitializeOnLoadManager::CleanupClass);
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
    RegisterAdvertisingIdentifierBindings();
    RegisterApplicationBindings();
    RegisterAssetBundleBindings();
    RegisterAudioBindings();
    RegisterBehaviourBindings();
    RegisterCameraBindings();
    RegisterCameraEffectBindings();
    RegisterCanvasBindings();
    RegisterCullingGroupBindings();
    RegisterInputBindings();
    RegisterKeyboardBindings();
    RegisterMaterialBindings();
    RegisterMeshBindings();
    RegisterObjectBindings();
    RegisterParticleSystemBindings();
    RegisterPhysicsBindings();
    RegisterPhysics2DBindings();
    RegisterPlayerPrefsBindings();
    RegisterRectTransformUtilityBindings();
    RegisterRendererBindings();
    RegisterResourcesBindings();
    RegisterSceneBindings();
    RegisterPlayableBindings();
    RegisterAnimatorBindings();
    RegisterShaderBindings();
    RegisterSpriteBindings();
    RegisterSystemInfoGraphicsBindings();
    RegisterTextBindings();
    RegisterEventBindings();
    RegisterGUIBindings();
    RegisterGUIClipBindings();
    RegisterTransformBindings();
    // Values, textures, networking and the rest of the core and rendering API.
    RegisterValueBindings();
    RegisterNetworkBindings();
    RegisterDerozAnalyticsBindings();
    RegisterCloudServiceBindings();
    RegisterTextureBindings();
    RegisterSystemInfoBindings();
    RegisterNotificationBindings();
    RegisterAdBindings();
    RegisterGameServiceBindings();
    RegisterUnhandledExceptionBindings();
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
