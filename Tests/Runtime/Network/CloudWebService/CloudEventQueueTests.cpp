/*
 * Drives the queue that collects cloud events into blocks and stores each block as a folder on
 * disk. A queued event is handled by a job of the scheduler, so tests drain the jobs before they
 * look at the files or at what the listener was told. A block is flushed by an event flag, the
 * event limit, the timer, a change of group or a pause, and is then offered to the listener, while
 * Stop just saves it. Time comes from a fake clock that the tests advance by hand. The first test
 * covers the line format alone, without a handler.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudEventHandler.h"
#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/IDataProducerListener.h"
#include "Tests/Runtime/Network/CloudWebService/CloudTestSupport.h"

namespace
{
using namespace DerozEngine::CloudWebService;

// A readable copy of one event. The defaulted comparison lets whole lists be checked with a single
// EXPECT_EQ.
struct Line
{
    uint32_t flags;
    std::string text;
    bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(const EventList& list)
{
    std::vector<Line> lines;
    for (size_t i = 0; i < list.Size(); ++i)
        lines.push_back({list.Flags(i), std::string(list.Text(i))});
    return lines;
}

// Create hands the caller a reference, which is dropped after Add. From then on the event lives by
// the reference that the list holds.
void AddEvent(EventList& list, const std::string& text, const uint32_t flags)
{
    CloudEvent* const event = CloudEvent::Create(text, {}, flags);
    list.Add(event);
    event->Release();
}

// Records what the handler tells; holds the blocks offered when asked to.
struct RecordingListener final : IDataProducerListener
{
    void OnBlockOpened(EventBlock& block) override { opened.push_back(block.name.c_str()); }
    // Copies name and size at the time of the call, because the block's slot can be reset and
    // reused later. Setting heldByDispatcher keeps the slot taken until the test resets the block.
    void OnBlockReady(EventBlock& block) override
    {
        ready.push_back(block.name.c_str());
        readySizes.push_back(block.events.Size());
        if (hold)
            block.heldByDispatcher = true;
    }
    bool hold = false;
    std::vector<std::string> opened;
    std::vector<std::string> ready;
    std::vector<size_t> readySizes;
};

class CloudEventQueueTests : public testing::Test
{
protected:
    // The folder and the running scheduler must exist before the handler is initialised with them.
    // The listener is set before a test can call Start.
    void SetUp() override
    {
        InitializeFileSystem();
        // Must be a writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/deroz-cloud-queue-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(m_Scheduler.Start());
        ASSERT_TRUE(m_Handler.Initialize(m_Folder.string(), &m_Scheduler));
        m_Handler.SetListener(&m_Listener);
    }
    void TearDown() override
    {
        // The handler goes first because it uses the scheduler, and the folder is removed once
        // neither can write to it.
        m_Handler.Shutdown();
        m_Scheduler.Stop();
        std::filesystem::remove_all(m_Folder);
        CleanupFileSystem();
    }

    // Expects the handler to accept the event, then drops the reference of the caller. Tests of a
    // refusal call QueueEvent themselves.
    void Queue(const std::string& text, const uint32_t flags = 0, const std::string& group = {})
    {
        CloudEvent* const event = CloudEvent::Create(text, group, flags);
        ASSERT_TRUE(m_Handler.QueueEvent(event));
        event->Release();
    }
    std::string Events(const std::string& blockName) { return ReadText(m_Folder / blockName / "e"); }

    // Declared first, so it is constructed before the scheduler and the handler and destroyed
    // after them.
    FakeCloudClock m_Clock;
    std::filesystem::path m_Folder;
    CloudJobScheduler m_Scheduler;
    CloudEventHandler m_Handler;
    RecordingListener m_Listener;
};

TEST(CloudEventListTests, LinesReadBackAsTheEventsThatWereWritten)
{
    InitializeFileSystem();
    char pattern[] = "/tmp/deroz-cloud-lines-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;

    // Stored lines: flags, a letter in place of the number, an empty line,
    // flags without a text, and a last line without LF (not read).
    WriteText(folder / "stored", "(2){\"a\":1}\n(x){\"b\":2}\n\n{\"c\":3}\n(5)\n{\"unfinished\":1}");
    EventList list;
    // At eight bytes even the first stored line, "(2){"a":1}" with its ten characters, needs more
    // than one read.
    char buffer[8];
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open((folder / "stored").c_str(), kFileOpenRead));
        // A buffer smaller than the lines: lines span reads.
        EXPECT_TRUE(list.ReadLines(file, buffer, sizeof(buffer)));
    }
    // Only digits between the parentheses count as flags, so "(x)" stays part of the text and the
    // flags are 0. The empty line gives no event, but "(5)" gives one with an empty text.
    EXPECT_EQ(LinesOf(list), (std::vector<Line>{{2, "{\"a\":1}"}, {0, "(x){\"b\":2}"}, {0, "{\"c\":3}"}, {5, ""}}));

    // Texts that would split a line or take flags are written so that they
    // read back unchanged (line breaks as JSON whitespace).
    EventList written;
    AddEvent(written, "{\"a\":\n1}", 0);
    // Written without a prefix, this would read back as flags 7 and a shorter text. The writer
    // puts "(0)" in front, although flags of 0 are otherwise left out.
    AddEvent(written, "(7)looks flagged", 0);
    // CR and LF each become one space, so the pair gives two and the text keeps its length.
    AddEvent(written, "{\"r\":\r\n2}", 3);
    // Breaks past the first eight bytes, in a whole word and in the tail.
    AddEvent(written, "{\"abcdefghijk\":\r1}", 0);
    AddEvent(written, "{\"abcdefgh\":1\n}", 0);
    EngineString lines;
    written.WriteLines(lines);
    EXPECT_EQ(std::string(lines.c_str()), "{\"a\": 1}\n(0)(7)looks flagged\n(3){\"r\":  2}\n"
                                          "{\"abcdefghijk\": 1}\n{\"abcdefgh\":1 }\n");
    WriteText(folder / "written", lines.c_str());
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open((folder / "written").c_str(), kFileOpenRead));
        // The list still holds the four events of the first read. The result shows that a read
        // replaces them rather than adding to them.
        EXPECT_TRUE(list.ReadLines(file, buffer, sizeof(buffer)));
    }
    EXPECT_EQ(LinesOf(list), (std::vector<Line>{{0, "{\"a\": 1}"},
                                                {0, "(7)looks flagged"},
                                                {3, "{\"r\":  2}"},
                                                {0, "{\"abcdefghijk\": 1}"},
                                                {0, "{\"abcdefgh\":1 }"}}));

    // An empty file reads nothing.
    WriteText(folder / "empty", "");
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open((folder / "empty").c_str(), kFileOpenRead));
        // Nothing read is reported as false, and the events of the previous read are gone as well.
        EXPECT_FALSE(list.ReadLines(file, buffer, sizeof(buffer)));
    }
    EXPECT_TRUE(list.Empty());

    EventList json;
    AddEvent(json, "{\"a\":1}", 1);
    AddEvent(json, "", 0);
    AddEvent(json, "{\"b\":2}", 0);
    AddEvent(json, "{\"c\":3}", 1);
    EngineString array;
    uint64_t flagged = 0;
    // The limit counts events, not array elements. The first three are {"a":1}, the empty text and
    // {"b":2}; the empty one adds no element, so the result is 2 and {"c":3} is not reached.
    EXPECT_EQ(json.BuildJsonArray(3, array, &flagged), 2u);
    EXPECT_EQ(std::string(array.c_str()), "[{\"a\":1},{\"b\":2}]");
    EXPECT_EQ(flagged, 1u);
    // Counts the whole list, both {"a":1} and {"c":3}, while the count given with the array covers
    // just the events taken into it.
    EXPECT_EQ(json.FlushFlagCount(), 2u);
    // The events left keep their texts and flags.
    json.RemoveFirst(2);
    array.clear();
    EXPECT_EQ(json.BuildJsonArray(5, array, &flagged), 2u);
    EXPECT_EQ(std::string(array.c_str()), "[{\"b\":2},{\"c\":3}]");
    // Set afresh by each call: adding to the earlier 1 would have given 2.
    EXPECT_EQ(flagged, 1u);
    EXPECT_EQ(json.FlushFlagCount(), 1u);
    // Asking for more than the two events left empties the list.
    json.RemoveFirst(10);
    EXPECT_EQ(json.FlushFlagCount(), 0u);

    std::filesystem::remove_all(folder);
    CleanupFileSystem();
}

TEST_F(CloudEventQueueTests, FlushedBlockFilesAndNameFollowTheArchiveFormat)
{
    ASSERT_TRUE(m_Handler.Start("{\"session\":7}", 10, 1000));
    Queue("{\"a\":1}", 0, "grp");
    Queue("(paren", 0, "grp");
    // The two flags together are stored as 3, which is the prefix of the last line checked below.
    Queue("{\"b\":2}", kCloudEventFlushImmediately | kCloudEventSaveImmediately, "grp");
    DrainJobs(m_Scheduler);

    ASSERT_EQ(m_Listener.ready.size(), 1u);
    const std::string name = m_Listener.ready[0];
    const std::vector<std::string> folders = SubfolderNames(m_Folder);
    ASSERT_EQ(folders, std::vector<std::string>{name});

    // The id is the first event's second x 100000 + the sequence number;
    // the suffix the low half of the session info's hash.
    const std::string session = "{\"session\":7}";
    // Both values go in as seeds and come out as the hash, so the seeds must equal those used for
    // the block name or the suffix will differ.
    uint64_t first = 0x12345678, second = 0x12345678;
    SpookyHash::Hash128(session.data(), session.size(), &first, &second);
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), ".%08x", static_cast<uint32_t>(first));
    const std::string prefix = std::to_string(FakeCloudClock::kStartEpoch);
    // Five digits for the sequence number, as the factor 100000 leaves room for, and nine
    // characters for the dot and eight hex digits.
    ASSERT_EQ(name.size(), prefix.size() + 5 + 9);
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_EQ(name.substr(prefix.size() + 5), suffix);

    // Plain text with flags 0 has no prefix, but "(paren" starts like one and is therefore written
    // with "(0)".
    EXPECT_EQ(Events(name), "{\"a\":1}\n(0)(paren\n(3){\"b\":2}\n");
    EXPECT_EQ(ReadText(m_Folder / name / "s"), session);
    EXPECT_EQ(ReadText(m_Folder / name / "g"), "grp");
    EXPECT_FALSE(std::filesystem::exists(m_Folder / name / "d"));
    EXPECT_EQ(m_Handler.GetCurrentBlockIndex(), CloudEventHandler::kNoBlock);
}

TEST_F(CloudEventQueueTests, EventFlagsFlushOrSaveTheBlock)
{
    ASSERT_TRUE(m_Handler.Start("", 100, 1000));

    // Bit 1 alone: written at once, told as still open, still current.
    Queue("{\"saved\":1}", kCloudEventSaveImmediately);
    DrainJobs(m_Scheduler);
    ASSERT_EQ(m_Listener.opened.size(), 1u);
    EXPECT_TRUE(m_Listener.ready.empty());
    // The file is there although the block is still open, and the listener has been told of it as
    // opened, not as ready.
    EXPECT_EQ(Events(m_Listener.opened[0]), "(2){\"saved\":1}\n");
    EXPECT_NE(m_Handler.GetCurrentBlockIndex(), CloudEventHandler::kNoBlock);

    // A plain event stays in memory; bit 0 flushes the block with it.
    Queue("{\"plain\":1}");
    DrainJobs(m_Scheduler);
    EXPECT_EQ(Events(m_Listener.opened[0]), "(2){\"saved\":1}\n");
    Queue("{\"now\":1}", kCloudEventFlushImmediately);
    DrainJobs(m_Scheduler);
    // The same block that was opened becomes ready, under the same name, and no second one was
    // opened.
    ASSERT_EQ(m_Listener.ready, m_Listener.opened);
    // The line saved earlier appears once: the flush adds the two missing events without repeating
    // it.
    EXPECT_EQ(Events(m_Listener.ready[0]), "(2){\"saved\":1}\n{\"plain\":1}\n(1){\"now\":1}\n");
    EXPECT_EQ(m_Handler.GetCurrentBlockIndex(), CloudEventHandler::kNoBlock);
}

TEST_F(CloudEventQueueTests, EventsPerBlockLimitFlushes)
{
    struct Case
    {
        uint32_t limit;
        int events;
        std::vector<size_t> readySizes;
    };
    // Seven events with a limit of 3 give two full blocks and leave the seventh in an open one. A
    // limit of 0 acts like 1, so each event gets its own block.
    const std::vector<Case> cases = {{3, 7, {3, 3}}, {0, 3, {1, 1, 1}}, {1, 2, {1, 1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        // Assigned in place, because the handler keeps pointing at this same object.
        m_Listener = RecordingListener();
        ASSERT_TRUE(m_Handler.Start("", c.limit, 1000));
        for (int i = 0; i < c.events; ++i)
            Queue("{\"i\":" + std::to_string(i) + "}");
        DrainJobs(m_Scheduler);
        EXPECT_EQ(m_Listener.readySizes, c.readySizes);
        // Ends the round so that the next Start can set another limit. Stop also puts away an
        // event left in an open block, and the next round does not count it.
        ASSERT_TRUE(m_Handler.Stop());
    }
}

TEST_F(CloudEventQueueTests, FlushTimerFlushesAfterTheIntervalFromTheFirstEvent)
{
    ASSERT_TRUE(m_Handler.Start("", 100, 10));
    Queue("{\"a\":1}");
    // The block gets its first event when the job runs, so the jobs are drained before the clock
    // moves.
    DrainJobs(m_Scheduler);
    m_Handler.UpdateFlushTimer();
    m_Clock.Advance(9.9);
    m_Handler.UpdateFlushTimer();
    DrainJobs(m_Scheduler);
    EXPECT_TRUE(m_Listener.ready.empty());
    // Queued at 9.9 seconds, this event does not restart the timer. At 10 seconds both events
    // leave in one block of 2.
    Queue("{\"b\":2}");
    m_Clock.Advance(0.1);
    DrainJobs(m_Scheduler);
    m_Handler.UpdateFlushTimer();
    DrainJobs(m_Scheduler);
    ASSERT_EQ(m_Listener.readySizes, std::vector<size_t>{2});

    // A paused handler's timer waits; the pause with a flush flushes.
    Queue("{\"c\":3}");
    DrainJobs(m_Scheduler);
    ASSERT_TRUE(m_Handler.Pause(false));
    // Ten times the interval passes while paused, and the number of ready blocks still stays at 1.
    m_Clock.Advance(100);
    m_Handler.UpdateFlushTimer();
    DrainJobs(m_Scheduler);
    EXPECT_EQ(m_Listener.readySizes.size(), 1u);
    ASSERT_TRUE(m_Handler.Start("", 100, 10));
    ASSERT_TRUE(m_Handler.Pause(true));
    DrainJobs(m_Scheduler);
    EXPECT_EQ(m_Listener.readySizes, (std::vector<size_t>{2, 1}));

    // Resumed, the block's timer runs its interval again from the resume.
    ASSERT_TRUE(m_Handler.Start("", 100, 10));
    Queue("{\"d\":4}");
    DrainJobs(m_Scheduler);
    ASSERT_TRUE(m_Handler.Pause(false));
    ASSERT_TRUE(m_Handler.Start("", 100, 10));
    m_Handler.UpdateFlushTimer();
    // Nine seconds after the resume is too early, and the tenth completes the interval.
    m_Clock.Advance(9);
    m_Handler.UpdateFlushTimer();
    DrainJobs(m_Scheduler);
    EXPECT_EQ(m_Listener.readySizes.size(), 2u);
    m_Clock.Advance(1);
    m_Handler.UpdateFlushTimer();
    DrainJobs(m_Scheduler);
    EXPECT_EQ(m_Listener.readySizes, (std::vector<size_t>{2, 1, 1}));
}

TEST_F(CloudEventQueueTests, GroupChangeStartsANewBlock)
{
    ASSERT_TRUE(m_Handler.Start("", 100, 1000));
    Queue("{\"a\":1}", 0, "first");
    Queue("{\"b\":2}", 0, "first");
    Queue("{\"c\":3}", 0, "second");
    // An event without a group joins the current block instead of starting another, so it ends up
    // behind {"c":3} in the block of group "second".
    Queue("{\"d\":4}", kCloudEventFlushImmediately);
    DrainJobs(m_Scheduler);
    ASSERT_EQ(m_Listener.ready.size(), 2u);
    EXPECT_EQ(ReadText(m_Folder / m_Listener.ready[0] / "g"), "first");
    EXPECT_EQ(ReadText(m_Folder / m_Listener.ready[1] / "g"), "second");
    EXPECT_EQ(Events(m_Listener.ready[1]), "{\"c\":3}\n(1){\"d\":4}\n");

    // Made in the same second, the names differ in the id's sequence part.
    const std::string a = m_Listener.ready[0], b = m_Listener.ready[1];
    // The five digits before the dot are the sequence number and those before them the second, so
    // the first comparison covers the time and the next one the whole id.
    const size_t dot = a.find('.');
    EXPECT_EQ(a.substr(0, dot - 5), b.substr(0, dot - 5));
    EXPECT_NE(a.substr(0, dot), b.substr(0, dot));
}

TEST_F(CloudEventQueueTests, AFifthBlockDropsTheEvent)
{
    m_Listener.hold = true;
    ASSERT_TRUE(m_Handler.Start("", 100, 1000));
    for (int i = 0; i < 4; ++i)
        Queue("{\"held\":" + std::to_string(i) + "}", kCloudEventFlushImmediately);
    // The four held blocks occupy every slot. The event is still accepted by QueueEvent and is
    // lost later, when its job finds no free block.
    Queue("{\"dropped\":1}", kCloudEventFlushImmediately);
    DrainJobs(m_Scheduler);
    EXPECT_EQ(m_Listener.ready.size(), 4u);
    EXPECT_EQ(SubfolderNames(m_Folder).size(), 4u);
    EXPECT_EQ(m_Handler.GetCurrentBlockIndex(), CloudEventHandler::kNoBlock);

    // A slot given back takes events again.
    m_Handler.GetBlock(2).Reset();
    Queue("{\"taken\":1}", kCloudEventFlushImmediately);
    DrainJobs(m_Scheduler);
    EXPECT_EQ(m_Listener.ready.size(), 5u);
}

TEST_F(CloudEventQueueTests, StopSavesTheBlockWithoutOfferingIt)
{
    // Nothing current: Stop has nothing to write.
    ASSERT_TRUE(m_Handler.Start("", 100, 1000));
    ASSERT_TRUE(m_Handler.Stop());
    EXPECT_FALSE(m_Handler.Stop());
    // A stopped handler refuses the event and the reference stays with the test, which releases
    // it.
    CloudEvent* const refused = CloudEvent::Create("{}");
    EXPECT_FALSE(m_Handler.QueueEvent(refused));
    refused->Release();

    // An event still queued when Stop comes: its job saves the block, which
    // is not offered.
    ASSERT_TRUE(m_Handler.Start("", 100, 1000));
    std::atomic<bool> gate{false};
    // Blocks the scheduler until the gate opens, so the job of the event queued next is still
    // waiting when Stop is called.
    m_Scheduler.ScheduleJob([](void* flag) { static_cast<std::atomic<bool>*>(flag)->wait(false); }, &gate);
    Queue("{\"late\":1}");
    std::thread stopper([&] { EXPECT_TRUE(m_Handler.Stop()); });
    // The gate may open only once Stop has changed the state. Opened earlier, it could let the
    // event be handled by a handler that is still running, which is not the case meant here.
    while (m_Handler.GetState() != CloudEventHandler::kStopped)
        std::this_thread::yield();
    // The value is stored before the notification, since a waiter that wakes up and still reads
    // false goes back to waiting.
    gate = true;
    gate.notify_one();
    stopper.join();

    EXPECT_TRUE(m_Listener.ready.empty());
    const std::vector<std::string> folders = SubfolderNames(m_Folder);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(Events(folders[0]), "{\"late\":1}\n");
    EXPECT_EQ(m_Handler.GetCurrentBlockIndex(), CloudEventHandler::kNoBlock);
    // The saved block must give back its slot too, even though no listener was offered it.
    for (uint32_t i = 0; i < CloudEventHandler::kBlockCount; ++i)
        EXPECT_FALSE(m_Handler.GetBlock(i).inUse);
}
} // namespace
