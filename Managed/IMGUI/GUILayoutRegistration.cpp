/*
 * Describes the automatic-layout classes to the managed runtime: each builder chain names a class
 * and lists the fields and methods that managed code can find on it. The work runs once through
 * from top to bottom, and the order matters, because a derived class reads its base's s_Class at
 * the moment its chain runs. Entries therefore come first, then the list of entries, the groups
 * built on them, and last the static classes that drive them. The global function at the end
 * passes the image in.
 */
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIScrollGroup.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/GUIWordWrapSizer.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"

namespace DerozEngine
{
struct GUILayoutRegistration
{
    static void Register(ManagedImage* image)
    {
        // Both sets of flags are spelled out for the chains below because static and virtual
        // methods each need a second bit beside the public one.
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
        // The sealed flag matches the final C++ class. The two fields and the constructor are
        // private to managed code although C++ declares them public, and the New, NewFloat, NewInt
        // and Array helpers are not listed, so they can be called from C++ only.
        RegisterManagedClass<GUILayoutOption>(image, "DerozEngine", "GUILayoutOption")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Field(DEROZ_FIELD(GUILayoutOption, type), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUILayoutOption, value), kFieldAttributePrivate)
            .Method<&GUILayoutOption::Construct>(".ctor", kMethodAttributePrivate);

        // Construct is overloaded, so each static_cast picks the one meant; a bare member pointer
        // would be ambiguous. Both go under the name .ctor and differ in the trailing options
        // argument. The overload that takes settings already read, which GUILayoutGroup::NewEntry
        // calls, is not listed. The methods marked virtual here are the ones GUILayoutGroup
        // overrides.
        RegisterManagedClass<GUILayoutEntry>(image, "DerozEngine", "GUILayoutEntry")
            .Field(DEROZ_FIELD(GUILayoutEntry, minWidth))
            .Field(DEROZ_FIELD(GUILayoutEntry, maxWidth))
            .Field(DEROZ_FIELD(GUILayoutEntry, minHeight))
            .Field(DEROZ_FIELD(GUILayoutEntry, maxHeight))
            .Field(DEROZ_FIELD(GUILayoutEntry, rect))
            .Field(DEROZ_FIELD(GUILayoutEntry, stretchWidth))
            .Field(DEROZ_FIELD(GUILayoutEntry, stretchHeight))
            .Field(DEROZ_FIELD(GUILayoutEntry, m_Style), kFieldAttributePrivate)
            .Method<static_cast<void (GUILayoutEntry::*)(float, float, float, float, GUIStyle*)>(
                &GUILayoutEntry::Construct)>(".ctor")
            .Method<static_cast<void (GUILayoutEntry::*)(float, float, float, float, GUIStyle*, GUILayoutOptions*)>(
                &GUILayoutEntry::Construct)>(".ctor")
            .Method<&GUILayoutEntry::get_style>("get_style")
            .Method<&GUILayoutEntry::set_style>("set_style")
            .Method<&GUILayoutEntry::get_margin>("get_margin", kPublicVirtual)
            .Method<&GUILayoutEntry::CalcWidth>("CalcWidth", kPublicVirtual)
            .Method<&GUILayoutEntry::CalcHeight>("CalcHeight", kPublicVirtual)
            .Method<&GUILayoutEntry::SetHorizontal>("SetHorizontal", kPublicVirtual)
            .Method<&GUILayoutEntry::SetVertical>("SetVertical", kPublicVirtual)
            .Method<&GUILayoutEntry::ApplyStyleSettings>("ApplyStyleSettings", kPublicVirtual)
            .Method<&GUILayoutEntry::ApplyOptions>("ApplyOptions", kPublicVirtual)
            .Method<&GUILayoutEntry::ToString>("ToString", kPublicVirtual);
        // This is the type of GUILayoutGroup::entries, so it is registered after its element class
        // and before the group that has the field.
        RegisterManagedListInstance<GUILayoutEntry*>();

        // Field names and access flags are given by hand, so a field added to the class has to be
        // added here too if managed code is to see it. Of the group's own members, m_OwnMargin,
        // m_PaddingRun and m_RunPaddingHeight are left out; they hold plain numbers, while the two
        // object references, entries and m_Margin, are both listed. The overrides of the entry's
        // virtual methods are not listed again.
        RegisterManagedClass<GUILayoutGroup>(image, "DerozEngine", "GUILayoutGroup")
            .Parent(GUILayoutEntry::s_Class)
            .Field(DEROZ_FIELD(GUILayoutGroup, entries))
            .Field(DEROZ_FIELD(GUILayoutGroup, isVertical))
            .Field(DEROZ_FIELD(GUILayoutGroup, resetCoords))
            .Field(DEROZ_FIELD(GUILayoutGroup, spacing))
            .Field(DEROZ_FIELD(GUILayoutGroup, isWindow))
            .Field(DEROZ_FIELD(GUILayoutGroup, windowID))
            .Field(DEROZ_FIELD(GUILayoutGroup, m_Cursor), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_StretchableCountX), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_StretchableCountY), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_HeightOptionGiven), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_WidthOptionGiven), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_ChildMinWidth), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_ChildMaxWidth), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_ChildMinHeight), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_ChildMaxHeight), kFieldAttributeFamily)
            .Field(DEROZ_FIELD(GUILayoutGroup, m_Margin), kFieldAttributePrivate)
            .Method<&GUILayoutGroup::Construct>(".ctor")
            .Method<&GUILayoutGroup::ResetCursor>("ResetCursor")
            .Method<&GUILayoutGroup::GetNext>("GetNext")
            .Method<&GUILayoutGroup::GetLast>("GetLast")
            .Method<&GUILayoutGroup::Add>("Add");

        // The parent link to GUILayoutGroup is what lets a scroll group pass the assignability
        // test in GUILayoutUtility::CreateGroupOfType and the one made when a group is replayed.
        // Being another class than the plain group, it is made there through Activator and not
        // taken from NewPlain.
        RegisterManagedClass<GUIScrollGroup>(image, "DerozEngine", "GUIScrollGroup")
            .Parent(GUILayoutGroup::s_Class)
            .Field(DEROZ_FIELD(GUIScrollGroup, calcMinWidth))
            .Field(DEROZ_FIELD(GUIScrollGroup, calcMaxWidth))
            .Field(DEROZ_FIELD(GUIScrollGroup, calcMinHeight))
            .Field(DEROZ_FIELD(GUIScrollGroup, calcMaxHeight))
            .Field(DEROZ_FIELD(GUIScrollGroup, clientWidth))
            .Field(DEROZ_FIELD(GUIScrollGroup, clientHeight))
            .Field(DEROZ_FIELD(GUIScrollGroup, allowHorizontalScroll))
            .Field(DEROZ_FIELD(GUIScrollGroup, allowVerticalScroll))
            .Field(DEROZ_FIELD(GUIScrollGroup, needsHorizontalScrollbar))
            .Field(DEROZ_FIELD(GUIScrollGroup, horizontalScrollbar))
            .Field(DEROZ_FIELD(GUIScrollGroup, verticalScrollbar))
            .Method<&GUIScrollGroup::Construct>(".ctor");

        // The parent is the entry and not the group: a sizer is a leaf in a group's entries list,
        // and beginning a group where one was recorded raises the mismatch exception in
        // BeginGroupIn.
        RegisterManagedClass<GUIWordWrapSizer>(image, "DerozEngine", "GUIWordWrapSizer")
            .Parent(GUILayoutEntry::s_Class)
            .Field(DEROZ_FIELD(GUIWordWrapSizer, m_Content), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUIWordWrapSizer, m_ForcedMinHeight), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUIWordWrapSizer, m_ForcedMaxHeight), kFieldAttributePrivate)
            .Method<&GUIWordWrapSizer::Construct>(".ctor");

        // The slash is the runtime's notation for a nested type, here LayoutCache inside
        // GUILayoutUtility.
        RegisterManagedClass<GUILayoutUtility::LayoutCache>(image, "DerozEngine", "GUILayoutUtility/LayoutCache")
            .Field(DEROZ_FIELD(GUILayoutUtility::LayoutCache, topLevel), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUILayoutUtility::LayoutCache, layoutGroups), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUILayoutUtility::LayoutCache, windows), kFieldAttributePrivate)
            .Method<&GUILayoutUtility::LayoutCache::Construct>(".ctor");
        // No constructor is listed, in line with StaticConstruct, which makes the tables with
        // ManagedNew alone; Add then takes the null arrays as capacity 0. The m_LastFound member
        // is not listed either, being only a hint for where a search starts.
        RegisterManagedClass<GUILayoutUtility::LayoutCacheTable>(image, "DerozEngine",
                                                                 "GUILayoutUtility/LayoutCacheTable")
            .Field(DEROZ_FIELD(GUILayoutUtility::LayoutCacheTable, m_IDs), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUILayoutUtility::LayoutCacheTable, m_Caches), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUILayoutUtility::LayoutCacheTable, m_Count), kFieldAttributePrivate);
        // Of the GetRect overloads two are listed, the one measuring content and the one taking a
        // range for each axis, told apart by the function pointer type in the cast. The shorter
        // forms taking a width and a height stay in C++.
        RegisterManagedClass<GUILayoutUtility>(image, "DerozEngine", "GUILayoutUtility")
            .Flags(kTypeAttributePublic)
            .Method<&GUILayoutUtility::SelectIDList>("SelectIDList", kPublicStatic)
            .Method<&GUILayoutUtility::Begin>("Begin", kPublicStatic)
            .Method<&GUILayoutUtility::BeginWindow>("BeginWindow", kPublicStatic)
            .Method<&GUILayoutUtility::Layout>("Layout", kPublicStatic)
            .Method<&GUILayoutUtility::LayoutToScreen>("LayoutToScreen", kPublicStatic)
            .Method<&GUILayoutUtility::BeginLayoutGroup>("BeginLayoutGroup", kPublicStatic)
            .Method<&GUILayoutUtility::EndLayoutGroup>("EndLayoutGroup", kPublicStatic)
            .Method<&GUILayoutUtility::BeginLayoutArea>("BeginLayoutArea", kPublicStatic)
            .Method<static_cast<Rect (*)(GUIContent*, GUIStyle*, GUILayoutOptions*)>(&GUILayoutUtility::GetRect)>(
                "GetRect", kPublicStatic)
            .Method<static_cast<Rect (*)(float, float, float, float, GUILayoutOptions*)>(&GUILayoutUtility::GetRect)>(
                "GetRect", kPublicStatic)
            .Method<&GUILayoutUtility::GetLastRect>("GetLastRect", kPublicStatic)
            .Method<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle", kPublicStatic);
        // These methods are named without a cast, which works only while each has a single
        // overload; a second Space or Width, say, would make its address ambiguous here and call
        // for a static_cast as used for GetRect.
        RegisterManagedClass<GUILayout>(image, "DerozEngine", "GUILayout")
            .Flags(kTypeAttributePublic)
            .Method<&GUILayout::DoLabel>("DoLabel", kPublicStatic)
            .Method<&GUILayout::DoBox>("DoBox", kPublicStatic)
            .Method<&GUILayout::DoButton>("DoButton", kPublicStatic)
            .Method<&GUILayout::DoTextField>("DoTextField", kPublicStatic)
            .Method<&GUILayout::DoToggle>("DoToggle", kPublicStatic)
            .Method<&GUILayout::Space>("Space", kPublicStatic)
            .Method<&GUILayout::EndHorizontal>("EndHorizontal", kPublicStatic)
            .Method<&GUILayout::EndVertical>("EndVertical", kPublicStatic)
            .Method<&GUILayout::EndArea>("EndArea", kPublicStatic)
            .Method<&GUILayout::Width>("Width", kPublicStatic)
            .Method<&GUILayout::Height>("Height", kPublicStatic)
            .Method<&GUILayout::MaxWidth>("MaxWidth", kPublicStatic)
            .Method<&GUILayout::MaxHeight>("MaxHeight", kPublicStatic)
            .Method<&GUILayout::ExpandWidth>("ExpandWidth", kPublicStatic);
    }
};
} // namespace DerozEngine

// Stands outside the namespace and forwards to Register, so a caller needs nothing but this
// declaration and the image to register into.
void RegisterDerozEngineGUILayoutClasses(ManagedImage* const image)
{
    DerozEngine::GUILayoutRegistration::Register(image);
}
