/*
 * Builds small UI scenes under a zero-size origin object and checks how rect masks and stencil
 * masks change what the canvas renderers are told to draw. A test places masks and images, lets
 * PerformUpdate push the pending changes, then reads clip rects, cull flags and material IDs back
 * from the native renderers. For stencil masks it also traces the rendered material to its entry
 * in StencilMaterial's static list, where the reference value, masks and use count can be read.
 * That list and the recorded cull events are static, so SetUp empties both before a test begins.
 */
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/UI/Graphics/ClipperRegistry.h"
#include "Managed/UI/Graphics/Clipping.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/MaskUtilities.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/StencilMaterial.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"

namespace
{
using DerozEngine::Material;
using DerozEngine::Rect;
using DerozEngine::UI::Clipping;
using DerozEngine::UI::Image;
using DerozEngine::UI::Mask;
using DerozEngine::UI::RectMask2D;
using DerozEngine::UI::StencilMaterial;
using Entry = StencilMaterial::MatEntry;
using DerozEngine::Rendering::CompareFunction;
using DerozEngine::Rendering::StencilOp;

// Counts the cull-state events it receives.
class UICullCounter final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Static, so a delegate can be bound to it without a target object.
    static void OnCullStateChanged(const bool culled) { s_Changes.push_back(culled); }
    static inline std::vector<bool> s_Changes;
};

class MaskTest : public UIImageSceneTest
{
protected:
    void SetUp() override
    {
        UIImageSceneTest::SetUp();
        // The registration outlives a test, so a later SetUp finds the class set and does not
        // register it again.
        if (UICullCounter::s_Class == nullptr)
            RegisterManagedClass<UICullCounter>(ManagedImageFind("EngineTestScripts"), "", "UICullCounter")
                .Method<&UICullCounter::OnCullStateChanged>("OnCullStateChanged",
                                                            kMethodAttributePublic | kMethodAttributeStatic);
        UICullCounter::s_Changes.clear();
        // Variants left by another test would upset the checks that expect an empty list or an
        // exact use count.
        StencilMaterial::ClearAll();
        // A zero-size object at the canvas's centre: children placed from
        // its corner are at the canvas's own coordinates.
        m_Origin = &MakeUI("origin", &CanvasObject(), {});
        SetRect(*m_Origin, 160, 240, 160, 240);
    }
    void TearDown() override
    {
        // Done before the base tears the scene down, because the entries refer to material
        // objects.
        StencilMaterial::ClearAll();
        UIImageSceneTest::TearDown();
    }

    // A rect mask on an object under the parent (corners in the parent's
    // corner space).
    RectMask2D* MakeRectMask(const char* name, Deroz::GameObject& parent, float left, float bottom, float right,
                             float top)
    {
        // The corners are set before the mask component is added, so the mask starts out with its
        // final rect.
        Deroz::GameObject& gameObject = MakeUI(name, &parent, {});
        SetRect(gameObject, left, bottom, right, top);
        return Add<RectMask2D>(gameObject);
    }

    // An image with the stencil material and a mask on its object.
    Mask* MakeMask(const char* name, Deroz::GameObject& parent, Material* material)
    {
        // The 100 by 100 image is the shape the mask stamps into the stencil buffer, and its
        // material must be one that has the stencil properties.
        Image* const image = MakeImage(name, parent, 0, 0, 100, 100);
        image->set_material(material);
        return Add<Mask>(NativeObject(image));
    }

    // Goes through the component's game object, so a Mask can be passed as well as a graphic: both
    // lead to the one renderer on that object.
    static ::UI::CanvasRenderer& Renderer(DerozEngine::Component* graphic) { return RendererOf(NativeObject(graphic)); }

    // Finds the entry whose generated variant is this material, not the base it was made from.
    // Null means that the material is no cached variant, which is how tests see that an entry was
    // dropped. The list must already exist here; EntryCount also accepts a null one.
    static Entry* EntryOf(Material* material)
    {
        for (int32_t index = 0; index < StencilMaterial::m_List->get_Count(); ++index)
        {
            Entry* const entry = StencilMaterial::m_List->get_Item(index);
            if (entry->customMat == material)
                return entry;
        }
        return nullptr;
    }
    static int32_t EntryCount()
    {
        return StencilMaterial::m_List == nullptr ? 0 : StencilMaterial::m_List->get_Count();
    }

    // The material the renderer draws with.
    static Material* RenderedMaterial(DerozEngine::Component* graphic)
    {
        ::UI::CanvasRenderer& renderer = Renderer(graphic);
        // A renderer that has not been given a material yet has no slot 0 to read.
        if (renderer.GetMaterialCount() == 0)
            return nullptr;
        // The renderer stores an ID. Resolving it to the native object and then to that object's
        // managed wrapper gives a pointer that tests can compare directly with the materials they
        // made.
        return static_cast<Material*>(GetOrCreateScriptingWrapper(Object::IDToPointer(renderer.GetMaterialID(0))));
    }

    Deroz::GameObject* m_Origin = nullptr;
};

bool SameRect(const Rect& a, const Rect& b)
{
    // Exact comparison is enough because the tests use small whole numbers, which floats hold
    // without rounding.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

TEST_F(MaskTest, RectIntersectionsOfTouchingAndDisjointRectsAreEmpty)
{
    struct Case
    {
        Rect a, b, expected;
    };
    // Rects are x, y, width, height. In the first case the second rect spans 50 to 150, so 50 to
    // 100 is shared. In the second both edges meet at x = 100, which leaves width 0 but keeps the
    // position and the height of 50. In the third the larger minimum, 20, lies beyond the smaller
    // maximum, 10, and the answer is the zero rect at the origin instead of a negative size.
    const Case cases[] = {
        {Rect{0, 0, 100, 100}, Rect{50, 50, 100, 100}, Rect{50, 50, 50, 50}},
        {Rect{0, 0, 100, 100}, Rect{100, 0, 50, 50}, Rect{100, 0, 0, 50}},
        {Rect{0, 0, 10, 10}, Rect{20, 20, 5, 5}, Rect{0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRect(c.expected, Clipping::RectIntersect(c.a, c.b))) << c.b.m_XMin;

    auto* const empty = ManagedNew<System::Collections::Generic::List<RectMask2D*>>();
    empty->Construct();
    // Starts as true so that the false checked below must have been written by the call.
    bool valid = true;
    EXPECT_TRUE(SameRect(Rect{0, 0, 0, 0}, Clipping::FindCullAndClipWorldRect(empty, valid)));
    EXPECT_FALSE(valid);
}

TEST_F(MaskTest, NestedRectMasksClipTheirGraphicsToTheIntersection)
{
    RectMask2D* const outer = MakeRectMask("outer", *m_Origin, 0, 0, 100, 100);
    // Corners are relative to the outer mask, whose own corner is at 0, so this one spans 50 to
    // 150 and shares 50 to 100 with the outer.
    RectMask2D* const inner = MakeRectMask("inner", NativeObject(outer), 50, 50, 150, 150);
    UITestGraphic* const graphic = MakeGraphic("g", NativeObject(inner), 'g', 0, 0, 40, 40);
    Image* const image = MakeImage("i", NativeObject(inner), 0, 0, 40, 40);
    PerformUpdate();

    // The test graphic is no maskable graphic: only the image is clipped.
    EXPECT_FALSE(Renderer(graphic).GetRectClippingEnabled());
    ASSERT_TRUE(Renderer(image).GetRectClippingEnabled());
    EXPECT_EQ(Rectf(50, 50, 50, 50), Renderer(image).GetClipRect());
    // The image lies at 50 to 90 in canvas coordinates, inside the shared rect, so it is clipped
    // but not culled.
    EXPECT_FALSE(Renderer(image).GetCull());
    // A mask reports its own rect here, not the intersection with the masks nested in it.
    EXPECT_TRUE(SameRect(Rect{0, 0, 100, 100}, outer->get_canvasRect()));
}

TEST_F(MaskTest, ATargetAddedToAnUnchangedMaskGetsTheRectOnceAndRemovalEndsClippingAtOnce)
{
    RectMask2D* const mask = MakeRectMask("mask", *m_Origin, 0, 0, 100, 100);
    Image* const first = MakeImage("first", NativeObject(mask), 0, 0, 40, 40);
    PerformUpdate();
    ASSERT_TRUE(Renderer(first).GetRectClippingEnabled());

    Image* const second = MakeImage("second", NativeObject(mask), 0, 0, 40, 40);
    // Switching clipping off directly on the renderer, without telling the mask, serves as a
    // marker: it comes back on if the mask hands its rect out again.
    Renderer(first).DisableRectClipping();
    PerformUpdate();
    // The new target forces the rect out to every target.
    EXPECT_TRUE(Renderer(second).GetRectClippingEnabled());
    EXPECT_TRUE(Renderer(first).GetRectClippingEnabled());

    // Unchanged and no target came or went: not handed out again.
    Renderer(first).DisableRectClipping();
    PerformUpdate();
    EXPECT_FALSE(Renderer(first).GetRectClippingEnabled());

    // No update follows, so the removal itself has to switch the clipping off.
    mask->RemoveClippable(second);
    EXPECT_FALSE(Renderer(second).GetRectClippingEnabled());
}

TEST_F(MaskTest, AnEmptyOrCanvaslessClipRectCullsMovedTargetsOnce)
{
    RectMask2D* const outer = MakeRectMask("outer", *m_Origin, 0, 0, 100, 100);
    // Shares just the edge x = 100 with the outer mask, so the intersection has no width and
    // counts as invalid. The image below is then culled instead of being clipped to an empty rect.
    RectMask2D* const touching = MakeRectMask("touching", NativeObject(outer), 100, 0, 150, 100);
    Image* const image = MakeImage("i", NativeObject(touching), 0, 0, 40, 40);
    // Added before the first update so that the change from visible to culled is recorded.
    image->get_onCullStateChanged()->AddListener(static_cast<DerozEngine::Events::EventAction<bool>*>(
        System::Delegate::Create(DerozEngine::Events::EventAction<bool>::s_Class, nullptr,
                                 UIFindMethod(UICullCounter::s_Class, "OnCullStateChanged"))));
    PerformUpdate();
    EXPECT_TRUE(Renderer(image).GetCull());
    EXPECT_FALSE(Renderer(image).GetRectClippingEnabled());
    EXPECT_EQ(std::vector<bool>{true}, UICullCounter::s_Changes);

    // The same answer again changes nothing.
    image->Cull(Rect{0, 0, 0, 0}, false);
    // The event reports a change of state, not a call: culling an image that is already culled
    // adds nothing to the list.
    EXPECT_EQ(std::vector<bool>{true}, UICullCounter::s_Changes);

    // Once synced the renderer has not moved: culling is not tested again.
    Refresh(*m_Canvas);
    // This rect is valid and large enough to hold the image, so a real test would make it visible
    // again. That it stays culled shows that the test was skipped.
    image->Cull(Rect{0, 0, 1000, 1000}, true);
    EXPECT_TRUE(Renderer(image).GetCull());

    // Without a canvas above, the mask's rect is the zero rect.
    Deroz::GameObject& loose = MakeUI("loose", nullptr, {});
    RectMask2D* const canvasless = Add<RectMask2D>(loose);
    EXPECT_TRUE(SameRect(Rect{0, 0, 0, 0}, canvasless->get_canvasRect()));
}

TEST_F(MaskTest, GraphicsUnderOneMaskShareOneEqualTestMaterialUntilBothGiveItBack)
{
    Material* const base = MakeStencilMaterial();
    Mask* const mask = MakeMask("mask", *m_Origin, base);
    Image* const first = MakeImage("first", NativeObject(mask), 0, 0, 40, 40);
    Image* const second = MakeImage("second", NativeObject(mask), 0, 0, 40, 40);
    // Same base material, same depth below the mask: both images ask for a variant with identical
    // settings, which is what lets them share one entry.
    first->set_material(base);
    second->set_material(base);
    PerformUpdate();

    Material* const masked = RenderedMaterial(first);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked, RenderedMaterial(second));
    const Entry* const entry = EntryOf(masked);
    ASSERT_NE(entry, nullptr);
    // One mask above gives depth 1, and the reference is (1 << 1) - 1 = 1. The read mask is the
    // same value and the write mask is 0, so the images test the mask's bit but never alter it.
    EXPECT_EQ(1, entry->stencilId);
    EXPECT_EQ(CompareFunction::Equal, entry->compareFunction);
    EXPECT_EQ(StencilOp::Keep, entry->operation);
    EXPECT_EQ(1, entry->readMask);
    EXPECT_EQ(0, entry->writeMask);
    // One use for each image. The mask's own graphic writes the stencil and so has a different
    // entry.
    EXPECT_EQ(2, entry->count);

    // The mask writes 1 wherever it draws and its pop step clears it.
    const Entry* const writing = EntryOf(RenderedMaterial(mask->get_graphic()));
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(StencilOp::Replace, writing->operation);
    EXPECT_EQ(CompareFunction::Always, writing->compareFunction);
    EXPECT_EQ(DerozEngine::Rendering::ColorWriteMask::All, writing->colorMask);
    ::UI::CanvasRenderer& maskRenderer = Renderer(mask);
    EXPECT_TRUE(maskRenderer.GetHasPopInstruction());
    ASSERT_EQ(1, maskRenderer.GetPopMaterialCount());
    EXPECT_EQ(StencilOp::Zero, EntryOf(mask->m_UnmaskMaterial)->operation);

    // Disabling a graphic gives its use back at once, without an update. The count falls from 2 to
    // 1 and the material must survive for the other image.
    first->set_enabled(false);
    EXPECT_EQ(1, entry->count);
    EXPECT_FALSE(DerozEngine::UI::IsNone(masked));
    second->set_enabled(false);
    // The last use removes the entry immediately, while the material object lives on until the
    // frame ends. From here the saved entry pointer is no longer read.
    EXPECT_EQ(nullptr, EntryOf(masked));
    // Destroyed at the end of the frame.
    EXPECT_FALSE(DerozEngine::UI::IsNone(masked));
    RunFrame();
    EXPECT_TRUE(DerozEngine::UI::IsNone(masked));
}

TEST_F(MaskTest, UnmaskableGraphicsAndHiddenMaskGraphicsChangeWhatIsWritten)
{
    Material* const base = MakeStencilMaterial();
    Mask* const mask = MakeMask("mask", *m_Origin, base);
    Image* const image = MakeImage("image", NativeObject(mask), 0, 0, 40, 40);
    image->set_material(base);
    // An unmaskable image takes no part in stencil testing and draws with the base material even
    // though a mask is above it.
    image->set_maskable(false);
    mask->set_showMaskGraphic(false);
    PerformUpdate();

    EXPECT_EQ(base, RenderedMaterial(image));
    // Showing the mask graphic again dirties only the mask's own graphic.
    mask->set_showMaskGraphic(true);
    // The update above cleared the dirty flags, so a flag seen now was set by this one call.
    EXPECT_TRUE(mask->get_graphic()->m_MaterialDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    // Hidden again before the next update, so the variant read below is the one for a hidden
    // graphic.
    mask->set_showMaskGraphic(false);
    PerformUpdate();
    const Entry* const writing = EntryOf(RenderedMaterial(mask->get_graphic()));
    ASSERT_NE(writing, nullptr);
    // Hiding the graphic takes away its colour output but not its stencil write: the reference is
    // still 1, so children would still be masked.
    EXPECT_EQ(DerozEngine::Rendering::ColorWriteMask(0), writing->colorMask);
    EXPECT_EQ(1, writing->stencilId);
}

TEST_F(MaskTest, MasksNestNineDeepLogOnceAndTheNinthDrawsUnmasked)
{
    Material* const base = MakeStencilMaterial();
    std::vector<Mask*> masks;
    Deroz::GameObject* parent = m_Origin;
    // The stencil buffer has eight bits and a nested mask takes one of them. Masks 0 to 7 use them
    // up, and mask 8 finds none left.
    for (int depth = 0; depth < 9; ++depth)
    {
        masks.push_back(MakeMask(("mask" + std::to_string(depth)).c_str(), *parent, base));
        parent = &NativeObject(masks.back());
    }
    LogCapture log;
    PerformUpdate();
    // The first eight masks are within the limit, so the single message comes from the ninth.
    EXPECT_EQ(1, CountContaining(log, "stencil mask with depth"));
    EXPECT_EQ(base, RenderedMaterial(masks[8]->get_graphic()));

    // The eighth writes bit 128 where the outer seven passed.
    const Entry* const eighth = EntryOf(RenderedMaterial(masks[7]->get_graphic()));
    ASSERT_NE(eighth, nullptr);
    // Seven masks above own bits 1 to 64, together 127, and this one owns 1 << 7 = 128. The
    // reference is 128 | 127 = 255. Reading through 127 compares the outer bits alone, since the
    // eighth bit is not set yet, and writing through 255 then adds it.
    EXPECT_EQ(255, eighth->stencilId);
    EXPECT_EQ(127, eighth->readMask);
    EXPECT_EQ(255, eighth->writeMask);
    EXPECT_EQ(CompareFunction::Equal, eighth->compareFunction);
}

TEST_F(MaskTest, AnOverrideSortingCanvasBelowAMaskEndsTheStencilDepth)
{
    Material* const base = MakeStencilMaterial();
    Mask* const mask = MakeMask("mask", *m_Origin, base);
    Deroz::GameObject& nested = MakeUI("nested", &NativeObject(mask), {::UI::Canvas::kClassID});
    Image* const below = MakeImage("below", nested, 0, 0, 40, 40);
    below->set_material(base);
    PerformUpdate();
    // A nested canvas alone does not stop the mask: the image still gets a variant. This is the
    // baseline for the change below.
    EXPECT_NE(base, RenderedMaterial(below));

    ComponentOf<::UI::Canvas>(nested).SetOverrideSorting(true);
    // The image keeps a stencil value it has already worked out, so it must be told to count the
    // masks above it anew.
    below->RecalculateMasking();
    PerformUpdate();
    EXPECT_EQ(0, below->m_StencilValue);
    EXPECT_EQ(base, RenderedMaterial(below));
}

TEST_F(MaskTest, TheCacheKeepsBaseMaterialsItNeedsNotOrCannotVary)
{
    Material* const base = MakeStencilMaterial();
    using DerozEngine::Rendering::ColorWriteMask;
    // Reference 0 with Keep, Always and all colours would change nothing about drawing, so the
    // base comes back and no entry is made.
    EXPECT_EQ(base, StencilMaterial::Add(base, 0, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::All));
    // The two-argument overload makes no variant and returns null.
    EXPECT_EQ(nullptr, StencilMaterial::Add(base, 1));
    EXPECT_EQ(0, EntryCount());

    // Created without a shader, so it has none of the stencil properties a variant would need to
    // set.
    Material* const plain =
        static_cast<Material*>(GetOrCreateScriptingWrapper(Deroz::Material::CreateWithShader(nullptr, 0)));
    LogCapture log;
    EXPECT_EQ(plain, StencilMaterial::Add(plain, 1, StencilOp::Replace, CompareFunction::Always, ColorWriteMask::All));
    EXPECT_EQ(1, CountContaining(log, "doesn't have _Stencil property"));
    EXPECT_EQ(0, EntryCount());

    // These are the settings of a mask one level down: its own bit 2 joined with the outer bit 1
    // gives reference 3, tested through read mask 1 and written through 3.
    Material* const variant =
        StencilMaterial::Add(base, 3, StencilOp::Replace, CompareFunction::Equal, ColorWriteMask::All, 1, 3);
    EXPECT_TRUE(EntryOf(variant)->useAlphaClip);
    EXPECT_EQ(3.0f, variant->GetFloat(System::String::NewUtf8("_Stencil")));
    EXPECT_EQ(1.0f, variant->GetFloat(System::String::NewUtf8("_UseUIAlphaClip")));
    EXPECT_EQ(DerozEngine::HideFlags::HideAndDontSave, variant->get_hideFlags());
}

TEST_F(MaskTest, PointersOutsideAnEnabledMaskDoNotReachTheGraphicsBelow)
{
    // The origin is at screen (160, 240): the masks cover (160, 240)..(260, 340).
    RectMask2D* const rectMask = MakeRectMask("rect", *m_Origin, 0, 0, 100, 100);
    // Reaches from screen x 110 to 310, wider than its mask's 160 to 260. The point at x = 130
    // therefore hits the image's own rect, and just the mask can turn it away.
    Image* const clipped = MakeImage("clipped", NativeObject(rectMask), -50, 0, 150, 100);
    Mask* const mask = MakeMask("mask", *m_Origin, MakeStencilMaterial());
    Image* const masked = MakeImage("masked", NativeObject(mask), -50, 0, 150, 100);
    const DerozEngine::Vector2 inside{200, 300};
    const DerozEngine::Vector2 outside{130, 300};

    for (Image* const image : {clipped, masked})
    {
        // No update has run in this test: the raycast consults the masks directly and does not
        // depend on clip rects handed to the renderers.
        EXPECT_TRUE(image->Raycast(inside, nullptr));
        EXPECT_FALSE(image->Raycast(outside, nullptr));
    }
    rectMask->set_enabled(false);
    mask->set_enabled(false);
    // Disabled masks stop filtering at once, although they are still parents of the images.
    EXPECT_TRUE(clipped->Raycast(outside, nullptr));
    EXPECT_TRUE(masked->Raycast(outside, nullptr));
}

TEST_F(MaskTest, DisablingARectMaskEndsTheClippingOfItsTargets)
{
    RectMask2D* const mask = MakeRectMask("mask", *m_Origin, 0, 0, 100, 100);
    Image* const image = MakeImage("image", NativeObject(mask), 0, 0, 40, 40);
    PerformUpdate();
    ASSERT_TRUE(Renderer(image).GetRectClippingEnabled());
    EXPECT_EQ(mask, image->m_ParentMask);

    mask->set_enabled(false);
    EXPECT_FALSE(Renderer(image).GetRectClippingEnabled());
    // Clipping ends within the disabling call, and the mask also forgets its targets.
    EXPECT_EQ(0, mask->m_ClipTargets->get_Count());
    mask->set_enabled(true);
    // After enabling, the image must be registered with the mask again, and the rect reaches its
    // renderer with this update.
    PerformUpdate();
    EXPECT_TRUE(Renderer(image).GetRectClippingEnabled());
}
} // namespace
