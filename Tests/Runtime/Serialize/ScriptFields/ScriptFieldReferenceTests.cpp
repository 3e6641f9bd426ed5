/*
 * Follows references to engine objects through the stream and back to the managed wrapper. Each
 * test starts from one engine object bound to a Texture2D wrapper, which the fixture makes anew.
 * The tests cover plain instance identifiers, the file and path identifiers of serialized files,
 * and the converting read from another layout. A reference that names no object, or one whose
 * wrapper class does not fit the field, must end as null in each kind of read tested for it.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldObjectTest.h"

namespace
{
using namespace ScriptFieldTests;

// References to engine objects: the wrapper's instance identifier goes into
// the stream, and a read stores the wrapper of the object it names.
class ScriptFieldReferenceTests : public ScriptFieldObjectTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since NewWrappedObject creates a registered engine object
        // and binds a wrapper to it.
        ScriptFieldObjectTest::SetUp();
        m_Wrapper = NewWrappedObject(Texture2D::s_Class, &m_Object);
    }

    Object* m_Object = nullptr;
    ScriptingObject m_Wrapper = nullptr;
};

TEST_F(ScriptFieldReferenceTests, ReferencesWriteTheInstanceIDAndReadBackTheWrapper)
{
    ReferenceScript* const script = New<ReferenceScript>();
    script->m_Texture = static_cast<Texture2D*>(m_Wrapper);
    const int32_t instanceID = m_Object->GetInstanceID();
    const std::vector<uint8_t> bytes = Write(script, ReferenceScript::s_Class);
    // A reference takes 12 bytes, a 32-bit instance identifier and a 64-bit zero. The stream is
    // m_Texture, a null m_Clip and the count 0 of m_Clips, 12 + 12 + 4 = 28 bytes.
    EXPECT_EQ(bytes, StreamBytes()
                         .Value<int32_t>(instanceID)
                         .Value<int64_t>(0)
                         .Value<int32_t>(0)
                         .Value<int64_t>(0)
                         .Value<int32_t>(0)
                         .Bytes());

    ReferenceScript* const copy = New<ReferenceScript>();
    Read<BinaryReadTransfer>(bytes, copy, ReferenceScript::s_Class);
    // The same wrapper is expected, not an equal one: the read finds the live object by its
    // identifier and takes the wrapper bound to it.
    EXPECT_EQ(copy->m_Texture, script->m_Texture);
    EXPECT_EQ(copy->m_Clip, nullptr);
}

TEST_F(ScriptFieldReferenceTests, AnObjectOfAnotherClassOrNoObjectReadsAsNull)
{
    const int32_t instanceID = m_Object->GetInstanceID();
    // m_Texture names nothing; m_Clip and both clip elements name the texture.
    const std::vector<uint8_t> bytes = StreamBytes()
                                           .Value<int32_t>(instanceID + 1000)
                                           .Value<int64_t>(0)
                                           .Value<int32_t>(instanceID)
                                           .Value<int64_t>(0)
                                           .Value<int32_t>(2)
                                           .Value<int32_t>(instanceID)
                                           .Value<int64_t>(0)
                                           .Value<int32_t>(0)
                                           .Value<int64_t>(0)
                                           .Bytes();
    ReferenceScript* const script = New<ReferenceScript>();
    // The field starts with a clip, so the null below proves that a mismatched reference
    // overwrites the old value.
    script->m_Clip = static_cast<AudioClip*>(ScriptingObjectNew(AudioClip::s_Class));
    Read<BinaryReadTransfer>(bytes, script, ReferenceScript::s_Class);
    EXPECT_EQ(script->m_Texture, nullptr);
    EXPECT_EQ(script->m_Clip, nullptr) << "a Texture2D in an AudioClip field";
    // References that resolve to null still count as elements. The first element names the texture
    // and the second has identifier 0.
    ASSERT_EQ(script->m_Clips->Length(), 2);
    EXPECT_EQ(script->m_Clips->Data()[0], nullptr);
    EXPECT_EQ(script->m_Clips->Data()[1], nullptr);
}

TEST_F(ScriptFieldReferenceTests, SerializedFilesStoreFileAndPathIdentifiers)
{
    PersistentPointerHooks hooks;
    // A reversible mapping: instance 8 would become file 2, path 8000, and 8000 / 1000 gives 8
    // again. Instance 0 maps to 0 and 0, so null stays null.
    hooks.instanceIDToLocalIdentifier = [](const int32_t instanceID) {
        return PPtrFileIdentifier{instanceID != 0 ? 2 : 0, instanceID != 0 ? int64_t(instanceID) * 1000 : 0};
    };
    hooks.localIdentifierToInstanceID = [](const PPtrFileIdentifier& identifier)
    { return identifier.m_FileID == 2 ? static_cast<int32_t>(identifier.m_PathID / 1000) : 0; };
    SetPersistentPointerHooks(hooks);

    ReferenceScript* const script = New<ReferenceScript>();
    script->m_Texture = static_cast<Texture2D*>(m_Wrapper);
    const std::vector<uint8_t> bytes = Write(script, ReferenceScript::s_Class, kTransferOptionSerializedFile);
    // m_Texture is first in the stream, and its 4-byte file identifier is followed directly by the
    // 8-byte path identifier.
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(head, StreamBytes().Value<int32_t>(2).Value<int64_t>(int64_t(m_Object->GetInstanceID()) * 1000).Bytes());

    ReferenceScript* const copy = New<ReferenceScript>();
    // The read needs the same option as the write, so that the pair goes through
    // localIdentifierToInstanceID and is not taken for an instance identifier.
    Read<BinaryReadTransfer>(bytes, copy, ReferenceScript::s_Class, kTransferOptionSerializedFile);
    EXPECT_EQ(copy->m_Texture, script->m_Texture);
}
TEST_F(ScriptFieldReferenceTests, TheConvertingReadStoresNullForNoObjectOrAnotherClass)
{
    StoredReferenceScript* const stored = New<StoredReferenceScript>();
    stored->m_Clip = static_cast<Texture2D*>(m_Wrapper);
    ReferenceScript* const target = New<ReferenceScript>();
    // Both target fields start non-null, so each null below must have been stored by the read.
    target->m_Texture = static_cast<Texture2D*>(m_Wrapper);
    target->m_Clip = static_cast<AudioClip*>(ScriptingObjectNew(AudioClip::s_Class));
    ReadAsOtherLayout(stored, StoredReferenceScript::s_Class, target, ReferenceScript::s_Class);
    EXPECT_EQ(target->m_Texture, nullptr) << "stored as m_FileID 0";
    EXPECT_EQ(target->m_Clip, nullptr) << "a Texture2D in an AudioClip field";

    // The second pass reuses both scripts. The target's m_Texture is null after the first pass, so
    // the wrapper can only come from this read.
    stored->m_Texture = static_cast<Texture2D*>(m_Wrapper);
    ReadAsOtherLayout(stored, StoredReferenceScript::s_Class, target, ReferenceScript::s_Class);
    EXPECT_EQ(target->m_Texture, m_Wrapper);
}
} // namespace
