/*
 * Puts two threads to work on one PersistentManager. Both files are written and all instance IDs
 * fetched before the second thread starts, so the threads share ID lists that no longer change.
 * The loader walks one list upwards in batches while the main thread walks the same list
 * downwards, taking an object of the other file in each round. The totals are checked only after
 * the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Serialize/Persistent/LoadProgress.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

namespace
{

using LoadingThreadTests = SerializedFileTest;

constexpr int kObjectsPerFile = 120;
// Has to divide kObjectsPerFile, since the loader passes a full kBatch each time: 120 / 8 gives 15
// batches, the last starting at index 112.
constexpr int kBatch = 8;

} // namespace

// The loading thread reads batches of one file into the queue while the main thread
// dereferences pointers into both files, integrating what is ready, reading the rest
// itself and flushing the queue. Every object ends up read once and set up once.
TEST_F(LoadingThreadTests, LoadingThreadReadsWhileTheMainThreadDereferences)
{
    std::vector<std::string> paths;
    for (const char* name : {"streamed.assets", "onDemand.assets"})
    {
        SerializedFileWriter writer({});
        std::vector<TestSerializedObject*> sources;
        for (int index = 0; index < kObjectsPerFile; ++index)
        {
            sources.push_back(&MakeSource(kTestAssetClassID, index));
        }
        // Each object refers to the next one and the last to none, so reading an object meets a
        // reference whose target may still be unread.
        for (int index = 0; index + 1 < kObjectsPerFile; ++index)
        {
            sources[index]->m_Followed = sources[index + 1];
        }
        // Local identifiers start at 1 and values at 0, so a position in the ID list equals the
        // value: streamed[5] is local 6 with m_Value 5.
        for (int index = 0; index < kObjectsPerFile; ++index)
        {
            writer.AddObject(*sources[index], index + 1);
        }
        paths.push_back(WriteFile(name, writer));
    }

    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> streamed;
    std::vector<int32_t> onDemand;
    for (int64_t local = 1; local <= kObjectsPerFile; ++local)
    {
        streamed.push_back(manager.GetInstanceIDFromPathAndLocalID(paths[0].c_str(), local));
        onDemand.push_back(manager.GetInstanceIDFromPathAndLocalID(paths[1].c_str(), local));
    }

    std::atomic<bool> loaderDone{false};
    std::thread loader(
        [&]
        {
            for (size_t first = 0; first < streamed.size(); first += kBatch)
            {
                LoadProgress progress;
                manager.ReadObjectsIntoQueue(streamed.data() + first, kBatch, progress);
                // The loading thread's own lookups never integrate.
                EXPECT_NE(manager.FindObjectThreadSafe(streamed[first]), nullptr);
            }
            loaderDone.store(true);
        });

    for (int round = 0; round < kObjectsPerFile; ++round)
    {
        PPtr<Object> toOnDemand;
        toOnDemand.SetInstanceID(onDemand[round]);
        auto* loaded = dynamic_cast<TestSerializedObject*>(static_cast<Object*>(toOnDemand));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_Value, round);

        PPtr<Object> toStreamed;
        // Round 0 asks for streamed[119], the last object the loader reaches; the final round asks
        // for streamed[0], part of its first batch.
        toStreamed.SetInstanceID(streamed[kObjectsPerFile - 1 - round]);
        auto* streamedObject = dynamic_cast<TestSerializedObject*>(static_cast<Object*>(toStreamed));
        ASSERT_NE(streamedObject, nullptr);
        EXPECT_EQ(streamedObject->m_Value, kObjectsPerFile - 1 - round);
    }
    loader.join();
    EXPECT_TRUE(loaderDone.load());
    // The main thread has dereferenced every object by now, so this flush must not set up any of
    // them a second time.
    manager.FlushObjectQueue();

    for (const std::vector<int32_t>* ids : {&streamed, &onDemand})
    {
        for (size_t index = 0; index < ids->size(); ++index)
        {
            auto* object = dynamic_cast<TestSerializedObject*>(Object::IDToPointer((*ids)[index]));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->m_Value, static_cast<int32_t>(index));
            EXPECT_EQ(object->threadedSetups, 1);
        }
    }
    // One entry for each object, 2 * 120 = 240; a repeated setup would make the journal longer.
    EXPECT_EQ(TestJournal().size(), 2u * kObjectsPerFile);
    EXPECT_TRUE(Errors().empty());
}
