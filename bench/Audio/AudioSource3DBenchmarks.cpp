// The 3D refresh of 256 playing sources on the sample level (the audio
// manager's per-frame pass, and each source's own refresh; distance to the
// listener, rolloff, spatial blend, spread and reverb mix, the kit channel's
// 3D attributes and volume) against a plain loop of the same distance, gain
// and pan arithmetic over an array of positions, beside the floor: the
// positions read from the transforms and the same kit channel calls with
// values known in advance.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kSourceCount = 256;

Vector3f SourcePosition(const int i)
{
    return Vector3f(-20.0f + 2.5f * float(i % 16), 0.5f * float(i % 3), -20.0f + 2.5f * float(i / 16));
}

template <class T>
T* FindNamed(const int32_t classID, const char* const name)
{
    dynamic_array<Object*> found(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(classID, found, false);
    for (Object* const object : found)
    {
        if (std::string(object->GetName()) == name)
            return static_cast<T*>(object);
    }
    return nullptr;
}

// The sample data loaded by the player's stages without a graphics device; a
// listener at the origin and 256 looping sources of the sample's "Jump" clip
// on a 16 x 16 grid around it.
struct AudioScene
{
    bool ready = false;
    std::vector<AudioSource*> sources;

    AudioScene()
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("deroz-audio3d-bench-" + std::to_string(getpid()));
        const std::filesystem::path data = folder / "Data";
        std::filesystem::create_directories(data);

        PlayerDataDescription description = GetSamplePlayerData();
        description.rootObjects = 0;
        description.sampleShaderFolder.clear();
        if (!BuildPlayerDataInFreshEngine(data.string().c_str(), description, "deroz_audio_source_bench"))
            std::abort();

        // As the headless player does: the kit mixes into no device.
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
        InitializeEngineRuntime(&RegisterPlayerEngineLayers);
        if (!PlayerInitEngineNoGraphics(data.string().c_str(), folder.string().c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        // The global managers (the audio manager among them) load here; no graphics device is made.
        if (!PlayerInitEngineGraphics())
            std::abort();
        LoadFirstLevel();

        AudioManager* const manager = GetAudioManagerPtr();
        AudioClip* const clip = FindNamed<AudioClip>(AudioClip::kClassID, "Jump");
        if (manager == nullptr || manager->GetFMODSystem() == nullptr || clip == nullptr)
            return;
        CreateGameObject("Ear", "AudioListener", nullptr);
        for (int i = 0; i < kSourceCount; ++i)
        {
            Deroz::GameObject* const gameObject = CreateGameObject("Source", "AudioSource", nullptr);
            static_cast<Transform*>(gameObject->QueryTransform())->SetPosition(SourcePosition(i));
            AudioSource* const source = static_cast<AudioSource*>(gameObject->QueryComponent(AudioSource::kClassID));
            source->SetAudioClip(clip);
            source->SetLoop(true);
            source->Play();
            sources.push_back(source);
        }
        // Starts the scheduled sources and places the listener.
        manager->Update();
        for (AudioSource* const source : sources)
        {
            if (!source->IsPlaying())
                return;
        }
        ready = true;
    }
};

AudioScene& GetScene()
{
    static AudioScene scene;
    return scene;
}

// The audio manager's per-frame pass over the sources whose update left it
// their 3D refresh.
void BM_AudioSources3DRefresh256(benchmark::State& state)
{
    AudioScene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no audio manager, sample clip or playing sources");
        return;
    }
    std::vector<AudioSource3DRecord> records;
    for (AudioSource* const source : scene.sources)
        records.push_back(AudioSource3DRecord{source, Vector3f(0.0f, 0.0f, 0.0f), nullptr, true});
    for (auto _ : state)
        AudioSource::RefreshSources3D(records.data(), records.size());
}
BENCHMARK(BM_AudioSources3DRefresh256)->Unit(benchmark::kMicrosecond);

// The pass when every channel's values change each frame (each source's
// volume alternates), so no kit write is left out as unchanged.
void BM_AudioSources3DRefreshChanging256(benchmark::State& state)
{
    AudioScene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no audio manager, sample clip or playing sources");
        return;
    }
    std::vector<AudioSource3DRecord> records;
    for (AudioSource* const source : scene.sources)
        records.push_back(AudioSource3DRecord{source, Vector3f(0.0f, 0.0f, 0.0f), nullptr, true});
    float volume = 1.0f;
    for (auto _ : state)
    {
        volume = volume == 1.0f ? 0.875f : 1.0f;
        for (AudioSource* const source : scene.sources)
            source->m_Volume = volume;
        AudioSource::RefreshSources3D(records.data(), records.size());
    }
    for (AudioSource* const source : scene.sources)
        source->m_Volume = 1.0f;
}
BENCHMARK(BM_AudioSources3DRefreshChanging256)->Unit(benchmark::kMicrosecond);

// Each source's own refresh, as a source outside the manager's pass makes it.
void BM_AudioSources3DRefreshOneByOne256(benchmark::State& state)
{
    AudioScene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no audio manager, sample clip or playing sources");
        return;
    }
    for (auto _ : state)
    {
        for (AudioSource* const source : scene.sources)
            source->UpdateChannels3D();
    }
}
BENCHMARK(BM_AudioSources3DRefreshOneByOne256)->Unit(benchmark::kMicrosecond);

// The same arithmetic without the engine: distance to the listener,
// logarithmic rolloff between 1 and 500, a two-key spatial blend curve,
// spread and reverb mix, and the stereo pan from the listener's right axis.
void BM_Plain3DArithmetic256(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < kSourceCount; ++i)
        positions.push_back(SourcePosition(i));
    std::vector<float> gains(kSourceCount);
    std::vector<float> pans(kSourceCount);
    std::vector<float> blends(kSourceCount);
    const Vector3f listener(0.0f, 0.0f, 0.0f);
    const Vector3f right(1.0f, 0.0f, 0.0f);
    constexpr float kMinDistance = 1.0f;
    constexpr float kMaxDistance = 500.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kSourceCount; ++i)
        {
            const Vector3f offset = positions[size_t(i)] - listener;
            const float distance = Magnitude(offset);
            gains[size_t(i)] = std::clamp(kMinDistance / std::max(distance, 1e-6f), 0.0f, 1.0f);
            const float t = std::clamp(distance / kMaxDistance, 0.0f, 1.0f);
            blends[size_t(i)] = std::clamp(1.0f + (0.0f - 1.0f) * t, 0.0f, 1.0f);
            pans[size_t(i)] = distance > 0.0f ? Dot(offset, right) / distance : 0.0f;
        }
        benchmark::DoNotOptimize(gains.data());
        benchmark::DoNotOptimize(pans.data());
        benchmark::DoNotOptimize(blends.data());
    }
}
BENCHMARK(BM_Plain3DArithmetic256)->Unit(benchmark::kMicrosecond);

// The floor: each source's position read from its transform and the kit
// channel calls a refresh makes, with values known in advance.
void BM_KitChannelCallsFloor256(benchmark::State& state)
{
    AudioScene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no audio manager, sample clip or playing sources");
        return;
    }
    std::vector<AudioKit::Channel*> channels;
    std::vector<const Transform*> transforms;
    for (AudioSource* const source : scene.sources)
    {
        SoundChannelInstance* const instance = source->GetChannel().GetInstance();
        channels.push_back(instance != nullptr ? instance->GetFMODChannel() : nullptr);
        transforms.push_back(static_cast<const Transform*>(source->GetGameObject().QueryTransform()));
    }
    const AudioKit::Vector velocity{0.0f, 0.0f, 0.0f};
    AudioKit::ReverbChannelProperties reverb{0, 0, 0, nullptr};
    for (auto _ : state)
    {
        for (size_t i = 0; i < channels.size(); ++i)
        {
            AudioKit::Channel* const channel = channels[i];
            if (channel == nullptr)
                continue;
            const Vector3f position = transforms[i]->GetPosition();
            const AudioKit::Vector kitPosition{position.x, position.y, position.z};
            channel->set3DAttributes(&kitPosition, &velocity);
            channel->set3DPanLevel(0.0f);
            channel->set3DSpread(0.0f);
            channel->setPan(0.0f);
            channel->setReverbProperties(&reverb);
            channel->setVolume(1.0f);
        }
    }
}
BENCHMARK(BM_KitChannelCallsFloor256)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("3D refresh of 256 playing sources vs a plain loop of the same distance, gain and pan "
                        "arithmetic",
                        "BM_AudioSources3DRefresh256", "BM_Plain3DArithmetic256");
    reporter.PrintRatio("The pass with every channel's values changing each frame vs the plain loop",
                        "BM_AudioSources3DRefreshChanging256", "BM_Plain3DArithmetic256");
    reporter.PrintRatio("Each source's own refresh (one by one) vs the plain loop",
                        "BM_AudioSources3DRefreshOneByOne256", "BM_Plain3DArithmetic256");
    reporter.PrintRatio("The floor (transform positions and the same kit channel calls) vs the plain loop",
                        "BM_KitChannelCallsFloor256", "BM_Plain3DArithmetic256");
    reporter.PrintRatio("3D refresh vs that floor", "BM_AudioSources3DRefresh256", "BM_KitChannelCallsFloor256");
    benchmark::Shutdown();
    return 0;
}
