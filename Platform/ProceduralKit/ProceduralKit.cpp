/*
 * Links small text assemblies into a binary block and runs that block to fill textures with
 * repeatable bytes. On the linker side, assemblies are parsed into a handle, outputs can be
 * shuffled or selected, and the link call writes what remains. On the engine side, a handle is
 * built from that block, takes input values and queued outputs, and computes them on start through
 * the context's callbacks. Both sides share the same input and output records and the same byte
 * layout, so writer and reader must change together. Many calls pass through one check that counts
 * them and can answer an injected error.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

namespace
{
template <class T>
using KitVector = std::vector<T, STLLabelAllocator<T, MemoryLabel::Substance>>;
using KitString = LabelledString<MemoryLabel::Substance>;

constexpr uint32_t kLinkedMagic = 0x4C505A44u; // "DZPL"
// Enforced both when an assembly is parsed and when linked data is read. It also keeps each side
// within the 16 bits that the texture result has for it.
constexpr uint32_t kMaxSide = 4096;

// A code of 0 means nothing is injected. The second number says how many calls still pass before
// the code is given.
struct InjectedError
{
    std::atomic<uint32_t> code{0};
    std::atomic<int32_t> after{0};
};
InjectedError gInjected[size_t(ProceduralKit::Call::Count)];
std::atomic<int32_t> gCallCounts[size_t(ProceduralKit::Call::Count)];

// Counts the call and answers an injected code once it is due.
uint32_t Check(const ProceduralKit::Call call)
{
    const size_t index = size_t(call);
    // Counted even if the call then gets an injected error. Calls turned away for null arguments
    // return before they reach this point and are not counted.
    gCallCounts[index].fetch_add(1);
    if (gInjected[index].code.load() == 0)
        return 0;
    // fetch_sub gives the value before the subtraction. With 2 stored, two calls pass on 2 and 1,
    // and the third sees 0 and gets the code.
    if (gInjected[index].after.fetch_sub(1) > 0)
        return 0;
    // The exchange clears the code as it takes it, so an injected error is answered once, even if
    // several threads get here together.
    return gInjected[index].code.exchange(0);
}

struct KitInput
{
    uint32_t uid = 0;
    int32_t type = 0;
    float defaults[4] = {0, 0, 0, 0};
};

struct KitOutput
{
    uint32_t uid = 0;
    // The UID from the assembly text. It survives renaming and it is what the pixels are computed
    // from, so a renamed output gives the same bytes as the first one for equal inputs.
    uint32_t sourceUID = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t format = 0;
    // 0 stands for the full chain down to 1x1; the start call works out the number.
    uint32_t mipLevels = 0;
    uint32_t channelSource[4] = {0, 0, 0, 0};
    uint32_t channel[4] = {0, 1, 2, 3};
    // The linked UID a shuffled output was made from.
    uint32_t fromUID = 0;
    bool shuffled = false;
    bool selected = false;
};

// Writes the value's raw bytes in the machine's own byte order and without padding, so T must be a
// plain value type. ReadValue is its mirror.
template <class T>
void Append(KitVector<uint8_t>& bytes, const T& value)
{
    const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

template <class T>
bool ReadValue(const uint8_t*& cursor, const uint8_t* const end, T& value)
{
    // Compares the bytes left and not a moved pointer, so the cursor never runs past the end. On
    // failure neither the cursor nor the value changes.
    if (size_t(end - cursor) < sizeof(T))
        return false;
    // Copied because the cursor may stand at an address not aligned for T.
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
    return true;
}

// The next whitespace-separated word of a line.
bool NextWord(const char*& cursor, const char* const end, KitString& word)
{
    // A carriage return counts as a space, so text with Windows line ends parses the same way.
    while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\r'))
        ++cursor;
    const char* const start = cursor;
    while (cursor < end && *cursor != ' ' && *cursor != '\t' && *cursor != '\r')
        ++cursor;
    word.assign(start, size_t(cursor - start));
    // False when only spaces were left; the word is then empty.
    return cursor > start;
}

bool ParseUnsigned(const KitString& word, uint32_t& value)
{
    // The largest 32-bit value, 4294967295, has ten digits. Ten digits also cannot overflow the
    // 64-bit sum, so one range test after the loop is enough: 4294967296 is refused there.
    if (word.empty() || word.size() > 10)
        return false;
    uint64_t result = 0;
    for (const char c : word)
    {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + uint64_t(c - '0');
    }
    if (result > 0xFFFFFFFFull)
        return false;
    value = uint32_t(result);
    return true;
}

// Strips one leading minus and parses the rest as unsigned, so "-" and "--5" fail. The magnitude
// may be 2147483647 at most, which means -2147483648 is refused too.
bool ParseSigned(const KitString& word, int32_t& value)
{
    const bool negative = !word.empty() && word[0] == '-';
    uint32_t magnitude = 0;
    if (!ParseUnsigned(negative ? KitString(word.c_str() + 1) : word, magnitude) || magnitude > 0x7FFFFFFFu)
        return false;
    value = negative ? -int32_t(magnitude) : int32_t(magnitude);
    return true;
}

bool ParseFloat(const KitString& word, float& value)
{
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    // The whole word has to be a number: "1.5x" fails because parsing stops at the x. The value
    // has been written by then even on failure.
    return end != word.c_str() && *end == '\0';
}
} // namespace

struct SubstanceLinkerContext
{
    SubstanceLinkerUIDCallback callback = nullptr;
};

struct SubstanceLinkerHandle
{
    // A bare pointer that is not owned. The context must still exist when an assembly is pushed,
    // because its callback is read then.
    SubstanceLinkerContext* context = nullptr;
    KitVector<KitInput> inputs;
    KitVector<KitOutput> outputs;
    // Input UID with its four fixed values. Linking looks only at the UID.
    KitVector<std::pair<uint32_t, KitVector<int32_t>>> constants;
    // First UID tried for renamed and shuffled entries; FreshUID skips those already in use.
    uint32_t nextUID = 0x40000000u;
    bool selectMode = false;
    // Owns the bytes that the link call hands out, so they last until the next link or the
    // handle's release.
    KitVector<uint8_t> linked;

    // Inputs and outputs share one range of UIDs, so both lists are searched.
    bool HasUID(const uint32_t uid) const
    {
        for (const KitInput& input : inputs)
            if (input.uid == uid)
                return true;
        for (const KitOutput& output : outputs)
            if (output.uid == uid)
                return true;
        return false;
    }
    // Gives a UID not used in the handle and moves past it, so two calls in a row differ even
    // before the first result is stored.
    uint32_t FreshUID()
    {
        while (HasUID(nextUID))
            ++nextUID;
        return nextUID++;
    }
    // The pointer leads into the vector and is stale after the next output is added.
    KitOutput* FindOutput(const uint32_t uid)
    {
        for (KitOutput& output : outputs)
            if (output.uid == uid)
                return &output;
        return nullptr;
    }
};

struct SubstanceContext
{
    SubstanceContextCallbacks callbacks{};
};

struct SubstanceHandle
{
    SubstanceContext* context = nullptr;
    KitVector<KitInput> inputs;
    KitVector<KitOutput> outputs;
    KitVector<std::pair<uint32_t, float[4]>> values; // per input index
    // UIDs of the outputs that the next start will compute, each at most once.
    KitVector<uint32_t> queued;
    uint8_t hardware[112] = {};
    bool hasHardware = false;
    // True while a start call is at work, so a release from inside its callback can be refused.
    bool running = false;
};

namespace ProceduralKit
{
void InjectError(const Call call, const uint32_t code, const int32_t afterCalls)
{
    // The count is stored before the code, because Check looks at the code first. A call that sees
    // the new code then also finds the matching count.
    gInjected[size_t(call)].after.store(afterCalls);
    gInjected[size_t(call)].code.store(code);
}

// Leaves the counts alone, as they have no effect without a code and InjectError sets them anew.
void ClearInjectedErrors()
{
    for (InjectedError& error : gInjected)
        error.code.store(0);
}

int32_t GetCallCount(const Call call)
{
    return gCallCounts[size_t(call)].load();
}

void ResetCallCounts()
{
    for (std::atomic<int32_t>& count : gCallCounts)
        count.store(0);
}

// Size in bytes of one mip level, 0 if either side is 0. Block formats round up to whole 4x4
// blocks: 5x5 takes 2 by 2 blocks, which is 32 bytes in DXT1.
uint64_t LevelByteSize(const uint32_t width, const uint32_t height, const uint8_t format)
{
    if (width == 0 || height == 0)
        return 0;
    const uint64_t w = width;
    const uint64_t h = height;
    const uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case kFormatDXT1:
        return blocks * 8;
    case kFormatDXT5:
        return blocks * 16;
    case kFormatPVRTC4:
        // Four bits a texel with both sides raised to at least 8, so a 4x4 level still takes 8 *
        // 32 / 8 = 32 bytes.
        return (std::max<uint64_t>(h, 8) * (w < 8 ? 32 : 4 * w) + 7) / 8;
    case kFormatETC1:
        // The same sum with a minimum side of 4: a 2x2 level takes 4 * 16 / 8 = 8 bytes.
        return (std::max<uint64_t>(h, 4) * (w < 4 ? 16 : 4 * w) + 7) / 8;
    default:
        // Any other format value is counted as four bytes a texel.
        return w * h * 4;
    }
}

uint32_t FullChainLevels(const uint32_t width, const uint32_t height)
{
    // The longer side decides: 256x64 gives 9 levels, from 256 down to 1.
    return uint32_t(std::bit_width(std::max(width, height)));
}

uint64_t ChainByteSize(const uint32_t width, const uint32_t height, const uint8_t format, const uint32_t levels)
{
    uint64_t total = 0;
    // The limit of 32 keeps the shift below the width of the type, beyond which it is undefined.
    // Each side stops at 1, so 4x1 with three levels at four bytes a texel is 16 + 8 + 4 = 28
    // bytes.
    for (uint32_t level = 0; level < levels && level < 32; ++level)
        total += LevelByteSize(std::max(1u, width >> level), std::max(1u, height >> level), format);
    return total;
}

// Folds each UID and its four values into one number, in order, so values4 must hold four floats
// for every UID. With no inputs the start value comes back unchanged.
uint64_t InputSeed(const uint32_t* const uids, const float* const values4, const size_t count)
{
    uint64_t seed = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t bits[5] = {uids[i], 0, 0, 0, 0};
        // Uses the bit patterns and not the numbers, so 0.0 and -0.0 lead to different seeds.
        std::memcpy(&bits[1], values4 + i * 4, sizeof(float) * 4);
        for (const uint32_t word : bits)
        {
            seed ^= word;
            seed *= 1099511628211ull;
        }
    }
    return seed;
}

// Depends on nothing but its three arguments, so the bytes expected of an output can be computed
// again elsewhere and compared.
uint8_t TexelByte(const uint32_t sourceUID, const uint64_t seed, const uint64_t byteIndex)
{
    uint64_t x = seed ^ (uint64_t(sourceUID) * 0x9E3779B97F4A7C15ull) ^ (byteIndex * 0xBF58476D1CE4E5B9ull);
    x ^= x >> 29;
    return uint8_t(x ^ (x >> 8));
}
} // namespace ProceduralKit

using ProceduralKit::Call;

// --- Linker

uint32_t substanceLinkerContextInit(SubstanceLinkerContext** const context, const uint32_t version,
                                    const uint32_t options)
{
    if (context == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    *context = nullptr;
    // The result was set to null above, so an injected failure does not leave the caller with an
    // old pointer.
    if (const uint32_t code = Check(Call::LinkerContextInit))
        return code;
    // Version and options must match exactly. The test comes after the check, so a mismatch is
    // still counted as a call.
    if (version != ProceduralKit::kLinkerVersion || options != ProceduralKit::kLinkerOptions)
        return ProceduralKit::kErrorInvalidArgument;
    *context = NewWithLabel<SubstanceLinkerContext>(MemoryLabel::Substance);
    return *context != nullptr ? 0 : ProceduralKit::kErrorOutOfMemory;
}

uint32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* const context, const uint32_t kind,
                                           const SubstanceLinkerUIDCallback callback)
{
    if (context == nullptr || kind != ProceduralKit::kCallbackUIDCollision)
        return ProceduralKit::kErrorInvalidArgument;
    // Replaces any earlier callback. Null is allowed and turns the notices off.
    context->callback = callback;
    return 0;
}

uint32_t substanceLinkerHandleInit(SubstanceLinkerHandle** const handle, SubstanceLinkerContext* const context)
{
    if (handle == nullptr || context == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    *handle = nullptr;
    if (const uint32_t code = Check(Call::LinkerHandleInit))
        return code;
    *handle = NewWithLabel<SubstanceLinkerHandle>(MemoryLabel::Substance);
    if (*handle == nullptr)
        return ProceduralKit::kErrorOutOfMemory;
    (*handle)->context = context;
    return 0;
}

uint32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* const handle, const char* const bytes,
                                                 const size_t size)
{
    // Null with size 0 passes this test but fails later as bad data, since an assembly needs a
    // graph line.
    if (handle == nullptr || (bytes == nullptr && size > 0))
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::PushAssembly))
        return code;
    // Parse everything first: a bad assembly changes nothing.
    KitVector<KitInput> inputs;
    KitVector<KitOutput> outputs;
    // Input and output lines are accepted only after a graph line.
    bool inGraph = false;
    const char* cursor = bytes;
    const char* const end = bytes + size;
    while (cursor < end)
    {
        // A last line without a line break ends at the end of the text.
        const char* lineEnd = static_cast<const char*>(std::memchr(cursor, '\n', size_t(end - cursor)));
        if (lineEnd == nullptr)
            lineEnd = end;
        KitString word;
        const char* at = cursor;
        if (NextWord(at, lineEnd, word))
        {
            if (word == "graph")
            {
                // The graph needs a name, but the name is not kept.
                if (!NextWord(at, lineEnd, word))
                    return ProceduralKit::kErrorBadData;
                inGraph = true;
            }
            else if (word == "input" && inGraph)
            {
                KitInput input;
                if (!NextWord(at, lineEnd, word) || !ParseUnsigned(word, input.uid) || !NextWord(at, lineEnd, word) ||
                    !ParseSigned(word, input.type) || input.type < 0 || input.type > 10)
                    return ProceduralKit::kErrorBadData;
                // Defaults are optional and missing ones stay 0: a lone 0.5 gives {0.5, 0, 0, 0}.
                // A word that is present but not a number spoils the whole assembly.
                for (float& value : input.defaults)
                    if (NextWord(at, lineEnd, word) && !ParseFloat(word, value))
                        return ProceduralKit::kErrorBadData;
                inputs.push_back(input);
            }
            else if (word == "output" && inGraph)
            {
                KitOutput output;
                if (!NextWord(at, lineEnd, word) || !ParseUnsigned(word, output.uid) || !NextWord(at, lineEnd, word) ||
                    !ParseUnsigned(word, output.width) || !NextWord(at, lineEnd, word) ||
                    !ParseUnsigned(word, output.height) || output.width == 0 || output.height == 0 ||
                    output.width > kMaxSide || output.height > kMaxSide)
                    return ProceduralKit::kErrorBadData;
                // Remembered here, before any renaming below changes uid.
                output.sourceUID = output.uid;
                outputs.push_back(output);
            }
            else
                return ProceduralKit::kErrorBadData;
        }
        cursor = lineEnd + 1;
    }
    if (!inGraph)
        return ProceduralKit::kErrorBadData;

    // UIDs already in the handle (a second push of one package) are renamed.
    const SubstanceLinkerUIDCallback callback = handle->context->callback;
    // Each output is added before the next is tested, so a UID repeated within one assembly is
    // renamed as well. The callback gets 0 for an output or 1 for an input, then the old and the
    // new UID.
    for (KitOutput& output : outputs)
    {
        if (handle->HasUID(output.uid))
        {
            const uint32_t old = output.uid;
            output.uid = handle->FreshUID();
            if (callback != nullptr)
                callback(0, old, output.uid);
        }
        handle->outputs.push_back(output);
    }
    // Inputs come after the outputs, so an input that shares its UID with an output of the same
    // assembly is the one renamed.
    for (KitInput& input : inputs)
    {
        if (handle->HasUID(input.uid))
        {
            const uint32_t old = input.uid;
            input.uid = handle->FreshUID();
            if (callback != nullptr)
                callback(1, old, input.uid);
        }
        handle->inputs.push_back(input);
    }
    return 0;
}

uint32_t substanceLinkerHandleCreateOutputCompShuffle(SubstanceLinkerHandle* const handle, uint32_t* const newUID,
                                                      const uint8_t kitFormat, const uint32_t mipLevels,
                                                      const uint32_t mode, const SubstanceShuffleEntry entries[4],
                                                      const uint32_t flag)
{
    (void)flag;
    if (handle == nullptr || newUID == nullptr || entries == nullptr || mode != 2)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::CreateShuffledOutput))
        return code;
    // The first entry sets the size of the new output and the source its pixels are computed from.
    const KitOutput* const source = handle->FindOutput(entries[0].sourceUID);
    if (source == nullptr)
        return ProceduralKit::kErrorUnknownUID;
    // All four entries must name a known output and a channel from 0 to 3, even if the caller
    // cares about fewer channels.
    for (int i = 0; i < 4; ++i)
        if (handle->FindOutput(entries[i].sourceUID) == nullptr || entries[i].sourceChannel > 3)
            return ProceduralKit::kErrorUnknownUID;
    KitOutput output;
    output.sourceUID = source->sourceUID;
    output.width = source->width;
    output.height = source->height;
    output.format = kitFormat;
    output.mipLevels = mipLevels;
    output.shuffled = true;
    output.fromUID = source->uid;
    for (int i = 0; i < 4; ++i)
    {
        // Channels refer to assembly UIDs, while fromUID above keeps the linked UID, which
        // selection looks up.
        output.channelSource[i] = handle->FindOutput(entries[i].sourceUID)->sourceUID;
        output.channel[i] = entries[i].sourceChannel;
    }
    output.uid = handle->FreshUID();
    // May move the vector and leave source dangling, so everything needed from it is read before
    // this line.
    handle->outputs.push_back(output);
    *newUID = output.uid;
    return 0;
}

uint32_t substanceLinkerHandleSetConstant(SubstanceLinkerHandle* const handle, const uint32_t inputUID,
                                          const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::SetConstant))
        return code;
    bool found = false;
    for (const KitInput& input : handle->inputs)
        found = found || input.uid == inputUID;
    if (!found)
        return ProceduralKit::kErrorUnknownUID;
    // A second constant for the same input adds another entry. That does no harm, because linking
    // only asks whether there is one.
    handle->constants.emplace_back(inputUID, KitVector<int32_t>(values, values + 4));
    return 0;
}

uint32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* const handle, const uint32_t mode,
                                            const uint32_t unused)
{
    (void)unused;
    if (handle == nullptr || mode != 2)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::SelectOutputsMode))
        return code;
    // From now on linking keeps only selected outputs and those made from them. If none is
    // selected, the linked data has no outputs.
    handle->selectMode = true;
    return 0;
}

uint32_t Substance_Linker_Select_Select(SubstanceLinkerHandle* const handle, const uint32_t kind,
                                        const uint32_t outputUID)
{
    if (handle == nullptr || kind != 1)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::Select))
        return code;
    KitOutput* const output = handle->FindOutput(outputUID);
    if (output == nullptr)
        return ProceduralKit::kErrorUnknownUID;
    // Has an effect only if select mode is on by the time of linking.
    output->selected = true;
    return 0;
}

uint32_t substanceLinkerHandleLink(SubstanceLinkerHandle* const handle, const uint8_t** const data, size_t* const size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::Link))
        return code;
    KitVector<uint8_t>& bytes = handle->linked;
    // Linking again rebuilds the same buffer, so the pointer given out by an earlier link must no
    // longer be used.
    bytes.clear();
    Append(bytes, kLinkedMagic);
    // Inputs fixed as constants leave the linked assembly.
    KitVector<const KitInput*> inputs;
    for (const KitInput& input : handle->inputs)
    {
        bool constant = false;
        for (const auto& fixed : handle->constants)
            constant = constant || fixed.first == input.uid;
        if (!constant)
            inputs.push_back(&input);
    }
    // Each input takes 24 bytes: UID, type and four floats. substanceHandleInit divides by this
    // size to check the count, so a new field has to be added in both places.
    Append(bytes, uint32_t(inputs.size()));
    for (const KitInput* input : inputs)
    {
        Append(bytes, input->uid);
        Append(bytes, input->type);
        for (const float value : input->defaults)
            Append(bytes, value);
    }
    KitVector<const KitOutput*> outputs;
    // Selecting an output keeps the shuffled outputs made from it.
    for (const KitOutput& output : handle->outputs)
    {
        // Outside select mode only the plain outputs are linked, and shuffled ones are left out.
        bool keep = !output.shuffled;
        if (handle->selectMode)
        {
            // A shuffled output follows the output it was made from, one step back and no further;
            // a plain output follows its own mark.
            const KitOutput* const from = output.shuffled ? handle->FindOutput(output.fromUID) : &output;
            keep = output.selected || (from != nullptr && from->selected);
        }
        if (keep)
            outputs.push_back(&output);
    }
    // Each output takes 56 bytes: six 32-bit values, then a source and a channel for each of four
    // channels. The format is widened to 32 bits for this.
    Append(bytes, uint32_t(outputs.size()));
    for (const KitOutput* output : outputs)
    {
        Append(bytes, output->uid);
        Append(bytes, output->sourceUID);
        Append(bytes, output->width);
        Append(bytes, output->height);
        Append(bytes, uint32_t(output->format));
        Append(bytes, output->mipLevels);
        for (int i = 0; i < 4; ++i)
        {
            Append(bytes, output->channelSource[i]);
            Append(bytes, output->channel[i]);
        }
    }
    *data = bytes.data();
    *size = bytes.size();
    return 0;
}

uint32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* const handle)
{
    if (handle == nullptr)
        return ProceduralKit::kReleaseNone;
    // Also frees the linked bytes, so the caller must have finished with them or copied them.
    DeleteWithLabel(handle, MemoryLabel::Substance);
    return 0;
}

uint32_t substanceLinkerContextRelease(SubstanceLinkerContext* const context)
{
    if (context == nullptr)
        return ProceduralKit::kReleaseNone;
    DeleteWithLabel(context, MemoryLabel::Substance);
    return 0;
}

// --- Engine

uint32_t substanceContextInit(SubstanceContext** const context, const SubstanceContextCallbacks& callbacks)
{
    // Memory callbacks are required because the start call gets its pixel storage from them. The
    // completion callback may be null.
    if (context == nullptr || callbacks.allocate == nullptr || callbacks.free == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    *context = NewWithLabel<SubstanceContext>(MemoryLabel::Substance);
    if (*context == nullptr)
        return ProceduralKit::kErrorOutOfMemory;
    (*context)->callbacks = callbacks;
    return 0;
}

uint32_t substanceContextRelease(SubstanceContext* const context)
{
    if (context == nullptr)
        return ProceduralKit::kReleaseNone;
    DeleteWithLabel(context, MemoryLabel::Substance);
    return 0;
}

uint32_t substanceHandleInit(SubstanceHandle** const handle, SubstanceContext* const context, const uint8_t* const data,
                             const size_t size)
{
    // The data must begin on an 8-byte boundary. A linked block copied elsewhere needs storage
    // aligned that way.
    if (handle == nullptr || context == nullptr || data == nullptr || (reinterpret_cast<uintptr_t>(data) & 7) != 0)
        return ProceduralKit::kErrorInvalidArgument;
    *handle = nullptr;
    if (const uint32_t code = Check(Call::HandleInit))
        return code;
    const uint8_t* cursor = data;
    const uint8_t* const end = data + size;
    uint32_t magic = 0;
    uint32_t inputCount = 0;
    // The count is tested against the bytes left before anything is built, so a huge number in bad
    // data cannot drive the loop. With 47 bytes left, one input is the most that is accepted.
    if (!ReadValue(cursor, end, magic) || magic != kLinkedMagic || !ReadValue(cursor, end, inputCount) ||
        inputCount > size_t(end - cursor) / 24)
        return ProceduralKit::kErrorBadData;
    SubstanceHandle* const made = NewWithLabel<SubstanceHandle>(MemoryLabel::Substance);
    if (made == nullptr)
        return ProceduralKit::kErrorOutOfMemory;
    made->context = context;
    bool ok = true;
    // Stops at the first failed read. The half-read entry is stored all the same, but the whole
    // handle is deleted below in that case.
    for (uint32_t i = 0; i < inputCount && ok; ++i)
    {
        KitInput input;
        ok = ReadValue(cursor, end, input.uid) && ReadValue(cursor, end, input.type);
        for (float& value : input.defaults)
            ok = ok && ReadValue(cursor, end, value);
        made->inputs.push_back(input);
        // One value entry for each input, at the same index, starting out with the defaults.
        // Setting an input relies on the two lists staying in step.
        made->values.emplace_back();
        made->values.back().first = input.uid;
        std::memcpy(made->values.back().second, input.defaults, sizeof(input.defaults));
    }
    uint32_t outputCount = 0;
    ok = ok && ReadValue(cursor, end, outputCount) && outputCount <= size_t(end - cursor) / 56;
    for (uint32_t i = 0; i < outputCount && ok; ++i)
    {
        KitOutput output;
        uint32_t format = 0;
        ok = ReadValue(cursor, end, output.uid) && ReadValue(cursor, end, output.sourceUID) &&
             ReadValue(cursor, end, output.width) && ReadValue(cursor, end, output.height) &&
             ReadValue(cursor, end, format) && ReadValue(cursor, end, output.mipLevels);
        for (int c = 0; c < 4; ++c)
            ok = ok && ReadValue(cursor, end, output.channelSource[c]) && ReadValue(cursor, end, output.channel[c]);
        // The same size limits as in the parser, tested again because the data may come from
        // anywhere.
        ok = ok && output.width > 0 && output.height > 0 && output.width <= kMaxSide && output.height <= kMaxSide;
        output.format = uint8_t(format);
        made->outputs.push_back(output);
    }
    // Bytes left over after the last output are an error too. The caller's handle stays null on
    // this path.
    if (!ok || cursor != end)
    {
        DeleteWithLabel(made, MemoryLabel::Substance);
        return ProceduralKit::kErrorBadData;
    }
    *handle = made;
    return 0;
}

uint32_t substanceHandleGetInputDesc(SubstanceHandle* const handle, const uint32_t index,
                                     SubstanceInputDesc* const desc)
{
    if (handle == nullptr || desc == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    if (index >= handle->inputs.size())
        return ProceduralKit::kErrorIndexRange;
    const KitInput& input = handle->inputs[index];
    desc->uid = input.uid;
    desc->type = input.type;
    // Gives the default from the linked data, not a value set since.
    std::memcpy(desc->defaultValue, input.defaults, sizeof(input.defaults));
    return 0;
}

uint32_t substanceHandlePushSetInput(SubstanceHandle* const handle, const uint32_t flags, const uint32_t index,
                                     const int32_t type, const void* const value)
{
    if (handle == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::PushInput))
        return code;
    if (index >= handle->inputs.size())
        return ProceduralKit::kErrorIndexRange;
    // The caller has to name the type the input was linked with; nothing is converted from one
    // type to another.
    if (handle->inputs[index].type != type)
        return ProceduralKit::kErrorInvalidArgument;
    // A hint goes through the index and type checks but stores nothing, so its value may be null.
    if (flags == ProceduralKit::kPushInputHint)
        return 0;
    if (flags != ProceduralKit::kPushInputValue || value == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    float* const stored = handle->values[index].second;
    if (type == ProceduralKit::kInputImage)
    {
        // An image descriptor: its first 16 bytes stand for the image.
        std::memcpy(stored, value, sizeof(float) * 4);
        return 0;
    }
    const bool integer = type == 4 || type == 8 || type == 9 || type == 10;
    // Reads four elements whatever the type, so value must point to at least four. Integers are
    // stored as floats, which are exact up to 16777216; 16777217 becomes 16777216 and gives the
    // same seed.
    for (int i = 0; i < 4; ++i)
    {
        if (integer)
            stored[i] = float(static_cast<const int32_t*>(value)[i]);
        else
            stored[i] = static_cast<const float*>(value)[i];
    }
    return 0;
}

uint32_t substanceHandlePushOutputs(SubstanceHandle* const handle, const uint32_t flags, const uint32_t* const uids,
                                    const uint32_t count)
{
    if (handle == nullptr || (uids == nullptr && count > 0))
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::PushOutputs))
        return code;
    if (flags != ProceduralKit::kPushOutputsCompute && flags != ProceduralKit::kPushOutputsHint)
        return ProceduralKit::kErrorInvalidArgument;
    // All UIDs are checked before one is queued, so a list with an unknown UID changes nothing. A
    // hint ends after this check.
    for (uint32_t i = 0; i < count; ++i)
    {
        bool known = false;
        for (const KitOutput& output : handle->outputs)
            known = known || output.uid == uids[i];
        if (!known)
            return ProceduralKit::kErrorUnknownUID;
    }
    if (flags == ProceduralKit::kPushOutputsCompute)
        for (uint32_t i = 0; i < count; ++i)
            if (std::find(handle->queued.begin(), handle->queued.end(), uids[i]) == handle->queued.end())
                handle->queued.push_back(uids[i]);
    return 0;
}

uint32_t substanceHandleStart(SubstanceHandle* const handle, const uint32_t flags)
{
    if (handle == nullptr || flags != 0)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::Start))
        return code;
    KitVector<uint32_t> uids;
    KitVector<float> values;
    // Flattens the inputs in index order, four floats to a UID, which is the shape InputSeed
    // reads.
    for (const auto& value : handle->values)
    {
        uids.push_back(value.first);
        values.insert(values.end(), value.second, value.second + 4);
    }
    const uint64_t seed = ProceduralKit::InputSeed(uids.data(), values.data(), uids.size());
    const SubstanceContextCallbacks& callbacks = handle->context->callbacks;
    handle->running = true;
    KitVector<uint32_t> queued;
    // The queue is emptied before any callback runs. Outputs pushed from inside a callback wait
    // for the next start and do not disturb this loop.
    queued.swap(handle->queued);
    for (const uint32_t uid : queued)
    {
        // A match is certain: only known UIDs get into the queue, and the output list does not
        // change once the handle is made.
        const KitOutput* output = nullptr;
        for (const KitOutput& candidate : handle->outputs)
            if (candidate.uid == uid)
                output = &candidate;
        const uint32_t levels =
            output->mipLevels == 0 ? ProceduralKit::FullChainLevels(output->width, output->height) : output->mipLevels;
        const uint64_t byteSize = ProceduralKit::ChainByteSize(output->width, output->height, output->format, levels);
        uint8_t* const pixels = static_cast<uint8_t*>(callbacks.allocate(size_t(byteSize), 16));
        // An output whose memory cannot be had is skipped: the completion callback is not called
        // for it, and start still returns 0.
        if (pixels == nullptr)
            continue;
        for (uint64_t i = 0; i < byteSize; ++i)
            pixels[i] = ProceduralKit::TexelByte(output->sourceUID, seed, i);
        // Passes on the mip count as linked, so 0 for a full chain stays 0 here, while the byte
        // size covers all its levels.
        SubstanceTextureResult result{pixels,         byteSize, uint16_t(output->width),   uint16_t(output->height),
                                      output->format, 0,        uint8_t(output->mipLevels)};
        // The callback takes over the pixels, and nothing here frees them afterwards. Without a
        // callback they are freed at once.
        if (callbacks.outputCompleted != nullptr)
            callbacks.outputCompleted(handle, uid, result, callbacks.userData);
        else
            callbacks.free(pixels);
    }
    handle->running = false;
    return 0;
}

uint32_t substanceHandleFlush(SubstanceHandle* const handle)
{
    if (handle == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    // Drops outputs still waiting. Input values stay as set.
    handle->queued.clear();
    return 0;
}

uint32_t substanceHandleSwitchHard(SubstanceHandle* const handle, const uint32_t unused, const uint8_t* const record,
                                   const void* const none, const uint32_t zero)
{
    (void)unused;
    (void)none;
    (void)zero;
    if (handle == nullptr || record == nullptr)
        return ProceduralKit::kErrorInvalidArgument;
    if (const uint32_t code = Check(Call::SwitchHardware))
        return code;
    // Copies a fixed 112 bytes, so record must be at least that long. They are kept for reading
    // back and do not affect the computed pixels.
    std::memcpy(handle->hardware, record, sizeof(handle->hardware));
    handle->hasHardware = true;
    return 0;
}

uint32_t substanceHandleRelease(SubstanceHandle* const handle)
{
    if (handle == nullptr)
        return ProceduralKit::kReleaseNone;
    // Refuses a release from inside a completion callback, because the start loop goes on using
    // the handle after the callback returns.
    if (handle->running)
        return ProceduralKit::kReleaseRunning;
    DeleteWithLabel(handle, MemoryLabel::Substance);
    return 0;
}

bool substanceHandleGetHardware(SubstanceHandle* const handle, uint8_t record[112])
{
    // Before the first switch there is nothing to return, and the caller's record is left
    // untouched.
    if (handle == nullptr || !handle->hasHardware)
        return false;
    std::memcpy(record, handle->hardware, sizeof(handle->hardware));
    return true;
}
