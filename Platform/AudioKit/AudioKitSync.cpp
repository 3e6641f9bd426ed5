/*
 * Carries audio state between the side that changes it and the render. Changed objects are listed
 * once as dirty, and Commit snapshots each into a record that either goes through a ring to the
 * render or, without a render thread, is applied on the spot. Memory the render may still read is
 * retired with the ring count of its commit and let go once the render has taken that many
 * records. Seeks wait until a whole batch is applied. Channel positions and ends travel the other
 * way, through atomics and a second ring.
 */
#include <cstddef>
#include <cstring>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Runtime/Core/Threads/Thread.h"

namespace AudioKit
{
namespace Detail
{
namespace
{
// Shared by units that own no links, so the links pointer in a unit's render state is never null.
const RenderLinks kNoLinks{};

// Builds a new block instead of editing the unit's current one, which the render may be walking.
// Returns null when there is no memory, and leaves the unit as it was.
RenderLinks* MakeLinks(const DSPImpl& unit)
{
    const size_t count = unit.inputs.size();
    RenderLinks* const links = unit.system->TakeLinks(count);
    if (links == nullptr)
        return nullptr;
    // GiveLinks later picks the free list from this count, so it must not change while the block
    // is in use.
    links->inputCount = static_cast<unsigned int>(count);
    links->outputCount = static_cast<unsigned int>(unit.outputs.size());
    links->outputIsHead = !unit.outputs.empty() && unit.outputs[0]->kind == kUnitGroupHead;
    // The block arrives unfilled or with old contents, so the first entry is set even when the
    // unit has no inputs.
    links->inputs[0] = RenderInput{nullptr, 0.0f};
    for (size_t i = 0; i < count; ++i)
        links->inputs[i] = RenderInput{unit.inputs[i], unit.inputConnections[i]->mix};
    return links;
}

void FillUnitState(DSPImpl& unit, UnitRenderState& state)
{
    // The flag is cleared only on success; after a failed allocation, the unit's next commit tries
    // again.
    if (unit.linksChanged)
    {
        RenderLinks* const links = MakeLinks(unit);
        // Without memory for new links the render keeps the old ones.
        if (links != nullptr)
        {
            // Retired rather than given back at once: the render may read the old block until it
            // has taken the record being filled here.
            if (unit.links != nullptr)
                unit.system->Retire(RetiredMemory::kLinks, unit.links);
            unit.links = links;
            unit.linksChanged = false;
        }
    }
    state.links = unit.links != nullptr ? unit.links : &kNoLinks;
    state.buffer = unit.buffer;
    state.inputBuffer = unit.inputBuffer;
    state.bufferFrames = unit.bufferFrames;
    state.active = unit.active;
    state.bypass = unit.bypass;
    std::memcpy(state.parameters, unit.parameters, sizeof(state.parameters));
    state.delayLine = unit.delayLine;
    state.delayLength = unit.delayLength;
    state.resetCount = unit.resetCount;
}

void FillGroupState(const ChannelGroupImpl& group, GroupRenderState& state)
{
    state.parent = group.parent;
    state.volume = group.volume;
    state.pitch = group.pitch;
    state.paused = group.paused;
    state.mute = group.mute;
    state.history = group.history;
    state.historyChannels = group.historyChannels;
}

// Position and loop count travel with change counts. ApplyRecord takes the values only for a new
// play or when their count moved, so an unrelated change does not disturb a running channel.
void FillChannelState(const ChannelImpl& channel, ChannelRenderState& state)
{
    state.playOrder = channel.playOrder;
    state.inUse = channel.inUse.load(std::memory_order_relaxed);
    state.stopped = channel.ended.load(std::memory_order_relaxed);
    state.paused = channel.paused;
    state.isVirtual = channel.isVirtual;
    state.sound = channel.sound;
    state.group = channel.group;
    state.mode = channel.mode.load(std::memory_order_relaxed);
    state.gain3D = channel.gain3D;
    state.pan3D = channel.pan3D;
    state.doppler = channel.doppler;
    state.startClock = channel.startClock;
    state.endClock = channel.endClock;
    state.position = channel.requestedPosition;
    state.positionCount = channel.positionCount;
    state.loopCount = channel.requestedLoopCount;
    state.loopCountCount = channel.loopCountCount;
    state.start = channel.mainMixing;
}

void FillSoundState(const SoundImpl& sound, SoundRenderState& state)
{
    // The whole copy comes first, as it would otherwise overwrite the two loop points set after
    // it.
    state = sound.requested;
    state.loopStart = sound.loopStart;
    state.loopEnd = sound.loopEnd;
}
} // namespace

namespace
{
// RenderLinks already holds one input, so only the remaining inputs add to its size.
constexpr size_t kLinkSlotBytes = sizeof(RenderLinks) + (SystemImpl::kLinkSlotInputs - 1) * sizeof(RenderInput);
constexpr size_t kLinkSlotsPerRun = 64;

// The size class of links of more than kLinkSlotInputs inputs: room for
// 2^class inputs.
int LongLinksClass(const size_t inputs)
{
    // Up to 8 inputs give class 3; 9 give class 4 and 20 give class 5, with room for 32.
    int sizeClass = 3;
    while ((size_t{1} << sizeClass) < inputs)
        ++sizeClass;
    return sizeClass;
}
} // namespace

// Hands out raw memory from a free list and allocates a run of 32 slots when the list is empty.
// Nothing is constructed here. Slots of one list share one size, so an ObjectRuns must be asked
// for the same size each time.
void* ObjectRuns::Take(const size_t size)
{
    constexpr size_t kPerRun = 32;
    // Slots keep the alignment of any kit object.
    const size_t slot = (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    if (m_Free.empty())
    {
        char* const run = static_cast<char*>(KitAllocUnfilled(slot * kPerRun, kMemoryNormal));
        if (run == nullptr)
            return nullptr;
        m_Runs.push_back(run);
        // Pushed from the last slot to the first, so that slots are taken in rising address order.
        for (size_t i = kPerRun; i-- > 0;)
            m_Free.push_back(run + i * slot);
    }
    void* const taken = m_Free.back();
    m_Free.pop_back();
    return taken;
}

// Frees whole runs without running destructors. Slots still handed out become invalid.
void ObjectRuns::Clear()
{
    for (void* const run : m_Runs)
        KitFree(run, kMemoryNormal);
    m_Runs.clear_dealloc();
    m_Free.clear_dealloc();
}

// Gives an unfilled block with room for at least the asked number of inputs, or null when memory
// runs out. Short lists share slots of one size cut from runs; longer ones are allocated singly by
// power of two and reused by class.
RenderLinks* SystemImpl::TakeLinks(const size_t inputs)
{
    if (inputs > kLinkSlotInputs)
    {
        const int sizeClass = LongLinksClass(inputs);
        dynamic_array<RenderLinks*>& kept = freeLongLinks[sizeClass];
        if (!kept.empty())
        {
            RenderLinks* const links = kept.back();
            kept.pop_back();
            return links;
        }
        const size_t bytes = sizeof(RenderLinks) + ((size_t{1} << sizeClass) - 1) * sizeof(RenderInput);
        return static_cast<RenderLinks*>(KitAllocUnfilled(bytes, kMemoryNormal));
    }
    if (freeLinkSlots.empty())
    {
        char* const run = static_cast<char*>(KitAllocUnfilled(kLinkSlotBytes * kLinkSlotsPerRun, kMemoryNormal));
        if (run == nullptr)
            return nullptr;
        linkSlotRuns.push_back(run);
        for (size_t i = kLinkSlotsPerRun; i-- > 0;)
            freeLinkSlots.push_back(reinterpret_cast<RenderLinks*>(run + i * kLinkSlotBytes));
    }
    RenderLinks* const links = freeLinkSlots.back();
    freeLinkSlots.pop_back();
    return links;
}

// Returns a block to the list TakeLinks drew it from. The rounding is the same both ways: a block
// taken for 20 inputs goes back to class 5.
void SystemImpl::GiveLinks(RenderLinks* const links)
{
    if (links == nullptr)
        return;
    if (links->inputCount > kLinkSlotInputs)
        freeLongLinks[LongLinksClass(links->inputCount)].push_back(links);
    else
        freeLinkSlots.push_back(links);
}

// The flag keeps a unit from being listed twice, however often it changes between commits. Commit
// clears it when it takes the snapshot.
void SystemImpl::MarkDirty(DSPImpl* const unit)
{
    if (unit->dirty)
        return;
    unit->dirty = true;
    dirtyUnits.push_back(unit);
}

void SystemImpl::MarkLinksChanged(DSPImpl* const unit)
{
    unit->linksChanged = true;
    MarkDirty(unit);
}

void SystemImpl::MarkDirty(ChannelGroupImpl* const group)
{
    if (group->dirty)
        return;
    group->dirty = true;
    dirtyGroups.push_back(group);
}

void SystemImpl::MarkDirty(ChannelImpl* const channel)
{
    if (channel->dirty)
        return;
    channel->dirty = true;
    dirtyChannels.push_back(channel);
}

void SystemImpl::MarkDirty(SoundImpl* const sound)
{
    if (sound->dirty)
        return;
    sound->dirty = true;
    dirtySounds.push_back(sound);
}

// Only queues the pointer; its serial stays 0 until Commit stamps it. The change that makes the
// render drop the pointer must go out no later than that same commit.
void SystemImpl::Retire(const RetiredMemory::Kind kind, void* const pointer, const uint32_t type)
{
    if (pointer != nullptr)
        retiring.push_back(RetiredMemory{kind, type, pointer, 0});
}

// Sends every dirty object, publishes the records, and only then stamps the retired memory, so
// that the stamp covers the records that replace the old pointers.
void SystemImpl::Commit()
{
    const bool queued = renderThreaded;
    const auto send = [this, queued](SyncRecord& record)
    {
        if (!queued)
        {
            ApplyRecord(record);
            return;
        }
        // A full ring: what is written so far goes out, and the render
        // (woken if it waits for the frame clock) makes room.
        for (int attempt = 0; ringWritten - ringTaken.load(std::memory_order_acquire) >= ringCapacity; ++attempt)
        {
            ringPublished.store(ringWritten, std::memory_order_seq_cst);
            frameClockMoved.Signal();
            if (attempt < 64)
                std::this_thread::yield();
            else
                Thread::Sleep(0.0005);
        }
        ring[ringWritten % ringCapacity] = record;
        ++ringWritten;
    };
    SyncRecord record;
    if (dirty)
    {
        dirty = false;
        record.kind = SyncRecord::kSystem;
        record.target = this;
        record.system = SystemRenderState{reverb, streamWindow, streamWindowFloats};
        send(record);
    }
    for (DSPImpl* const unit : dirtyUnits)
    {
        unit->dirty = false;
        record.kind = SyncRecord::kUnit;
        record.target = unit;
        // Starts from a fresh state, so nothing of the previous record is carried over.
        record.unit = UnitRenderState{};
        FillUnitState(*unit, record.unit);
        send(record);
    }
    dirtyUnits.clear();
    for (ChannelGroupImpl* const group : dirtyGroups)
    {
        group->dirty = false;
        record.kind = SyncRecord::kGroup;
        record.target = group;
        record.group = GroupRenderState{};
        FillGroupState(*group, record.group);
        send(record);
    }
    dirtyGroups.clear();
    for (ChannelImpl* const channel : dirtyChannels)
    {
        channel->dirty = false;
        record.kind = SyncRecord::kChannel;
        record.target = channel;
        record.channel = ChannelRenderState{};
        FillChannelState(*channel, record.channel);
        send(record);
    }
    dirtyChannels.clear();
    for (SoundImpl* const sound : dirtySounds)
    {
        sound->dirty = false;
        record.kind = SyncRecord::kSound;
        record.target = sound;
        record.sound = SoundRenderState{};
        FillSoundState(*sound, record.sound);
        send(record);
    }
    dirtySounds.clear();
    // One publication at the end lets the render take the commit as a whole, unless a full ring
    // forced part of it out earlier. The store is sequentially consistent for the sake of
    // WaitForRenderPass.
    if (queued)
        ringPublished.store(ringWritten, std::memory_order_seq_cst);
    else
        RunSeeks();
    for (RetiredMemory& entry : retiring)
    {
        // If 40 records have been written by now, the entry may go once the render has taken 40.
        entry.serial = ringWritten;
        retired.push_back(entry);
    }
    retiring.clear();
    CollectRetired(false);
}

// Lets go of entries whose records the render has taken and packs the others at the front in their
// old order. Passing true skips that check, so the render must no longer be using any of the
// memory.
void SystemImpl::CollectRetired(const bool all)
{
    if (retired.empty())
        return;
    // The acquire pairs with the release in DrainSyncRing: the render's use of the old pointers is
    // over before the memory goes. Without a render thread, every entry qualifies.
    const uint64_t taken = renderThreaded && !all ? ringTaken.load(std::memory_order_acquire) : UINT64_MAX;
    size_t kept = 0;
    for (size_t i = 0; i < retired.size(); ++i)
    {
        const RetiredMemory entry = retired[i];
        if (entry.serial > taken)
        {
            retired[kept++] = entry;
            continue;
        }
        switch (entry.kind)
        {
        case RetiredMemory::kBlock:
            KitFree(entry.pointer, entry.type);
            break;
        case RetiredMemory::kUnit:
            unitRuns.Delete(static_cast<DSPImpl*>(entry.pointer));
            break;
        case RetiredMemory::kGroup:
            // The history is reached through the group, so it is freed first.
            KitFree(static_cast<ChannelGroupImpl*>(entry.pointer)->history, kMemoryDSPBuffer);
            groupRuns.Delete(static_cast<ChannelGroupImpl*>(entry.pointer));
            break;
        case RetiredMemory::kSound:
            FreeSoundMemory(static_cast<SoundImpl*>(entry.pointer));
            break;
        case RetiredMemory::kLinks:
            GiveLinks(static_cast<RenderLinks*>(entry.pointer));
            break;
        }
    }
    retired.resize_uninitialized(kept);
}

// Waits out the pass under way, if there is one. It does not keep the next pass from starting, so
// changes the caller relies on must be published before the call.
void SystemImpl::WaitForRenderPass()
{
    if (!renderThreaded)
        return;
    // Seen after the ring's publication (both sequentially consistent): a
    // pass that starts later drains the ring first.
    const uint64_t pass = renderPass.load(std::memory_order_seq_cst);
    // An odd count means a pass is running: 7 waits for the count to move, 8 returns at once.
    if ((pass & 1u) == 0)
        return;
    for (int attempt = 0; renderPass.load(std::memory_order_seq_cst) == pass; ++attempt)
    {
        if (attempt >= 64)
            std::this_thread::yield();
    }
}

// Runs on the render side, inside a counted pass. The published count is read once, so records
// added meanwhile wait for the next drain.
void SystemImpl::DrainSyncRing()
{
    const uint64_t published = ringPublished.load(std::memory_order_seq_cst);
    uint64_t taken = ringTaken.load(std::memory_order_relaxed);
    if (taken == published)
        return;
    for (; taken < published; ++taken)
        ApplyRecord(ring[taken % ringCapacity]);
    RunSeeks();
    // Stored last, because it both frees the ring slots for reuse and permits retired memory to
    // go. Sounds released in this batch must outlive RunSeeks.
    ringTaken.store(taken, std::memory_order_release);
}

// Empties the list of sounds with pending seeks or restarts. Requests are recognized by counts
// that differ from those done, so several made before one batch run as one, with the latest
// values.
void SystemImpl::RunSeeks()
{
    while (seeks != nullptr)
    {
        SoundImpl& sound = *seeks;
        // Unlinked before any callback runs, so the sound can be listed again.
        seeks = sound.nextSeek;
        sound.nextSeek = nullptr;
        sound.seekListed = false;
        const SoundRenderState& asked = sound.render;
        const bool seek = asked.seekCount != sound.seeksDone;
        const bool restart = asked.restartCount != sound.restartsDone;
        sound.seeksDone = asked.seekCount;
        sound.restartsDone = asked.restartCount;
        if (asked.released)
            continue;
        // The two requests run in the order they were made. With a seek to frame 500 and
        // seekFollowsRestart set, the restart goes first and the sound ends at 500; otherwise the
        // seek runs here, ahead of the restart.
        if (seek && (!restart || !asked.seekFollowsRestart) && sound.setPositionCallback != nullptr)
            sound.setPositionCallback(&sound, 0, static_cast<unsigned int>(asked.seekFrame), kTimeUnitPCM);
        if (restart && (sound.windowStart != 0 || sound.windowFrames != 0))
        {
            if (sound.setPositionCallback != nullptr)
                sound.setPositionCallback(&sound, 0, 0, kTimeUnitPCM);
            sound.windowStart = 0;
            sound.windowFrames = 0;
            sound.streamEnded = false;
        }
        if (seek && restart && asked.seekFollowsRestart && sound.setPositionCallback != nullptr)
            sound.setPositionCallback(&sound, 0, static_cast<unsigned int>(asked.seekFrame), kTimeUnitPCM);
    }
}

// Makes one record the render's current state. Each case compares counts or pointers with the old
// render state before overwriting it, since the differences are what trigger resets, seeks and new
// plays.
void SystemImpl::ApplyRecord(const SyncRecord& record)
{
    switch (record.kind)
    {
    case SyncRecord::kSystem:
        render = record.system;
        return;
    case SyncRecord::kUnit:
    {
        DSPImpl& unit = *static_cast<DSPImpl*>(record.target);
        const UnitRenderState& next = record.unit;
        // A new line starts silent, from its start.
        if (next.delayLine != unit.render.delayLine)
            unit.delayPosition = 0;
        // Must be worked out before the next line replaces the old count.
        const bool reset = next.resetCount != unit.render.resetCount;
        unit.render = next;
        if (reset)
        {
            unit.phase = 0.0;
            std::memset(unit.filterState, 0, sizeof(unit.filterState));
            // The line is cleared here, not by the side that asked, because the render is the one
            // using it.
            if (unit.render.delayLine != nullptr)
                std::memset(unit.render.delayLine, 0, sizeof(float) * unit.render.delayLength);
        }
        return;
    }
    case SyncRecord::kGroup:
        static_cast<ChannelGroupImpl*>(record.target)->render = record.group;
        return;
    case SyncRecord::kSound:
    {
        SoundImpl& sound = *static_cast<SoundImpl*>(record.target);
        sound.render = record.sound;
        // Seeks run once the drain has taken everything (a release later in
        // it stops them).
        if (!sound.seekListed &&
            (sound.render.seekCount != sound.seeksDone || sound.render.restartCount != sound.restartsDone))
        {
            sound.seekListed = true;
            sound.nextSeek = seeks;
            seeks = &sound;
        }
        return;
    }
    case SyncRecord::kChannel:
    {
        ChannelImpl& channel = *static_cast<ChannelImpl*>(record.target);
        ChannelRenderSide& side = *channel.side;
        const ChannelRenderState& next = record.channel;
        if (next.playOrder != side.render.playOrder)
        {
            // A new play: from its start, with the parameters it began with.
            side.ended = false;
            side.position = next.position;
            side.loopCount = next.loopCount;
            side.mixing = next.start;
            side.mixingSequence = 1;
        }
        else
        {
            // The render advances its own position. If it stands at 48000 and a pause arrives with
            // the same count, it stays there instead of jumping back to the last requested place.
            if (next.positionCount != side.render.positionCount)
                side.position = next.position;
            if (next.loopCountCount != side.render.loopCountCount)
                side.loopCount = next.loopCount;
        }
        side.render = next;
        // A slot below zero means the channel is not in renderPlaying, so repeated records never
        // list it twice.
        if (next.inUse && channel.side->playingSlot < 0)
        {
            channel.side->playingSlot = static_cast<int>(renderPlayingCount);
            renderPlaying[renderPlayingCount++] = &channel;
        }
        else if (!next.inUse && channel.side->playingSlot >= 0)
        {
            // The last channel fills the gap. With three playing, removing slot 0 moves slot 2
            // there and leaves two, so the order of the list is not kept.
            ChannelImpl* const last = renderPlaying[--renderPlayingCount];
            renderPlaying[channel.side->playingSlot] = last;
            last->side->playingSlot = channel.side->playingSlot;
            // Comes last: when the channel is itself the last one, the line above has just written
            // its slot again.
            channel.side->playingSlot = -1;
        }
        return;
    }
    }
}

// The count is odd from before the drain until the block is rendered, which is what
// WaitForRenderPass watches.
void SystemImpl::RenderThreadedBlock()
{
    renderPass.fetch_add(1, std::memory_order_seq_cst);
    DrainSyncRing();
    RenderBlock();
    renderPass.fetch_add(1, std::memory_order_seq_cst);
}

// Takes waiting records without rendering, so a commit facing a full ring can go on. It counts as
// a pass too, since records and seeks touch shared objects.
void SystemImpl::DrainBetweenBlocks()
{
    if (ringTaken.load(std::memory_order_relaxed) == ringPublished.load(std::memory_order_acquire))
        return;
    renderPass.fetch_add(1, std::memory_order_seq_cst);
    DrainSyncRing();
    renderPass.fetch_add(1, std::memory_order_seq_cst);
}

void SystemImpl::TakeRenderParameters()
{
    for (size_t i = 0; i < renderPlayingCount; ++i)
    {
        ChannelImpl& channel = *renderPlaying[i];
        // A write takes tens of nanoseconds: a few tries see it through.
        for (int attempt = 0;
             attempt < 16 && !channel.parameters.TryLoadNewer(channel.side->mixing, channel.side->mixingSequence);
             ++attempt)
        {
        }
    }
}

// Publishes each playing channel's position with a tag made from its play order and position
// count, so a reader can tell a place in the current play from one left by an earlier play or
// seek.
void SystemImpl::ReportChannels()
{
    for (size_t i = 0; i < renderPlayingCount; ++i)
    {
        ChannelImpl& channel = *renderPlaying[i];
        const uint64_t tag = ChannelImpl::ReportTag(channel.side->render.playOrder, channel.side->render.positionCount);
        if (tag != channel.side->reportedTag)
        {
            // A reader that meets the new place sees the old tag gone.
            channel.side->reportTag.store(0, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_release);
            channel.side->reportPosition.store(channel.side->position, std::memory_order_relaxed);
            // The release makes the new position visible to a reader that sees the new tag.
            channel.side->reportTag.store(tag, std::memory_order_release);
            channel.side->reportedTag = tag;
            channel.side->reportedPosition = channel.side->position;
        }
        else if (channel.side->position != channel.side->reportedPosition)
        {
            channel.side->reportPosition.store(channel.side->position, std::memory_order_relaxed);
            channel.side->reportedPosition = channel.side->position;
        }
    }
}

// Reports an end once per play; ApplyRecord clears the flag when a new play order arrives.
void SystemImpl::QueueEnd(ChannelImpl& channel)
{
    if (channel.side->ended)
        return;
    channel.side->ended = true;
    // Stored before the ring is tried, so the end can still be found when the ring has no room.
    channel.endedPlayOrder.store(channel.side->render.playOrder, std::memory_order_release);
    const uint64_t written = endsWritten.load(std::memory_order_relaxed);
    // A full ring: the update looks for the ended plays itself.
    if (written - endsRead.load(std::memory_order_acquire) >= endRingCapacity)
    {
        endsDropped.store(true, std::memory_order_release);
        return;
    }
    endRing[written % endRingCapacity] = PendingChannelEnd{&channel, channel.side->render.playOrder};
    endsWritten.store(written + 1, std::memory_order_release);
}

// Appends the reported ends to the caller's list. Each carries its play order, because the channel
// may have started another play since. After a drop, the playing channels are searched as well.
void SystemImpl::TakeChannelEnds(dynamic_array<PendingChannelEnd>& ends)
{
    const uint64_t written = endsWritten.load(std::memory_order_acquire);
    uint64_t read = endsRead.load(std::memory_order_relaxed);
    for (; read < written; ++read)
        ends.push_back(endRing[read % endRingCapacity]);
    endsRead.store(read, std::memory_order_release);
    // Cleared before the search, so an end dropped during it sets the flag again for the next
    // call.
    if (!endsDropped.exchange(false, std::memory_order_acq_rel))
        return;
    for (ChannelImpl* const channel : playing)
    {
        // An end from an earlier play does not count: a channel that ended play 7 and now runs
        // play 9 is passed over.
        if (channel->endedPlayOrder.load(std::memory_order_acquire) != channel->playOrder)
            continue;
        // The same end may already have come through the ring, and is not added twice.
        bool listed = false;
        for (const PendingChannelEnd& entry : ends)
            listed = listed || (entry.channel == channel && entry.playOrder == channel->playOrder);
        if (!listed)
            ends.push_back(PendingChannelEnd{channel, channel->playOrder});
    }
}
} // namespace Detail
} // namespace AudioKit
