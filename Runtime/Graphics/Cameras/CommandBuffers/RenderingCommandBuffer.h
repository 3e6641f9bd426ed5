#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"

class Camera;
class CullResults;
class RenderTexture;
class SharedLightData;
class Texture;
struct ShaderPassContext;

// The commands of a command stream. Each starts at the first 4-byte-aligned
// offset after the previous one with its 32-bit number; the parameters
// follow (32-bit little-endian unless noted).
enum CommandBufferCommand : int32_t
{
    kCommandDrawRenderer = 0,
    kCommandDrawMesh = 1,
    kCommandDrawProcedural = 2,
    kCommandDrawProceduralIndirect = 3,
    kCommandSetRenderTarget = 4,
    kCommandSetRenderTargetMulti = 5,
    kCommandBlit = 6,
    kCommandClearTarget = 7,
    kCommandGetTemporaryTexture = 8,
    kCommandReleaseTemporaryTexture = 9,
    kCommandSetGlobalFloat = 10,
    kCommandSetGlobalVector = 11,
    kCommandSetGlobalMatrix = 12,
    kCommandSetGlobalTexture = 13,
    kCommandSetShadowSamplingMode = 14,
    kCommandIssuePluginCallback = 15,
    kCommandCount = 16,
};

// Fixed sizes of the commands, number included. Draw commands 1-3 are followed
// by a property block (its size is their last word, rounded up to 4); the
// plug-in callback pads to the next 8-byte boundary and ends 16 bytes after it.
constexpr uint32_t kCommandFixedSizes[kCommandCount] = {16, 84, 92, 92, 24, 124, 36, 32, 36, 8, 12, 24, 72, 20, 20, 0};
constexpr int kCommandBufferMaxColorTargets = 8;

// Built-in render-texture types a target may name: 1 the active render
// texture, 2 the camera's current target (both null for the back buffer),
// 3-14 the camera's render-loop texture slots of that number.
constexpr int32_t kBuiltinTargetFirst = 1;
constexpr int32_t kBuiltinTargetActive = 1;
constexpr int32_t kBuiltinTargetCameraTarget = 2;
constexpr int32_t kBuiltinTargetLast = 14;

// A temporary render texture held by a buffer under a property name.
struct TemporaryTextureEntry
{
    FastPropertyName name;
    RenderTexture* texture;
};

// A recorded list of rendering commands that cameras run at fixed points of
// their frame. Reference counted: every event list holding it owns one
// reference; the buffer is deleted with its last. Main thread.
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    RenderingCommandBuffer();
    ~RenderingCommandBuffer() override;

    void Release() { ThreadSharedObject::Release(MemoryLabel::Renderer); }

    // The stream: its bytes are kept 16-aligned so property blocks can be read in place.
    void SetStream(const void* data, size_t size);
    const uint8_t* GetStream() const { return m_Stream.data(); }
    size_t GetStreamSize() const { return m_Stream.size(); }
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name.c_str(); }

    // Runs the stream against the device. Targets and matrices active before
    // are active after; a bad or short command stops this buffer with an error.
    void Execute(ShaderPassContext& context);

    // The texture of a target reference. In: the texture of its instance ID
    // (possibly null); out: the resolved texture, null for the back buffer.
    // Failures are logged once per text.
    bool ResolveTarget(int32_t builtinType, FastPropertyName temporaryName, const char* label, Texture*& texture);

    // Temporaries by name: an acquired texture is appended (also under a name
    // already held); a release takes the first entry of the name, if any.
    void AddTemporary(FastPropertyName name, RenderTexture* texture);
    void ReleaseTemporary(FastPropertyName name);
    // Returns every temporary still held to the pool.
    void ReleaseTemporaries();
    const dynamic_array<TemporaryTextureEntry>& GetTemporaries() const { return m_Temporaries; }

private:
    // A command of the stream, measured when the stream was set: a run
    // neither finds the next command from the one before nor checks it again.
    // The first bad command, if any, is the last entry, with number
    // kUnmeasuredCommand; a run checks that one to report it.
    struct IndexedCommand
    {
        size_t offset;
        int32_t number;
    };
    static constexpr int32_t kUnmeasuredCommand = -1;

    void IndexCommands();
    void ReportBadCommand(size_t offset, int32_t previous) const;

    dynamic_array<uint8_t, 16> m_Stream;
    dynamic_array<IndexedCommand> m_Commands;
    dynamic_array<TemporaryTextureEntry> m_Temporaries;
    EngineString m_Name;
};

// The buffers attached to each event of a camera (23 events) or a light.
class CommandBufferEventLists
{
public:
    explicit CommandBufferEventLists(int eventCount);
    ~CommandBufferEventLists();
    CommandBufferEventLists(const CommandBufferEventLists&) = delete;
    CommandBufferEventLists& operator=(const CommandBufferEventLists&) = delete;

    int GetEventCount() const { return m_EventCount; }
    // Null for an event outside [0, count).
    const dynamic_array<RenderingCommandBuffer*>* GetList(int event) const;
    // The list takes a reference of its own.
    void Add(int event, RenderingCommandBuffer* buffer);

    // Drops the reference of every buffer of the event and frees its list.
    void ReleaseEvent(int event);
    void ReleaseAll();
    void ReleaseTemporaries();

private:
    int m_EventCount;
    dynamic_array<RenderingCommandBuffer*>* m_Lists;
};

CommandBufferEventLists* CreateCommandBufferEventLists(int eventCount);
void DestroyCommandBufferEventLists(CommandBufferEventLists* lists);

// Executes every buffer of the event's list in list order.
void ExecuteCommandBuffers(const CommandBufferEventLists& lists, int event, ShaderPassContext& context);

// A light's own lists: events 0-3, run by the shadow code around the light's
// shadow map. The lighting layer installs the lookup from a light's instance
// ID to its lists; without it, or for a light that is gone, null.
constexpr int kLightEventCount = 4;
using LightCommandBufferLookup = CommandBufferEventLists* (*)(int32_t lightInstanceID);
void SetLightCommandBufferLookup(LightCommandBufferLookup lookup);
LightCommandBufferLookup GetLightCommandBufferLookup();
// Executes the light's buffers of the event (0-3) in list order.
void RunLightEvent(const SharedLightData& light, int event, ShaderPassContext& context);
// Returns the temporaries of every culled light's lists to the pool.
void ReleaseLightCommandBufferTemporaries(const CullResults& results);

// A destroyed camera lets go of its lists' buffers; a finished render returns
// their temporaries.
void ReleaseCameraCommandBuffers(Camera& camera);
void ReleaseCameraCommandBufferTemporaries(Camera& camera);

// A camera event runs the camera's lists of that event under the default pass
// context.
void FireCameraCommandBuffers(Camera& camera, int32_t event);
