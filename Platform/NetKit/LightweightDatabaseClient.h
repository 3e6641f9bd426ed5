#pragma once

#include <cstdint>
#include <vector>

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Containers/LabelledString.h"

namespace NetKit
{
class BitStream;
class Peer;

enum DatabaseMessageIdentifier : uint8_t
{
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};

enum DatabaseColumnType : uint8_t
{
    kNumericColumn = 0,
    kStringColumn = 1,
    kBinaryColumn = 2,
    kPointerColumn = 3,
};

// One cell's value by its column's type; empty cells hold nothing.
struct DatabaseCell
{
    bool empty = true;
    double number = 0.0;
    EngineString text;
    std::vector<uint8_t> binary;
    uint64_t pointer = 0;

    void Clear() { *this = DatabaseCell(); }
};

// A cell of an Update row message: the column it goes to and its value.
struct DatabaseCellUpdate
{
    EngineString columnName;
    uint8_t columnType = kNumericColumn;
    DatabaseCell value;
};

struct DatabaseColumn
{
    EngineString name;
    uint8_t type;
};

// A query reply: the columns, then each row's cells placed by column index.
struct DatabaseTable
{
    static constexpr uint32_t kMaxColumns = 10000;
    static constexpr uint32_t kMaxRows = 100000;
    static constexpr uint32_t kMaxBinaryBytes = 10000000;

    struct Row
    {
        uint32_t rowID;
        std::vector<DatabaseCell> cells;
    };
    std::vector<DatabaseColumn> columns;
    std::vector<Row> rows;

    // Reads a reply after its identifier. A reply that passes a limit or the
    // end of the stream gives no rows (false).
    bool Read(BitStream& stream);
};

// Writes the lightweight-database messages a lobby server understands to
// the system a peer is connected to: table names are compressed with a
// limit of 32 characters, column names 64, string cells 65535.
class LightweightDatabaseClient
{
public:
    void Attach(Peer* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }

    static void WriteUpdateRow(BitStream& output, const uint8_t (&header)[3], const EngineString& table,
                               const int32_t* rowID, const DatabaseCellUpdate* cells, uint8_t cellCount);
    static void WriteQueryTable(BitStream& output, const uint8_t (&header)[3], const EngineString& table);
    static void WriteRemoveRow(BitStream& output, const EngineString& table, int32_t rowID);

    // Sends the message (high priority, reliable ordered, channel 0); false
    // when detached or the target is not connected.
    bool Send(const BitStream& message, const SystemAddress& target) const;

private:
    Peer* m_Peer = nullptr;
};
} // namespace NetKit
