#pragma once

#include "Platform/ManagedRuntime/ManagedDictionary.h"

namespace System
{
class Type;
template <class... T>
class Action;
} // namespace System

namespace DerozGame
{
class CanvasContextMenu;
class Node;

// A canvas type's entry: its display name and class.
struct CanvasTypeEntry
{
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    System::String* displayName;
    System::Type* canvasType;
};

// The canvas types of the scanned images, found by CanvasTypeAttribute.
class CanvasTypeRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Registry = System::Collections::Generic::Dictionary<System::Type*, CanvasTypeEntry>;

    // Replaces the registry: every concrete class carrying its own
    // CanvasTypeAttribute; a class listed twice raises the dictionary's
    // duplicate-key error and ends the rebuild.
    static void FetchCanvasTypes();
    // The node's type has no canvas-type limits, or they hold canvasType.
    static bool IsNodeAllowedOn(Node* node, System::Type* canvasType);
    // One item per canvas type in registry order (its display name, the
    // entry as data); choosing one passes its type to callback, which is kept
    // until the next fill.
    static void FillCanvasTypeMenu(CanvasContextMenu*& menu, System::Action<System::Type*>* callback);
    // The boxed CanvasTypeEntry of the chosen item.
    static void OnCanvasTypeSelected(System::Object* data);

    // Static fields in declaration order.
    static inline Registry* s_Registry = nullptr;
    static inline System::Action<System::Type*>* s_SelectionCallback = nullptr;
};
} // namespace DerozGame
