#include <gtest/gtest.h>

#include <string>

#include "Runtime/Serialize/Persistent/IDCollectorFunctor.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

namespace
{
using ReferenceCollectorTests = SerializedFileTest;
}

// A: followed -> B, plain -> C.  B: followed -> A (a cycle), plain -> D.
// E: followed -> C, plain -> A.  F: followed -> an object destroyed since.
TEST_F(ReferenceCollectorTests, FollowsFlaggedPointersIntoFilesAndWalksEachObjectOnce)
{
    SerializedFileWriter writer({});
    TestSerializedObject& a = MakeSource(kTestAssetClassID, 1);
    TestSerializedObject& b = MakeSource(kTestAssetClassID, 2);
    TestSerializedObject& c = MakeSource(kTestAssetClassID, 3);
    TestSerializedObject& d = MakeSource(kTestAssetClassID, 4);
    TestSerializedObject& e = MakeSource(kTestAssetClassID, 5);
    a.m_Followed = &b;
    a.m_Plain = &c;
    b.m_Followed = &a;
    b.m_Plain = &d;
    e.m_Followed = &c;
    e.m_Plain = &a;
    int64_t localIdentifier = 1;
    for (TestSerializedObject* source : {&a, &b, &c, &d, &e})
    {
        writer.AddObject(*source, localIdentifier++);
    }
    const std::string path = WriteFile("graph.assets", writer);
    const auto id = [&path](const int64_t local)
    { return GetPersistentManager().GetInstanceIDFromPathAndLocalID(path.c_str(), local); };

    TestSerializedObject* root = Load(path, 1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Object::IDToPointer(id(2)), nullptr);
    InstanceIDSet collected;
    CollectReferencedObjects(root, collected);
    EXPECT_EQ(collected, (InstanceIDSet{id(1), id(2)}));
    // Reaching B loaded it from its file.
    EXPECT_NE(Object::IDToPointer(id(2)), nullptr);
    EXPECT_EQ(Object::IDToPointer(id(4)), nullptr);

    // C is collected through E's flagged pointer although A's plain pointer skips it;
    // the set is added to, not cleared.
    CollectReferencedObjects(Load(path, 5), collected);
    EXPECT_EQ(collected, (InstanceIDSet{id(1), id(2), id(3), id(5)}));

    TestSerializedObject& f = MakeSource(kTestAssetClassID);
    TestSerializedObject& gone = MakeSource(kTestAssetClassID);
    f.m_Followed = &gone;
    DestroyObjectNow(&gone);
    m_Sources.pop_back();
    InstanceIDSet alone;
    CollectReferencedObjects(&f, alone);
    EXPECT_EQ(alone, InstanceIDSet{f.GetInstanceID()});

    // A pointer without the flag is returned as it is and not followed.
    IDCollectorFunctor functor(alone);
    EXPECT_EQ(functor.GenerateInstanceID(id(4), kNoTransferMetaFlags), id(4));
    EXPECT_EQ(alone.size(), 1u);
}
