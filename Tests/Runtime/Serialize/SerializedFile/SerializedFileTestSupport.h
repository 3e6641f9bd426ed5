/*
 * Supplies a serializable test object that records what a loader does to it, and a fixture that
 * writes, loads and cleans up such objects. A test makes sources with MakeSource, stores them
 * through a SerializedFileWriter and WriteFile, then fetches one with Load, which goes through the
 * persistent manager and a PPtr. One TransferFields template serves writing, reading, pointer
 * remapping and tree building, so these agree on the field order. The traces land in a shared
 * journal, in static members and in the loaded object itself; the statics outlive a test, so SetUp
 * resets them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"
#include "Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// Class IDs of the test classes besides the engine's own.
constexpr int32_t kTestManagerClassID = 300;
constexpr int32_t kTestAssetClassID = 301;
constexpr int32_t kTestStrippedClassID = 302;

// What the loader did to test objects, in order ("setup <class> <instance ID> <mode>").
inline std::vector<std::string>& TestJournal()
{
    // The static sits in an inline function, so all source files that include the header share one
    // vector. It grows until SetUp clears it.
    static std::vector<std::string> journal;
    return journal;
}

// A serializable test object whose class ID is chosen by its factory. Its fields cover
// the value kinds the loader moves (numbers, a string, a byte array, pointers with and
// without the collector's 0x40 flag); the layout can be switched to an "upgraded"
// class with an added field and a float value, to force the converting read.
class TestSerializedObject : public EditorExtension
{
public:
    TestSerializedObject(const MemoryLabel label, const int32_t classID)
        : EditorExtension(label), m_TestClassID(classID), m_Bytes(label)
    {
    }

    int GetClassIDVirtual() const override { return m_TestClassID; }

    void PostLoadSetup(const int mode) override
    {
        TestJournal().push_back("setup " + std::to_string(GetClassID()) + " " + std::to_string(GetInstanceID()) + " " +
                                std::to_string(mode));
    }
    // Counted on the object instead of being journalled: the journal is a plain vector without a
    // lock.
    void PostLoadSetupThreaded() override { ++threadedSetups; }
    void CheckConsistency() override { TestJournal().push_back("check " + std::to_string(GetInstanceID())); }
    // The constructor leaves m_Added at 0 while Reset makes it 77, so the value after a load tells
    // whether Reset ran and no stored field replaced it.
    void Reset() override { m_Added = 77; }

    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferBinaryRead(BinaryReadTransfer& transfer) override
    {
        // Flags and resource images are noted before onRead runs, so the callback finds them
        // filled in while the serialized fields still hold their values from before the read.
        lastReadFlags = transfer.GetFlags();
        CachedReader& reader = transfer.GetCachedReader();
        for (int slot = 0; slot < 3; ++slot)
        {
            seenImages[slot] = reader.GetResourceImage(slot);
        }
        if (onRead)
        {
            onRead(*this);
        }
        TransferFields(transfer);
    }
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override
    {
        // This read neither notes the resource images nor calls onRead; a test that relies on
        // those needs data in native byte order.
        lastReadFlags = transfer.GetFlags();
        TransferFields(transfer);
    }
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override
    {
        ++typeTreeBuilds;
        // TransferFields names only the members, so the root node is opened and closed here.
        // TransferTypeTreeRead asks for the same root name and class name.
        transfer.BeginTransfer(CommonString::kBase, GetClassName(), this, kNoTransferMetaFlags);
        TransferFields(transfer);
        transfer.EndTransfer();
    }
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override
    {
        lastReadFlags = transfer.GetFlags();
        ConversionFunction converter = nullptr;
        // EndTransfer may only follow a BeginTransfer that found the root. When the root is absent
        // no field is touched and the object keeps its values.
        if (transfer.BeginTransfer(CommonString::kBase, GetClassName(), &converter, true) !=
            TypeTreeReadTransfer::kFieldAbsent)
        {
            TransferFields(transfer);
            transfer.EndTransfer();
        }
    }

    // The order of these calls is the stored layout. Plain binary data carries no field names, so
    // moving a call changes the bytes written and what older bytes are read as.
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        // With the switch on, data written in the plain layout has no m_Added, and its integer
        // m_Value is asked for as a float under the same name. The result goes to m_ValueAsFloat;
        // m_Value is left alone.
        if (upgradedLayout)
        {
            transfer.Transfer(m_Added, "m_Added");
            transfer.Transfer(m_ValueAsFloat, "m_Value");
        }
        else
        {
            transfer.Transfer(m_Value, "m_Value");
        }
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_Bytes, "m_Bytes");
        // A byte array can end at any offset: 5 bytes after a 4-byte count end at 9, and aligning
        // moves the pointers that follow to 12.
        transfer.Align();
        transfer.Transfer(m_Followed, "m_Followed", kMetaFlagFollowReference);
        transfer.Transfer(m_Plain, "m_Plain");
    }

    // One switch for all objects, sources included. Set it between writing and loading to have the
    // file and the class disagree.
    static inline bool upgradedLayout = false;
    static inline int typeTreeBuilds = 0;
    // Called by the native binary read only. It may capture locals of a test, so TearDown empties
    // it before the next test can call it.
    static inline std::function<void(TestSerializedObject&)> onRead;

    int32_t m_TestClassID;
    int32_t m_Value = 0;
    float m_ValueAsFloat = 0.0f;
    int32_t m_Added = 0;
    float m_Scale = 0.0f;
    EngineString m_Text;
    dynamic_array<uint8_t> m_Bytes;
    PPtr<Object> m_Followed;
    PPtr<Object> m_Plain;

    int threadedSetups = 0;
    uint32_t lastReadFlags = 0;
    // Borrowed pointers, noted during the native binary read; the object does not free them.
    ResourceImage* seenImages[3] = {};
};

// The class ID is a template argument because the factory is registered as a plain function, with
// no place for extra data: ProduceTestSerializedObject<4> builds an object that reports class ID
// 4.
template <int32_t ClassID>
Object* ProduceTestSerializedObject(const MemoryLabel label, CreationMode)
{
    void* memory = DEROZ_MALLOC(label, sizeof(TestSerializedObject));
    return new (memory) TestSerializedObject(label, ClassID);
}

// The engine's scene classes that the loader's bucket order names, with their bases,
// plus the test classes.
inline void RegisterSerializeTestClasses()
{
    // A base registered here comes before the classes that name it in their second argument: 9
    // before 6, and 53 before 58. Keep that order when adding rows. The size is the same
    // throughout, since all the factories build a TestSerializedObject.
    EditorExtension::RegisterClassInfo();
    Object::RegisterClass(1, 18, "GameObject", sizeof(TestSerializedObject), &ProduceTestSerializedObject<1>, false);
    Object::RegisterClass(2, 18, "Component", sizeof(TestSerializedObject), nullptr, true);
    Object::RegisterClass(4, 2, "Transform", sizeof(TestSerializedObject), &ProduceTestSerializedObject<4>, false);
    Object::RegisterClass(8, 2, "Behaviour", sizeof(TestSerializedObject), nullptr, true);
    Object::RegisterClass(9, 0, "GameManager", sizeof(TestSerializedObject), nullptr, true);
    Object::RegisterClass(6, 9, "GlobalGameManager", sizeof(TestSerializedObject), nullptr, true);
    Object::RegisterClass(50, 2, "Rigidbody2D", sizeof(TestSerializedObject), &ProduceTestSerializedObject<50>, false);
    Object::RegisterClass(53, 8, "Collider2D", sizeof(TestSerializedObject), nullptr, true);
    Object::RegisterClass(58, 53, "CircleCollider2D", sizeof(TestSerializedObject), &ProduceTestSerializedObject<58>,
                          false);
    Object::RegisterClass(95, 8, "Animator", sizeof(TestSerializedObject), &ProduceTestSerializedObject<95>, false);
    Object::RegisterClass(114, 8, "MonoBehaviour", sizeof(TestSerializedObject), &ProduceTestSerializedObject<114>,
                          false);
    Object::RegisterClass(223, 8, "Canvas", sizeof(TestSerializedObject), &ProduceTestSerializedObject<223>, false);
    Object::RegisterClass(224, 4, "RectTransform", sizeof(TestSerializedObject), &ProduceTestSerializedObject<224>,
                          false);
    Object::RegisterClass(kTestManagerClassID, 6, "TestManager", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kTestManagerClassID>, false);
    Object::RegisterClass(kTestAssetClassID, 18, "TestAsset", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kTestAssetClassID>, false);
    // Known to the registry but stripped of its factory.
    Object::RegisterClass(kTestStrippedClassID, 18, "TestStripped", sizeof(TestSerializedObject), nullptr, false);
}

// A fresh object model, file-system registry, asynchronous reader and persistent
// manager per test, with a temporary folder on disk and the error log captured.
class SerializedFileTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        InitializeFileSystem();
        RegisterAsyncReadFileAdapter();
        CreateAsyncReadManager();
        InstallPersistentPointerHooks();
        CreatePathNamePersistentManager();
        TestJournal().clear();
        // These statics keep their values between tests of one process, so they are set back
        // before the test body runs.
        TestSerializedObject::upgradedLayout = false;
        TestSerializedObject::typeTreeBuilds = 0;
        TestSerializedObject::onRead = nullptr;
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/deroz-serialize-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The capture starts last, so messages logged while the managers are created do not show
        // up in ErrorCount or Errors.
        m_Log = std::make_unique<ErrorLogCapture>();
    }

    void TearDown() override
    {
        // Ending the capture first removes the log callback before the objects and managers are
        // taken down.
        m_Log.reset();
        // The sources are deleted while the persistent manager and the object model still exist;
        // both go away further down.
        for (Object* object : m_Sources)
        {
            Object::DeleteLocked(object);
        }
        m_Sources.clear();
        DestroyPersistentManager();
        // Empty hook sets replace those installed by SetUp or by the test, so that none stays
        // behind for the next test.
        SetPersistentPointerHooks(PersistentPointerHooks{});
        SetSerializedScriptHooks(SerializedScriptHooks{});
        TestSerializedObject::upgradedLayout = false;
        TestSerializedObject::onRead = nullptr;
        ObjectModelTest::TearDown();
        UnregisterAsyncReadFileAdapter();
        CleanupFileSystem();
        // The overload with an error code does not throw, and the code is ignored: a folder that
        // cannot be removed does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    void RegisterClasses() override
    {
        RegisterClassCallbacks(1, &RegisterSerializeTestClasses, nullptr, nullptr, nullptr);
    }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // A registered runtime object to write; deleted when the test ends.
    TestSerializedObject& MakeSource(const int32_t classID, const int32_t value = 0)
    {
        // The cast below relies on the factories above, which all build a TestSerializedObject, so
        // classID must be one registered with a factory.
        Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        auto* source = static_cast<TestSerializedObject*>(object);
        source->m_Value = value;
        m_Sources.push_back(object);
        return *source;
    }

    std::string WriteFile(const std::string& name, SerializedFileWriter& writer)
    {
        const std::string path = PathOf(name);
        // EXPECT is used because ASSERT macros need a function returning void. After a failed
        // write the path is still returned and the test goes on.
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        return path;
    }

    static bool WriteBytes(const std::string& path, const dynamic_array<uint8_t>& bytes)
    {
        return WriteBytesToFile(bytes.data(), bytes.size(), path);
    }

    static TestSerializedObject* Load(const std::string& path, const int64_t localIdentifier)
    {
        // The path and local identifier are first turned into an instance ID; converting the
        // pointer to Object* then resolves that ID. The dynamic_cast gives null both when nothing
        // was resolved and when the object is of another type.
        const int32_t instanceID =
            GetPersistentManager().GetInstanceIDFromPathAndLocalID(path.c_str(), localIdentifier);
        PPtr<Object> pointer;
        pointer.SetInstanceID(instanceID);
        return dynamic_cast<TestSerializedObject*>(static_cast<Object*>(pointer));
    }

    size_t ErrorCount(const std::string& message) const { return m_Log->Count(message); }
    const std::vector<std::string>& Errors() const { return m_Log->Messages(); }
    void ClearErrors() { m_Log->Clear(); }

    std::string m_Folder;
    std::vector<Object*> m_Sources;
    std::unique_ptr<ErrorLogCapture> m_Log;
};
