/*
 * Checks that the engine, UI-toolkit and game-framework functions used by gameplay code exist, by
 * taking their addresses instead of calling them. Most of the work is done by the build: naming a
 * function in a table needs its declaration, and using its address needs its definition. While the
 * program starts, each address is reduced to a bool stored beside a readable name, and the two
 * tests later walk the tables and report any name whose bool is false. Functions whose address
 * cannot be taken by name alone, or that are not offered yet, are kept as text in separate lists,
 * of which two have their length checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/FillBar.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/HintPanel.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"

namespace
{
using namespace game;
using namespace game::framework;

// Every engine and UI-toolkit member the gameplay calls, by its address: the
// program compiles and links only when each is declared and defined.
template <class T>
bool Taken(const T member)
{
    // Works on the raw bytes of the pointer, so one template serves static functions and member
    // functions alike, although their pointers have different types and may differ in size. T is
    // deduced from the argument, which succeeds only if the name stands for exactly one function.
    // Giving a listed function a second overload therefore stops this program from compiling, and
    // its row then has to pick one overload with a cast or move to the overloaded names.
    unsigned char bytes[sizeof(T)];
    // Copying with memcpy is the defined way to look at an object's representation as bytes. A
    // pointer to a member function cannot be cast to an integer or to a plain object pointer, so a
    // direct numeric test is not open to this template. The copy takes the full size of T; with
    // the Itanium C++ ABI, for instance, that is 16 bytes for a member function pointer on a
    // 64-bit target and 8 for an ordinary function pointer.
    std::memcpy(bytes, &member, sizeof(T));
    // The whole representation is scanned because an address may well contain zero bytes. Take the
    // 64-bit address 0x0000000000401000 on a little-endian machine: its bytes in memory are 00 10
    // 40 00 00 00 00 00, so the first says nothing and the second settles the matter. Looking at
    // the first byte alone would report that function as absent.
    for (const unsigned char byte : bytes)
    {
        // One non-zero byte is enough, so the scan stops there. The order of the bytes plays no
        // part in the answer, which makes the result the same on little-endian and big-endian
        // machines.
        if (byte != 0)
            return true;
    }
    // Reached only when every byte is zero, which is how a null function pointer looks on the
    // usual platforms. Keep the template to functions: under the Itanium ABI a pointer to a data
    // member holds the member's offset, so a field at offset 0 would consist of zero bytes and be
    // reported as not taken although it exists.
    return false;
}

// One table row. It is an aggregate, so the rows can be written as brace lists, with the name
// first and the result second. The address itself is not stored: functions of many different types
// share one table, and a bool is the form they have in common. Both the engine table and the
// framework table use this type, so a field added here needs a value in the rows of both.
struct Probe
{
    // Points at a string literal, which lives as long as the program, so the row owns nothing. The
    // text serves the failure message alone and nothing compares it with the function named beside
    // it. If a function is renamed, the compiler forces a change to the address but not to this
    // text, so edit both, or a failure will carry the old name.
    const char* member;
    // Worked out once, when the table is initialised, and not again when the test runs. The tests
    // only read it, so their order does not matter, and running them repeatedly in one process
    // gives the same result.
    bool taken;
};

// Names follow the managed spelling: dots between namespaces, / before a nested type and :: before
// the member. The C++ side uses :: throughout, and the managed constructor, .ctor, appears as
// Construct. A parameter list after a name, as with Emit(System.Int32), says which managed
// overload is meant; the C++ function beside it still has to be the only one of its name. The
// array takes its length from its rows, so a new row needs no count changed. Its function must be
// accessible from here, since the address of a private member cannot be taken.
const Probe kMembers[] = {
    {"DerozEngine.AnimationCurve::Evaluate", Taken(&DerozEngine::AnimationCurve::Evaluate)},
    {"DerozEngine.Animator::GetCurrentAnimatorStateInfo", Taken(&DerozEngine::Animator::GetCurrentAnimatorStateInfo)},
    {"DerozEngine.Animator::Rebind", Taken(&DerozEngine::Animator::Rebind)},
    {"DerozEngine.Animator::SetTrigger", Taken(&DerozEngine::Animator::SetTrigger)},
    {"DerozEngine.Animator::get_parameters", Taken(&DerozEngine::Animator::get_parameters)},
    {"DerozEngine.AnimatorControllerParameter::get_name", Taken(&DerozEngine::AnimatorControllerParameter::get_name)},
    {"DerozEngine.AudioSource::Stop", Taken(&DerozEngine::AudioSource::Stop)},
    {"DerozEngine.AudioSource::set_clip", Taken(&DerozEngine::AudioSource::set_clip)},
    {"DerozEngine.AudioSource::set_loop", Taken(&DerozEngine::AudioSource::set_loop)},
    {"DerozEngine.AudioSource::set_volume", Taken(&DerozEngine::AudioSource::set_volume)},
    {"DerozEngine.Behaviour::get_enabled", Taken(&DerozEngine::Behaviour::get_enabled)},
    {"DerozEngine.Behaviour::set_enabled", Taken(&DerozEngine::Behaviour::set_enabled)},
    {"DerozEngine.Bounds::get_extents", Taken(&DerozEngine::Bounds::get_extents)},
    {"DerozEngine.Bounds::get_size", Taken(&DerozEngine::Bounds::get_size)},
    {"DerozEngine.BoxCollider2D::get_size", Taken(&DerozEngine::BoxCollider2D::get_size)},
    {"DerozEngine.Camera::CopyFrom", Taken(&DerozEngine::Camera::CopyFrom)},
    {"DerozEngine.Camera::RenderWithShader", Taken(&DerozEngine::Camera::RenderWithShader)},
    {"DerozEngine.Camera::ScreenToWorldPoint", Taken(&DerozEngine::Camera::ScreenToWorldPoint)},
    {"DerozEngine.Camera::get_actualRenderingPath", Taken(&DerozEngine::Camera::get_actualRenderingPath)},
    {"DerozEngine.Camera::get_cullingMask", Taken(&DerozEngine::Camera::get_cullingMask)},
    {"DerozEngine.Camera::get_main", Taken(&DerozEngine::Camera::get_main)},
    {"DerozEngine.Camera::get_orthographicSize", Taken(&DerozEngine::Camera::get_orthographicSize)},
    {"DerozEngine.Camera::get_pixelHeight", Taken(&DerozEngine::Camera::get_pixelHeight)},
    {"DerozEngine.Camera::get_pixelWidth", Taken(&DerozEngine::Camera::get_pixelWidth)},
    {"DerozEngine.Camera::set_backgroundColor", Taken(&DerozEngine::Camera::set_backgroundColor)},
    {"DerozEngine.Camera::set_clearFlags", Taken(&DerozEngine::Camera::set_clearFlags)},
    {"DerozEngine.Camera::set_cullingMask", Taken(&DerozEngine::Camera::set_cullingMask)},
    {"DerozEngine.Camera::set_orthographic", Taken(&DerozEngine::Camera::set_orthographic)},
    {"DerozEngine.Camera::set_orthographicSize", Taken(&DerozEngine::Camera::set_orthographicSize)},
    {"DerozEngine.Camera::set_rect", Taken(&DerozEngine::Camera::set_rect)},
    {"DerozEngine.Camera::set_renderingPath", Taken(&DerozEngine::Camera::set_renderingPath)},
    {"DerozEngine.Camera::set_targetTexture", Taken(&DerozEngine::Camera::set_targetTexture)},
    {"DerozEngine.CanvasGroup::set_alpha", Taken(&DerozEngine::CanvasGroup::set_alpha)},
    {"DerozEngine.Collider2D::get_attachedRigidbody", Taken(&DerozEngine::Collider2D::get_attachedRigidbody)},
    {"DerozEngine.Collider2D::get_bounds", Taken(&DerozEngine::Collider2D::get_bounds)},
    {"DerozEngine.Color::RGBToHSV", Taken(&DerozEngine::Color::RGBToHSV)},
    {"DerozEngine.Color::get_cyan", Taken(&DerozEngine::Color::get_cyan)},
    {"DerozEngine.Color::get_green", Taken(&DerozEngine::Color::get_green)},
    {"DerozEngine.Color::get_red", Taken(&DerozEngine::Color::get_red)},
    {"DerozEngine.Color::get_white", Taken(&DerozEngine::Color::get_white)},
    {"DerozEngine.Color::get_yellow", Taken(&DerozEngine::Color::get_yellow)},
    {"DerozEngine.Component::get_gameObject", Taken(&DerozEngine::Component::get_gameObject)},
    {"DerozEngine.Component::get_tag", Taken(&DerozEngine::Component::get_tag)},
    {"DerozEngine.Component::get_transform", Taken(&DerozEngine::Component::get_transform)},
    {"DerozEngine.ConstantForce2D::set_relativeForce", Taken(&DerozEngine::ConstantForce2D::set_relativeForce)},
    {"DerozEngine.ConstantForce2D::set_torque", Taken(&DerozEngine::ConstantForce2D::set_torque)},
    {"DerozEngine.Debug::DrawLine", Taken(&DerozEngine::Debug::DrawLine)},
    {"DerozEngine.EdgeCollider2D::set_points", Taken(&DerozEngine::EdgeCollider2D::set_points)},
    {"DerozEngine.EventSystems.EventSystem::RaycastAll", Taken(&DerozEngine::EventSystems::EventSystem::RaycastAll)},
    {"DerozEngine.EventSystems.EventSystem::get_current", Taken(&DerozEngine::EventSystems::EventSystem::get_current)},
    {"DerozEngine.EventSystems.PointerEventData::.ctor",
     Taken(&DerozEngine::EventSystems::PointerEventData::Construct)},
    {"DerozEngine.EventSystems.PointerEventData::set_position",
     Taken(&DerozEngine::EventSystems::PointerEventData::set_position)},
    {"DerozEngine.GameObject::SetActive", Taken(&DerozEngine::GameObject::SetActive)},
    {"DerozEngine.GameObject::get_activeSelf", Taken(&DerozEngine::GameObject::get_activeSelf)},
    {"DerozEngine.GameObject::get_gameObject", Taken(&DerozEngine::GameObject::get_gameObject)},
    {"DerozEngine.GameObject::get_layer", Taken(&DerozEngine::GameObject::get_layer)},
    {"DerozEngine.GameObject::get_tag", Taken(&DerozEngine::GameObject::get_tag)},
    {"DerozEngine.GameObject::get_transform", Taken(&DerozEngine::GameObject::get_transform)},
    {"DerozEngine.GameObject::set_layer", Taken(&DerozEngine::GameObject::set_layer)},
    {"DerozEngine.Gradient::Evaluate", Taken(&DerozEngine::Gradient::Evaluate)},
    {"DerozEngine.Gradient::set_alphaKeys", Taken(&DerozEngine::Gradient::set_alphaKeys)},
    {"DerozEngine.Gradient::set_colorKeys", Taken(&DerozEngine::Gradient::set_colorKeys)},
    {"DerozEngine.Input::GetKey", Taken(&DerozEngine::Input::GetKey)},
    {"DerozEngine.Input::GetKeyDown", Taken(&DerozEngine::Input::GetKeyDown)},
    {"DerozEngine.Input::GetMouseButton", Taken(&DerozEngine::Input::GetMouseButton)},
    {"DerozEngine.Input::GetTouch", Taken(&DerozEngine::Input::GetTouch)},
    {"DerozEngine.Input::get_mousePosition", Taken(&DerozEngine::Input::get_mousePosition)},
    {"DerozEngine.Input::get_touchCount", Taken(&DerozEngine::Input::get_touchCount)},
    {"DerozEngine.Joint2D::set_connectedBody", Taken(&DerozEngine::Joint2D::set_connectedBody)},
    {"DerozEngine.LayerMask::NameToLayer", Taken(&DerozEngine::LayerMask::NameToLayer)},
    {"DerozEngine.LineRenderer::SetColors", Taken(&DerozEngine::LineRenderer::SetColors)},
    {"DerozEngine.LineRenderer::SetPosition", Taken(&DerozEngine::LineRenderer::SetPosition)},
    {"DerozEngine.LineRenderer::SetPositions", Taken(&DerozEngine::LineRenderer::SetPositions)},
    {"DerozEngine.LineRenderer::SetVertexCount", Taken(&DerozEngine::LineRenderer::SetVertexCount)},
    {"DerozEngine.LineRenderer::SetWidth", Taken(&DerozEngine::LineRenderer::SetWidth)},
    {"DerozEngine.Material::get_color", Taken(&DerozEngine::Material::get_color)},
    {"DerozEngine.Material::set_color", Taken(&DerozEngine::Material::set_color)},
    {"DerozEngine.Material::set_shader", Taken(&DerozEngine::Material::set_shader)},
    {"DerozEngine.Mathf::CeilToInt", Taken(&DerozEngine::Mathf::CeilToInt)},
    {"DerozEngine.Mathf::Clamp01", Taken(&DerozEngine::Mathf::Clamp01)},
    {"DerozEngine.Mathf::FloorToInt", Taken(&DerozEngine::Mathf::FloorToInt)},
    {"DerozEngine.Mathf::InverseLerp", Taken(&DerozEngine::Mathf::InverseLerp)},
    {"DerozEngine.Mathf::Lerp", Taken(&DerozEngine::Mathf::Lerp)},
    {"DerozEngine.Mathf::LerpAngle", Taken(&DerozEngine::Mathf::LerpAngle)},
    {"DerozEngine.Mathf::PingPong", Taken(&DerozEngine::Mathf::PingPong)},
    {"DerozEngine.Mathf::RoundToInt", Taken(&DerozEngine::Mathf::RoundToInt)},
    {"DerozEngine.Matrix4x4::TRS", Taken(&DerozEngine::Matrix4x4::TRS)},
    {"DerozEngine.Mesh::get_bounds", Taken(&DerozEngine::Mesh::get_bounds)},
    {"DerozEngine.Object::get_name", Taken(&DerozEngine::Object::get_name)},
    {"DerozEngine.Object::op_Equality", Taken(&DerozEngine::Object::op_Equality)},
    {"DerozEngine.Object::op_Implicit", Taken(&DerozEngine::Object::op_Implicit)},
    {"DerozEngine.Object::op_Inequality", Taken(&DerozEngine::Object::op_Inequality)},
    {"DerozEngine.Object::set_hideFlags", Taken(&DerozEngine::Object::set_hideFlags)},
    {"DerozEngine.Object::set_name", Taken(&DerozEngine::Object::set_name)},
    {"DerozEngine.ParticleSystem/ColorOverLifetimeModule::set_color",
     Taken(&DerozEngine::ParticleSystem::ColorOverLifetimeModule::set_color)},
    {"DerozEngine.ParticleSystem/ColorOverLifetimeModule::set_enabled",
     Taken(&DerozEngine::ParticleSystem::ColorOverLifetimeModule::set_enabled)},
    {"DerozEngine.ParticleSystem/EmissionModule::set_enabled",
     Taken(&DerozEngine::ParticleSystem::EmissionModule::set_enabled)},
    {"DerozEngine.ParticleSystem/MinMaxGradient::set_gradientMax",
     Taken(&DerozEngine::ParticleSystem::MinMaxGradient::set_gradientMax)},
    {"DerozEngine.ParticleSystem/MinMaxGradient::set_gradientMin",
     Taken(&DerozEngine::ParticleSystem::MinMaxGradient::set_gradientMin)},
    {"DerozEngine.ParticleSystem/MinMaxGradient::set_mode",
     Taken(&DerozEngine::ParticleSystem::MinMaxGradient::set_mode)},
    {"DerozEngine.ParticleSystem/ShapeModule::get_box", Taken(&DerozEngine::ParticleSystem::ShapeModule::get_box)},
    {"DerozEngine.ParticleSystem/ShapeModule::get_mesh", Taken(&DerozEngine::ParticleSystem::ShapeModule::get_mesh)},
    {"DerozEngine.ParticleSystem/ShapeModule::get_shapeType",
     Taken(&DerozEngine::ParticleSystem::ShapeModule::get_shapeType)},
    {"DerozEngine.ParticleSystem/ShapeModule::set_radius",
     Taken(&DerozEngine::ParticleSystem::ShapeModule::set_radius)},
    {"DerozEngine.ParticleSystem::Emit(System.Int32)", Taken(&DerozEngine::ParticleSystem::Emit)},
    {"DerozEngine.ParticleSystem::get_colorOverLifetime", Taken(&DerozEngine::ParticleSystem::get_colorOverLifetime)},
    {"DerozEngine.ParticleSystem::get_duration", Taken(&DerozEngine::ParticleSystem::get_duration)},
    {"DerozEngine.ParticleSystem::get_emission", Taken(&DerozEngine::ParticleSystem::get_emission)},
    {"DerozEngine.ParticleSystem::get_isPlaying", Taken(&DerozEngine::ParticleSystem::get_isPlaying)},
    {"DerozEngine.ParticleSystem::get_isStopped", Taken(&DerozEngine::ParticleSystem::get_isStopped)},
    {"DerozEngine.ParticleSystem::get_shape", Taken(&DerozEngine::ParticleSystem::get_shape)},
    {"DerozEngine.ParticleSystem::set_startColor", Taken(&DerozEngine::ParticleSystem::set_startColor)},
    {"DerozEngine.PlayerPrefs::HasKey", Taken(&DerozEngine::PlayerPrefs::HasKey)},
    {"DerozEngine.PlayerPrefs::SetInt", Taken(&DerozEngine::PlayerPrefs::SetInt)},
    {"DerozEngine.Quaternion::AngleAxis", Taken(&DerozEngine::Quaternion::AngleAxis)},
    {"DerozEngine.Quaternion::Lerp", Taken(&DerozEngine::Quaternion::Lerp)},
    {"DerozEngine.Quaternion::Slerp", Taken(&DerozEngine::Quaternion::Slerp)},
    {"DerozEngine.Quaternion::get_identity", Taken(&DerozEngine::Quaternion::get_identity)},
    {"DerozEngine.Quaternion::set_eulerAngles", Taken(&DerozEngine::Quaternion::set_eulerAngles)},
    {"DerozEngine.Random::get_value", Taken(&DerozEngine::Random::get_value)},
    {"DerozEngine.RaycastHit2D::get_collider", Taken(&DerozEngine::RaycastHit2D::get_collider)},
    {"DerozEngine.RaycastHit2D::get_point", Taken(&DerozEngine::RaycastHit2D::get_point)},
    {"DerozEngine.RectTransform::get_pivot", Taken(&DerozEngine::RectTransform::get_pivot)},
    {"DerozEngine.RectTransform::get_rect", Taken(&DerozEngine::RectTransform::get_rect)},
    {"DerozEngine.RectTransform::set_anchoredPosition", Taken(&DerozEngine::RectTransform::set_anchoredPosition)},
    {"DerozEngine.RectTransformUtility::ScreenPointToLocalPointInRectangle",
     Taken(&DerozEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle)},
    {"DerozEngine.RenderTexture::ReleaseTemporary", Taken(&DerozEngine::RenderTexture::ReleaseTemporary)},
    {"DerozEngine.RenderTexture::get_height", Taken(&DerozEngine::RenderTexture::get_height)},
    {"DerozEngine.RenderTexture::get_width", Taken(&DerozEngine::RenderTexture::get_width)},
    {"DerozEngine.Renderer::get_bounds", Taken(&DerozEngine::Renderer::get_bounds)},
    {"DerozEngine.Renderer::get_enabled", Taken(&DerozEngine::Renderer::get_enabled)},
    {"DerozEngine.Renderer::get_material", Taken(&DerozEngine::Renderer::get_material)},
    {"DerozEngine.Renderer::get_materials", Taken(&DerozEngine::Renderer::get_materials)},
    {"DerozEngine.Renderer::get_sortingLayerID", Taken(&DerozEngine::Renderer::get_sortingLayerID)},
    {"DerozEngine.Renderer::get_sortingLayerName", Taken(&DerozEngine::Renderer::get_sortingLayerName)},
    {"DerozEngine.Renderer::get_sortingOrder", Taken(&DerozEngine::Renderer::get_sortingOrder)},
    {"DerozEngine.Renderer::set_enabled", Taken(&DerozEngine::Renderer::set_enabled)},
    {"DerozEngine.Renderer::set_sortingLayerID", Taken(&DerozEngine::Renderer::set_sortingLayerID)},
    {"DerozEngine.Renderer::set_sortingLayerName", Taken(&DerozEngine::Renderer::set_sortingLayerName)},
    {"DerozEngine.Renderer::set_sortingOrder", Taken(&DerozEngine::Renderer::set_sortingOrder)},
    {"DerozEngine.Rigidbody2D::AddForce(DerozEngine.Vector2)", Taken(&DerozEngine::Rigidbody2D::AddForce)},
    {"DerozEngine.Rigidbody2D::MovePosition", Taken(&DerozEngine::Rigidbody2D::MovePosition)},
    {"DerozEngine.Rigidbody2D::get_position", Taken(&DerozEngine::Rigidbody2D::get_position)},
    {"DerozEngine.Rigidbody2D::get_velocity", Taken(&DerozEngine::Rigidbody2D::get_velocity)},
    {"DerozEngine.Rigidbody2D::set_angularVelocity", Taken(&DerozEngine::Rigidbody2D::set_angularVelocity)},
    {"DerozEngine.Rigidbody2D::set_gravityScale", Taken(&DerozEngine::Rigidbody2D::set_gravityScale)},
    {"DerozEngine.Rigidbody2D::set_isKinematic", Taken(&DerozEngine::Rigidbody2D::set_isKinematic)},
    {"DerozEngine.Rigidbody2D::set_velocity", Taken(&DerozEngine::Rigidbody2D::set_velocity)},
    {"DerozEngine.SceneManagement.Scene::get_buildIndex", Taken(&DerozEngine::SceneManagement::Scene::get_buildIndex)},
    {"DerozEngine.SceneManagement.SceneManager::GetActiveScene",
     Taken(&DerozEngine::SceneManagement::SceneManager::GetActiveScene)},
    {"DerozEngine.Screen::get_height", Taken(&DerozEngine::Screen::get_height)},
    {"DerozEngine.Screen::get_width", Taken(&DerozEngine::Screen::get_width)},
    {"DerozEngine.Screen::set_sleepTimeout", Taken(&DerozEngine::Screen::set_sleepTimeout)},
    {"DerozEngine.Shader::DisableKeyword", Taken(&DerozEngine::Shader::DisableKeyword)},
    {"DerozEngine.Shader::EnableKeyword", Taken(&DerozEngine::Shader::EnableKeyword)},
    {"DerozEngine.Shader::Find", Taken(&DerozEngine::Shader::Find)},
    {"DerozEngine.UI.Graphic::set_color", Taken(&DerozEngine::UI::Graphic::set_color)},
    {"DerozEngine.UI.Image::get_sprite", Taken(&DerozEngine::UI::Image::get_sprite)},
    {"DerozEngine.UI.Image::get_type", Taken(&DerozEngine::UI::Image::get_type)},
    {"DerozEngine.UI.Image::set_fillAmount", Taken(&DerozEngine::UI::Image::set_fillAmount)},
    {"DerozEngine.UI.Text::get_fontSize", Taken(&DerozEngine::UI::Text::get_fontSize)},
    {"DerozEngine.UI.Text::set_fontSize", Taken(&DerozEngine::UI::Text::set_fontSize)},
    {"DerozEngine.UI.Text::set_text", Taken(&DerozEngine::UI::Text::set_text)},
};

// Overloaded or generic members: named here, reached through the calls of
// the gameplay code that use them.
[[maybe_unused]] const char* const kOverloadedMembers[] = {
    "DerozEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,DerozEngine.RenderTextureFormat)",
    "DerozEngine.AudioSource::Play()",
    "DerozEngine.AudioSource::PlayOneShot(DerozEngine.AudioClip)",
    "DerozEngine.Color::HSVToRGB",
    "DerozEngine.Component::GetComponent<T>",
    "DerozEngine.Component::GetComponentInChildren(System.Type)",
    "DerozEngine.Component::GetComponentInChildren<T>",
    "DerozEngine.Component::GetComponents<T>",
    "DerozEngine.Component::GetComponentsInChildren<T>",
    "DerozEngine.Component::GetComponentsInChildren<T>(System.Boolean)",
    "DerozEngine.Debug::Log",
    "DerozEngine.Debug::LogError(System.Object)",
    "DerozEngine.Debug::LogWarning(System.Object)",
    "DerozEngine.EventSystems.EventSystem::IsPointerOverGameObject(System.Int32)",
    "DerozEngine.GameObject::AddComponent<T>",
    "DerozEngine.GameObject::GetComponent(System.Type)",
    "DerozEngine.GameObject::GetComponent<T>",
    "DerozEngine.GameObject::GetComponentInChildren<T>",
    "DerozEngine.GameObject::GetComponentsInChildren<T>",
    "DerozEngine.Graphics::Blit",
    "DerozEngine.Graphics::Blit(DerozEngine.Texture,DerozEngine.RenderTexture,DerozEngine.Material)",
    "DerozEngine.Material::GetColor(System.String)",
    "DerozEngine.Material::GetFloat(System.String)",
    "DerozEngine.Material::SetColor(System.String,DerozEngine.Color)",
    "DerozEngine.Material::SetFloat(System.String,System.Single)",
    "DerozEngine.Material::SetTexture(System.String,DerozEngine.Texture)",
    "DerozEngine.Mathf::Clamp(System.Single,System.Single,System.Single)",
    "DerozEngine.Mathf::Max(System.Int32,System.Int32)",
    "DerozEngine.Mathf::Max(System.Single,System.Single)",
    "DerozEngine.Mathf::Min(System.Int32,System.Int32)",
    "DerozEngine.MonoBehaviour::StartCoroutine(System.Collections.IEnumerator)",
    "DerozEngine.Object::Destroy(DerozEngine.Object)",
    "DerozEngine.Object::DestroyImmediate(DerozEngine.Object)",
    "DerozEngine.Object::FindObjectOfType<T>",
    "DerozEngine.Object::FindObjectsOfType<T>",
    "DerozEngine.Object::Instantiate(DerozEngine.Object,DerozEngine.Vector3,DerozEngine.Quaternion)",
    "DerozEngine.Object::Instantiate<T>",
    "DerozEngine.ParticleSystem::Clear",
    "DerozEngine.ParticleSystem::Play",
    "DerozEngine.ParticleSystem::Stop",
    "DerozEngine.Physics2D::Linecast",
    "DerozEngine.PlayerPrefs::GetFloat(System.String)",
    "DerozEngine.PlayerPrefs::GetInt(System.String)",
    "DerozEngine.PlayerPrefs::GetInt(System.String,System.Int32)",
    "DerozEngine.Quaternion::Euler(DerozEngine.Vector3)",
    "DerozEngine.Quaternion::Euler(System.Single,System.Single,System.Single)",
    "DerozEngine.Random::Range(System.Int32,System.Int32)",
    "DerozEngine.Random::Range(System.Single,System.Single)",
    "DerozEngine.Resources::Load<T>",
    "DerozEngine.Resources::LoadAll<T>",
    "DerozEngine.SceneManagement.SceneManager::LoadScene(System.Int32)",
    "DerozEngine.SceneManagement.SceneManager::LoadScene(System.Int32,DerozEngine.SceneManagement.LoadSceneMode)",
};

// Members the managed engine API and the UI toolkit do not offer yet.
const std::vector<std::string> kNotYetOffered = {
    "DerozEngine.AnimatorStateInfo::IsName",
    "DerozEngine.SortingLayer::NameToID",
    "DerozEngine.UI.ScrollRect::get_verticalNormalizedPosition",
};

// Covers the rows of kMembers at run time. A function that is not declared, or is declared but not
// defined, stops the build before this test can start, so a red result here would mean that an
// address came out as all zero bytes. The overloaded names are not looked at: they are plain text,
// marked maybe_unused because no code reads them, and a green result says nothing about them. To
// have one of them checked here, add a row that casts its address to the exact function type
// wanted.
TEST(GameplayServiceTableTest, EveryUnambiguousEngineAndToolkitMemberTheGameplayCallsLinks)
{
    // EXPECT_TRUE records a failure and carries on, so one run lists every affected row, where
    // ASSERT_TRUE would stop at the first. The streamed name is what identifies the row, because
    // the expression and source position in the message are the same for all of them. The row is
    // taken by reference and is not changed.
    for (const Probe& probe : kMembers)
        EXPECT_TRUE(probe.taken) << probe.member;
    // Pins the length of the list, so that adding or removing a name also means changing this
    // number. The names themselves are not tested. When one of the three becomes available, take
    // it out of the list, give it a row in kMembers if it has a single overload, and lower the
    // number to 2. The u suffix keeps the comparison with the unsigned size() free of a signed and
    // unsigned mix.
    EXPECT_EQ(kNotYetOffered.size(), 3u);
}

// The game-framework members the gameplay calls, by their canonical names.
const Probe kFrameworkMembers[] = {
    {"ManagerBehaviour::get_GameState", Taken(&ManagerBehaviour::get_GameState)},
    {"ManagerBehaviour::get_PlayerCharacter", Taken(&ManagerBehaviour::get_PlayerCharacter)},
    {"ManagerBehaviour::get_PlayerInput", Taken(&ManagerBehaviour::get_PlayerInput)},
    {"ManagerBehaviour::get_PlayerMovement", Taken(&ManagerBehaviour::get_PlayerMovement)},
    {"ManagerBehaviour::get_PlayerWeapon", Taken(&ManagerBehaviour::get_PlayerWeapon)},
    {"TweenRunner::TryBeginTween", Taken(&TweenRunner::TryBeginTween)},
    {"TweenRunner::IsTweening", Taken(&TweenRunner::IsTweening)},
    {"TweenRunner::EndTween", Taken(&TweenRunner::EndTween)},
    {"TweenRunner::DelayedCall", Taken(&TweenRunner::DelayedCall)},
    {"TweenRunner::DelayedCallRoutine", Taken(&TweenRunner::DelayedCallRoutine)},
    {"TweenRunner::MoveTo", Taken(&TweenRunner::MoveTo)},
    {"TweenRunner::MoveToAdditive", Taken(&TweenRunner::MoveToAdditive)},
    {"TweenRunner::ScaleBy", Taken(&TweenRunner::ScaleBy)},
    {"TweenRunner::RotateBy", Taken(&TweenRunner::RotateBy)},
    {"TweenRunner::TweenSpriteColor", Taken(&TweenRunner::TweenSpriteColor)},
    {"TweenRunner::FadeSprite", Taken(&TweenRunner::FadeSprite)},
    {"TweenRunner::TweenFillAmount", Taken(&TweenRunner::TweenFillAmount)},
    {"TweenRunner::FadeCanvasGroup", Taken(&TweenRunner::FadeCanvasGroup)},
    {"TweenRunner::FadeAudioVolume", Taken(&TweenRunner::FadeAudioVolume)},
    {"TweenRunner::TweenLineColors", Taken(&TweenRunner::TweenLineColors)},
    {"TweenRunner::TweenMaterial", Taken(&TweenRunner::TweenMaterial)},
    {"TweenRunner::LinearCurve", Taken(&TweenRunner::LinearCurve)},
    {"TweenRunner::EaseOutCurve", Taken(&TweenRunner::EaseOutCurve)},
    {"TweenRunner::EaseInCurve", Taken(&TweenRunner::EaseInCurve)},
    {"PoolManager::Spawn", Taken(&PoolManager::Spawn)},
    {"PoolManager::SpawnAt", Taken(&PoolManager::SpawnAt)},
    {"PoolManager::Despawn", Taken(&PoolManager::Despawn)},
    {"PoolManager::Register", Taken(&PoolManager::Register)},
    {"PoolManager::Unregister", Taken(&PoolManager::Unregister)},
    {"PoolManager::FindRegisteredTarget", Taken(&PoolManager::FindRegisteredTarget)},
    {"PoolManager::DespawnAll", Taken(&PoolManager::DespawnAll)},
    {"PoolManager::DespawnDestroyedAndRest", Taken(&PoolManager::DespawnDestroyedAndRest)},
    {"PoolManager::KillRegisteredActors", Taken(&PoolManager::KillRegisteredActors)},
    {"PoolManager::get_SecondaryObjects", Taken(&PoolManager::get_SecondaryObjects)},
    {"PoolManager::TierValue", Taken(&PoolManager::TierValue)},
    {"PoolManager::get_UniqueActor", Taken(&PoolManager::get_UniqueActor)},
    {"PoolManager::set_UniqueActor", Taken(&PoolManager::set_UniqueActor)},
    {"PoolManager::GetCameraBounds", Taken(&PoolManager::GetCameraBounds)},
    {"GameSceneController::RandomPointInView", Taken(&GameSceneController::RandomPointInView)},
    {"GameStateManager::get_Coins", Taken(&GameStateManager::get_Coins)},
    {"GameStateManager::SetCoins", Taken(&GameStateManager::SetCoins)},
    {"GameStateManager::get_CoinsCollected", Taken(&GameStateManager::get_CoinsCollected)},
    {"GameStateManager::SetCoinsCollected", Taken(&GameStateManager::SetCoinsCollected)},
    {"GameStateManager::get_MagnetTime", Taken(&GameStateManager::get_MagnetTime)},
    {"GameStateManager::set_MagnetTime", Taken(&GameStateManager::set_MagnetTime)},
    {"GameStateManager::set_PickupCount", Taken(&GameStateManager::set_PickupCount)},
    {"GameStateManager::get_Kills", Taken(&GameStateManager::get_Kills)},
    {"GameStateManager::set_Kills", Taken(&GameStateManager::set_Kills)},
    {"GameStateManager::get_Experience", Taken(&GameStateManager::get_Experience)},
    {"GameStateManager::set_Experience", Taken(&GameStateManager::set_Experience)},
    {"GameStateManager::IsItemOwned", Taken(&GameStateManager::IsItemOwned)},
    {"GameStateManager::SaveProgress", Taken(&GameStateManager::SaveProgress)},
    {"GameSceneController::get_ViewExtents", Taken(&GameSceneController::get_ViewExtents)},
    {"GameSceneController::PointOnCircle", Taken(&GameSceneController::PointOnCircle)},
    {"GameUI::IsOverlayPanelActive", Taken(&GameUI::IsOverlayPanelActive)},
    {"FillBar::SetFill", Taken(&FillBar::SetFill)},
    {"LevelManager::get_CurrentLevel", Taken(&LevelManager::get_CurrentLevel)},
    {"LevelManager::get_TrackedActors", Taken(&LevelManager::get_TrackedActors)},
    {"LevelManager::set_CurrentStage", Taken(&LevelManager::set_CurrentStage)},
    {"LevelManager::get_CurrentStage", Taken(&LevelManager::get_CurrentStage)},
    {"LevelManager::FirstIncompleteStage", Taken(&LevelManager::FirstIncompleteStage)},
    {"LevelManager::UpdateUnlocks", Taken(&LevelManager::UpdateUnlocks)},
    {"LevelManager::SetGateOpen", Taken(&LevelManager::SetGateOpen)},
    {"LevelManager::set_Active", Taken(&LevelManager::set_Active)},
    {"MusicPlayer::PlayMusic", Taken(&MusicPlayer::PlayMusic)},
    {"MusicPlayer::ApplyVolume", Taken(&MusicPlayer::ApplyVolume)},
    {"SaveData::WriteDefaultPreferences", Taken(&SaveData::WriteDefaultPreferences)},
    {"ItemData::get_ItemId", Taken(&ItemData::get_ItemId)},
    {"ItemData::get_Price", Taken(&ItemData::get_Price)},
    {"ItemData::get_SortOrder", Taken(&ItemData::get_SortOrder)},
    {"ItemData::get_DisplayName", Taken(&ItemData::get_DisplayName)},
    {"ItemData::get_AssetRef1", Taken(&ItemData::get_AssetRef1)},
    {"ItemData::get_Prefab", Taken(&ItemData::get_Prefab)},
    {"ItemData::get_Upgrades", Taken(&ItemData::get_Upgrades)},
    {"ItemData::get_Kind", Taken(&ItemData::get_Kind)},
    {"InventoryItem::Construct", Taken(&InventoryItem::Construct)},
    {"InventoryItem::get_Data", Taken(&InventoryItem::get_Data)},
    {"InventoryItem::get_BoughtUpgrades", Taken(&InventoryItem::get_BoughtUpgrades)},
    {"InventoryItem::SpawnModel", Taken(&InventoryItem::SpawnModel)},
    {"PlayerCharacter::set_Active", Taken(&PlayerCharacter::set_Active)},
    {"PlayerCharacter::get_Passive", Taken(&PlayerCharacter::get_Passive)},
    {"PlayerCharacter::set_Passive", Taken(&PlayerCharacter::set_Passive)},
    {"PlayerCharacter::SetArmour", Taken(&PlayerCharacter::SetArmour)},
    {"PlayerMovement::get_StepDistance", Taken(&PlayerMovement::get_StepDistance)},
    {"PlayerWeapon::get_CombatEnabled", Taken(&PlayerWeapon::get_CombatEnabled)},
    {"SoundEffect::get_Source", Taken(&SoundEffect::get_Source)},
    {"SoundEffect::ApplyVolume", Taken(&SoundEffect::ApplyVolume)},
    {"SoundEffect::Play", Taken(&SoundEffect::Play)},
    {"GuideCharacter::get_Current", Taken(&GuideCharacter::get_Current)},
    {"GuideProfile::get_Portrait", Taken(&GuideProfile::get_Portrait)},
    {"GameStateManager::EquipItem", Taken(&GameStateManager::EquipItem)},
    {"GameStateManager::EquipItemByData", Taken(&GameStateManager::EquipItemByData)},
    {"GameUI::SetBossHealthDelayed", Taken(&GameUI::SetBossHealthDelayed)},
    {"GameUI::SetMainBarDelayed", Taken(&GameUI::SetMainBarDelayed)},
    {"GameUI::RefreshMainPanel", Taken(&GameUI::RefreshMainPanel)},
    {"LevelManager::GetCurrentStages", Taken(&LevelManager::GetCurrentStages)},
    {"LevelManager::StartCurrentStage", Taken(&LevelManager::StartCurrentStage)},
    {"ManagerBehaviour::BeginPlay", Taken(&ManagerBehaviour::BeginPlay)},
    {"PlayerMovement::MoveToStart", Taken(&PlayerMovement::MoveToStart)},
    {"PlayerMovement::ResetToStart", Taken(&PlayerMovement::ResetToStart)},
    {"PlayerWeapon::ScheduleEquipmentRefresh", Taken(&PlayerWeapon::ScheduleEquipmentRefresh)},
    {"GameSceneController::GetQualityLevel", Taken(&GameSceneController::GetQualityLevel)},
    {"GameSceneController::SetQualityLevel", Taken(&GameSceneController::SetQualityLevel)},
    {"GameUI::SetHudStageIcon", Taken(&GameUI::SetHudStageIcon)},
    {"GameUI::ShakeCamera", Taken(&GameUI::ShakeCamera)},
    {"GameUI::ShowHintOverlay", Taken(&GameUI::ShowHintOverlay)},
    {"GameUI::ShowMessage", Taken(&GameUI::ShowMessage)},
    {"GameUI::ShowSecondBar", Taken(&GameUI::ShowSecondBar)},
    {"GameUI::SpawnValuePopup", Taken(&GameUI::SpawnValuePopup)},
};

// Members the game framework does not declare, or declares without a
// definition, yet.
const std::vector<std::string> kFrameworkNotYetOffered = {
    "GameSceneController::CompleteRun",
    "GameSceneController::GetFormation",
    "GameSceneController::PlayIntro",
    "GameSceneController::RandomPointBeyondRightEdge",
    "GameSceneController::SpawnPickupBurst",
    "GameSceneController::get_IntroRigTransform",
    "GameStateManager::ResetProgress",
    "GameStateManager::get_EquippedItems",
    "GameUI::FadeInCurtain",
    "GameUI::PlayHudAnimation",
    "GameUI::PrepareAbilityButton",
    "GameUI::ShowEnemyIntro",
    "GameUI::get_StatsHidden",
    "HintPanel::Open",
    "PlayerCharacter::OnHit",
    "PlayerCharacter::TakeDamageIf",
    "PlayerInput::GetAimPoint",
    "PlayerInput::SetInputEnabled",
    "PlayerWeapon::EquipWeaponItem",
    "PlayerWeapon::PlayHealEffect",
    "PlayerWeapon::ResetForMenu",
    "PlayerWeapon::SpawnHitEffect",
};

// Does for the game's own classes what the engine test does for the managed API, in a separate
// test so that a failure shows which side it belongs to. The rows name classes without a
// namespace, relying on the two using directives at the top; a class of the same name in both game
// and game::framework would make such a row ambiguous and stop the build. A function that is
// declared but has no definition belongs in the list of names, not in the table: its row would
// compile and then fail to link.
TEST(GameplayFrameworkTableTest, EveryDeclaredFrameworkMemberTheGameplayCallsLinks)
{
    // The rows are checked in table order, and that order carries no meaning: functions of one
    // class may stand in several places, as those of GameUI and LevelManager do. Search the whole
    // table before adding a row, because a duplicate would compile and pass without notice.
    for (const Probe& probe : kFrameworkMembers)
        EXPECT_TRUE(probe.taken) << probe.member;
    // The number goes with the list above and has to move with it. For example, once
    // GameUI::FadeInCurtain has both a declaration and a definition, its name leaves the list, a
    // row for it joins kFrameworkMembers, and 22 becomes 21. Adding the row alone would still
    // pass, since nothing compares the list with the table, and the name would then stand in both.
    EXPECT_EQ(kFrameworkNotYetOffered.size(), 22u);
}
} // namespace
