/*
 * Exercises the script bindings for bit streams and network view identifiers directly, with no
 * script running and no peer connected. Stream tests wrap a native recording stream in a managed
 * one, call the managed methods and compare the log or the changed variables. Identifier tests
 * resolve internal calls by name and pass them plain native identifiers. Questions about ownership
 * and lookup go to whichever network manager is installed globally, so a test installs its own
 * first and the fixture removes it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Network/BitStream.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/ScriptBitStream.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/LogCapture.h"
#include "Support/ManagedExceptionCapture.h"

namespace
{
// Records what a writing stream is given; a reading stream hands out the
// values queued in it.
class RecordingBitStream final : public ScriptBitStream
{
public:
    explicit RecordingBitStream(const bool reading) : m_Reading(reading) {}

    bool IsReading() const override { return m_Reading; }
    void SerializeBool(bool& value) override
    {
        // The value travels as a float, so true is logged as "bool 1.000000", and on reading every
        // queued number except 0 becomes true.
        Move(value ? 1.0f : 0.0f, "bool", [&](float v) { value = v != 0; });
    }
    void SerializeChar(uint16_t& value) override
    {
        Move(value, "char", [&](float v) { value = uint16_t(v); });
    }
    void SerializeShort(int16_t& value) override
    {
        Move(value, "short", [&](float v) { value = int16_t(v); });
    }
    void SerializeInt(int32_t& value) override
    {
        // Going through float keeps whole numbers exact only up to 16777216, so larger test values
        // would be rounded in the log and when read back.
        Move(float(value), "int", [&](float v) { value = int32_t(v); });
    }
    void SerializeFloat(float& value, const float maxDelta) override
    {
        // The tolerance becomes part of the logged kind, which lets a test check that it was
        // passed through: 0.25 with a maxDelta of 0.5 is logged as "float~0.500000 0.250000".
        Move(value, "float~" + std::to_string(maxDelta), [&](float v) { value = v; });
    }
    void SerializeViewID(NetworkViewID& value) override
    {
        // Only the id member is logged or taken from the queue. A read identifier gets the fixed
        // values 1 and 0 around it, whatever the variable held before.
        Move(float(value.id), "view", [&](float v) { value = NetworkViewID{1, uint32_t(v), 0}; });
    }
    void SerializeString(EngineString& value) override
    {
        // Strings bypass Move and the float queue. The text is logged in both directions, and
        // before the replacement, so a reading stream logs what the caller passed in.
        written.push_back("string " + std::string(value.c_str()));
        if (m_Reading)
            value = "read back";
    }

    // Filled when reading too, but then with the bare kind, except for strings, which log their
    // old text.
    std::vector<std::string> written;
    // Consumed from the front, one entry per value, so a vector needs three entries in x, y, z
    // order.
    std::vector<float> toRead;

private:
    // Common path of the numeric kinds. Writing logs kind and value and never calls store, so the
    // caller's variable stays as it is; reading logs the kind and hands store the next queued
    // number, or 0 once the queue is empty.
    template <class Store>
    void Move(const float value, const std::string& kind, Store store)
    {
        if (!m_Reading)
        {
            written.push_back(kind + " " + std::to_string(value));
            return;
        }
        written.push_back(kind);
        store(toRead.empty() ? 0.0f : toRead.front());
        // Erasing from an empty vector is undefined behaviour, hence the second test of the same
        // condition.
        if (!toRead.empty())
            toRead.erase(toRead.begin());
    }

    bool m_Reading;
};

// A session's network manager: this peer is player 3 and owns view 9.
class SessionNetworkManager final : public NetworkManager
{
public:
    int32_t GetPlayerID() const override { return 3; }
    // View 9 maps to the number GetPlayerID returns and every other view to 0, so ownership checks
    // see both outcomes.
    int32_t GetViewIDOwner(const NetworkViewID& viewID) const override { return viewID.id == 9 ? 3 : 0; }
};

// Prepares the managed runtime before each test and gives access to the bindings, either by
// resolved name or through a managed stream object.
class NetworkBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCalls();
    }
    // The installed manager is a local of the test body and is already destroyed here, so clearing
    // the global pointer keeps the next test from reaching a dead object.
    void TearDown() override { SetNetworkManager(nullptr); }

    // The caller supplies the function type and nothing checks it against the binding, so it has
    // to match the native signature exactly. The const_cast is there because reinterpret_cast may
    // not drop const.
    template <class Function>
    static Function InternalCall(const char* name)
    {
        return reinterpret_cast<Function>(const_cast<void*>(ManagedResolveInternalCall(name)));
    }

    // The managed object holds a plain pointer to the native stream, which stays owned by the test
    // and must outlive the calls made through the wrapper. Null is accepted, to build a stream
    // with nothing behind it.
    static DerozEngine::BitStream* StreamOver(ScriptBitStream* native)
    {
        DerozEngine::BitStream* const stream = ManagedNew<DerozEngine::BitStream>();
        stream->m_Ptr = native;
        return stream;
    }
};

TEST_F(NetworkBindingsTest, AStreamlessBitStreamRaisesCheckPtrFromEveryCall)
{
    DerozEngine::BitStream* const stream = StreamOver(nullptr);
    int32_t number = 1;
    float value = 0.0f;
    DerozEngine::Vector3 vector{};
    // The lambdas capture by reference and run one at a time below, so each binding has to raise
    // its own exception and one failure can't hide behind another.
    const std::vector<std::function<void()>> calls = {
        [&] { stream->get_isReading(); },        [&] { stream->get_isWriting(); },   [&] { stream->Serialize(number); },
        [&] { stream->Serialize(value, 0.5f); }, [&] { stream->Serialize(vector); },
    };
    for (const auto& call : calls)
    {
        System::Exception* const raised = RaisedManagedException(call);
        // Must be an ASSERT, since the next lines dereference the exception.
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(ManagedExceptionMessage(raised), "CHECK_PTR");
        EXPECT_EQ(raised->GetManagedClass()->name, std::string("NullReferenceException"));
    }
}

TEST_F(NetworkBindingsTest, WritingSendsTheVariablesAndReadingReplacesThem)
{
    RecordingBitStream writer(false);
    DerozEngine::BitStream* const out = StreamOver(&writer);
    EXPECT_TRUE(out->get_isWriting());
    EXPECT_FALSE(out->get_isReading());
    // The flag form leaves the variable at 1 or 0.
    const auto serializeFlag =
        InternalCall<void (*)(DerozEngine::BitStream*, int32_t*)>("DerozEngine.BitStream::Serializeb(System.Int32&)");
    // Starting from 7 shows the normalisation: 7 counts as true, is logged as 1 and comes back as
    // 1. A start value of 1 would look the same without it.
    int32_t flag = 7;
    serializeFlag(out, &flag);
    EXPECT_EQ(flag, 1);
    // Four different components make the order visible in the log: x, y, z, then w, each sent with
    // the same tolerance.
    DerozEngine::Quaternion rotation(0.5f, 0.25f, 0.125f, 1.0f);
    out->Serialize(rotation, 0.5f);
    System::String* text = System::String::NewUtf8("hi");
    out->Serialize(text);
    EXPECT_EQ(writer.written,
              (std::vector<std::string>{"bool 1.000000", "float~0.500000 0.500000", "float~0.500000 0.250000",
                                        "float~0.500000 0.125000", "float~0.500000 1.000000", "string hi"}));

    RecordingBitStream reader(true);
    reader.toRead = {4.0f, 5.0f, 6.0f};
    DerozEngine::BitStream* const in = StreamOver(&reader);
    DerozEngine::Vector3 position(0.0f, 0.0f, 0.0f);
    in->Serialize(position, 0.0f);
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(position.y, 5.0f);
    EXPECT_EQ(position.z, 6.0f);
    // The variable still refers to "hi". Reading replaces the reference through the parameter, so
    // the same variable yields the new text afterwards.
    in->Serialize(text);
    char buffer[32];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "read back");
}

TEST_F(NetworkBindingsTest, ViewIdentifiersTheirTextsAndOwners)
{
    const auto getString = InternalCall<System::String* (*)(const NetworkViewID*)>(
        "DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString");
    const auto unassigned =
        InternalCall<void (*)(NetworkViewID*)>("DerozEngine.NetworkViewID::INTERNAL_get_unassigned");
    const auto isMine =
        InternalCall<bool (*)(const NetworkViewID*)>("DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine");
    const auto find =
        InternalCall<System::Object* (*)(const NetworkViewID*)>("DerozEngine.NetworkView::INTERNAL_CALL_Find");

    // Turns the managed string into a std::string by way of a fixed buffer; the longest text
    // expected here has 26 characters, well within its 64 bytes.
    const auto text = [&](const NetworkViewID& id)
    {
        char buffer[64];
        ManagedStringToUtf8(getString(&id), buffer, sizeof(buffer));
        return std::string(buffer);
    };
    // Filled with sevens so that the call has to overwrite the identifier for the text to show 0.
    NetworkViewID none{7, 7, 7};
    unassigned(&none);
    EXPECT_EQ(text(none), "AllocatedID: 0");
    // The third member picks the wording: 1 gives the scene form, with the first member as level
    // prefix, while 3 gives the allocated form, which leaves the prefix out.
    EXPECT_EQ(text(NetworkViewID{2, 5, 1}), "SceneID: 5 Level Prefix: 2");
    EXPECT_EQ(text(NetworkViewID{2, 5, 3}), "AllocatedID: 5");

    SessionNetworkManager session;
    SetNetworkManager(&session);
    const NetworkViewID mine{0, 9, 0};
    const NetworkViewID theirs{0, 8, 0};
    EXPECT_TRUE(isMine(&mine));
    EXPECT_FALSE(isMine(&theirs));
    // No view has been linked to this manager, so the lookup must return null and also log the
    // missing identifier.
    LogCapture log;
    EXPECT_EQ(find(&theirs), nullptr);
    EXPECT_NE(log.Text().find("View ID AllocatedID: 8 not found during lookup. Strange behaviour may occur"),
              std::string::npos);
}
} // namespace
