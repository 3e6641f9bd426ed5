/*
 * Checks the path helpers in two ways: string functions run over tables and literals, while
 * functions that touch the disk work in a folder made for the running test. Disk tests build their
 * names with Path(), which joins a relative name to the root that SetUp stored. Some tests install
 * process-wide hooks (documents folder source, random GUID bytes, log callback) and take them out
 * again before they end, so later tests start from the defaults. Log text is gathered in gLogged,
 * which a test clears before registering the callback.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/FileTimestamp.h"
#include "Runtime/Core/Paths/GUID.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Paths/TemporaryCacheDirectory.h"

namespace
{
// A fresh directory under the system temporary folder, removed afterwards.
class PathsOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array, and
        // m_Root is assigned only after the call.
        char pattern[] = "/tmp/deroz-paths-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }
    // Runs after a failed ASSERT in the test body too, so whatever was created up to that point
    // goes with the root.
    void TearDown() override { GetPathFileSystem().Delete(m_Root.c_str(), true); }

    std::string Path(const char* name) const { return std::string(AppendPathName(m_Root, name)); }
    // The view is copied into a std::string because the call takes a null-terminated name, which a
    // view does not promise.
    bool Exists(std::string_view path) const { return GetPathFileSystem().Exists(std::string(path).c_str()); }
    bool IsDirectory(std::string_view path) const
    {
        return GetPathFileSystem().IsExistingDirectory(std::string(path).c_str());
    }

    std::string m_Root;
};

// Holds copies of the text, so entries stay valid after the views given to the callback are gone.
std::vector<std::string> gLogged;
void CaptureLog(const std::string_view message, std::string_view, int, bool)
{
    gLogged.emplace_back(message);
}
} // namespace

TEST(PathNameTests, PureOperationsTable)
{
    struct Case
    {
        EngineString (*operation)(std::string_view);
        const char* input;
        const char* expected;
    };
    // A dot in a folder name is no extension, and of several dots only the last counts:
    // "a/file.tar.gz" is cut to "a/file.tar". Deleting the last component ignores a trailing slash
    // ("/a/b/" gives "/a") and keeps the root slash if a name followed it ("/a" gives "/"), but
    // slashes alone give "". StripOneLeadingSlash leaves "//a" and a lone "/" as they are.
    const Case cases[] = {
        {GetPathNameExtension, "dir.x/file", ""},
        {GetPathNameExtension, "file.tar.gz", "gz"},
        {GetPathNameExtension, "file", ""},
        {DeletePathNameExtension, "dir.x/file", "dir.x/file"},
        {DeletePathNameExtension, "a/file.tar.gz", "a/file.tar"},
        {GetLastPathNameComponent, "a/b/c.txt", "c.txt"},
        {GetLastPathNameComponent, "name", "name"},
        {GetLastPathNameComponent, "a/", ""},
        {DeleteLastPathNameComponent, "/a/b/", "/a"},
        {DeleteLastPathNameComponent, "/a", "/"},
        {DeleteLastPathNameComponent, "a", ""},
        {DeleteLastPathNameComponent, "a//b", "a"},
        {DeleteLastPathNameComponent, "/", ""},
        {DeleteLastPathNameComponent, "//", ""},
        {DeleteLastPathNameComponent, "//a", "/"},
        {DeleteLastPathNameComponent, "", ""},
        {RemoveFirstPathNameComponent, "a/b/c", "b/c"},
        {RemoveFirstPathNameComponent, "abc", ""},
        {RemoveFirstPathNameComponent, "/abc", "abc"},
        {StripOneLeadingSlash, "/a", "a"},
        {StripOneLeadingSlash, "//a", "//a"},
        {StripOneLeadingSlash, "/", "/"},
        {StripOneLeadingSlash, "a/", "a/"},
    };
    // All rows share one assertion, so the input is added to the failure text to tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.operation(c.input), c.expected) << c.input;
}

TEST(PathNameTests, AppendTable)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* expected;
    };
    // At most one slash is merged on each side of the joint: "a/" and "/b" give "a/b", while "a//"
    // keeps both of its own. An empty part adds no separator.
    const Case cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},  {"a//", "b", "a//b"}, {"", "b", "b"},
        {"a", "", "a"},      {"a", "/b", "a/b"}, {"/", "b", "/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;

    EXPECT_EQ(AppendPathNameExtension("file", "png"), "file.png");
    EXPECT_EQ(AppendPathNameExtension("file", ""), "file");
}

TEST(PathNameTests, PrefixesFoldersSeparatorsAndSplitting)
{
    // The number is the prefix length. With true the prefix must stand at the start; with false it
    // may come later, and all text up to its end is dropped, so "x/res:/a" gives "a". Slashes
    // after the prefix go too, and without a match the input comes back whole.
    EXPECT_EQ(SkipPathPrefix("res://a/b", "res:", 4, true), "a/b");
    EXPECT_EQ(SkipPathPrefix("x/res:/a", "res:", 4, true), "x/res:/a");
    EXPECT_EQ(SkipPathPrefix("x/res:/a", "res:", 4, false), "a");
    EXPECT_EQ(SkipPathPrefix("abc", "zz", 2, false), "abc");

    // The comparison ignores letter case, and a match has to end at a separator, which keeps
    // "TexturesOld" out of "Textures". A folder counts as inside itself, and an empty folder name
    // contains any path.
    EXPECT_TRUE(IsPathInsideFolder("Assets/Textures/x", "assets/textures"));
    EXPECT_FALSE(IsPathInsideFolder("Assets/TexturesOld", "Assets/Textures"));
    EXPECT_TRUE(IsPathInsideFolder("Assets/Textures", "Assets/Textures"));
    EXPECT_FALSE(IsPathInsideFolder("Assets/TexturesOld", "Assets/Tex/"));
    EXPECT_TRUE(IsPathInsideFolder("Assets/x", "Assets/"));
    EXPECT_TRUE(IsPathInsideFolder("anything", ""));
    EXPECT_FALSE(IsPathInsideFolder("Ass", "Assets"));

    EngineString path = "a\\b\\c/d";
    NormalizePathSeparators(path);
    EXPECT_EQ(path, "a/b/c/d");

    // Empty pieces are dropped, so leading, doubled and trailing separators leave just "a" and
    // "bc".
    const char* text = "//a//bc/";
    EXPECT_EQ(SplitStringByChar(text, std::strlen(text), '/'), (PathComponentList{"a", "bc"}));
    EXPECT_TRUE(SplitStringByChar(text, 0, '/').empty());
}

TEST(GUIDTests, BytesAreLittleEndianWordsPrintedMostSignificantFirst)
{
    // Each group of four bytes forms one word with its lowest byte first: 01 02 03 04 becomes
    // 0x04030201, and ff 00 00 00 prints as "000000ff".
    const uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0xa0, 0xb0, 0xc0, 0xd0,
                               0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
    const GUID guid = GUID::FromBytes(bytes);
    EXPECT_EQ(guid.data[0], 0x04030201u);
    EXPECT_EQ(GUIDToString(guid), "04030201d0c0b0a0000000ff80000000");
    EXPECT_EQ(GUIDToString(GUID()), "00000000000000000000000000000000");
}

TEST(FileTimestampTests, SplitsTheSecondsCount)
{
    FileTimestamp stamp;
    // The low 32 bits, 0x56789ABC, go to secondsLow and the bits above them, 0x1234, to
    // secondsHigh. GetSeconds has to join them without loss.
    stamp.SetSeconds(0x123456789ABCll);
    EXPECT_EQ(stamp.secondsHigh, 0x1234);
    EXPECT_EQ(stamp.reserved, 0);
    EXPECT_EQ(stamp.secondsLow, 0x56789ABCu);
    EXPECT_EQ(stamp.GetSeconds(), 0x123456789ABCll);
    stamp.Clear();
    EXPECT_EQ(stamp.GetSeconds(), 0);
    stamp.SetNow();
    EXPECT_GT(stamp.GetSeconds(), 1600000000);
}

TEST_F(PathsOnDisk, CreateDirectoryRecursiveAndEnsure)
{
    const std::string deep = Path("a/b/c");
    EXPECT_TRUE(CreateDirectoryRecursive(deep));
    EXPECT_TRUE(IsDirectory(deep));
    EXPECT_TRUE(CreateDirectoryRecursive(deep));

    // A relative name without any folder part is left alone.
    EXPECT_TRUE(CreateDirectoryRecursive("deroz-no-such-relative-folder"));
    EXPECT_FALSE(Exists("deroz-no-such-relative-folder"));
    // Below such a name nothing can be created: a failure, not endless recursion.
    EXPECT_FALSE(CreateDirectoryRecursive("deroz-no-such-relative-folder/child"));
    EXPECT_FALSE(Exists("deroz-no-such-relative-folder"));

    const std::string file = Path("a/file");
    EXPECT_TRUE(EnsureFileExists(file));
    EXPECT_TRUE(EnsureFileExists(file));
    // "a" is a folder by now, and an existing folder does not pass for a file. The next two checks
    // cover the reverse, a file where a folder is wanted.
    EXPECT_FALSE(EnsureFileExists(Path("a")));
    EXPECT_FALSE(CreateDirectoryRecursive(file));
    EXPECT_FALSE(EnsureDirectory(file, true));
    // The flag decides about missing parents: "x" is created on the way to "x/y", but with false
    // the missing "p" makes the call fail.
    EXPECT_TRUE(EnsureDirectory(Path("x/y"), true));
    EXPECT_FALSE(EnsureDirectory(Path("p/q"), false));

    EXPECT_FALSE(DeletePathIfExists(Path("missing"), true));
    // "a" still holds "b" and "file", so it can be deleted only with the flag set.
    EXPECT_FALSE(DeletePathIfExists(Path("a"), false));
    EXPECT_TRUE(DeletePathIfExists(Path("a"), true));
    EXPECT_FALSE(Exists(Path("a")));
}

TEST_F(PathsOnDisk, MovePathReplacing)
{
    ASSERT_TRUE(EnsureFileExists(Path("from")));
    {
        // The temporary stream is destroyed at the end of the statement, which writes "old" and
        // closes the file before the move.
        std::ofstream(Path("to")) << "old";
    }
    EXPECT_TRUE(MovePathReplacing(Path("from"), Path("to")));
    EXPECT_FALSE(Exists(Path("from")));
    std::ifstream replaced(Path("to"));
    // The source was empty, so reading nothing here proves that its content took the place of
    // "old".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(replaced), {}), "");

    EXPECT_FALSE(MovePathReplacing(Path("to"), Path("nofolder/to")));

    ASSERT_TRUE(EnsureDirectory(Path("Dir"), false));
    ASSERT_TRUE(EnsureDirectory(Path("Other"), false));
    // A file may replace a file, but not an existing folder.
    EXPECT_FALSE(MovePathReplacing(Path("to"), Path("Other")));
    EXPECT_TRUE(MovePathReplacing(Path("Dir"), Path("dir")));
    EXPECT_TRUE(IsDirectory(Path("dir")));
}

TEST_F(PathsOnDisk, PersistentDataPathIsCreatedOnce)
{
    // A lambda without captures can still use a static local. The value is assigned separately
    // because a static initializer would run only once and keep the first root if the test is
    // repeated.
    static EngineString documents;
    documents = Path("docs/inner");
    SetDocumentsFolderPathSource([] { return documents; });
    EXPECT_EQ(GetPersistentDataPath(), documents);
    EXPECT_TRUE(IsDirectory(documents));
    EXPECT_EQ(GetPersistentDataPath(), documents);

    SetDocumentsFolderPathSource([] { return EngineString(); });
    EXPECT_EQ(GetPersistentDataPath(), "");
    SetDocumentsFolderPathSource(nullptr);

    EXPECT_EQ(GetLastPathNameComponent(GetDataFolderPath()), "Data");
    EXPECT_EQ(GetSharedFolderName(), "Shared");
}

TEST_F(PathsOnDisk, TemporaryCacheDirectoryCreatedReusedAndCleaned)
{
    const std::string base = Path("cache-");
    const EngineString first = CreateUniqueTemporaryDirectory(base, 4);
    ASSERT_FALSE(first.empty());
    // The base is a name prefix, not a parent folder: 32 hexadecimal digits are appended directly
    // to it.
    EXPECT_EQ(first.size(), base.size() + 32);
    EXPECT_TRUE(IsDirectory(first));

    // The same base serves again with a fresh identifier.
    const EngineString second = CreateUniqueTemporaryDirectory(base, 4);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);

    ASSERT_TRUE(EnsureFileExists(AppendPathName(first, "entry")));
    EXPECT_TRUE(DeletePathIfExists(first, true));
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(IsDirectory(second));
}

TEST_F(PathsOnDisk, TemporaryCacheDirectoryRetriesAnIdentifierCollision)
{
    // The source yields the same identifier twice, then a new one.
    static int calls;
    calls = 0;
    SetRandomGUIDBytesSource(
        [](uint8_t out[16])
        {
            // Draws 0 and 1 fill the identifier with 0xAB, later ones with 0xCD.
            for (int i = 0; i < 16; ++i)
                out[i] = uint8_t(calls < 2 ? 0xAB : 0xCD);
            ++calls;
        });
    gLogged.clear();
    ASSERT_TRUE(RegisterLogCallback(CaptureLog));

    const std::string base = Path("t");
    // The first call takes the "ab" name. The second draws it again, logs the collision and
    // succeeds with "cd" on its next attempt. Zero attempts return an empty path without drawing,
    // so calls ends at 3.
    const EngineString first = CreateUniqueTemporaryDirectory(base, 3);
    const EngineString second = CreateUniqueTemporaryDirectory(base, 3);
    const EngineString exhausted = CreateUniqueTemporaryDirectory(base, 0);

    // Both hooks are removed before the checks, so a failing ASSERT below cannot leave them
    // installed.
    UnregisterLogCallback(CaptureLog);
    SetRandomGUIDBytesSource(nullptr);

    EXPECT_EQ(first, base + "abababababababababababababababab");
    EXPECT_EQ(second, base + "cdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcd");
    EXPECT_EQ(exhausted, "");
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(gLogged.size(), 1u);
    EXPECT_NE(gLogged[0].find("Temporary cache directory '" + std::string(first) + "' exists"), std::string::npos);

    // Creation failing (base inside a file) is logged and gives up after the attempts.
    ASSERT_TRUE(EnsureFileExists(Path("plain")));
    gLogged.clear();
    ASSERT_TRUE(RegisterLogCallback(CaptureLog));
    EXPECT_EQ(CreateUniqueTemporaryDirectory(Path("plain/x"), 2), "");
    UnregisterLogCallback(CaptureLog);
    // Other messages may be logged as well, so the text is searched for instead of counting
    // entries.
    bool sawFailure = false;
    for (const std::string& message : gLogged)
        sawFailure |= message.find("Failed to create temporary cache directory '") != std::string::npos;
    EXPECT_TRUE(sawFailure);
}
