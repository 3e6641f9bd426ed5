/*
 * Resolves engine internal calls by name, casts each result to its native signature and compares
 * what it returns with the matching platform accessor. The exception handler is checked for two
 * outcomes: on a worker thread it returns, on the main thread it ends the process. SetUp starts
 * the runtime and registers the image and the internal calls before a test resolves a name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Platform/PlatformAccessors.h"

namespace
{
class SystemBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCalls();
    }

    static void* InternalCall(const char* name) { return const_cast<void*>(ManagedResolveInternalCall(name)); }

    // The managed string is converted into a stack buffer and copied into the returned
    // std::string, so the result does not depend on the buffer.
    static std::string TextOf(const char* name)
    {
        char buffer[256];
        ManagedStringToUtf8(reinterpret_cast<System::String* (*)()>(InternalCall(name))(), buffer, sizeof(buffer));
        return buffer;
    }
};

TEST_F(SystemBindingsTest, SystemFactsComeFromThePlatform)
{
    EXPECT_EQ(TextOf("DerozEngine.SystemInfo::get_operatingSystem"), GetOperatingSystemName());
    EXPECT_EQ(TextOf("DerozEngine.SystemInfo::get_processorType"), GetProcessorTypeName());
    EXPECT_EQ(TextOf("DerozEngine.SystemInfo::get_deviceModel"), GetDeviceModelName());
    EXPECT_EQ(reinterpret_cast<int (*)()>(InternalCall("DerozEngine.SystemInfo::get_systemMemorySize"))(),
              GetPhysicalMemoryMB());
}

using NativeHandler = void (*)();

TEST_F(SystemBindingsTest, AnUnhandledExceptionOnAWorkerThreadLeavesTheProcessRunning)
{
    const auto handler = reinterpret_cast<NativeHandler>(
        InternalCall("DerozEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler"));
    bool returned = false;
    std::thread worker(
        [&]
        {
            // The flag is set after the call, so it stays false if the handler does not return. It
            // needs no atomic, because join orders the write before the read.
            handler();
            returned = true;
        });
    worker.join();
    EXPECT_TRUE(returned);
}

TEST_F(SystemBindingsTest, AnUnhandledExceptionOnTheMainThreadFlushesTheLogAndAborts)
{
    // This style runs the test binary again for the child process instead of just forking, so
    // SetUp runs there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto handler = reinterpret_cast<NativeHandler>(
        InternalCall("DerozEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler"));
    // A fully buffered stream keeps the report until something flushes it.
    EXPECT_DEATH(
        {
            static char buffer[256];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof(buffer));
            std::fputs("the exception report", stderr);
            handler();
        },
        "the exception report");
}
} // namespace
