/* Inside the drawing library: Graphviz's dot layout of a graph given in DOT,
 * handed back through callbacks, in Graphviz's points with y upwards. C, as
 * Graphviz's headers are. */
#ifndef ROSTERMARK_GRAPHVIZ_LAYOUT_H
#define ROSTERMARK_GRAPHVIZ_LAYOUT_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    void* context;
    /* A node; `label` its label's lines as Graphviz measured them (its
     * escapes and entities turned into what they stand for), joined by
     * line feeds. */
    void (*node)(void* context, const char* name, const char* label, double x, double y, double width,
                 double height);
    /* One Bézier piece of an edge: `count` points (x, y pairs in `xy`),
     * 3n + 1 of them; its arrow's tip when `arrow` is not 0. */
    void (*edge)(void* context, const char* id, const double* xy, int count, int arrow, double tipX,
                 double tipY);
    void (*label)(void* context, const char* id, double x, double y, double width, double height);
} rostermark_layout_sink;

/* Lays out `dot` with the dot engine and reports every node, edge piece and
 * edge label to `sink`, and the bounding box. Returns 0, or -1 when the text
 * is not a graph or the layout failed. Text is measured with the embedded
 * font (rostermark_text_width). Not reentrant: Graphviz keeps state of its
 * own while it works. */
int rostermark_layout_dot(const char* dot, const rostermark_layout_sink* sink, double box[4]);

#ifdef __cplusplus
}
#endif
#endif
