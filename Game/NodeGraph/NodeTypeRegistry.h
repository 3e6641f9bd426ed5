#pragma once

#include "Platform/ManagedRuntime/ManagedDictionary.h"

namespace System
{
class Type;
} // namespace System

namespace DerozGame
{
class Node;
class OutputPort;

// A node type's registry entry: its menu path ("/" separates levels; the
// template's name without an attribute) and the canvas types it is limited
// to (null or empty: every canvas type).
struct NodeTypeEntry
{
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    System::String* displayPath;
    System::ArrayOf<System::Type*>* canvasTypeLimits;
};

// The node types the framework can create: one template node per concrete
// Node subclass of the scanned images that is not marked hidden.
class NodeTypeRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Registry = System::Collections::Generic::Dictionary<Node*, NodeTypeEntry>;

    // Replaces the registry with fresh templates. An error of a type's
    // Node::Create ends the build; the entries added so far stay.
    static void FetchNodeTypes();
    // The entry of the template whose identifier is the node's; an
    // unregistered identifier raises InvalidOperationException.
    static NodeTypeEntry GetEntry(Node* node);
    // The first template (registry order) with the identifier (ordinal); none
    // raises InvalidOperationException.
    static Node* GetTemplate(System::String* typeId);
    // The first template of class klass exactly; none raises.
    static Node* GetTemplateOfClass(ManagedClass* klass);
    template <class T>
    static T* GetTemplate()
    {
        return static_cast<T*>(GetTemplateOfClass(T::s_Class));
    }

    // The templates (registry order) with an input whose managed type accepts
    // the output's, each once. A missing output raises ArgumentNullException;
    // a template with a missing input DerozException.
    static System::Collections::Generic::List<Node*>* GetCompatibleNodes(OutputPort* output);

    static inline Registry* s_NodeTypes = nullptr;
};
} // namespace DerozGame
