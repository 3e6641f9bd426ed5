#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxThreadableDevice;
class ShaderPropertySheet;
class ThreadedDisplayList;

// The reading side of the render command stream. It owns the backend device
// and either runs the render thread "DerozGfxDeviceWorker", which executes
// the client's ring command by command, or (no thread) only replays what it
// is handed on the calling thread. It also carries what the main thread
// waits on: command done (after every synchronous command), present, and the
// CPU fences with their counter, and the render thread's copy of the frame
// statistics.
class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int maxCallDepth, StreamBuffer* mainStream);
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;
    // Joins the render thread (after the quit command), then destroys the
    // backend device on the calling thread.
    virtual ~GfxDeviceWorker();
    // Logs "Gfx command not handled: %d (Last command: %d)".
    virtual void CommandNotHandled(int lastCommand, int command);
    // -1: no processor preference.
    virtual int GetThreadPlacement() const { return -1; }
    virtual int GetThreadPriority() const { return Thread::kNormalPriority; }
    // Executes commands from the current stream until the quit command.
    virtual void Run();

    // Creates the backend device (null: nothing else happens) and records the
    // calling thread as its owner; with startThread the render thread takes
    // the device over and runs the stream. The creation flags are passed on
    // to the backend creation, which ignores them.
    GfxThreadableDevice* Startup(GfxDeviceRenderer renderer, bool startThread, uint32_t creationFlags);

    // Reads one command id and executes the command.
    void RunCommand(StreamBuffer& stream);
    // Replays a display list on the calling thread (the client does not
    // serialise): its commands run until its end, with a reference held.
    void CallDisplayList(ThreadedDisplayList* list);
    // How many display lists are being replayed, one inside the other.
    int GetCallDepth() const { return m_CallDepth; }

    void WaitForSignal() { m_CommandDone.WaitForSignal(); }
    void WaitForPresent() { m_PresentDone.WaitForSignal(); }
    // Returns once the render thread has executed the fence command numbered
    // fence (fences count from 1; a fence already passed returns at once).
    void WaitOnCPUFence(uint32_t fence);
    uint32_t GetExecutedCPUFenceCount() const { return m_CPUFenceCount.load(std::memory_order_acquire); }
    // The render thread's last copy of the backend statistics (the
    // synchronize-statistics command).
    void GetLastFrameStats(GfxDeviceStats& out);

    // A data block whose size and by-address flag the command carried (see
    // GfxCommandWriter::WriteBufferData); valid until the handler releases,
    // or until the next streamed block.
    const void* ReadBufferData(StreamBuffer& stream, size_t size, bool byAddress);

    GfxThreadableDevice* GetBackendDevice() const { return m_Backend; }
    bool IsThreaded() const { return m_Thread != nullptr; }
    // The memory that streamed blocks are received into (tests).
    size_t GetTemporaryBlockCapacity() const { return m_TemporaryBlock.capacity(); }
    // The id of the command executed last, process-wide.
    static int GetLastCommand() { return s_LastCommand.load(std::memory_order_relaxed); }

private:
    friend struct GfxCommandHandlers;

    static void* ThreadEntry(void* worker);
    // Makes the list's bytes the current stream one level deeper; false
    // (and the reference dropped) beyond the maximum depth.
    bool PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();
    bool IsReplayStream(const StreamBuffer& stream) const
    {
        return &stream >= m_ReplayStreams && &stream < m_ReplayStreams + kMaxReplayDepth;
    }

    static constexpr int kMaxReplayDepth = 4;
    void FreeTemporaryBlock() { m_TemporaryBlock.clear_dealloc(); }

    dynamic_array<uint8_t> m_TemporaryBlock;
    // Scratch of the draw and compute commands, kept between commands.
    dynamic_array<VertexStreamSource> m_StreamSources;
    dynamic_array<int32_t> m_ComputeWords;
    // The last dynamic-VBO chunk filled: the client's handle and the backend's.
    DynamicVBOChunkHandle m_ClientChunk;
    DynamicVBOChunkHandle m_BackendChunk;
    // A read-only view of each list being replayed, innermost last.
    StreamBuffer m_ReplayStreams[kMaxReplayDepth];
    ThreadedDisplayList* m_ReplayLists[kMaxReplayDepth] = {};
    Semaphore m_PresentDone;
    Semaphore m_CPUFenceDone;
    Semaphore m_CommandDone;
    // Guards m_LastFrameStats.
    Mutex m_StatsMutex;
    GfxDeviceStats m_LastFrameStats;
    GfxThreadableDevice* m_Backend;
    Thread* m_Thread;
    StreamBuffer* m_CurrentStream;
    StreamBuffer* m_MainStream;
    int m_MaxCallDepth;
    int m_CallDepth;
    std::atomic<uint32_t> m_CPUFenceCount;
    bool m_Quit;
    // The stream's reader wait when the frame's statistics began.
    double m_ReaderWaitAtFrameStart;

    static std::atomic<int> s_LastCommand;
};

// How the render thread rebuilds and drops property sheets: the shader layer
// installs them at start-up. Without them a serialised sheet is skipped and a
// shared sheet is applied but keeps the reference that travelled with it.
struct GfxPropertySheetHooks
{
    // A sheet rebuilt from its serialised bytes, or null.
    ShaderPropertySheet* (*deserialize)(const uint8_t* bytes, size_t size);
    void (*destroy)(ShaderPropertySheet* sheet);
    // Drops one reference of a shared sheet.
    void (*release)(const ShaderPropertySheet* sheet);
    // The writing side: the size of a sheet's serialised bytes and the bytes.
    size_t (*serializedSize)(const ShaderPropertySheet& sheet);
    void (*serialize)(const ShaderPropertySheet& sheet, void* bytes);
};
// The hooks must stay valid while installed; null removes them.
void SetGfxPropertySheetHooks(const GfxPropertySheetHooks* hooks);
const GfxPropertySheetHooks* GetGfxPropertySheetHooks();

// Streams that a secondary-stream command hands the render thread: the
// writer lists one as pending; the render thread moves it to the finished
// ones when it reaches its end (both lists under one lock).
void AddPendingGfxSecondaryStream(void* identity);
// True (and forgotten) when the render thread finished the stream.
bool TakeFinishedGfxSecondaryStream(void* identity);
