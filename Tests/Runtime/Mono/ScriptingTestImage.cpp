/*
 * Builds the managed classes that the scripting seam's tests look up, create and call.
 * Registration fills a test image, a later image that repeats one of its class names, and a fake
 * engine image with a small class hierarchy. InitializeSeamTests starts the runtime and then
 * registers; the registration happens once per process, and further calls return the same image.
 * The methods defined here raise known exceptions or return fixed texts, so that a test can
 * compare exact results.
 */
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

#include <string>

#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace SeamTests
{
// Nothing here sets it back to false, so a test that relies on it has to clear it before calling
// RaiseThroughGuard.
bool Raiser::s_GuardDestroyed = false;
int StackTraceUtility::s_ProjectFolderCalls = 0;

namespace
{
// Non-null means that registration has run to its end, because it is assigned last.
ScriptingImage s_Image = nullptr;
ScriptingImage s_FakeEngine = nullptr;

// Its destructor leaves a visible trace, which shows whether raising an exception unwinds the
// native frame and runs destructors.
struct Guard
{
    ~Guard() { Raiser::s_GuardDestroyed = true; }
};

// Makes a class that has a name and a parent but no C++ type behind it, which is enough for
// lookups and for subclass checks.
ManagedClass* CreateClass(ManagedImage* image, const char* nameSpace, const char* name, ManagedClass* parent)
{
    ManagedClass* const klass = ManagedClassCreate(image, nameSpace, name);
    klass->parent = parent;
    klass->instanceSize = 32;
    // The by-value type refers back to its class, so code that starts from the type can reach the
    // class again.
    klass->byValue = ManagedType{kManagedTypeClass, false, nullptr, klass};
    return klass;
}

System::String* Utf8(const std::string& text)
{
    return System::String::NewUtf8(text.c_str());
}

// The fixed buffer limits this to short texts: 512 bytes of UTF-8 with the terminator. The return
// statement copies the buffer into a string before it goes out of scope.
std::string ToCpp(System::String* text)
{
    char buffer[512];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}
} // namespace

void Raiser::RaiseLongArgument()
{
    // 6000 characters make the message far longer than the format string that carries it, so
    // formatting has to cope with a long argument.
    const std::string text(6000, 'x');
    RaiseArgumentException("%s", text.c_str());
}

void Raiser::RaiseThroughGuard()
{
    // Has to be alive when the next line raises; its destructor then runs only through unwinding.
    Guard guard;
    RaiseIndexOutOfRangeException("Scene index \"%d\" is out of range.", 7);
}

void Raiser::RaiseEngine()
{
    // The formatted message reads: Tag: Enemy is not defined.
    RaiseDerozException("Tag: %s is not defined.", "Enemy");
}

void Raiser::RaiseNullObject()
{
    RaiseNullExceptionObject(nullptr);
}

System::String* StackTraceUtility::ExtractStackTrace()
{
    return Utf8("at Script.Update()");
}

System::String* StackTraceUtility::PostprocessStacktrace(System::String* raw, const bool stripEngineFrames)
{
    // The prefix shows which flag value arrived: "at A()" becomes "processed:at A()" with true and
    // "kept:at A()" with false.
    return Utf8(std::string(stripEngineFrames ? "processed:" : "kept:") + ToCpp(raw));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exception, System::String** message,
                                                           System::String** stackTrace)
{
    // The cast is unchecked, so the argument must be a System::Exception or derive from it.
    System::String* const text = static_cast<System::Exception*>(exception)->get_Message();
    // Lets a test make the extraction itself fail. The throw comes before either output is
    // written, so the caller's two variables keep their old values.
    if (ToCpp(text) == "unprintable")
        ThrowInvalidOperationException("while printing");
    *message = text;
    *stackTrace = Utf8("at Thrower()");
}

void StackTraceUtility::SetProjectFolder(System::String* folder)
{
    // Only this exact text is counted; a call with another folder leaves the counter as it was.
    if (ToCpp(folder) == "AOTTOBEIMPLEMENTED")
        ++s_ProjectFolderCalls;
}

ScriptingImage RegisterSeamTestImage()
{
    // A second registration would create every image and class again under the same names.
    if (s_Image != nullptr)
        return s_Image;
    ManagedImage* const image = ManagedImageCreate("SeamTests", "SeamTests.dll");

    RegisterManagedClass<TestAttribute>(image, "SeamTests", "TestAttribute").Parent(System::Attribute::s_Class);
    RegisterManagedClass<OtherAttribute>(image, "SeamTests", "OtherAttribute").Parent(System::Attribute::s_Class);
    // Comes before Base and HeldThroughInterface, which both read ITestInterface::s_Class while
    // they are registered.
    RegisterManagedInterface<ITestInterface>(image, "SeamTests", "ITestInterface")
        .Method<&ITestInterface::Value>("Value", kMethodAttributePublic | kMethodAttributeVirtual);
    // Compute is registered twice, with one parameter and with none, so the name alone does not
    // identify a method.
    RegisterManagedClass<Base>(image, "SeamTests", "Base")
        .Interface(ITestInterface::s_Class)
        .Attribute<TestAttribute>()
        .Field(DEROZ_FIELD(Base, m_Count))
        .Attribute<TestAttribute>()
        .Field(DEROZ_FIELD(Base, m_Name))
        .Field(DEROZ_FIELD(Base, m_Speed), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Base, m_Reference))
        .Field(DEROZ_FIELD(Base, m_Numbers))
        .Method<&Base::Construct>(".ctor")
        .Method<&Base::Compute>("Compute")
        .Attribute<OtherAttribute>()
        .Method<&Base::ComputeNothing>("Compute")
        .Method<&Base::Helper>("Helper")
        .Method<&Base::Generic>("Generic")
        .OpenGeneric()
        .Method<&Base::Value>("Value", kMethodAttributePublic | kMethodAttributeVirtual);
    // Adds two more Compute methods. The one with a single parameter has the same shape as Base's:
    // for 5 it returns 105 where Base returns 6, so the result tells which was called.
    RegisterManagedClass<Derived>(image, "SeamTests", "Derived")
        .Parent(Base::s_Class)
        .Method<&Derived::ComputeTwo>("Compute")
        .Method<&Derived::ComputeDerived>("Compute");
    RegisterManagedClass<Faulty>(image, "SeamTests", "Faulty").Method<&Faulty::Construct>(".ctor");
    RegisterManagedClass<ThrowingFinalizer>(image, "SeamTests", "ThrowingFinalizer").Finalizer();
    RegisterManagedClass<Held>(image, "SeamTests", "Held").Field(DEROZ_FIELD(Held, m_Slot));
    RegisterManagedClass<HeldThroughInterface>(image, "SeamTests", "HeldThroughInterface")
        .Interface(ITestInterface::s_Class)
        .Field(DEROZ_FIELD(HeldThroughInterface, m_Slot));
    RegisterManagedClass<Raiser>(image, "SeamTests", "Raiser")
        .Method<&Raiser::RaiseLongArgument>("RaiseLongArgument")
        .Method<&Raiser::RaiseThroughGuard>("RaiseThroughGuard")
        .Method<&Raiser::RaiseEngine>("RaiseEngine")
        .Method<&Raiser::RaiseNullObject>("RaiseNullObject");
    RegisterManagedListInstance<Base*>();

    // Classes of the same name in two later images: the first loaded wins.
    CreateClass(image, "SeamTests", "Shared", System::Object::s_Class);
    // Repeats the name of the runtime's own string class, so a lookup across images meets two
    // candidates.
    CreateClass(image, "System", "String", System::Object::s_Class);
    ManagedImage* const later = ManagedImageCreate("SeamTestsLater", "SeamTestsLater.dll");
    CreateClass(later, "SeamTests", "Shared", System::Object::s_Class);
    // Exists in the second image alone, so finding it requires the search to go on past the first.
    CreateClass(later, "SeamTests", "OnlyLater", System::Object::s_Class);

    // Engine API stand-ins.
    ManagedImage* const engine = ManagedImageCreate("FakeEngine", "DerozEngine.dll");
    // Parents are created before their children, since each call needs the parent's pointer.
    ManagedClass* const engineObject = CreateClass(engine, "DerozEngine", "Object", System::Object::s_Class);
    ManagedClass* const component = CreateClass(engine, "DerozEngine", "Component", engineObject);
    ManagedClass* const behaviour = CreateClass(engine, "DerozEngine", "Behaviour", component);
    ManagedClass* const monoBehaviour = CreateClass(engine, "DerozEngine", "MonoBehaviour", behaviour);
    ManagedClass* const scriptableObject = CreateClass(engine, "DerozEngine", "ScriptableObject", engineObject);
    CreateClass(engine, "DerozEngine", "Camera", behaviour);
    // A second class named Camera, this time below MonoBehaviour and outside the DerozEngine
    // namespace. A lookup has to respect the namespace to tell them apart; PlayerController then
    // sits one level further down.
    ManagedClass* const userScript = CreateClass(engine, "", "Camera", monoBehaviour);
    CreateClass(engine, "", "PlayerController", userScript);
    CreateClass(engine, "", "GameSettings", scriptableObject);
    CreateClass(engine, "", "Plain", System::Object::s_Class);
    // The managed name is DerozException although the C++ type is called FakeDerozException;
    // lookups by name see the former.
    RegisterManagedClass<FakeDerozException>(engine, "DerozEngine", "DerozException")
        .Parent(System::SystemException::s_Class);
    RegisterManagedClass<StackTraceUtility>(engine, "DerozEngine", "StackTraceUtility")
        .Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace")
        .Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace")
        .Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal")
        .Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder");

    s_FakeEngine = engine;
    s_Image = image;
    return image;
}

// Returns null until RegisterSeamTestImage has run.
ScriptingImage GetFakeEngineImage()
{
    return s_FakeEngine;
}

void InitializeSeamTests()
{
    // Has to come first, because registration reads class pointers of the System types as parents.
    // On a repeated call only this line can still have an effect.
    ScriptingInitializeRuntime();
    RegisterSeamTestImage();
}

ScriptingMethod FindStatic(ScriptingClass klass, const char* name)
{
    return ScriptingFindMethodWithFlags(klass, name, -1, kScriptingMethodStaticOnly);
}
} // namespace SeamTests
