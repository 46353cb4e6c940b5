/* Graphviz's dot layout, with the program's own plugins only: the dot
 * layout engine and a text layout that measures with the embedded font, so
 * that edge labels get the room the canvas needs to draw them. No plugin is
 * looked for on the system and no configuration file is read. */

#include "graphviz_layout.h"

#include <gvc.h>
#include <gvplugin.h>
#include <gvplugin_textlayout.h>
#include <stdlib.h>
#include <string.h>

extern double rostermark_text_width(const char* utf8, double size, int bold);
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;

/* Graphviz's line height: 1.2 times the font size. */
static boolean MeasureText(textspan_t* span, char** fontpath) {
    const char* name = span->font && span->font->name ? span->font->name : "";
    const double size = span->font ? span->font->size : 14.0;
    span->size.x = rostermark_text_width(span->str, size, strstr(name, "Bold") != NULL);
    span->size.y = size * 1.2;
    span->yoffset_layout = 0.0;
    span->yoffset_centerline = 0.1 * size;
    span->layout = NULL;
    span->free_layout = NULL;
    if (fontpath) *fontpath = NULL;
    return TRUE;
}

static gvtextlayout_engine_t text_engine = {MeasureText};
static gvplugin_installed_t text_types[] = {{0, "textlayout", 10, &text_engine, NULL},
                                            {0, NULL, 0, NULL, NULL}};
static gvplugin_api_t text_apis[] = {{API_textlayout, text_types}, {(api_t)0, NULL}};
static gvplugin_library_t text_library = {"rostermark_text", text_apis};

static lt_symlist_t builtins[] = {
    {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
    {"gvplugin_rostermark_text_LTX_library", &text_library},
    {NULL, NULL},
};

/* Graphviz's warnings are not the user's business: the caller checks the
   result. Every level goes to this handler: a level below the one set is kept
   instead in a temporary file, open for the rest of the run (on Windows a
   file left in the user's temporary folder until the program ends). */
static int Quiet(char* message) {
    (void)message;
    return 0;
}

/* The lines of a label joined by line feeds, in a buffer of the caller's
   to free; NULL when there is no room. */
static char* LabelLines(const textlabel_t* label) {
    size_t size = 1;
    const int lines = label != NULL && !label->html ? label->u.txt.nspans : 0;
    for (int k = 0; k < lines; ++k) size += strlen(label->u.txt.span[k].str ? label->u.txt.span[k].str : "") + 1;
    char* text = (char*)malloc(size);
    if (text == NULL) return NULL;
    text[0] = '\0';
    for (int k = 0; k < lines; ++k) {
        if (k > 0) strcat(text, "\n");
        if (label->u.txt.span[k].str) strcat(text, label->u.txt.span[k].str);
    }
    return text;
}

int rostermark_layout_dot(const char* dot, const rostermark_layout_sink* sink, double box[4]) {
    agseterrf(Quiet);
    agseterr(AGWARN);
    GVC_t* gvc = gvContextPlugins(builtins, 0);
    if (gvc == NULL) return -1;
    Agraph_t* g = agmemread(dot);
    if (g == NULL) {
        gvFreeContext(gvc);
        return -1;
    }
    if (gvLayout(gvc, g, "dot") != 0) {
        agclose(g);
        gvFreeContext(gvc);
        return -1;
    }
    box[0] = GD_bb(g).LL.x;
    box[1] = GD_bb(g).LL.y;
    box[2] = GD_bb(g).UR.x;
    box[3] = GD_bb(g).UR.y;
    for (Agnode_t* n = agfstnode(g); n != NULL; n = agnxtnode(g, n)) {
        char* label = LabelLines(ND_label(n));
        if (label == NULL) {
            gvFreeLayout(gvc, g);
            agclose(g);
            gvFreeContext(gvc);
            return -1;
        }
        sink->node(sink->context, agnameof(n), label, ND_coord(n).x, ND_coord(n).y, ND_width(n) * 72.0,
                   ND_height(n) * 72.0);
        free(label);
        for (Agedge_t* e = agfstout(g, n); e != NULL; e = agnxtout(g, e)) {
            const char* id = agget(e, "id");
            if (id == NULL) id = "";
            const splines* spl = ED_spl(e);
            for (int b = 0; spl != NULL && b < spl->size; ++b) {
                const bezier* bz = &spl->list[b];
                double* xy = (double*)malloc(sizeof(double) * 2 * (size_t)(bz->size > 0 ? bz->size : 1));
                if (xy == NULL) continue;
                for (int k = 0; k < bz->size; ++k) {
                    xy[2 * k] = bz->list[k].x;
                    xy[2 * k + 1] = bz->list[k].y;
                }
                sink->edge(sink->context, id, xy, bz->size, bz->eflag, bz->ep.x, bz->ep.y);
                free(xy);
            }
            const textlabel_t* label = ED_label(e);
            if (label == NULL || !label->set) label = ED_xlabel(e);
            if (label != NULL && label->set)
                sink->label(sink->context, id, label->pos.x, label->pos.y, label->dimen.x, label->dimen.y);
        }
    }
    gvFreeLayout(gvc, g);
    agclose(g);
    gvFreeContext(gvc);
    return 0;
}
