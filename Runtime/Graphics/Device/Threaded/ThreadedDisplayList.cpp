/*
 * Keeps a finished recording of render commands as a block of bytes, with the places in it whose
 * values depend on the property sheet given at call time. Each call first looks up a fresh value
 * for every patch and packs them into one array. A serialising client sends that array with the
 * list pointer through the command stream; otherwise the values are written into the recorded
 * bytes and the worker replays them at once. Packing and applying must walk the kinds and patches
 * in the same order, because the array carries no names or offsets.
 */
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kZeros[16] = {};

// The value of one patch: by name in the call's sheet, then the built-ins,
// else the default (0, zeros, identity, no texture, no buffer).
void ComputeValue(const ShaderPropertyLookup& lookup, const ParamPatchLists::Kind kind, const ParamPatchRecord& patch,
                  const ShaderPropertySheet* const sheet, uint8_t* const out)
{
    ShaderPropertySource source{-1, kPropertyNotFound};
    switch (kind)
    {
    case ParamPatchLists::kFloats:
    case ParamPatchLists::kVectors:
    {
        const auto find = kind == ParamPatchLists::kFloats ? lookup.findFloat : lookup.findVector;
        const float* const value = find != nullptr ? find(nullptr, sheet, patch.name, source) : nullptr;
        std::memcpy(out, value != nullptr ? value : kZeros, ThreadedDisplayList::kValueSizes[kind]);
        break;
    }
    case ParamPatchLists::kMatrices:
    {
        const float* const value =
            lookup.findMatrix != nullptr ? lookup.findMatrix(nullptr, sheet, patch.name, source) : nullptr;
        // A non-null pointer is not enough here: a lookup that leaves the source at not found also
        // yields identity.
        std::memcpy(out, value != nullptr && source.kind != kPropertyNotFound ? value : kIdentity, sizeof(kIdentity));
        break;
    }
    case ParamPatchLists::kTextures:
    {
        // Only the texture changes; the units stay as recorded.
        const ShaderTextureValue value = lookup.findTexture != nullptr
                                             ? lookup.findTexture(nullptr, sheet, patch.name, patch.reserved, source)
                                             : ShaderTextureValue{0, 0};
        std::memcpy(out, &value.texture, sizeof(value.texture));
        break;
    }
    case ParamPatchLists::kBuffers:
    {
        const uint32_t value =
            lookup.findBuffer != nullptr ? lookup.findBuffer(nullptr, sheet, patch.name, source) : 0u;
        std::memcpy(out, &value, sizeof(value));
        break;
    }
    default:
        break;
    }
}

// Where a patch's bytes lie in the recorded bytes (a texture patch writes
// only the texture of its binding).
uint32_t PatchTarget(const ParamPatchLists::Kind kind, const ParamPatchRecord& patch, uint32_t& size)
{
    if (kind == ParamPatchLists::kTextures)
    {
        size = sizeof(TextureID);
        return patch.offset + offsetof(GfxTextureBinding, texture);
    }
    size = ThreadedDisplayList::kValueSizes[kind];
    return patch.offset;
}
} // namespace

// The bytes and patch records are copied, but the called lists are swapped out of the context.
// Their references therefore change owner exactly once, and the context is left with an empty
// list.
ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* const bytes, const size_t size,
                                         GfxRecordingContext& context)
    : m_Client(client), m_Bytes(MemoryLabel::GfxThread), m_CalledLists(MemoryLabel::GfxThread),
      m_ShadersSet(context.shadersSet), m_StencilRefBits(context.stencilRefBits)
{
    m_Bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    for (int kind = 0; kind < ParamPatchLists::kKindCount; ++kind)
        m_Patches.lists[kind] = context.patches.lists[kind];
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
    m_CalledLists.swap(context.calledLists);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    // A list called twice during recording was retained and stored twice, so it is released twice
    // here.
    for (ThreadedDisplayList* const list : m_CalledLists)
        list->Release(MemoryLabel::GfxThread);
}

size_t ThreadedDisplayList::GetPatchCount() const
{
    size_t count = 0;
    for (const dynamic_array<ParamPatchRecord>& list : m_Patches.lists)
        count += list.size();
    return count;
}

void ThreadedDisplayList::ComputePatchValues(const ShaderPropertySheet* const sheet,
                                             dynamic_array<uint8_t>& values) const
{
    const ShaderPropertyLookup& lookup = GetShaderPropertyLookup();
    values.clear();
    for (int kind = 0; kind < ParamPatchLists::kKindCount; ++kind)
    {
        const dynamic_array<ParamPatchRecord>& list = m_Patches.lists[kind];
        const size_t at = values.size();
        // If earlier kinds filled 8 bytes and this kind's values take 16 each, the value at i = 2
        // starts at 8 + 2 * 16 = 40. The zero fill gives defined contents to slot bytes that no
        // lookup writes.
        values.resize_initialized(at + list.size() * kValueSizes[kind], 0);
        for (size_t i = 0; i < list.size(); ++i)
            ComputeValue(lookup, static_cast<ParamPatchLists::Kind>(kind), list[i], sheet,
                         values.data() + at + i * kValueSizes[kind]);
    }
}

// Overwrites the recorded bytes in place, so the values stay until the next application. The input
// must come from ComputePatchValues on this same list.
void ThreadedDisplayList::ApplyPatchValues(const uint8_t* values)
{
    for (int kind = 0; kind < ParamPatchLists::kKindCount; ++kind)
    {
        for (const ParamPatchRecord& patch : m_Patches.lists[kind])
        {
            uint32_t size = 0;
            const uint64_t target = PatchTarget(static_cast<ParamPatchLists::Kind>(kind), patch, size);
            // A patch that would run past the end is skipped. With 100 recorded bytes, a 16-byte
            // value fits at offset 84 but not at 88. The sum is 64-bit, so a large offset cannot
            // wrap round and pass.
            if (target + size <= m_Bytes.size())
                std::memcpy(m_Bytes.data() + target, values, size);
            // Advances by the packed slot size even when the patch was skipped, or every later
            // patch would read the wrong value.
            values += kValueSizes[kind];
        }
    }
}

// Values are computed before the branch, so the sheet is read during this call and is not needed
// when the render thread gets to the command.
void ThreadedDisplayList::Call(const ShaderPropertySheet* const sheet)
{
    GfxDeviceClient& client = m_Client;
    dynamic_array<uint8_t> values(MemoryLabel::TempAlloc);
    ComputePatchValues(sheet, values);
    if (client.IsSerializing())
    {
        // The render thread drops this reference at the list's end; a call
        // recorded into another list is owned by that list instead, and each
        // of its replays takes a reference of its own.
        Retain();
        if (client.IsRecording())
            client.GetCurrentContext().calledLists.push_back(this);
        StreamBuffer& stream = client.GetCurrentStream();
        // The recorded bytes are left untouched on this path, since an earlier queued call may
        // still have to read them; the values travel with the command instead. The size is written
        // even when it is 0.
        GfxCommandWriter::WriteHeader<kGfxCommandCallDisplayList>(stream, this, static_cast<uint32_t>(values.size()));
        GfxCommandStream::WriteBytes(stream, values.data(), static_cast<uint32_t>(values.size()));
        GfxCommandWriter::Finish<kGfxCommandCallDisplayList>(stream);
    }
    else
    {
        ApplyPatchValues(values.data());
        if (GfxDeviceWorker* const worker = client.GetWorker())
            worker->CallDisplayList(this);
    }
    // The replay bypasses the client's own state tracking, so the state the list ends with is
    // copied back here. Stage activity changes only if the list set shaders, whereas the stencil
    // reference bits are passed on after every call.
    if (m_ShadersSet)
        std::memcpy(client.GetCurrentContext().stageActive, m_StageActive, sizeof(m_StageActive));
    client.SetStencilRefBits(m_StencilRefBits);
}
