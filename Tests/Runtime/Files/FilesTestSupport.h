#pragma once

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"

// Console and log output captured by the file tests.
struct CapturedOutput
{
    static std::vector<std::string>& Console()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string>& Errors()
    {
        static std::vector<std::string> lines;
        return lines;
    }

    static int OnConsole(int, const char* format, va_list arguments)
    {
        char text[4096];
        vsnprintf(text, sizeof(text), format, arguments);
        Console().push_back(text);
        return 0;
    }

    static void OnLog(const std::string_view message, std::string_view, int logType, bool)
    {
        if (logType == kLogTypeError)
            Errors().emplace_back(message);
    }
};

// A memory file system under "spy:/" that records the sizes of every read and
// write, counts opens and can be told to fail.
class SpyFileSystem : public MemoryFileSystem
{
public:
    SpyFileSystem() : MemoryFileSystem("spy:/") {}

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override
    {
        ++openCalls;
        return !failOpens && MemoryFileSystem::Open(entry, mode, flags);
    }
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) override
    {
        readSizes.push_back(size);
        if (failReads)
            return false;
        return MemoryFileSystem::Read(entry, size, buffer, count);
    }
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* count) override
    {
        writeSizes.push_back(size);
        return MemoryFileSystem::Write(entry, size, data, count);
    }
    // Claims a larger size than the data holds, as a file that shrank.
    uint64_t Size(FileEntry& entry) override { return MemoryFileSystem::Size(entry) + extraSize; }

    std::vector<uint64_t> readSizes;
    std::vector<uint64_t> writeSizes;
    int openCalls = 0;
    bool failOpens = false;
    bool failReads = false;
    uint64_t extraSize = 0;
};

// The registry set up and torn down around each test, with console and error
// capture and a fresh temporary folder on disk.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeFileSystem();
        CapturedOutput::Console().clear();
        CapturedOutput::Errors().clear();
        SetConsoleOutputCallback(&CapturedOutput::OnConsole);
        RegisterLogCallback(&CapturedOutput::OnLog);

        char pattern[] = "/tmp/deroz-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_TempFolder = pattern;
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_TempFolder, error);
        EXPECT_FALSE(error) << error.message();
        UnregisterLogCallback(&CapturedOutput::OnLog);
        SetConsoleOutputCallback(nullptr);
        CleanupFileSystem();
    }

    std::string TempPath(const std::string& name) const { return m_TempFolder + "/" + name; }

    static void WriteText(const std::string& path, const std::string& text)
    {
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), path)) << path;
    }

    static std::string ReadText(const std::string& path)
    {
        EngineString text;
        ReadStringFromFile(text, path);
        return std::string(text);
    }

    std::string m_TempFolder;
};
