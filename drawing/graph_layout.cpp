/*
 * Runs a DOT text through the C layout function and gathers what it reports into a GraphLayout.
 * Callbacks store nodes, curves and labels in Graphviz's coordinates, with y upwards; once the
 * call has returned the bounding box, every point is flipped and shifted to the canvas's.
 */
#include "drawing/graph_layout.hpp"

#include <mutex>
#include <stdexcept>

#include "drawing/graphviz_layout.h"

namespace rostermark::drawing {

// A linear search; the pointer goes into `nodes`, so it lasts only while that vector is unchanged.
const PlacedNode* GraphLayout::Node(std::string_view name) const {
    for (const PlacedNode& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

namespace {

struct Collected {
    GraphLayout layout;
    double left = 0, top = 0;  // Graphviz's bounding box: its left and upper edges

    // With left 0 and top 100, (50, 30) becomes (50, 70).
    Point At(double x, double y) const { return {x - left, top - y}; }
    // An edge's pieces and label come in separate calls and meet under its id, so edges with equal
    // ids share one entry. A new id may move the others, ending earlier references.
    PlacedEdge& Edge(const char* id) {
        for (PlacedEdge& e : layout.edges)
            if (e.id == id) return e;
        layout.edges.push_back({});
        layout.edges.back().id = id;
        return layout.edges.back();
    }
};

}  // namespace

GraphLayout LayOutGraph(const std::string& dot) {
    static std::mutex one;
    const std::lock_guard<std::mutex> lock(one);
    Collected c;
    double box[4] = {0, 0, 0, 0};
    // The box comes last, so the points are moved into place afterwards.
    rostermark_layout_sink sink{};
    sink.context = &c;
    // Without captures the lambdas convert to C function pointers, so state travels through
    // `context`. The strings are copied here, as the label is freed after the call.
    sink.node = [](void* context, const char* name, const char* label, double x, double y, double w, double h) {
        static_cast<Collected*>(context)->layout.nodes.push_back({name, label, {x, y}, w, h});
    };
    sink.edge = [](void* context, const char* id, const double* xy, int count, int arrow, double tipX,
                   double tipY) {
        PlacedEdge& e = static_cast<Collected*>(context)->Edge(id);
        for (int k = 0; k < count; ++k) {
            // Two pieces of 4 points thus give 7, keeping 3n + 1.
            if (k == 0 && !e.curve.empty()) continue;  // the pieces meet
            e.curve.push_back({xy[2 * k], xy[2 * k + 1]});
        }
        if (arrow != 0) {
            e.arrow = true;
            e.tip = {tipX, tipY};
        }
    };
    sink.label = [](void* context, const char* id, double x, double y, double w, double h) {
        PlacedEdge& e = static_cast<Collected*>(context)->Edge(id);
        e.labelled = true;
        e.labelCentre = {x, y};
        e.labelWidth = w;
        e.labelHeight = h;
    };
    if (rostermark_layout_dot(dot.c_str(), &sink, box) != 0)
        throw std::runtime_error("the graph could not be laid out");
    c.left = box[0];
    c.top = box[3];
    GraphLayout& g = c.layout;
    g.width = box[2] - box[0];
    g.height = box[3] - box[1];
    for (PlacedNode& n : g.nodes) n.centre = c.At(n.centre.x, n.centre.y);
    for (PlacedEdge& e : g.edges) {
        for (Point& p : e.curve) p = c.At(p.x, p.y);
        // Without an arrow or label, these hold no meaningful place.
        e.tip = c.At(e.tip.x, e.tip.y);
        e.labelCentre = c.At(e.labelCentre.x, e.labelCentre.y);
    }
    return std::move(c.layout);
}

}  // namespace rostermark::drawing
