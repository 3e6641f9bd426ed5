/*
 * Runs script-field transfers over plain byte vectors, so a test can compare streams, type trees
 * and command lists directly. Objects go out through the binary write and come back through a
 * plain read, or through a converting read guided by a stored type tree. These paths share one
 * script cache per class, kept by the fixture from first use until teardown. A separate byte
 * builder spells out the streams a test expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/ScriptFields/ScriptCommandCache.h"
#include "Runtime/Serialize/ScriptFields/TransferScriptFields.h"
#include "Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestImage.h"

// The runtime with the test scripts, a script cache per class (released at the
// end of the test) and the transfers run over whole byte vectors, on top of
// the fixture Base.
template <class Base>
class ScriptFieldTestOn : public Base
{
protected:
    // The runtime has to be up before the test image registers its classes with it. The callback
    // journal is shared between tests, so it is emptied here; otherwise entries from an earlier
    // test would show up in this one's order checks.
    void SetUp() override
    {
        Base::SetUp();
        ScriptingInitializeRuntime();
        ScriptFieldTests::RegisterScriptFieldTestImage();
        ScriptFieldTests::CallbackJournal().clear();
        RegisterNumericConverters();
    }

    // Undoes the setup from the inside out: caches are released while the base fixture is still
    // set up, and the GUI module and converters are reset so that the next test does not inherit
    // them.
    void TearDown() override
    {
        for (MonoScriptCache* cache : m_Caches)
            cache->Release();
        m_Caches.clear();
        SetIIMGUI(nullptr);
        ClearConverters();
        Base::TearDown();
    }

    // Looks the class up by pointer and creates a cache only on the first request. The fixture
    // owns the result, so callers must not release it. The pointer stays valid when the vector
    // grows, because the vector holds pointers rather than caches.
    MonoScriptCache* CacheFor(ManagedClass* klass)
    {
        for (MonoScriptCache* cache : m_Caches)
        {
            if (cache->GetClass() == klass)
                return cache;
        }
        m_Caches.push_back(CreateMonoScriptCache(klass));
        return m_Caches.back();
    }

    // An instance without its managed constructor run: every field zero or null.
    template <class T>
    static T* New()
    {
        return static_cast<T*>(ScriptingObjectNew(T::s_Class));
    }

    std::vector<uint8_t> Write(ScriptingObject object, ManagedClass* klass, const uint32_t options = 0)
    {
        BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
        BinaryWriteTransfer transfer(options);
        transfer.GetCachedWriter().Init(&cache);
        TransferScriptFields(transfer, object, klass, CacheFor(klass));
        // Ending the writer comes before the length is taken, so that the length and blocks read
        // below cover the finished stream.
        transfer.GetCachedWriter().End();
        // The block cache is local to this call, so its contents are copied into one contiguous
        // vector for the caller.
        std::vector<uint8_t> bytes(static_cast<size_t>(cache.GetFileLength()));
        MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        reader.DirectRead(bytes.data(), 0, bytes.size());
        return bytes;
    }

    // Reads the bytes into the object; answers where the read ended.
    template <class ReadTransfer>
    uint64_t Read(const std::vector<uint8_t>& bytes, ScriptingObject object, ManagedClass* klass,
                  const uint32_t options = 0, const size_t blockSize = 256)
    {
        // The block size is a parameter so that a test can choose small blocks and make values
        // cross block boundaries.
        TestBlocks blocks(bytes, blockSize);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        ReadTransfer transfer(options);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        TransferScriptFields(transfer, object, klass, CacheFor(klass));
        return transfer.GetCachedReader().End();
    }

    // The script's tree under the root a script component opens.
    void BuildTree(ManagedClass* klass, ScriptingObject instance, TypeTree& tree)
    {
        TypeTreeBuildTransfer transfer(tree, kTransferOptionsNone);
        // The root node is opened by hand around the script's fields. ReadConverted opens a root
        // of the same name and type, so the two must be changed together.
        transfer.BeginTransfer(CommonString::kBase, "MonoBehaviour", nullptr, kNoTransferMetaFlags);
        TransferScriptFields(transfer, instance, klass, CacheFor(klass));
        transfer.EndTransfer();
    }

    std::string DumpTree(ManagedClass* klass, ScriptingObject instance)
    {
        TypeTree tree;
        BuildTree(klass, instance, tree);
        return DumpTypeTree(tree);
    }

    // Reads bytes written with the stored tree's layout into the object
    // through the converting read.
    void ReadConverted(const TypeTree& storedTree, const std::vector<uint8_t>& bytes, ScriptingObject object,
                       ManagedClass* klass, const uint32_t options = 0)
    {
        TestBlocks blocks(bytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        TypeTreeReadTransfer transfer;
        transfer.Setup(storedTree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        transfer.BeginTransfer(CommonString::kBase, "MonoBehaviour", nullptr, true);
        TransferScriptFields(transfer, object, klass, CacheFor(klass));
        transfer.EndTransfer();
        transfer.GetCachedReader().End();
    }

    // Writes the object and reads it back into another of the target class
    // through the converting read: data of an older layout of a script.
    void ReadAsOtherLayout(ScriptingObject stored, ManagedClass* storedClass, ScriptingObject target,
                           ManagedClass* targetClass, const uint32_t options = 0)
    {
        TypeTree tree;
        BuildTree(storedClass, stored, tree);
        // The tree and the bytes both come from the same stored object, so they describe one
        // layout. The options reach only the read; the write uses its default of 0.
        ReadConverted(tree, Write(stored, storedClass), target, targetClass, options);
    }

    // The names of a list's commands ("callback" for a callback command); the
    // children of nested commands are indented under their parent.
    static std::vector<std::string> CommandNames(const ScriptFieldCommandArray& commands)
    {
        std::vector<std::string> names;
        // A stack with the number of direct children still to come for each open parent; its depth
        // gives the indent. With child counts 2, 0, 0, 0 the first name has no indent, the next
        // two have two spaces, and the fourth has none again.
        std::vector<int32_t> open;
        for (const ScriptFieldCommand& command : commands)
        {
            const std::string indent(2 * open.size(), ' ');
            if (!open.empty())
                --open.back();
            const ScriptFieldCommandPayload& payload = command.payload;
            names.push_back(indent + (payload.info.name != nullptr ? payload.info.name : "callback"));
            if (payload.childCount > 0)
                open.push_back(payload.childCount);
            // One command can finish several levels at once. A last child with children of its own
            // leaves a zero beneath it on the stack, which is popped only after its own count runs
            // out, so the grandchildren keep their deeper indent.
            while (!open.empty() && open.back() == 0)
                open.pop_back();
        }
        return names;
    }

    const ScriptFieldCommandArray& ListFor(ManagedClass* klass, const ScriptCommandKey key)
    {
        bool depthErrorReported = false;
        const ScriptFieldCommandArray* const list = GetScriptCommandList(CacheFor(klass), key, depthErrorReported);
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // The offset counts bytes from the start of the object. T is deduced from the value and must
    // match the field's width: a plain int passed for a 16-bit field would also overwrite the two
    // bytes after it.
    template <class T>
    static void SetField(ScriptingObject object, const int offset, const T& value)
    {
        std::memcpy(reinterpret_cast<uint8_t*>(object) + offset, &value, sizeof(T));
    }

    static System::String* Text(const char* text) { return System::String::NewUtf8(text); }
    static std::string Utf8(const System::String* text)
    {
        char buffer[1024];
        ManagedStringToUtf8(text, buffer, sizeof(buffer));
        return buffer;
    }

    // The element class is passed in because types such as int32_t carry no managed class; its
    // element size must match T. An empty vector gives an array of length zero, not null.
    template <class T>
    static ScriptFieldTests::ArrayOf<T>* NewArray(const std::vector<T>& values, ManagedClass* elementClass)
    {
        auto* const array =
            ScriptFieldTests::ArrayOf<T>::From(System::Array::New(elementClass, static_cast<uintptr_t>(values.size())));
        for (size_t index = 0; index < values.size(); ++index)
            array->Data()[index] = values[index];
        return array;
    }

    // The list's constructor is not run, so Add starts from zeroed fields. An empty vector gives a
    // list without elements, not null.
    template <class T>
    static ScriptFieldTests::List<T>* NewList(const std::vector<T>& values)
    {
        auto* const list =
            static_cast<ScriptFieldTests::List<T>*>(ScriptingObjectNew(ScriptFieldTests::List<T>::s_Class));
        for (const T& value : values)
            list->Add(value);
        return list;
    }

    static constexpr ScriptCommandKey kReadKey{kScriptTransferBinaryRead, 0};
    static constexpr ScriptCommandKey kWriteKey{kScriptTransferBinaryWrite, 0};
    static constexpr ScriptCommandKey kTypeTreeKey{kScriptTransferTypeTreeBuild, 0};
    static constexpr ScriptCommandKey kConvertingReadKey{kScriptTransferTypeTreeRead, 0};
    static constexpr ScriptCommandKey kRemapKey{kScriptTransferPPtrRemap, 1};

private:
    std::vector<MonoScriptCache*> m_Caches;
};

using ScriptFieldTest = ScriptFieldTestOn<::testing::Test>;

// Little-endian (or, with Big, big-endian) byte strings for expected streams.
class StreamBytes
{
public:
    // The width of T decides how many bytes are appended, so Value(1) adds four. On a
    // little-endian host an int16_t of 0x0102 becomes 02 01, or 01 02 after Big.
    template <class T>
    StreamBytes& Value(const T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (size_t index = 0; index < sizeof(T); ++index)
            m_Bytes.push_back(m_BigEndian ? raw[sizeof(T) - 1 - index] : raw[index]);
        return *this;
    }
    StreamBytes& Raw(const std::vector<uint8_t>& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Adds the characters alone, with no length or terminator; a caller that needs a length prefix
    // or padding adds it with Value and Align.
    StreamBytes& Text(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Pads with zeros to a multiple of four, counted from the start of this builder: 5 bytes
    // become 8, while 8 stay 8.
    StreamBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // Affects only values appended afterwards, and stays on for the rest of the builder's life.
    StreamBytes& Big()
    {
        m_BigEndian = true;
        return *this;
    }
    // The reference lives only as long as the builder, so copy the bytes when the builder is a
    // temporary.
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_BigEndian = false;
};
