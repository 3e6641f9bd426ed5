/*
 * Decodes LZMA data that starts with its coder properties, in one call or piece by piece. For a
 * stream, BeginStream creates or resets the state, the first DecompressStream call reads the
 * properties and allocates the decoder, and later calls continue where the last one stopped.
 * EndStream then frees both decoder and state. Both ways of decoding allocate through the same
 * engine-heap allocator.
 */
#include "Runtime/Files/Compression/LzmaDecompressor.h"

#include <new>

#include <lzma/LzmaDec.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/CompressionType.h"

namespace
{
// The decoder's probability tables and dictionary come from the engine heap.
// Their sizes come from the data: a failed allocation fails the decode.
void* LzmaAllocate(void*, const size_t size)
{
    return MallocWithLabel(size, 16, MemoryLabel::File, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void*, void* address)
{
    FreeWithLabel(address, MemoryLabel::File);
}

ISzAlloc LzmaEngineAllocator = {&LzmaAllocate, &LzmaFree};

struct LzmaStreamState
{
    CLzmaDec decoder;
    // True exactly while the decoder holds tables and a dictionary; it decides whether
    // LzmaDec_Free has to run.
    bool propertiesRead;
};
} // namespace

int32_t LzmaDecompressor::GetCompressionType() const
{
    return kCompressionLZMA;
}

bool LzmaDecompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize)
{
    // Without this check the subtraction for consumed would wrap to a huge input size.
    if (*sourceSize < kPropertiesSize)
        return false;

    const Byte* const bytes = static_cast<const Byte*>(source);
    SizeT produced = *destinationSize;
    SizeT consumed = *sourceSize - kPropertiesSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // LZMA_FINISH_ANY lets decoding stop with SZ_OK once the output is full, even if the data goes
    // on, so callers compare the produced size with the one they expect.
    const SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, bytes + kPropertiesSize, &consumed,
                                   bytes, kPropertiesSize, LZMA_FINISH_ANY, &status, &LzmaEngineAllocator);
    *sourceSize = static_cast<uint32_t>(consumed + kPropertiesSize);
    *destinationSize = static_cast<uint32_t>(produced);
    return result == SZ_OK;
}

bool LzmaDecompressor::BeginStream(void** state)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = NewWithLabel<LzmaStreamState>(MemoryLabel::File);
        *state = stream;
    }
    else if (stream->propertiesRead)
    {
        // Has to come before LzmaDec_Construct, which only clears the decoder's pointers and would
        // leak the earlier buffers.
        LzmaDec_Free(&stream->decoder, &LzmaEngineAllocator);
    }
    stream->propertiesRead = false;
    LzmaDec_Construct(&stream->decoder);
    return true;
}

void LzmaDecompressor::EndStream(void* state)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    if (stream->propertiesRead)
        LzmaDec_Free(&stream->decoder, &LzmaEngineAllocator);
    DeleteWithLabel(stream, MemoryLabel::File);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                        uint32_t* destinationSize, const bool final)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;

    const Byte* const input = static_cast<const Byte*>(source);
    uint32_t consumed = 0;
    if (!stream->propertiesRead)
    {
        // The first piece must hold the properties whole; they are not gathered across calls. On
        // failure propertiesRead stays false, so there is nothing to free later.
        if (*sourceSize < kPropertiesSize ||
            LzmaDec_Allocate(&stream->decoder, input, kPropertiesSize, &LzmaEngineAllocator) != SZ_OK)
            return false;
        LzmaDec_Init(&stream->decoder);
        stream->propertiesRead = true;
        // The properties count as consumed input, so the caller's next piece starts after them.
        consumed = kPropertiesSize;
    }

    Byte* const output = static_cast<Byte*>(destination);
    uint32_t produced = 0;
    // On the final piece, data that would continue past the full output is an error instead of a
    // pause.
    const ELzmaFinishMode finishMode = final ? LZMA_FINISH_END : LZMA_FINISH_ANY;
    // With no output room the loop is skipped, yet a first call still reads the properties and
    // reports them as consumed.
    while (produced < *destinationSize)
    {
        SizeT outputRoom = *destinationSize - produced;
        SizeT inputLeft = *sourceSize - consumed;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        // A decode error leaves both size arguments as the caller passed them, though part of the
        // output may already be written.
        if (LzmaDec_DecodeToBuf(&stream->decoder, output + produced, &outputRoom, input + consumed, &inputLeft,
                                finishMode, &status) != SZ_OK)
            return false;
        consumed += static_cast<uint32_t>(inputLeft);
        produced += static_cast<uint32_t>(outputRoom);
        // Running out of input is not a failure: the result is true, and the caller passes the
        // next piece with the same state. Only the sizes show how far decoding got.
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // A stream that ended without its mark makes no further progress.
        if (inputLeft == 0 && outputRoom == 0)
            break;
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}
