/*
 * Exercises the scripting API against small managed test classes: look-up of methods, fields and
 * classes, type queries, lists, arrays, strings, object handles and the mapping to engine class
 * IDs. SetUp initializes the test classes before each test, which then reaches them through their
 * s_Class pointers. Many tests walk a table of cases and name the failing row in a trace or
 * message. Object layouts are checked by reading raw memory at the reported offsets, so these
 * tests also pin down the header sizes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

using namespace SeamTests;

namespace
{
class ScriptingAPITests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeSeamTests(); }
};

// Calls a method that takes and returns int32 values. Each argument is passed by address, and the
// addresses point into this function's own copy of the vector, which no longer grows once they are
// taken. Static methods get a null target. The result comes back boxed and is read as an int32, so
// the method must return one.
int32_t CallInt(const ScriptingMethod method, ScriptingObject target, std::vector<int32_t> arguments)
{
    std::vector<void*> pointers;
    for (int32_t& argument : arguments)
        pointers.push_back(&argument);
    ScriptingException exception = nullptr;
    ScriptingObject const result = ScriptingMethodInvoke(method, target, pointers.data(), &exception, false);
    EXPECT_EQ(exception, nullptr);
    return *static_cast<int32_t*>(ScriptingValueUnbox(result));
}

struct SearchCase
{
    const char* name;
    // The number of parameters wanted, or -1 to accept any number.
    int argumentCount;
    int flags;
    const char* declaringClass; // null: no match
    // Tells overloads of one class apart; not looked at when no match is expected.
    int parameterCount;
};
} // namespace

TEST_F(ScriptingAPITests, MethodSearchFollowsFlagsAndTakesTheMostDerivedFirst)
{
    // Derived has no Compute without parameters, so asking for 0 climbs to Base, and
    // kScriptingMethodThisClassOnly turns the same search into a miss. With -1 and
    // kScriptingMethodParameterless the search passes over the overloads in Derived and ends at
    // the same method in Base.
    const SearchCase cases[] = {
        {"Compute", -1, 0, "Derived", 2}, // first in declaration order of the most derived class
        {"Compute", 1, 0, "Derived", 1},
        {"Compute", 0, 0, "Base", 0},
        {"Compute", 0, kScriptingMethodThisClassOnly, nullptr, 0},
        {"Compute", -1, kScriptingMethodParameterless, "Base", 0},
        {"Compute", -1, kScriptingMethodStaticOnly, nullptr, 0},
        {"Helper", -1, kScriptingMethodStaticOnly, "Base", 0},
        {"Helper", -1, kScriptingMethodInstanceOnly, nullptr, 0},
        {"compute", -1, 0, nullptr, 0}, // case-sensitive
        {"Generic", -1, 0, nullptr, 0}, // open generic methods never match
        {"Missing", -1, 0, nullptr, 0},
    };
    for (const SearchCase& search : cases)
    {
        SCOPED_TRACE(std::string(search.name) + " count " + std::to_string(search.argumentCount) + " flags " +
                     std::to_string(search.flags));
        const ScriptingMethod method =
            ScriptingFindMethodWithFlags(Derived::s_Class, search.name, search.argumentCount, search.flags);
        if (search.declaringClass == nullptr)
        {
            // A miss ends the row here, because the checks below read through the method found.
            EXPECT_TRUE(method.IsNull());
            continue;
        }
        ASSERT_FALSE(method.IsNull());
        EXPECT_EQ(method.extra, nullptr);
        EXPECT_STREQ(ScriptingClassGetName(method.method->klass), search.declaringClass);
        EXPECT_EQ(ScriptingMethodGetParameterCount(method), search.parameterCount);
    }

    Derived* const derived = static_cast<Derived*>(ScriptingObjectNew(Derived::s_Class));
    // The results show which overload ran: the one with a single parameter turns 1 into 101, the
    // one with two turns 1 and 2 into 3.
    EXPECT_EQ(CallInt(ScriptingFindMethod(Derived::s_Class, "Compute", 1), derived, {1}), 101);
    EXPECT_EQ(CallInt(ScriptingFindMethod(Derived::s_Class, "Compute", 2), derived, {1, 2}), 3);
    EXPECT_EQ(CallInt(ScriptingFindMethod(Base::s_Class, "Helper", 0), nullptr, {}), 5);
    // The search starts at the second argument and climbs until it meets the third, which is left
    // out; a null third argument lets it run to the root. Helper is declared in Base, so it is
    // found with null and missed when Base is the stop class.
    EXPECT_TRUE(ScriptingFindMethodBelow("Compute", Derived::s_Class, Derived::s_Class).IsNull())
        << "the stop class is not searched";
    EXPECT_STREQ(ScriptingClassGetName(ScriptingFindMethodBelow("Helper", Derived::s_Class, nullptr).method->klass),
                 "Base");
    EXPECT_TRUE(ScriptingFindMethodBelow("Helper", Derived::s_Class, Base::s_Class).IsNull());
}

TEST_F(ScriptingAPITests, SubclassTestsSeeInterfacesOnlyWhenAsked)
{
    // ScriptingClassIsSubclassOf accepts the class itself and its interfaces, while
    // ScriptingClassHasParent follows the parent chain alone. ITestInterface therefore passes the
    // first test and fails the second.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(Derived::s_Class, Base::s_Class));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(Derived::s_Class, ITestInterface::s_Class));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(Derived::s_Class, Derived::s_Class));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(Base::s_Class, Derived::s_Class));
    EXPECT_FALSE(ScriptingClassHasParent(Derived::s_Class, ITestInterface::s_Class));
    EXPECT_TRUE(ScriptingClassHasParent(Derived::s_Class, System::Object::s_Class));
    EXPECT_TRUE(ScriptingClassIsInterface(ITestInterface::s_Class));
    EXPECT_TRUE(ScriptingClassIsAbstract(ITestInterface::s_Class));

    // The interface method dispatches to the object's implementation.
    ScriptingObject const object = ScriptingObjectNew(Derived::s_Class);
    const ScriptingMethod interfaceMethod = ScriptingFindMethod(ITestInterface::s_Class, "Value", 0);
    const ScriptingMethod implementation = ScriptingObjectGetVirtualMethod(object, interfaceMethod);
    // The object is a Derived, but it inherits the implementation, so the method found belongs to
    // Base.
    EXPECT_EQ(implementation.method->klass, Base::s_Class);
    // Invoking the interface method directly dispatches in the same way and returns 1.
    EXPECT_EQ(CallInt(interfaceMethod, object, {}), 1);
}

TEST_F(ScriptingAPITests, FieldsReportTypeCodesOffsetsAndFlags)
{
    struct FieldCase
    {
        const char* name;
        int typeCode;
        bool isPublic;
    };
    const FieldCase cases[] = {
        {"m_Count", 8, true},      {"m_Name", 14, true},    {"m_Speed", 12, false},
        {"m_Reference", 28, true}, {"m_Numbers", 29, true},
    };
    for (const FieldCase& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        // Asked of Derived although Base declares the fields: look-up by name climbs to the
        // parent, as the last check of the loop confirms.
        ScriptingField const field = ScriptingFieldFromName(Derived::s_Class, expected.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(ScriptingTypeGetTypeEnum(ScriptingFieldGetType(field)), expected.typeCode);
        EXPECT_EQ(ScriptingFieldIsPublic(ScriptingFieldGetFlags(field)), expected.isPublic);
        EXPECT_EQ(ScriptingFieldGetParent(field), Base::s_Class);
    }

    Base* const base = static_cast<Base*>(ScriptingObjectNew(Base::s_Class));
    base->m_Count = 41;
    ScriptingField const count = ScriptingFieldFromName(Base::s_Class, "m_Count");
    int32_t read = 0;
    // The offset counts from the start of the object, header included, so it can be added to the
    // object's address as it is.
    std::memcpy(&read, reinterpret_cast<uint8_t*>(base) + ScriptingFieldGetOffset(count), sizeof(read));
    EXPECT_EQ(read, 41);
    // For an array type this gives the class of the elements, here Int32 for m_Numbers.
    EXPECT_EQ(
        ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(ScriptingFieldFromName(Base::s_Class, "m_Numbers"))),
        ScriptingFindClass("", "System", "Int32"));
    char* const name = ScriptingTypeGetName(ScriptingFieldGetType(count));
    EXPECT_STREQ(name, "System.Int32");
    // The caller owns the returned name and has to release it with ScriptingFree.
    ScriptingFree(name);

    std::vector<ScriptingField> fields;
    // Unlike look-up by name, collecting does not climb: Derived declares no field of its own and
    // adds none, while Base adds the five from the table above.
    ScriptingCollectFields(Derived::s_Class, fields);
    EXPECT_TRUE(fields.empty()) << "own fields only";
    ScriptingCollectFields(Base::s_Class, fields);
    EXPECT_EQ(fields.size(), 5u);
}

// A look-up that found nothing must not be remembered past a change to the class. The same query
// on derived returns null twice and has to return the field as soon as the parent is set.
TEST_F(ScriptingAPITests, NativePointerFieldFollowsFieldsAndParentsAddedAfterALookup)
{
    // These classes are built by hand so that fields and parents can be added between two
    // look-ups.
    ManagedClass base;
    ManagedClass derived;
    ManagedClassBuilder(&derived).Field("m_Count", 16, TypeOf<int32_t>());
    EXPECT_EQ(ScriptingClassGetNativePointerField(&derived), nullptr) << "the first field holds no pointer";
    ManagedClassBuilder(&base).Field("m_Ptr", 16, TypeOf<void*>());
    EXPECT_EQ(ScriptingClassGetNativePointerField(&derived), nullptr) << "not derived yet";
    ManagedClassBuilder(&derived).Parent(&base);
    // The answer comes from the root of the parent chain, so the int32 field that derived declares
    // itself does not get in the way.
    EXPECT_EQ(ScriptingClassGetNativePointerField(&derived), base.fields[0]) << "the root's first field";

    // Job threads look classes up together.
    ManagedClass other;
    // A class nobody has asked about yet, so the threads also meet on its very first look-up.
    ManagedClassBuilder(&other).Parent(&base);
    std::vector<std::thread> threads;
    // Sized before any thread starts: each thread holds a reference to its own element, and
    // growing the vector would invalidate those references.
    std::vector<ScriptingField> seen(4, nullptr);
    for (ScriptingField& result : seen)
        threads.emplace_back(
            [&other, &result]
            {
                for (int repeat = 0; repeat < 1000; ++repeat)
                    result = ScriptingClassGetNativePointerField(&other);
            });
    // Joining comes before reading, since the results are plain variables without any other
    // synchronization.
    for (std::thread& thread : threads)
        thread.join();
    for (const ScriptingField result : seen)
        EXPECT_EQ(result, base.fields[0]);

    // The builder allocated these fields and the classes do not free them; other has no field of
    // its own.
    for (ManagedClass* const klass : {&base, &derived})
        for (ManagedField* const field : klass->fields)
            delete field;
}

TEST_F(ScriptingAPITests, AttributesOnClassesFieldsAndMethods)
{
    EXPECT_TRUE(ScriptingClassHasAttribute(Base::s_Class, TestAttribute::s_Class));
    // Asking for the base attribute class also matches, because TestAttribute derives from it.
    EXPECT_TRUE(ScriptingClassHasAttribute(Base::s_Class, System::Attribute::s_Class));
    EXPECT_FALSE(ScriptingClassHasAttribute(Base::s_Class, OtherAttribute::s_Class));
    EXPECT_TRUE(ScriptingFieldHasAttribute(ScriptingFieldFromName(Base::s_Class, "m_Count"), TestAttribute::s_Class));
    EXPECT_FALSE(ScriptingFieldHasAttribute(ScriptingFieldFromName(Base::s_Class, "m_Name"), TestAttribute::s_Class));
    // Attributes belong to one overload: Compute with one parameter carries OtherAttribute,
    // Compute without parameters does not.
    EXPECT_TRUE(ScriptingMethodHasAttribute(ScriptingFindMethod(Base::s_Class, "Compute", 1), OtherAttribute::s_Class));
    EXPECT_FALSE(
        ScriptingMethodHasAttribute(ScriptingFindMethod(Base::s_Class, "Compute", 0), OtherAttribute::s_Class));
}

TEST_F(ScriptingAPITests, FindClassSearchesTheCoreLibraryFirstThenImagesInLoadOrder)
{
    // The image name does not restrict the search: String is asked for in SeamTests.dll and is
    // still found in the core library.
    ScriptingClass const string = ScriptingFindClass("SeamTests.dll", "System", "String");
    EXPECT_EQ(string, System::String::s_Class);
    EXPECT_EQ(ScriptingClassGetImage(string), ScriptingGetCoreLibrary());

    // The later image is named here, yet the class comes from SeamTests, because load order
    // decides.
    ScriptingClass const shared = ScriptingFindClass("SeamTestsLater.dll", "SeamTests", "Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(ScriptingClassGetAssemblyName(shared), "SeamTests");
    EXPECT_STREQ(ScriptingClassGetAssemblyName(ScriptingFindClass("", "SeamTests", "OnlyLater")), "SeamTestsLater");
    EXPECT_EQ(ScriptingFindClass("", "SeamTests", "Nowhere"), nullptr);
    // ScriptingClassFromName looks in the given image alone, so it misses the class that the
    // search over all images has just found.
    EXPECT_EQ(ScriptingClassFromName(RegisterSeamTestImage(), "SeamTests", "OnlyLater"), nullptr);

    const ScriptingMethod helper = ScriptingFindMethodByNames("any", "SeamTests", "Base", "Helper");
    EXPECT_FALSE(helper.IsNull());
    EXPECT_TRUE(ScriptingFindMethodByNames("any", "SeamTests", "Nowhere", "Helper").IsNull());
}

TEST_F(ScriptingAPITests, GenericListInstancesAreInflatedAndExposeTheirItemsField)
{
    using BaseList = System::Collections::Generic::List<Base*>;
    // A list of a concrete type counts as inflated and not as generic; only the open List`1 is
    // generic.
    ScriptingClass const list = BaseList::s_Class;
    EXPECT_TRUE(ScriptingClassIsInflated(list));
    EXPECT_FALSE(ScriptingClassIsGeneric(list));
    EXPECT_TRUE(ScriptingClassIsGeneric(ScriptingFindClass("", "System.Collections.Generic", "List`1")));
    EXPECT_TRUE(ScriptingClassIsGenericList(list));
    EXPECT_FALSE(ScriptingClassIsGenericList(Base::s_Class));
    ScriptingField const items = ScriptingGetListItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(items)), Base::s_Class);
    EXPECT_EQ(ScriptingGetListItemsField(Base::s_Class), nullptr);

    BaseList* const instance = static_cast<BaseList*>(ScriptingObjectNew(list));
    instance->Add(static_cast<Base*>(ScriptingObjectNew(Base::s_Class)));
    // The field holds a reference, so the array is read as a pointer stored at the field's offset
    // in the list object.
    ScriptingArray const array =
        *reinterpret_cast<ScriptingArray*>(reinterpret_cast<uint8_t*>(instance) + ScriptingFieldGetOffset(items));
    // One element was added but the length is 4: this is the capacity of the backing array, and
    // the number of elements in use has to be read from _size.
    EXPECT_EQ(ScriptingArrayLength(array), 4);
    EXPECT_EQ(ScriptingArrayGetRef(array, 0)->GetManagedClass(), Base::s_Class);

    // The three fields at once, asked for alternately with a class that has none.
    for (int round = 0; round < 2; ++round)
    {
        // The second round asks again after a different class was queried, so a result remembered
        // for one class must not be returned for the other.
        const ScriptingListFields fields = ScriptingGetListFields(list);
        EXPECT_EQ(fields.items, items) << round;
        EXPECT_STREQ(ScriptingFieldGetName(fields.size), "_size") << round;
        EXPECT_STREQ(ScriptingFieldGetName(fields.version), "_version") << round;
        const ScriptingListFields none = ScriptingGetListFields(Base::s_Class);
        EXPECT_EQ(none.items, nullptr) << round;
        EXPECT_EQ(none.size, nullptr) << round;
        EXPECT_EQ(none.version, nullptr) << round;
    }
}

TEST_F(ScriptingAPITests, StringConversion)
{
    struct StringCase
    {
        const char* description;
        std::u16string units;
        std::string utf8;
    };
    // An unpaired surrogate is encoded like any other unit of its size, so 0xD800 becomes the
    // three bytes ED A0 80. It is built from a number because a string literal cannot name a lone
    // surrogate. The expected bytes are split before "a", since the hex escape would otherwise
    // take that letter as another digit.
    const StringCase cases[] = {
        {"empty", u"", ""},
        {"ascii", u"Player", "Player"},
        {"two-byte", u"h\u00e9llo", "h\xc3\xa9llo"},
        {"surrogate pair", u"\U0001F600!", "\xf0\x9f\x98\x80!"},
        {"unpaired high surrogate", std::u16string(1, char16_t(0xD800)) + u"a",
         "\xed\xa0\x80"
         "a"},
        {"unpaired low surrogate", std::u16string(1, char16_t(0xDC01)), "\xed\xb0\x81"},
    };
    for (const StringCase& entry : cases)
    {
        SCOPED_TRACE(entry.description);
        ScriptingString const managed =
            System::String::New(entry.units.data(), static_cast<int32_t>(entry.units.size()));
        EXPECT_EQ(ScriptingStringToCpp(managed), entry.utf8);
    }
    // A null string converts to an empty one and needs no check by the caller.
    EXPECT_EQ(ScriptingStringToCpp(nullptr), "");

    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD800 + 0x3D = 0xD83D, and
    // its lower ten bits, 0x200, give 0xDC00 + 0x200 = 0xDE00.
    ScriptingString const pair = ScriptingStringNew("\xf0\x9f\x98\x80");
    ASSERT_EQ(pair->GetLength(), 2);
    EXPECT_EQ(pair->GetChars()[0], 0xD83D);
    EXPECT_EQ(pair->GetChars()[1], 0xDE00);

    struct MalformedCase
    {
        const char* bytes;
        std::u16string expected;
    };
    // A cut-off but otherwise valid sequence gives a single U+FFFD, whereas bytes that cannot form
    // a sequence give one each. ED A0 80 is therefore read as three replacements, although the
    // opposite conversion above writes those very bytes: a lone surrogate does not survive the
    // round trip.
    const MalformedCase malformed[] = {
        {"a\xc3(", u"a\uFFFD("}, // lead byte without continuation
        {"\xe2\x82", u"\uFFFD"}, // truncated sequence: one replacement
        {"\xff"
         "b",
         u"\uFFFDb"},                            // byte that never starts a sequence
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xc0\xaf", u"\uFFFD\uFFFD"},           // overlong
    };
    for (const MalformedCase& entry : malformed)
    {
        ScriptingString const text = ScriptingStringNew(entry.bytes);
        EXPECT_EQ(std::u16string(text->GetChars(), text->GetLength()), entry.expected) << entry.bytes;
    }
    // The explicit length carries the text past the embedded zero: 3 + 1 + 3 = 7 units.
    ScriptingString const cut = ScriptingStringNewLength("abc\0def", 7);
    EXPECT_EQ(cut->GetLength(), 7);
}

TEST_F(ScriptingAPITests, HandleHeldObjectIsReusedAndRecreatedWhenItsHandleIsGone)
{
    // Without a slot there is nowhere to keep a handle, so no object is returned.
    EXPECT_EQ(GetOrCreateHandleHeldObject(nullptr, Held::s_Class), nullptr);

    ScriptingGCHandle slot = kScriptingGCHandleNone;
    ScriptingObject const first = GetOrCreateHandleHeldObject(&slot, Held::s_Class);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(slot, kScriptingGCHandleNone);
    // The object keeps the address of its slot, so the slot must not move while the object uses
    // it.
    EXPECT_EQ(static_cast<Held*>(first)->m_Slot, &slot);
    EXPECT_EQ(GetOrCreateHandleHeldObject(&slot, Held::s_Class), first);

    ScriptingGCHandleFree(slot); // the slot now names a dead handle
    // Freeing does not reset the slot variable, so a nonzero value is no proof of a live object.
    // The call has to notice that the handle has no target, create a new object and store a new
    // handle in the same slot.
    ScriptingObject const second = GetOrCreateHandleHeldObject(&slot, Held::s_Class);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(ScriptingGCHandleGetTarget(slot), second);
    ScriptingGCHandleFree(slot);
}

namespace
{
// Plays the engine's class table with exact, case-sensitive names; a name it does not know gives
// -1.
int FakeStringToClassID(const char* name)
{
    const struct
    {
        const char* name;
        int classID;
    } classes[] = {{"Object", 1}, {"Component", 2}, {"Behaviour", 8}, {"Camera", 20}, {"MonoBehaviour", 114}};
    for (const auto& entry : classes)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.classID;
    }
    return -1;
}

// Counts a class as derived from itself alone, so no row below can pass because of a wider engine
// hierarchy.
bool FakeIsDerivedFromClassID(const int classID, const int baseClassID)
{
    return classID == baseClassID;
}
} // namespace

TEST_F(ScriptingAPITests, ManagedClassesMapToTheEngineClassBackingThem)
{
    SetScriptingObjectModelHooks(ScriptingObjectModelHooks{&FakeStringToClassID, &FakeIsDerivedFromClassID});
    struct MappingCase
    {
        const char* nameSpace;
        const char* name;
        int classID;
    };
    // The namespace decides first: Camera in DerozEngine maps by name to 20, while a Camera
    // without a namespace is a script and gets 114, the ID of MonoBehaviour. Plain maps to nothing
    // and gives -1.
    const MappingCase cases[] = {
        {"DerozEngine", "Camera", 20},
        {"", "Camera", 114}, // a script named like an engine class
        {"", "PlayerController", 114},
        {"", "GameSettings", 114}, // scriptable objects
        {"DerozEngine", "MonoBehaviour", 114},
        {"DerozEngine", "Component", 2},
        {"", "Plain", -1},
    };
    for (const MappingCase& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.nameSpace) + "." + entry.name);
        ScriptingClass const klass = ScriptingClassFromName(GetFakeEngineImage(), entry.nameSpace, entry.name);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(ScriptingClassToNativeClassID(klass), entry.classID);
    }
    EXPECT_EQ(ScriptingClassToNativeClassID(System::String::s_Class), -1);
    // The hooks are shared by the whole process, so an empty set goes back in for the tests that
    // follow.
    SetScriptingObjectModelHooks(ScriptingObjectModelHooks{});
}

TEST_F(ScriptingAPITests, ArraysBoxesAndSystemTypes)
{
    ScriptingClass const intClass = ScriptingFindClass("", "System", "Int32");
    // The second argument is 0 here, and the elements still come out 4 bytes wide, as the element
    // size check below shows.
    ScriptingArray const array = ScriptingArrayNew(intClass, 0, 3);
    EXPECT_EQ(ScriptingArrayLength(array), 3);
    // A null array counts as empty.
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0);
    *static_cast<int32_t*>(ScriptingArrayElementPtr(array, 2, 4)) = 9;
    // The elements begin 32 bytes into the array object, so element 2 lies at byte 32 + 2 * 4 =
    // 40.
    EXPECT_EQ(reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(array) + 32)[2], 9);
    EXPECT_EQ(ScriptingArrayClassGetElementSize(ScriptingObjectGetClass(array)), 4);
    // Elements of a reference class are pointers, hence 8 bytes whatever the size of the object.
    EXPECT_EQ(ScriptingClassGetElementSize(Base::s_Class), 8);
    // Asking for the array class again gives the same pointer, so array classes can be compared by
    // address.
    EXPECT_EQ(ScriptingArrayClassOf(intClass, 1), ScriptingObjectGetClass(array));
    // With 64-bit sizes, 4 * (2^63 - 1) wraps to 2^64 - 4, and adding the 32 bytes before the
    // elements wraps again to 28. A size computed without an overflow check would look small
    // enough to allocate.
    EXPECT_EQ(ScriptingArrayNew(intClass, 4, UINTPTR_MAX / 2), nullptr) << "a size past memory fails cleanly";
    EXPECT_EQ(ScriptingArrayNew(nullptr, 4, 1), nullptr);

    const int32_t value = 12;
    ScriptingObject const box = ScriptingValueBox(intClass, &value);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingValueUnbox(box)), 12);
    // The boxed value starts 16 bytes in, right behind the object header.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(ScriptingValueUnbox(box)) - reinterpret_cast<uint8_t*>(box), 16);
    EXPECT_TRUE(ScriptingClassIsValueType(intClass));

    // Class to system type and back has to end at the same class pointer, and a null class gives a
    // null type.
    ScriptingSystemType const type = ScriptingClassGetSystemType(Base::s_Class);
    EXPECT_EQ(ScriptingClassFromSystemType(type), Base::s_Class);
    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
}
