#pragma once
// The report drawn as a card (the png and svg formats), for a forum post
// that takes an image: the outline of the text formats laid out as blocks and
// drawn on the canvas, so that the PNG and the SVG are one drawing.

#include <memory>

#include "drawing/canvas.hpp"
#include "report/outline.hpp"

namespace rostermark {

// A writer that draws the report on `backend`, Options::width pixels wide
// (kMinPictureWidth to kMaxPictureWidth), its output the picture file's bytes.
std::unique_ptr<ReportWriter> DrawnCard(const Options& options, drawing::Backend backend);

}  // namespace rostermark
