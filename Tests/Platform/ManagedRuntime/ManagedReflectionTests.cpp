/*
 * Checks the reflection side of the managed runtime (assemblies, types, methods and attributes)
 * together with the generic dictionary, a sequence query and number parsing and rounding. The
 * suite setup registers a few classes into the test image once, and the tests then reach them
 * through type objects, names and assemblies. Registration order matters twice: a class must exist
 * before another refers to it, and the tests expect types to be listed in that order. The
 * dictionary tests rely on a string-to-object instance registered in the same setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemLinq.h"
#include "Platform/ManagedRuntime/SystemNumbers.h"
#include "Platform/ManagedRuntime/SystemReflection.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using System::String;
using System::Type;
using System::Collections::Generic::Dictionary;

namespace
{
class MarkAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Set only by the factory in the suite setup, so reading 42 shows that the factory made the
    // instance.
    int32_t m_Value;
};

class IMarked : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
    virtual void Touch() = 0;
};

// Carries a MarkAttribute and implements IMarked; its child carries none.
class Marked : public System::Object, public IMarked
{
    DEROZ_MANAGED_CLASS()

public:
    // Registered as the managed constructor. The value 7 lets a test tell an object that was
    // constructed from one that was only allocated.
    void Construct() { m_Constructed = 7; }
    void Touch() override {}
    // Never called for its effect: only its signature, static flag and attribute are looked at.
    static void Handle(String*, int32_t) {}

    int32_t m_Constructed;
};

// Registers no interface, attribute or field of its own, so whatever the queries find on it is
// inherited.
class MarkedChild final : public Marked
{
    DEROZ_MANAGED_CLASS()
};

class ManagedReflectionTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RuntimeTests::InitializeRuntimeForTests();
        // The classes stay registered for the life of the process, so a suite that is set up again
        // must not register them twice.
        if (Marked::s_Class != nullptr)
            return;
        ManagedImage* const image = RuntimeTests::RegisterRuntimeTestImage();
        RegisterManagedClass<MarkAttribute>(image, "RuntimeTests", "MarkAttribute").Parent(System::Attribute::s_Class);
        RegisterManagedInterface<IMarked>(image, "RuntimeTests", "IMarked");
        // A factory rather than a finished object: each attribute query calls it for new
        // instances.
        const auto mark = []() -> System::Object*
        {
            MarkAttribute* const attribute = ManagedNew<MarkAttribute>();
            attribute->m_Value = 42;
            return attribute;
        };
        // The place of Attribute in the chain decides its target: before the first Method it marks
        // the class, after a Method it marks that method. MarkAttribute and IMarked are registered
        // above because their class pointers are read here.
        RegisterManagedClass<Marked>(image, "RuntimeTests", "Marked")
            .Attribute(MarkAttribute::s_Class, mark)
            .Interface(IMarked::s_Class)
            .Field(DEROZ_FIELD(Marked, m_Constructed))
            .Method<&Marked::Construct>(".ctor")
            .Method<&Marked::Handle>("Handle", kMethodAttributePublic | kMethodAttributeStatic)
            .Attribute(MarkAttribute::s_Class, mark);
        RegisterManagedClass<MarkedChild>(image, "RuntimeTests", "MarkedChild").Parent(Marked::s_Class);
        // Creates the managed class for this pair of type arguments, which the dictionary tests
        // need before they can allocate a map.
        RegisterManagedDictionaryInstance<String*, System::Object*>();
    }

    static String* Text(const char* text) { return String::NewUtf8(text); }
    static std::string Utf8(const String* text)
    {
        char buffer[512];
        ManagedStringToUtf8(text, buffer, sizeof(buffer));
        return buffer;
    }
    static Type* TypeOfClass(ManagedClass* klass) { return ManagedClassGetSystemType(klass); }
};

TEST_F(ManagedReflectionTests, DictionaryKeepsInsertionOrderAndRaisesOnDuplicateAndMissingKeys)
{
    using Map = Dictionary<String*, System::Object*>;
    // Allocation and construction are separate steps: ManagedNew is followed by an explicit
    // Construct.
    Map* const map = ManagedNew<Map>();
    map->Construct();
    System::Object* values[10];
    for (int index = 0; index < 10; ++index)
    {
        values[index] = ManagedNew<System::Object>();
        // Keys go in from key9 down to key0, so insertion order differs from sorted order and the
        // loop below can tell them apart.
        map->Add(Text(("key" + std::to_string(9 - index)).c_str()), values[index]);
    }
    ASSERT_EQ(map->get_Count(), 10);
    for (int index = 0; index < 10; ++index)
    {
        EXPECT_EQ(Utf8(map->KeyAt(index)), "key" + std::to_string(9 - index));
        EXPECT_EQ(map->ValueAt(index), values[index]);
    }
    // Keys compare by content.
    EXPECT_EQ(map->get_Item(Text("key3")), values[6]);
    System::Object* found = nullptr;
    EXPECT_TRUE(map->TryGetValue(Text("key0"), found));
    EXPECT_EQ(found, values[9]);
    // One past the range in use, and it shares its start with key1, so a comparison of prefixes
    // would show.
    EXPECT_FALSE(map->TryGetValue(Text("key10"), found));

    System::Exception* const duplicate = RaisedManagedException([&] { map->Add(Text("key5"), nullptr); });
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetManagedClass(), System::ArgumentException::s_Class);
    // The refused Add must leave the map as it was.
    EXPECT_EQ(map->get_Count(), 10);
    // Unlike the hashtable, whose get_Item gives null for a missing key, the dictionary raises.
    System::Exception* const missing = RaisedManagedException([&] { map->get_Item(Text("absent")); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::Collections::Generic::KeyNotFoundException::s_Class);
    // A null key raises even in a query that otherwise just answers true or false.
    System::Exception* const nullKey = RaisedManagedException([&] { map->ContainsKey(nullptr); });
    ASSERT_NE(nullKey, nullptr);
    EXPECT_EQ(nullKey->GetManagedClass(), System::ArgumentNullException::s_Class);
}

TEST_F(ManagedReflectionTests, DictionaryRemovalKeepsTheOtherEntriesInOrderAndFindable)
{
    using Map = Dictionary<String*, System::Object*>;
    Map* const map = ManagedNew<Map>();
    map->Construct();
    System::Object* values[6];
    for (int index = 0; index < 6; ++index)
    {
        values[index] = ManagedNew<System::Object>();
        map->Add(Text(("key" + std::to_string(index)).c_str()), values[index]);
    }
    // Removes one entry from the middle and one from the end, with a repeated removal between them
    // that must report false.
    EXPECT_TRUE(map->Remove(Text("key2")));
    EXPECT_FALSE(map->Remove(Text("key2")));
    EXPECT_TRUE(map->Remove(Text("key5")));
    ASSERT_EQ(map->get_Count(), 4);
    // The numbers still present after key2 and key5 are gone, in insertion order.
    const int kept[] = {0, 1, 3, 4};
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_EQ(Utf8(map->KeyAt(index)), "key" + std::to_string(kept[index]));
        // Order alone is not enough: after the entries have moved up, each key must still lead to
        // its own value.
        EXPECT_EQ(map->get_Item(Text(("key" + std::to_string(kept[index])).c_str())), values[kept[index]]);
    }
    EXPECT_FALSE(map->ContainsKey(Text("key5")));
    map->Add(Text("key2"), values[2]);
    // A key that was removed and added again goes to the end, index 4, not back to its old place
    // at index 2.
    EXPECT_EQ(Utf8(map->KeyAt(4)), "key2");
    EXPECT_EQ(map->get_Item(Text("key2")), values[2]);
}

TEST_F(ManagedReflectionTests, AssembliesListTheDomainsImagesInLoadOrder)
{
    System::ArrayOf<System::Reflection::Assembly*>* const assemblies =
        System::AppDomain::get_CurrentDomain()->GetAssemblies();
    ASSERT_GE(assemblies->Length(), 2);
    // The core library is always first, which is why the test image's index must be above 0.
    EXPECT_EQ((*assemblies)[0]->GetImage(), ManagedGetCoreLibrary());
    ManagedImage* const testImage = RuntimeTests::RegisterRuntimeTestImage();
    // The load index is also the image's position in the array of assemblies.
    const int32_t index = ManagedImageGetLoadIndex(testImage);
    ASSERT_GT(index, 0);
    System::Reflection::Assembly* const assembly = (*assemblies)[index];
    EXPECT_EQ(assembly->GetImage(), testImage);
    EXPECT_EQ(assembly, System::Reflection::Assembly::ForImage(testImage)) << "one object per image";
    EXPECT_EQ(Utf8(assembly->GetName()->get_Name()), "RuntimeTests");
    // The full name is the image's name followed by fixed neutral parts, the same form that the
    // lookup by type name accepts.
    EXPECT_EQ(Utf8(assembly->get_FullName()), "RuntimeTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

    System::ArrayOf<Type*>* const types = assembly->GetTypes();
    // Stays -1 if the class is not listed, so the check after the loop fails instead of reading a
    // wrong index.
    int32_t markedAt = -1;
    int32_t childAt = -1;
    for (int32_t type = 0; type < types->Length(); ++type)
    {
        markedAt = (*types)[type]->GetClass() == Marked::s_Class ? type : markedAt;
        childAt = (*types)[type]->GetClass() == MarkedChild::s_Class ? type : childAt;
    }
    EXPECT_GE(markedAt, 0);
    EXPECT_GT(childAt, markedAt) << "registration order";

    // Takes the name with its namespace. The dynamic_cast gives null if an object of some other
    // class came back.
    Marked* const made = dynamic_cast<Marked*>(assembly->CreateInstance(Text("RuntimeTests.Marked")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_Constructed, 7) << "the managed constructor ran";
    // An unknown type name gives null and raises nothing.
    EXPECT_EQ(assembly->CreateInstance(Text("RuntimeTests.Missing")), nullptr);
}

TEST_F(ManagedReflectionTests, TypeQueries)
{
    Type* const marked = TypeOfClass(Marked::s_Class);
    Type* const child = TypeOfClass(MarkedChild::s_Class);
    Type* const marker = TypeOfClass(IMarked::s_Class);
    EXPECT_EQ(Utf8(child->get_Name()), "MarkedChild");
    EXPECT_EQ(Utf8(child->get_FullName()), "RuntimeTests.MarkedChild");
    EXPECT_TRUE(child->get_IsClass());
    EXPECT_FALSE(marker->get_IsClass());
    EXPECT_TRUE(marker->get_IsAbstract());
    EXPECT_FALSE(child->get_IsAbstract());
    EXPECT_TRUE(child->IsSubclassOf(marked));
    // A class is not a subclass of itself.
    EXPECT_FALSE(marked->IsSubclassOf(marked));
    EXPECT_FALSE(marked->IsSubclassOf(child));
    EXPECT_FALSE(child->IsSubclassOf(marker)) << "interfaces are no base classes";
    // The receiver is the target of the assignment: a Marked variable can hold a MarkedChild, not
    // the other way round. Unlike IsSubclassOf, this also holds for interfaces.
    EXPECT_TRUE(marked->IsAssignableFrom(child));
    EXPECT_FALSE(child->IsAssignableFrom(marked));
    EXPECT_TRUE(marker->IsAssignableFrom(child));
    // MarkedChild lists the interface that its parent registered.
    ASSERT_EQ(child->GetInterfaces()->Length(), 1);
    EXPECT_EQ((*child->GetInterfaces())[0], marker);
    EXPECT_EQ(child->get_Assembly()->GetImage(), RuntimeTests::RegisterRuntimeTestImage());
}

TEST_F(ManagedReflectionTests, TypeByNameTable)
{
    struct Case
    {
        const char* name;
        ManagedClass* expected;
    };
    // A name needs its namespace, so "Marked" alone finds nothing. An image name after the comma
    // limits the search to that image: mscorlib exists but does not hold the class, so the result
    // is null. Spaces around the parts are ignored, and the version, culture and key token may be
    // given or left out.
    const Case cases[] = {
        {"RuntimeTests.Marked", Marked::s_Class},
        {"RuntimeTests.Marked, RuntimeTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", Marked::s_Class},
        {" RuntimeTests.Marked ,RuntimeTests", Marked::s_Class},
        {"RuntimeTests.Marked, mscorlib", nullptr},
        {"RuntimeTests.Marked, NoSuchImage", nullptr},
        {"System.Int32", g_ManagedValueClass<int32_t>},
        {"Marked", nullptr},
        {"", nullptr},
    };
    for (const Case& entry : cases)
    {
        Type* const type = Type::GetType(Text(entry.name));
        // Turns a failed lookup into a null class, so found and missing names go through one
        // comparison.
        EXPECT_EQ(type != nullptr ? type->GetClass() : nullptr, entry.expected) << entry.name;
    }
}

TEST_F(ManagedReflectionTests, AttributesOfTypesAndMethods)
{
    Type* const markType = TypeOfClass(MarkAttribute::s_Class);
    // The second argument says whether attributes of base classes count. Marked has its own, so
    // false is enough here.
    System::ArrayOf<System::Object*>* const own = TypeOfClass(Marked::s_Class)->GetCustomAttributes(markType, false);
    ASSERT_EQ(own->Length(), 1);
    EXPECT_EQ(static_cast<MarkAttribute*>((*own)[0])->m_Value, 42);
    EXPECT_NE((*own)[0], (*TypeOfClass(Marked::s_Class)->GetCustomAttributes(markType, false))[0])
        << "each query makes new instances";
    // The child has none of its own: 0 without inheritance, 1 with it, taken from Marked.
    EXPECT_EQ(TypeOfClass(MarkedChild::s_Class)->GetCustomAttributes(markType, false)->Length(), 0);
    EXPECT_EQ(TypeOfClass(MarkedChild::s_Class)->GetCustomAttributes(markType, true)->Length(), 1);

    const ManagedMethod* handle = nullptr;
    // Keeps the current value unless the name matches, so the last match would win; null means not
    // registered.
    for (const ManagedMethod* method : Marked::s_Class->methods)
        handle = method->name == "Handle" ? method : handle;
    ASSERT_NE(handle, nullptr);
    System::Reflection::MethodInfo* const info = System::Reflection::MethodInfo::ForMethod(handle);
    EXPECT_EQ(Utf8(info->get_Name()), "Handle");
    EXPECT_TRUE(info->get_IsStatic());
    EXPECT_FALSE(info->get_IsGenericMethod());
    // void has a class of its own, so the return type is a real type object and not null.
    EXPECT_EQ(info->get_ReturnType()->GetClass(), g_ManagedValueClass<void>);
    System::ArrayOf<System::Reflection::ParameterInfo*>* const parameters = info->GetParameters();
    ASSERT_EQ(parameters->Length(), 2);
    // The parameter types are taken from the C++ signature given to Method, in order: String*
    // first, then int32_t.
    EXPECT_EQ((*parameters)[0]->get_ParameterType()->GetClass(), String::s_Class);
    EXPECT_EQ((*parameters)[1]->get_ParameterType()->GetClass(), g_ManagedValueClass<int32_t>);
    // The attribute placed after Handle in the registration chain.
    EXPECT_EQ(info->GetCustomAttributes(markType, false)->Length(), 1);
}

TEST_F(ManagedReflectionTests, FirstRaisesWhenNothingMatches)
{
    System::ArrayOf<System::Object*>* const empty =
        System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 0));
    // The predicate accepts everything, so the exception can only come from the sequence being
    // empty.
    System::Exception* const raised =
        RaisedManagedException([&] { EnumerableFirst(empty, [](System::Object*) { return true; }); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::InvalidOperationException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "Sequence contains no matching element");
}
} // namespace

namespace
{
TEST_F(ManagedReflectionTests, RoundGoesToEvenAtHalves)
{
    // Halves go to the nearest even number: 0.5 to 0, but 1.5 and 2.5 both to 2. Beyond a half the
    // usual rule applies, so 2.51 gives 3. For -0.5 the comparison accepts either zero, because
    // -0.0 equals 0.0. The "F0" number format differs: it turns 2.5 into 3.
    const double cases[][2] = {{0.5, 0.0},   {1.5, 2.0},  {2.5, 2.0},  {-0.5, 0.0},  {-1.5, -2.0},
                               {-2.5, -2.0}, {2.49, 2.0}, {2.51, 3.0}, {-2.6, -3.0}, {7.0, 7.0}};
    for (const auto& entry : cases)
        EXPECT_EQ(System::Math::Round(entry[0]), entry[1]) << entry[0];
}

TEST_F(ManagedReflectionTests, SingleTryParseTable)
{
    struct Case
    {
        const char* text;
        bool parses;
        float value;
    };
    // Outer spaces, a leading sign, and a missing digit before or after the point are accepted.
    // The whole text must be used, so "1.5x" and "1e" fail. "1e40" is well formed but beyond the
    // float range of about 3.4e38, and it fails instead of giving infinity.
    const Case cases[] = {
        {"1.5", true, 1.5f},  {" -2e3 ", true, -2000.0f}, {"+.25", true, 0.25f}, {"7.", true, 7.0f},
        {"abc", false, 0.0f}, {"", false, 0.0f},          {"1.5x", false, 0.0f}, {"0x10", false, 0.0f},
        {"1e", false, 0.0f},  {".", false, 0.0f},         {"1e40", false, 0.0f}, {"1,5", false, 0.0f},
        {"inf", false, 0.0f},
    };
    for (const Case& entry : cases)
    {
        // Starts at a value that no case expects, so a failed parse has to write 0 itself for the
        // check to pass.
        float value = -1.0f;
        EXPECT_EQ(System::Single::TryParse(Text(entry.text), value), entry.parses) << entry.text;
        EXPECT_EQ(value, entry.value) << entry.text;
    }
    // Tested apart from the table because NaN is not equal to itself and would fail the comparison
    // there. These names are accepted, while the short form "inf" is not.
    float value = 0.0f;
    EXPECT_TRUE(System::Single::TryParse(Text("-Infinity"), value));
    EXPECT_TRUE(std::isinf(value) && value < 0.0f);
    EXPECT_TRUE(System::Single::TryParse(Text("NaN"), value));
    EXPECT_TRUE(std::isnan(value));
    // Null text is answered with false, not with an exception.
    EXPECT_FALSE(System::Single::TryParse(nullptr, value));
}
} // namespace
