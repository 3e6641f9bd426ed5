/*
 * Measures what one mixer update plus one rendered 512-frame block costs with 16 groups, and sets
 * it against two references: the kit rendering the same tree of plain groups, and a hand-written
 * gain-and-sum loop. KitScene builds either kit variant before timing starts, so the timed loops
 * only update and render. All three benchmarks use the same sources and decibel values, so their
 * work stays comparable. The main function runs them through one reporter and then prints the
 * ratios.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/mixer/AudioMixerFastMath.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tests/Support/AudioMixerConstantBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kGroups = 16; // the master and 15 groups below it
constexpr unsigned int kFrames = 512;
constexpr int kRate = 48000;
constexpr int kSourceFrames = 48000;

// Adding 1 to voice keeps voice 0 from being silent, since its sine argument would otherwise stay
// at zero. The largest product, 47999 * 16 = 767984, fits in an int.
std::vector<float> MakeSource(const int voice)
{
    std::vector<float> samples(kSourceFrames);
    for (int i = 0; i < kSourceFrames; ++i)
        samples[i] = 0.25f * std::sin(0.01f * static_cast<float>(i * (voice + 1)));
    return samples;
}

// Each group gets its own level, from -1 dB for group 0 to -8.5 dB for group 15.
float GroupDecibels(const int group)
{
    return -1.0f - 0.5f * static_cast<float>(group);
}

// One mono voice in each of the 15 child groups, stereo output at the source rate.
struct KitScene
{
    explicit KitScene(const bool withMixer)
    {
        AudioKit::System_Create(&system);
        system->setOutput(AudioKit::kOutputManual);
        system->setDSPBufferSize(kFrames, 4);
        system->setSoftwareFormat(kRate, AudioKit::kFormatPCM16, 0, 8, 1);
        system->setSoftwareChannels(kGroups);
        system->init(kGroups, 0, nullptr);
        system->getMasterChannelGroup(&master);
        // The host state is shared by the whole process, so its rate and block length are set to
        // match this system before the mixer is created.
        GetAudioEffectHostState().sampleRate = kRate;
        GetAudioEffectHostState().dspBufferLength = kFrames;

        // Groups are added in index order with the master first, so parent 0 names it and index g
        // means the same group in both branches below.
        builder.AddGroup("Master", -1, GroupDecibels(0));
        for (int g = 1; g < kGroups; ++g)
            builder.AddGroup("Group", 0, GroupDecibels(g));
        block = builder.Build();
        std::vector<AudioKit::ChannelGroup*> groups(kGroups, nullptr);
        if (withMixer)
        {
            memory = AudioMixerRuntime::CreateMemory(block.Constant(), block.size, system, allocator, 0, false);
            AudioMixerRuntime::ConnectToOutput(*memory, master);
            // These pointers are only borrowed for routing the voices; plainGroups stays empty
            // here, so the destructor does not release the mixer's groups.
            for (int g = 0; g < kGroups; ++g)
                groups[g] = memory->groups[g];
        }
        else
        {
            // The same tree of plain kit groups, their volumes set directly.
            for (int g = 0; g < kGroups; ++g)
            {
                // Group 0 must be created first, because every later group is attached to
                // groups[0].
                system->createChannelGroup("Group", &groups[g]);
                (g == 0 ? master : groups[0])->addGroup(groups[g]);
                groups[g]->setVolume(AudioMixerFastMath::DecibelsToLinear(GroupDecibels(g)));
            }
            plainGroups = groups;
        }
        for (int g = 1; g < kGroups; ++g)
        {
            // The sample data stays in the scene until after the system is released. Growth of the
            // outer vector moves the inner ones, so pointers already passed to the kit remain
            // valid.
            sources.push_back(MakeSource(g));
            AudioKit::CreateSoundExInfo info{};
            info.size = sizeof(info);
            // The length is in bytes: 48000 * 4 = 192000.
            info.length = kSourceFrames * sizeof(float);
            info.numChannels = 1;
            info.defaultFrequency = kRate;
            info.format = AudioKit::kFormatPCMFloat;
            AudioKit::Sound* sound = nullptr;
            system->createSound(reinterpret_cast<const char*>(sources.back().data()),
                                AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | AudioKit::kModeLoopNormal, &info,
                                &sound);
            AudioKit::Channel* channel = nullptr;
            // The voice starts paused so that it is in its group before it is heard.
            system->playSound(-1, sound, true, &channel);
            channel->setChannelGroup(groups[g]);
            channel->setPaused(false);
        }
    }

    // The mixer memory goes first, while the system, block and allocator that DestroyMemory takes
    // still exist.
    ~KitScene()
    {
        if (memory != nullptr)
            AudioMixerRuntime::DestroyMemory(memory, block.Constant(), system, allocator);
        for (AudioKit::ChannelGroup* const group : plainGroups)
            group->release();
        system->release();
    }

    AudioKit::System* system = nullptr;
    AudioKit::ChannelGroup* master = nullptr;
    AudioMixerConstantBuilder builder;
    AudioMixerConstantBuilder::Block block;
    zivizad::memory::ZivizadAllocator allocator{MemoryLabel::Audio};
    AudioMixerMemory* memory = nullptr;
    std::vector<AudioKit::ChannelGroup*> plainGroups;
    std::vector<std::vector<float>> sources;
};

// One mixer update and one rendered block through its groups and faders.
void BM_MixerUpdateAndBlock16Groups(benchmark::State& state)
{
    KitScene scene(true);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        // The host clock moves on by one block per iteration, in step with the frames rendered
        // below.
        GetAudioEffectHostState().dspClock += kFrames;
        AudioMixerRuntime::Update(scene.block.Constant(), *scene.memory, scene.system, 1.0f / 60.0f, 0.0f);
        scene.system->renderBlock(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Counts 16 * 512 = 8192 group frames per iteration, by the same formula in all three
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * kGroups * kFrames);
}
BENCHMARK(BM_MixerUpdateAndBlock16Groups);

// The floor: the kit rendering the same voices through the same group tree with plain
// group volumes, no mixer.
void BM_KitGroupsBlock16Groups(benchmark::State& state)
{
    KitScene scene(false);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        scene.system->renderBlock(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroups * kFrames);
}
BENCHMARK(BM_KitGroupsBlock16Groups);

// The peer: each voice scaled by its group's gain into a stereo group buffer, the groups
// summed into the master and scaled by its gain.
void BM_PlainGainsAndSums16Groups(benchmark::State& state)
{
    std::vector<std::vector<float>> sources;
    std::vector<float> gains;
    for (int g = 0; g < kGroups; ++g)
    {
        // Index 0 is filled too so that sources and gains share the group numbering; the loop
        // mixes groups 1 to 15 and uses gains[0] for the master.
        sources.push_back(MakeSource(g));
        gains.push_back(AudioMixerFastMath::DecibelsToLinear(GroupDecibels(g)));
    }
    std::vector<float> group(kFrames * 2);
    std::vector<float> out(kFrames * 2);
    size_t offset = 0;
    for (auto _ : state)
    {
        // The sum accumulates into out, so it must be cleared each time, while group is fully
        // overwritten for each voice.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int g = 1; g < kGroups; ++g)
        {
            const float* const in = sources[g].data() + offset;
            const float gain = gains[g];
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                group[2 * i] = in[i] * gain;
                group[2 * i + 1] = in[i] * gain;
            }
            for (unsigned int i = 0; i < kFrames * 2; ++i)
                out[i] += group[i];
        }
        for (unsigned int i = 0; i < kFrames * 2; ++i)
            out[i] *= gains[0];
        // Advances only if another full block fits. The last offset is 47104, which reads up to
        // frame 47616; the next step would need 48128, so it returns to 0.
        offset = offset + kFrames * 2 < kSourceFrames ? offset + kFrames : 0;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroups * kFrames);
}
BENCHMARK(BM_PlainGainsAndSums16Groups);
} // namespace

// The ratios can be printed only after the run has filled the reporter, and the name strings must
// match the registered benchmark functions.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("16 groups x 512 stereo frames (mixer update + block vs plain gains and sums)",
                        "BM_MixerUpdateAndBlock16Groups", "BM_PlainGainsAndSums16Groups");
    reporter.PrintRatio("16 groups x 512 stereo frames (mixer update + block vs the kit's plain groups)",
                        "BM_MixerUpdateAndBlock16Groups", "BM_KitGroupsBlock16Groups");
    // Neither side runs the mixer here, so this ratio shows the kit's own share of the cost.
    reporter.PrintRatio("The kit's plain groups against plain gains and sums", "BM_KitGroupsBlock16Groups",
                        "BM_PlainGainsAndSums16Groups");
    benchmark::Shutdown();
    return 0;
}
