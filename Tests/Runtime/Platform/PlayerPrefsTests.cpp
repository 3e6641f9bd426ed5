/*
 * Checks that preferences read back with their own kind and survive the trip through their JSON
 * file. Values live in memory in one store for the whole process: Open loads a path, Sync writes
 * it, and opening the same path again stands in for a restart. Several tests follow that cycle,
 * some changing the file between Sync and Open to see how it is refused. One test makes the
 * restart real by running this same executable as a child process. The fixture gives each test its
 * own temporary folder, so no entries pass from one test to another.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Core/System/Preferences.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/PlayerPrefsFile.h"
#include "Support/LogCapture.h"

// POSIX leaves it to the program to declare this variable. The restart test copies it to build the
// child's environment.
extern char** environ;

namespace
{
// The child process of the restart test writes here when this is set.
constexpr const char* kChildStoreVariable = "DEROZ_PREFS_CHILD_STORE";

// Reads the bytes unchanged, so that damaged files can be compared exactly. A file that cannot be
// opened reads as an empty text.
std::string ReadFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's final name over the X letters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/deroz-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The "app" folder does not exist yet, so the first Sync of a test also has to create it.
        m_Path = m_Folder + "/app/prefs.json";
        PlayerPrefs::Open(m_Path, {});
    }

    void TearDown() override
    {
        // Moves the store off the test's path before the folder is deleted, so that nothing later
        // writes to or reads from it.
        PlayerPrefs::Open("/nonexistent/deroz-prefs-closed/prefs.json", {});
        const std::string command = "rm -rf '" + m_Folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string m_Folder;
    std::string m_Path;
};

TEST_F(PlayerPrefsTest, ValuesReadBackOnlyAsTheirOwnKind)
{
    PlayerPrefs::SetInt("best@score", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("best_score", 0), 5) << "'@' and '_' name one entry";
    EXPECT_EQ(PlayerPrefs::GetInt("best@score", 0), 5);

    PlayerPrefs::SetFloat("volume", 1.5f);
    PlayerPrefs::SetInt("lives", 3);
    PlayerPrefs::SetString("name", "Ada");
    // A kind is never converted: "volume" holds the float 1.5, and asking for an int gives the
    // default 7, not 1. The other mismatches give their defaults in the same way.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("lives", 0.25f), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("name", 1), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(PlayerPrefs::GetString("lives", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.0f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name", ""), "Ada");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::DeleteKey("lives");
    EXPECT_FALSE(PlayerPrefs::HasKey("lives"));
    // Removes the entries that are left. The loop asks for "best_score" although the key was set
    // with '@', as both spellings reach the same entry.
    PlayerPrefs::DeleteAll();
    for (const char* key : {"best_score", "volume", "name"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(PlayerPrefsTest, KeysAndStringsWithANulByteReadBackWhole)
{
    // The lengths are given because a view made from the literal alone would stop at the zero
    // byte: 4 + 1 + 3 bytes for the key and 3 + 1 + 8 for the value.
    const std::string_view key("name\0two", 8);
    const std::string_view value("Ada\0Lovelace", 12);
    PlayerPrefs::SetString(key, value);
    // A key cut at its zero byte would be "name" as well, and this call would then overwrite the
    // first entry.
    PlayerPrefs::SetString("name", "short");
    ASSERT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::Open(m_Path, {});
    EXPECT_EQ(std::string(PlayerPrefs::GetString(key, "")), std::string(value));
    EXPECT_EQ(PlayerPrefs::GetString("name", ""), "short");
}

TEST_F(PlayerPrefsTest, TheEngineStringPreferencesShareTheStore)
{
    InstallPlatformPreferences("unused.identifier");
    // Opened again after the install, so that the test's own file is the store in use while the
    // engine functions are being called.
    PlayerPrefs::Open(m_Path, {});
    SetPreferenceString("StatsDone", "yes");
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone", ""), "yes");
    EXPECT_EQ(GetPreferenceString("StatsDone", "no"), "yes");
    UninstallPlatformPreferences();
}

TEST_F(PlayerPrefsTest, TheGlobalDomainIsSearchedButNeverDeleted)
{
    const std::string global = m_Folder + "/global.json";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before Open reads it.
    std::ofstream(global) << R"({"entries":{"AppleLanguages":{"type":"string","value":"en"}}})";
    PlayerPrefs::Open(m_Path, global);
    PlayerPrefs::SetInt("own", 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("AppleLanguages"));
    EXPECT_EQ(PlayerPrefs::GetString("AppleLanguages", ""), "en");
    // Neither deletion reaches the global entries: they are still found afterwards, while the
    // application's own entry is gone.
    PlayerPrefs::DeleteKey("AppleLanguages");
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::HasKey("AppleLanguages"));
    EXPECT_FALSE(PlayerPrefs::HasKey("own"));
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(ReadFileText(m_Path).find("AppleLanguages"), std::string::npos) << "only the application's entries";
}

// The child half of the restart test: sets values, syncs, sets one more and
// ends without syncing it.
TEST(PlayerPrefsProcess, WriterChild)
{
    const char* const store = std::getenv(kChildStoreVariable);
    // In an ordinary run the variable is unset and the test is skipped; only the parent test sets
    // it, to the path of its own store.
    if (store == nullptr)
        GTEST_SKIP() << "runs as the child of SurviveARestartAfterSync";
    PlayerPrefs::Open(store, {});
    PlayerPrefs::SetInt("level", 12);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("player", "Zoë");
    ASSERT_TRUE(PlayerPrefs::Sync());
    // Set after the last Sync, so this value exists only in the child's memory and must be missing
    // when the parent opens the file.
    PlayerPrefs::SetInt("unsynced", 1);
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestartAfterSync)
{
    const std::string variable = std::string(kChildStoreVariable) + "=" + m_Path;
    // readlink adds no terminator. The zeroed array and the one byte held back make sure that the
    // path ends.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // Kept in a string that can be changed, since posix_spawn takes its arguments as pointers to
    // non-constant text.
    std::string filter = "--gtest_filter=PlayerPrefsProcess.WriterChild";
    char* arguments[] = {self, filter.data(), nullptr};
    std::vector<char*> environment;
    // The list only borrows the entries, so the inherited ones and variableCopy must stay alive
    // until posix_spawn returns. The null pointer marks the end of the list.
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.push_back(*entry);
    std::string variableCopy = variable;
    environment.push_back(variableCopy.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output to /dev/null, so its test report does not mix with the
    // parent's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self, &actions, nullptr, arguments, environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so that is asked first. A failed
    // assertion in the child gives a status other than 0 and fails this test too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    PlayerPrefs::Open(m_Path, {});
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.0f), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("player", ""), "Zoë");
    EXPECT_FALSE(PlayerPrefs::HasKey("unsynced")) << "memory reaches the file at Sync only";
    // No temporary file may be left beside the store once Sync has finished.
    EXPECT_FALSE(FileExists(m_Path + ".tmp"));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedAndKeptAside)
{
    PlayerPrefs::SetInt("coins", 250);
    PlayerPrefs::SetString("hero", "knight");
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string whole = ReadFileText(m_Path);
    // Half of the text lacks its closing braces, so it can no longer be parsed as JSON.
    const std::string truncated = whole.substr(0, whole.size() / 2);
    std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << truncated;

    // Starts after the Sync above, so the one entry counted below comes from Open.
    LogCapture log;
    PlayerPrefs::Open(m_Path, {});
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("is damaged"), std::string::npos);
    EXPECT_NE(log.Entries()[0].text.find(m_Path + ".corrupt"), std::string::npos);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << "the store starts empty";
    EXPECT_EQ(ReadFileText(m_Path + ".corrupt"), truncated);

    // Writes a new store to the old path while the damaged copy stays as it was, so its contents
    // could still be recovered later.
    PlayerPrefs::SetInt("coins", 1);
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(ReadFileText(m_Path + ".corrupt"), truncated) << "a later Sync leaves the damaged file alone";
}

// A float entry reads as a float only within the float range: past it the
// file is refused, as past 32 bits for an int, where before it read as an
// infinity that the next Sync wrote as null, refusing the whole file then.
TEST(PlayerPrefsFile, AFloatPastTheFloatRangeRefusesTheFile)
{
    struct Case
    {
        const char* value;
        bool parses;
        float read;
    };
    // The third value is the largest float and must still be accepted, while -1e39 lies just past
    // the range. A value too small for a float, such as 1e-60, is no error and reads as 0.
    const Case cases[] = {
        {"1e75", false, 0.0f},
        {"-1e39", false, 0.0f},
        {"3.4028234663852886e+38", true, std::numeric_limits<float>::max()},
        {"-0.75", true, -0.75f},
        {"1e-60", true, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string(R"({"entries":{"volume":{"type":"float","value":)") + c.value + "}}}";
        PrefMap entries;
        ASSERT_EQ(ParsePlayerPrefsEntries(text, entries), c.parses) << c.value;
        if (!c.parses)
        {
            // A refused text must leave the map empty, so a caller never works with part of a
            // file.
            EXPECT_TRUE(entries.empty()) << c.value;
            continue;
        }
        EXPECT_EQ(entries.begin()->second.floatValue, c.read) << c.value;
        // Writes the entry out and reads it again. The largest float is the hard case: were its
        // text rounded upwards, the second parse would refuse it.
        PrefMap again;
        ASSERT_TRUE(ParsePlayerPrefsEntries(SerializePlayerPrefsEntries(entries), again)) << c.value;
        EXPECT_EQ(again.begin()->second.floatValue, c.read) << c.value;
    }
}

// An infinite or NaN float has no JSON number: Sync leaves that entry out and
// the rest of the store reads back after a restart.
TEST_F(PlayerPrefsTest, ANonFiniteFloatIsLeftOutOfTheFileAndTheRestReadsBack)
{
    PlayerPrefs::SetFloat("far", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("odd", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetInt("coins", 250);
    // Sync reports success although two of the four entries cannot be written.
    ASSERT_TRUE(PlayerPrefs::Sync());

    LogCapture log;
    PlayerPrefs::Open(m_Path, {});
    EXPECT_TRUE(log.Entries().empty()) << "the file is not damaged";
    EXPECT_FALSE(PlayerPrefs::HasKey("far"));
    EXPECT_FALSE(PlayerPrefs::HasKey("odd"));
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.0f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 250);
}

// A store past 16 MiB is refused unread (parsing it would take many times its
// size) and kept aside like a damaged one.
TEST_F(PlayerPrefsTest, AHugeFileIsRefusedUnreadAndKeptAside)
{
    PlayerPrefs::SetInt("coins", 250);
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string whole = ReadFileText(m_Path);
    // Puts 16 MiB of spaces before the final brace. JSON allows such spaces, so the text stays
    // valid and only its size can be the reason for refusing it.
    const std::string padded = whole.substr(0, whole.size() - 1) + std::string(16 * 1024 * 1024, ' ') + "}";
    std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << padded;

    LogCapture log;
    PlayerPrefs::Open(m_Path, {});
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("is too large (more than 16 MiB)"), std::string::npos)
        << log.Entries()[0].text;
    EXPECT_NE(log.Entries()[0].text.find(m_Path + ".corrupt"), std::string::npos);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    // The copy kept aside has the full size, so it was not cut at the limit.
    EXPECT_EQ(ReadFileText(m_Path + ".corrupt").size(), padded.size());
}

TEST(PlayerPrefsPaths, TheStoreLivesUnderTheDataHomeInTheBundleFolder)
{
    const char* const savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned. From
    // here on savedXdg is only compared with null.
    const std::string saved = savedXdg != nullptr ? savedXdg : "";
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    struct Case
    {
        const char* xdg; // null: unset
        const char* identifier;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used as it is; an unset or relative one gives way to
    // .local/share under the home folder. An identifier that is empty or contains a slash could
    // lead outside its own folder, so "Deroz" replaces it.
    const Case cases[] = {
        {"/data", "com.example.game", "/data/com.example.game/prefs.json"},
        {nullptr, "com.example.game", home + "/.local/share/com.example.game/prefs.json"},
        {"relative/ignored", "com.example.game", home + "/.local/share/com.example.game/prefs.json"},
        {"/data", "../escape", "/data/Deroz/prefs.json"},
        {"/data", "a/b", "/data/Deroz/prefs.json"},
        {"/data", "", "/data/Deroz/prefs.json"},
    };
    for (const Case& c : cases)
    {
        if (c.xdg != nullptr)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(PlayerPrefs::DefaultPath(c.identifier), c.expected) << c.identifier;
    }
    // Put back for the tests that follow. A variable that was unset is unset again, not left as an
    // empty one.
    if (savedXdg != nullptr)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}
} // namespace
