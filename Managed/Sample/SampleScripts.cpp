#include "Managed/Sample/SampleScripts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/GL.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Sample/GUIProbe.h"
#include "Managed/Sample/InputFieldProbe.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozSample
{
namespace
{
constexpr float kCoroutineWaitSeconds = 1.0f;

void Report(const std::string& text)
{
    DerozEngine::Debug::Log(System::String::NewUtf8(text.c_str()));
}

// The level probe's reports, for the tests that read them: logged only with
// DEROZ_SAMPLE_PROBE_LOG=1 in the environment, so that a run of the sample
// prints none of them.
void ReportProbe(const std::string& text)
{
    const char* const value = std::getenv("DEROZ_SAMPLE_PROBE_LOG");
    if (value != nullptr && std::strcmp(value, "1") == 0)
        Report(text);
}

std::string NameOf(DerozEngine::Object& object)
{
    char buffer[128];
    ManagedStringToUtf8(object.get_name(), buffer, sizeof(buffer));
    return buffer;
}
} // namespace

void LevelBoot::EngineBeforeSceneLoad()
{
    Report("Run-on-load EngineBeforeSceneLoad");
}

void LevelBoot::BeforeSceneLoad()
{
    Report("Run-on-load BeforeSceneLoad");
}

void LevelBoot::BeforeSceneLoadSecond()
{
    Report("Run-on-load BeforeSceneLoadSecond");
}

void LevelBoot::EngineAfterSceneLoad()
{
    Report("Run-on-load EngineAfterSceneLoad");
}

void LevelBoot::AfterSceneLoad()
{
    Report("Run-on-load AfterSceneLoad");
}

void LevelProbe::Awake()
{
    ReportProbe("LevelProbe Awake " + NameOf(*this));
}

void LevelProbe::OnDestroy()
{
    ReportProbe("LevelProbe OnDestroy " + NameOf(*this) + " after " + std::to_string(m_Updates) + " updates");
}

void LevelProbe::OnApplicationPause(const bool paused)
{
    ReportProbe(std::string("LevelProbe OnApplicationPause ") + (paused ? "true " : "false ") + NameOf(*this));
}

void LevelProbe::OnApplicationFocus(const bool focused)
{
    ReportProbe(std::string("LevelProbe OnApplicationFocus ") + (focused ? "true " : "false ") + NameOf(*this));
}

ManagedIterator LevelProbe::StartBody()
{
    ReportProbe("LevelProbe Start " + NameOf(*this));
    co_yield nullptr;
    ReportProbe("LevelProbe coroutine resumed at update " + std::to_string(m_Updates));
    co_yield DerozEngine::WaitForSeconds::New(kCoroutineWaitSeconds);
    ReportProbe("LevelProbe coroutine finished at update " + std::to_string(m_Updates));
}

void InputProbe::Update()
{
    ++m_Frames;
    const int32_t count = DerozEngine::Input::get_touchCount();
    if (count == 0 && m_LastTouchCount == 0)
        return;
    m_LastTouchCount = count;
    Report("InputProbe frame " + std::to_string(m_Frames) + " touchCount " + std::to_string(count));
    for (int32_t index = 0; index < count; ++index)
    {
        const DerozEngine::Touch touch = DerozEngine::Input::GetTouch(index);
        char line[256];
        std::snprintf(line, sizeof(line),
                      "InputProbe touch %d finger %d phase %d position (%g, %g) raw (%g, %g) delta (%g, %g) "
                      "time %.4f taps %d pressure %g",
                      index, touch.fingerId(), static_cast<int>(touch.phase()), touch.position().x, touch.position().y,
                      touch.rawPosition().x, touch.rawPosition().y, touch.deltaPosition().x, touch.deltaPosition().y,
                      touch.deltaTime(), touch.tapCount(), touch.pressure());
        Report(line);
    }
}

void TapProbe::OnPointerDown(DerozEngine::EventSystems::PointerEventData*)
{
    ReportEvent("down");
}

void TapProbe::OnPointerUp(DerozEngine::EventSystems::PointerEventData*)
{
    ReportEvent("up");
}

void TapProbe::OnPointerClick(DerozEngine::EventSystems::PointerEventData* eventData)
{
    ReportEvent("click " + std::to_string(eventData->get_clickCount()));
}

void TapProbe::ReportEvent(const std::string& event)
{
    Report("TapProbe " + NameOf(*this) + ":" + event);
}

void MouseProbe::OnMouseDown()
{
    ReportMessage("OnMouseDown");
}

void MouseProbe::OnMouseUp()
{
    ReportMessage("OnMouseUp");
}

void MouseProbe::OnMouseUpAsButton()
{
    ReportMessage("OnMouseUpAsButton");
}

void MouseProbe::ReportMessage(const char* const message)
{
    Report("MouseProbe " + NameOf(*this) + ":" + message);
}

void SparkProbe::LateUpdate()
{
    DerozEngine::ParticleSystem* const system = GetComponent<DerozEngine::ParticleSystem>();
    if (!DerozEngine::Object::op_Implicit(system))
        return;
    using Particles = System::ArrayOf<DerozEngine::ParticleSystem::Particle>;
    Particles* const particles = Particles::From(System::Array::New(
        ManagedClassOf<DerozEngine::ParticleSystem::Particle>(), static_cast<uintptr_t>(system->get_maxParticles())));
    const int32_t count = system->GetParticles(particles);
    if (count == 0)
        return;
    float lowest = INFINITY;
    int32_t rising = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        const DerozEngine::ParticleSystem::Particle& particle = particles->Data()[index];
        lowest = std::fmin(lowest, particle.m_Position.y);
        rising += particle.m_Velocity.y > 0.0f ? 1 : 0;
    }
    char line[96];
    std::snprintf(line, sizeof(line), "SparkProbe %d %.6f %d", count, lowest, rising);
    Report(line);
}

void ResourcesProbe::Start()
{
    m_Tint = DerozEngine::Resources::Load<DerozEngine::Material>(System::String::NewUtf8("Materials/Tint"));
    DerozEngine::Sprite* const ship =
        DerozEngine::Resources::Load<DerozEngine::Sprite>(System::String::NewUtf8("Sprites/Ship"));
    Report(std::string("ResourcesProbe loaded Materials/Tint ") + (m_Tint != nullptr ? "yes" : "no") +
           ", Sprites/Ship " + (ship != nullptr ? "yes" : "no"));
    if (ship == nullptr)
        return;
    DerozEngine::GameObject* const shown = DerozEngine::GameObject::New(System::String::NewUtf8("Ship"));
    shown->get_transform()->set_position(DerozEngine::Vector3(-0.5f, 0.0f, 0.0f));
    shown->AddComponent<DerozEngine::SpriteRenderer>()->set_sprite(ship);
}

void ResourcesProbe::OnPostRender()
{
    if (m_Tint == nullptr || !m_Tint->SetPass(0))
        return;
    // Quads take their corners in order around the edge.
    DerozEngine::GL::Begin(DerozEngine::GL::QUADS);
    DerozEngine::GL::Vertex3(0.1f, -0.4f, 0.0f);
    DerozEngine::GL::Vertex3(0.1f, 0.4f, 0.0f);
    DerozEngine::GL::Vertex3(0.9f, 0.4f, 0.0f);
    DerozEngine::GL::Vertex3(0.9f, -0.4f, 0.0f);
    DerozEngine::GL::End();
}

void RegisterSampleScripts()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterDerozUIImage();
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedImage* const image = ManagedImageCreate("DerozSample", "DerozSample.dll");
    RegisterManagedClass<LevelBoot>(image, "", "LevelBoot")
        .Method<&LevelBoot::EngineBeforeSceneLoad>("EngineBeforeSceneLoad", kPublicStatic)
        .Method<&LevelBoot::BeforeSceneLoad>("BeforeSceneLoad", kPublicStatic)
        .Method<&LevelBoot::BeforeSceneLoadSecond>("BeforeSceneLoadSecond", kPublicStatic)
        .Method<&LevelBoot::EngineAfterSceneLoad>("EngineAfterSceneLoad", kPublicStatic)
        .Method<&LevelBoot::AfterSceneLoad>("AfterSceneLoad", kPublicStatic);
    RegisterManagedClass<LevelProbe>(image, "", "LevelProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LevelProbe, m_Updates))
        .Method<&LevelProbe::Awake>("Awake")
        .Method<&LevelProbe::Start>("Start")
        .Method<&LevelProbe::Update>("Update")
        .Method<&LevelProbe::OnDestroy>("OnDestroy")
        .Method<&LevelProbe::OnApplicationPause>("OnApplicationPause")
        .Method<&LevelProbe::OnApplicationFocus>("OnApplicationFocus");
    RegisterManagedClass<InputProbe>(image, "", "InputProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(InputProbe, m_Frames), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(InputProbe, m_LastTouchCount), kFieldAttributePrivate)
        .Method<&InputProbe::Update>("Update");
    using namespace DerozEngine::EventSystems;
    RegisterManagedClass<TapProbe>(image, "", "TapProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IPointerDownHandler::s_Class)
        .Interface(IPointerUpHandler::s_Class)
        .Interface(IPointerClickHandler::s_Class);
    RegisterManagedClass<MouseProbe>(image, "", "MouseProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&MouseProbe::OnMouseDown>("OnMouseDown")
        .Method<&MouseProbe::OnMouseUp>("OnMouseUp")
        .Method<&MouseProbe::OnMouseUpAsButton>("OnMouseUpAsButton");
    RegisterManagedClass<SparkProbe>(image, "", "SparkProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&SparkProbe::LateUpdate>("LateUpdate");
    RegisterManagedClass<ResourcesProbe>(image, "", "ResourcesProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ResourcesProbe, m_Tint), kFieldAttributePrivate)
        .Method<&ResourcesProbe::Start>("Start")
        .Method<&ResourcesProbe::OnPostRender>("OnPostRender");
    RegisterGUIProbe(image);
    RegisterInputFieldProbe(image);
}
} // namespace DerozSample
