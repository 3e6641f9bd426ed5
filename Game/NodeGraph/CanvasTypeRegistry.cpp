/*
 * Builds a dictionary of canvas classes from their attributes, answers which nodes a canvas class
 * accepts, and turns the dictionary into menu items. FetchCanvasTypes has to run before a menu is
 * filled, because the registry starts out null. Filling a menu keeps the caller's callback in a
 * static field and gives each item its boxed entry; when an item is chosen, its handler unboxes
 * the entry and passes the canvas type to that callback. With one shared callback field, a later
 * fill also redirects the items of menus filled earlier.
 */
#include "Game/NodeGraph/CanvasTypeRegistry.h"

#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphScan.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozGame
{
void CanvasTypeRegistry::FetchCanvasTypes()
{
    Registry* const registry = ManagedNew<Registry>();
    registry->Construct();
    // Published before the scan, so an error halfway through leaves the new, partly filled
    // dictionary in place and not the previous one.
    s_Registry = registry;

    System::Type* const attributeType = ManagedClassGetSystemType(CanvasTypeAttribute::s_Class);
    ForEachScannedType(false,
                       [&](System::Reflection::Assembly*, System::Type* type)
                       {
                           if (!IsConcreteClass(type))
                               return;
                           // Passing false leaves out attributes inherited from a base class: a
                           // class derived from a marked canvas is listed only if it carries a
                           // mark itself.
                           System::ArrayOf<System::Object*>* const marks =
                               type->GetCustomAttributes(attributeType, false);
                           if (marks->Length() == 0)
                               return;
                           CanvasTypeAttribute* const mark = static_cast<CanvasTypeAttribute*>((*marks)[0]);
                           registry->Add(type, CanvasTypeEntry{mark->displayName, type});
                       });
}

bool CanvasTypeRegistry::IsNodeAllowedOn(Node* node, System::Type* canvasType)
{
    const NodeTypeEntry entry = NodeTypeRegistry::GetEntry(node);
    // A null and an empty limit list mean the same thing: the node may be placed on every canvas
    // type.
    if (entry.canvasTypeLimits == nullptr || entry.canvasTypeLimits->Length() == 0)
        return true;
    for (int32_t index = 0; index < entry.canvasTypeLimits->Length(); ++index)
    {
        // Types are compared by identity, so a node limited to a base canvas class is refused on a
        // class derived from it.
        if ((*entry.canvasTypeLimits)[index] == canvasType)
            return true;
    }
    return false;
}

void CanvasTypeRegistry::FillCanvasTypeMenu(CanvasContextMenu*& menu, System::Action<System::Type*>* callback)
{
    s_SelectionCallback = callback;
    const ManagedMethod* selected = nullptr;
    for (const ManagedMethod* const candidate : s_Class->methods)
    {
        // The handler is looked up by its registered name, so this text and the name registered in
        // RegisterMembers must change together; without a match, selected stays null.
        if (candidate->name == "OnCanvasTypeSelected")
            selected = candidate;
    }
    for (int32_t index = 0; index < s_Registry->get_Count(); ++index)
    {
        CanvasTypeEntry entry = s_Registry->ValueAt(index);
        DerozEngine::GUIContent* const content = ManagedNew<DerozEngine::GUIContent>();
        content->Construct(entry.displayName);
        MenuDataAction* const action =
            static_cast<MenuDataAction*>(System::Delegate::Create(MenuDataAction::s_Class, nullptr, selected));
        // OnCanvasTypeSelected unboxes this data as a CanvasTypeEntry without checking it, so the
        // boxed type here and the cast there must stay the same.
        menu->AddEntry(content, false, action, ManagedValueBox(ManagedClassOf<CanvasTypeEntry>(), &entry));
    }
}

void CanvasTypeRegistry::OnCanvasTypeSelected(System::Object* data)
{
    const CanvasTypeEntry entry = *static_cast<const CanvasTypeEntry*>(ManagedValueUnbox(data));
    s_SelectionCallback->Invoke(entry.canvasType);
}

void CanvasTypeRegistry::RegisterMembers()
{
    ManagedClassBuilder members(CanvasTypeRegistry::s_Class);
    members.StaticField("registry", &CanvasTypeRegistry::s_Registry, TypeOf<CanvasTypeRegistry::Registry*>(),
                        kPrivateStaticField);
    members.StaticField("selectionCallback", &CanvasTypeRegistry::s_SelectionCallback,
                        TypeOf<decltype(CanvasTypeRegistry::s_SelectionCallback)>(), kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(members, CanvasTypeRegistry, kPublicStatic, FetchCanvasTypes, IsNodeAllowedOn,
                          OnCanvasTypeSelected);
}

void CanvasTypeEntry::RegisterMembers()
{
    ManagedClassBuilder members(ManagedClassOf<CanvasTypeEntry>());
    DEROZ_FIELDS(members, CanvasTypeEntry, displayName, canvasType);
}
} // namespace DerozGame
