/*
 * Start looks up the three particle systems, allocates their buffers and the spectrum array, and
 * runs the first Beat, which then reschedules itself through the tween runner. Beat and Update
 * both refill the shared Spectrum array; Beat raises the sizes on a loud first band and Update
 * shrinks them frame by frame. Sizes are written by copying a system's live particles into its
 * buffer, changing them there and copying them back, so the buffers are refreshed before each such
 * pass.
 */
#include "Game/Framework/SpectrumVisualiser.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioListener.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game::framework
{
namespace
{
using DerozEngine::ParticleSystem;

// A managed reference that is not an engine object: NullReferenceException
// when null.
template <class T>
T* NotNull(T* const reference)
{
    if (reference == nullptr)
        ThrowNullReferenceException();
    return reference;
}

ParticleSystem* SystemOf(DerozEngine::GameObject* const object)
{
    return RequireAlive(object)->GetComponent<ParticleSystem>();
}

SpectrumVisualiser::Particles* NewParticles(const int32_t count)
{
    System::Array* const array = System::Array::New(ManagedClassOf<ParticleSystem::Particle>(), count);
    if (array == nullptr)
        ThrowOutOfMemoryException();
    return SpectrumVisualiser::Particles::From(array);
}
} // namespace

void SpectrumVisualiser::Start()
{
    SystemA = SystemOf(ObjectA);
    SystemB = SystemOf(ObjectB);
    SystemC = SystemOf(ObjectC);
    // Comes after the three lookups because each buffer's length is taken from its system's
    // maximum particle count.
    RefreshBuffers();
    System::Array* const spectrum = System::Array::New(ManagedClassOf<float>(), kSpectrumSize);
    if (spectrum == nullptr)
        ThrowOutOfMemoryException();
    Spectrum = System::ArrayOf<float>::From(spectrum);
    Beat();
}

SpectrumVisualiser::Particles* SpectrumVisualiser::EnsureBuffer(ParticleSystem* system, Particles* const buffer)
{
    if (!DerozEngine::Object::op_Implicit(system))
        system = GetComponent<ParticleSystem>();
    const int32_t count = RequireAlive(system)->get_maxParticles();
    // A longer buffer is kept: a length of 100 serves a maximum of 80, while a maximum of 120
    // brings a new array. The old contents need no copying, since SetParticleSizes fills the
    // buffer before it reads from it.
    if (buffer != nullptr && buffer->Length() >= count)
        return buffer;
    return NewParticles(count);
}

void SpectrumVisualiser::RefreshBuffers()
{
    BufferA = EnsureBuffer(SystemA, BufferA);
    BufferB = EnsureBuffer(SystemB, BufferB);
    BufferC = EnsureBuffer(SystemC, BufferC);
}

void SpectrumVisualiser::Beat()
{
    SampleSpectrum();
    System::ArrayOf<float>& spectrum = *NotNull(Spectrum);
    // The low bands are read up to the tenth: a shorter spectrum ends the chain.
    static_cast<void>(spectrum[9]);
    const float low = spectrum[0];
    if (low > kBeatThreshold)
    {
        RefreshBuffers();
        // With a start size of 1, a low band of 0.1 gives a size of 1.1, and one of 0.5 is cut to
        // 0.2 and gives 1.2.
        const float gain = DerozEngine::Mathf::Clamp(low, 0.0f, kMaxBeatGain);
        // Peak and beat size begin equal. Update then decays the peak alone, and the untouched
        // beat size supplies the floor for it.
        PeakA = BeatSizeA = RequireAlive(SystemA)->get_startSize() + gain;
        PeakB = BeatSizeB = RequireAlive(SystemB)->get_startSize() + gain;
        PeakC = BeatSizeC = RequireAlive(SystemC)->get_startSize() + gain;
        SetParticleSizes(SystemA, BufferA, BeatSizeA);
        SetParticleSizes(SystemB, BufferB, BeatSizeB);
        SetParticleSizes(SystemC, BufferC, BeatSizeC);
    }
    // Stands outside the threshold test so that a quiet beat also schedules the next one; the
    // chain lives only through this call.
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "Beat"), nullptr, kBeatInterval);
}

void SpectrumVisualiser::Update()
{
    SampleSpectrum();
    RefreshBuffers();
    // The decay is per frame, not per second, so it runs faster at higher frame rates. Without a
    // new beat the peak falls below half the beat size on the 17th frame (0.96 to the 17th is just
    // under 0.5), and from then on the floor below sets the size.
    PeakA *= kPeakDecay;
    PeakB *= kPeakDecay;
    PeakC *= kPeakDecay;
    // Sizing reads the spectrum's first band: an empty one ends the frame.
    static_cast<void>((*NotNull(Spectrum))[0]);
    SetParticleSizes(SystemA, BufferA, DerozEngine::Mathf::Max(PeakA, 0.5f * BeatSizeA));
    SetParticleSizes(SystemB, BufferB, DerozEngine::Mathf::Max(PeakB, 0.5f * BeatSizeB));
    SetParticleSizes(SystemC, BufferC, DerozEngine::Mathf::Max(PeakC, 0.5f * BeatSizeC));
}

void SpectrumVisualiser::SampleSpectrum()
{
    DerozEngine::AudioListener::GetSpectrumData(Spectrum, 0, DerozEngine::FFTWindow::Rectangular);
}

void SpectrumVisualiser::SetParticleSizes(ParticleSystem* const system, Particles* const buffer, const float size)
{
    // The count says how many buffer entries hold live particles; entries past it may be left from
    // earlier frames and are neither changed nor handed back.
    const int32_t count = RequireAlive(system)->GetParticles(buffer);
    ParticleSystem::Particle* const particles = NotNull(buffer)->Data();
    for (int32_t index = 0; index < count; ++index)
        particles[index].set_size(size);
    system->SetParticles(buffer, count);
}

void SpectrumVisualiser::RegisterMembers()
{
    ManagedClassBuilder members(SpectrumVisualiser::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, SpectrumVisualiser, ObjectA, ObjectB, ObjectC);
    DEROZ_FIELDS_FLAGGED(members, SpectrumVisualiser, kFieldAttributePrivate, BeatSizeA, BeatSizeB, BeatSizeC, PeakA,
                         PeakB, PeakC, SystemA, SystemB, SystemC, BufferA, BufferB, BufferC, Spectrum);
    // Beat is also named as a string where it is scheduled, so a rename has to change both places.
    DEROZ_METHODS(members, SpectrumVisualiser, Start, Beat, Update, SampleSpectrum, EnsureBuffer, SetParticleSizes);
}
} // namespace game::framework
