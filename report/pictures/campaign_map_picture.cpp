#include "report/pictures/campaign_map_picture.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/font.hpp"
#include "drawing/graph_layout.hpp"
#include "platform/utf8.hpp"
#include "report/pictures/picture_table.hpp"
#include "report/unit_columns.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

using drawing::Color;
using drawing::Path;
using drawing::Point;
using drawing::Weight;

constexpr double kTitleSize = 12;  // a node's first line
constexpr double kNoteSize = 10;   // its second line, and the arrows' labels
constexpr double kPadX = 10, kPadY = 7;
constexpr double kMargin = 20;

using picture::kInk;
using picture::kMuted;

// The map's colours, one to a meaning, apart in hue and in lightness so that
// readers who tell red from green (or blue from green) poorly still tell them
// apart: orange the saved game's scenario and what its outcomes lead to,
// blue the path played, a yellowish green the win, near-black the loss,
// reddish purple what is broken. Each with a darker shade for
// text on white, and a tint for a box's fill.
struct MapColour {
    std::uint32_t line, text, tint;
    Color Line() const { return drawing::Rgb(line); }
    Color Text() const { return drawing::Rgb(text); }
    Color Tint() const { return drawing::Rgb(tint); }
};
constexpr MapColour kCurrent{0xe69f00, 0x8a5200, 0xfdf0d5};
constexpr MapColour kPlayed{0x0072b2, 0x005a8c, 0xe1eef7};
constexpr MapColour kWin{0x4daf4a, 0x2e6f2c, 0xe4f3e3};
constexpr MapColour kLoss{0x2b2f36, 0x2b2f36, 0xe4e6ea};
constexpr MapColour kBroken{0xa8327a, 0xa8327a, 0xf8e6f0};
constexpr MapColour kPlain{0x8d96a0, 0x1f252d, 0xf4f5f7};

// "#e69f00", as DOT names a colour.
std::string Hex(std::uint32_t rgb) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "#";
    for (int shift = 20; shift >= 0; shift -= 4) out += kDigits[(rgb >> shift) & 0xF];
    return out;
}

enum class NodeLook { Scenario, Current, Played, Win, Loss, Broken };

struct GraphNode {
    std::string name;  // in the DOT text
    std::string title, note;
    std::string also;  // a third line: the title of its text file, beside a name that differs
    NodeLook look = NodeLook::Scenario;
    double width = 0, height = 0;
};

struct GraphEdge {
    std::string id, tail, head, label;
    bool dashed = false, ahead = false, broken = false;
    bool played = false;  // along the path played
    // An arrow that loops back is drawn beside the graph, not laid out by
    // Graphviz: such arrows would stretch the layout over the whole
    // campaign, and its time with it.
    bool loop = false;
};

struct Graph {
    std::vector<GraphNode> nodes;
    std::vector<GraphEdge> edges;
};

// The rank of each scenario on the map, by index: the most arrows from a
// start (record 0, or a scenario no arrow leads to) along the arrows that do
// not loop back, which form no cycle.
std::map<std::uint16_t, std::size_t> Ranks(const CampaignMap& map) {
    std::map<std::uint16_t, std::size_t> rank;
    for (const MapScenario& s : map.scenarios) rank[s.index] = 0;
    // Longest paths by relaxing every arrow as often as there are scenarios:
    // enough for any graph without cycles, and bounded should one remain.
    for (std::size_t pass = 0; pass < map.scenarios.size(); ++pass) {
        bool changed = false;
        for (const MapArrow& a : map.arrows) {
            if (a.loop || a.to.kind != MapEnd::Kind::Scenario) continue;
            const auto from = rank.find(a.from), to = rank.find(a.to.index);
            if (from == rank.end() || to == rank.end() || to->second >= from->second + 1) continue;
            to->second = from->second + 1;
            changed = true;
        }
        if (!changed) break;
    }
    return rank;
}

// The Loss ends: one below each rank of scenarios whose arrows lose the
// campaign, so that each loss arrow stays short and beside its scenario
// rather than crossing the map to one end for all.
std::string LossName(std::size_t rank) { return Concat({"loss", std::to_string(rank)}); }

std::string NodeName(const MapEnd& end) {
    switch (end.kind) {
        case MapEnd::Kind::Win: return "win";
        case MapEnd::Kind::Loss: return LossName(0);
        case MapEnd::Kind::Scenario: return Concat({"s", std::to_string(end.index)});
        case MapEnd::Kind::Missing: break;
    }
    return Concat({"x", std::to_string(end.index)});
}

GraphNode MakeNode(std::string name, std::string title, std::string note, NodeLook look, std::string also = "") {
    GraphNode n{std::move(name), drawing::CutText(OneLineText(title), kMapTitleLength), std::move(note),
                drawing::CutText(OneLineText(also), kMapTitleLength), look, 0, 0};
    n.width = std::max({drawing::TextWidth(n.title, kTitleSize, Weight::Bold),
                        drawing::TextWidth(n.note, kNoteSize, Weight::Regular),
                        drawing::TextWidth(n.also, kNoteSize, Weight::Regular)}) +
              2 * kPadX;
    n.height = kTitleSize * 1.2 + kNoteSize * 1.2 * (n.also.empty() ? 1 : 2) + 2 * kPadY;
    return n;
}

std::string_view FaultText(ArrowFault f) {
    switch (f) {
        case ArrowFault::Loop: return TrMark("loops back");
        case ArrowFault::OutsideRecords: return TrMark("no such record");
        case ArrowFault::EmptyRecord: return TrMark("empty record");
        case ArrowFault::UnknownCondition: return TrMark("no such condition");
        case ArrowFault::None: break;
    }
    return "";
}

// The path played as steps, each from a scenario to the next, and the
// arrow it took: the arrow of its outcome to that scenario, else any arrow
// to it (the outcome was not told), else none (the saves between were not
// kept, or the campaign file was changed since).
struct Step {
    std::size_t number = 0;  // from 1
    std::uint16_t from = 0, to = 0;
    std::optional<Outcome> outcome;
    std::optional<std::size_t> arrow;  // in map.arrows
};

std::vector<Step> StepsOf(const CampaignMap& map) {
    std::vector<Step> steps;
    for (std::size_t k = 1; k < map.played.size(); ++k) {
        Step step{k, map.played[k - 1].index, map.played[k].index, map.played[k - 1].outcome, std::nullopt};
        const MapEnd to{MapEnd::Kind::Scenario, step.to};
        for (int pass = 0; pass < 2 && !step.arrow; ++pass)
            for (std::size_t a = 0; a < map.arrows.size() && !step.arrow; ++a) {
                const MapArrow& arrow = map.arrows[a];
                if (arrow.from != step.from || !(arrow.to == to)) continue;
                const bool ofOutcome = step.outcome && std::find(arrow.outcomes.begin(), arrow.outcomes.end(),
                                                                 *step.outcome) != arrow.outcomes.end();
                if (ofOutcome || pass == 1) step.arrow = a;
            }
        steps.push_back(step);
    }
    return steps;
}

// "1", "2, 5": the steps at which a scenario was played.
std::string StepNumbers(const std::vector<std::size_t>& numbers) {
    std::string text;
    for (std::size_t n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

Graph GraphOf(const CampaignMap& map) {
    Graph g;
    // A path is drawn from two scenarios on: one alone is where the save stands.
    const bool path = map.played.size() > 1;
    // Each time by its place in the campaign played, where the history
    // tells it, else by its step along the path.
    const auto playedAt = [&](std::uint16_t i) {
        std::vector<std::size_t> at;
        for (std::size_t k = 0; k < map.played.size(); ++k)
            if (map.played[k].index == i) at.push_back(map.played[k].place != 0 ? map.played[k].place : k + 1);
        return at;
    };
    for (const MapScenario& s : map.scenarios) {
        const std::string index = std::to_string(s.index);
        const bool current = map.currentOnMap && s.index == map.current;
        if (s.empty) {
            g.nodes.push_back(MakeNode(Concat({"s", index}), Fill(Tr("Empty record {index}"), {{"index", index}}),
                                       current ? Concat({Tr("no scenario"), " \xC2\xB7 ", Tr("saved here")})
                                               : Tr("no scenario"),
                                       NodeLook::Broken));
            continue;
        }
        const std::vector<std::size_t> played = playedAt(s.index);
        std::string note = Concat({Fill(Tr("record {index}"), {{"index", index}}), " \xC2\xB7 ",
                                   Fill(Tr("cap {cap}"), {{"cap", std::to_string(s.cap)}})});
        if (!s.titleRead) note += Concat({" \xC2\xB7 ", Tr("no title")});
        if (path && !played.empty())
            note += Concat({" \xC2\xB7 ", Fill(Tr("played {steps}"), {{"steps", StepNumbers(played)}})});
        if (current) note += Concat({" \xC2\xB7 ", Tr("saved here")});
        const NodeLook look = current       ? NodeLook::Current
                              : !s.titleRead ? NodeLook::Broken
                              : !played.empty() ? NodeLook::Played
                                                : NodeLook::Scenario;
        // Headed by its name; its own title beneath where the two differ.
        g.nodes.push_back(MakeNode(Concat({"s", index}), s.name, note, look,
                                   s.titleRead && s.title != s.name ? s.title : ""));
    }
    const std::map<std::uint16_t, std::size_t> ranks = Ranks(map);
    const auto rankOf = [&](const MapArrow& a) {
        const auto r = ranks.find(a.from);
        return r == ranks.end() ? std::size_t{0} : r->second;
    };
    bool win = false;
    std::set<std::size_t> losses;  // the ranks with a Loss end
    std::vector<std::uint16_t> missing;
    for (const MapArrow& a : map.arrows) {
        win |= a.to.kind == MapEnd::Kind::Win;
        if (a.to.kind == MapEnd::Kind::Loss) losses.insert(rankOf(a));
        if (a.to.kind == MapEnd::Kind::Missing && std::find(missing.begin(), missing.end(), a.to.index) == missing.end())
            missing.push_back(a.to.index);
    }
    if (win) g.nodes.push_back(MakeNode("win", Tr("Win"), Tr("the campaign is won"), NodeLook::Win));
    for (std::size_t rank : losses)
        g.nodes.push_back(MakeNode(LossName(rank), Tr("Loss"), Tr("the campaign is lost"), NodeLook::Loss));
    std::sort(missing.begin(), missing.end());
    for (std::uint16_t m : missing)
        g.nodes.push_back(MakeNode(Concat({"x", std::to_string(m)}),
                                   Fill(Tr("No record {index}"), {{"index", std::to_string(m)}}),
                                   Tr("outside the 50 records"), NodeLook::Broken));

    const std::vector<Step> steps = path ? StepsOf(map) : std::vector<Step>{};
    for (std::size_t k = 0; k < map.arrows.size(); ++k) {
        const MapArrow& a = map.arrows[k];
        GraphEdge e;
        e.id = Concat({"a", std::to_string(k)});
        e.tail = Concat({"s", std::to_string(a.from)});
        e.head = a.to.kind == MapEnd::Kind::Loss ? LossName(rankOf(a)) : NodeName(a.to);
        for (Outcome o : a.outcomes) e.label += (e.label.empty() ? "" : ", ") + std::string(OutcomeLabel(o));
        if (a.alternative) e.label += Concat({" ", Fill(Tr("if {condition}"), {{"condition", std::to_string(a.condition)}})});
        if (a.fault != ArrowFault::None) e.label += Concat({" \xC2\xB7 ", Tr(FaultText(a.fault))});
        // Played along it: which of its outcomes, when it carries more than one.
        std::vector<Outcome> outcomes;
        for (const Step& step : steps) {
            if (step.arrow != k) continue;
            e.played = true;
            if (a.outcomes.size() > 1 && step.outcome &&
                std::find(outcomes.begin(), outcomes.end(), *step.outcome) == outcomes.end())
                outcomes.push_back(*step.outcome);
        }
        if (e.played) e.label += Concat({" \xC2\xB7 ", Tr("played")});
        for (std::size_t i = 0; i < outcomes.size(); ++i)
            e.label += Concat({i == 0 ? " " : ", ", OutcomeLabel(outcomes[i])});
        e.dashed = a.alternative || a.fault != ArrowFault::None;
        e.broken = a.fault != ArrowFault::None;
        e.ahead = a.ahead;
        e.loop = a.loop;
        g.edges.push_back(std::move(e));
    }
    // Steps along no arrow of the campaign: drawn beside the graph, as the
    // arrows that loop back are, for they may lead back too.
    for (const Step& step : steps) {
        if (step.arrow || !map.Scenario(step.from) || !map.Scenario(step.to)) continue;
        GraphEdge e;
        e.id = Concat({"p", std::to_string(step.number)});
        e.tail = Concat({"s", std::to_string(step.from)});
        e.head = Concat({"s", std::to_string(step.to)});
        e.label = Concat({step.outcome ? Concat({OutcomeLabel(*step.outcome), " \xC2\xB7 "}) : "",
                          Tr("played, no such arrow")});
        e.dashed = true;
        e.played = true;
        e.loop = true;
        g.edges.push_back(std::move(e));
    }
    return g;
}

// Inches to four places, Graphviz's unit of node sizes.
std::string Inches(double pixels) {
    const long long tenThousandths = std::llround(pixels / 72 * 10000);
    std::string frac = std::to_string(tenThousandths % 10000);
    return Concat({std::to_string(tenThousandths / 10000), ".", std::string(4 - frac.size(), '0'), frac});
}

const MapColour& LookColour(NodeLook look) {
    switch (look) {
        case NodeLook::Current: return kCurrent;
        case NodeLook::Win: return kWin;
        case NodeLook::Loss: return kLoss;
        case NodeLook::Broken: return kBroken;
        case NodeLook::Played: return kPlayed;
        case NodeLook::Scenario: break;
    }
    return kPlain;
}

// An arrow's colour: the path played first, then broken, then ahead.
const MapColour& EdgeColour(const GraphEdge& e) {
    return e.played ? kPlayed : e.broken ? kBroken : e.ahead ? kCurrent : kPlain;
}

// The graph in DOT: the whole graph for the dot format, titled with the
// campaign's name and its file's; for the picture's layout, without its title (the
// picture draws its own heading) and without the arrows that loop back.
// Up to kLaidOutLabels arrows, their labels take part in the layout, which
// sets each beside its arrow; a larger graph gets external labels, placed
// once the graph is laid out, as labels that take part double the ranks and
// the layout's time with them. The limits on Graphviz's passes bound its
// time on any campaign (50 records and at most 400 arrows).
constexpr std::size_t kLaidOutLabels = 120;

std::string DotOf(const Graph& g, const CampaignMap& map, bool whole) {
    const std::string_view label = g.edges.size() <= kLaidOutLabels ? "label" : "xlabel";
    std::string d = "digraph campaign {\n  graph [";
    if (whole) {
        const std::optional<std::string> name = CampaignName(map);
        d += Concat({"label=\"", name ? Concat({DotText(*name), "\\n"}) : "", DotText(map.campaignFile),
                     "\", labelloc=t, "});
    }
    d += "rankdir=TB, nodesep=0.3, ranksep=0.45, forcelabels=true, mclimit=0.5, nslimit=2, "
         "nslimit1=2, searchsize=30, fontname=\"DejaVu Sans Bold\", fontsize=14];\n";
    d += "  node [shape=box, style=rounded, fixedsize=true, fontname=\"DejaVu Sans\", fontsize=12];\n";
    d += "  edge [fontname=\"DejaVu Sans\", fontsize=10];\n";
    for (const GraphNode& n : g.nodes) {
        d += Concat({"  ", n.name, " [label=\"", DotText(n.title), "\\n", DotText(n.note),
                     n.also.empty() ? "" : Concat({"\\n", DotText(n.also)}), "\", width=", Inches(n.width),
                     ", height=", Inches(n.height), ", color=\"", Hex(LookColour(n.look).line), "\""});
        if (n.look == NodeLook::Current) d += ", penwidth=2.5";
        if (n.look == NodeLook::Broken) d += ", style=\"rounded,dashed\"";
        d += "];\n";
    }
    for (const GraphEdge& e : g.edges) {
        if (e.loop && !whole) continue;
        d += Concat({"  ", e.tail, " -> ", e.head, " [id=", e.id, ", ", label, "=\"", DotText(e.label), "\""});
        if (e.loop) d += ", constraint=false";
        if (e.dashed) d += ", style=dashed";
        const MapColour& colour = EdgeColour(e);
        if (&colour != &kPlain)
            d += Concat({", color=\"", Hex(colour.line), "\", fontcolor=\"", Hex(colour.text), "\""});
        if (e.played || e.ahead) d += ", penwidth=2.5";
        d += "];\n";
    }
    d += "}\n";
    return d;
}

// Everything drawn `scale` times its size, shifted by (dx, dy).
struct Place {
    double scale = 1, dx = 0, dy = 0;
    Point operator()(Point p) const { return {dx + p.x * scale, dy + p.y * scale}; }
};

void DrawNode(drawing::Canvas& c, const Place& at, const drawing::PlacedNode& placed, const GraphNode& n) {
    const double s = at.scale;
    const Point centre = at(placed.centre);
    const double w = placed.width * s, h = placed.height * s;
    const Path box = Path::RoundedRectangle(centre.x - w / 2, centre.y - h / 2, w, h, 6 * s);
    const MapColour& colour = LookColour(n.look);
    Color fill = colour.Tint();
    double line = 1;
    drawing::Stroke stroke;
    switch (n.look) {
        case NodeLook::Current: line = 3; break;
        case NodeLook::Played: line = 1.5; break;
        case NodeLook::Win:
        case NodeLook::Loss: line = 1.5; break;
        case NodeLook::Broken: fill = picture::kPaper; line = 1.5; stroke.dashes = {4 * s, 3 * s}; break;
        case NodeLook::Scenario: break;
    }
    c.Fill(box, fill);
    stroke.width = line * s;
    stroke.color = colour.Line();
    c.StrokePath(box, stroke);
    const double top = centre.y - h / 2 + kPadY * s;
    c.Text(n.title, {centre.x, top + kTitleSize * 0.95 * s},
           {kTitleSize * s, Weight::Bold, n.look == NodeLook::Broken ? kBroken.Text() : kInk, drawing::Anchor::Middle});
    c.Text(n.note, {centre.x, top + (kTitleSize * 1.2 + kNoteSize * 0.95) * s},
           {kNoteSize * s, Weight::Regular, kMuted, drawing::Anchor::Middle});
    if (!n.also.empty())
        c.Text(n.also, {centre.x, top + (kTitleSize * 1.2 + kNoteSize * 2.15) * s},
               {kNoteSize * s, Weight::Regular, kMuted, drawing::Anchor::Middle});
}

void DrawEdge(drawing::Canvas& c, const Place& at, const drawing::PlacedEdge& placed, const GraphEdge& e) {
    const double s = at.scale;
    const Color color = &EdgeColour(e) == &kPlain ? kMuted : EdgeColour(e).Line();
    const bool strong = e.ahead || e.played;
    drawing::Stroke stroke{(strong ? 2.6 : 1.2) * s, color, drawing::LineCap::Butt, {}};
    if (e.dashed) stroke.dashes = {5 * s, 3 * s};
    if (placed.curve.size() >= 2) {
        Path p;
        p.MoveTo(at(placed.curve[0]));
        if ((placed.curve.size() - 1) % 3 == 0) {
            for (std::size_t k = 1; k + 2 < placed.curve.size(); k += 3)
                p.CubicTo(at(placed.curve[k]), at(placed.curve[k + 1]), at(placed.curve[k + 2]));
        } else {
            for (std::size_t k = 1; k < placed.curve.size(); ++k) p.LineTo(at(placed.curve[k]));
        }
        c.StrokePath(p, stroke);
        if (placed.arrow) {
            const Point base = at(placed.curve.back()), tip = at(placed.tip);
            const double dx = tip.x - base.x, dy = tip.y - base.y;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (length > 0.5 * s) {
                // Graphviz's arrowhead: as wide as 0.7 of its length.
                const double nx = -dy / length * length * 0.35, ny = dx / length * length * 0.35;
                Path head;
                head.MoveTo(tip).LineTo({base.x + nx, base.y + ny}).LineTo({base.x - nx, base.y - ny}).Close();
                c.Fill(head, color);
            }
        }
    }
    if (placed.labelled && !e.label.empty()) {
        const Point centre = at(placed.labelCentre);
        const double w = drawing::TextWidth(e.label, kNoteSize, Weight::Regular) * s + 4 * s;
        const double h = kNoteSize * 1.3 * s;
        c.Fill(Path::RoundedRectangle(centre.x - w / 2, centre.y - h / 2, w, h, 3 * s), picture::kPaper);
        c.Text(e.label, {centre.x, centre.y + kNoteSize * 0.36 * s},
               {kNoteSize * s, strong ? Weight::Bold : Weight::Regular, EdgeColour(e).Text(), drawing::Anchor::Middle});
    }
}

// The arrows that loop back, beside the laid-out graph: each leaves its
// scenario's right side, runs down or up the right of the graph in a lane
// of its own (sixteen lanes, used in turn) and enters its target's right
// side; its label sits just right of where it starts.
std::vector<drawing::PlacedEdge> RouteLoops(const Graph& g, const drawing::GraphLayout& layout, double& right) {
    std::vector<drawing::PlacedEdge> routes;
    std::map<std::string, int> leaving, entering;  // per node, to stagger the ends
    right = layout.width;
    for (const GraphEdge& e : g.edges) {
        if (!e.loop) continue;
        const drawing::PlacedNode* a = layout.Node(e.tail);
        const drawing::PlacedNode* b = layout.Node(e.head);
        if (a == nullptr || b == nullptr) continue;
        const double lane = layout.width + 18 + 9 * static_cast<double>(routes.size() % 16);
        const double out = a->centre.y + std::min(4.0 * leaving[e.tail]++, a->height / 2 - 3);
        const double in = b->centre.y - std::min(4.0 * entering[e.head]++, b->height / 2 - 3);
        drawing::PlacedEdge r;
        r.id = e.id;
        const Point start{a->centre.x + a->width / 2, out};
        r.tip = {b->centre.x + b->width / 2, in};
        const Point base{r.tip.x + 9, in};
        r.curve = {start, {lane, start.y}, {lane, base.y}, base};
        r.arrow = true;
        const double w = drawing::TextWidth(e.label, kNoteSize, Weight::Regular) + 4;
        r.labelled = true;
        r.labelCentre = {start.x + 6 + w / 2, start.y - kNoteSize * 0.8};
        r.labelWidth = w;
        r.labelHeight = kNoteSize * 1.3;
        right = std::max({right, lane + 6, start.x + 6 + w});
        routes.push_back(std::move(r));
    }
    return routes;
}

// One entry of the legend: a short stroke of an arrow's look, and its words.
struct LegendEntry {
    Color colour;
    bool thick = false, dashed = false;
    std::string text;
    bool swatch = true;  // none for a note
};

constexpr double kSwatch = 22;      // a stroke's length
constexpr double kLegendGap = 14;   // between entries

// The legend: what the colours and strokes of the arrows mean, those on
// this map; a note where the saved game stands off it.
std::vector<LegendEntry> LegendOf(const CampaignMap& map, const Graph& g) {
    const auto any = [&](bool GraphEdge::*flag) {
        return std::any_of(g.edges.begin(), g.edges.end(), [&](const GraphEdge& e) { return e.*flag; });
    };
    std::vector<LegendEntry> legend;
    if (map.currentOnMap) legend.push_back({kCurrent.Line(), true, false, Tr("saved here, and where its outcomes lead")});
    if (any(&GraphEdge::played)) legend.push_back({kPlayed.Line(), true, false, Tr("the path played")});
    legend.push_back({kMuted, false, true, Tr("taken if the condition is met")});
    if (any(&GraphEdge::broken) ||
        std::any_of(g.nodes.begin(), g.nodes.end(), [](const GraphNode& n) { return n.look == NodeLook::Broken; }))
        legend.push_back({kBroken.Line(), false, true, Tr("broken")});
    if (!map.currentOnMap)
        legend.push_back({kMuted, false, false,
                          Fill(Tr("the saved game's scenario {index} is outside the records"),
                               {{"index", std::to_string(map.current)}}),
                          false});
    return legend;
}

double LegendWidth(const std::vector<LegendEntry>& legend) {
    double width = 0;
    for (const LegendEntry& e : legend)
        width += (width > 0 ? kLegendGap : 0) + (e.swatch ? kSwatch + 6 : 0) +
                 drawing::TextWidth(e.text, kNoteSize, Weight::Regular);
    return width;
}

void DrawLegend(drawing::Canvas& c, const std::vector<LegendEntry>& legend, double scale, double left, double baseline) {
    double x = left;
    for (const LegendEntry& e : legend) {
        if (e.swatch) {
            drawing::Stroke stroke{(e.thick ? 2.6 : 1.2) * scale, e.colour, drawing::LineCap::Butt, {}};
            if (e.dashed) stroke.dashes = {5 * scale, 3 * scale};
            Path swatch;
            swatch.MoveTo({x * scale, (baseline - kNoteSize * 0.35) * scale})
                .LineTo({(x + kSwatch) * scale, (baseline - kNoteSize * 0.35) * scale});
            c.StrokePath(swatch, stroke);
            x += kSwatch + 6;
        }
        c.Text(e.text, {x * scale, baseline * scale}, {kNoteSize * scale, Weight::Regular, kMuted});
        x += drawing::TextWidth(e.text, kNoteSize, Weight::Regular) + kLegendGap;
    }
}

std::vector<std::uint8_t> DrawMap(const CampaignMap& map, const Graph& g, drawing::Backend backend) {
    const drawing::GraphLayout layout = drawing::LayOutGraph(DotOf(g, map, false));
    double right = 0;
    const std::vector<drawing::PlacedEdge> loops = RouteLoops(g, layout, right);

    // Headed by the campaign's name, its file's name beneath.
    const std::optional<std::string> name = CampaignName(map);
    const std::string heading = drawing::CutText(
        OneLineText(name ? Fill(Tr("The campaign from {scenario}"), {{"scenario", *name}})
                         : Fill(Tr("Campaign {campaign}"), {{"campaign", map.campaignFile}})),
        80);
    const std::string file =
        name ? drawing::CutText(OneLineText(Fill(Tr("campaign file {file}"), {{"file", map.campaignFile}})), 80) : "";
    const std::vector<LegendEntry> legend = LegendOf(map, g);
    const double headHeight = 70;
    const double width = std::max({right, drawing::TextWidth(heading, 15, Weight::Bold),
                                   drawing::TextWidth(file, kNoteSize, Weight::Regular), LegendWidth(legend)}) +
                         2 * kMargin;
    const double height = layout.height + headHeight + 2 * kMargin;
    const double scale = std::min(1.0, drawing::kMaxPictureSide / std::max(width, height));
    const int w = std::clamp(static_cast<int>(std::ceil(width * scale)), 1, drawing::kMaxPictureSide);
    const int h = std::clamp(static_cast<int>(std::ceil(height * scale)), 1, drawing::kMaxPictureSide);
    const Place at{scale, (kMargin + (width - 2 * kMargin - right) / 2) * scale, (kMargin + headHeight) * scale};
    std::map<std::string, const GraphEdge*> edges;
    for (const GraphEdge& e : g.edges) edges[e.id] = &e;
    const auto draw = [&](drawing::Canvas& canvas) {
        canvas.Text(heading, {kMargin * scale, (kMargin + 15) * scale}, {15 * scale, Weight::Bold, kInk});
        if (!file.empty())
            canvas.Text(file, {kMargin * scale, (kMargin + 32) * scale}, {kNoteSize * scale, Weight::Regular, kMuted});
        DrawLegend(canvas, legend, scale, kMargin, kMargin + 52);
        for (const auto* placed : {&layout.edges, &loops})
            for (const drawing::PlacedEdge& p : *placed) {
                const auto e = edges.find(p.id);
                if (e != edges.end()) DrawEdge(canvas, at, p, *e->second);
            }
        for (const GraphNode& n : g.nodes)
            if (const drawing::PlacedNode* placed = layout.Node(n.name)) DrawNode(canvas, at, *placed, n);
    };
    return drawing::DrawPicture(backend, w, h, picture::kPaper, draw);
}

}  // namespace

std::string DotText(std::string_view text) {
    std::string out;
    for (char c : OneLineText(text)) {
        if (c == '&') {
            out += "&amp;";
            continue;
        }
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string MapDot(const CampaignMap& map) { return DotOf(GraphOf(map), map, true); }

std::vector<std::uint8_t> DrawCampaignMap(const CampaignMap& map, drawing::Backend backend) {
    return DrawMap(map, GraphOf(map), backend);
}

}  // namespace rostermark
