#pragma once
// A directed graph laid out by Graphviz's dot engine, for drawing on a
// canvas: where each node's box, each edge's curve and arrow and each edge
// label sit, in pixels (one of Graphviz's points each) with y downwards and
// the origin at the graph's top left corner.

#include <string>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"

namespace rostermark::drawing {

struct PlacedNode {
    std::string name;
    std::string label;  // its lines as Graphviz measured them, joined by '\n'
    Point centre;
    double width = 0, height = 0;
};

struct PlacedEdge {
    std::string id;           // the edge's "id" attribute
    std::vector<Point> curve;  // cubic Bézier pieces: 3n + 1 points
    bool arrow = false;        // an arrowhead from the curve's end to `tip`
    Point tip;
    bool labelled = false;
    Point labelCentre;
    double labelWidth = 0, labelHeight = 0;
};

struct GraphLayout {
    double width = 0, height = 0;
    std::vector<PlacedNode> nodes;
    std::vector<PlacedEdge> edges;

    const PlacedNode* Node(std::string_view name) const;
};

// The layout of `dot`, a graph in the DOT language. Text is measured with the
// embedded font. Raises std::runtime_error when it is not a graph Graphviz
// lays out. One layout at a time (Graphviz keeps state of its own): the
// calls are serialised.
GraphLayout LayOutGraph(const std::string& dot);

}  // namespace rostermark::drawing
