/*
 * Checks the runtime's own class library from C++: strings, delegates, collections, boxing, number
 * formatting, casts, class constructors and exceptions. The fixture initializes the runtime before
 * each test, and the tests then create managed objects and compare results with fixed values.
 * Managed exceptions are checked in two ways: EXPECT_THROW on the C++ wrapper where raising is
 * enough, and RaisedManagedException where the managed class matters. Some tests also read the
 * class metadata, because field order and offsets are part of what must hold. Static counters
 * outlive a single test, so they are reset or used by one test only.
 */
#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <climits>
#include <cstring>
#include <string>

#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Platform/ManagedRuntime/SystemValueType.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"

using namespace RuntimeTests;
using System::Delegate;

namespace
{
class ManagedLibraryTests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeRuntimeForTests(); }

    // Searches the methods registered on Recorder by name and returns the first match, or null
    // when there is none.
    static const ManagedMethod* Method(const char* name)
    {
        for (const ManagedMethod* method : Recorder::s_Class->methods)
        {
            if (method->name == name)
                return method;
        }
        return nullptr;
    }

    static void Invoke(Delegate* delegate, int32_t value)
    {
        // DynamicInvoke takes an array of pointers to the arguments, not the arguments themselves.
        // Here it points at the local parameter, which lives until the call returns.
        void* args[] = {&value};
        delegate->DynamicInvoke(args);
    }
};
} // namespace

// Each text whole, and up to its first zero byte (found eight bytes a step).
TEST_F(ManagedLibraryTests, Utf8TextBecomesItsUtf16UnitsWithReplacementsAndPairs)
{
    struct Case
    {
        const char* bytes;
        // Given explicitly because several texts contain zero bytes, where strlen would stop too
        // early.
        size_t byteCount;
        std::u16string units;
        std::u16string unitsUpToZero;
    };
    // Malformed input becomes U+FFFD: a stray 0xff gives one, and the cut-off sequence e2 82 gives
    // one for both bytes, so "end" plus two bytes is 4 units. The four-byte emoji becomes a
    // surrogate pair, so its 5 bytes with the "!" are 3 units. Where the count is 20, it takes in
    // the literal's own closing zero. The last entry uses octal escapes because a hex escape would
    // swallow the letters "abcdef" after it.
    const Case cases[] = {
        {"", 0, u"", u""},
        {"Enemy soldier", 13, u"Enemy soldier", u"Enemy soldier"},
        {"a\0b\x7f", 4, std::u16string(u"a\0b\x7f", 4), u"a"},
        {"caf\xc3\xa9", 5, u"caf\u00e9", u"caf\u00e9"},
        {"x\xffy", 3, u"x\ufffdy", u"x\ufffdy"},
        {"\xf0\x9f\x98\x80!", 5, u"\U0001F600!", u"\U0001F600!"},
        {"end\xe2\x82", 5, u"end\ufffd", u"end\ufffd"},
        {"\0abc", 4, std::u16string(u"\0abc", 4), u""},
        {"exactly 16 bytes", 16, u"exactly 16 bytes", u"exactly 16 bytes"},
        {"abcdefghij\0lmnopqrs", 20, std::u16string(u"abcdefghij\0lmnopqrs", 20), u"abcdefghij"},
        {"abcdefg\xff", 8, u"abcdefg\ufffd", u"abcdefg\ufffd"},
        {"abc\0\xff\xff\xff\xff", 8, std::u16string(u"abc\0\ufffd\ufffd\ufffd\ufffd", 8), u"abc"},
        {"caf\xc3\xa9 au lait\0x", 15, std::u16string(u"caf\u00e9 au lait\0x", 14), u"caf\u00e9 au lait"},
        // Around the eight-byte steps: the last eight bytes are read again where they overlap.
        {"seven b", 7, u"seven b", u"seven b"},
        {"nine byte", 9, u"nine byte", u"nine byte"},
        {"seventeen bytes!!", 17, u"seventeen bytes!!", u"seventeen bytes!!"},
        {"twelve by\0es", 12, std::u16string(u"twelve by\0es", 12), u"twelve by"},
        {"eleven byt\xc3\xa9", 12, u"eleven byt\u00e9", u"eleven byt\u00e9"},
        {"ab\xc3\xa9\0fgh", 8, std::u16string(u"ab\u00e9\0fgh", 7), u"ab\u00e9"},
        {"\303\251abcdefgh\0j", 12, std::u16string(u"\u00e9abcdefgh\0j", 11), u"\u00e9abcdefgh"},
    };
    for (const Case& test : cases)
    {
        const System::String* const whole = System::String::NewUtf8(test.bytes, test.byteCount);
        const System::String* const upToZero = System::String::NewUtf8UpToZero(test.bytes, test.byteCount);
        ASSERT_NE(whole, nullptr);
        ASSERT_NE(upToZero, nullptr);
        // Built from pointer and length, so that units after an embedded zero are compared too.
        EXPECT_EQ(std::u16string(whole->GetChars(), static_cast<size_t>(whole->GetLength())), test.units) << test.bytes;
        EXPECT_EQ(std::u16string(upToZero->GetChars(), static_cast<size_t>(upToZero->GetLength())), test.unitsUpToZero)
            << test.bytes;
        // The buffer holds one more unit than the length says: a closing zero, present even when
        // the text is empty or has zeros inside.
        EXPECT_EQ(whole->GetChars()[whole->GetLength()], u'\0') << test.bytes;
        EXPECT_EQ(upToZero->GetChars()[upToZero->GetLength()], u'\0') << test.bytes;
    }
}

TEST_F(ManagedLibraryTests, DelegatesCombineRemoveAndInvokeInOrder)
{
    Recorder* const recorder = ManagedNew<Recorder>();
    Delegate* const record = Delegate::Create(TestAction::s_Class, recorder, Method("Record"));
    // A static method has no target object, so the target is null.
    Delegate* const recordStatic = Delegate::Create(TestAction::s_Class, nullptr, Method("RecordStatic"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetManagedClass(), TestAction::s_Class);

    // Combining with null gives back the other operand itself, not a copy, which is why pointers
    // are compared.
    EXPECT_EQ(Delegate::Combine(nullptr, record), record);
    EXPECT_EQ(Delegate::Combine(record, nullptr), record);
    // The invocation list is now record, recordStatic, record. The nested call shows that
    // combining flattens lists instead of nesting them.
    Delegate* const twice = Delegate::Combine(Delegate::Combine(record, recordStatic), record);
    EXPECT_EQ(twice->GetInvocationList()->Length(), 3);
    EXPECT_EQ(twice->GetManagedClass(), TestAction::s_Class);

    // The counter is static and may hold a value from earlier calls.
    Recorder::s_StaticCalls = 0;
    Invoke(twice, 5);
    EXPECT_EQ(recorder->m_CallCount, 2);
    // The static method runs once with 5, and the expected value is 5, not 1: the field follows
    // the argument and does not count calls.
    EXPECT_EQ(Recorder::s_StaticCalls, 5);

    // Remove takes the last occurrence.
    Delegate* const removed = Delegate::Remove(twice, record);
    // Taking the last record out of record, recordStatic, record leaves record, recordStatic. Had
    // the first one gone, the two checks below would find the entries swapped.
    ASSERT_EQ(removed->GetInvocationList()->Length(), 2);
    EXPECT_TRUE(removed->GetInvocationList()->Data()[0]->Equals(record));
    EXPECT_TRUE(removed->GetInvocationList()->Data()[1]->Equals(recordStatic));
    // A delegate with several entries is removed as one run. Here the run is the whole list, and
    // an empty result is null rather than a delegate with no entries.
    EXPECT_EQ(Delegate::Remove(removed, Delegate::Combine(record, recordStatic)), nullptr);
    EXPECT_EQ(Delegate::Remove(record, recordStatic), record) << "absent: unchanged";
    EXPECT_EQ(Delegate::Remove(record, record), nullptr);
    // Equality goes by target and method: a separately created delegate for the same pair is
    // equal.
    EXPECT_TRUE(Delegate::Create(TestAction::s_Class, recorder, Method("Record"))->Equals(record));
}

TEST_F(ManagedLibraryTests, ListGrowsAndKeepsTheRegisteredFieldOrder)
{
    using IntList = System::Collections::Generic::List<int32_t>;
    // No Construct call follows, unlike with the stack below, so Add has to cope with a list
    // straight from allocation.
    IntList* const list = static_cast<IntList*>(ManagedObjectNew(IntList::s_Class));
    ASSERT_NE(list, nullptr);
    for (int32_t value = 0; value < 10; ++value)
        list->Add(value * value);
    // The ten values are the squares 0 to 81, so item 9 is 81.
    EXPECT_EQ(list->get_Count(), 10);
    EXPECT_EQ(list->get_Item(9), 81);
    list->RemoveAt(0);
    // After the first item is removed, 1 moves to index 0 and nine items remain, so index 9 is
    // just past the end and must raise.
    EXPECT_EQ(list->get_Item(0), 1);
    EXPECT_THROW(list->get_Item(9), AotExceptionWrapper);

    const ManagedClass* const klass = IntList::s_Class;
    EXPECT_EQ(klass->genericDefinition, ManagedListDefinition());
    // Metadata names carry the number of type parameters after a backtick.
    EXPECT_EQ(klass->name, "List`1");
    // The order is checked from the front and further fields are allowed after these.
    ASSERT_GE(klass->fields.size(), 3u);
    EXPECT_EQ(klass->fields[0]->name, "DefaultCapacity");
    EXPECT_EQ(klass->fields[1]->name, "_items");
    EXPECT_EQ(klass->fields[1]->type->typeCode, kManagedTypeSzArray);
    EXPECT_EQ(klass->fields[1]->type->GetClass()->elementClass, ManagedClassOf<int32_t>());
    // Reads the array pointer through the recorded offset and compares it with what the accessor
    // returns, so the metadata and the C++ member must agree.
    EXPECT_EQ(*reinterpret_cast<System::Array**>(reinterpret_cast<uint8_t*>(list) + klass->fields[1]->offset),
              list->GetItems()->AsArray());
}

TEST_F(ManagedLibraryTests, ObjectStackIsLastInFirstOutAndGrows)
{
    using System::Collections::Stack;
    Stack* const stack = static_cast<Stack*>(ManagedObjectNew(Stack::s_Class));
    stack->Construct();
    // The starting capacity is 10, so the 26 pushes below force the stack to grow with items
    // already in it.
    EXPECT_EQ(stack->_array->Length(), 10);
    System::Object* pushed[25];
    for (System::Object*& item : pushed)
    {
        item = ManagedObjectNew(System::Object::s_Class);
        stack->Push(item);
    }
    // Null is an ordinary item: it is counted and popped like the others, so a null from Pop does
    // not mean the stack is empty.
    stack->Push(nullptr);
    EXPECT_EQ(stack->get_Count(), 26);
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->Peek(), pushed[24]);
    // Stops at the first mismatch, since each later pop would then be off as well.
    for (int index = 24; index >= 0; --index)
        ASSERT_EQ(stack->Pop(), pushed[index]) << index;
    // An empty stack raises on both Pop and Peek, and a negative capacity is refused.
    EXPECT_THROW(stack->Pop(), AotExceptionWrapper);
    EXPECT_THROW(stack->Peek(), AotExceptionWrapper);
    EXPECT_THROW(stack->Construct(-1), AotExceptionWrapper);

    const ManagedClass* const klass = Stack::s_Class;
    EXPECT_EQ(klass->nameSpace, "System.Collections");
    // An exact count here: any extra registered field would fail.
    ASSERT_EQ(klass->fields.size(), 3u);
    EXPECT_EQ(klass->fields[0]->name, "_array");
    EXPECT_EQ(klass->fields[1]->name, "_size");
    EXPECT_EQ(klass->fields[2]->name, "_version");
}

TEST_F(ManagedLibraryTests, HashtablesFindKeysByValueAndKeepTheirOrder)
{
    using System::String;
    using System::Collections::Hashtable;
    Hashtable* const table = Hashtable::New();
    int32_t number = 7;
    // Makes a new string object for each key, so later lookups can succeed only by comparing text.
    for (const char* key : {"a", "b", "c", "d", "e"})
        table->Add(String::NewUtf8(key), ManagedValueBox(ManagedClassOf<int32_t>(), &number));
    // Another string of the same text is the same key.
    table->set_Item(String::NewUtf8("b"), String::NewUtf8("replaced"));
    // set_Item on an existing key replaces the value without adding an entry, so the count stays
    // at 5.
    EXPECT_EQ(table->get_Count(), 5);
    EXPECT_TRUE(table->Contains(String::NewUtf8("e")));
    // A missing key gives null and does not raise, so a stored null and an absent key look the
    // same through get_Item; Contains tells them apart.
    EXPECT_EQ(table->get_Item(String::NewUtf8("missing")), nullptr);
    // Add is strict where set_Item replaces: an existing key raises, even with a null value.
    System::Exception* const duplicate = RaisedManagedException([&] { table->Add(String::NewUtf8("a"), nullptr); });
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetManagedClass()->name, std::string("ArgumentException"));
    System::Exception* const nullKey = RaisedManagedException([&] { table->get_Item(nullptr); });
    ASSERT_NE(nullKey, nullptr);
    EXPECT_EQ(nullKey->GetManagedClass()->name, std::string("ArgumentNullException"));

    table->Remove(String::NewUtf8("a"));
    std::string keys;
    for (int32_t index = 0; index < table->get_Count(); ++index)
    {
        char buffer[8];
        ManagedStringToUtf8(static_cast<String*>(table->KeyAt(index)), buffer, sizeof(buffer));
        keys += buffer;
    }
    // Removing "a" closes the gap and keeps the rest in insertion order. "b" is still first, so
    // replacing its value did not move it.
    EXPECT_EQ(keys, "bcde");
    EXPECT_TRUE(ManagedIsAssignableTo(Hashtable::s_Class, System::Collections::IDictionary::s_Class));

    // DateTime is a value type of the class library with its general text.
    const System::DateTime date = System::DateTime::New(2024, 7, 1, 14, 5, 9, System::DateTimeKind::Utc);
    char text[32];
    // Boxing gives the value an object whose ToString can be called. The text has the month first,
    // two digits per part and a 24-hour clock.
    ManagedStringToUtf8(ManagedValueBox(ManagedClassOf<System::DateTime>(), &date)->ToString(), text, sizeof(text));
    EXPECT_STREQ(text, "07/01/2024 14:05:09");
}

TEST_F(ManagedLibraryTests, TypeObjectsAreOnePerClassAndMapBack)
{
    System::Type* const type = ManagedClassGetSystemType(Node::s_Class);
    // Asking twice gives the same object, so type objects can be compared by pointer.
    EXPECT_EQ(ManagedClassGetSystemType(Node::s_Class), type);
    EXPECT_EQ(ManagedClassFromSystemType(type), Node::s_Class);
    // Null passes through in both directions instead of raising.
    EXPECT_EQ(ManagedClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(ManagedClassGetSystemType(nullptr), nullptr);
}

TEST_F(ManagedLibraryTests, BoxedValuesCompareByValue)
{
    const int32_t seven = 7;
    const int32_t eight = 8;
    System::Object* const first = ManagedValueBox(ManagedClassOf<int32_t>(), &seven);
    EXPECT_TRUE(first->Equals(ManagedValueBox(ManagedClassOf<int32_t>(), &seven)));
    EXPECT_FALSE(first->Equals(ManagedValueBox(ManagedClassOf<int32_t>(), &eight)));
    // The same four bytes boxed as another type are not equal: the class is compared as well as
    // the value.
    EXPECT_FALSE(first->Equals(ManagedValueBox(ManagedClassOf<uint32_t>(), &seven)));
    // Equal boxes must hash alike, or a boxed key could not be found again in a hashtable.
    EXPECT_EQ(first->GetHashCode(), ManagedValueBox(ManagedClassOf<int32_t>(), &seven)->GetHashCode());
    // Allocating a value class directly gives an object of that class, just as boxing does.
    EXPECT_EQ(ManagedObjectNew(ManagedClassOf<int32_t>())->GetManagedClass(), ManagedClassOf<int32_t>());
}

TEST_F(ManagedLibraryTests, BoxedFloatsPrintInTheGeneralFormat)
{
    struct FloatText
    {
        float value;
        const char* text;
    };
    // Floats print with at most seven significant digits. 1234567 fits and stays plain, while
    // 12345678 has eight, so it is rounded to 1.234568 and gets an exponent. Exponents have a sign
    // and at least two digits, and negative zero loses its sign.
    const FloatText cases[] = {
        {0.6f, "0.6"},
        {-1.5f, "-1.5"},
        {-0.0f, "0"},
        {1e10f, "1E+10"},
        {1e-05f, "1E-05"},
        {12345678.0f, "1.234568E+07"},
        {1234567.0f, "1234567"},
        {__builtin_nanf(""), "NaN"},
        {__builtin_inff(), "Infinity"},
        {-__builtin_inff(), "-Infinity"},
    };
    for (const FloatText& entry : cases)
    {
        char text[64];
        ManagedStringToUtf8(ManagedValueBox(ManagedClassOf<float>(), &entry.value)->ToString(), text, sizeof(text));
        EXPECT_STREQ(text, entry.text);
    }
    const double tenth = 0.1;
    char text[64];
    ManagedStringToUtf8(ManagedValueBox(ManagedClassOf<double>(), &tenth)->ToString(), text, sizeof(text));
    EXPECT_STREQ(text, "0.1");
}

// The text under a format string, or "<raised>" when the format is refused.
std::string FormattedTextOf(System::Object* value, const char* format)
{
    // Widens each char to one UTF-16 unit, which is right for ASCII formats only.
    const std::u16string units(format, format + std::strlen(format));
    std::string result;
    System::Exception* const raised = RaisedManagedException(
        [&]
        {
            char text[400];
            ManagedStringToUtf8(ManagedFormattedText(value, units.data(), static_cast<int32_t>(units.size())), text,
                                sizeof(text));
            result = text;
        });
    // Only the exact class ArgumentException counts as a refusal. Another exception gives a
    // different marker, so it cannot pass for the expected one.
    if (raised != nullptr)
        return raised->GetManagedClass() == System::ArgumentException::s_Class ? "<raised>" : "<other exception>";
    return result;
}

template <class T>
System::Object* BoxedForFormat(const T value)
{
    // T alone selects the managed class, so callers write int32_t{7} or 1.0f with care: the
    // literal's type decides which formatting rules apply.
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

TEST_F(ManagedLibraryTests, NumbersFormatAsTheClassLibraryWritesThem)
{
    struct FormatCase
    {
        System::Object* value;
        const char* format;
        const char* text;
    };
    // Rounding has two steps. 123456789 as a float is first cut to seven digits, giving 123456800.
    // The double 2.675 is stored slightly below that value, but 15 digits restore 2.675, so F2
    // gives 2.68, not 2.67. A carry may add a digit (9.9996 becomes 10.000), and a negative value
    // that rounds to zero loses its sign. "F" alone means two decimals. INT64_MIN is included
    // because its magnitude does not fit in int64_t.
    const FormatCase cases[] = {
        // Fixed point: the type's significant digits (7 or 15) first, then
        // half away from zero on the decimal digits.
        {BoxedForFormat(0.125f), "F2", "0.13"},
        {BoxedForFormat(2.5f), "F0", "3"},
        {BoxedForFormat(-2.5f), "F0", "-3"},
        {BoxedForFormat(0.6f), "f0", "1"},
        {BoxedForFormat(9.9996f), "F3", "10.000"},
        {BoxedForFormat(0.0001f), "F2", "0.00"},
        {BoxedForFormat(-0.04f), "F1", "0.0"},
        {BoxedForFormat(-0.0f), "F1", "0.0"},
        {BoxedForFormat(0.5f), "F", "0.50"},
        {BoxedForFormat(1.5f), "F5", "1.50000"},
        {BoxedForFormat(123456789.0f), "F1", "123456800.0"},
        {BoxedForFormat(1e10f), "F1", "10000000000.0"},
        {BoxedForFormat(0.1f), "F10", "0.1000000000"},
        {BoxedForFormat(__builtin_nanf("")), "F3", "NaN"},
        {BoxedForFormat(-__builtin_inff()), "F3", "-Infinity"},
        {BoxedForFormat(1e-05f), "G", "1E-05"},
        {BoxedForFormat(2.675), "F2", "2.68"},
        {BoxedForFormat(0.1), "F20", "0.10000000000000000000"},
        {BoxedForFormat(1e-300), "F2", "0.00"},
        // Integers.
        {BoxedForFormat(int32_t{7}), "D3", "007"},
        {BoxedForFormat(int32_t{-7}), "D3", "-007"},
        {BoxedForFormat(int32_t{5}), "F1", "5.0"},
        {BoxedForFormat(INT64_MIN), "D", "-9223372036854775808"},
        {BoxedForFormat(uint8_t{255}), "G", "255"},
        {BoxedForFormat(int16_t{-12}), "", "-12"},
        // Not numbers: the format is ignored.
        {System::String::NewUtf8("text"), "F2", "text"},
        // Refused specifiers.
        {BoxedForFormat(1.0f), "X2", "<raised>"},
        {BoxedForFormat(1.0f), "F100", "<raised>"},
        {BoxedForFormat(1.0f), "0.00", "<raised>"},
        {BoxedForFormat(1.0f), "F-1", "<raised>"},
        {BoxedForFormat(int32_t{1}), "E2", "<raised>"},
    };
    for (const FormatCase& entry : cases)
    {
        SCOPED_TRACE(entry.format);
        EXPECT_EQ(FormattedTextOf(entry.value, entry.format), entry.text);
    }
    // Gives the zero-length format a valid address. A null value returns null rather than an empty
    // text.
    const char16_t empty = 0;
    EXPECT_EQ(ManagedFormattedText(nullptr, &empty, 0), nullptr);
}

TEST_F(ManagedLibraryTests, SmallIntegersAndCharactersPrintTheirValue)
{
    char text[32];
    // int8_t is a character type in C++, yet must print as a number.
    ManagedStringToUtf8(BoxedForFormat(int8_t{-128})->ToString(), text, sizeof(text));
    EXPECT_STREQ(text, "-128");
    ManagedStringToUtf8(BoxedForFormat(uint16_t{65535})->ToString(), text, sizeof(text));
    EXPECT_STREQ(text, "65535");
    // uint16_t and char16_t have the same size but separate managed classes: this one prints the
    // character, not its code 90.
    ManagedStringToUtf8(BoxedForFormat(char16_t{u'Z'})->ToString(), text, sizeof(text));
    EXPECT_STREQ(text, "Z");
}

TEST_F(ManagedLibraryTests, CheckedCastsFollowDerivationInterfacesAndArrayCovariance)
{
    // Held as the base type, so the casts below are decided at run time by the object's class.
    System::Object* const node = ManagedNew<Node>();
    EXPECT_EQ(ManagedCastChecked<Node*>(node), node);
    EXPECT_EQ(ManagedCastChecked<System::Object*>(node), node);
    // Null casts to a class without raising.
    EXPECT_EQ(ManagedCastChecked<Node*>(nullptr), nullptr);
    EXPECT_THROW(ManagedCastChecked<Recorder*>(node), AotExceptionWrapper);

    System::Array* const nodes = System::Array::New(Node::s_Class, 2);
    EXPECT_NE(ManagedCastChecked<System::ArrayOf<System::Object*>*>(nodes), nullptr)
        << "reference arrays are covariant";
    EXPECT_NE(ManagedCastChecked<System::ArrayOf<Node*>*>(nodes), nullptr);
    System::Array* const objects = System::Array::New(System::Object::s_Class, 2);
    // Covariance looks at the array's element class, not at its contents: an Object array does not
    // become a Node array, even while its elements are null.
    EXPECT_THROW(ManagedCastChecked<System::ArrayOf<Node*>*>(objects), AotExceptionWrapper);
    System::Array* const numbers = System::Array::New(ManagedClassOf<int32_t>(), 2);
    // Elements of the same size are not enough: value arrays need the same element class.
    EXPECT_THROW(ManagedCastChecked<System::ArrayOf<uint32_t>*>(numbers), AotExceptionWrapper);
}

namespace
{
// Counts entries into the constructor body, including one that ends in an exception.
int s_ClassConstructorRuns = 0;
bool s_ClassConstructorFails = true;
ManagedClassConstructor s_ClassConstructor(
    []
    {
        ++s_ClassConstructorRuns;
        // The nested call must return at once. If it started the body again, it would recurse
        // without end before reaching the throw below.
        s_ClassConstructor.EnsureRun(); // a static member used inside its own class constructor
        if (s_ClassConstructorFails)
            ThrowInvalidOperationException("static constructor failed");
    });
} // namespace

TEST_F(ManagedLibraryTests, ClassConstructorRunsOnceAndRetriesAfterAnException)
{
    // The first run counts 1 and throws, which leaves the constructor open for another try. The
    // next call counts 2 and succeeds, and the last one finds it done, so the total is 2.
    EXPECT_THROW(s_ClassConstructor.EnsureRun(), AotExceptionWrapper);
    s_ClassConstructorFails = false;
    s_ClassConstructor.EnsureRun();
    s_ClassConstructor.EnsureRun();
    EXPECT_EQ(s_ClassConstructorRuns, 2);
}

TEST_F(ManagedLibraryTests, ConcatenationWhoseLengthOverflowsRaisesOutOfMemoryBeforeCopying)
{
    // A string that claims a length near the limit; nothing reads past its
    // header because the check comes before the copy.
    System::String* const huge = System::String::NewUtf8("ab");
    const int32_t claimed = INT32_MAX;
    // Only the length field is overwritten; the string's memory still holds just two characters.
    std::memcpy(reinterpret_cast<uint8_t*>(huge) + System::String::kLengthOffset, &claimed, sizeof(claimed));
    System::String* const one = System::String::NewUtf8("c");

    // INT32_MAX plus INT32_MAX does not fit in 32 bits.
    System::Exception* const overflow = RaisedManagedException([&] { System::String::Concat(huge, huge); });
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(overflow->GetManagedClass()->fullName, "System.OutOfMemoryException");
    // The smallest overflow: 1 + INT32_MAX is one more than a length can hold.
    EXPECT_NE(RaisedManagedException([&] { System::String::Concat(one, huge); }), nullptr);

    // Ordinary strings still concatenate after the failed attempts.
    System::String* const joined = System::String::Concat(one, one);
    EXPECT_EQ(joined->GetLength(), 2);
}

TEST_F(ManagedLibraryTests, DisposableInterfaceCarriesItsAbstractDispose)
{
    ManagedClass* const disposable = ManagedFindClass("System", "IDisposable");
    ASSERT_NE(disposable, nullptr);
    // The lookup by name and the C++ static must give the same class object, or pointer
    // comparisons between classes would fail.
    EXPECT_EQ(disposable, System::IDisposable::s_Class);
    ASSERT_EQ(disposable->methods.size(), 1u);
    EXPECT_EQ(disposable->methods[0]->name, std::string("Dispose"));
    // Tests the one bit, since other attribute flags may be set beside it.
    EXPECT_NE(disposable->methods[0]->flags & kMethodAttributeAbstract, 0);
}

TEST_F(ManagedLibraryTests, TypedBoxesUnboxOnlyAsTheirOwnType)
{
    // 1 << 40 needs more than 32 bits, so unboxing it as int32_t could not keep the value.
    System::Object* const box = ManagedBox<int64_t>(int64_t{1} << 40);
    EXPECT_EQ(box->GetManagedClass(), ManagedClassOf<int64_t>());
    EXPECT_EQ(ManagedUnbox<int64_t>(box), int64_t{1} << 40);
    int32_t narrow = 0;
    EXPECT_FALSE(ManagedTryUnbox(box, narrow)) << "no conversion on unboxing";
    // The Try form answers false for null as well as for a wrong type, while the plain form below
    // raises a different exception for each.
    EXPECT_FALSE(ManagedTryUnbox<int32_t>(nullptr, narrow));
    const System::Exception* const cast = RaisedManagedException([box] { ManagedUnbox<int32_t>(box); });
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->GetManagedClass(), System::InvalidCastException::s_Class);
    const System::Exception* const null = RaisedManagedException([] { ManagedUnbox<double>(nullptr); });
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->GetManagedClass(), System::NullReferenceException::s_Class);
    // Here the box type is deduced from the argument, not named by the caller.
    EXPECT_TRUE(ManagedUnbox<bool>(ManagedBox(true)));
}
