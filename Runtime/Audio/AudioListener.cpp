#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Axes shorter than this (a zero scale) are handed over as zero vectors.
constexpr float kMinAxisLength = 0.00001f;
constexpr float kMinDeltaTime = 0.00001f;

Vector3f UnitOrZero(const Vector3f& axis)
{
    const float length = Magnitude(axis);
    return length > kMinAxisLength ? axis / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// The inverse delta time of the current step (the fixed step's inside the
// fixed update), 1 when the step is too short to divide by.
float InverseStepTime()
{
    const TimeManager* const time = GetTimeManagerPtr();
    if (time == nullptr || time->GetDeltaTime() <= kMinDeltaTime)
        return 1.0f;
    return time->GetInvDeltaTime();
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

void AudioListener::AddToManager()
{
    if (const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform()))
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
    if (m_UpdateMode == kUpdateModeUndecided)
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
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const Vector3f velocity = (position - m_LastPosition) * InverseStepTime();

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
    m_LastPosition = position;
}
