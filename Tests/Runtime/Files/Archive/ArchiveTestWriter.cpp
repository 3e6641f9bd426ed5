#include "ArchiveTestWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lzma/LzmaEnc.h>

#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/Memory/MemoryFile.h"

namespace ArchiveTestWriter
{
namespace
{
void* SdkAllocate(void*, size_t size)
{
    return std::malloc(size);
}

void SdkFree(void*, void* address)
{
    std::free(address);
}

ISzAlloc s_SdkAllocator = {&SdkAllocate, &SdkFree};

void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Runs the engine's writers into a memory file and hands its bytes back.
template <typename Write>
Bytes Serialize(Write write)
{
    FileAccessor file;
    if (!file.Open(CreateMemoryFileEntry(MemoryLabel::File, kFileOpenReadWrite, nullptr, 0, false), kFileOpenReadWrite))
        std::abort();
    if (!write(file))
        std::abort();
    Bytes bytes(file.Size());
    uint64_t count = 0;
    file.ReadAt(0, bytes.size(), bytes.data(), &count);
    file.Close();
    return bytes;
}

Bytes EncodeBlock(const Block& block)
{
    if (block.raw)
        return block.data;
    switch (block.type)
    {
    case kCompressionLZMA:
        return LzmaEncode(block.data);
    case kCompressionLZ4:
    case kCompressionLZ4HC:
        return Lz4Encode(block.data);
    default:
        return block.data;
    }
}
} // namespace

Bytes MakeText(const size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"archive ", "block ",  "stream ", "node ",  "deroz ",  "window ",
                                         "cache ",   "reader ", "level ",  "asset ", "bundle ", "\n"};
    Bytes bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size)
    {
        seed = seed * 1664525u + 1013904223u;
        const char* word = kWords[(seed >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        if ((seed & 0xF) == 0)
            bytes.push_back(static_cast<uint8_t>('0' + (seed >> 24) % 10));
    }
    bytes.resize(size);
    return bytes;
}

Bytes MakeNoise(const size_t size, uint32_t seed)
{
    Bytes bytes(size);
    for (uint8_t& byte : bytes)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = static_cast<uint8_t>(seed);
    }
    return bytes;
}

Bytes LzmaEncode(const Bytes& data, const bool endMark)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = 1;
    properties.dictSize = 1 << 20;
    properties.writeEndMark = endMark ? 1 : 0;

    Bytes output(data.size() + data.size() / 2 + 4096 + 5);
    SizeT outputSize = output.size() - 5;
    SizeT propertiesSize = 5;
    if (LzmaEncode(output.data() + 5, &outputSize, data.data(), data.size(), &properties, output.data(),
                   &propertiesSize, endMark ? 1 : 0, nullptr, &s_SdkAllocator, &s_SdkAllocator) != SZ_OK ||
        propertiesSize != 5)
        std::abort();
    output.resize(outputSize + 5);
    return output;
}

Bytes Lz4Encode(const Bytes& data)
{
    ICompressor* compressor = CreateCompressor(kCompressionLZ4, MemoryLabel::File);
    Bytes output(compressor->GetMaxCompressedSize(static_cast<uint32_t>(data.size())));
    uint32_t size = static_cast<uint32_t>(output.size());
    if (!compressor->Compress(data.data(), static_cast<uint32_t>(data.size()), output.data(), &size, 1))
        std::abort();
    DeleteCompressor(compressor, MemoryLabel::File);
    output.resize(size);
    return output;
}

Bytes BuildCurrentArchive(const CurrentLayout& layout)
{
    ArchiveBlocksInfo blocksInfo;
    Bytes data;
    for (const Block& block : layout.blocks)
    {
        const Bytes encoded = EncodeBlock(block);
        blocksInfo.blocks.push_back(
            StorageBlock{static_cast<uint32_t>(block.data.size()), static_cast<uint32_t>(encoded.size()),
                         static_cast<uint16_t>(block.type | (block.streamed ? kBlockStreamed : 0))});
        Append(data, encoded);
    }
    ArchiveDirectory directory;
    for (const Node& node : layout.nodes)
        directory.push_back(ArchiveNode{node.offset, node.size, node.flags, EngineString(node.path.c_str())});

    const Bytes plainInfo = Serialize(
        [&](FileAccessor& file) {
            return WriteBlocksInfo(file, blocksInfo) && (!layout.withDirectory || WriteDirectoryInfo(file, directory));
        });
    const Bytes storedInfo = layout.blocksInfoCompression == kCompressionLZ4 ? Lz4Encode(plainInfo) : plainInfo;

    ArchiveStorageHeader header;
    if (layout.webSignature)
        header.SetWebSignature();
    header.flags |= (layout.withDirectory ? uint32_t(kDirectoryInBlocksInfo) : 0u) |
                    (layout.blocksInfoAtEnd ? uint32_t(kBlocksInfoAtFileEnd) : 0u) |
                    uint32_t(layout.blocksInfoCompression);
    header.compressedBlocksInfoSize = static_cast<uint32_t>(storedInfo.size());
    header.uncompressedBlocksInfoSize = static_cast<uint32_t>(plainInfo.size());
    header.size = header.GetHeaderSize() + storedInfo.size() + data.size();

    Bytes archive = Serialize([&](FileAccessor& file) { return WriteArchiveHeader(file, header); });
    archive.resize(header.GetHeaderSize(), 0);
    if (layout.blocksInfoAtEnd)
    {
        Append(archive, data);
        Append(archive, storedInfo);
    }
    else
    {
        Append(archive, storedInfo);
        Append(archive, data);
    }
    return archive;
}

Bytes BuildOldContent(const std::vector<File>& files)
{
    size_t directorySize = 4;
    for (const File& file : files)
        directorySize += file.name.size() + 1 + 8;

    Bytes content;
    PutBigEndian(content, files.size(), 4);
    uint64_t offset = directorySize;
    for (const File& file : files)
    {
        PutString(content, file.name);
        PutBigEndian(content, offset, 4);
        PutBigEndian(content, file.data.size(), 4);
        offset += file.data.size();
    }
    for (const File& file : files)
        Append(content, file.data);
    return content;
}

Bytes BuildOldArchive(const bool web, const uint32_t version, const std::vector<File>& files)
{
    const Bytes content = BuildOldContent(files);
    Bytes region;
    if (web)
    {
        // The older framing: properties, a little-endian 64-bit size, stream.
        const Bytes encoded = LzmaEncode(content, true);
        region.assign(encoded.begin(), encoded.begin() + 5);
        for (int i = 0; i < 8; ++i)
            region.push_back(static_cast<uint8_t>(static_cast<uint64_t>(content.size()) >> (8 * i)));
        region.insert(region.end(), encoded.begin() + 5, encoded.end());
    }
    else
    {
        region = content;
    }

    Bytes header;
    PutString(header, web ? "DerozWeb" : "DerozRaw");
    PutBigEndian(header, version, 4);
    PutString(header, "5.x.x");
    PutString(header, "5.3.5p7");
    if (version >= 4)
        header.insert(header.end(), 20, 0); // hash and crc
    PutBigEndian(header, 0, 4);             // minimum streamed bytes
    const size_t headerSizeOffset = header.size();
    PutBigEndian(header, 0, 4);
    PutBigEndian(header, 1, 4); // levels before streaming
    PutBigEndian(header, 1, 4); // level count
    PutBigEndian(header, region.size(), 4);
    PutBigEndian(header, content.size(), 4);
    const size_t completeSizeOffset = header.size();
    if (version >= 2)
        PutBigEndian(header, 0, 4);
    if (version >= 3)
        PutBigEndian(header, 0, 4);
    PatchBigEndian(header, headerSizeOffset, header.size(), 4);
    if (version >= 2)
        PatchBigEndian(header, completeSizeOffset, header.size() + region.size(), 4);

    Append(header, region);
    return header;
}

Bytes BuildIntermediateArchive(const Bytes& first, const Bytes& second, const std::vector<Node>& nodes)
{
    const Bytes firstEncoded = Lz4Encode(first);

    Bytes archive;
    PutString(archive, "DerozArchive");
    const uint64_t headerPosition = archive.size() + 8;
    PutBigEndian(archive, headerPosition, 8);
    PutBigEndian(archive, 5, 4);
    PutString(archive, "5.x.x");
    PutString(archive, "5.3.5p7");
    archive.insert(archive.end(), 16 + 8, 0); // hash, reserved
    PutBigEndian(archive, archive.size() + 4 - headerPosition, 4);

    const size_t dataOffsetAt = archive.size();
    PutBigEndian(archive, 0, 4);
    PutBigEndian(archive, nodes.size(), 4);
    for (const Node& node : nodes)
    {
        PutBigEndian(archive, node.offset, 8);
        PutBigEndian(archive, node.size, 8);
        PutBigEndian(archive, node.flags, 4);
        PutString(archive, node.path);
    }
    PutBigEndian(archive, 2, 4);
    PutBigEndian(archive, 0, 8);
    PutBigEndian(archive, first.size(), 8);
    PutBigEndian(archive, first.size() + second.size(), 8);
    const uint64_t positions[3] = {0, firstEncoded.size(), firstEncoded.size() + second.size()};
    const uint32_t types[3] = {kCompressionLZ4, kCompressionNone, 0};
    for (int i = 0; i < 3; ++i)
    {
        PutBigEndian(archive, positions[i], 8);
        PutBigEndian(archive, types[i], 4);
        PutBigEndian(archive, 0, 4);
    }
    PatchBigEndian(archive, dataOffsetAt, archive.size(), 4);
    Append(archive, firstEncoded);
    Append(archive, second);
    return archive;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()))
        std::abort();
    std::fclose(file);
}

Bytes ReadFile(const std::string& path)
{
    Bytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);
    return bytes;
}

void PutBigEndian(Bytes& bytes, const uint64_t value, const int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PatchBigEndian(Bytes& bytes, const size_t offset, const uint64_t value, const int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

void PutString(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}
} // namespace ArchiveTestWriter
