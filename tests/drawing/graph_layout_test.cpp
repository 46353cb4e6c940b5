// Graphviz's dot layout of a small graph: nodes at their fixed sizes, edges
// that run from box to box with their arrows and labels, and text that is
// not a graph refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>

#include "drawing/font.hpp"
#include "drawing/graph_layout.hpp"

namespace rostermark::drawing {
namespace {

const char* const kGraph = R"(digraph g {
  node [shape=box, fixedsize=true];
  a [width=2, height=0.5]; b [width=1, height=0.5]; c [width=1, height=1];
  a -> b [id=ab, label="BV, V", fontname="DejaVu Sans", fontsize=10];
  a -> c [id=ac];
  b -> c [id=bc, label="TV"];
})";

bool Inside(Point p, const GraphLayout& g) {
    return p.x >= -0.01 && p.y >= -0.01 && p.x <= g.width + 0.01 && p.y <= g.height + 0.01;
}

TEST(GraphLayout, PlacesNodesEdgesAndLabels) {
    const GraphLayout g = LayOutGraph(kGraph);
    ASSERT_EQ(g.nodes.size(), 3u);
    const PlacedNode* a = g.Node("a");
    const PlacedNode* c = g.Node("c");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(a->width, 144);  // two inches of Graphviz's 72 points
    EXPECT_DOUBLE_EQ(a->height, 36);
    EXPECT_LT(a->centre.y, c->centre.y) << "ranks run downwards";
    ASSERT_EQ(g.edges.size(), 3u);
    for (const PlacedEdge& e : g.edges) {
        SCOPED_TRACE(e.id);
        ASSERT_GE(e.curve.size(), 4u);
        EXPECT_EQ((e.curve.size() - 1) % 3, 0u);
        EXPECT_TRUE(e.arrow);
        for (const Point& p : e.curve) EXPECT_TRUE(Inside(p, g));
        EXPECT_TRUE(Inside(e.tip, g));
        EXPECT_EQ(e.labelled, e.id != "ac");
    }
    for (const PlacedEdge& e : g.edges) {
        if (e.id != "ab") continue;
        // The label got the width the canvas draws it with, and a place beside its edge.
        EXPECT_GE(e.labelWidth, TextWidth("BV, V", 10, Weight::Regular));
        EXPECT_TRUE(Inside(e.labelCentre, g));
    }
    EXPECT_EQ(a->label, "a") << "a node's name is its label by default";
    EXPECT_EQ(g.Node("z"), nullptr);
}

// Graphviz measures a label as the canvas draws it, in every script: Chinese
// letters at the fallback font's full em each (not the built-in font's
// narrower box), Arabic joined and Hebrew ordered, so each box fits its title.
TEST(GraphLayout, MeasuresEveryScriptAsTheCanvasDrawsIt) {
    const std::string chinese = "\xE5\x9D\xA6\xE5\x85\x8B\xE8\x90\xA5";  // 坦克营
    const std::string arabic = "\xD9\x85\xD9\x88\xD8\xB3\xD9\x83\xD9\x88 1941";
    const std::string hebrew = "\xD7\x98\xD7\xA0\xD7\xA7 12";
    EXPECT_DOUBLE_EQ(TextWidth(chinese, 12, Weight::Regular), 36);
    const GraphLayout g = LayOutGraph("digraph { node [shape=box, fontname=\"DejaVu Sans\", fontsize=12, margin=0];"
                                      " c [label=\"" + chinese + "\"]; a [label=\"" + arabic +
                                      "\"]; h [label=\"" + hebrew + "\", fontname=\"DejaVu Sans Bold\"]; }");
    for (const auto& [name, text, weight] : {std::tuple{"c", chinese, Weight::Regular},
                                             std::tuple{"a", arabic, Weight::Regular},
                                             std::tuple{"h", hebrew, Weight::Bold}}) {
        const PlacedNode* node = g.Node(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->label, text);
        EXPECT_GE(node->width, TextWidth(text, 12, weight)) << name;
        EXPECT_LE(node->width, TextWidth(text, 12, weight) + 20) << name << ": no wider than the text needs";
    }
}

TEST(GraphLayout, GivesEachNodesLabelAsItsLines) {
    const GraphLayout g = LayOutGraph(R"(digraph { a [label="one\ntwo &lt;3&gt;\\"]; })");
    ASSERT_EQ(g.nodes.size(), 1u);
    EXPECT_EQ(g.nodes[0].label, "one\ntwo <3>\\");
}

TEST(GraphLayout, RefusesWhatIsNotAGraph) {
    EXPECT_THROW(LayOutGraph("digraph { a -> }"), std::runtime_error);
    EXPECT_THROW(LayOutGraph(""), std::runtime_error);
    // And lays out again after a refusal.
    EXPECT_EQ(LayOutGraph(kGraph).nodes.size(), 3u);
}

}  // namespace
}  // namespace rostermark::drawing
