/*
 * Builds database requests in a BitStream and parses the table that comes back. The writers only
 * append to the caller's stream; Send then passes a finished message to the attached peer. The
 * parser reads the columns before the rows, because a cell carries no type of its own and is
 * decoded by the type of the column it names. Column, row and binary sizes are checked against the
 * unread bits before memory is sized from them.
 */
#include "Platform/NetKit/LightweightDatabaseClient.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/StringCompressor.h"

namespace NetKit
{
namespace
{
constexpr uint32_t kTableNameLimit = 32;
constexpr uint32_t kColumnNameLimit = 64;
constexpr uint32_t kStringCellLimit = 65535;

// The array reference makes the compiler accept exactly three header bytes.
void WriteHeader(BitStream& output, const uint8_t identifier, const uint8_t (&header)[3])
{
    output.Write<uint8_t>(identifier);
    for (const uint8_t byte : header)
        output.Write<uint8_t>(byte);
}

void WriteTableName(BitStream& output, const EngineString& table)
{
    StringCompressor::EncodeString(table.c_str(), table.size(), kTableNameLimit, output);
    // This bit is part of the layout; leaving it out would shift every later field by one bit.
    output.WriteBit(false);
}

// The first bit tells whether a value follows, so the type matters only for filled cells. An
// unknown type has to fail: its length is not known, so the next cell could not be found.
bool ReadCell(BitStream& stream, const uint8_t type, DatabaseCell& cell)
{
    bool empty = true;
    if (!stream.ReadBit(empty))
        return false;
    cell.empty = empty;
    if (empty)
        return true;
    switch (type)
    {
    case kNumericColumn:
        return stream.Read(cell.number);
    case kStringColumn:
        return StringCompressor::DecodeString(cell.text, kStringCellLimit, stream);
    case kBinaryColumn:
    {
        uint32_t size = 0;
        if (!stream.Read(size) || size > DatabaseTable::kMaxBinaryBytes)
            return false;
        // Binary bytes start on a byte boundary: at read offset 77 the misalignment is 5, so 3
        // bits are skipped and reading goes on at 80.
        const uint32_t misalignment = stream.GetReadOffset() % 8;
        if (misalignment != 0 && !stream.IgnoreBits(8 - misalignment))
            return false;
        // Tested before the resize, so memory is taken only for bytes the stream really holds.
        if (uint64_t(size) * 8 > stream.GetNumberOfUnreadBits())
            return false;
        cell.binary.resize(size);
        return size == 0 || stream.ReadBytes(cell.binary.data(), size);
    }
    case kPointerColumn:
        return stream.Read(cell.pointer);
    default:
        return false;
    }
}
} // namespace

bool DatabaseTable::Read(BitStream& stream)
{
    columns.clear();
    rows.clear();
    // The failure returns below go through this, so a caller never finds a half-read table.
    const auto fail = [this]
    {
        columns.clear();
        rows.clear();
        return false;
    };
    uint32_t columnCount = 0;
    // A column takes at least a 32-bit name count and a type byte.
    if (!stream.Read(columnCount) || columnCount > kMaxColumns ||
        uint64_t(columnCount) * 40 > stream.GetNumberOfUnreadBits())
        return fail();
    columns.resize(columnCount);
    for (DatabaseColumn& column : columns)
        if (!StringCompressor::DecodeString(column.name, kTableNameLimit, stream) || !stream.Read(column.type))
            return fail();
    // The 64 bits are two 32-bit fields, so 6400 unread bits allow at most 100 rows.
    uint32_t rowCount = 0;
    // A row takes at least its identifier and its cell count.
    if (!stream.Read(rowCount) || rowCount > kMaxRows || uint64_t(rowCount) * 64 > stream.GetNumberOfUnreadBits())
        return fail();
    rows.resize(rowCount);
    for (Row& row : rows)
    {
        // A cell takes at least 33 bits: a 32-bit column index and the empty flag.
        uint32_t cellCount = 0;
        if (!stream.Read(row.rowID) || !stream.Read(cellCount) ||
            uint64_t(cellCount) * 33 > stream.GetNumberOfUnreadBits())
            return fail();
        // Sized by the columns and not by cellCount: cells the reply leaves out keep their
        // default, which is empty, and a repeated index is read into the same cell again.
        row.cells.resize(columnCount);
        for (uint32_t i = 0; i < cellCount; ++i)
        {
            uint32_t column = 0;
            if (!stream.Read(column) || column >= columnCount ||
                !ReadCell(stream, columns[column].type, row.cells[column]))
                return fail();
        }
    }
    return true;
}

void LightweightDatabaseClient::WriteUpdateRow(BitStream& output, const uint8_t (&header)[3], const EngineString& table,
                                               const int32_t* const rowID, const DatabaseCellUpdate* const cells,
                                               const uint8_t cellCount)
{
    WriteHeader(output, ID_DATABASE_UPDATE_ROW, header);
    WriteTableName(output, table);
    output.Write<uint8_t>(1);
    // The flag bit tells the reader whether a row identifier follows, so a null rowID costs one
    // bit.
    output.WriteBit(rowID != nullptr);
    if (rowID != nullptr)
        output.Write<int32_t>(*rowID);
    output.Write<uint8_t>(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
    {
        const DatabaseCellUpdate& cell = cells[i];
        StringCompressor::EncodeString(cell.columnName.c_str(), cell.columnName.size(), kColumnNameLimit, output);
        output.Write<uint8_t>(cell.columnType);
        // An empty cell still sends its name and type, but nothing after this flag; ReadCell uses
        // the same flag convention.
        output.WriteBit(cell.value.empty);
        if (cell.value.empty)
            continue;
        switch (cell.columnType)
        {
        case kNumericColumn:
            output.Write<double>(cell.value.number);
            break;
        case kStringColumn:
            StringCompressor::EncodeString(cell.value.text.c_str(), cell.value.text.size(), kStringCellLimit, output);
            break;
        case kBinaryColumn:
            output.Write<uint32_t>(uint32_t(cell.value.binary.size()));
            output.WriteBytes(cell.value.binary.data(), cell.value.binary.size());
            break;
        // Pointer columns, and any type without a case above, are written as 64 bits.
        default:
            output.Write<uint64_t>(cell.value.pointer);
            break;
        }
    }
}

void LightweightDatabaseClient::WriteQueryTable(BitStream& output, const uint8_t (&header)[3],
                                                const EngineString& table)
{
    WriteHeader(output, ID_DATABASE_QUERY_REQUEST, header);
    WriteTableName(output, table);
    output.Write<uint8_t>(0);
    output.Write<uint8_t>(0);
    output.Write<uint8_t>(0);
}

// This message has no header bytes between the identifier and the table name, unlike the other
// two.
void LightweightDatabaseClient::WriteRemoveRow(BitStream& output, const EngineString& table, const int32_t rowID)
{
    output.Write<uint8_t>(ID_DATABASE_REMOVE_ROW);
    WriteTableName(output, table);
    output.Write<int32_t>(rowID);
}

bool LightweightDatabaseClient::Send(const BitStream& message, const SystemAddress& target) const
{
    // The null test comes first, so a detached client returns false without touching a peer.
    return m_Peer != nullptr && m_Peer->Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}
} // namespace NetKit
