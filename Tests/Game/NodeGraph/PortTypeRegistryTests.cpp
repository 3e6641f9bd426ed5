/*
 * Checks how port types are found by id: records built from declarations, records made on demand
 * from a type name, and the built-in record that answers an unknown id. The fixture registers one
 * usable declaration in the test image and one with a missing knob image in another image, once
 * for the whole suite. Before each test it clears PortTypeRegistry::s_Registry, so a test's first
 * lookup builds the registry and later lookups read or extend it.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using namespace DerozGame;
using DerozEngine::Color;
using System::String;

namespace
{
// A declaration of the test image: test nodes travel on red knobs.
class WavePortDeclaration final : public System::Object, public IPortTypeDeclaration
{
    DEROZ_MANAGED_CLASS()

public:
    // This text is the key under which the registry files the record.
    String* get_Identifier() override { return String::NewUtf8("Wave"); }
    System::Type* get_Type() override { return ManagedClassGetSystemType(TestNode::s_Class); }
    Color get_Color() override { return Color::get_red(); }
    String* get_InputKnobTexturePath() override { return String::NewUtf8(PortTypeRegistry::kInputKnobPath); }
    String* get_OutputKnobTexturePath() override { return String::NewUtf8(PortTypeRegistry::kOutputKnobPath); }
};

// Outside the scanned images: its input knob image does not exist.
class BrokenPortDeclaration final : public System::Object, public IPortTypeDeclaration
{
    DEROZ_MANAGED_CLASS()

public:
    String* get_Identifier() override { return String::NewUtf8("Broken"); }
    System::Type* get_Type() override { return ManagedClassGetSystemType(System::Object::s_Class); }
    Color get_Color() override { return Color::get_gray(); }
    // Only the input path is bad. The output path is a usable one, so a refusal can only come from
    // the input knob.
    String* get_InputKnobTexturePath() override { return String::NewUtf8("Textures/Missing.png"); }
    String* get_OutputKnobTexturePath() override { return String::NewUtf8(PortTypeRegistry::kOutputKnobPath); }
};

template <class T>
void RegisterDeclaration(ManagedImage* image, const char* name)
{
    constexpr uint16_t kVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    // The interface and the five getters are registered by name so the runtime can treat T as a
    // declaration. The "template" keyword is needed because the builder's type depends on T.
    RegisterManagedClass<T>(image, "", name)
        .Interface(IPortTypeDeclaration::s_Class)
        .template Method<&T::get_Identifier>("get_Identifier", kVirtual)
        .template Method<&T::get_Type>("get_Type", kVirtual)
        .template Method<&T::get_Color>("get_Color", kVirtual)
        .template Method<&T::get_InputKnobTexturePath>("get_InputKnobTexturePath", kVirtual)
        .template Method<&T::get_OutputKnobTexturePath>("get_OutputKnobTexturePath", kVirtual);
}

class PortTypeRegistryTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphTest::SetUpTestSuite();
        // Class registration outlasts the suite, and s_Class stays set. A repeated run in the same
        // process must not register the classes again.
        if (WavePortDeclaration::s_Class != nullptr)
            return;
        RegisterDeclaration<WavePortDeclaration>(TestImage(), "WavePortDeclaration");
        // Kept out of the test image because the scan would otherwise take this declaration up in
        // each test's first lookup and change the count of three.
        RegisterDeclaration<BrokenPortDeclaration>(ManagedImageCreate("OutsideNodes", "OutsideNodes.dll"),
                                                   "BrokenPortDeclaration");
    }

    void SetUp() override
    {
        NodeGraphTest::SetUp();
        // A null registry means "not built yet", so records made on demand by one test do not
        // reach the next.
        PortTypeRegistry::s_Registry = nullptr;
    }

    static PortType* Lookup(const char* id) { return PortTypeRegistry::GetPortType(String::NewUtf8(id)); }
    static System::Type* TypeOfClass(ManagedClass* klass) { return ManagedClassGetSystemType(klass); }
};

TEST_F(PortTypeRegistryTest, DeclaredTypesAreBuiltOnTheFirstLookup)
{
    PortType* const floats = Lookup(DefaultPortTypeDeclaration::kIdentifier);

    ASSERT_NE(PortTypeRegistry::s_Registry, nullptr);
    EXPECT_EQ(PortTypeRegistry::s_Registry->get_Count(), 3) << "built-in, default and test declarations";
    // The built-in record comes first. The test for unknown ids relies on index 0 to find it.
    EXPECT_EQ(Text(PortTypeRegistry::s_Registry->KeyAt(0)), PortTypeRegistry::kBuiltInIdentifier);
    EXPECT_EQ(PortTypeRegistry::s_Registry->ValueAt(0)->type, TypeOfClass(System::Object::s_Class));
    ASSERT_NE(floats, nullptr);
    // A record built from a declaration keeps it; one made from a type name has null here.
    EXPECT_NE(dynamic_cast<DefaultPortTypeDeclaration*>(floats->declaration), nullptr);
    EXPECT_EQ(floats->type, TypeOfClass(ManagedClassOf<float>()));
    EXPECT_TRUE(floats->IsValid());
    // Cyan has no red and full green, so checking both channels rules out an untinted white or
    // grey image as well as a black one.
    const Color knob = PixelOf(floats->inputKnobTexture, 0, 0);
    EXPECT_EQ(knob.r, 0.0f);
    EXPECT_EQ(knob.g, 1.0f) << "tinted cyan";

    PortType* const waves = Lookup("Wave");
    EXPECT_EQ(waves->type, TypeOfClass(TestNode::s_Class));
    EXPECT_EQ(PixelOf(waves->outputKnobTexture, 1, 1).g, 0.0f) << "tinted red";
    // Compares addresses: a repeated lookup returns the stored record and does not build another.
    EXPECT_EQ(Lookup("Wave"), waves);
    EXPECT_EQ(PortTypeRegistry::GetManagedType(String::NewUtf8("Wave")), waves->type);
}

TEST_F(PortTypeRegistryTest, TypeNamesRegisterOnFirstUse)
{
    PortType* const integers = Lookup("System.Int32");
    ASSERT_NE(integers, nullptr);
    EXPECT_EQ(integers->declaration, nullptr);
    // The record's identifier is the short name, while the registry key stays the full
    // "System.Int32" that was asked for.
    EXPECT_EQ(Text(integers->identifier), "Int32");
    EXPECT_EQ(integers->type, TypeOfClass(ManagedClassOf<int32_t>()));
    EXPECT_TRUE(integers->IsValid());
    EXPECT_EQ(Lookup("System.Int32"), integers) << "registered once";
    EXPECT_TRUE(PortTypeRegistry::s_Registry->ContainsKey(String::NewUtf8("System.Int32")));

    // A second id of a registered type answers the first valid record.
    const int32_t count = PortTypeRegistry::s_Registry->get_Count();
    // "System.Single" names the float type, which the default declaration already covers. The
    // lookup returns that record and adds no key for the new id, so the count below stays the
    // same.
    EXPECT_EQ(Lookup("System.Single"), Lookup(DefaultPortTypeDeclaration::kIdentifier));
    EXPECT_EQ(PortTypeRegistry::GetPortTypeOf(TypeOfClass(ManagedClassOf<int32_t>())), integers);
    EXPECT_EQ(PortTypeRegistry::s_Registry->get_Count(), count);

    // The colour comes from the type and holds over a rebuild.
    const Color colour = integers->color;
    EXPECT_EQ(colour.a, 1.0f);
    // The rebuild discards records made on demand too, so the next lookup makes a new object. The
    // colour was copied beforehand, and comparing it shows that it does not depend on the order or
    // time of registration.
    PortTypeRegistry::FetchPortTypes();
    PortType* const rebuilt = Lookup("System.Int32");
    EXPECT_NE(rebuilt, integers);
    EXPECT_EQ(rebuilt->color.r, colour.r);
    EXPECT_EQ(rebuilt->color.g, colour.g);
    EXPECT_EQ(rebuilt->color.b, colour.b);
    // Finding a type by its name is a normal path, even the first time, and logs no error.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PortTypeRegistryTest, UnknownIdsAnswerTheBuiltInRecordWithOneErrorEach)
{
    PortType* const builtIn = Lookup("NoSuchType");
    EXPECT_EQ(builtIn, PortTypeRegistry::s_Registry->ValueAt(0));
    EXPECT_EQ(Lookup("NoSuchType"), builtIn);
    // Two lookups give two errors, so a failed id is not remembered and each request reports it
    // again. The count is taken before GetManagedType asks a third time.
    EXPECT_EQ(CountEntriesContaining(Errors(), "NoSuchType"), 2);
    // The type is that of the built-in record, so callers get System.Object and not null.
    EXPECT_EQ(PortTypeRegistry::GetManagedType(String::NewUtf8("NoSuchType")), TypeOfClass(System::Object::s_Class));
}

TEST_F(PortTypeRegistryTest, DeclarationWithoutKnobImageIsRefusedNamingItsId)
{
    BrokenPortDeclaration* const broken = ManagedNew<BrokenPortDeclaration>();
    // Builds the record directly, since the scan does not reach this declaration's image.
    System::Exception* const raised = RaisedManagedException([&] { PortTypeRegistry::NewFromDeclaration(broken); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NotSupportedException::s_Class);
    // The id in the message tells which declaration has the missing image.
    EXPECT_NE(ManagedExceptionMessage(raised).find("Broken"), std::string::npos);
}
} // namespace
