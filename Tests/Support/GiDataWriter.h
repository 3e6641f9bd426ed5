/*
 * Builds byte images of GI files in memory and saves them under a key and a tag. The static
 * builders only return bytes, so a test can alter or shorten a buffer before handing it to Write.
 * Builders of kit records go through Record, which lays down the header and the numbered blocks;
 * the others put a length, a size or a count in front of plain data. Integers and floats are
 * appended through U32 and F32, which fix the byte order. Block contents are mostly filler bytes,
 * so they serve checks of sizes and structure.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Hash/Hash128.h"

// Writes GI data folders for tests: one file per key and tag,
// "<first two hex digits>/<32 hex digits>.<tag>", with the kit's record
// formats ("iws.neo", "vis", "rsc.neo", "caw", "rgb", "ecm", "rpc.neo", "pos").
class GiDataWriter
{
public:
    using Bytes = std::vector<uint8_t>;

    explicit GiDataWriter(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

    const std::filesystem::path& GetFolder() const { return m_Folder; }

    std::filesystem::path PathOf(const Hash128& key, const std::string& tag) const
    {
        // The folder repeats the first two digits of the file name: a key starting with byte 0x3a
        // and tag "vis" gives "3a/3a....vis".
        const std::string hex = Hex(key);
        return m_Folder / hex.substr(0, 2) / (hex + "." + tag);
    }
    void Write(const Hash128& key, const std::string& tag, const Bytes& bytes) const
    {
        const std::filesystem::path path = PathOf(key, tag);
        // An output stream does not create missing folders, so the two-digit folder has to exist
        // before the file is opened.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Removing a file that is not there is no error, and the two-digit folder stays behind.
    void Remove(const Hash128& key, const std::string& tag) const { std::filesystem::remove(PathOf(key, tag)); }

    // Every file of a system: `points` input points, `clusters` albedo
    // clusters, an output of width x height (the albedo textures are half).
    // The core names the system by `guid` and lists `outputs` outputs (2
    // with directionality).
    void WriteSystem(const Hash128& key, const int32_t width = 8, const int32_t height = 4, const uint32_t points = 3,
                     const uint32_t clusters = 2, const Hash128& guid = Hash128(), const uint32_t outputs = 1) const
    {
        // All six files share the key and differ only in tag, so a test can replace or remove one
        // of them afterwards to get an incomplete or damaged system.
        Write(key, "iws.neo", InputWorkspace(points));
        Write(key, "vis", Visibility(12));
        Write(key, "rsc.neo", SystemCore(width, height, guid, outputs));
        Write(key, "caw", ClusterAlbedo(clusters));
        Write(key, "rgb", Rgbx(uint32_t(width), uint32_t(height)));
        Write(key, "ecm", Ecm(width, height));
    }
    void WriteProbeSet(const Hash128& key, const uint32_t probes, const Hash128& guid = Hash128()) const
    {
        Write(key, "rpc.neo", ProbeSetCore(guid));
        Write(key, "pos", Positions(probes, probes));
    }

    // Layout: magic at byte 0, version at 4, zeros up to headerSize, then each block as type,
    // payload size and payload. Header fields start at byte 16; the bytes from 8 to 15 stay zero.
    static Bytes Record(const uint32_t version, const size_t headerSize, const std::vector<Bytes>& blocks,
                        const Bytes& headerFields = {})
    {
        Bytes bytes;
        U32(bytes, GIKit::kRecordMagic);
        U32(bytes, version);
        bytes.resize(headerSize, 0);
        // Fields that would run past the header are cut off, so they can't spill into the first
        // block's type and size.
        for (size_t i = 0; i < headerFields.size() && 16 + i < headerSize; ++i)
            bytes[16 + i] = headerFields[i];
        // Block types are numbered from 1 in list order, so the order of the blocks passed in is
        // part of the format. The size counts the payload without the 8 bytes in front of it.
        uint16_t type = 1;
        for (const Bytes& block : blocks)
        {
            U32(bytes, type++);
            U32(bytes, uint32_t(block.size()));
            bytes.insert(bytes.end(), block.begin(), block.end());
        }
        return bytes;
    }
    static Bytes InputWorkspace(const uint32_t points)
    {
        // Sixteen bytes per point in the first block: 3 points give 48. The parentheses matter:
        // Bytes(4, 2) is four bytes of value 2, while Bytes{4, 2} would be the two bytes 4 and 2.
        return Record(GIKit::InputWorkspace::kVersion, GIKit::InputWorkspace::kHeaderSize,
                      {Bytes(points * 16, 1), Bytes(4, 2), Bytes(4, 3), Bytes(4, 4), Bytes(4, 5)});
    }
    static Bytes SystemCore(const int32_t width, const int32_t height, const Hash128& guid = Hash128(),
                            const uint32_t outputs = 1)
    {
        Bytes fields;
        U32(fields, uint32_t(width));
        U32(fields, uint32_t(height));
        U32(fields, outputs);
        // Pads the three numbers from 12 to 16 bytes, so the guid starts at byte 32 of the record
        // (16 + 16).
        fields.resize(16, 0);
        fields.insert(fields.end(), guid.hashData.bytes, guid.hashData.bytes + 16);
        return Record(GIKit::RadSystemCore::kVersion, GIKit::RadSystemCore::kHeaderSize,
                      {Bytes(8, 1), Bytes(8, 2), Bytes(8, 3), Bytes(8, 4)}, fields);
    }
    static Bytes ClusterAlbedo(const uint32_t clusters)
    {
        // Only the middle block grows with the cluster count, by four bytes each: 2 clusters give
        // 8.
        return Record(GIKit::ClusterAlbedoWorkspaceMaterialData::kVersion,
                      GIKit::ClusterAlbedoWorkspaceMaterialData::kHeaderSize,
                      {Bytes(4, 1), Bytes(clusters * 4, 2), Bytes(4, 3)});
    }
    static Bytes ProbeSetCore(const Hash128& guid = Hash128())
    {
        // With no numbers in front, the guid starts at byte 16 here, not at 32 as in SystemCore.
        const Bytes fields(guid.hashData.bytes, guid.hashData.bytes + 16);
        return Record(GIKit::RadProbeSetCore::kVersion, GIKit::RadProbeSetCore::kHeaderSize,
                      {Bytes(8, 1), Bytes(8, 2), Bytes(8, 3), Bytes(8, 4), Bytes(8, 5), Bytes(8, 6)}, fields);
    }
    static Bytes Visibility(const uint32_t length)
    {
        Bytes bytes;
        U32(bytes, length);
        // The length excludes its own four bytes: 12 gives a 16-byte file.
        bytes.resize(bytes.size() + length, 9);
        return bytes;
    }
    static Bytes Rgbx(const uint32_t width, const uint32_t height)
    {
        Bytes bytes;
        U32(bytes, width);
        U32(bytes, height);
        // Each pixel carries its index in the low bytes and 0xFF in the top one, which lands last
        // in the file. Pixel 5 is stored as 05 00 00 FF.
        for (uint32_t i = 0; i < width * height; ++i)
            U32(bytes, 0xFF000000u | i);
        return bytes;
    }
    static Bytes Ecm(const int32_t width, const int32_t height)
    {
        Bytes bytes;
        U32(bytes, uint32_t(width));
        U32(bytes, uint32_t(height));
        for (int32_t i = 0; i < width * height; ++i)
            U32(bytes, uint32_t(i));
        return bytes;
    }
    // A count, then `written` positions (x = index, y = 2 x index, z = 0, w = 1).
    static Bytes Positions(const uint32_t count, const uint32_t written)
    {
        // The count is stored as given, whatever number of positions follows, so a test can make a
        // file that promises more than it holds: count 4 with 2 written is 36 bytes instead of 68.
        Bytes bytes;
        U32(bytes, count);
        for (uint32_t i = 0; i < written; ++i)
        {
            F32(bytes, float(i));
            F32(bytes, float(2 * i));
            F32(bytes, 0.0f);
            F32(bytes, 1.0f);
        }
        return bytes;
    }

    static std::string Hex(const Hash128& key)
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string text;
        for (const uint8_t byte : key.hashData.bytes)
        {
            // High half of the byte first, so 0x3a becomes "3a" and the text reads in byte order.
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        return text;
    }

private:
    static void U32(Bytes& bytes, const uint32_t value)
    {
        // Low byte first on any host: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    }
    static void F32(Bytes& bytes, const float value)
    {
        uint32_t word = 0;
        // Copies the bit pattern instead of converting the value, so 1.0f is stored as 00 00 80
        // 3F.
        std::memcpy(&word, &value, 4);
        U32(bytes, word);
    }

    std::filesystem::path m_Folder;
};
