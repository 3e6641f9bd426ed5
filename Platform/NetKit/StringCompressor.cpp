/*
 * Turns text into a bit string of variable-length prefix codes and back. The first call builds one
 * shared, read-only table: weights feed a heap that merges nodes into a tree, and a walk over the
 * tree gives each byte its code. Encoding looks codes up by byte, while decoding follows the tree
 * from the root bit by bit. Both ends must build the identical tree, so changing a weight or the
 * tie rule breaks exchange with peers that use the old table.
 */
#include "Platform/NetKit/StringCompressor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Platform/NetKit/BitStream.h"

namespace NetKit
{
namespace
{
struct HuffmanTable
{
    struct Code
    {
        uint32_t bits;
        uint8_t length;
    };
    struct Node
    {
        int32_t child[2];
        int32_t symbol;
    };

    std::array<Code, 256> codes;
    std::vector<Node> nodes;
    int32_t root;
};

// Relative byte frequencies of short English text and identifiers; every
// byte keeps a weight so any text can be coded.
uint32_t SymbolWeight(const int symbol)
{
    // The position sets the weight: space has rank 0 and gets 2000 / 2 = 1000, 'e' gets 2000 / 3 =
    // 666. The search stops before the terminator, so byte 0 counts as unlisted.
    static const char kByFrequency[] = " etaoinsrhldcumfpgwybvkxjqz_ETAOINSRHLDCUMFPGWYBVKXJQZ0123456789.,:'\"-()/!?";
    const char* const found = std::find(kByFrequency, kByFrequency + sizeof(kByFrequency) - 1, char(symbol));
    const ptrdiff_t rank = found - kByFrequency;
    if (rank >= ptrdiff_t(sizeof(kByFrequency) - 1))
        return symbol < 32 || symbol >= 127 ? 1 : 4;
    return uint32_t(2000 / (rank + 2));
}

HuffmanTable BuildTable()
{
    HuffmanTable table{};
    struct Pending
    {
        uint64_t weight;
        int32_t node;
    };
    std::vector<Pending> pending;
    for (int symbol = 0; symbol < 256; ++symbol)
    {
        // Leaves go in first, so a leaf's node index equals its byte value; merged nodes follow
        // from 256 up.
        table.nodes.push_back({{-1, -1}, symbol});
        pending.push_back({SymbolWeight(symbol), symbol});
    }
    // Lightest pair first; ties by node index keep the build deterministic.
    const auto heavier = [](const Pending& a, const Pending& b)
    { return a.weight != b.weight ? a.weight > b.weight : a.node > b.node; };
    // The standard heap keeps its greatest element in front; the reversed comparison makes that
    // the lightest.
    std::make_heap(pending.begin(), pending.end(), heavier);
    while (pending.size() > 1)
    {
        std::pop_heap(pending.begin(), pending.end(), heavier);
        const Pending first = pending.back();
        pending.pop_back();
        std::pop_heap(pending.begin(), pending.end(), heavier);
        const Pending second = pending.back();
        pending.pop_back();
        table.nodes.push_back({{first.node, second.node}, -1});
        pending.push_back({first.weight + second.weight, int32_t(table.nodes.size() - 1)});
        std::push_heap(pending.begin(), pending.end(), heavier);
    }
    table.root = pending.front().node;

    struct Walk
    {
        int32_t node;
        uint32_t bits;
        uint8_t length;
    };
    std::vector<Walk> stack{{table.root, 0, 0}};
    while (!stack.empty())
    {
        const Walk walk = stack.back();
        stack.pop_back();
        const HuffmanTable::Node& node = table.nodes[size_t(walk.node)];
        if (node.symbol >= 0)
        {
            table.codes[size_t(node.symbol)] = {walk.bits, walk.length};
            continue;
        }
        // The newest branch becomes the lowest bit: code 101 with side 1 gives 1011, length 4. The
        // root's branch thus ends up highest.
        for (uint32_t side = 0; side < 2; ++side)
            stack.push_back({node.child[side], (walk.bits << 1) | side, uint8_t(walk.length + 1)});
    }
    return table;
}

const HuffmanTable& GetTable()
{
    static const HuffmanTable table = BuildTable();
    return table;
}
} // namespace

void StringCompressor::EncodeString(const char* const text, const size_t length, const uint32_t maxCharacters,
                                    BitStream& output)
{
    const HuffmanTable& table = GetTable();
    const size_t limit = maxCharacters == 0 ? 0 : std::min<size_t>(length, maxCharacters - 1);
    // The bit count precedes the codes but is known only after coding, hence the separate stream.
    BitStream coded;
    for (size_t i = 0; i < limit; ++i)
    {
        // Without the cast, bytes above 127 would give a negative index where char is signed.
        const HuffmanTable::Code& code = table.codes[uint8_t(text[i])];
        // Highest bit first, the order in which the decoder descends from the root.
        for (int bit = code.length - 1; bit >= 0; --bit)
            coded.WriteBit(((code.bits >> bit) & 1) != 0);
    }
    output.Write<uint32_t>(coded.GetNumberOfBitsUsed());
    output.WriteStream(coded);
}

bool StringCompressor::DecodeString(EngineString& output, const uint32_t maxCharacters, BitStream& input)
{
    output.clear();
    uint32_t bitCount = 0;
    if (!input.Read(bitCount) || bitCount > input.GetNumberOfUnreadBits())
        return false;

    const HuffmanTable& table = GetTable();
    const uint32_t end = input.GetReadOffset() + bitCount;
    const uint32_t limit = maxCharacters == 0 ? 0 : maxCharacters - 1;
    char decoded[kMaxCharacters];
    uint32_t count = 0;
    int32_t node = table.root;
    // The last bound protects the stack buffer when maxCharacters exceeds its size. Stopping early
    // is harmless to the stream because the remaining bits are skipped below.
    while (input.GetReadOffset() < end && count < limit && count < kMaxCharacters)
    {
        bool bit = false;
        input.ReadBit(bit);
        node = table.nodes[size_t(node)].child[bit ? 1 : 0];
        const int32_t symbol = table.nodes[size_t(node)].symbol;
        if (symbol >= 0)
        {
            decoded[count++] = char(symbol);
            node = table.root;
        }
    }
    input.IgnoreBits(end - input.GetReadOffset());
    output.append(decoded, count);
    return true;
}
} // namespace NetKit
