// The engine image's JSON reader and writer.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/Json.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"
#include "Platform/ManagedRuntime/SystemDecimal.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
using DerozEngine::Json;
using System::Object;
using System::String;

// The text passes through a 1024-byte buffer and comes back as a C string, so expected texts must
// fit in it and anything after an embedded zero is lost. The library comparison below converts
// with explicit lengths for that reason.
std::string Utf8(const String* text)
{
    char buffer[1024];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

String* Text(const char* text)
{
    return String::NewUtf8(text);
}

// T alone picks the managed class of the box, so callers spell it out: Box<int32_t>(3) and
// Box<int64_t>(3) give the writer objects of different classes.
template <class T>
Object* Box(T value)
{
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

// The class must match exactly, with no widening: reading an int64_t box as int32_t fails. The
// check does not stop the test and the value is read regardless, so the object must not be null.
template <class T>
T Unbox(Object* value)
{
    EXPECT_EQ(value->GetManagedClass(), ManagedClassOf<T>());
    return *static_cast<T*>(ManagedValueUnbox(value));
}

class JsonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
    }
};

TEST_F(JsonTest, ReadsEveryKindOfValueInTextOrder)
{
    Object* const parsed = Json::Deserialize(
        Text(R"({"z":1,"a":[true,null,"t\u00e9"],"big":9223372036854775807,"huge":18446744073709551615,)"
             R"("real":2.5,"nested":{"k":-3}})"));
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(parsed->GetManagedClass(), Json::Members::s_Class);
    Json::Members* const members = static_cast<Json::Members*>(parsed);
    ASSERT_EQ(members->get_Count(), 6);
    // "z" precedes "a" in the text, so a container that sorted its keys would fail here.
    EXPECT_EQ(Utf8(members->KeyAt(0)), "z") << "members keep their order";
    EXPECT_EQ(Unbox<int64_t>(members->ValueAt(0)), 1);
    Json::Elements* const list = static_cast<Json::Elements*>(members->ValueAt(1));
    ASSERT_EQ(list->GetManagedClass(), Json::Elements::s_Class);
    EXPECT_TRUE(Unbox<bool>(list->get_Item(0)));
    EXPECT_EQ(list->get_Item(1), nullptr);
    EXPECT_EQ(Utf8(static_cast<String*>(list->get_Item(2))), "t\xc3\xa9");
    EXPECT_EQ(Unbox<int64_t>(members->ValueAt(2)), INT64_MAX);
    // No double holds 2^64 - 1; the literal rounds to 2^64, and the parsed value must round the
    // same way.
    EXPECT_EQ(Unbox<double>(members->ValueAt(3)), 18446744073709551615.0);
    EXPECT_EQ(Unbox<double>(members->ValueAt(4)), 2.5);
    Json::Members* const nested = static_cast<Json::Members*>(members->ValueAt(5));
    EXPECT_EQ(Unbox<int64_t>(nested->get_Item(Text("k"))), -3);

    EXPECT_EQ(Json::Deserialize(Text("null")), nullptr);
}

TEST_F(JsonTest, BadTextFailsWithoutThrowingInTheTryForm)
{
    // In order: no value at all, an unclosed object, a member without a value, a trailing comma, a
    // cut-off literal, and text left over after a complete value.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "tru", "{\"a\":1} x"})
    {
        // Starts as a real object so that the null check below proves the failed call overwrote
        // it.
        Object* result = Box<int32_t>(1);
        EXPECT_FALSE(Json::TryDeserialize(Text(bad), &result)) << bad;
        EXPECT_EQ(result, nullptr);
        const System::Exception* const raised = RaisedManagedException([bad] { Json::Deserialize(Text(bad)); });
        ASSERT_NE(raised, nullptr) << bad;
        EXPECT_EQ(raised->GetManagedClass()->name, "ArgumentException");
    }
    // A null text also gives false in the try form, with no exception.
    Object* result = nullptr;
    EXPECT_FALSE(Json::TryDeserialize(nullptr, &result));
}

TEST_F(JsonTest, WritesValuesWithoutSpacesAndRoundTrips)
{
    Json::Members* const members = ManagedNew<Json::Members>();
    members->Construct();
    members->set_Item(Text("name"), Text("say \"hi\"\n"));
    members->set_Item(Text("count"), Box<int32_t>(3));
    // 2^40 needs more than 32 bits, so a writer that narrowed the value would not print
    // 1099511627776.
    members->set_Item(Text("id"), Box<int64_t>(int64_t{1} << 40));
    members->set_Item(Text("ratio"), Box<double>(0.1));
    members->set_Item(Text("single"), Box<float>(0.5f));
    // JSON has no NaN, so the writer puts null in its place.
    members->set_Item(Text("nan"), Box<double>(std::nan("")));
    members->set_Item(Text("on"), Box<bool>(false));
    members->set_Item(Text("none"), nullptr);
    // The low word 199 with scale 2 means 199 / 100, written as 1.99.
    members->set_Item(Text("price"), Box<System::Decimal>(System::Decimal::New(199, 0, 0, false, 2)));
    Json::Elements* const elements = ManagedNew<Json::Elements>();
    elements->Construct();
    elements->Add(Box<uint8_t>(255));
    elements->Add(Text("x"));
    members->set_Item(Text("list"), elements);
    // The integer key 7 must come out as the string "7", since JSON member names are strings. A
    // single entry keeps the expected text independent of the table's order.
    System::Collections::Hashtable* const keyed = System::Collections::Hashtable::New();
    keyed->Add(Box<int32_t>(7), Text("seven"));
    members->set_Item(Text("keyed"), keyed);
    System::Collections::ArrayList* const objects = System::Collections::ArrayList::New();
    objects->Add(Box<int16_t>(-2));
    members->set_Item(Text("objects"), objects);

    const std::string text = Utf8(Json::Serialize(members));
    EXPECT_EQ(text, R"({"name":"say \"hi\"\n","count":3,"id":1099511627776,"ratio":0.1,"single":0.5,"nan":null,)"
                    R"("on":false,"none":null,"price":1.99,"list":[255,"x"],"keyed":{"7":"seven"},"objects":[-2]})");
    // Only the text has to survive the round trip, not the classes: the decimal and the Hashtable,
    // for example, are read back as the reader's own kinds.
    EXPECT_EQ(Utf8(Json::Serialize(Json::Deserialize(Text(text.c_str())))), text);
    EXPECT_EQ(Utf8(Json::Serialize(nullptr)), "null");
    EXPECT_EQ(Utf8(Json::Serialize(Text("\x01"))), "\"\\u0001\"");
}
TEST_F(JsonTest, StringsAreWrittenAsTheLibraryWritesThem)
{
    // The zero unit is added through the count constructor because a literal converted to
    // u16string would end at it. The last two texts hold surrogates without a partner.
    const std::u16string texts[] = {
        u"plain",
        u"quote \" and \\ back",
        u"\b\f\n\r\t",
        std::u16string(1, u'\0') + u"\x1f\x7f",
        u"caf\u00e9 \u20ac",
        u"pair \U0001F600",
        u"lone \xD800 high",
        u"lone \xDC00 low at end \xDC00",
    };
    for (const std::u16string& units : texts)
    {
        String* const text = String::New(units.data(), static_cast<int32_t>(units.size()));
        std::string utf8;
        ConvertUTF16ToUTF8Lenient(units.data(), units.size(), utf8);
        // -1 asks for compact output, false leaves non-ASCII characters unescaped, and replace
        // substitutes U+FFFD for invalid UTF-8, where the default handler would throw.
        const std::string expected =
            nlohmann::ordered_json(utf8).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        String* const written = Json::Serialize(text);
        std::string writtenUtf8;
        // This conversion only serves the failure message; the comparison is made on the managed
        // strings.
        ConvertUTF16ToUTF8Lenient(written->GetChars(), static_cast<size_t>(written->GetLength()), writtenUtf8);
        String* const viaLibrary = String::NewUtf8(expected.data(), expected.size());
        EXPECT_TRUE(String::AreEqual(written, viaLibrary)) << writtenUtf8 << " vs " << expected;
    }
}
} // namespace
