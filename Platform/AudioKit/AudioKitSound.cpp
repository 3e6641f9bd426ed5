/*
 * Turns encoded files, raw PCM, banks and user callbacks into sounds, and answers the calls made
 * on those sounds. CreateSoundCommon is the path both create calls share: it checks the arguments,
 * loads or borrows the bytes, picks a decoder and, only once decoding is over, adds the sound to
 * the system's list under a KitCall guard. The decoders fill one float block per sound, while user
 * streams keep a sliding window that ReadStreamFrames refills through the read callback. Teardown
 * runs in a fixed order: a sound is first unlinked from its channels and the list, then handed to
 * Retire, because the render may still be using it.
 */
#include <cstdio>
#include <cstring>

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include "Platform/AudioKit/AudioKitInternal.h"

// Sounds hold their samples decoded to interleaved floats. WAV, MP3 and the
// other formats libsndfile reads go through it, Ogg Vorbis through
// libvorbisfile; tracker modules are not supported. Streams from a read
// callback decode a window as they play; file streams decode at creation.
//
// The bank container (type 8) holds several sounds in one file, all numbers
// little-endian:
//   offset 0  "DZBK"
//   offset 4  UInt32 version (1)
//   offset 8  UInt32 entry count (at most 4096)
//   offset 12 entries of 12 bytes: UInt32 data offset, UInt32 data size,
//             UInt32 sound type of the entry (0 to detect it)
// Every entry's data lies inside the file; entries are decoded as files of
// their own. A bank opens as a container whose sub-sounds are the entries;
// playing the container plays the creation info's initial subsound (0 first).
// The creation info's file offset and length pick a region of a named file.

namespace AudioKit
{
namespace Detail
{
namespace
{
// Decoded sounds hold at most this many samples (all channels).
constexpr uint64_t kMaxDecodedSamples = uint64_t(1) << 28;
// Files read whole are at most this large.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 29;
// The decoders, raw opens and user opens refuse channel counts outside 1 to 16, so the division by
// the channel count in AppendFrames never sees zero.
constexpr int kMaxSoundChannels = 16;
constexpr uint32_t kBankMaxEntries = 4096;
// Entry i starts at 12 + i * 12, so entry 2 starts at byte 36. The header has the same size only
// because it too holds three 32-bit fields.
constexpr uint32_t kBankEntrySize = 12;
constexpr uint32_t kBankHeaderSize = 12;

// The user pointer behind both the libsndfile and the libvorbisfile callbacks. It borrows the
// data, which must outlive the decode. MemorySeek and MemoryRead keep position between 0 and size,
// so size - position cannot wrap.
struct MemoryCursor
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryCursor*>(user)->size);
}

// A whence other than SEEK_CUR or SEEK_END counts from the start. Seeking exactly to the end is
// allowed, and a refused seek leaves the position alone: at position 40 of 100, moving by -50
// gives -10 and returns -1.
sf_count_t MemorySeek(const sf_count_t offset, const int whence, void* user)
{
    MemoryCursor& cursor = *static_cast<MemoryCursor*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<sf_count_t>(cursor.position);
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(cursor.size);
    const sf_count_t target = base + offset;
    if (target < 0 || target > static_cast<sf_count_t>(cursor.size))
        return -1;
    cursor.position = static_cast<size_t>(target);
    return target;
}

// Gives a short count near the end instead of failing: at position 90 of 100 a request for 32
// bytes copies 10, and the next request returns 0, which the decoders take as the end of the data.
sf_count_t MemoryRead(void* destination, const sf_count_t count, void* user)
{
    MemoryCursor& cursor = *static_cast<MemoryCursor*>(user);
    const size_t left = cursor.size - cursor.position;
    // A negative count would turn into a huge size_t, so it is treated as a request for nothing.
    const size_t wanted = count < 0 ? 0 : static_cast<size_t>(count);
    const size_t taken = wanted < left ? wanted : left;
    std::memcpy(destination, cursor.data + cursor.position, taken);
    cursor.position += taken;
    return static_cast<sf_count_t>(taken);
}

// Fills the write slot of the libsndfile callback table. Files are opened for reading only, so it
// just reports that nothing was written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryCursor*>(user)->position);
}

// Follows the fread contract and returns whole items, not bytes: with size 4, count 8 and 10 bytes
// left, it copies 10 bytes and returns 2.
size_t VorbisRead(void* destination, const size_t size, const size_t count, void* user)
{
    // Guards the division below.
    if (size == 0)
        return 0;
    return static_cast<size_t>(MemoryRead(destination, static_cast<sf_count_t>(size * count), user)) / size;
}

// libvorbisfile expects the fseek result, 0 or -1, where MemorySeek returns the new position.
int VorbisSeek(void* user, const ogg_int64_t offset, const int whence)
{
    return MemorySeek(offset, whence, user) < 0 ? -1 : 0;
}

long VorbisTell(void* user)
{
    return static_cast<long>(static_cast<MemoryCursor*>(user)->position);
}

// Appends frames to the sound's sample block, growing it by doubling.
bool AppendFrames(SoundImpl& sound, uint64_t& capacity, const float* frames, const uint64_t count)
{
    // Both capacity and sound.frames count frames, so each is multiplied by the channel count
    // before it is used as a float offset or a byte size.
    const uint64_t channels = static_cast<uint64_t>(sound.channels);
    const uint64_t needed = sound.frames + count;
    // The limit is tested before anything changes. On false, here or after a failed allocation,
    // the block, its capacity and the frame count are as they were.
    if (needed * channels > kMaxDecodedSamples)
        return false;
    if (needed > capacity)
    {
        // A first chunk of up to 4096 frames allocates 4096; a second one of 4096 then doubles the
        // block to 8192.
        uint64_t grown = capacity < 4096 ? 4096 : capacity * 2;
        while (grown < needed)
            grown *= 2;
        // Doubling can pass the limit although the needed frames fit. With 3 channels, 67108864
        // frames would double to 134217728 and are cut to 89478485, which still covers needed
        // because of the test above.
        if (grown * channels > kMaxDecodedSamples)
            grown = kMaxDecodedSamples / channels;
        // The new pointer is kept apart until it is checked, so a failure does not overwrite the
        // sound's only pointer to its samples.
        float* const samples = static_cast<float*>(
            KitRealloc(sound.samples, static_cast<size_t>(grown * channels * sizeof(float)), kMemorySampleData));
        if (samples == nullptr)
            return false;
        sound.samples = samples;
        capacity = grown;
    }
    std::memcpy(sound.samples + sound.frames * channels, frames, static_cast<size_t>(count * channels * sizeof(float)));
    sound.frames = needed;
    return true;
}

// The fallback for data that no other branch of DecodeSoundData claims. On failure, samples
// already appended stay with the sound, and the caller has to free them.
Result DecodeWithSndfile(SoundImpl& sound, const uint8_t* data, const size_t size)
{
    MemoryCursor cursor{data, size, 0};
    SF_VIRTUAL_IO io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    // libsndfile wants the format field zero when it opens a file for reading, so that it detects
    // the format itself.
    SF_INFO info{};
    SNDFILE* const file = sf_open_virtual(&io, SFM_READ, &info, &cursor);
    if (file == nullptr)
        return kErrFormat;
    // From here on the file handle is open, so each early return has to close it first.
    if (info.channels < 1 || info.channels > kMaxSoundChannels || info.samplerate <= 0)
    {
        sf_close(file);
        return kErrFormat;
    }
    sound.channels = info.channels;
    sound.frequency = static_cast<float>(info.samplerate);
    // libsndfile packs the container and the sample encoding into one integer; the two masks take
    // them apart.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    sound.type = major == SF_FORMAT_WAV
                     ? kSoundTypeWAV
                     : (major == SF_FORMAT_MPEG ? kSoundTypeMPEG
                                                : (major == SF_FORMAT_AIFF ? kSoundTypeAIFF : kSoundTypeUnknown));
    // This is only the format the sound reports, used for its bit count and its length in bytes;
    // the samples are held as floats either way. Encodings not listed here, such as compressed
    // ones, report 16-bit.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    sound.format = subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8 ? kFormatPCM8
                   : subtype == SF_FORMAT_PCM_24                              ? kFormatPCM24
                   : subtype == SF_FORMAT_PCM_32                              ? kFormatPCM32
                   : subtype == SF_FORMAT_FLOAT                               ? kFormatPCMFloat
                                                                              : kFormatPCM16;
    // Counted in frames, so a stereo chunk holds 8192 floats.
    constexpr sf_count_t kChunkFrames = 4096;
    float* const chunk =
        static_cast<float*>(KitAlloc(sizeof(float) * kChunkFrames * info.channels, kMemoryStreamDecode));
    if (chunk == nullptr)
    {
        sf_close(file);
        return kErrMemory;
    }
    uint64_t capacity = 0;
    Result result = kOK;
    for (;;)
    {
        // The readf call counts frames rather than single samples, and by default libsndfile
        // scales integer data to the range -1 to 1.
        const sf_count_t read = sf_readf_float(file, chunk, kChunkFrames);
        if (read <= 0)
            break;
        // AppendFrames fails both at the sample limit and on a failed allocation, so a file that
        // is too long also ends as kErrMemory.
        if (!AppendFrames(sound, capacity, chunk, static_cast<uint64_t>(read)))
        {
            result = kErrMemory;
            break;
        }
    }
    sf_close(file);
    KitFree(chunk, kMemoryStreamDecode);
    // A file that opens but yields no frames is an error, so a successful decode holds at least
    // one frame.
    if (result == kOK && sound.frames == 0)
        result = kErrFileEOF;
    return result;
}

// Decodes the whole stream at once, straight into the sample block where the stated length allows
// it and through an interleaving buffer otherwise.
Result DecodeWithVorbis(SoundImpl& sound, const uint8_t* data, const size_t size)
{
    MemoryCursor cursor{data, size, 0};
    OggVorbis_File file;
    // The close callback is null because the cursor lives on the stack and the bytes belong to the
    // caller, so there is nothing for libvorbisfile to close.
    const ov_callbacks callbacks{&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0)
        return kErrFormat;
    // The info belongs to the open file and must not be read after ov_clear.
    const vorbis_info* const info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxSoundChannels || info->rate <= 0)
    {
        ov_clear(&file);
        return kErrFormat;
    }
    sound.channels = info->channels;
    sound.frequency = static_cast<float>(info->rate);
    sound.type = kSoundTypeOggVorbis;
    // Vorbis data has no sample width of its own. Reporting 16-bit makes getFormat answer 16 bits
    // and getLength count 2 bytes per sample.
    sound.format = kFormatPCM16;
    uint64_t capacity = 0;
    // The stream states its length: one block of that size, no regrowth. A
    // wrong total only costs the usual growth past it.
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    // A negative total is an error code. With that, with zero or with a total over the limit,
    // capacity stays 0 and AppendFrames builds the block step by step.
    if (total > 0 && static_cast<uint64_t>(total) * static_cast<uint64_t>(info->channels) <= kMaxDecodedSamples)
    {
        // Every frame is written as it is decoded; a short stream's rest is cleared below.
        sound.samples = static_cast<float*>(KitAllocUnfilled(
            static_cast<size_t>(total) * static_cast<size_t>(info->channels) * sizeof(float), kMemorySampleData));
        // If the large block cannot be had, capacity stays 0 and decoding goes on with the growing
        // path.
        if (sound.samples != nullptr)
            capacity = static_cast<uint64_t>(total);
    }
    // Sized for the 4096 frames that one ov_read_float call is asked for at most.
    float* const interleaved =
        static_cast<float*>(KitAlloc(sizeof(float) * 4096 * info->channels, kMemoryStreamDecode));
    if (interleaved == nullptr)
    {
        ov_clear(&file);
        return kErrMemory;
    }
    Result result = kOK;
    int section = 0;
    for (;;)
    {
        // Set by ov_read_float to the library's own arrays, one per channel. They hold good only
        // until the next call, so the frames are copied out in the same pass.
        float** planes = nullptr;
        const long read = ov_read_float(&file, &planes, 4096, &section);
        // A hole is a gap in the data that decoding can continue after. It is a negative code too,
        // so it has to be tested before the general error check.
        if (read == OV_HOLE)
            continue;
        if (read <= 0)
        {
            // Zero is the normal end of the stream; other negative codes mean damaged data.
            if (read < 0)
                result = kErrFileBad;
            break;
        }
        // Interleaved straight into the sample block while it has room.
        const bool direct = sound.frames + static_cast<uint64_t>(read) <= capacity;
        // With 100 stereo frames held, the next frame starts at float 200.
        float* const target = direct ? sound.samples + sound.frames * sound.channels : interleaved;
        for (long frame = 0; frame < read; ++frame)
        {
            // Turns separate channel planes into interleaved samples: in stereo, channel 1 of
            // frame 3 lands at index 7.
            for (int c = 0; c < sound.channels; ++c)
                target[frame * sound.channels + c] = planes[c][frame];
        }
        if (direct)
        {
            // The samples are already in place, so only the count moves.
            sound.frames += static_cast<uint64_t>(read);
        }
        else if (!AppendFrames(sound, capacity, interleaved, static_cast<uint64_t>(read)))
        {
            result = kErrMemory;
            break;
        }
    }
    ov_clear(&file);
    KitFree(interleaved, kMemoryStreamDecode);
    if (sound.samples != nullptr && sound.frames < capacity)
        std::memset(sound.samples + sound.frames * sound.channels, 0,
                    static_cast<size_t>((capacity - sound.frames) * sound.channels) * sizeof(float));
    if (result == kOK && sound.frames == 0)
        result = kErrFileEOF;
    return result;
}

// Assembled byte by byte, so it works at any alignment and on any machine byte order. The bytes 10
// 02 00 00 (hex) give 528. The casts come before the shifts so that a high top byte does not shift
// into a sign bit.
uint32_t ReadLE32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The 0 for an unknown format doubles as a validity test: DecodeRaw and user opens refuse a format
// for which this returns 0.
int BytesPerSample(const int format)
{
    switch (format)
    {
    case kFormatPCM8:
        return 1;
    case kFormatPCM16:
        return 2;
    case kFormatPCM24:
        return 3;
    case kFormatPCM32:
    case kFormatPCMFloat:
        return 4;
    default:
        return 0;
    }
}

// Converts count samples of a PCM format into floats.
void ConvertToFloat(const uint8_t* source, const int format, const size_t count, float* dest)
{
    // Integer formats are divided by the size of their negative range, so the lowest value becomes
    // exactly -1 and the highest stays just below 1: in 8 bits, -128 gives -1 and 127 gives about
    // 0.992.
    for (size_t i = 0; i < count; ++i)
    {
        switch (format)
        {
        case kFormatPCM8:
            // The bytes are read as signed, so C0 (hex) is -64 and becomes -0.5.
            dest[i] = static_cast<float>(static_cast<int8_t>(source[i])) / 128.0f;
            break;
        case kFormatPCM16:
        {
            int16_t value;
            // Copied rather than read through a cast pointer, since the source may not be aligned
            // for 16-bit access.
            std::memcpy(&value, source + 2 * i, 2);
            dest[i] = static_cast<float>(value) / 32768.0f;
            break;
        }
        case kFormatPCM24:
        {
            const uint8_t* const bytes = source + 3 * i;
            // The three bytes go into the top of the integer so that their sign bit becomes its
            // sign bit; the shift down by 8 then extends it. The bytes 00 00 80 (hex) give
            // -8388608, which becomes -1.
            int32_t value =
                static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) << 8 | static_cast<uint32_t>(bytes[1]) << 16 |
                                     static_cast<uint32_t>(bytes[2]) << 24);
            dest[i] = static_cast<float>(value >> 8) / 8388608.0f;
            break;
        }
        case kFormatPCM32:
        {
            int32_t value;
            std::memcpy(&value, source + 4 * i, 4);
            dest[i] = static_cast<float>(static_cast<double>(value) / 2147483648.0);
            break;
        }
        default:
            // Reached by kFormatPCMFloat, the one remaining format with a known size. Values are
            // copied bit for bit, with no scaling or clamping.
            std::memcpy(dest + i, source + 4 * i, 4);
            break;
        }
    }
}

// The frames a stream's read callback is asked for at a time.
unsigned int StreamChunkFrames(const SoundImpl& sound)
{
    // ReserveRawChunk sizes its buffer from this value and ReadStreamFrames limits its requests by
    // it, so both have to use this function.
    return sound.decodeFrames > 0 ? sound.decodeFrames : 4096;
}

bool IsTrackerType(const int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

// Reads a whole file through the given callbacks, or stdio without them.
Result LoadFileBytes(SystemImpl& system, const char* name, const CreateSoundExInfo* exInfo, uint8_t** bytes,
                     size_t* size)
{
    FileOpenCallback open = system.fileOpen;
    FileCloseCallback close = system.fileClose;
    FileReadCallback read = system.fileRead;
    // The creation info's callbacks replace the system's as a set, and only when both open and
    // read are given, since a handle from one open means nothing to another set's read.
    if (exInfo != nullptr && exInfo->userOpen != nullptr && exInfo->userRead != nullptr)
    {
        open = exInfo->userOpen;
        close = exInfo->userClose;
        read = exInfo->userRead;
    }
    *bytes = nullptr;
    *size = 0;
    // A region of the file: from the offset, at most length bytes (0: to the end).
    const uint64_t regionOffset = exInfo != nullptr ? exInfo->fileOffset : 0;
    const uint64_t regionLength = exInfo != nullptr ? exInfo->length : 0;
    // Without a complete open and read pair the file is read through stdio, which needs a name.
    if (open == nullptr || read == nullptr)
    {
        if (name == nullptr)
            return kErrInvalidParam;
        FILE* const file = std::fopen(name, "rb");
        if (file == nullptr)
            return kErrFileNotFound;
        std::fseek(file, 0, SEEK_END);
        const long fileLength = std::ftell(file);
        // An offset past the end is reported as a failed seek. An offset exactly at the end passes
        // here and ends as kErrFileEOF below, because nothing is left to read.
        if (fileLength < 0 || static_cast<uint64_t>(fileLength) < regionOffset ||
            std::fseek(file, static_cast<long>(regionOffset), SEEK_SET) != 0)
        {
            std::fclose(file);
            return fileLength < 0 ? kErrFileBad : kErrFileCouldNotSeek;
        }
        // For a 1000-byte file, offset 200 leaves 800 bytes; a region length of 300 then cuts that
        // to 300.
        uint64_t left = static_cast<uint64_t>(fileLength) - regionOffset;
        // A region the file does not hold is a damaged reference, not a shorter sound.
        if (regionLength > left)
        {
            std::fclose(file);
            return kErrFileEOF;
        }
        if (regionLength != 0)
            left = regionLength;
        // A remainder above the limit is replaced by limit + 1, which fits a 32-bit long and is
        // still refused by the next test.
        const long length = static_cast<long>(left > kMaxFileBytes ? kMaxFileBytes + 1 : left);
        if (length <= 0 || static_cast<uint64_t>(length) > kMaxFileBytes)
        {
            std::fclose(file);
            return length == 0 ? kErrFileEOF : kErrFileBad;
        }
        uint8_t* const data = static_cast<uint8_t*>(KitAlloc(static_cast<size_t>(length), kMemoryStreamFile));
        if (data == nullptr)
        {
            std::fclose(file);
            return kErrMemory;
        }
        const size_t got = std::fread(data, 1, static_cast<size_t>(length), file);
        std::fclose(file);
        *bytes = data;
        *size = got;
        return kOK;
    }
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result result = open(name, 0, &fileSize, &handle, &userData);
    if (result != kOK)
        return result;
    FileSeekCallback seek = exInfo != nullptr && exInfo->userOpen != nullptr ? exInfo->userSeek : system.fileSeek;
    if (regionOffset != 0)
    {
        // The seek callback takes a 32-bit offset, so a larger one is refused rather than cut
        // short.
        result = regionOffset > 0xFFFFFFFFu || seek == nullptr
                     ? kErrFileCouldNotSeek
                     : seek(handle, static_cast<unsigned int>(regionOffset), userData);
        if (result != kOK)
        {
            if (close != nullptr)
                close(handle, userData);
            return result;
        }
    }
    // The region length when one is given below the general limit, otherwise the general limit.
    const uint64_t limit = regionLength != 0 && regionLength < kMaxFileBytes ? regionLength : kMaxFileBytes;
    // The size an open reports may be an estimate: read until the end.
    uint64_t expected = fileSize > regionOffset ? fileSize - regionOffset : 0;
    if (regionLength != 0 && regionLength < expected)
        expected = regionLength;
    // Starts at the expected size, or at 64 KiB when the open reported no usable size.
    size_t capacity = expected > 0 && expected <= kMaxFileBytes ? static_cast<size_t>(expected) : 65536;
    uint8_t* data = static_cast<uint8_t*>(KitAlloc(capacity, kMemoryStreamFile));
    size_t used = 0;
    while (data != nullptr)
    {
        // Stops at the end of the region, so bytes that follow it in the file are not read into
        // the sound.
        if (used >= limit)
            break;
        if (used == capacity)
        {
            if (capacity * 2 > kMaxFileBytes)
            {
                result = kErrFileBad;
                break;
            }
            // Kept apart from data, so that after a failure the old block can still be freed
            // below.
            uint8_t* const grown = static_cast<uint8_t*>(KitRealloc(data, capacity * 2, kMemoryStreamFile));
            if (grown == nullptr)
            {
                result = kErrMemory;
                break;
            }
            data = grown;
            capacity *= 2;
        }
        unsigned int got = 0;
        size_t room = capacity - used;
        if (limit - used < room)
            room = static_cast<size_t>(limit - used);
        // A single callback call is asked for at most 64 KiB.
        const unsigned int wanted = static_cast<unsigned int>(room < 65536 ? room : 65536);
        const Result status = read(handle, data + used, wanted, &got, userData);
        // Capped at the request, so a callback that reports more than it was asked for cannot push
        // used past the buffer.
        used += got <= wanted ? got : wanted;
        // A status other than kOK ends the loop just as an end of file does; bytes delivered with
        // it have already been counted.
        if (status != kOK || got == 0)
            break;
    }
    // The loop leaves by break, so the handle is closed here for success and failure alike,
    // including a failed first allocation.
    if (close != nullptr)
        close(handle, userData);
    if (data == nullptr)
        return kErrMemory;
    // A region the file ended before is a damaged reference, not a shorter sound.
    if (result == kOK && regionLength != 0 && used < regionLength)
        result = kErrFileEOF;
    if (result != kOK)
    {
        KitFree(data, kMemoryStreamFile);
        return result;
    }
    *bytes = data;
    *size = used;
    // An empty file returns kErrFileEOF with *bytes already set. The block belongs to the caller
    // even then, and CreateSoundCommon frees it whatever the status.
    return used > 0 ? kOK : kErrFileEOF;
}

// Raw data describes nothing itself, so the channel count, rate and format must all come from the
// creation info.
Result DecodeRaw(SoundImpl& sound, const uint8_t* data, const size_t size, const CreateSoundExInfo* exInfo)
{
    if (exInfo == nullptr || exInfo->numChannels < 1 || exInfo->numChannels > kMaxSoundChannels ||
        exInfo->defaultFrequency <= 0 || BytesPerSample(exInfo->format) == 0)
        return kErrInvalidParam;
    sound.channels = exInfo->numChannels;
    sound.frequency = static_cast<float>(exInfo->defaultFrequency);
    sound.format = exInfo->format;
    sound.type = kSoundTypeRaw;
    const size_t frameBytes = static_cast<size_t>(BytesPerSample(exInfo->format)) * sound.channels;
    // A trailing partial frame is dropped: 1003 bytes of 16-bit stereo, at 4 bytes a frame, give
    // 250 frames and leave 3 bytes unused.
    const uint64_t frames = size / frameBytes;
    if (frames == 0 || frames * sound.channels > kMaxDecodedSamples)
        return frames == 0 ? kErrFileEOF : kErrMemory;
    sound.samples =
        static_cast<float*>(KitAlloc(static_cast<size_t>(frames * sound.channels) * sizeof(float), kMemorySampleData));
    if (sound.samples == nullptr)
        return kErrMemory;
    ConvertToFloat(data, exInfo->format, static_cast<size_t>(frames * sound.channels), sound.samples);
    sound.frames = frames;
    return kOK;
}

// Checks the bank header; the entry count, 0 when the header is bad.
uint32_t ReadBankCount(const uint8_t* data, const size_t size)
{
    // The size test comes first so that the signature, version and count are read inside the data
    // and the subtraction below cannot wrap.
    if (size < kBankHeaderSize || std::memcmp(data, "DZBK", 4) != 0 || ReadLE32(data + 4) != 1)
        return 0;
    const uint32_t count = ReadLE32(data + 8);
    // Dividing the space left shows how many entries fit without multiplying the untrusted count:
    // 40 bytes leave 28 after the header, room for 2 entries, so a count of 3 is refused.
    if (count == 0 || count > kBankMaxEntries || (size - kBankHeaderSize) / kBankEntrySize < count)
        return 0;
    return count;
}

// Decodes one entry into the given sound. It checks the header itself because DecodeSoundData also
// comes here, knowing no more than a type or a signature.
Result DecodeBank(SoundImpl& sound, const uint8_t* data, const size_t size, const int subsound)
{
    if (size < kBankHeaderSize || std::memcmp(data, "DZBK", 4) != 0 || ReadLE32(data + 4) != 1)
        return kErrFormat;
    const uint32_t count = ReadLE32(data + 8);
    if (count == 0 || count > kBankMaxEntries || (size - kBankHeaderSize) / kBankEntrySize < count)
        return kErrFormat;
    if (subsound < 0 || static_cast<uint32_t>(subsound) >= count)
        return kErrInvalidParam;
    const uint8_t* const entry = data + kBankHeaderSize + static_cast<size_t>(subsound) * kBankEntrySize;
    // The offset is compared with the size before size - offset is formed, so that difference
    // cannot wrap. In 1000 bytes, an entry at 900 with length 200 is refused because only 100
    // bytes are left.
    const uint32_t offset = ReadLE32(entry);
    const uint32_t length = ReadLE32(entry + 4);
    const int type = static_cast<int>(ReadLE32(entry + 8));
    // Entries are plain sounds: a bank inside a bank (by type or by its
    // signature) is refused, or an entry naming its own bank would recurse.
    if (offset > size || length > size - offset || length == 0 || type == kSoundTypeBank ||
        (length >= 4 && std::memcmp(data + offset, "DZBK", 4) == 0))
        return kErrFormat;
    // The entry goes through the usual type detection. As banks were refused above, this recursion
    // goes just one level deep.
    return DecodeSoundData(sound, data + offset, length, type);
}
// Opens a bank as a container: every entry becomes a sub-sound; the
// container itself plays its initial entry.
Result OpenBankContainer(SystemImpl& system, SoundImpl& container, const uint8_t* data, const size_t size)
{
    const uint32_t count = ReadBankCount(data, size);
    if (count == 0)
        return kErrFormat;
    // Holds count pointers, but numSubSounds rises only as entries are added, so cleanup after an
    // early return touches filled slots only.
    container.subSounds = static_cast<SoundImpl**>(KitAlloc(sizeof(SoundImpl*) * count, kMemoryNormal));
    if (container.subSounds == nullptr)
        return kErrMemory;
    container.type = kSoundTypeBank;
    for (uint32_t i = 0; i < count; ++i)
    {
        SoundImpl* const entry = KitNew<SoundImpl>(kMemoryNormal);
        if (entry == nullptr)
            return kErrMemory;
        // Entries are not put on the system's sound list. They are reached through the container,
        // and their parent pointer is what makes Sound::release refuse them.
        entry->system = &system;
        entry->mode = container.mode;
        entry->parent = &container;
        // Linked and counted before it is decoded, so that if decoding fails, freeing the
        // container frees this entry as well.
        container.subSounds[container.numSubSounds++] = entry;
        // One entry that fails to decode fails the whole bank.
        const Result result = DecodeBank(*entry, data, size, static_cast<int>(i));
        if (result != kOK)
            return result;
    }
    // ReadBankCount has ruled out an empty bank, so entry 0 exists. The container reports the
    // first entry's layout, even when another entry is chosen as the initial one.
    container.channels = container.subSounds[0]->channels;
    container.frequency = container.subSounds[0]->frequency;
    container.format = container.subSounds[0]->format;
    return kOK;
}

} // namespace

// Frees the sound with its sub-sounds but unlinks nothing. It may run only when no channel, list
// or render pass refers to the sound, as for one that CreateSoundCommon has not yet listed.
void FreeSoundMemory(SoundImpl* sound)
{
    // Sub-sounds go first, since their pointers are read from the array freed right after.
    for (int i = 0; i < sound->numSubSounds; ++i)
        FreeSoundMemory(sound->subSounds[i]);
    KitFree(sound->subSounds, kMemoryNormal);
    KitFree(sound->samples, kMemorySampleData);
    KitFree(sound->window, kMemoryStreamDecode);
    KitFree(sound->rawChunk, kMemoryStreamDecode);
    KitDelete(sound, kMemoryNormal);
}

// Cuts the ties to a sound without freeing it. The caller holds the KitCall guard, as
// Sound::release does, because the channels and the sound list change here.
void UnlinkSoundLocked(SoundImpl* const sound)
{
    SystemImpl* const system = sound->system;
    for (int i = 0; i < system->maxChannels; ++i)
    {
        ChannelImpl& channel = system->channels[i];
        if (!channel.inUse)
            continue;
        bool plays = channel.sound == sound;
        // A channel may be playing an entry instead of the container itself. One level is enough
        // to search, since a bank cannot hold another bank.
        for (int s = 0; !plays && s < sound->numSubSounds; ++s)
            plays = channel.sound == sound->subSounds[s];
        if (plays)
            channel.Release();
    }
    // Seeks the render has not run yet stay undone.
    sound->requested.released = true;
    system->MarkDirty(sound);
    for (int s = 0; s < sound->numSubSounds; ++s)
    {
        sound->subSounds[s]->requested.released = true;
        system->MarkDirty(sound->subSounds[s]);
    }
    // Only the sound itself is looked for, because sub-sounds are not on this list.
    for (size_t i = 0; i < system->sounds.size(); ++i)
    {
        if (system->sounds[i] == sound)
        {
            system->sounds.erase(system->sounds.begin() + i);
            break;
        }
    }
}

// Does the same unlinking and retiring as Sound::release, under a guard the caller already holds
// and without waiting for a render pass.
void DestroySoundLocked(SoundImpl* const sound)
{
    UnlinkSoundLocked(sound);
    sound->system->Retire(RetiredMemory::kSound, sound);
}

// Moves pending non-blocking sounds from loading to ready or error. Decoding was finished in
// CreateSoundCommon, so only the visible state changes here. While opens are held, the sounds stay
// pending for a later call.
void PublishNonBlockingOpensLocked(SystemImpl& system)
{
    if (AreNonBlockingOpensHeld())
        return;
    for (SoundImpl* const sound : system.sounds)
    {
        if (!sound->openPending)
            continue;
        sound->openPending = false;
        sound->openState = sound->openResult == kOK ? kOpenStateReady : kOpenStateError;
    }
}

// Chooses the decoder from the suggested type or the signature. The Ogg signature wins over a
// suggestion of WAV, while a suggested tracker type is refused before the data is looked at.
Result DecodeSoundData(SoundImpl& sound, const uint8_t* data, const size_t size, const int suggestedType)
{
    if (IsTrackerType(suggestedType))
        return kErrFormat;
    // The size is tested before each signature compare, so very short data is not read past its
    // end.
    if (suggestedType == kSoundTypeBank || (size >= 4 && std::memcmp(data, "DZBK", 4) == 0))
        return DecodeBank(sound, data, size, 0);
    if (suggestedType == kSoundTypeOggVorbis || (size >= 4 && std::memcmp(data, "OggS", 4) == 0))
        return DecodeWithVorbis(sound, data, size);
    // Tracker modules that carry their signature at the start.
    if ((size >= 4 && std::memcmp(data, "IMPM", 4) == 0) ||
        (size >= 17 && std::memcmp(data, "Extended Module: ", 17) == 0))
        return kErrFormat;
    // libsndfile detects the format on its own here; the suggested type is not passed on.
    return DecodeWithSndfile(sound, data, size);
}

// Grows the window but never shrinks it, and channels must be set first. It leaves windowCapacity
// alone, so reserving ahead does not by itself make ReadStreamFrames read further ahead.
bool SoundImpl::ReserveWindow(const unsigned int frames)
{
    if (frames <= windowAllocated)
        return true;
    float* const grown = static_cast<float*>(
        KitRealloc(window, sizeof(float) * frames * static_cast<size_t>(channels), kMemoryStreamDecode));
    if (grown == nullptr)
        return false;
    window = grown;
    windowAllocated = frames;
    return true;
}

// Makes room for one callback request in the source format: 4096 frames of 16-bit stereo take
// 16384 bytes. The old contents are not needed, so the block is freed and allocated anew rather
// than resized.
bool SoundImpl::ReserveRawChunk()
{
    const size_t rawBytes = static_cast<size_t>(StreamChunkFrames(*this)) * static_cast<size_t>(channels) *
                            static_cast<size_t>(BytesPerSample(format));
    if (rawBytes <= rawChunkBytes)
        return true;
    KitFree(rawChunk, kMemoryStreamDecode);
    rawChunk = static_cast<uint8_t*>(KitAlloc(rawBytes, kMemoryStreamDecode));
    // Zero after a failure, so that the next call tries again instead of trusting a size with no
    // block behind it.
    rawChunkBytes = rawChunk != nullptr ? rawBytes : 0;
    return rawChunk != nullptr;
}

// Allocates ahead of playback. Once it succeeds, ReadStreamFrames calls for up to this many frames
// find both buffers large enough. The raw chunk is tried even if the window failed.
bool SoundImpl::ReserveStreamBuffers(const unsigned int frames)
{
    const bool window = ReserveWindow(frames);
    return ReserveRawChunk() && window;
}

// Delivers count frames starting at first. The window holds the frames from windowStart up to
// windowStart + windowFrames, and the callback's next data belongs right after them. Overlapping
// requests reuse held frames: with frames 0 to 1023 held, asking for 1024 from 512 keeps 512 and
// reads 512 more.
void SoundImpl::ReadStreamFrames(const uint64_t first, const unsigned int count, float* const dest)
{
    const size_t frameSamples = static_cast<size_t>(channels);
    // Cleared up front, so whatever cannot be delivered after an early return, a failed callback
    // or the end of the stream is heard as silence.
    std::memset(dest, 0, sizeof(float) * count * frameSamples);
    if (first < windowStart)
    {
        // Going back: the reader restarts at the frame asked for.
        if (setPositionCallback != nullptr)
            setPositionCallback(this, 0, static_cast<unsigned int>(first), kTimeUnitPCM);
        windowStart = first;
        windowFrames = 0;
        streamEnded = false;
    }
    if (first > windowStart + windowFrames)
    {
        // Frames skipped over are read and dropped.
        windowStart = windowStart + windowFrames;
        windowFrames = 0;
    }
    // Keep the frames from first on, then read until count frames are held.
    if (first > windowStart)
    {
        // No more frames are dropped than the window holds; the rest slide to the front, and
        // windowStart moves with them.
        const unsigned int drop = static_cast<unsigned int>(first - windowStart);
        const unsigned int dropped = drop < windowFrames ? drop : windowFrames;
        std::memmove(window, window + dropped * frameSamples, sizeof(float) * (windowFrames - dropped) * frameSamples);
        windowFrames -= dropped;
        windowStart += dropped;
    }
    // windowCapacity is the largest count asked for so far and limits how far the window is
    // filled. It can be smaller than windowAllocated when space was reserved ahead.
    if (count > windowCapacity)
    {
        if (count > windowAllocated && !ReserveWindow(count))
            return;
        windowCapacity = count;
    }
    const int bytesPerSample = BytesPerSample(format);
    const unsigned int chunkFrames = StreamChunkFrames(*this);
    // Without the raw chunk nothing new is read, but frames already in the window are still
    // delivered.
    uint8_t* const raw = ReserveRawChunk() ? rawChunk : nullptr;
    while (raw != nullptr && !streamEnded && readCallback != nullptr &&
           (windowStart + windowFrames < first + count || first < windowStart))
    {
        const unsigned int room = windowCapacity - windowFrames;
        unsigned int frames = chunkFrames < room ? chunkFrames : room;
        if (frames == 0)
            break;
        const uint64_t length = streamLength.load(std::memory_order_relaxed);
        // The last request is cut to the known length: with 960 of 1000 frames read, a chunk of
        // 256 becomes 40, and the next pass finds 0 left and ends the stream.
        if (length != UINT64_MAX && windowStart + windowFrames + frames > length)
            frames = static_cast<unsigned int>(length - (windowStart + windowFrames));
        if (frames == 0)
        {
            streamEnded = true;
            break;
        }
        const unsigned int bytes = static_cast<unsigned int>(frames * frameSamples * bytesPerSample);
        if (readCallback(this, raw, bytes) != kOK)
        {
            streamEnded = true;
            // A failing callback fixes the length at the frames read so far, so getLength and the
            // loop point checks work with that from now on. The chunk that failed is not used.
            streamLength.store(windowStart + windowFrames, std::memory_order_relaxed);
            break;
        }
        ConvertToFloat(raw, format, frames * frameSamples, window + windowFrames * frameSamples);
        windowFrames += frames;
    }
    if (first >= windowStart)
    {
        const uint64_t offset = first - windowStart;
        if (offset < windowFrames)
        {
            // With 100 frames held from first on and 256 asked for, 100 are copied and the other
            // 156 stay silent.
            const uint64_t held = windowFrames - offset;
            const uint64_t copied = held < count ? held : count;
            std::memcpy(dest, window + offset * frameSamples, sizeof(float) * copied * frameSamples);
        }
    }
}
} // namespace Detail

using namespace Detail;

namespace
{
// The new sound is on no list until the very end, so a failure before that can free it directly.
// On failure *result stays null, except that a failed non-blocking open still hands out a sound.
Result CreateSoundCommon(SystemImpl* system, const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo,
                         Sound** result)
{
    if (result == nullptr)
        return kErrInvalidParam;
    *result = nullptr;
    if (!system->initialized)
        return kErrUninitialized;
    // The size field must match this structure exactly, which catches a creation info that was
    // left unfilled or built with another layout.
    if (exInfo != nullptr && exInfo->size != static_cast<int>(sizeof(CreateSoundExInfo)))
        return kErrInvalidParam;
    const bool memory = (mode & kModeOpenMemory) != 0;
    const bool user = (mode & kModeOpenUser) != 0;
    if (!user && nameOrData == nullptr)
        return kErrInvalidParam;
    // The info's length has a different meaning for each kind of open: the size of the data for
    // memory opens, the region to read for files, and the total PCM bytes for user sounds.
    if (memory && (exInfo == nullptr || exInfo->length == 0))
        return kErrInvalidParam;
    const int suggested = exInfo != nullptr ? exInfo->suggestedSoundType : kSoundTypeUnknown;
    // Refused here before a sound is allocated or a file is opened.
    if (IsTrackerType(suggested))
        return kErrFormat;

    SoundImpl* const sound = KitNew<SoundImpl>(kMemoryNormal);
    if (sound == nullptr)
        return kErrMemory;
    sound->system = system;
    sound->mode = mode;
    sound->userData = exInfo != nullptr ? exInfo->userData : nullptr;
    Result status = kOK;
    if (user)
    {
        // The info may be null at this point; the test that refuses a null one comes right after.
        const int bytesPerSample = exInfo != nullptr ? BytesPerSample(exInfo->format) : 0;
        if (exInfo == nullptr || exInfo->numChannels < 1 || exInfo->numChannels > kMaxSoundChannels ||
            exInfo->defaultFrequency <= 0 || bytesPerSample == 0 || exInfo->length == 0)
        {
            status = kErrInvalidParam;
        }
        else
        {
            sound->channels = exInfo->numChannels;
            sound->frequency = static_cast<float>(exInfo->defaultFrequency);
            sound->format = exInfo->format;
            sound->type = kSoundTypeUser;
            sound->readCallback = exInfo->pcmReadCallback;
            sound->setPositionCallback = exInfo->pcmSetPositionCallback;
            sound->decodeFrames = exInfo->decodeBufferSize;
            // All bits set means a length without end, kept as UINT64_MAX. Otherwise bytes become
            // frames: 176400 bytes of 16-bit stereo are 44100 frames.
            const uint64_t frames =
                exInfo->length == 0xFFFFFFFFu
                    ? UINT64_MAX
                    : exInfo->length / (static_cast<uint64_t>(bytesPerSample) * exInfo->numChannels);
            if ((mode & kModeCreateStream) != 0)
            {
                sound->stream = true;
                // A stream calls nothing back at creation; its data is read later through
                // ReadStreamFrames.
                sound->streamLength = frames;
            }
            else if (frames == UINT64_MAX || frames * sound->channels > kMaxDecodedSamples)
            {
                status = kErrMemory;
            }
            else
            {
                // A sample reads all its data at once through the callback.
                sound->stream = true;
                sound->streamLength = frames;
                sound->samples = static_cast<float*>(
                    KitAlloc(static_cast<size_t>(frames * sound->channels) * sizeof(float), kMemorySampleData));
                if (sound->samples == nullptr)
                    status = kErrMemory;
                else
                    sound->ReadStreamFrames(0, static_cast<unsigned int>(frames), sound->samples);
                // From here on it is an ordinary sample. The full frame count stands even if the
                // callback stopped early, with silence for the rest.
                sound->stream = false;
                sound->frames = frames;
                KitFree(sound->window, kMemoryStreamDecode);
                sound->window = nullptr;
                // Both sizes are reset with the pointer, so that neither claims room in the freed
                // window.
                sound->windowCapacity = 0;
                sound->windowAllocated = 0;
            }
        }
    }
    else
    {
        uint8_t* bytes = nullptr;
        size_t size = 0;
        if (memory)
        {
            // Borrowed from the caller, which is why the free below skips memory opens. The const
            // is cast away only to share the variable; the decoders take const pointers.
            bytes = reinterpret_cast<uint8_t*>(const_cast<char*>(nameOrData));
            size = exInfo->length;
        }
        else
        {
            status = LoadFileBytes(*system, nameOrData, exInfo, &bytes, &size);
        }
        if (status == kOK)
        {
            // Raw mode is tested first, so raw data that happens to begin with a known signature
            // is still read as raw.
            if ((mode & kModeOpenRaw) != 0)
                status = DecodeRaw(*sound, bytes, size, exInfo);
            else if (suggested == kSoundTypeBank || (size >= 4 && std::memcmp(bytes, "DZBK", 4) == 0))
                status = OpenBankContainer(*system, *sound, bytes, size);
            else
                status = DecodeSoundData(*sound, bytes, size, suggested);
            // Checked for banks alone: one with 3 entries accepts an initial subsound of 0 to 2.
            if (status == kOK && sound->numSubSounds > 0 && exInfo != nullptr &&
                (exInfo->initialSubsound < 0 || exInfo->initialSubsound >= sound->numSubSounds))
                status = kErrInvalidParam;
            if (status == kOK && sound->numSubSounds > 0)
                sound->initialSubsound = exInfo != nullptr ? exInfo->initialSubsound : 0;
        }
        // The decoded samples live in their own block, so the file's bytes are no longer needed,
        // whether decoding worked or not.
        if (!memory)
            KitFree(bytes, kMemoryStreamFile);
    }
    // A non-blocking open reports its outcome from the next update on: a
    // failed one gives a sound in the error state rather than a result.
    const bool nonBlocking = (mode & kModeNonBlocking) != 0 && !user;
    if (status != kOK && !nonBlocking)
    {
        // Nothing else has seen this sound yet, so it is freed at once instead of being retired.
        FreeSoundMemory(sound);
        return status;
    }
    if (nonBlocking)
    {
        if (status != kOK)
        {
            // A failed non-blocking open stays alive as an empty sound. Its entries are freed now,
            // and the count is set to 0 so that FreeSoundMemory does not free them a second time.
            for (int i = 0; i < sound->numSubSounds; ++i)
                FreeSoundMemory(sound->subSounds[i]);
            sound->numSubSounds = 0;
            KitFree(sound->samples, kMemorySampleData);
            sound->samples = nullptr;
            sound->frames = 0;
        }
        // Decoding is already over; the outcome is held in openResult until
        // PublishNonBlockingOpensLocked makes it visible.
        sound->openPending = true;
        sound->openState = kOpenStateLoading;
        sound->openResult = status;
    }
    KitCall guard(*system);
    system->sounds.push_back(sound);
    *result = sound;
    return kOK;
}
} // namespace

Result System::createSound(const char* nameOrData, const uint32_t mode, CreateSoundExInfo* exInfo, Sound** sound)
{
    // Relies on kOK being zero: a nonzero result from EnterCall ends the call and is returned as
    // it is. The other public calls here open the same way.
    if (const Result fault = EnterCall("System::createSound"))
        return fault;
    return CreateSoundCommon(Impl(this), nameOrData, mode, exInfo, sound);
}

// Differs from createSound only by the stream flag. In CreateSoundCommon that flag changes the
// path for user sounds alone, but it is also stored in the sound's mode.
Result System::createStream(const char* nameOrData, const uint32_t mode, CreateSoundExInfo* exInfo, Sound** sound)
{
    if (const Result fault = EnterCall("System::createStream"))
        return fault;
    return CreateSoundCommon(Impl(this), nameOrData, mode | kModeCreateStream, exInfo, sound);
}

Result Sound::release()
{
    if (const Result fault = EnterCall("Sound::release"))
        return fault;
    SoundImpl* const sound = Impl(this);
    // Read now, because the sound may be gone once it has been retired, while the system is still
    // needed for the wait.
    SystemImpl* const system = sound->system;
    // Sub-sounds go with their container.
    if (sound->parent != nullptr)
        return kErrInvalidParam;
    {
        // The inner block ends the guard before the wait, so it is not held while the render
        // finishes its pass.
        KitCall guard(*system);
        UnlinkSoundLocked(sound);
        // Freed once the render has let go of it.
        system->Retire(RetiredMemory::kSound, sound);
    }
    // No callback of the sound runs after this returns.
    system->WaitForRenderPass();
    return kOK;
}

Result Sound::getLength(unsigned int* const length, const unsigned int timeUnit)
{
    if (const Result fault = EnterCall("Sound::getLength"))
        return fault;
    if (length == nullptr)
        return kErrInvalidParam;
    SoundImpl* const sound = Impl(this);
    // A stream's length can change while it plays, when its callback fails, so it is read
    // atomically; a sample's frame count is fixed after decoding.
    const uint64_t frames = sound->stream ? sound->streamLength.load(std::memory_order_relaxed) : sound->frames;
    // A length without end gives the largest value in any unit, before the unit is looked at.
    if (frames == UINT64_MAX)
    {
        *length = 0xFFFFFFFFu;
        return kOK;
    }
    // For 44100 frames of 16-bit stereo at 44100 Hz this becomes 44100, 1000 ms or 176400 bytes.
    // Bytes follow the reported format, not the floats in memory. Results too large for 32 bits
    // are capped.
    uint64_t value;
    if (timeUnit == kTimeUnitPCM)
        value = frames;
    else if (timeUnit == kTimeUnitMS)
        value = static_cast<uint64_t>(static_cast<double>(frames) * 1000.0 / sound->frequency);
    else if (timeUnit == kTimeUnitPCMBytes)
        value = frames * static_cast<uint64_t>(sound->channels) * static_cast<uint64_t>(BytesPerSample(sound->format));
    else
        return kErrInvalidParam;
    *length = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(value);
    return kOK;
}

// Each output is optional. The bits come from the reported source format, so a 24-bit file answers
// 24 although its samples are held as floats.
Result Sound::getFormat(int* const type, int* const format, int* const channels, int* const bits)
{
    if (const Result fault = EnterCall("Sound::getFormat"))
        return fault;
    SoundImpl* const sound = Impl(this);
    if (type != nullptr)
        *type = sound->type;
    if (format != nullptr)
        *format = sound->format;
    if (channels != nullptr)
        *channels = sound->channels;
    if (bits != nullptr)
        *bits = BytesPerSample(sound->format) * 8;
    return kOK;
}

// Only the frequency belongs to the sound; volume, pan and priority are fixed values.
Result Sound::getDefaults(float* const frequency, float* const volume, float* const pan, int* const priority)
{
    if (const Result fault = EnterCall("Sound::getDefaults"))
        return fault;
    if (frequency != nullptr)
        *frequency = Impl(this)->frequency;
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return kOK;
}

// Replaces the whole mode, including the flags given at creation. Entries of a bank keep the mode
// they copied when it was opened.
Result Sound::setMode(const uint32_t mode)
{
    if (const Result fault = EnterCall("Sound::setMode"))
        return fault;
    KitCall guard(*Impl(this)->system);
    Impl(this)->mode = mode;
    return kOK;
}

Result Sound::getMode(uint32_t* const mode)
{
    if (const Result fault = EnterCall("Sound::getMode"))
        return fault;
    return ReturnThrough(mode, Impl(this)->mode);
}

Result Sound::setLoopCount(const int loopCount)
{
    if (const Result fault = EnterCall("Sound::setLoopCount"))
        return fault;
    // -1 is the lowest value accepted.
    if (loopCount < -1)
        return kErrInvalidParam;
    Impl(this)->loopCount = loopCount;
    return kOK;
}

// Takes an inclusive end and stores an exclusive one. Points are checked against the current
// length, so in 1000 frames the last valid end is 999; equal start and end make a loop of one
// frame.
Result Sound::setLoopPoints(const unsigned int loopStart, const unsigned int loopStartType, const unsigned int loopEnd,
                            const unsigned int loopEndType)
{
    if (const Result fault = EnterCall("Sound::setLoopPoints"))
        return fault;
    SoundImpl* const sound = Impl(this);
    // Converts one point into frames and returns false for an unsupported unit. Milliseconds are
    // rounded down: 500 ms at 44100 Hz is frame 22050.
    const auto toFrames = [sound](const unsigned int value, const unsigned int type, uint64_t& frames)
    {
        if (type == kTimeUnitPCM)
            frames = value;
        else if (type == kTimeUnitMS)
            frames = static_cast<uint64_t>(static_cast<double>(value) * sound->frequency / 1000.0);
        else
            return false;
        return true;
    };
    uint64_t start = 0;
    uint64_t end = 0;
    const uint64_t length = sound->stream ? sound->streamLength.load(std::memory_order_relaxed) : sound->frames;
    if (!toFrames(loopStart, loopStartType, start) || !toFrames(loopEnd, loopEndType, end) || start > end ||
        end >= length)
        return kErrInvalidParam;
    KitCall guard(*sound->system);
    sound->loopStart = start;
    // The added one also keeps a loop ending at frame 0 apart from a stored 0, which getLoopPoints
    // reads as no end set.
    sound->loopEnd = end + 1;
    sound->system->MarkDirty(sound);
    return kOK;
}

// Answers in PCM frames only, although setLoopPoints also takes milliseconds.
Result Sound::getLoopPoints(unsigned int* const loopStart, const unsigned int loopStartType,
                            unsigned int* const loopEnd, const unsigned int loopEndType)
{
    if (const Result fault = EnterCall("Sound::getLoopPoints"))
        return fault;
    if (loopStartType != kTimeUnitPCM || loopEndType != kTimeUnitPCM)
        return kErrInvalidParam;
    SoundImpl* const sound = Impl(this);
    const uint64_t length = sound->stream ? sound->streamLength.load(std::memory_order_relaxed) : sound->frames;
    // With no end set, the loop reaches to the end of the sound.
    const uint64_t end = sound->loopEnd != 0 ? sound->loopEnd : length;
    if (loopStart != nullptr)
        *loopStart = static_cast<unsigned int>(sound->loopStart);
    // Back to the inclusive end that setLoopPoints takes: a stored 22051 is returned as 22050. An
    // empty sound gives 0 instead of wrapping.
    if (loopEnd != nullptr)
        *loopEnd = end > 0 ? static_cast<unsigned int>(end - 1) : 0;
    return kOK;
}

Result Sound::getOpenState(int* const state, unsigned int* const percentBuffered, bool* const starving)
{
    if (const Result fault = EnterCall("Sound::getOpenState"))
        return fault;
    SoundImpl* const sound = Impl(this);
    KitCall guard(*sound->system);
    if (state != nullptr)
        *state = sound->openState;
    // There is no value in between, because the data is already decoded when the create call
    // returns.
    if (percentBuffered != nullptr)
        *percentBuffered = sound->openState == kOpenStateReady ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    return kOK;
}

Result Sound::getNumSubSounds(int* const count)
{
    if (const Result fault = EnterCall("Sound::getNumSubSounds"))
        return fault;
    SoundImpl* const sound = Impl(this);
    KitCall guard(*sound->system);
    // The count of a non-blocking open is withheld until its outcome has been published as ready.
    if (sound->openState != kOpenStateReady)
        return kErrNotReady;
    return ReturnThrough(count, sound->numSubSounds);
}

// The sub-sound returned still belongs to its container: it cannot be released by itself, and it
// goes away when the container is released.
Result Sound::getSubSound(const int index, Sound** const subSound)
{
    if (const Result fault = EnterCall("Sound::getSubSound"))
        return fault;
    if (subSound == nullptr)
        return kErrInvalidParam;
    *subSound = nullptr;
    SoundImpl* const sound = Impl(this);
    KitCall guard(*sound->system);
    if (sound->openState != kOpenStateReady)
        return kErrNotReady;
    if (index < 0 || index >= sound->numSubSounds)
        return kErrInvalidParam;
    *subSound = sound->subSounds[index];
    return kOK;
}

// Replaces the pointer taken from the creation info. The sound only stores it and does not free
// it; entries of a bank do not inherit the container's pointer.
Result Sound::setUserData(void* const userData)
{
    if (const Result fault = EnterCall("Sound::setUserData"))
        return fault;
    Impl(this)->userData = userData;
    return kOK;
}

Result Sound::getUserData(void** const userData)
{
    if (const Result fault = EnterCall("Sound::getUserData"))
        return fault;
    return ReturnThrough(userData, Impl(this)->userData);
}

Result Sound::getSystemObject(System** const system)
{
    if (const Result fault = EnterCall("Sound::getSystemObject"))
        return fault;
    return ReturnThrough(system, Impl(this)->system);
}
} // namespace AudioKit
