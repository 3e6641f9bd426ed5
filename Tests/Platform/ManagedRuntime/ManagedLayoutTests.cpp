/*
 * Registers small C++ classes with the managed runtime, some laid out as the engine expects and
 * some not, and checks which are refused and with what message. The registration runs once per
 * process, and its image and captured error texts are shared by the first two tests, so either can
 * run first or alone. The first test looks the classes up by name, the second reads fields through
 * their recorded offsets. The last one makes its objects as plain C++ locals and checks interface
 * casts against dynamic_cast.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedClassLayout.h"
#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemInterface.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"

namespace
{
class ISized : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
    virtual int32_t Size() = 0;
};

// Read by the "engine" at fixed offsets: the identifier at 16.
class Wrapper : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Id;
};

// Sound: the interface follows System::Object's branch, so only the class's
// own fields move.
class SizedWrapper : public Wrapper, public ISized
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t Size() override { return m_Size; }
    int32_t m_Size;
};

// Unsound: the interface comes first, so the object's header is not at the
// start of its memory.
class InterfaceFirst : public ISized, public Wrapper
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t Size() override { return 0; }
};

// Unsound: registered below Wrapper without deriving from it in C++.
class NotAWrapper : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Other;
};

// A wrapper whose identifier sits behind an interface's vtable word.
class MovedIdWrapper : public System::Object, public ISized
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t Size() override { return 0; }
    int32_t m_Id;
};

// Adds no field and has the same layout as its parent, so its refusal can only come from the
// parent having been refused.
class BelowMovedId : public MovedIdWrapper
{
    DEROZ_MANAGED_CLASS()
};

// Set only while the registration runs. It is a global because the error callback is a plain
// function pointer and can carry no state of its own.
std::vector<std::string>* s_Reported = nullptr;

void CaptureError(const char* message)
{
    if (s_Reported != nullptr)
        s_Reported->push_back(message);
}

struct Registered
{
    // Doubles as the "already registered" mark, so it is assigned last, after the reports are
    // complete.
    ManagedImage* image = nullptr;
    std::vector<std::string> reports;
};

// Registration is process-wide: done once, its reports kept for every test.
const Registered& RegisterLayoutTestImage()
{
    static Registered registered;
    if (registered.image != nullptr)
        return registered;
    RuntimeTests::InitializeRuntimeForTests();
    s_Reported = &registered.reports;
    SetManagedErrorCallback(&CaptureError);

    // Both requirements are stated before the classes they name are registered. Wrapper meets its
    // one, MovedIdWrapper does not.
    ManagedRequireFieldOffset("LayoutTests", "Wrapper", "m_Id", 16);
    ManagedRequireFieldOffset("LayoutTests", "MovedIdWrapper", "m_Id", 16);
    ManagedImage* const image = ManagedImageCreate("LayoutTests", "LayoutTests.dll");
    RegisterManagedInterface<ISized>(image, "LayoutTests", "ISized");
    RegisterManagedClass<Wrapper>(image, "LayoutTests", "Wrapper").Field(DEROZ_FIELD(Wrapper, m_Id));
    RegisterManagedClass<SizedWrapper>(image, "LayoutTests", "SizedWrapper")
        .Parent(Wrapper::s_Class)
        .Interface(ISized::s_Class)
        .Field(DEROZ_FIELD(SizedWrapper, m_Size));
    RegisterManagedClass<InterfaceFirst>(image, "LayoutTests", "InterfaceFirst").Parent(Wrapper::s_Class);
    RegisterManagedClass<NotAWrapper>(image, "LayoutTests", "NotAWrapper")
        .Parent(Wrapper::s_Class)
        .Field(DEROZ_FIELD(NotAWrapper, m_Other));
    RegisterManagedClass<MovedIdWrapper>(image, "LayoutTests", "MovedIdWrapper")
        .Interface(ISized::s_Class)
        .Field(DEROZ_FIELD(MovedIdWrapper, m_Id));
    RegisterManagedClass<BelowMovedId>(image, "LayoutTests", "BelowMovedId").Parent(MovedIdWrapper::s_Class);

    // Capturing ends here. Otherwise errors raised on purpose by other tests in the process would
    // be added to the reports, and the exact count checked below would depend on test order.
    SetManagedErrorCallback(nullptr);
    s_Reported = nullptr;
    registered.image = image;
    return registered;
}

bool Reported(const Registered& registered, const std::string& text)
{
    for (const std::string& report : registered.reports)
    {
        if (report.find(text) != std::string::npos)
            return true;
    }
    return false;
}
} // namespace

TEST(ManagedLayoutTests, ClassesTheEngineWouldMisreadAreRefusedWithTheReason)
{
    const Registered& registered = RegisterLayoutTestImage();
    struct Case
    {
        const char* name;
        const char* reason; // null: accepted
    };
    // The offsets follow from 8-byte vtable pointers. In InterfaceFirst the ISized pointer fills
    // bytes 0 to 7, so the object part starts at 8. In MovedIdWrapper the object header fills 0 to
    // 15 and the ISized pointer 16 to 23, which pushes m_Id to 24.
    const Case cases[] = {
        {"Wrapper", nullptr},
        {"SizedWrapper", nullptr},
        {"InterfaceFirst",
         "Managed class 'LayoutTests.InterfaceFirst' is refused: its System.Object part starts at byte 8"},
        {"NotAWrapper",
         "Managed class 'LayoutTests.NotAWrapper' is refused: its C++ class does not derive from the C++ class of "
         "'LayoutTests.Wrapper'"},
        {"MovedIdWrapper",
         "Managed class 'LayoutTests.MovedIdWrapper' is refused: the engine reads its field 'm_Id' at "
         "offset 16, but the class has it at 24"},
        {"BelowMovedId", "Managed class 'LayoutTests.BelowMovedId' is refused: it derives from the refused class "
                         "'LayoutTests.MovedIdWrapper'"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        ManagedClass* const found = ManagedClassFromName(registered.image, "LayoutTests", entry.name);
        if (entry.reason == nullptr)
        {
            ASSERT_NE(found, nullptr);
            EXPECT_NE(ManagedObjectNew(found), nullptr);
            continue;
        }
        EXPECT_EQ(found, nullptr) << "a refused class is not found by name";
        EXPECT_TRUE(Reported(registered, entry.reason));
    }
    // The static class pointer bypasses the lookup by name, so creation has to refuse the class by
    // itself.
    EXPECT_EQ(ManagedObjectNew(InterfaceFirst::s_Class), nullptr) << "nor made by the runtime";
    // One report for each refused class: a second report for the same class, or one for an
    // accepted class, would break the count.
    EXPECT_EQ(registered.reports.size(), 4u);
}

TEST(ManagedLayoutTests, AcceptedSubclassWithAnInterfaceKeepsInheritedFieldsWhereTheyAreRegistered)
{
    RegisterLayoutTestImage();
    SizedWrapper* const object = static_cast<SizedWrapper*>(ManagedObjectNew(SizedWrapper::s_Class));
    ASSERT_NE(object, nullptr);
    object->m_Id = 5;
    object->m_Size = 9;
    // Each class lists only the fields it registered itself, so index 0 is m_Id in Wrapper but
    // m_Size in SizedWrapper.
    const ManagedField* const id = Wrapper::s_Class->fields[0];
    const ManagedField* const size = SizedWrapper::s_Class->fields[0];
    int32_t read = 0;
    // Reads the raw bytes at the recorded offset, as the engine would, to prove that the metadata
    // and the C++ member mean the same memory.
    std::memcpy(&read, reinterpret_cast<const uint8_t*>(object) + id->offset, sizeof(read));
    EXPECT_EQ(id->offset, 16u);
    EXPECT_EQ(read, 5);
    std::memcpy(&read, reinterpret_cast<const uint8_t*>(object) + size->offset, sizeof(read));
    EXPECT_EQ(read, 9);
    EXPECT_EQ(static_cast<ISized*>(object)->Size(), 9);
}

// The remembered outcome of a cross-cast belongs to one dynamic type: objects
// whose interface sits at another offset, or that lack it, are cast anew.
TEST(ManagedLayoutTests, CrossCastsOfAlternatingClassesFindEachInterfaceWhereItIs)
{
    SizedWrapper sized;
    sized.m_Size = 3;
    MovedIdWrapper moved;
    Wrapper plain;
    // Guards the test itself: if the interface sat at the object's own address, a cast that forgot
    // to move the pointer would still pass.
    ASSERT_NE(static_cast<void*>(static_cast<ISized*>(&sized)), static_cast<void*>(&sized));
    // The order mixes repeats and changes of class: ISized lies at byte 24 in sized and at 16 in
    // moved, and plain has none. An outcome reused for the wrong class would give a wrong address
    // or a false null. The null entry must yield null and not disturb the cast after it.
    System::Object* const objects[] = {&sized, &moved, &plain, &sized, &sized, &plain, &moved, nullptr, &moved};
    for (System::Object* const object : objects)
    {
        ISized* const cast = ManagedCrossCast<ISized*>(object);
        EXPECT_EQ(cast, object != nullptr ? dynamic_cast<ISized*>(object) : nullptr);
        if (cast != nullptr)
        {
            EXPECT_EQ(ManagedObjectFromInterface(cast), object) << "and back to the object";
        }
    }
    EXPECT_EQ(ManagedCrossCast<ISized*>(static_cast<System::Object*>(&sized))->Size(), 3);
}
