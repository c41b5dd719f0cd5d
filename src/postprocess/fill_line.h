// Line filling with kinsoku. The current line becomes one or more output
// lines, each starting with the prefix (indentation, then quote marks or an
// item number) and filled with whole tokens while it stays within rp bytes.
// A token in rs that does not fit is pulled onto the ending line; tokens in
// re are held and go wherever the token after them goes. TABs and the
// full-width space are expanded, trailing blanks removed, and lines that
// are too long, or too short after a break, are reported.
#pragma once

#include <cstdint>
#include <string>

#include "postprocess/post_run.h"
#include "postprocess/tokenizer.h"

namespace quillo::postprocess {

// Appends the text that `token` becomes at `column` bytes into the line: a
// full-width space gives two spaces, a TAB the spaces to the next multiple
// of tabs (one space when tabs is below 1); anything else itself.
void appendExpanded(std::string& out, std::string_view token, std::size_t column, std::int16_t tabs);

void fillLine(PostRun& run);

}  // namespace quillo::postprocess
