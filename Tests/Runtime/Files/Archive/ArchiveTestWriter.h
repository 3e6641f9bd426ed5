#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds archives of every layout the reader accepts, for tests: blocks are
// encoded with the engine's LZ4 compressor or the LZMA SDK encoder, and the
// current layout's pieces are written by the engine's own format writers.
namespace ArchiveTestWriter
{
using Bytes = std::vector<uint8_t>;

// Deterministic, compressible bytes (words from a small vocabulary).
Bytes MakeText(size_t size, uint32_t seed);
// Deterministic bytes that do not compress.
Bytes MakeNoise(size_t size, uint32_t seed);

// 5 property bytes followed by the raw LZMA stream.
Bytes LzmaEncode(const Bytes& data, bool endMark = false);
Bytes Lz4Encode(const Bytes& data);

struct Block
{
    Bytes data; // uncompressed
    int32_t type;
    bool streamed;
    bool raw = false; // stored unencoded whatever the type
};

struct Node
{
    std::string path;
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
};

struct CurrentLayout
{
    std::vector<Block> blocks;
    std::vector<Node> nodes;
    bool withDirectory = true;
    bool blocksInfoAtEnd = false;
    bool webSignature = false;
    int32_t blocksInfoCompression = 0; // 0 or 2 (LZ4)
};

Bytes BuildCurrentArchive(const CurrentLayout& layout);

// A named file inside an older archive; offsets are laid out by the writer.
struct File
{
    std::string name;
    Bytes data;
};

// "DerozWeb" (LZMA, with the older 8-byte size field) or "DerozRaw" of the
// given format version; the directory comes first in the uncompressed data.
Bytes BuildOldArchive(bool web, uint32_t version, const std::vector<File>& files);
// The uncompressed data of an older archive: directory, then the files.
Bytes BuildOldContent(const std::vector<File>& files);

// "DerozArchive" version 5 with an LZ4 block and a stored block; the nodes
// refer to the concatenation of both blocks' data.
Bytes BuildIntermediateArchive(const Bytes& first, const Bytes& second, const std::vector<Node>& nodes);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

void PutBigEndian(Bytes& bytes, uint64_t value, int width);
void PatchBigEndian(Bytes& bytes, size_t offset, uint64_t value, int width);
void PutString(Bytes& bytes, const std::string& text);
} // namespace ArchiveTestWriter
