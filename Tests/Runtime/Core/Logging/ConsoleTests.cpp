/*
 * Checks how console text is split into log entries and when it also reaches standard output.
 * Entries are read through a log capture, while printed text is caught by pointing standard output
 * at a pipe.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Support/LogCapture.h"

namespace
{

// Runs `body` with standard output redirected into a pipe and returns what it printed.
template <class Body>
std::string CaptureStandardOutput(Body body)
{
    // Text buffered earlier goes to the real output first; otherwise it would end up in the pipe.
    fflush(stdout);
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const int saved = dup(STDOUT_FILENO);
    dup2(pipeEnds[1], STDOUT_FILENO);
    // Standard output is now the pipe's only write end, so restoring it later lets the read loop
    // see the end of the data instead of blocking. Nothing is read until the body returns, so its
    // output must fit in the pipe.
    close(pipeEnds[1]);
    body();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    return text;
}

} // namespace

TEST(ConsoleTests, LongTextIsSplitAtLineBreaksAndTheMaximum)
{
    LogCapture capture;
    // With a maximum of 4, ten letters become pieces of 4, 4 and 2. The line breaks in a row add
    // no empty entries.
    ConsolePrintLongText("abcdefghij\r\n\r\nxy", 4);
    ASSERT_EQ(capture.Entries().size(), 4u);
    EXPECT_EQ(capture.Entries()[0].text, "abcd\n");
    EXPECT_EQ(capture.Entries()[1].text, "efgh\n");
    EXPECT_EQ(capture.Entries()[2].text, "ij\n");
    EXPECT_EQ(capture.Entries()[3].text, "xy\n");
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelPrint);
}

TEST(ConsoleTests, LongTextEdgeCases)
{
    LogCapture capture;
    ConsolePrintLongText("", -1);
    ConsolePrintLongText("\r\n\n", -1);
    EXPECT_TRUE(capture.Entries().empty());

    const std::string longLine(2000, 'z');
    ConsolePrintLongText(longLine.c_str(), -1);
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].text.size(), 1024u); // 1023 characters and the line feed
}

TEST(ConsoleTests, CallbackResultDecidesWhetherStandardOutputPrintsToo)
{
    const std::string suppressed = CaptureStandardOutput(
        []
        {
            LogCapture capture(0);
            ConsolePrintf("hidden %d\n", 1);
            EXPECT_EQ(capture.Text(), "hidden 1\n");
        });
    EXPECT_EQ(suppressed, "");

    const std::string printed = CaptureStandardOutput(
        []
        {
            LogCapture capture(1);
            ConsolePrintf("shown %d\n", 2);
            EXPECT_EQ(capture.Text(), "shown 2\n");
        });
    EXPECT_EQ(printed, "shown 2\n");

    // No capture is active here, so the message goes to standard output with its file and line
    // trailer.
    const std::string plain = CaptureStandardOutput([] { LogMessage("plain", 0, "", 3, kLogModeWarning, 0, 0, 0); });
    EXPECT_EQ(plain, "plain\n \n(Filename:  Line: 3)\n\n");
}
