/*
 * Checks JsonValue from text to tree and back: parsing, writing, path and element access, and the
 * splitting of text into pieces. Most tests run a table of cases through a fresh JsonValue and
 * compare the text it writes, since that text shows types, order and nesting at once. Failures are
 * compared as text too, because RaisedMessage turns a managed exception into a string. Json::Parse
 * instead records a failure in static fields, which the next parse resets.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Shared/Save/JsonValue.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemNumbers.h"

namespace
{
using game::framework::Json;
using game::framework::JsonEntry;
using game::framework::JsonValue;

System::String* S(const char* text)
{
    return System::String::NewUtf8(text);
}

std::string Text(System::String* text)
{
    return NodeGraphTest::TextForTests(text);
}

std::string Written(JsonValue* value)
{
    return Text(value->ToString());
}

// The message of the managed exception the call raises, or "" when none.
template <class F>
std::string RaisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const AotExceptionWrapper& error)
    {
        // The prefix keeps an exception with an empty message apart from a call that raised
        // nothing.
        return "raised: " + Text(error.GetException()->get_Message());
    }
    return "";
}

// The template argument chooses the managed class of the box, so callers spell it out:
// Box<int32_t>(7) is written as 7 and Box<bool>(false) as false.
template <class T>
System::Object* Box(T value)
{
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

class JsonValueTest : public NodeGraphTest
{
};

TEST_F(JsonValueTest, ParsedTextsGiveTheirTypesAndWriteBack)
{
    struct Case
    {
        const char* text;
        int32_t type;
        const char* written;
    };
    // Parsing is lenient and writing normalises. An unquoted word becomes a string, TRUE matches
    // without regard to case, and both (5) and 5- mean -5. At the top level a comma belongs to the
    // number, so 1,000 gives 1000, while inside brackets it separates elements and a trailing one
    // adds nothing.
    const Case cases[] = {
        {"{}", game::framework::kJsonObject, "{}"},
        {"[]", game::framework::kJsonArray, "[]"},
        {"null", game::framework::kJsonObject, "null"},
        {"  12  ", game::framework::kJsonNumber, "12"},
        {"\"12\"", game::framework::kJsonString, "\"12\""},
        {"TRUE", game::framework::kJsonBool, "true"},
        {"abc", game::framework::kJsonString, "\"abc\""},
        {"1e3", game::framework::kJsonNumber, "1000"},
        {"(5)", game::framework::kJsonNumber, "-5"},
        {"5-", game::framework::kJsonNumber, "-5"},
        {"1,000", game::framework::kJsonNumber, "1000"},
        {"[1,2,]", game::framework::kJsonArray, "[1,2]"},
        {"[\"a,b\"]", game::framework::kJsonArray, "[\"a,b\"]"},
        // A brace inside quotes still nests: the comma after it splits nothing.
        {"[\"{\",1]", game::framework::kJsonArray, "[\"{\",\"]"},
        {"{\"k\"  :  5}", game::framework::kJsonObject, "{\"k\":5}"},
        {"{\"a\"b\"\":1}", game::framework::kJsonObject, "{\"ab\":1}"},
        {"{\"a\":{\"b\":[true,false,null,\"x\"]},\"a\":2}", game::framework::kJsonObject,
         "{\"a\":{\"b\":[true,false,null,\"x\"]},\"a\":2}"},
    };
    for (const Case& c : cases)
    {
        JsonValue* const value = JsonValue::New();
        value->ParseInto(S(c.text));
        EXPECT_EQ(value->Type, c.type) << c.text;
        EXPECT_EQ(Written(value), c.written) << c.text;
    }

    // A parsed null keeps the object type with no Value behind it, and a lookup on it returns null
    // instead of raising.
    JsonValue* const null = JsonValue::New();
    null->ParseInto(S("null"));
    EXPECT_EQ(null->Value, nullptr);
    EXPECT_EQ(null->GetByPath("a"), nullptr);

    // Both members of a repeated key stay in the tree, as the last table case shows by writing
    // them both. Only the lookup stops at the first.
    JsonValue* const duplicate = JsonValue::New();
    duplicate->ParseInto(S("{\"a\":1,\"a\":2}"));
    EXPECT_EQ(duplicate->GetFloat(S("a"), 0.0f), 1.0f) << "the first member of a key wins";
}

TEST_F(JsonValueTest, MalformedTextsRaiseTheirMessages)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Only {} is an empty object: the space in { } counts as a member without a colon. An empty
    // piece between two commas raises, unlike the one after a trailing comma. The text for a lone
    // { is the .NET message for a substring of negative length.
    const Case cases[] = {
        {"{ }", "raised: JSON member is not a key and a value: "},
        {"[1,,2]", "raised: JSON value is empty: "},
        {"   ", "raised: JSON value is empty:    "},
        {"{\"a\":1:2}", "raised: JSON member is not a key and a value: \"a\":1:2"},
        {"{", "raised: Length cannot be less than zero."},
    };
    for (const Case& c : cases)
    {
        JsonValue* const value = JsonValue::New();
        // Only the start is compared, cut to the expected length, so the managed message may carry
        // more text after it.
        EXPECT_EQ(RaisedMessage([&] { value->ParseInto(S(c.text)); }).substr(0, std::string(c.message).size()),
                  c.message)
            << c.text;
    }
    // For null only the fact that something is raised counts; 7 is the length of "raised:".
    EXPECT_EQ(RaisedMessage([] { JsonValue::New()->ParseInto(nullptr); }).substr(0, 7), "raised:");
}

TEST_F(JsonValueTest, DeepNestingRaisesInsteadOfOverflowingTheStack)
{
    // Far more levels than the limit, so the parser has to stop during its descent rather than
    // after it.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    JsonValue* const value = JsonValue::New();
    EXPECT_EQ(RaisedMessage([&] { value->ParseInto(S(deep.c_str())); }),
              "raised: JSON nesting is deeper than the limit of 128 levels.");

    // The static entry point does not let the exception out: it records the error and still
    // returns a value that is not null.
    JsonValue* const safe = Json::Parse(S(deep.c_str()));
    EXPECT_TRUE(Json::HasError);
    ASSERT_NE(Json::LastError, nullptr);
    EXPECT_NE(safe, nullptr);
    Json::Parse(S("1"));
    EXPECT_FALSE(Json::HasError) << "each parse clears the last error";
    EXPECT_EQ(Json::LastError, nullptr);

    // A tree built by code that holds itself is refused on writing.
    JsonValue* const loop = JsonValue::New();
    // Element 0 is the array itself, so writing would never reach a leaf. The depth limit is what
    // ends the recursion.
    loop->SetElement(0, loop);
    EXPECT_EQ(RaisedMessage([&] { loop->ToString(); }), "raised: JSON nesting is deeper than the limit of 128 levels.");

    // Exactly kMaxDepth nested arrays still parse and write back unchanged, so the limit itself is
    // allowed, with the empty innermost array counted as a level.
    std::string fine(JsonValue::kMaxDepth, '[');
    fine += std::string(JsonValue::kMaxDepth, ']');
    JsonValue* const limit = JsonValue::New();
    limit->ParseInto(S(fine.c_str()));
    EXPECT_EQ(Written(limit), fine);
}

TEST_F(JsonValueTest, NumbersAreWrittenWithSevenSignificantDigits)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Up to seven digits before the point stay plain, so 9999999 is kept while 12345678 becomes
    // 1.234568E+07. Small values change form between 0.0001 and 0.00001. A float cannot hold
    // 16777217 and stores 16777216 instead, and 1.0e-40 is subnormal with few bits left, hence
    // 9.999946E-41.
    const Case cases[] = {
        {500.0f, "500"},
        {0.5f, "0.5"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {16777217.0f, "1.677722E+07"},
        {9999999.0f, "9999999"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {3.4028235e38f, "3.402823E+38"},
        {1.0e-40f, "9.999946E-41"},
        {1.0f / 3.0f, "0.3333333"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(System::Single::ToString(c.value)), c.text) << c.text;

    JsonValue* const array = JsonValue::New();
    // A boxed integer is written in the same form as a float, so 16777217 loses its last digits
    // although an int32_t holds it exactly.
    array->SetElement(0, Box<int32_t>(16777217));
    EXPECT_EQ(Written(array), "[1.677722E+07]");

    float parsed = 0.0f;
    // The largest float is about 3.4e38, so this overflows and is reported as a failure, not as
    // infinity.
    const std::u16string beyond = u"1e39";
    EXPECT_FALSE(System::Single::TryParseAnyStyle(beyond.data(), beyond.size(), parsed));
    // The generic currency sign is accepted in front of the number, and the minus may follow it.
    const std::u16string currency = u"\u00a4-3.5";
    EXPECT_TRUE(System::Single::TryParseAnyStyle(currency.data(), currency.size(), parsed));
    EXPECT_EQ(parsed, -3.5f);
    // In turn: an exponent without digits, a doubled sign, an open parenthesis, a sign on both
    // ends, a leading comma, a second point, and a point without digits.
    for (const char16_t* bad : {u"1e", u"--1", u"(1", u"-1-", u",1", u"1.2.3", u"."})
    {
        const std::u16string text(bad);
        EXPECT_FALSE(System::Single::TryParseAnyStyle(text.data(), text.size(), parsed));
    }
}

TEST_F(JsonValueTest, PathsCreateMembersInFirstAssignmentOrder)
{
    JsonValue* const root = JsonValue::New();
    // The missing parent "a" is created as an object on the way, and the second path reuses it.
    // Assigning "a" itself later replaces the whole subtree.
    root->SetByPath("a.b", JsonValue::FromFloat(1.0f));
    root->SetByPath("a.c", JsonValue::FromFloat(2.0f));
    EXPECT_EQ(Written(root), "{\"a\":{\"b\":1,\"c\":2}}");
    root->SetByPath("a", JsonValue::FromBool(true));
    EXPECT_EQ(Written(root), "{\"a\":true}");

    JsonValue* const ordered = JsonValue::New();
    for (const char* key : {"c", "a", "b"})
        ordered->SetByPath(key, JsonValue::FromFloat(0.0f));
    // Assigning an existing key changes its value in place, so "a" stays second instead of moving
    // to the end.
    ordered->SetByPath("a", JsonValue::New(S("x")));
    EXPECT_EQ(Written(ordered), "{\"c\":0,\"a\":\"x\",\"b\":0}");

    JsonValue* const number = JsonValue::New();
    number->SetByPath("a", JsonValue::FromFloat(3.0f));
    // A path that runs through a number replaces that number with an object. The getters do not
    // convert: asking for a float where a string is stored returns the given default.
    number->SetByPath("a.b", JsonValue::New(S("y")));
    EXPECT_EQ(Written(number), "{\"a\":{\"b\":\"y\"}}");
    EXPECT_EQ(Text(number->GetString(S("a.b"), nullptr)), "y");
    EXPECT_EQ(number->GetFloat(S("a.b"), 7.0f), 7.0f) << "a String is no Number";
    EXPECT_EQ(number->GetByPath("a.missing"), nullptr);

    // The empty piece between the two dots is a real key "". The object added at the end has no
    // members yet and is written as null, not as {}.
    JsonValue* const added = root->AddObject(S("x..y"));
    EXPECT_EQ(added->Type, game::framework::kJsonObject);
    EXPECT_EQ(Written(root), "{\"a\":true,\"x\":{\"\":{\"y\":null}}}");

    JsonValue* const hole = JsonValue::New();
    // A null member is stored and written. It differs from a missing last key, which gives null on
    // lookup: walking on through the stored null raises.
    hole->SetByPath("a", nullptr);
    EXPECT_EQ(Written(hole), "{\"a\":null}");
    EXPECT_NE(RaisedMessage([&] { hole->GetByPath("a.b"); }), "") << "an intermediate null value";
}

TEST_F(JsonValueTest, ElementsGrowAndRawElementsAreConvertedWhenWritten)
{
    JsonValue* const value = JsonValue::FromFloat(1.0f);
    // Setting an element turns the number into an array, drops the 1 and fills indices 0 to 2 with
    // null. Reading outside the array returns null and does not grow it.
    value->SetElement(3, JsonValue::New(S("v")));
    EXPECT_EQ(Written(value), "[null,null,null,\"v\"]");
    EXPECT_EQ(value->get_Count(), 4);
    EXPECT_EQ(value->GetElement(0), nullptr);
    EXPECT_EQ(value->GetElement(4), nullptr);
    EXPECT_EQ(value->GetElement(-1), nullptr);
    EXPECT_EQ(Text(value->GetString(3, nullptr)), "v");

    // An array of plain objects may mix boxes, strings, nulls, entries and nested arrays. The
    // writer converts each by its runtime type, and a lone JsonEntry becomes an object with one
    // member.
    System::ArrayOf<System::Object*>* const raw =
        System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 6));
    raw->Data()[0] = Box<int32_t>(7);
    raw->Data()[1] = Box<bool>(false);
    raw->Data()[2] = S("s");
    raw->Data()[3] = nullptr;
    raw->Data()[4] = JsonEntry::New(S("k"), JsonValue::FromDouble(0.25));
    raw->Data()[5] = System::Array::New(System::Object::s_Class, 0);
    JsonValue* const wrapped = JsonValue::New(raw->AsArray());
    EXPECT_EQ(Written(wrapped), "[7,false,\"s\",null,{\"k\":0.25},[]]");
    EXPECT_NE(RaisedMessage([&] { wrapped->GetElement(0); }), "") << "a raw element is no JsonValue";

    JsonValue* const parsed = JsonValue::New();
    parsed->ParseInto(S("[1,[2,3],true]"));
    EXPECT_EQ(parsed->GetFloat(0, 0.0f), 1.0f);
    EXPECT_TRUE(parsed->GetBool(2, false));
    ASSERT_NE(parsed->GetArray(1, nullptr), nullptr);
    EXPECT_EQ(parsed->GetArray(1, nullptr)->GetLength(), 2u);
    EXPECT_NE(RaisedMessage([&] { parsed->SetElement(0, Box<int32_t>(1)); }), "")
        << "a parsed array holds JsonValues only";
    // The parsed array has three elements, so index 4 grows it to five and leaves null at index 3.
    parsed->SetElement(4, JsonValue::FromBool(false));
    EXPECT_EQ(Written(parsed), "[1,[2,3],true,null,false]");

    EXPECT_EQ(RaisedMessage([] { JsonValue::New(JsonValue::New()); }),
              "raised: JSON cannot hold a value of type JsonValue.");
}

TEST_F(JsonValueTest, SplitKeepsInnerEmptyPiecesAndDropsTheTrailingOne)
{
    struct Case
    {
        const char* text;
        // When true, a separator inside brackets does not split. Quotes protect it even when this
        // is false.
        bool topLevel;
        std::vector<std::string> pieces;
    };
    // A backslash does not escape the separator and stays in its piece. A closing bracket with no
    // opening one does not stop later commas from splitting.
    const std::vector<Case> cases = {
        {"", true, {}},
        {"a,,b,", true, {"a", "", "b"}},
        {"[a,b],c", true, {"[a,b]", "c"}},
        {"[a,b],c", false, {"[a", "b]", "c"}},
        {"\"x,y\",z", false, {"\"x,y\"", "z"}},
        {"a\\,b", true, {"a\\", "b"}},
        {"],a,b", true, {"]", "a", "b"}},
    };
    for (const Case& c : cases)
    {
        System::ArrayOf<System::String*>* const pieces = Json::Split(S(c.text), u',', c.topLevel);
        std::vector<std::string> got;
        for (int32_t index = 0; index < pieces->Length(); ++index)
            got.push_back(Text(pieces->Data()[index]));
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}
} // namespace
