#pragma once

#include <cstddef>
#include <cstdint>

// The procedural-texture kit: a linker that joins package assemblies into a
// linked assembly holding the selected outputs, and an engine that opens a
// handle on a linked assembly and computes its outputs' images.
//
// Every call answers 0 on success, else an error code. Handles are opaque.
//
// Package assembly (text, one record a line):
//   graph <name>
//   input <uid> <type> [<default0> <default1> <default2> <default3>]
//   output <uid> <width> <height>
// Inputs and outputs belong to the last graph named before them; UIDs are
// decimal and unique within a package.
//
// Linked assembly (binary, little-endian): "DZPL", the input count, each
// input {uid, type, four default floats}, the output count, each output
// {uid, source uid, width, height, kit format, mip levels, four channel
// entries {source uid, channel}}.
//
// A computed image depends only on its source output's package UID, the
// engine handle's current input values and the output's shape: texel bytes
// come from ProceduralKitTexelByte, so every image is checkable.

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle;

namespace ProceduralKit
{
constexpr uint32_t kLinkerVersion = 0x10001;
constexpr uint32_t kLinkerOptions = 27;
// Linker callback kind for UID renames.
constexpr uint32_t kCallbackUIDCollision = 4;
// Push flags.
constexpr uint32_t kPushInputValue = 0;
constexpr uint32_t kPushInputHint = 2048;
constexpr uint32_t kPushOutputsCompute = 2;
constexpr uint32_t kPushOutputsHint = 2050;
// Release results.
constexpr uint32_t kReleaseNone = 9;
constexpr uint32_t kReleaseRunning = 10;
// Error codes of this stand-in.
constexpr uint32_t kErrorInvalidArgument = 1;
constexpr uint32_t kErrorBadData = 2;
constexpr uint32_t kErrorUnknownUID = 3;
constexpr uint32_t kErrorOutOfMemory = 4;
constexpr uint32_t kErrorIndexRange = 5;
constexpr uint32_t kErrorNotReady = 6;

// Kit pixel formats.
constexpr uint8_t kFormatRGBA = 0;
constexpr uint8_t kFormatDXT1 = 1;
constexpr uint8_t kFormatPVRTC4 = 7;
constexpr uint8_t kFormatETC1 = 11;
constexpr uint8_t kFormatDXT5 = 17;

// Kit input types (value components: 0-3 float 1-4, 4/8/9/10 integer 1-4,
// 5 image).
constexpr int32_t kInputImage = 5;

// The calls a test can make fail: the next call of that kind answers the code.
enum class Call : int32_t
{
    LinkerContextInit,
    LinkerHandleInit,
    PushAssembly,
    CreateShuffledOutput,
    SetConstant,
    SelectOutputsMode,
    Select,
    Link,
    HandleInit,
    PushInput,
    PushOutputs,
    Start,
    SwitchHardware,
    Count,
};
void InjectError(Call call, uint32_t code, int32_t afterCalls = 0);
void ClearInjectedErrors();
// Calls made of a kind since the last reset (tests).
int32_t GetCallCount(Call call);
void ResetCallCounts();

// Bytes of one mip level and of a chain for a kit format.
uint64_t LevelByteSize(uint32_t width, uint32_t height, uint8_t format);
uint64_t ChainByteSize(uint32_t width, uint32_t height, uint8_t format, uint32_t levels);
uint32_t FullChainLevels(uint32_t width, uint32_t height);
// The seed of a set of input values, as the engine folds them.
uint64_t InputSeed(const uint32_t* uids, const float* values4, size_t count);
// Byte i of the image of a source output under an input seed.
uint8_t TexelByte(uint32_t sourceUID, uint64_t seed, uint64_t byteIndex);
} // namespace ProceduralKit

// --- Linker

// (kind 0 output / 1 input, old UID, new UID)
using SubstanceLinkerUIDCallback = void (*)(uint32_t kind, uint32_t oldUID, uint32_t newUID);

struct SubstanceShuffleEntry
{
    uint32_t sourceUID;
    uint32_t sourceChannel;
    float levelMin;
    float levelMax;
};

uint32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version, uint32_t options);
uint32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t kind,
                                           SubstanceLinkerUIDCallback callback);
uint32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
uint32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* bytes, size_t size);
uint32_t substanceLinkerHandleCreateOutputCompShuffle(SubstanceLinkerHandle* handle, uint32_t* newUID,
                                                      uint8_t kitFormat, uint32_t mipLevels, uint32_t mode,
                                                      const SubstanceShuffleEntry entries[4], uint32_t flag);
uint32_t substanceLinkerHandleSetConstant(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t values[4]);
uint32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t unused);
uint32_t Substance_Linker_Select_Select(SubstanceLinkerHandle* handle, uint32_t kind, uint32_t outputUID);
// The linked bytes stay valid until the handle is released.
uint32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** data, size_t* size);
uint32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
uint32_t substanceLinkerContextRelease(SubstanceLinkerContext* context);

// --- Engine

struct SubstanceInputDesc
{
    uint32_t uid;
    int32_t type;
    float defaultValue[4];
};

// A finished image handed to the output callback, which owns `data` from
// then on (it came from the context's allocator).
struct SubstanceTextureResult
{
    void* data;
    uint64_t byteSize;
    uint16_t width;
    uint16_t height;
    uint8_t format;
    uint8_t channelsOrder;
    uint8_t mipLevels;
};

struct SubstanceContextCallbacks
{
    void* (*allocate)(size_t size, size_t alignment);
    void (*free)(void* memory);
    void (*outputCompleted)(SubstanceHandle* handle, uint32_t outputUID, const SubstanceTextureResult& result,
                            void* userData);
    void* userData;
};

uint32_t substanceContextInit(SubstanceContext** context, const SubstanceContextCallbacks& callbacks);
uint32_t substanceContextRelease(SubstanceContext* context);
// The data must stay alive and 8-byte aligned while the handle lives.
uint32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const uint8_t* data, size_t size);
uint32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc);
// value: four floats, four int32 or an image descriptor; null for a hint.
uint32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int32_t type,
                                     const void* value);
uint32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count);
uint32_t substanceHandleStart(SubstanceHandle* handle, uint32_t flags);
uint32_t substanceHandleFlush(SubstanceHandle* handle);
// record: 112 bytes; bytes 4-35 per-core flags (9 use), 64-bit budget at 72.
uint32_t substanceHandleSwitchHard(SubstanceHandle* handle, uint32_t unused, const uint8_t* record, const void* none,
                                   uint32_t zero);
uint32_t substanceHandleRelease(SubstanceHandle* handle);
// The last record a handle was switched to (tests); false when none.
bool substanceHandleGetHardware(SubstanceHandle* handle, uint8_t record[112]);
