/*
 * Compares ManagedCrossCast with dynamic_cast, pointer for pointer, over class shapes that make
 * cross casts hard: virtual bases, repeated bases and unrelated siblings. The same casts are
 * repeated over several rounds, so that both freshly computed and remembered answers are checked.
 * The last test uses many generated classes to force remembered entries out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/ManagedRuntime/ManagedCrossCast.h"

namespace ManagedCrossCastTypes
{
// Interfaces on a virtual marker, a base reached twice (ambiguous), and more
// classes than the cast remembers (entries clash and are replaced).
struct Marker
{
    virtual ~Marker() = default;
};
// Marker is a virtual base, so a class with both Click and Drag holds one Marker. A static_cast
// cannot go down from a virtual base, so leaving it takes a runtime lookup.
struct Click : virtual Marker
{
};
struct Drag : virtual Marker
{
};
struct Node
{
    virtual ~Node() = default;
    int value = 0;
};
struct Left : Node
{
};
struct Right : Node
{
};
struct Button : Node, Click
{
};
struct Slider : Node, Click, Drag
{
};
struct Handle : Node, Drag
{
};
// Holds two separate Node subobjects, one through Left and one through Right.
struct Both : Left, Right, Click
{
};
struct Plain : Node
{
};
struct Label : Plain
{
};

TEST(ManagedCrossCastTests, AgreesWithDynamicCastOverMixedTypesAndSubobjects)
{
    Button button;
    Slider slider;
    Handle handle;
    Both both;
    Plain plain;
    Label label;
    // Both Slider entries convert to the same Marker address, since that base is shared.
    std::vector<Marker*> markers = {static_cast<Click*>(&button), static_cast<Click*>(&slider),
                                    static_cast<Drag*>(&slider), static_cast<Drag*>(&handle),
                                    static_cast<Click*>(&both)};
    std::vector<Node*> nodes = {&button, &slider, &handle, static_cast<Left*>(&both), static_cast<Right*>(&both),
                                &plain,  &label};
    // Several rounds in both orders: first casts fill the memory, later ones
    // hit it or replace entries.
    for (int round = 0; round < 6; ++round)
    {
        for (Marker* const marker : markers)
        {
            EXPECT_EQ(ManagedCrossCast<Click*>(marker), dynamic_cast<Click*>(marker));
            EXPECT_EQ(ManagedCrossCast<Drag*>(marker), dynamic_cast<Drag*>(marker));
            EXPECT_EQ(ManagedCrossCast<Node*>(marker), dynamic_cast<Node*>(marker));
        }
        for (Node* const node : nodes)
        {
            EXPECT_EQ(ManagedCrossCast<Click*>(node), dynamic_cast<Click*>(node));
            EXPECT_EQ(ManagedCrossCast<Marker*>(node), dynamic_cast<Marker*>(node));
            // Null for every object but the one holding a Left, so failed casts are repeated and
            // compared too.
            EXPECT_EQ(ManagedCrossCast<Left*>(node), dynamic_cast<Left*>(node));
            EXPECT_EQ(ManagedCrossCast<Plain*>(node), dynamic_cast<Plain*>(node));
        }
        // Reversing changes which class comes before which, so clashing entries replace each other
        // in a different order next round.
        std::reverse(markers.begin(), markers.end());
        std::reverse(nodes.begin(), nodes.end());
    }
    // Each Node subobject of one object reaches the other side at its own
    // offset; the Node reached twice is ambiguous from the interface.
    Node* const leftNode = static_cast<Left*>(&both);
    Node* const rightNode = static_cast<Right*>(&both);
    EXPECT_EQ(ManagedCrossCast<Right*>(leftNode), static_cast<Right*>(&both));
    EXPECT_EQ(ManagedCrossCast<Left*>(rightNode), static_cast<Left*>(&both));
    // Two Nodes are equally valid targets, so the answer is null, not the first one found.
    EXPECT_EQ(ManagedCrossCast<Node*>(static_cast<Click*>(&both)), nullptr);
    EXPECT_EQ(ManagedCrossCast<Click*>(static_cast<Node*>(nullptr)), nullptr);
}
// Each N is a distinct class with its own type information. Even numbers implement Click and odd
// ones Drag, so neighbours give opposite answers and a mixed-up entry would show.
template <int N>
struct Numbered : Node, std::conditional_t<N % 2 == 0, Click, Drag>
{
};

template <int... N>
void ExpectAgreementOverNumbered(std::integer_sequence<int, N...>)
{
    // The tuple owns one object of each class and outlives the pointers taken below.
    std::tuple<Numbered<N>...> objects;
    const std::vector<Node*> nodes = {static_cast<Node*>(&std::get<Numbered<N>>(objects))...};
    for (int round = 0; round < 3; ++round)
    {
        for (Node* const node : nodes)
        {
            EXPECT_EQ(ManagedCrossCast<Click*>(node), dynamic_cast<Click*>(node));
            EXPECT_EQ(ManagedCrossCast<Drag*>(node), dynamic_cast<Drag*>(node));
        }
    }
}

TEST(ManagedCrossCastTests, AgreesWithDynamicCastOverMoreClassesThanItRemembers)
{
    // 48 classes against two targets make 96 different casts per round, half of them null.
    ExpectAgreementOverNumbered(std::make_integer_sequence<int, 48>());
}
} // namespace ManagedCrossCastTypes
