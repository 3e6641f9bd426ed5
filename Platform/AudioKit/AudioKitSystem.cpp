/*
 * Runs the life of one audio system: settings are taken first, init sizes and allocates everything
 * from them, StartOutput picks who drives the rendering, and close or release undoes it all.
 * RenderBlock is the one place where a block is mixed; it is reached from a mixer thread, from the
 * SDL callback or from renderBlock in the manual modes. Calls change channels, units and groups
 * under a KitCall guard and mark them dirty, and the render takes those changes over between
 * blocks. Memory the render may still be reading is retired and collected later. The application
 * has to call update regularly, as it runs end callbacks and releases the channels that ended.
 */
#include <chrono>
#include <cstdio>
#include <cstring>

#include <SDL2/SDL.h>
#include <sndfile.h>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Runtime/Core/Threads/Thread.h"

namespace AudioKit
{
namespace Detail
{
namespace
{
// Bounds of the mixing rate in Hz: setSoftwareFormat refuses anything outside them, and
// getDriverCaps reports the same pair for every driver.
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
// The lower bound keeps a block length above zero, which FrameClockedSampleLimit divides by. The
// upper one keeps it within the 16-bit sample count that StartOutput hands to SDL.
constexpr unsigned int kMinDSPBufferLength = 16;
constexpr unsigned int kMaxDSPBufferLength = 16384;
constexpr int kMaxChannelCount = 4095;

// With these outputs StartOutput starts neither a thread nor a device; blocks are made only when
// the application calls System::renderBlock.
bool IsManualOutput(const int output)
{
    return output == kOutputManual || output == kOutputWavWriterManual;
}

// Outputs that need no device offer one driver of their own (stereo);
// device outputs offer the platform's drivers.
bool NeedsDevice(const int output)
{
    return output == kOutputAutoDetect || output == kOutputSDL;
}

// Looks at the requested output, not the active one, so drivers can be listed before init has
// chosen an output.
int DriverCount(const SystemImpl& system)
{
    return NeedsDevice(system.outputType) ? GetSimulatedDriverCount() : 1;
}

int DriverSpeakerMode(const SystemImpl& system)
{
    return NeedsDevice(system.outputType) ? GetSimulatedDriverSpeakerMode() : 2;
}

bool WritesWav(const int output)
{
    return output == kOutputWavWriter || output == kOutputWavWriterManual;
}

// The frame clock of WAV writers (SetWavOutputFollowsFrameClock): whether
// writers started from now on follow it, its time, and the one writer that
// does.
std::atomic<bool> gWavFollowsFrameClock{false};
// The clock's time in ticks since its start. It is stored after the rate, with release order, so a
// reader that acquires it also sees the rate that belongs to it.
std::atomic<int64_t> gFrameClockTicks{0};
std::atomic<int> gFrameClockRate{60};
// Claimed by compare-exchange in StartOutput and given back in StopFollowingFrameClock; null while
// no writer follows the clock.
std::atomic<SystemImpl*> gFrameClockedSystem{nullptr};

// The samples the frame clock allows a writer of that sample rate: whole
// blocks up to the clock's time.
uint64_t FrameClockedSampleLimit(const SystemImpl& system)
{
    // The acquire pairs with the release store in AdvanceOutputFrameClock, which is why the rate
    // below can be read relaxed. The order of these two loads matters.
    const int64_t ticks = gFrameClockTicks.load(std::memory_order_acquire);
    const int rate = gFrameClockRate.load(std::memory_order_relaxed);
    if (ticks <= 0 || rate <= 0)
        return 0;
    // Multiplies before dividing so no fraction is lost early: 30 ticks at 60 per second and 48000
    // Hz give 24000 samples.
    const uint64_t samples =
        static_cast<uint64_t>(ticks) * static_cast<uint64_t>(system.sampleRate) / static_cast<uint64_t>(rate);
    // Rounds down to whole blocks, since the writer can't render part of one. With blocks of 1024,
    // 24000 samples become 23552, which is 23 blocks; the other 448 wait for a later tick.
    return samples - samples % system.dspBufferLength;
}

// The mixer thread of the threaded outputs: renders blocks at the pace of
// the output's sample rate.
void* OutputThreadMain(void* userData)
{
    SystemImpl& system = *static_cast<SystemImpl*>(userData);
    const auto start = std::chrono::steady_clock::now();
    // Counts samples per channel since the thread started, the same unit as the limit and the due
    // count it is compared with.
    uint64_t rendered = 0;
    while (system.outputRunning.load(std::memory_order_acquire))
    {
        // StartOutput settles this flag before the thread runs and StopOutput clears it after the
        // thread has ended, so it holds still during the loop.
        if (system.frameClocked)
        {
            const uint64_t limit = FrameClockedSampleLimit(system);
            if (rendered < limit)
            {
                system.RenderThreadedBlock();
                rendered += system.dspBufferLength;
                // Published after each block with release order; AdvanceOutputFrameClock compares
                // it with its own limit to know when the writer has caught up.
                system.frameClockedSamples.store(rendered, std::memory_order_release);
                if (rendered >= limit)
                    system.frameClockCaughtUp.Signal();
                // Goes round again for a fresh limit and a fresh look at outputRunning, so a stop
                // takes effect after the current block even when many are owed.
                continue;
            }
            // Between blocks: what the calls made meanwhile is taken now.
            system.DrainBetweenBlocks();
            // Sleeps until the clock moves. StopOutput raises the same signal after clearing
            // outputRunning; without that the thread would stay here and the wait for its exit
            // would not end.
            system.frameClockMoved.WaitForSignal();
            continue;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Measures from the start of the thread, so a late wake-up is made good by rendering
        // several blocks in a row. The extra block keeps the output ahead of real time: at 48000
        // Hz with blocks of 1024, 10 ms in, 480 + 1024 = 1504 samples are due, so two blocks have
        // been rendered.
        const uint64_t due = static_cast<uint64_t>(elapsed * system.sampleRate) + system.dspBufferLength;
        if (rendered < due)
        {
            system.RenderThreadedBlock();
            rendered += system.dspBufferLength;
            continue;
        }
        // Nothing is due, so changes made by calls are taken now and don't have to wait for the
        // next block.
        system.DrainBetweenBlocks();
        Thread::Sleep(0.002);
    }
    return nullptr;
}

// Fills SDL's buffer, whose length need not match the mixer's block. What is left of a block stays
// in sdlPending, and the next callback goes on from there.
void SDLOutputCallback(void* userData, Uint8* stream, const int length)
{
    SystemImpl& system = *static_cast<SystemImpl*>(userData);
    // One sample for each channel. SDL counts its buffer in bytes, while the pending counters are
    // in frames.
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(system.outputChannels);
    size_t written = 0;
    const size_t total = static_cast<size_t>(length);
    while (written < total)
    {
        // StartOutput sets both counters to zero, so the first callback renders a block right
        // away.
        if (system.sdlPendingOffset >= system.sdlPendingFrames)
        {
            system.RenderThreadedBlock();
            std::memcpy(system.sdlPending, system.outputBlock, frameBytes * system.dspBufferLength);
            system.sdlPendingFrames = system.dspBufferLength;
            system.sdlPendingOffset = 0;
        }
        const size_t available = (system.sdlPendingFrames - system.sdlPendingOffset) * frameBytes;
        // Takes the smaller of what is pending and what is still wanted. For stereo, 8 bytes a
        // frame and blocks of 1024, a request of 12288 bytes uses one full block of 8192 and 4096
        // bytes of the next, leaving the offset at frame 512.
        const size_t taken = available < total - written ? available : total - written;
        std::memcpy(stream + written,
                    reinterpret_cast<uint8_t*>(system.sdlPending) + system.sdlPendingOffset * frameBytes, taken);
        written += taken;
        system.sdlPendingOffset += static_cast<unsigned int>(taken / frameBytes);
    }
}
// The channel a play takes: the one asked for (whatever it played stops) or
// the first free one.
Result ChooseChannel(SystemImpl& system, const int channelID, ChannelImpl*& chosen)
{
    chosen = nullptr;
    if (channelID >= 0 && channelID < system.maxChannels)
    {
        // Naming a channel takes it over even while it plays. The release comes first so
        // StartChannel finds it free of its old sound and links.
        chosen = &system.channels[channelID];
        if (chosen->inUse)
            chosen->Release();
    }
    else if (channelID != -1)
    {
        // Only -1 asks for a free channel; other negative numbers and those past the last channel
        // are refused.
        return kErrInvalidParam;
    }
    for (int i = 0; chosen == nullptr && i < system.maxChannels; ++i)
    {
        if (!system.channels[i].inUse)
            chosen = &system.channels[i];
    }
    // With every channel in use the play fails; nothing that is playing gets stopped to make room.
    return chosen != nullptr ? kOK : kErrChannelAlloc;
}

// A chosen channel starts afresh in the master group, with no source yet.
void StartChannel(SystemImpl& system, ChannelImpl& target, const bool paused, const uint32_t mode, const int loopCount,
                  const float frequency)
{
    ChannelParameters parameters;
    parameters.frequency = frequency;
    target.parameters.Store(parameters);
    target.mainMixing = parameters;
    target.mainMixingSequence = 1;
    target.ended = false;
    target.paused = paused;
    target.sound = nullptr;
    target.mode = mode;
    target.requestedLoopCount = loopCount;
    target.requestedPosition = 0;
    target.startClock = 0;
    target.endClock = 0;
    // Neutral 3D values, so a play that reuses the channel doesn't inherit the distance, panning
    // or pitch shift of the one before.
    target.gain3D = 1.0f;
    target.pan3D = 0.0f;
    target.doppler = 1.0f;
    target.callback = nullptr;
    target.userData = nullptr;
    // An end the render found for the channel's last play is stale: the
    // update drops it by its play order.
    target.playOrder = ++system.playCounter;
    target.group = system.master;
    // The first unit receives and the second feeds it: the channel becomes an input of the master
    // group's mix. The same argument order holds for each ConnectUnits and DisconnectUnits call
    // here.
    ConnectUnits(system.master->mix, target.unit);
    // A negative slot means the channel isn't in the playing list. The check keeps a channel from
    // being listed twice, and the slot is the list's size before the push, which is the index the
    // channel gets.
    if (target.playingSlot < 0)
    {
        target.playingSlot = static_cast<int>(system.playing.size());
        system.playing.push_back(&target);
    }
    // Last: the parameter setters take a channel in use as started.
    target.inUse = true;
    system.MarkDirty(&target);
}
} // namespace

SystemImpl::SystemImpl() = default;

SystemImpl::~SystemImpl() = default;

// Makes a unit without links. Units of the kit's own structure start active and belong to a
// channel, a group or the system. Described and built-in ones start inactive and go into the units
// list, from which CloseLocked destroys them.
DSPImpl* SystemImpl::NewUnit(const UnitKind kind)
{
    DSPImpl* const unit = unitRuns.New<DSPImpl>();
    if (unit == nullptr)
        return nullptr;
    unit->system = this;
    unit->kind = kind;
    // Described units get only the state in their create and release callbacks; this pointer leads
    // from it back to the unit.
    unit->state.instance = unit;
    unit->active = kind != kUnitDescribed && kind != kUnitBuiltin;
    if (kind == kUnitDescribed || kind == kUnitBuiltin)
        units.push_back(unit);
    return unit;
}

// Unlinks the unit and retires it, so its memory outlives this call until it is collected. Null is
// accepted and does nothing.
void SystemImpl::DestroyUnit(DSPImpl* const unit)
{
    if (unit == nullptr)
        return;
    // The created flag is set only after a successful create, so a unit whose create callback
    // failed is destroyed without its release being called.
    if (unit->kind == kUnitDescribed && unit->created && unit->description.release != nullptr)
        unit->description.release(&unit->state);
    DetachUnit(unit);
    Retire(RetiredMemory::kUnit, unit);
}

// Takes the unit out of the graph without freeing it.
void SystemImpl::DetachUnit(DSPImpl* const unit)
{
    // Each DisconnectUnits call has to drop the link from this list, as the loop ends only when
    // the list is empty. Working from the back avoids stepping over entries while the list
    // shrinks.
    while (!unit->inputs.empty())
        DisconnectUnits(unit, unit->inputs.back());
    while (!unit->outputs.empty())
        DisconnectUnits(unit->outputs.back(), unit);
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] == unit)
        {
            units.erase(units.begin() + i);
            break;
        }
    }
    // Clears the system's own pointer before the unit's memory goes, and marks the system so the
    // render learns of the change.
    if (unit == reverb)
    {
        reverb = nullptr;
        MarkSystemDirty();
    }
}

// Builds a group from two units: channels and child groups feed mix, mix feeds head, and head
// feeds the parent. The caller makes the link to the parent: init for the master group,
// createChannelGroup for the others.
ChannelGroupImpl* SystemImpl::NewGroup(const char* const name)
{
    ChannelGroupImpl* const group = groupRuns.New<ChannelGroupImpl>();
    if (group == nullptr)
        return nullptr;
    group->system = this;
    // A null name becomes an empty one, and a long name is cut to the size of the field, still
    // ending in a zero.
    std::snprintf(group->name, sizeof(group->name), "%s", name != nullptr ? name : "");
    group->head = NewUnit(kUnitGroupHead);
    group->mix = NewUnit(kUnitGroupMix);
    if (group->head == nullptr || group->mix == nullptr)
    {
        // Nothing is linked to these parts yet and the render hasn't seen them, so they are
        // deleted directly and not retired.
        unitRuns.Delete(group->head);
        unitRuns.Delete(group->mix);
        groupRuns.Delete(group);
        return nullptr;
    }
    group->head->group = group;
    group->mix->group = group;
    group->head->active = true;
    ConnectUnits(group->head, group->mix);
    groups.push_back(group);
    MarkDirty(group);
    return group;
}

void SystemImpl::DestroyGroup(ChannelGroupImpl* const group)
{
    // Channels move to the master group; child groups are left unattached;
    // units of the group's chain are disconnected but stay alive.
    for (int i = 0; i < maxChannels; ++i)
    {
        ChannelImpl& channel = channels[i];
        if (channel.inUse && channel.group == group)
        {
            // The old links go before the new one is made, otherwise the channel would feed two
            // groups.
            while (!channel.unit->outputs.empty())
                DisconnectUnits(channel.unit->outputs.back(), channel.unit);
            // When the master group itself goes, there is nowhere to move to and the channel is
            // left with no group and no output.
            channel.group = master != group ? master : nullptr;
            if (channel.group != nullptr)
                ConnectUnits(master->mix, channel.unit);
            MarkDirty(&channel);
        }
    }
    for (ChannelGroupImpl* const other : groups)
    {
        if (other->parent == group)
        {
            other->parent = nullptr;
            MarkDirty(other);
            // Removes the child's links to whatever it fed. The child stays in the groups list and
            // is silent until it is attached again.
            while (!other->head->outputs.empty())
                DisconnectUnits(other->head->outputs.back(), other->head);
        }
    }
    // Head and mix aren't in the units list, so CloseLocked's sweep over that list won't reach
    // them; they are unlinked and retired here.
    for (DSPImpl* const part : {group->head, group->mix})
    {
        while (!part->inputs.empty())
            DisconnectUnits(part, part->inputs.back());
        while (!part->outputs.empty())
            DisconnectUnits(part->outputs.back(), part);
        Retire(RetiredMemory::kUnit, part);
    }
    for (size_t i = 0; i < groups.size(); ++i)
    {
        if (groups[i] == group)
        {
            groups.erase(groups.begin() + i);
            break;
        }
    }
    Retire(RetiredMemory::kGroup, group);
}

// Gives a unit its output and input blocks when it has none that fit, and returns false if memory
// ran out.
bool SystemImpl::EnsureUnitBuffers(DSPImpl* const unit)
{
    if (HasUnitBuffers(unit))
        return true;
    // An earlier attempt may have got only one of the two blocks. Both go back to the pool first,
    // so that one isn't lost when the pointers are overwritten.
    GiveUnitBlock(unit->buffer);
    GiveUnitBlock(unit->inputBuffer);
    unit->buffer = TakeUnitBlock();
    unit->inputBuffer = TakeUnitBlock();
    // A nonzero frame count stands for having both blocks. If either is missing it becomes 0, and
    // the block that was obtained stays with the unit until the next attempt.
    unit->bufferFrames = unit->buffer != nullptr && unit->inputBuffer != nullptr ? dspBufferLength : 0;
    return unit->bufferFrames != 0;
}

// Hands out a silent block from a pool. All blocks have one size, because the setters of block
// length and channel count refuse changes once the system is initialized.
float* SystemImpl::TakeUnitBlock()
{
    const size_t floats = static_cast<size_t>(dspBufferLength) * static_cast<size_t>(outputChannels);
    if (freeUnitBlocks.empty())
    {
        // Each new run holds as many blocks as all before it (16 at first).
        const size_t blocks = unitBlocksMade != 0 ? unitBlocksMade : 16;
        // Doubling keeps allocations rare: the runs hold 16, 16, 32, 64 blocks and so on, for
        // totals of 16, 32, 64 and 128.
        float* const run = static_cast<float*>(KitAlloc(sizeof(float) * floats * blocks, kMemoryDSPBuffer));
        if (run == nullptr)
            return nullptr;
        // The start of the run is kept because memory is freed run by run in CloseLocked; a single
        // block can't be freed on its own.
        unitBlockRuns.push_back(run);
        unitBlocksMade += blocks;
        // Pushed from last to first, so the back of the list is the start of the run and blocks
        // are handed out in rising address order.
        for (size_t i = blocks; i-- > 0;)
            freeUnitBlocks.push_back(run + i * floats);
        // Fresh from the allocation: already silent.
        float* const block = freeUnitBlocks.back();
        freeUnitBlocks.pop_back();
        return block;
    }
    float* const block = freeUnitBlocks.back();
    freeUnitBlocks.pop_back();
    // A returned block still holds the samples of the unit that had it, which would otherwise be
    // heard or fed back.
    std::memset(block, 0, sizeof(float) * floats);
    return block;
}

// Puts a block back in the pool for reuse; no memory is freed. Null is ignored, which lets
// EnsureUnitBuffers return blocks it may not have.
void SystemImpl::GiveUnitBlock(float* const block)
{
    if (block != nullptr)
        freeUnitBlocks.push_back(block);
}

// Makes sure, before a stream starts, that its buffers and the shared decode window can hold the
// most source frames one block may need, so the allocation happens in the play call.
void SystemImpl::ReserveStreamPlay(SoundImpl& sound)
{
    const unsigned int frames = MaxBlockSourceFrames(*this);
    sound.ReserveStreamBuffers(frames);
    const size_t floats = static_cast<size_t>(frames) * sound.channels;
    // The window only grows. With room for 4096 stereo frames, 8192 floats, a mono stream of the
    // same frame count needs no new one.
    if (floats <= streamWindowFloats)
        return;
    // The render may still be reading the old window, so it is retired and not freed; marking the
    // system dirty lets the render pick up its replacement.
    Retire(RetiredMemory::kBlock, streamWindow, kMemoryStreamDecode);
    MarkSystemDirty();
    streamWindow = static_cast<float*>(KitAlloc(sizeof(float) * floats, kMemoryStreamDecode));
    // After a failed allocation the size is 0, so the next stream play tries again.
    streamWindowFloats = streamWindow != nullptr ? floats : 0;
}

// Mixes one block into outputBlock. Changes from calls are taken first, so one block is rendered
// with one set of parameters. The graph is then pulled from the root, and the clock and channel
// reports follow the finished block.
void SystemImpl::RenderBlock()
{
    ++tick;
    TakeRenderParameters();
    const size_t count = static_cast<size_t>(dspBufferLength) * outputChannels;
    // Cleared for each block so that what was sent to the reverb in the last one isn't sent again.
    if (reverbSend != nullptr)
        std::memset(reverbSend, 0, sizeof(float) * count);
    // Null from the root means nothing sounded; the block is then zeroed, as it would otherwise
    // repeat the last one.
    const float* const mixed = RenderUnit(root, dspBufferLength);
    if (mixed != nullptr)
        std::memcpy(outputBlock, mixed, sizeof(float) * count);
    else
        std::memset(outputBlock, 0, sizeof(float) * count);
    // Advances by samples per channel, not by floats. Relaxed order is enough since no other data
    // is published through this counter.
    dspClock.fetch_add(dspBufferLength, std::memory_order_relaxed);
    ReportChannels();
    // The f in sf_writef_float stands for frames, so the length is the block length without the
    // channel count.
    if (wavFile != nullptr)
        sf_writef_float(static_cast<SNDFILE*>(wavFile), outputBlock, dspBufferLength);
}

// Opens what the active output needs and starts its driver. Manual outputs pass through with at
// most a WAV file opened. A failure may leave a part of this standing, such as the open file; init
// calls StopOutput to clear it away.
Result SystemImpl::StartOutput()
{
    if (WritesWav(activeOutput))
    {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = outputChannels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* const file = sf_open(GetDefaultWavPath(), SFM_WRITE, &info);
        if (file == nullptr)
            return kErrOutputInit;
        // The mix is in floats and may pass full scale. With clipping on, libsndfile holds such
        // samples at the limits of 16 bits, where they could otherwise wrap round to the opposite
        // sign.
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        wavFile = file;
    }
    // The manual writer is left out, since it has no thread to hold back.
    if (activeOutput == kOutputWavWriter && gWavFollowsFrameClock.load())
    {
        SystemImpl* expected = nullptr;
        // Only the first writer gets the clock. Another one started meanwhile finds the pointer
        // taken, stays unclocked and runs at the pace of real time.
        frameClocked = gFrameClockedSystem.compare_exchange_strong(expected, this);
        frameClockedSamples.store(0);
    }
    if (activeOutput == kOutputNoSound || activeOutput == kOutputWavWriter)
    {
        outputThread = KitNew<Thread>(kMemoryNormal);
        if (outputThread == nullptr)
            return kErrMemory;
        outputThread->SetName("AudioKitMixer");
        // Set before the thread starts, because its loop tests this flag first and would end at
        // once if it were still false.
        outputRunning.store(true, std::memory_order_release);
        renderThreaded = true;
        // Undoes the thread's part, the clock claim included, so AdvanceOutputFrameClock won't
        // find a writer that isn't running.
        if (!outputThread->Run(&OutputThreadMain, this))
        {
            outputRunning.store(false);
            renderThreaded = false;
            KitDelete(outputThread, kMemoryNormal);
            outputThread = nullptr;
            StopFollowingFrameClock();
            return kErrOutputInit;
        }
    }
    else if (activeOutput == kOutputSDL)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return kErrOutputInit;
        sdlPending = static_cast<float*>(
            KitAlloc(sizeof(float) * dspBufferLength * static_cast<size_t>(outputChannels), kMemoryDSPBuffer));
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        // Floats in the machine's own byte order, the layout of outputBlock, so the callback can
        // copy without converting.
        wanted.format = AUDIO_F32SYS;
        wanted.channels = static_cast<Uint8>(outputChannels);
        wanted.samples = static_cast<Uint16>(dspBufferLength);
        wanted.callback = &SDLOutputCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // The final 0 allows SDL no changes to the format. It converts for the device where
        // needed, and the callback can count on the rate, channel count and sample type asked for.
        const SDL_AudioDeviceID device =
            sdlPending != nullptr ? SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0) : 0;
        // Also taken when the pending buffer couldn't be allocated. All is undone here because
        // StopOutput handles the SDL side only if sdlDevice is set.
        if (device == 0)
        {
            KitFree(sdlPending, kMemoryDSPBuffer);
            sdlPending = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return kErrOutputInit;
        }
        sdlDevice = device;
        sdlPendingFrames = 0;
        sdlPendingOffset = 0;
        renderThreaded = true;
        // SDL opens devices paused. The callback can run from here on, so every field it uses has
        // to be set before this line.
        SDL_PauseAudioDevice(device, 0);
    }
    return kOK;
}

// Gives up the clock if this system holds it. The exchange clears the pointer only while it still
// names this system, so another writer's claim isn't removed.
void SystemImpl::StopFollowingFrameClock()
{
    if (!frameClocked)
        return;
    SystemImpl* expected = this;
    gFrameClockedSystem.compare_exchange_strong(expected, nullptr);
    frameClocked = false;
}

// Ends rendering and closes device and file. Each step tests its own state, so it also suits a
// half-started output or one that was never started. It takes the lock itself near the end; its
// callers here call it before they take their guard.
void SystemImpl::StopOutput()
{
    if (outputThread != nullptr)
    {
        // The order counts: flag, then signal, then wait. A thread woken before the flag is
        // cleared could go back to sleep.
        outputRunning.store(false, std::memory_order_release);
        frameClockMoved.Signal();
        outputThread->WaitForExit();
        // A clock mover waiting on another thread sees the output stopped.
        frameClockCaughtUp.Signal();
        KitDelete(outputThread, kMemoryNormal);
        outputThread = nullptr;
    }
    StopFollowingFrameClock();
    if (sdlDevice != 0)
    {
        // Closing the device ends the callbacks, so the pending buffer may be freed only after it.
        SDL_CloseAudioDevice(sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlDevice = 0;
        KitFree(sdlPending, kMemoryDSPBuffer);
        sdlPending = nullptr;
    }
    // Comes after thread and device have stopped, since RenderBlock writes to this file.
    if (wavFile != nullptr)
    {
        sf_close(static_cast<SNDFILE*>(wavFile));
        wavFile = nullptr;
    }
    if (renderThreaded)
    {
        // No render runs now: what the calls left for it applies here.
        AutoLock guard(lock);
        // The last changes may still sit in the ring with no render left to take them. They are
        // applied before the collection, which frees memory they could refer to.
        DrainSyncRing();
        renderThreaded = false;
        CollectRetired(true);
    }
}

// Frees all that init and later calls made. The caller holds the guard and has stopped the output.
// init also uses it on a partly built system, so every array or unit may be missing.
void SystemImpl::CloseLocked()
{
    for (int i = 0; i < maxChannels; ++i)
    {
        if (channels[i].inUse)
            channels[i].Release();
    }
    // As with the groups and units below, the loop relies on the destroy call to take the entry
    // out of the list.
    while (!sounds.empty())
        DestroySoundLocked(sounds.back());
    while (!groups.empty())
        DestroyGroup(groups.back());
    master = nullptr;
    // Covers units the application created and didn't release, and the system's reverb, whose
    // pointer DetachUnit clears.
    while (!units.empty())
        DestroyUnit(units.back());
    // No render runs: what waits for it goes now.
    dirty = false;
    dirtyUnits.clear_dealloc();
    dirtyGroups.clear_dealloc();
    dirtyChannels.clear_dealloc();
    dirtySounds.clear_dealloc();
    seeks = nullptr;
    // Entries still waiting for a render join those that are ready, so that one collection frees
    // both.
    for (const RetiredMemory& entry : retiring)
        retired.push_back(entry);
    retiring.clear_dealloc();
    CollectRetired(true);
    retired.clear_dealloc();
    for (int i = 0; i < maxChannels; ++i)
    {
        // Channel units aren't in the units list, so they are deleted with their channels.
        unitRuns.Delete(channels[i].unit);
        // Channels and their render sides were built by placement new in raw memory, so their
        // destructors have to be called by hand before that memory is freed.
        channels[i].~ChannelImpl();
        channelSides[i].~ChannelRenderSide();
    }
    KitFree(channels, kMemoryNormal);
    channels = nullptr;
    KitFree(channelSides, kMemoryNormal);
    channelSides = nullptr;
    // Zero makes later loops over the channels do nothing, as in getChannelsPlaying on a closed
    // system.
    maxChannels = 0;
    unitRuns.Delete(root);
    root = nullptr;
    KitFree(reverbSend, kMemoryDSPBuffer);
    reverbSend = nullptr;
    KitFree(channelScratch, kMemoryDSPBuffer);
    channelScratch = nullptr;
    // Every unit is gone: their blocks with them.
    for (float* const run : unitBlockRuns)
        KitFree(run, kMemoryDSPBuffer);
    unitBlockRuns.clear_dealloc();
    for (void* const run : linkSlotRuns)
        KitFree(run, kMemoryNormal);
    linkSlotRuns.clear_dealloc();
    freeLinkSlots.clear_dealloc();
    for (dynamic_array<RenderLinks*>& kept : freeLongLinks)
    {
        for (RenderLinks* const links : kept)
            KitFree(links, kMemoryNormal);
        kept.clear_dealloc();
    }
    // Comes after the root and the channel units were deleted, as this drops the memory that held
    // them.
    unitRuns.Clear();
    groupRuns.Clear();
    freeUnitBlocks.clear_dealloc();
    unitBlocksMade = 0;
    KitFree(outputBlock, kMemoryDSPBuffer);
    outputBlock = nullptr;
    KitFree(streamWindow, kMemoryStreamDecode);
    streamWindow = nullptr;
    streamWindowFloats = 0;
    playing.clear_dealloc();
    KitFree(ring, kMemoryNormal);
    ring = nullptr;
    ringCapacity = 0;
    KitFree(endRing, kMemoryNormal);
    endRing = nullptr;
    endRingCapacity = 0;
    KitFree(renderPlaying, kMemoryNormal);
    renderPlaying = nullptr;
    renderPlayingCount = 0;
    render = SystemRenderState{};
    // Only the built state is gone. Rate, block length, output type and the other settings stay,
    // so init can be called again with them.
    initialized = false;
}
} // namespace Detail

using namespace Detail;

// Makes a system that only holds settings; nothing is allocated for mixing until init.
Result System_Create(System** const system)
{
    // A nonzero result refuses the call, and it goes back to the caller before anything is
    // touched. The other public calls that return a Result start the same way.
    if (const Result fault = EnterCall("System_Create"))
        return fault;
    if (system == nullptr)
        return kErrInvalidParam;
    SystemImpl* const created = KitNew<SystemImpl>(kMemoryNormal);
    if (created == nullptr)
        return kErrMemory;
    NoteSystemCreated();
    // Only device changes after its creation reach a system.
    created->deviceChangeSerial = GetDeviceChangeSerial();
    *system = created;
    return kOK;
}

// Closes the system if needed and frees it; the pointer is invalid afterwards.
Result System::release()
{
    if (const Result fault = EnterCall("System::release"))
        return fault;
    SystemImpl* const system = Impl(this);
    // Before the guard, because the mixer thread has to finish first and StopOutput takes the lock
    // itself.
    system->StopOutput();
    {
        // The guard has a scope of its own so that it ends before the system it refers to is
        // deleted.
        KitCall guard(*system);
        if (system->initialized)
            system->CloseLocked();
    }
    KitDelete(system, kMemoryNormal);
    NoteSystemReleased();
    return kOK;
}

Result System::setOutput(const int outputType)
{
    if (const Result fault = EnterCall("System::setOutput"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (system->initialized)
        return kErrInitialized;
    // The unknown type lies inside the range of valid ones, so it has to be excluded by name.
    if (outputType < kOutputAutoDetect || outputType > kOutputSDL || outputType == kOutputUnknown)
        return kErrInvalidParam;
    system->outputType = outputType;
    return kOK;
}

// Returns the output that was asked for, which can still be auto-detect after init has settled on
// a real one.
Result System::getOutput(int* const outputType)
{
    if (const Result fault = EnterCall("System::getOutput"))
        return fault;
    return ReturnThrough(outputType, Impl(this)->outputType);
}

Result System::getNumDrivers(int* const count)
{
    if (const Result fault = EnterCall("System::getNumDrivers"))
        return fault;
    return ReturnThrough(count, DriverCount(*Impl(this)));
}

Result System::getDriverInfo(const int id, char* const name, const int nameLength, uint8_t guid[16])
{
    if (const Result fault = EnterCall("System::getDriverInfo"))
        return fault;
    if (id < 0 || id >= DriverCount(*Impl(this)))
        return kErrInvalidParam;
    // Driver 0 has a fixed name and the format's spare argument is ignored; driver 2 becomes
    // "Output 2". Names longer than the buffer are cut.
    if (name != nullptr && nameLength > 0)
        std::snprintf(name, static_cast<size_t>(nameLength), id == 0 ? "Default output" : "Output %d", id);
    if (guid != nullptr)
    {
        // The first byte tells drivers apart, and adding one keeps it nonzero for driver 0; driver
        // 1 gets 2.
        std::memset(guid, 0, 16);
        guid[0] = static_cast<uint8_t>(id + 1);
        guid[15] = 0xA5;
    }
    return kOK;
}

Result System::getDriverCaps(const int id, unsigned int* const caps, int* const minFrequency, int* const maxFrequency,
                             int* const speakerMode)
{
    if (const Result fault = EnterCall("System::getDriverCaps"))
        return fault;
    if (id < 0 || id >= DriverCount(*Impl(this)))
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = 0;
    if (minFrequency != nullptr)
        *minFrequency = kMinSampleRate;
    if (maxFrequency != nullptr)
        *maxFrequency = kMaxSampleRate;
    if (speakerMode != nullptr)
        *speakerMode = DriverSpeakerMode(*Impl(this));
    return kOK;
}

Result System::setDriver(const int driver)
{
    if (const Result fault = EnterCall("System::setDriver"))
        return fault;
    const int count = DriverCount(*Impl(this));
    // With three drivers, -1 to 2 are accepted. With none, -1 and 0 still are, so a default choice
    // succeeds on a machine without devices.
    if (driver < -1 || (count > 0 && driver >= count) || (count == 0 && driver > 0))
        return kErrInvalidParam;
    KitCall guard(*Impl(this));
    Impl(this)->driver = driver < 0 ? 0 : driver;
    return kOK;
}

Result System::getDriver(int* const driver)
{
    if (const Result fault = EnterCall("System::getDriver"))
        return fault;
    return ReturnThrough(driver, Impl(this)->driver);
}

Result System::setSpeakerMode(const int speakerMode)
{
    if (const Result fault = EnterCall("System::setSpeakerMode"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (system->initialized)
        return kErrInitialized;
    if (speakerMode < 0 || speakerMode >= kSpeakerModeCount)
        return kErrInvalidParam;
    system->speakerMode = speakerMode;
    // The mode brings its own channel count. setSoftwareFormat can set that count as well, and the
    // later of the two calls wins.
    system->outputChannels = GetSpeakerModeChannels(speakerMode);
    return kOK;
}

Result System::getSpeakerMode(int* const speakerMode)
{
    if (const Result fault = EnterCall("System::getSpeakerMode"))
        return fault;
    return ReturnThrough(speakerMode, Impl(this)->speakerMode);
}

Result System::setDSPBufferSize(const unsigned int bufferLength, const int numBuffers)
{
    if (const Result fault = EnterCall("System::setDSPBufferSize"))
        return fault;
    SystemImpl* const system = Impl(this);
    // Unit blocks, the output block and the pending buffer are sized by this length, so it can't
    // change until the system is closed.
    if (system->initialized)
        return kErrInitialized;
    if (bufferLength < kMinDSPBufferLength || bufferLength > kMaxDSPBufferLength || numBuffers < 2 || numBuffers > 16)
        return kErrInvalidParam;
    system->dspBufferLength = bufferLength;
    system->dspBufferCount = numBuffers;
    return kOK;
}

Result System::getDSPBufferSize(unsigned int* const bufferLength, int* const numBuffers)
{
    if (const Result fault = EnterCall("System::getDSPBufferSize"))
        return fault;
    if (bufferLength != nullptr)
        *bufferLength = Impl(this)->dspBufferLength;
    if (numBuffers != nullptr)
        *numBuffers = Impl(this)->dspBufferCount;
    return kOK;
}

Result System::setSoftwareFormat(const int sampleRate, const int format, const int numOutputChannels,
                                 const int maxInputChannels, const int resampleMethod)
{
    if (const Result fault = EnterCall("System::setSoftwareFormat"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (system->initialized)
        return kErrInitialized;
    // Everything is checked before anything is stored, so a refused call leaves the old format
    // whole.
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate || format < kFormatPCM8 ||
        format > kFormatPCMFloat || numOutputChannels < 0 || numOutputChannels > 8 || maxInputChannels < 0 ||
        maxInputChannels > 16 || resampleMethod < 0 || resampleMethod > 4)
        return kErrInvalidParam;
    system->sampleRate = sampleRate;
    system->format = format;
    // Zero means no wish: the count set earlier stays, for instance the one from setSpeakerMode.
    // The input channels work the same way.
    if (numOutputChannels > 0)
        system->outputChannels = numOutputChannels;
    if (maxInputChannels > 0)
        system->maxInputChannels = maxInputChannels;
    system->resampler = resampleMethod;
    return kOK;
}

Result System::getSoftwareFormat(int* const sampleRate, int* const format, int* const numOutputChannels,
                                 int* const maxInputChannels, int* const resampleMethod, int* const bits)
{
    if (const Result fault = EnterCall("System::getSoftwareFormat"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (sampleRate != nullptr)
        *sampleRate = system->sampleRate;
    if (format != nullptr)
        *format = system->format;
    if (numOutputChannels != nullptr)
        *numOutputChannels = system->outputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = system->maxInputChannels;
    if (resampleMethod != nullptr)
        *resampleMethod = system->resampler;
    if (bits != nullptr)
        *bits = 16;
    return kOK;
}

Result System::setSoftwareChannels(const int count)
{
    if (const Result fault = EnterCall("System::setSoftwareChannels"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (system->initialized)
        return kErrInitialized;
    if (count < 0 || count > kMaxChannelCount)
        return kErrInvalidParam;
    system->softwareChannels = count;
    return kOK;
}

Result System::setStreamBufferSize(const unsigned int size, const unsigned int sizeType)
{
    if (const Result fault = EnterCall("System::setStreamBufferSize"))
        return fault;
    if (size == 0 ||
        (sizeType != kTimeUnitMS && sizeType != kTimeUnitPCM && sizeType != kTimeUnitPCMBytes && sizeType != 8))
        return kErrInvalidParam;
    Impl(this)->streamBufferSize = size;
    return kOK;
}

Result System::setFileSystem(const FileOpenCallback open, const FileCloseCallback close, const FileReadCallback read,
                             const FileSeekCallback seek, int)
{
    if (const Result fault = EnterCall("System::setFileSystem"))
        return fault;
    SystemImpl* const system = Impl(this);
    system->fileOpen = open;
    system->fileClose = close;
    system->fileRead = read;
    system->fileSeek = seek;
    return kOK;
}

// Builds the whole mixer under the guard, then starts the output. On failure it tears down what it
// made and leaves the system uninitialized, so the call can be repeated.
Result System::init(const int maxChannels, unsigned int, void*)
{
    if (const Result fault = EnterCall("System::init"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (system->initialized)
        return kErrInitialized;
    if (maxChannels < 1 || maxChannels > kMaxChannelCount)
        return kErrInvalidParam;
    // Fixes the output for this run. Later code follows activeOutput, while outputType keeps the
    // request.
    system->activeOutput = system->outputType == kOutputAutoDetect ? GetDefaultOutput() : system->outputType;
    // Without drivers only the outputs that need no device can start.
    if (NeedsDevice(system->outputType) && GetSimulatedDriverCount() == 0 && system->activeOutput == kOutputSDL)
        return kErrOutputInit;
    {
        KitCall guard(*system);
        const size_t blockSamples = static_cast<size_t>(system->dspBufferLength) * system->outputChannels;
        system->channels = static_cast<ChannelImpl*>(KitAlloc(sizeof(ChannelImpl) * maxChannels, kMemoryNormal));
        system->channelSides =
            static_cast<ChannelRenderSide*>(KitAlloc(sizeof(ChannelRenderSide) * maxChannels, kMemoryNormal));
        // Each channel has at most one slot in this list, so with this reserve StartChannel's push
        // needs no further memory.
        system->playing.reserve(static_cast<size_t>(maxChannels));
        system->ringCapacity = 1024;
        system->ring = static_cast<SyncRecord*>(KitAlloc(sizeof(SyncRecord) * system->ringCapacity, kMemoryNormal));
        system->ringWritten = 0;
        system->ringPublished.store(0);
        system->ringTaken.store(0);
        // Room for several ends per channel between two updates: 32 channels give 4 * 32 + 16 =
        // 144 entries.
        system->endRingCapacity = 4 * static_cast<size_t>(maxChannels) + 16;
        system->endRing = static_cast<PendingChannelEnd*>(
            KitAlloc(sizeof(PendingChannelEnd) * system->endRingCapacity, kMemoryNormal));
        system->endsWritten.store(0);
        system->endsRead.store(0);
        system->renderPlaying = static_cast<ChannelImpl**>(
            KitAlloc(sizeof(ChannelImpl*) * static_cast<size_t>(maxChannels), kMemoryNormal));
        system->renderPlayingCount = 0;
        system->outputBlock = static_cast<float*>(KitAlloc(sizeof(float) * blockSamples, kMemoryDSPBuffer));
        system->reverbSend = static_cast<float*>(KitAlloc(sizeof(float) * blockSamples, kMemoryDSPBuffer));
        system->channelScratch = static_cast<float*>(KitAlloc(sizeof(float) * blockSamples, kMemoryDSPBuffer));
        system->root = system->NewUnit(kUnitRoot);
        // The allocations above aren't checked one by one; a single failure shows here and skips
        // the rest of the build.
        bool ready = system->channels != nullptr && system->channelSides != nullptr && system->outputBlock != nullptr &&
                     system->reverbSend != nullptr && system->channelScratch != nullptr && system->root != nullptr &&
                     system->ring != nullptr && system->endRing != nullptr && system->renderPlaying != nullptr;
        for (int i = 0; ready && i < maxChannels; ++i)
        {
            ChannelImpl* const channel = ::new (&system->channels[i]) ChannelImpl();
            // Raised with each channel built, so after a failure CloseLocked destroys only
            // channels that exist and doesn't touch raw memory.
            system->maxChannels = i + 1;
            channel->side = ::new (&system->channelSides[i]) ChannelRenderSide();
            channel->system = system;
            channel->index = i;
            channel->unit = system->NewUnit(kUnitChannel);
            ready = channel->unit != nullptr;
            if (ready)
                channel->unit->channel = channel;
        }
        if (ready)
        {
            system->master = system->NewGroup("master");
            system->reverb = system->NewUnit(kUnitBuiltin);
            ready = system->master != nullptr && system->reverb != nullptr;
        }
        if (ready)
        {
            system->reverb->type = kDSPTypeSfxReverb;
            // NewUnit leaves built-in units inactive; the system's own reverb has to run from the
            // start, without playDSP.
            system->reverb->active = true;
            SetBuiltinDefaults(*system->reverb);
            PrepareBuiltinLine(*system->reverb);
            // The root mixes two inputs, the master group's head and the reverb. All that is heard
            // comes through one of them.
            ConnectUnits(system->root, system->master->head);
            ConnectUnits(system->root, system->reverb);
            system->MarkDirty(system->reverb);
            system->MarkSystemDirty();
        }
        system->initialized = true;
        if (!ready)
        {
            system->CloseLocked();
            return kErrMemory;
        }
        // Reset before the output starts, as the mixer thread or the SDL callback begins to
        // advance the clock right after.
        system->dspClock.store(0);
        system->tick = 0;
    }
    // Called after the guard's scope has ended, since a thread or callback may start rendering
    // before this returns.
    const Result started = system->StartOutput();
    if (started != kOK)
    {
        // First removes whatever part of the output did start, so no render is running when
        // CloseLocked frees its buffers.
        system->StopOutput();
        KitCall guard(*system);
        system->CloseLocked();
        return started;
    }
    return kOK;
}

// Frees the mixer but keeps the system and its settings. On a system that isn't initialized it
// still returns success.
Result System::close()
{
    if (const Result fault = EnterCall("System::close"))
        return fault;
    SystemImpl* const system = Impl(this);
    system->StopOutput();
    KitCall guard(*system);
    if (system->initialized)
        system->CloseLocked();
    return kOK;
}

// The application's regular call. It works in three steps: collect the ended channels under the
// guard, run their callbacks without it, then release them under a new guard.
Result System::update()
{
    if (const Result fault = EnterCall("System::update"))
        return fault;
    SystemImpl* const system = Impl(this);
    // Comes before the initialized test, so device changes are reported to a system that was never
    // started too.
    if (TakeDeviceListChange(system->deviceChangeSerial) && system->callback != nullptr)
        system->callback(system, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    if (!system->initialized)
        return kOK;
    // A list of its own, so the ends can be walked after the guard is gone.
    dynamic_array<PendingChannelEnd> ended(MemoryLabel::FMOD);
    {
        KitCall guard(*system);
        PublishNonBlockingOpensLocked(*system);
        system->TakeChannelParameters();
        system->Update3D();
        system->UpdateVirtualVoices();
        system->TakeChannelEnds(ended);
    }
    // End callbacks run here, on the caller's thread, without the mixer lock.
    for (const PendingChannelEnd& entry : ended)
    {
        ChannelImpl& channel = *entry.channel;
        // An earlier callback may have stopped or reused this channel. If play 7 ended and a
        // callback has since started play 8 on it, the orders differ and the entry is skipped.
        if (channel.inUse && channel.playOrder == entry.playOrder && channel.callback != nullptr)
            channel.callback(&channel, kChannelCallbackEnd, nullptr, nullptr);
    }
    KitCall guard(*system);
    for (const PendingChannelEnd& entry : ended)
    {
        ChannelImpl& channel = *entry.channel;
        // All is tested again, because the channel's own callback may have released it, started a
        // new play or changed it so that it no longer counts as ended.
        if (channel.inUse && channel.playOrder == entry.playOrder && channel.IsEnded())
            channel.Release();
    }
    return kOK;
}

Result System::getVersion(unsigned int* const version)
{
    if (const Result fault = EnterCall("System::getVersion"))
        return fault;
    return ReturnThrough(version, kVersion);
}

Result System::setCallback(const SystemCallback callback)
{
    if (const Result fault = EnterCall("System::setCallback"))
        return fault;
    Impl(this)->callback = callback;
    return kOK;
}

Result System::set3DRolloffCallback(const RolloffCallback callback)
{
    if (const Result fault = EnterCall("System::set3DRolloffCallback"))
        return fault;
    KitCall guard(*Impl(this));
    Impl(this)->rolloff = callback;
    return kOK;
}

Result System::set3DSettings(const float dopplerScale, const float distanceFactor, const float rolloffScale)
{
    if (const Result fault = EnterCall("System::set3DSettings"))
        return fault;
    // Written as negated comparisons so that NaN is refused too, since any comparison with it is
    // false. The distance factor has to be above zero; the two scales may be zero.
    if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f))
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    KitCall guard(*system);
    system->dopplerScale = dopplerScale;
    system->distanceFactor = distanceFactor;
    system->rolloffScale = rolloffScale;
    return kOK;
}

Result System::get3DSettings(float* const dopplerScale, float* const distanceFactor, float* const rolloffScale)
{
    if (const Result fault = EnterCall("System::get3DSettings"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (dopplerScale != nullptr)
        *dopplerScale = system->dopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = system->distanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = system->rolloffScale;
    return kOK;
}

Result System::set3DListenerAttributes(const int listener, const Vector* const position, const Vector* const velocity,
                                       const Vector* const forward, const Vector* const up)
{
    if (const Result fault = EnterCall("System::set3DListenerAttributes"))
        return fault;
    // There is one listener, number 0.
    if (listener != 0)
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    KitCall guard(*system);
    // Null leaves a value as it was, so a caller can move the listener without giving its
    // orientation again.
    if (position != nullptr)
        system->listenerPosition = *position;
    if (velocity != nullptr)
        system->listenerVelocity = *velocity;
    if (forward != nullptr)
        system->listenerForward = *forward;
    if (up != nullptr)
        system->listenerUp = *up;
    return kOK;
}

Result System::get3DListenerAttributes(const int listener, Vector* const position, Vector* const velocity,
                                       Vector* const forward, Vector* const up)
{
    if (const Result fault = EnterCall("System::get3DListenerAttributes"))
        return fault;
    if (listener != 0)
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    KitCall guard(*system);
    if (position != nullptr)
        *position = system->listenerPosition;
    if (velocity != nullptr)
        *velocity = system->listenerVelocity;
    if (forward != nullptr)
        *forward = system->listenerForward;
    if (up != nullptr)
        *up = system->listenerUp;
    return kOK;
}

Result System::getDSPClock(unsigned int* const high, unsigned int* const low)
{
    if (const Result fault = EnterCall("System::getDSPClock"))
        return fault;
    // Read once, so both halves belong to the same moment even while the mixer advances the clock.
    const uint64_t clock = Impl(this)->dspClock.load(std::memory_order_relaxed);
    // A clock of 4294967301 samples gives 1 in the high half and 5 in the low one.
    if (high != nullptr)
        *high = static_cast<unsigned int>(clock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned int>(clock & 0xFFFFFFFFu);
    return kOK;
}

Result System::getMasterChannelGroup(ChannelGroup** const group)
{
    if (const Result fault = EnterCall("System::getMasterChannelGroup"))
        return fault;
    if (group == nullptr)
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    if (!system->initialized)
        return kErrUninitialized;
    *group = system->master;
    return kOK;
}

Result System::createChannelGroup(const char* const name, ChannelGroup** const group)
{
    if (const Result fault = EnterCall("System::createChannelGroup"))
        return fault;
    if (group == nullptr)
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    if (!system->initialized)
        return kErrUninitialized;
    KitCall guard(*system);
    ChannelGroupImpl* const created = system->NewGroup(name);
    if (created == nullptr)
        return kErrMemory;
    // New groups play into the master group until they are added elsewhere.
    ConnectUnits(system->master->mix, created->head);
    // The link and the parent have to agree: DestroyGroup finds a group's children by this
    // pointer, not by their links.
    created->parent = system->master;
    *group = created;
    return kOK;
}

// Creates a unit that runs the application's callbacks. It is inactive and unlinked at first;
// playDSP is one way to start it.
Result System::createDSP(const DSPDescription* const description, DSP** const dsp)
{
    if (const Result fault = EnterCall("System::createDSP"))
        return fault;
    // A positive parameter count needs a parameter array; with a count of zero the array may be
    // null.
    if (description == nullptr || dsp == nullptr || description->numParameters < 0 ||
        (description->numParameters > 0 && description->parameterDescs == nullptr))
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    if (!system->initialized)
        return kErrUninitialized;
    KitCall guard(*system);
    DSPImpl* const unit = system->NewUnit(kUnitDescribed);
    if (unit == nullptr)
        return kErrMemory;
    unit->description = *description;
    // The caller may have filled the whole name field, leaving no zero at its end.
    unit->description.name[sizeof(unit->description.name) - 1] = '\0';
    unit->userData = description->userData;
    if (description->create != nullptr)
    {
        // Runs under the guard, with description and user data already in place. Its error is
        // passed on to the caller unchanged.
        const Result created = description->create(&unit->state);
        if (created != kOK)
        {
            system->DestroyUnit(unit);
            return created;
        }
    }
    // From here on DestroyUnit calls the description's release callback.
    unit->created = true;
    *dsp = unit;
    return kOK;
}

Result System::createDSPByType(const int type, DSP** const dsp)
{
    if (const Result fault = EnterCall("System::createDSPByType"))
        return fault;
    if (dsp == nullptr)
        return kErrInvalidParam;
    // The supported types are listed here; any other is refused, even before the test for an
    // initialized system.
    if (type != kDSPTypeMixer && type != kDSPTypeOscillator && type != kDSPTypeLowPass && type != kDSPTypeHighPass &&
        type != kDSPTypeEcho && type != kDSPTypeSfxReverb)
        return kErrUnsupported;
    SystemImpl* const system = Impl(this);
    if (!system->initialized)
        return kErrUninitialized;
    KitCall guard(*system);
    DSPImpl* const unit = system->NewUnit(kUnitBuiltin);
    if (unit == nullptr)
        return kErrMemory;
    unit->type = type;
    SetBuiltinDefaults(*unit);
    PrepareBuiltinLine(*unit);
    *dsp = unit;
    return kOK;
}

Result System::playSound(const int channelID, Sound* const sound, const bool paused, Channel** const channel)
{
    if (const Result fault = EnterCall("System::playSound"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (sound == nullptr)
        return kErrInvalidParam;
    if (!system->initialized)
        return kErrUninitialized;
    KitCall guard(*system);
    SoundImpl* played = Impl(sound);
    // Tells a sound that is still loading, where a later try can succeed, from one that failed to
    // open.
    if (played->openState != kOpenStateReady)
        return played->openState == kOpenStateLoading ? kErrNotReady : kErrFormat;
    // A container plays its initial entry.
    if (played->numSubSounds > 0)
        played = played->subSounds[played->initialSubsound];
    ChannelImpl* chosen = nullptr;
    if (const Result chosenResult = ChooseChannel(*system, channelID, chosen))
        return chosenResult;
    if (played->stream)
    {
        // A stream plays on one channel at a time, from its start.
        for (int i = 0; i < system->maxChannels; ++i)
        {
            // The reader has one position, so two channels can't share it; the older play gives
            // way to the new one.
            if (system->channels[i].inUse && system->channels[i].sound == played)
                system->channels[i].Release();
        }
        // The render restarts the reader when it takes the play.
        ++played->requested.restartCount;
        played->requested.seekFollowsRestart = false;
        system->MarkDirty(played);
        system->ReserveStreamPlay(*played);
    }
    ChannelImpl& target = *chosen;
    StartChannel(*system, target, paused, played->mode, played->loopCount, played->frequency);
    // StartChannel cleared the sound, so it is set after it. The count goes up with each channel
    // that plays the sound.
    target.sound = played;
    ++played->playingChannels;
    // update does these two steps as well; doing them here lets the new play take part at once,
    // not only after the next update.
    system->TakeChannelParameters();
    system->UpdateVirtualVoices();
    if (channel != nullptr)
        *channel = &target;
    return kOK;
}

Result System::playDSP(const int channelID, DSP* const dsp, const bool paused, Channel** const channel)
{
    if (const Result fault = EnterCall("System::playDSP"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (dsp == nullptr)
        return kErrInvalidParam;
    if (!system->initialized)
        return kErrUninitialized;
    DSPImpl* const unit = Impl(dsp);
    // Units that belong to channels, groups or the root are refused, as relinking them would break
    // the kit's own graph.
    if (unit->kind != kUnitDescribed && unit->kind != kUnitBuiltin)
        return kErrDSPConnection;
    KitCall guard(*system);
    ChannelImpl* chosen = nullptr;
    if (const Result chosenResult = ChooseChannel(*system, channelID, chosen))
        return chosenResult;
    ChannelImpl& target = *chosen;
    // A unit has no rate of its own, so the channel runs at the output's rate, with no loop count
    // or mode taken from a sound.
    StartChannel(*system, target, paused, 0, -1, static_cast<float>(system->sampleRate));
    ConnectUnits(target.unit, unit);
    // The unit was created inactive; without this and the mark below the render wouldn't learn
    // that it should run.
    unit->active = true;
    system->MarkDirty(unit);
    system->TakeChannelParameters();
    system->UpdateVirtualVoices();
    if (channel != nullptr)
        *channel = &target;
    return kOK;
}

Result System::getChannelsPlaying(int* const channels)
{
    if (const Result fault = EnterCall("System::getChannelsPlaying"))
        return fault;
    if (channels == nullptr)
        return kErrInvalidParam;
    SystemImpl* const system = Impl(this);
    KitCall guard(*system);
    int playing = 0;
    for (int i = 0; i < system->maxChannels; ++i)
    {
        // A channel that has ended stays in use until update releases it, so it has to be left out
        // of the count here.
        if (system->channels[i].inUse && !system->channels[i].IsEnded())
            ++playing;
    }
    *channels = playing;
    return kOK;
}

Result System::setUserData(void* const userData)
{
    if (const Result fault = EnterCall("System::setUserData"))
        return fault;
    Impl(this)->userData = userData;
    return kOK;
}

Result System::getUserData(void** const userData)
{
    if (const Result fault = EnterCall("System::getUserData"))
        return fault;
    return ReturnThrough(userData, Impl(this)->userData);
}

// Renders one block on the caller's thread, for the manual outputs only; with a threaded output a
// second caller would disturb the mixer's pace.
Result System::renderBlock(float* const dest)
{
    if (const Result fault = EnterCall("System::renderBlock"))
        return fault;
    SystemImpl* const system = Impl(this);
    if (!system->initialized)
        return kErrUninitialized;
    if (!IsManualOutput(system->activeOutput))
        return kErrUnsupported;
    KitCall guard(*system);
    system->RenderBlock();
    // The destination needs room for a whole block over all channels, 2048 floats for 1024 stereo
    // frames. With null the block is still rendered, so the clock and a WAV file move on.
    if (dest != nullptr)
        std::memcpy(dest, system->outputBlock,
                    sizeof(float) * system->dspBufferLength * static_cast<size_t>(system->outputChannels));
    return kOK;
}

// Read only when an output starts, so a writer already running keeps the pace it began with.
void SetWavOutputFollowsFrameClock(const bool follows)
{
    Detail::gWavFollowsFrameClock.store(follows);
}

// Sets the clock to an absolute time, not a step, and blocks until the following writer has
// rendered all whole blocks up to it. At 60 ticks of 60 per second, 48000 Hz and blocks of 1024,
// it returns once 46 blocks, 47104 samples, are done.
void AdvanceOutputFrameClock(const int64_t ticks, const int ticksPerSecond)
{
    // The rate goes first; the release store of the ticks makes it visible to a thread that
    // acquires them.
    Detail::gFrameClockRate.store(ticksPerSecond, std::memory_order_relaxed);
    Detail::gFrameClockTicks.store(ticks, std::memory_order_release);
    Detail::SystemImpl* const system = Detail::gFrameClockedSystem.load(std::memory_order_acquire);
    if (system == nullptr)
        return;
    // The writer works out its limit with the same function, so both sides stop at the same block.
    // If the clock didn't move by a whole block, the wait below is skipped.
    const uint64_t limit = Detail::FrameClockedSampleLimit(*system);
    // Catch-ups signalled before this move are stale: every wait below
    // follows the writer's work for this clock.
    system->frameClockCaughtUp.Reset();
    system->frameClockMoved.Signal();
    // A signal only leads to another look at the counters, so an early one does no harm. The
    // running flag ends the wait when the output stops before reaching the limit.
    while (system->outputRunning.load(std::memory_order_acquire) &&
           system->frameClockedSamples.load(std::memory_order_acquire) < limit)
        system->frameClockCaughtUp.WaitForSignal();
}
} // namespace AudioKit
