#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"

#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedThreads.h"

namespace RuntimeTests
{
std::atomic<int> Finalizable::s_FinalizeCount{0};
std::atomic<bool> Finalizable::s_FinalizedOnMainThread{false};
int32_t Recorder::s_StaticCalls = 0;

void Finalizable::Finalize()
{
    ++s_FinalizeCount;
    s_FinalizedOnMainThread = ManagedThreadIsMainThread();
}

int32_t Node::Add(const int32_t amount, const int32_t times)
{
    m_Value += amount * times;
    return m_Value;
}

void Node::Throw(const int32_t value)
{
    ThrowInvalidOperationException(value == 1 ? "one" : "other");
}

System::String* Node::Describe(System::Object* object)
{
    return object != nullptr ? object->ToString() : System::String::NewUtf8("null");
}

int32_t Node::ValueOf(Node* node)
{
    return node != nullptr ? node->m_Value : -1;
}

void Recorder::Record(const int32_t value)
{
    m_Calls[m_CallCount++ % 8] = value;
}

void Recorder::RecordStatic(const int32_t value)
{
    s_StaticCalls += value;
}

ManagedImage* RegisterRuntimeTestImage()
{
    static ManagedImage* s_Image = nullptr;
    if (s_Image != nullptr)
        return s_Image;
    ManagedImage* const image = ManagedImageCreate("RuntimeTests", "RuntimeTests.dll");
    RegisterManagedClass<Finalizable>(image, "RuntimeTests", "Finalizable")
        .Finalizer()
        .Field(DEROZ_FIELD(Finalizable, m_Value));
    RegisterManagedClass<Node>(image, "RuntimeTests", "Node")
        .Field(DEROZ_FIELD(Node, m_Next))
        .Field(DEROZ_FIELD(Node, m_Value))
        .Field(DEROZ_FIELD(Node, m_Children))
        .Field(DEROZ_FIELD(Node, m_Enumerator))
        .Method<&Node::Add>("Add")
        .Method<&Node::Throw>("Throw")
        .Method<&Node::Describe>("Describe", kMethodAttributePublic)
        .Method<&Node::ValueOf>("ValueOf");
    RegisterManagedClass<Recorder>(image, "RuntimeTests", "Recorder")
        .Method<&Recorder::Record>("Record")
        .Method<&Recorder::RecordStatic>("RecordStatic");
    RegisterManagedClass<TestAction>(image, "RuntimeTests", "TestAction")
        .Parent(System::MulticastDelegate::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeSealed);
    RegisterManagedListInstance<int32_t>();
    RegisterManagedListInstance<System::Object*>();
    s_Image = image;
    return image;
}

void InitializeRuntimeForTests()
{
    ManagedRuntimeInitialize();
    RegisterRuntimeTestImage();
}
} // namespace RuntimeTests
