/*
 * Checks the registries that list node and canvas types, together with the attribute marks that
 * node types, canvas types and input handlers carry. The suite registers small node and canvas
 * classes once, passing their marks as factories. FetchNodeTypes and FetchCanvasTypes then scan
 * the images and fill static registries, so these tests fetch before they read. Each node type is
 * represented by a template made through its own Create, which supplies the name and ports that
 * the tests compare. The attribute tests need no fetch: they construct marks directly or judge the
 * signatures of HandlerMethods.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/CanvasTypeRegistry.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemReflection.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using namespace DerozGame;
using DerozEngine::EventModifiers;
using DerozEngine::EventType;
using DerozEngine::KeyCode;

namespace
{
// Node types of the test image; each template is made by its own Create.
template <class Self>
class PlainTestNode : public Node
{
public:
    Node* Create(DerozEngine::Vector2) override
    {
        // Self is the deriving class, so one body creates the right type and names it after that
        // class's kName. The position is ignored, because these nodes are never placed on a canvas
        // by it.
        Self* const node = DerozEngine::ScriptableObject::CreateInstance<Self>();
        node->set_name(System::String::NewUtf8(Self::kName));
        return node;
    }
    void NodeGUI() override {}
};

// The plain visible case: a mark with a path of its own and no canvas limits.
class ItemNode final : public PlainTestNode<ItemNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "Item";
    System::String* GetID() override { return System::String::NewUtf8("testItem"); }
};

// Claims the test node's identifier.
class TwinNode final : public PlainTestNode<TwinNode>
{
    DEROZ_MANAGED_CLASS()

public:
    // The name differs from the test node's although the identifier is the same, so the name list
    // can show that both are registered.
    static constexpr const char* kName = "Twin";
    System::String* GetID() override { return System::String::NewUtf8("testNode"); }
};

// Complete and creatable like its neighbours, so only the hidden flag of its mark can keep it out
// of the registry.
class HiddenNode final : public PlainTestNode<HiddenNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "Hidden";
    System::String* GetID() override { return System::String::NewUtf8("testHidden"); }
};

// Adds no Create, GetID or NodeGUI of its own, so it stays as abstract as Node, and no template
// can be made from it.
class AbstractTestNode : public Node
{
    DEROZ_MANAGED_CLASS()
};

// Its mark allows a single canvas type, OtherCanvas.
class LimitedNode final : public PlainTestNode<LimitedNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "Limited";
    System::String* GetID() override { return System::String::NewUtf8("testLimited"); }
};

// Carries a mark with an empty limit list, which is a different case from a node without a mark,
// though both are allowed on every canvas.
class UnlimitedNode final : public PlainTestNode<UnlimitedNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "Unlimited";
    System::String* GetID() override { return System::String::NewUtf8("testUnlimited"); }
};

// Takes canvases on two inputs.
class CanvasInputNode final : public PlainTestNode<CanvasInputNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "CanvasInput";
    System::String* GetID() override { return System::String::NewUtf8("testCanvasInput"); }
    Node* Create(DerozEngine::Vector2 position) override
    {
        // The base version is named explicitly, because a plain Create would call this override
        // again without end.
        Node* const node = PlainTestNode<CanvasInputNode>::Create(position);
        // The ports must exist on the template itself, since compatibility is judged from the
        // template's inputs. Two inputs of the same type show that a node with several matches is
        // still listed once.
        NodeGraphTest::AddPortsForTests(node, {"GraphCanvas", "GraphCanvas"}, {});
        return node;
    }
};

// Takes only the derived canvas type.
class OtherInputNode final : public PlainTestNode<OtherInputNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "OtherInput";
    System::String* GetID() override { return System::String::NewUtf8("testOtherInput"); }
    Node* Create(DerozEngine::Vector2 position) override
    {
        Node* const node = PlainTestNode<OtherInputNode>::Create(position);
        NodeGraphTest::AddPortsForTests(node, {"OtherCanvas"}, {});
        return node;
    }
};

// In an image whose name lacks the scanned text.
class OutsideNode final : public PlainTestNode<OutsideNode>
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kName = "Outside";
    System::String* GetID() override { return System::String::NewUtf8("testOutside"); }
};

// Left open for derivation so that UnmarkedCanvas can inherit from it. Its mark is attached when
// the class is registered.
class OtherCanvas : public GraphCanvas
{
    DEROZ_MANAGED_CLASS()
};

// Derives from a canvas type without a mark of its own.
class UnmarkedCanvas final : public OtherCanvas
{
    // Shows that a canvas mark is not inherited: the parent is listed, this class is not.
    DEROZ_MANAGED_CLASS()
};

// Methods whose signatures the handler checks judge.
class HandlerMethods final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The bodies stay empty because the checks look only at signatures; no handler is called.
    static void TakesContext(EditorInputContext*) {}
    static void TakesObject(System::Object*) {}
    static void TakesMenu(EditorInputContext*, CanvasContextMenu*) {}
    static void TakesNothing() {}
    static int32_t ReturnsInt(EditorInputContext*) { return 0; }
    // Has the same parameters and result as TakesContext. It differs only in being registered as a
    // generic definition, so nothing else can explain its refusal.
    static void Generic(EditorInputContext*) {}
};

// Builds a node mark from a hidden flag, a display path and the canvas classes the node is limited
// to, turning each class into its System.Type.
template <class T>
System::Object* NewNodeMark(bool hidden, const char* path, std::initializer_list<ManagedClass*> limits)
{
    (void)sizeof(T);
    NodeTypeAttribute* const mark = ManagedNew<NodeTypeAttribute>();
    // Sized to the list, so no slot stays null. An empty list gives an array of length zero and
    // not a null array, while a node without a mark has null limits in its registry entry.
    System::ArrayOf<System::Type*>* const array =
        System::ArrayOf<System::Type*>::From(System::Array::New(System::Type::s_Class, limits.size()));
    int32_t index = 0;
    for (ManagedClass* const klass : limits)
        (*array)[index++] = ManagedClassGetSystemType(klass);
    mark->Construct(hidden, System::String::NewUtf8(path), array);
    return mark;
}

class RegistryTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphTest::SetUpTestSuite();
        // The classes stay registered for the life of the process, so one class's s_Class stands
        // for the whole batch and a repeated run skips it.
        if (ItemNode::s_Class != nullptr)
            return;
        ManagedImage* const image = TestImage();
        const uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
        // Must come before UnmarkedCanvas, whose Parent call reads OtherCanvas::s_Class at once.
        // The factory makes the mark as a managed object when it is called.
        RegisterManagedClass<OtherCanvas>(image, "", "OtherCanvas")
            .Parent(GraphCanvas::s_Class)
            .Attribute(CanvasTypeAttribute::s_Class,
                       []() -> System::Object*
                       {
                           CanvasTypeAttribute* const mark = ManagedNew<CanvasTypeAttribute>();
                           mark->Construct(System::String::NewUtf8("Other"));
                           return mark;
                       });
        RegisterManagedClass<UnmarkedCanvas>(image, "", "UnmarkedCanvas").Parent(OtherCanvas::s_Class);
        // The order of the node registrations from here on is the order the registry tests expect:
        // Item, Twin, Limited, Unlimited, CanvasInput, OtherInput. Moving one of them changes
        // those lists.
        RegisterManagedClass<ItemNode>(image, "", "ItemNode")
            .Parent(Node::s_Class)
            .Attribute(NodeTypeAttribute::s_Class, []() { return NewNodeMark<ItemNode>(false, "Spawn/Item", {}); });
        // Gets no mark, so the registry has to fall back on the template for its display path.
        RegisterManagedClass<TwinNode>(image, "", "TwinNode").Parent(Node::s_Class);
        RegisterManagedClass<HiddenNode>(image, "", "HiddenNode")
            .Parent(Node::s_Class)
            .Attribute(NodeTypeAttribute::s_Class, []() { return NewNodeMark<HiddenNode>(true, "Hidden", {}); });
        RegisterManagedClass<AbstractTestNode>(image, "", "AbstractTestNode").Parent(Node::s_Class);
        RegisterManagedClass<LimitedNode>(image, "", "LimitedNode")
            .Parent(Node::s_Class)
            .Attribute(NodeTypeAttribute::s_Class,
                       []() { return NewNodeMark<LimitedNode>(false, "Limited", {OtherCanvas::s_Class}); });
        RegisterManagedClass<UnlimitedNode>(image, "", "UnlimitedNode")
            .Parent(Node::s_Class)
            .Attribute(NodeTypeAttribute::s_Class, []() { return NewNodeMark<UnlimitedNode>(false, "Free", {}); });
        RegisterManagedClass<CanvasInputNode>(image, "", "CanvasInputNode").Parent(Node::s_Class);
        RegisterManagedClass<OtherInputNode>(image, "", "OtherInputNode").Parent(Node::s_Class);
        RegisterManagedClass<HandlerMethods>(image, "", "HandlerMethods")
            .Method<&HandlerMethods::TakesContext>("TakesContext", kStatic)
            .Method<&HandlerMethods::TakesObject>("TakesObject", kStatic)
            .Method<&HandlerMethods::TakesMenu>("TakesMenu", kStatic)
            .Method<&HandlerMethods::TakesNothing>("TakesNothing", kStatic)
            .Method<&HandlerMethods::ReturnsInt>("ReturnsInt", kStatic)
            .Method<&HandlerMethods::Generic>("Generic", kStatic)
            .OpenGeneric();

        // A separate image is needed because the scan picks images by name. The class itself would
        // qualify as a node type.
        ManagedImage* const outside = ManagedImageCreate("OutsideNodes", "OutsideNodes.dll");
        RegisterManagedClass<OutsideNode>(outside, "", "OutsideNode").Parent(Node::s_Class);
    }

    // Finds a HandlerMethods entry by its registered name and wraps it in the reflection object
    // that the checks take.
    static System::Reflection::MethodInfo* Handler(const char* name)
    {
        return System::Reflection::MethodInfo::ForMethod(TestMethod("HandlerMethods", name));
    }

    // The registered templates' names in registry order.
    static std::vector<std::string> TemplateNames()
    {
        // The registry's keys are the template nodes and its values the entries, so the names come
        // from the keys.
        std::vector<std::string> names;
        for (int32_t index = 0; index < NodeTypeRegistry::s_NodeTypes->get_Count(); ++index)
            names.push_back(Text(NodeTypeRegistry::s_NodeTypes->KeyAt(index)->get_name()));
        return names;
    }
};

TEST_F(RegistryTest, NodeTypesOfTheScannedImagesAreRegisteredOnceEach)
{
    NodeTypeRegistry::FetchNodeTypes();

    // Hidden, abstract and outside classes are absent; image order holds:
    // the framework's object-fields node and the game's wave node, then the
    // test image's types.
    const std::vector<std::string> expected = {"Object Fields", "Wave",      "Test",        "Item",      "Twin",
                                               "Limited",       "Unlimited", "CanvasInput", "OtherInput"};
    // Compares the whole list, so a missing, extra, doubled or reordered type fails here. The
    // index checks below rely on this order: 1 is Wave and 2 is Test.
    EXPECT_EQ(TemplateNames(), expected);
    EXPECT_EQ(Text(NodeTypeRegistry::s_NodeTypes->ValueAt(1).displayPath), "Spawn/Wave");
    EXPECT_EQ(Text(NodeTypeRegistry::GetEntry(NodeTypeRegistry::GetTemplate<ItemNode>()).displayPath), "Spawn/Item");
    EXPECT_EQ(Text(NodeTypeRegistry::s_NodeTypes->ValueAt(2).displayPath), "Test") << "no mark: the template's name";
    // Without a mark the limits are null, not an empty array.
    EXPECT_EQ(NodeTypeRegistry::s_NodeTypes->ValueAt(2).canvasTypeLimits, nullptr);

    // Equal identifiers: both registered, the first listed wins.
    Node* const waveTemplate = NodeTypeRegistry::GetTemplate(System::String::NewUtf8("testNode"));
    // Test is at index 2 and Twin at index 4, so the search by identifier stops at the test node.
    EXPECT_EQ(waveTemplate->GetManagedClass(), TestNode::s_Class);
    // Asking by class still reaches the twin that the identifier search cannot.
    EXPECT_EQ(NodeTypeRegistry::GetTemplate<TwinNode>()->GetManagedClass(), TwinNode::s_Class);

    // A hidden type has no template to return, and the lookup raises instead of giving null.
    System::Exception* const missing =
        RaisedManagedException([] { NodeTypeRegistry::GetTemplate(System::String::NewUtf8("testHidden")); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::InvalidOperationException::s_Class);

    // A rebuild makes fresh templates.
    NodeTypeRegistry::FetchNodeTypes();
    EXPECT_NE(NodeTypeRegistry::GetTemplate(System::String::NewUtf8("testNode")), waveTemplate);
    // The rebuild replaces the old content. If it appended, the list would hold eighteen names.
    EXPECT_EQ(TemplateNames(), expected);
}

TEST_F(RegistryTest, CompatibleNodesAcceptTheOutputsTypeOneWay)
{
    NodeTypeRegistry::FetchNodeTypes();
    TestNode* const source = MakeNode("source", 0, 0);
    // The order of the type names sets the output indexes used below: 0 is the derived canvas, 1
    // the base canvas and 2 a float.
    AddPortsForTests(source, {}, {"OtherCanvas", "GraphCanvas", "Float"});

    // Collects the names of the compatible templates in the order returned, so the comparisons
    // check the order as well as the members.
    const auto namesFor = [](OutputPort* output)
    {
        std::vector<std::string> names;
        System::Collections::Generic::List<Node*>* const nodes = NodeTypeRegistry::GetCompatibleNodes(output);
        for (int32_t index = 0; index < nodes->get_Count(); ++index)
            names.push_back(Text(nodes->get_Item(index)->get_name()));
        return names;
    };
    // A derived output fits a base input (listed once for two such inputs);
    // a base output does not fit a derived input.
    EXPECT_EQ(namesFor(source->outputs->get_Item(0)), (std::vector<std::string>{"CanvasInput", "OtherInput"}));
    // OtherInput is missing here because a GraphCanvas need not be an OtherCanvas.
    EXPECT_EQ(namesFor(source->outputs->get_Item(1)), std::vector<std::string>{"CanvasInput"});
    // The twin and the other plain nodes have no ports, so no output fits them, not even a float.
    EXPECT_EQ(namesFor(source->outputs->get_Item(2)), (std::vector<std::string>{"Object Fields", "Wave", "Test"}));

    // A null output raises an exception that names the argument as the fault; it does not count as
    // an output without matches.
    System::Exception* const missing = RaisedManagedException([] { NodeTypeRegistry::GetCompatibleNodes(nullptr); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::ArgumentNullException::s_Class);
}

TEST_F(RegistryTest, CanvasTypesAndNodeLimits)
{
    NodeTypeRegistry::FetchNodeTypes();
    CanvasTypeRegistry::FetchCanvasTypes();

    CanvasTypeRegistry::Registry* const canvases = CanvasTypeRegistry::s_Registry;
    // Stops the test on a wrong count, because the lines below read indexes 0 and 1.
    ASSERT_EQ(canvases->get_Count(), 2) << "the default canvas and the marked test canvas, not its unmarked child";
    EXPECT_EQ(canvases->KeyAt(0)->GetClass(), GraphCanvas::s_Class);
    EXPECT_EQ(Text(canvases->ValueAt(0).displayName), "Default");
    EXPECT_EQ(canvases->KeyAt(1)->GetClass(), OtherCanvas::s_Class);
    EXPECT_EQ(Text(canvases->ValueAt(1).displayName), "Other");
    // The entry repeats its own key, so code that holds only the entry still knows the canvas
    // type.
    EXPECT_EQ(canvases->ValueAt(1).canvasType, canvases->KeyAt(1));

    System::Type* const defaultCanvas = ManagedClassGetSystemType(GraphCanvas::s_Class);
    System::Type* const otherCanvas = ManagedClassGetSystemType(OtherCanvas::s_Class);
    // Fresh instances, not the registered templates, so the limits have to be found for nodes that
    // are not themselves registry keys.
    LimitedNode* const limited = Make<LimitedNode>();
    UnlimitedNode* const unlimited = Make<UnlimitedNode>();
    // The limit list holds only OtherCanvas. The default canvas is its base class, and being the
    // base is not enough.
    EXPECT_FALSE(CanvasTypeRegistry::IsNodeAllowedOn(limited, defaultCanvas));
    EXPECT_TRUE(CanvasTypeRegistry::IsNodeAllowedOn(limited, otherCanvas));
    EXPECT_TRUE(CanvasTypeRegistry::IsNodeAllowedOn(unlimited, defaultCanvas)) << "empty limits: every canvas";
    EXPECT_TRUE(CanvasTypeRegistry::IsNodeAllowedOn(MakeNode("wave", 0, 0), otherCanvas)) << "no mark: every canvas";
}

TEST_F(RegistryTest, AttributeConstructorDefaults)
{
    // When hasEvent is false, the event field is only a filler and is not compared.
    struct HandlerCase
    {
        void (*construct)(InputHandlerAttribute*);
        bool hasEvent;
        EventType event;
        int32_t priority;
    };
    // Naming an event raises the default priority from 0 to 50. A lone number is taken as a
    // priority and not as an event, and a negative one is kept as given.
    const HandlerCase handlerCases[] = {
        {[](InputHandlerAttribute* a) { a->Construct(); }, false, EventType::MouseDown, 0},
        {[](InputHandlerAttribute* a) { a->Construct(EventType::MouseDrag); }, true, EventType::MouseDrag, 50},
        {[](InputHandlerAttribute* a) { a->Construct(-4); }, false, EventType::MouseDown, -4},
        {[](InputHandlerAttribute* a) { a->Construct(EventType::MouseDown, 110); }, true, EventType::MouseDown, 110},
    };
    for (const HandlerCase& entry : handlerCases)
    {
        InputHandlerAttribute* const mark = ManagedNew<InputHandlerAttribute>();
        entry.construct(mark);
        // A missing event is an empty optional, which is different from the enum's first value, so
        // hasValue is checked before the value is read.
        EXPECT_EQ(mark->get_HandledEvent().hasValue, entry.hasEvent);
        if (entry.hasEvent)
        {
            EXPECT_EQ(mark->get_HandledEvent().value, entry.event);
        }
        EXPECT_EQ(mark->get_Priority(), entry.priority);
    }

    // Holds only whether modifiers and event are present; their values are not compared.
    struct KeyCase
    {
        void (*construct)(KeyBindingAttribute*);
        bool hasModifiers;
        bool hasEvent;
        int32_t priority;
    };
    // Modifiers and event can be given separately or together, and an omitted one stays empty. The
    // priority is 50 unless it is the last argument, as with 60 and 7, whether or not an event is
    // named.
    const KeyCase keyCases[] = {
        {[](KeyBindingAttribute* a) { a->Construct(KeyCode::UpArrow); }, false, false, 50},
        {[](KeyBindingAttribute* a) { a->Construct(KeyCode::UpArrow, EventModifiers::Shift); }, true, false, 50},
        {[](KeyBindingAttribute* a) { a->Construct(KeyCode::UpArrow, EventType::KeyDown); }, false, true, 50},
        {[](KeyBindingAttribute* a) { a->Construct(KeyCode::UpArrow, EventType::KeyUp, 60); }, false, true, 60},
        {[](KeyBindingAttribute* a) { a->Construct(KeyCode::UpArrow, EventModifiers::Control, EventType::KeyDown); },
         true, true, 50},
        {[](KeyBindingAttribute* a) { a->Construct(KeyCode::UpArrow, EventModifiers::Control, EventType::KeyDown, 7); },
         true, true, 7},
    };
    for (const KeyCase& entry : keyCases)
    {
        KeyBindingAttribute* const mark = ManagedNew<KeyBindingAttribute>();
        entry.construct(mark);
        EXPECT_EQ(mark->get_Key(), KeyCode::UpArrow);
        EXPECT_EQ(mark->get_Modifiers().hasValue, entry.hasModifiers);
        EXPECT_EQ(mark->get_EventType().hasValue, entry.hasEvent);
        EXPECT_EQ(mark->get_Priority(), entry.priority);
    }
}

TEST_F(RegistryTest, HandlerSignatureChecks)
{
    // The check is a pointer to a static function, so one table can put the same method before
    // different attributes.
    struct Case
    {
        const char* method;
        bool (*check)(System::Reflection::MethodInfo*);
        bool valid;
        int warnings;
    };
    // The menu filler needs the context and the menu, so the one-parameter handler fails there,
    // just as the two-parameter one fails as a menu entry. Wrong parameters give one warning each.
    const Case cases[] = {
        {"TakesContext", &InputHandlerAttribute::IsValidHandler, true, 0},
        {"TakesContext", &KeyBindingAttribute::IsValidHandler, true, 0},
        {"TakesContext", &MenuEntryAttribute::IsValidHandler, true, 0},
        {"TakesContext", &MenuFillerAttribute::IsValidHandler, false, 1},
        {"TakesMenu", &MenuFillerAttribute::IsValidHandler, true, 0},
        {"TakesMenu", &MenuEntryAttribute::IsValidHandler, false, 1},
        // A base type of the context: enough for a key binding only.
        {"TakesObject", &KeyBindingAttribute::IsValidHandler, true, 0},
        {"TakesObject", &InputHandlerAttribute::IsValidHandler, false, 1},
        {"TakesNothing", &KeyBindingAttribute::IsValidHandler, false, 1},
        // A result or a generic definition fails without a word.
        {"ReturnsInt", &InputHandlerAttribute::IsValidHandler, false, 0},
        {"ReturnsInt", &KeyBindingAttribute::IsValidHandler, false, 0},
        {"Generic", &MenuEntryAttribute::IsValidHandler, false, 0},
    };
    for (const Case& entry : cases)
    {
        // The log gathers entries across rounds. Without clearing it, a warning from an earlier
        // case would be counted in the later ones.
        GetFakeEngineLog().warnings.clear();
        EXPECT_EQ(entry.check(Handler(entry.method)), entry.valid) << entry.method;
        // Separates the two kinds of refusal: wrong parameters are reported, while a wrong result
        // type or a generic definition just returns false.
        EXPECT_EQ(Warnings().size(), static_cast<size_t>(entry.warnings)) << entry.method;
        if (entry.warnings > 0)
        {
            EXPECT_EQ(CountEntriesContaining(Warnings(), entry.method), 1) << "the warning names the method";
        }
    }
}
} // namespace
