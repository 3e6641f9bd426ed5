// The player run headless on the sample level prints its hook tables in the
// first update: every slot of the player loop's and the cameras' tables with
// the function that fills it, or "empty", against the golden. The golden's
// comments ("# ...") say which subsystem is to fill each empty slot. The same
// run prints the start-up's orders (the init/cleanup table, the module
// life-cycle lists), against a golden of their own.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Tests/Classes/HookTable/HookTableProbe.h"
#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The functions (and with data, the static objects) of the executable by
// their offset, from its symbol table; of several names at one offset the
// first in order.
std::map<std::string, std::string> ReadSymbolNames(const std::string& executable, const bool data)
{
    std::map<std::string, std::string> names;
    const ProcessRun symbols = RunShellCommand("nm --defined-only -C " + executable);
    EXPECT_EQ(symbols.exitCode, 0) << symbols.output;
    std::istringstream lines(symbols.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string address;
        std::string type;
        fields >> address >> type;
        const bool function = type == "t" || type == "T" || type == "W" || type == "w";
        const bool object = type == "b" || type == "B" || type == "d" || type == "D" || type == "r" || type == "R";
        if (!function && !(data && object))
            continue;
        std::string name;
        std::getline(fields >> std::ws, name);
        const size_t first = address.find_first_not_of('0');
        const std::string offset = "0x" + (first == std::string::npos ? "0" : address.substr(first));
        auto [entry, added] = names.emplace(offset, name);
        if (!added && name < entry->second)
            entry->second = name;
    }
    return names;
}

// Names the "0x<offset>[@<image>]" the probe prints from the symbol table of
// its image (the player's own without "@"), or "? <address>".
class SymbolNames
{
public:
    SymbolNames(std::string program, const bool data) : m_Program(std::move(program)), m_Data(data) {}

    std::string Name(const std::string& address)
    {
        const size_t at = address.find('@');
        const std::string image = at == std::string::npos ? m_Program : address.substr(at + 1);
        auto names = m_Images.find(image);
        if (names == m_Images.end())
            names = m_Images.emplace(image, ReadSymbolNames(image, m_Data)).first;
        const auto name = names->second.find(address.substr(0, at));
        return name != names->second.end() ? name->second : "? " + address;
    }

private:
    std::string m_Program;
    bool m_Data;
    std::map<std::string, std::map<std::string, std::string>> m_Images;
};

// The golden's lines without their comments and without blank lines.
std::string ReadGoldenTable(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::string table;
    for (std::string line; std::getline(file, line);)
    {
        // Function names hold '#' (lambdas): a comment starts a line or
        // follows two spaces.
        const size_t comment = line.rfind('#', 0) == 0 ? 0 : line.find("  # ");
        if (comment != std::string::npos)
            line.erase(comment);
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty())
            table += line + "\n";
    }
    return table;
}

class PlayerHookTableTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineForProgram("deroz_player_hook_tests");
        DerozHookTable::RegisterHookTableImage();
    }

    void SetUp() override { MakePlayerFolder("HookTable"); }

    // The sample level with the probe on its one root object.
    bool BuildProbeData()
    {
        PlayerDataDescription description = GetSamplePlayerData();
        description.assemblies.push_back("DerozHookTable.dll");
        description.rootObjects = 1;
        description.childrenPerRoot = 0;
        description.behaviourAssembly = "DerozHookTable.dll";
        description.behaviourClass = "HookTableProbe";
        return BuildPlayerData((m_Folder / "Data").string().c_str(), description);
    }
};

TEST_F(PlayerHookTableTests, EverySlotOfTheFrameIsFilledAsTheGoldenSays)
{
    ASSERT_TRUE(BuildProbeData());

    const PlayerRun run = RunPlayer("-frames 3");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SymbolNames names((m_Folder / "deroz-player").string(), false);
    std::string table;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("HookTable ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(10));
        std::string slot;
        std::string address;
        fields >> slot >> address;
        table += slot + " " + (address == "empty" ? address : names.Name(address)) + "\n";
    }
    EXPECT_EQ(table, ReadGoldenTable(DEROZ_HOOK_TABLE_GOLDEN)) << table;
}

// The orders the start-up fixes: the init/cleanup table as its init pass ran
// it (then the entries registered later; the cleanup pass runs it backwards)
// and the module life-cycle lists. Each address is named from the symbol
// table.
TEST_F(PlayerHookTableTests, TheStartUpRegistersItsInitCleanupEntriesAndModulesInTheGoldensOrder)
{
    ASSERT_TRUE(BuildProbeData());

    const PlayerRun run = RunPlayer("-frames 3");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SymbolNames names((m_Folder / "deroz-player").string(), true);
    std::string table;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("StartUpOrder ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        std::string entry;
        for (std::string field; fields >> field;)
        {
            const size_t address = field.find("=0x");
            if (address != std::string::npos)
                field = field.substr(0, address + 1) + names.Name(field.substr(address + 1));
            entry += (entry.empty() ? "" : " ") + field;
        }
        table += entry + "\n";
    }
    EXPECT_EQ(table, ReadGoldenTable(DEROZ_START_UP_ORDER_GOLDEN)) << table;
}
} // namespace
