/*
 * Turns the game object's transform into the kit's listener pose and moves script filter units
 * onto one of the manager's channel groups. Joining the manager records the position first, enters
 * the list, then attaches filters and sends one pose at once. From then on the manager calls both
 * Update and FixedUpdate, and the update mode, chosen from the object's hierarchy, lets just one
 * of them reach DoUpdate. DoUpdate derives velocity from m_LastPosition, so a second call in the
 * same step would send a velocity of zero. A component added later leads back to ApplyFilters
 * through a message.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
constexpr char kAudioListenerUnit[] = "Runtime/Audio/AudioListener";
// Axes shorter than this (a zero scale) are handed over as zero vectors.
constexpr float kMinAxisLength = 0.00001f;

Vector3f UnitOrZero(const Vector3f& axis)
{
    // A near-zero axis is not divided by its length, which would give infinities or NaN. An axis
    // of (0, 0, 2) has length 2 and becomes (0, 0, 1).
    const float length = Magnitude(axis);
    return length > kMinAxisLength ? axis / length : Vector3f(0.0f, 0.0f, 0.0f);
}

void OnListenerComponentAdded(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

AudioListener::AudioListener(const MemoryLabel label)
    : AudioBehaviour(label), m_LastPosition(0.0f, 0.0f, 0.0f), m_UpdateMode(kUpdateModeUndecided)
{
    m_WorldToLocal.SetIdentity();
}

template <class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    // No fields of its own are stored: last position, update mode and matrix are run-time state
    // that starts afresh.
    AudioBehaviour::Transfer(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(AudioListener, "AudioListener", 1)

void AudioListener::RegisterClassInfo()
{
    if (Object::FindClassInfo(AudioBehaviour::kClassID) == nullptr)
        AudioBehaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, AudioBehaviour::kClassID, "AudioListener", sizeof(AudioListener),
                          &ProduceObject<AudioListener>, false);
}

void AudioListener::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnListenerComponentAdded,
                                              Deroz::Component::kClassID);
}

const Transform* AudioListener::ListenerTransform() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}

void AudioListener::AddToManager()
{
    // Read before the DoUpdate below, so the first velocity is zero. Starting from the origin
    // instead, an object enabled at (100, 0, 0) would report a jump of 100 units in one step.
    if (const Transform* const transform = ListenerTransform())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

void AudioListener::DecideUpdateMode()
{
    // Without a game object the mode stays undecided and neither update sends a pose. A mode once
    // decided is kept, even if the hierarchy changes later.
    if (m_UpdateMode == kUpdateModeUndecided && GetGameObjectPtr() != nullptr)
        m_UpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    DecideUpdateMode();
    if (m_UpdateMode == kUpdateModeFrame)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    DecideUpdateMode();
    if (m_UpdateMode == kUpdateModeFixed)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    const Transform* const transform = ListenerTransform();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    // Distance since the last pose times the inverse step: 0.1 units in a 0.02 second step is 0.1
    // * 50 = 5 units per second.
    const Vector3f velocity = (position - m_LastPosition) * AudioManager::GetInverseStepTime();

    // The axes of the world matrix, scale included: a zero scale gives zero.
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
    const Vector3f up = UnitOrZero(localToWorld.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = UnitOrZero(localToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* const manager = GetAudioManagerPtr())
    {
        const float kitPosition[3] = {position.x, position.y, position.z};
        const float kitVelocity[3] = {velocity.x, velocity.y, velocity.z};
        const float kitUp[3] = {up.x, up.y, up.z};
        const float kitForward[3] = {forward.x, forward.y, forward.z};
        manager->SetListener3DAttributes(kitPosition, kitVelocity, kitUp, kitForward);
    }
    // Stored even without a manager, so the next velocity covers one step and not the whole gap.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    AudioManager* const manager = GetAudioManagerPtr();
    // The group can be null, as it is before the kit starts. Leaving here also avoids creating
    // units that have nothing to join.
    if (gameObject == nullptr || manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* const behaviour = AudioCustomFilter::ScriptBehaviourOf(gameObject->GetComponentPtrAtIndex(i));
        AudioKit::DSP* const dsp = behaviour != nullptr ? behaviour->GetOrCreateAudioCustomFilterDSP() : nullptr;
        if (dsp == nullptr)
            continue;
        if (AudioCustomFilter* const filter = behaviour->GetAudioCustomFilter())
        {
            if (filter->m_PlayingSource != nullptr)
            {
                WarningStringObject(
                    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                    "lowpass are instantiated separately, the custom script DSP filter components may only be used "
                    "by either the AudioSource or AudioListener at a time. In this case it was attached to the "
                    "AudioListener first, so it remains connected to this.",
                    GetInstanceID());
                continue;
            }
            filter->m_Listener = this;
        }
        // Taken off its present place before being added, so running this again for each added
        // component doesn't leave the unit connected twice.
        AUDIO_KIT_REPORT(kAudioListenerUnit, dsp->remove());
        AUDIO_KIT_REPORT(kAudioListenerUnit, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0));
    }
}

void AudioListener::ReleaseFilters()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* const behaviour = AudioCustomFilter::ScriptBehaviourOf(gameObject->GetComponentPtrAtIndex(i));
        // Asks only for an existing filter, where ApplyFilters creates units on demand: a shutdown
        // must not make new ones.
        if (AudioCustomFilter* const filter = behaviour != nullptr ? behaviour->GetAudioCustomFilter() : nullptr)
            filter->Cleanup();
    }
}
