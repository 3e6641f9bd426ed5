#include <set>
#include <string>

#include "Game/Gameplay/Background/BackgroundLayer.h"
#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Gameplay/Background/PlacementGrid.h"
#include "Game/Gameplay/Effects/PaletteCycler.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "SceneryTestSupport.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::BackgroundScroller;
using game::gameplay::BackgroundLayer;
using game::gameplay::Decoration;
using game::gameplay::DecorationDefinition;
using game::gameplay::DecorationDefinitionKind0;
using game::gameplay::DecorationDefinitionKind1;
using game::gameplay::DecorationDefinitionKind2;
using game::gameplay::DecorationDefinitionKind3;
using game::gameplay::PlacementGrid;

testing::AssertionResult SameColour(const Color actual, const Color expected)
{
    // Float rounding near 1 is about 1e-7, so this absorbs scaling such as 0.5 to 0.3, while
    // neighbouring palette entries, 0.05 apart in red, still count as different.
    const float tolerance = 1e-5f;
    if (std::abs(actual.r - expected.r) < tolerance && std::abs(actual.g - expected.g) < tolerance &&
        std::abs(actual.b - expected.b) < tolerance && std::abs(actual.a - expected.a) < tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                       << ")";
}

// Counts inactive and hidden objects too. The caching test depends on that: three inactive
// variants have to raise the count by exactly three.
int32_t CountGameObjects()
{
    dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
    return static_cast<int32_t>(objects.size());
}

class DecorationTest : public SceneryTest
{
protected:
    void TearDown() override
    {
        // The scene's objects go before the base fixture's state, so that anything reacting to its
        // own destruction can still reach that state.
        GameSceneTest::DestroyRootHierarchies();
        SceneryTest::TearDown();
    }

    // Construct does the work that can fail or be shared: it raises when the palette is absent or
    // too short, and takes existing variants when the definition and palette were seen before.
    static Decoration* Build(DecorationDefinition* const definition)
    {
        Decoration* const decoration = ManagedNew<Decoration>();
        decoration->Construct(definition);
        return decoration;
    }

    // Reads the renderer on the object itself, which suits kind 1. A kind-2 piece has its sprite
    // further down the hierarchy and needs a search through the children instead.
    static Color RootColour(GameObject* const object)
    {
        return PieceStandIns::ColourOf(object->GetComponent<DerozEngine::SpriteRenderer>());
    }

    static PieceStandIns::Particles& ParticlesOf(GameObject* const object)
    {
        return PieceStandIns::Systems()[object->GetComponentInChildren<DerozEngine::ParticleSystem>(true)
                                            ->GetInstanceID()];
    }
};

// The default variant keeps the palette colour, the deep one has 0.8 of it at alpha 0.9, and the
// shallow one 0.6 of it at alpha 0.8. From a grey of 0.5 that gives 0.5, 0.4 and 0.3.
TEST_F(DecorationTest, SpriteVariantsAreHiddenCopiesDarkenedByDepthFromOnePaletteEntry)
{
    // The piece draws its entry at random. With all four candidates equal, the expected numbers
    // hold whichever is drawn.
    for (int32_t i = 5; i <= 8; ++i)
        (*m_Palette->colors)[i] = Color{0.5f, 0.5f, 0.5f, 1.0f};
    Decoration* const piece = Build(MakeDefinition<DecorationDefinitionKind1>("Shape"));
    EXPECT_TRUE(SameColour(RootColour(piece->get_ShallowVariant()), Color{0.3f, 0.3f, 0.3f, 0.8f}));
    EXPECT_TRUE(SameColour(RootColour(piece->get_DeepVariant()), Color{0.4f, 0.4f, 0.4f, 0.9f}));
    EXPECT_TRUE(SameColour(RootColour(piece->get_DefaultVariant()), Color{0.5f, 0.5f, 0.5f, 1.0f}));
    for (GameObject* const variant :
         {piece->get_ShallowVariant(), piece->get_DeepVariant(), piece->get_DefaultVariant()})
    {
        // The variants are templates to copy from, so they must neither run nor show up in the
        // scene themselves.
        EXPECT_FALSE(variant->get_activeSelf());
        EXPECT_EQ(variant->get_hideFlags(), DerozEngine::HideFlags::HideInHierarchy);
    }

    // Kind 2 colours the sprite in the hierarchy from entries 15 to 18 and
    // needs the default prefab alone.
    Decoration* const ground = Build(MakeDefinition<DecorationDefinitionKind2>("Ground"));
    EXPECT_EQ(ground->get_ShallowVariant(), nullptr);
    const Color colour = PieceStandIns::ColourOf(
        ground->get_DefaultVariant()->GetComponentInChildren<DerozEngine::SpriteRenderer>(true));
    // The test palette's red is the entry's index over 20, so entry 15 gives 0.75 and entry 18
    // gives 0.9. The margin covers rounding at both ends.
    EXPECT_GE(colour.r, 0.75f - 1e-6f);
    EXPECT_LE(colour.r, 0.9f + 1e-6f);

    // The instance: active, shown, at the point with the scale.
    GameObject* const placed = piece->InstantiateAt(piece->get_DeepVariant(), Vector3(1.0f, 2.0f, 0.0f),
                                                    DerozEngine::Quaternion::get_identity(), Vector3(0.5f, 0.5f, 0.5f));
    // The source variant is inactive and hidden, so these two checks fail if the copy is handed
    // out in its template's state.
    EXPECT_TRUE(placed->get_activeSelf());
    EXPECT_EQ(placed->get_hideFlags(), DerozEngine::HideFlags::None);
    EXPECT_TRUE(SameVector(placed->get_transform()->get_position(), Vector3(1.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(SameVector(placed->get_transform()->get_localScale(), Vector3(0.5f, 0.5f, 0.5f)));
}

// Kind 0 draws from entries 10 to 13 and kind 3 from 0 to 3. Each piece gets a lower and an upper
// gradient, and each gradient runs from one entry to a different one.
TEST_F(DecorationTest, ParticlePiecesGetTwoGradientsOfDistinctEntriesDrawnApart)
{
    struct Case
    {
        bool kind0;
        int32_t first;
        int32_t alphaKeys;
    };
    for (const Case c : {Case{true, 10, 8}, Case{false, 0, 4}})
    {
        // The two branches make unrelated pointer types, so one is cast to the common base to give
        // the conditional expression a single type.
        DecorationDefinition* const definition =
            c.kind0 ? static_cast<DecorationDefinition*>(MakeDefinition<DecorationDefinitionKind0>("Cloud"))
                    : MakeDefinition<DecorationDefinitionKind3>("Dust");
        std::set<std::pair<int, int>> pairs;
        for (int32_t round = 0; round < 10; ++round)
        {
            // With the cache left in place, the ten builds would share one set of variants, and
            // the set below could never hold more than that set's two pairs.
            game::gameplay::Decoration::s_Prepared = nullptr; // a fresh colouring each round
            Decoration* const piece = Build(definition);
            const PieceStandIns::Particles& particles = ParticlesOf(piece->get_DefaultVariant());
            EXPECT_TRUE(particles.colourEnabled);
            EXPECT_EQ(particles.mode, 3) << "random between two gradients";
            // These stop the test instead of noting a failure, because the loop dereferences both
            // gradients.
            ASSERT_NE(particles.min, nullptr);
            ASSERT_NE(particles.max, nullptr);
            for (DerozEngine::Gradient* const gradient : {particles.min, particles.max})
            {
                // Turns a red value back into its palette index: 0.55 times 20 rounds to entry 11.
                // Rounding matters, as truncation could turn 10.9999 into 10.
                const int start = static_cast<int>(std::lround(gradient->Evaluate(0.0f).r * 20.0f));
                const int end = static_cast<int>(std::lround(gradient->Evaluate(1.0f).r * 20.0f));
                EXPECT_GE(start, c.first);
                EXPECT_LT(start, c.first + 4);
                EXPECT_GE(end, c.first);
                EXPECT_LT(end, c.first + 4);
                EXPECT_NE(start, end) << "the second entry is drawn until it differs";
                // Both ends are fully transparent, so a particle fades in and out. The comparison
                // can be exact because an end time returns its key's value unblended.
                EXPECT_EQ(gradient->Evaluate(0.0f).a, 0.0f);
                EXPECT_EQ(gradient->Evaluate(1.0f).a, 0.0f);
                pairs.insert({start, end});
            }
        }
        // A single piece yields at most two pairs, so a third proves that the rounds differ.
        // Twenty draws from 12 possible ordered pairs make a failure by chance negligible.
        EXPECT_GT(pairs.size(), 2u) << "the two gradients and the pieces are drawn apart";
    }
}

// The cache is keyed by definition and palette together: the same pair returns the same objects, a
// new palette adds three, and a destroyed variant is replaced.
TEST_F(DecorationTest, VariantsAreMadeOncePerDefinitionAndPalette)
{
    DecorationDefinitionKind1* const definition = MakeDefinition<DecorationDefinitionKind1>("Shape");
    Decoration* const first = Build(definition);
    // Taken after the first build, so its three variants are already in the baseline and any
    // further copy shows as a difference.
    const int32_t objects = CountGameObjects();
    for (int32_t i = 0; i < 20; ++i)
    {
        Decoration* const again = Build(definition);
        EXPECT_EQ(again->get_DefaultVariant(), first->get_DefaultVariant());
        EXPECT_EQ(again->get_ShallowVariant(), first->get_ShallowVariant());
    }
    EXPECT_EQ(CountGameObjects(), objects) << "no hidden copies beyond the first three";

    // Another level's palette colours copies of its own.
    auto* const level = ManagedNew<game::gameplay::LevelState>();
    // The level definition's name picks the palette: Level2 leads to Palettes/Level2, which has to
    // be in the resources before the next build.
    level->set_Definition(MakeAsset<game::gameplay::LevelDefinition>("Level2"));
    m_Levels->CurrentLevel = level;
    // 19 colours are entries 0 to 18, enough for the highest entry that a kind draws.
    GameResourcesStandIn::Objects()["Palettes/Level2"] = MakePalette("Level2", 19);
    Decoration* const other = Build(definition);
    EXPECT_NE(other->get_DefaultVariant(), first->get_DefaultVariant());
    EXPECT_EQ(CountGameObjects(), objects + 3);

    // Copies destroyed with their scene are made again.
    DerozEngine::Object::DestroyImmediate(other->get_DeepVariant());
    Decoration* const remade = Build(definition);
    // The wrapper of a destroyed object is not a null pointer. Only this conversion tells a live
    // object from a dead one; a comparison with nullptr would pass either way.
    EXPECT_TRUE(DerozEngine::Object::op_Implicit(remade->get_DeepVariant()));
}

TEST_F(DecorationTest, AMissingPaletteOrOneTooShortIsAnError)
{
    DecorationDefinitionKind2* const ground = MakeDefinition<DecorationDefinitionKind2>("Ground");
    // 15 colours end at entry 14, one short of the first entry kind 2 draws from.
    GameResourcesStandIn::Objects()["Palettes/Level1"] = MakePalette("Level1", 15);
    EXPECT_THROW(Build(ground), AotExceptionWrapper) << "entries 15 to 18 are missing";
    GameResourcesStandIn::Objects().erase("Palettes/Level1");
    EXPECT_THROW(Build(ground), AotExceptionWrapper) << "no palette";
    // The load is recorded although it found nothing, which shows that the error came after
    // looking under the current level's path.
    EXPECT_EQ(GameResourcesStandIn::Loads().back(), "Palettes/Level1");
}

// Replaces the keyboard with one code that counts as pressed. Unlike a real key-down, it holds for
// every frame until changed, so each step with a key set is a new press.
struct PressedKey
{
    static inline int32_t key = 0;
    static bool Down(const int32_t code) { return code == key; }
};

// Children take the current set's colours in child order, and the object that carries the cycler
// is left alone. One key steps back and the other forward, wrapping at both ends.
TEST_F(DecorationTest, TheCyclerColoursTheChildSpritesInOrderAndStepsThroughTheSetsWithTheKeys)
{
    StandInInternalCall("DerozEngine.Input::GetKeyDownInt(System.Int32)", &PressedKey::Down);
    PressedKey::key = 0;
    // The root gets a sprite of its own only to prove that the cycler passes it over.
    Deroz::GameObject* const root = MakeGameObject("Cycled", {212});
    std::vector<DerozEngine::SpriteRenderer*> sprites{
        WrapperOf<GameObject>(root)->GetComponent<DerozEngine::SpriteRenderer>()};
    for (int32_t i = 0; i < 3; ++i)
    {
        Deroz::GameObject* const child = MakeGameObject("Part", {212});
        TransformOf(*child).SetParent(&TransformOf(*root), false);
        sprites.push_back(WrapperOf<GameObject>(child)->GetComponent<DerozEngine::SpriteRenderer>());
    }
    auto* const cycler = AddGameScript<game::gameplay::PaletteCycler>(*root, "Gameplay", "PaletteCycler");
    // The red tells which child a colour belongs to (0, 0.1, 0.2) and the green tells which set it
    // came from, so one colour identifies both.
    auto makeSet = [](const float g)
    {
        auto* const set = System::ArrayOf<Color>::From(System::Array::New(ManagedClassOf<Color>(), 3));
        for (int32_t i = 0; i < 3; ++i)
            (*set)[i] = Color{static_cast<float>(i) / 10.0f, g, 0.0f, 1.0f};
        return set;
    };
    cycler->setA = makeSet(0.0f);
    cycler->setB = makeSet(0.5f);
    cycler->setC = makeSet(1.0f);
    Step();
    EXPECT_TRUE(SameColour(PieceStandIns::ColourOf(sprites[0]), Color{1.0f, 1.0f, 1.0f, 1.0f})) << "its own kept";
    // Index 0 is the root's sprite, so child i holds colour i - 1 of the first set.
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(SameColour(PieceStandIns::ColourOf(sprites[i]), Color{(i - 1) / 10.0f, 0.0f, 0.0f, 1.0f})) << i;

    struct Case
    {
        int32_t key;
        int32_t set;
        float green;
    };
    // Starting from set 0, key 114 steps back and wraps to 2, key 116 wraps forward to 0 and goes
    // on to 1, and 114 returns to 0. Each case starts where the one before ended.
    for (const Case c : {Case{114, 2, 1.0f}, Case{116, 0, 0.0f}, Case{116, 1, 0.5f}, Case{114, 0, 0.0f}})
    {
        PressedKey::key = c.key;
        Step();
        EXPECT_EQ(cycler->currentSet, c.set) << c.key;
        EXPECT_EQ(PieceStandIns::ColourOf(sprites[3]).g, c.green);
    }
    // The key is static and would otherwise still be down for the next test that steps a cycler.
    PressedKey::key = 0;
}

// The colourizer takes a marked child's colour from the palette entry its
// name ends in, counted from 1; an index of 0 or beyond the palette keeps
// the sprite's colour.
TEST_F(DecorationTest, TheColourizerGivesAMarkedSpriteThePaletteColourItsNameCountsTo)
{
    Deroz::GameObject* const root = MakeGameObject("Colourized", {});
    // One name for each outcome: in range, zero, beyond the four colours, and a number without the
    // marker word.
    const char* const names[] = {"BodyPalette3", "WingPalette0", "FinPalette9", "Plain3"};
    std::vector<DerozEngine::SpriteRenderer*> sprites;
    for (const char* const name : names)
    {
        Deroz::GameObject* const child = MakeGameObject(name, {212});
        TransformOf(*child).SetParent(&TransformOf(*root), false);
        sprites.push_back(WrapperOf<GameObject>(child)->GetComponent<DerozEngine::SpriteRenderer>());
    }
    auto* const colourizer = AddGameScript<game::gameplay::PaletteColourizer>(*root, "Gameplay", "PaletteColourizer");
    // No frame is stepped before the colours are read, so the setter itself has to colour the
    // sprites. The children must therefore be attached first.
    colourizer->set_Palette(MakePalette("Four", 4));

    // The third colour is entry 2, with a red of 2/20 = 0.1.
    EXPECT_TRUE(SameColour(PieceStandIns::ColourOf(sprites[0]), Color{2.0f / 20.0f, 0.5f, 0.5f, 1.0f}))
        << "index 3 takes the third colour";
    for (size_t i = 1; i < sprites.size(); ++i)
        EXPECT_TRUE(SameColour(PieceStandIns::ColourOf(sprites[i]), Color{1.0f, 1.0f, 1.0f, 1.0f})) << names[i];
}

// Adds a scroller whose quality setting decides the number of layers: one at quality 0, three at
// quality 2. Tests then move pieces by hand and step a frame to see how a layer responds.
class BackgroundLayerTest : public DecorationTest
{
protected:
    void SetUp() override
    {
        DecorationTest::SetUp();
        BackgroundScroller::Instance = nullptr;
        m_Scroller = AddGameScript<BackgroundScroller>(*MakeGameObject("Background", {}), "Game", "BackgroundScroller");
    }

    void TearDown() override
    {
        // The static would otherwise go on pointing at a scroller that the base fixture is about
        // to destroy.
        BackgroundScroller::Instance = nullptr;
        DecorationTest::TearDown();
    }

    // The setting has to be stored before Rebuild for this build to use it, and the step lets the
    // layers fill. Zero speeds come last, so that afterwards a piece moves only when a test or the
    // layer's own recycling moves it.
    void BuildAtQuality(const int32_t quality)
    {
        SetIntPref(game::literals::PrefQualityLevel, quality);
        m_Scroller->Rebuild();
        Step();
        m_Scroller->scrollSpeedKind0 = m_Scroller->scrollSpeedKind1 = 0.0f;
        m_Scroller->scrollSpeedKind2 = m_Scroller->scrollSpeedKind3 = 0.0f;
    }

    BackgroundLayer* Layer(const int32_t index)
    {
        return (*m_Scroller->layers)[index]->GetComponent<BackgroundLayer>();
    }

    // Pieces of the list whose name begins with the definition's.
    static int32_t CountNamed(BackgroundLayer::PieceList* const pieces, const std::string& definition)
    {
        int32_t count = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A shorter prefix groups definitions: Decorations/Pieces counts Pieces0, Pieces1
        // and so on together.
        for (int32_t i = 0; i < pieces->get_Count(); ++i)
            count += Utf8(pieces->get_Item(i)->get_name()).rfind(definition, 0) == 0 ? 1 : 0;
        return count;
    }

    BackgroundScroller* m_Scroller = nullptr;
};

TEST_F(BackgroundLayerTest, TheLandmarkGoesOnTheLastLayerAndEntriesZeroOnlyAtQualityZero)
{
    BuildAtQuality(0);
    ASSERT_EQ(m_Scroller->layerCount, 1);
    PlacementGrid* const single = Layer(0)->grid;
    EXPECT_EQ(single->kind0Pieces->get_Count(), 1) << "the landmark";
    EXPECT_EQ(CountNamed(single->kind2Pieces, "Decorations/Details0"), 1);
    EXPECT_EQ(single->kind2Pieces->get_Count(), 1);
    EXPECT_EQ(CountNamed(single->kind1Pieces, "Decorations/Accents0"), 1);
    // The number of main pieces varies from run to run, so both possible counts are accepted.
    const int32_t main = CountNamed(single->kind1Pieces, "Decorations/Pieces");
    EXPECT_TRUE(main == 4 || main == 5) << main;
    // The main count above would include such a piece, so this separate zero shows that all 4 or 5
    // came from the other definitions.
    EXPECT_EQ(CountNamed(single->kind1Pieces, "Decorations/Pieces2"), 0) << "the last definition is never drawn";

    BuildAtQuality(2);
    ASSERT_EQ(m_Scroller->layerCount, 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        PlacementGrid* const grid = Layer(i)->grid;
        EXPECT_EQ(grid->kind0Pieces->get_Count(), i == 2 ? 1 : 0) << "the landmark only at depth 4";
        EXPECT_EQ(CountNamed(grid->kind2Pieces, "Decorations/Details0"), 0);
        EXPECT_EQ(CountNamed(grid->kind1Pieces, "Decorations/Accents0"), 0);
        const int32_t details = grid->kind2Pieces->get_Count();
        const int32_t deep = CountNamed(grid->kind2Pieces, "Decorations/Details4");
        // The first layer takes two details a step and the deeper ones take one, over 4 or 5
        // steps: 8 or 10 against 4 or 5.
        if (i == 0)
        {
            EXPECT_TRUE(details == 8 || details == 10) << "two of entries 1 to 3 a step: " << details;
            EXPECT_EQ(deep, 0);
        }
        else
        {
            EXPECT_TRUE(details == 4 || details == 5) << details;
            // Equal counts mean that every detail on a deeper layer is the fourth entry, with none
            // of the first three mixed in.
            EXPECT_EQ(deep, details) << "entries from 4 on deeper";
        }
        // Kind-1 pieces scale with depth: 0.5 at depth 0, 1 deeper.
        const float scale = grid->kind1Pieces->get_Item(0)->get_transform()->get_localScale().x;
        EXPECT_FLOAT_EQ(scale, i == 0 ? 0.5f : 1.0f);
        EXPECT_EQ(grid->kind1Pieces->get_Item(0)->get_transform()->get_parent(),
                  Layer(i)->containerKind1->get_transform());
    }
}

// A piece has left once its centre is further left than the half width plus its own half extent.
// Kind 1 is then replaced by a new object, kind 0 is moved back as it is, and kind 2 stays where
// it went.
TEST_F(BackgroundLayerTest, PiecesLeavingTheViewComeBackByKindAndKindTwoNeverDoes)
{
    BuildAtQuality(0);
    PlacementGrid* const grid = Layer(0)->grid;
    const int32_t kind1 = grid->kind1Pieces->get_Count();

    // Kind 1: replaced by a new piece; the last kind-1 piece jumps to the
    // right edge + 2 (the half width 8).
    GameObject* const gone = grid->kind1Pieces->get_Item(0);
    gone->get_transform()->set_position(Vector3(-8.6f, 0.0f, 0.0f)); // past 8 + the extent 0.5
    Step();
    EXPECT_EQ(grid->kind1Pieces->IndexOf(gone), -1);
    // The count is unchanged although the old piece is gone, so exactly one new piece was added
    // for it.
    EXPECT_EQ(grid->kind1Pieces->get_Count(), kind1);
    const Vector3 last = grid->kind1Pieces->get_Item(kind1 - 1)->get_transform()->get_position();
    EXPECT_EQ(last.x, 10.0f);
    // The height is drawn anew, so only its range can be checked.
    EXPECT_GE(last.y, -5.0f);
    EXPECT_LE(last.y, 5.0f);

    // Within the extent it stays.
    GameObject* const edge = grid->kind1Pieces->get_Item(0);
    // The limit is -(8 + 0.5) = -8.5, so -8.4 is still partly in view and the same object has to
    // survive the frame.
    edge->get_transform()->set_position(Vector3(-8.4f, 1.0f, 0.0f));
    Step();
    EXPECT_EQ(grid->kind1Pieces->get_Item(0), edge);

    // Kind 0: a box of width 4 comes back at the half width + 2.
    GameObject* const landmark = grid->kind0Pieces->get_Item(0);
    PieceStandIns::Particles& shape =
        PieceStandIns::Systems()[landmark->GetComponent<DerozEngine::ParticleSystem>()->GetInstanceID()];
    // The box sets the landmark's extent: half of width 4 is 2, so the limit is -(8 + 2) = -10 and
    // -10.5 lies just past it.
    shape.shapeType = 5;
    shape.box = Vector3(4.0f, 1.0f, 1.0f);
    landmark->get_transform()->set_position(Vector3(-10.5f, 0.0f, 0.0f));
    Step();
    // The same object is read again after the step, which shows that it was moved and not
    // replaced.
    EXPECT_EQ(landmark->get_transform()->get_position().x, 10.0f);

    GameObject* const ground = grid->kind2Pieces->get_Item(0);
    ground->get_transform()->set_position(Vector3(-100.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(ground->get_transform()->get_position().x, -100.0f) << "kind 2 is never moved back";
}

TEST_F(BackgroundLayerTest, TenThousandScrolledFramesKeepTheObjectCountAndSortingOrdersFlat)
{
    BuildAtQuality(2);
    m_Scroller->scrollSpeedKind1 = 0.5f;
    // A settling run before the baseline, so that growth during the first exchanges is not
    // mistaken for a leak.
    for (int32_t i = 0; i < 100; ++i)
        Step();
    const int32_t objects = CountGameObjects();
    for (int32_t i = 0; i < 10000; ++i)
        Step();
    // Pieces keep leaving and being replaced in this run, so even a rare leftover object would add
    // up to a visible difference.
    EXPECT_EQ(CountGameObjects(), objects);
    int32_t highest = 0;
    // Looks at the last order written for each renderer, including those already gone, so an order
    // that climbed without limit cannot hide behind a destroyed piece.
    for (const auto& [id, order] : PieceStandIns::Orders())
        highest = std::max(highest, order);
    EXPECT_GT(highest, 0) << "kind-2 pieces climbed";
    EXPECT_LT(highest, 1000) << "inside their band";
}
} // namespace
