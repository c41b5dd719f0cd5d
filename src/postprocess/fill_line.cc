#include "postprocess/fill_line.h"

#include "postprocess/diagnostics.h"
#include "postprocess/messages.h"
#include "postprocess/output_line.h"
#include "text/list_marker.h"

namespace quillo::postprocess {
namespace {

void writeFilled(void* context, std::string_view line, std::size_t columns, bool brokenEarly) {
  PostRun& run = *static_cast<PostRun*>(context);
  writeOutputLine(run, line);
  auto length = static_cast<std::int64_t>(columns);
  // A line whose prefix left no room went out unbroken, longer than rp
  // whatever its tolerance: reported once, when it has text.
  const std::string& prefix = run.prefixes.first;
  if (length >= std::int64_t{run.format.rp} + run.format.rpa ||
      (length >= run.format.rp && line.size() > prefix.size() &&
       prefixFillsLine(prefix, text::columnsOf(prefix, run.model), run.format.rp))) {
    logProblem(run, kLineTooLong, run.state.outputLines);
  } else if (brokenEarly && length <= std::int64_t{run.format.rp} - run.format.rpm) {
    logProblem(run, kLineTooShort, run.state.outputLines);
  }
}

}  // namespace

void fillLine(PostRun& run) {
  PostState& s = run.state;
  useLists(run.kinsoku, run.format.rs, run.format.re, run.model);
  if (s.quoteLevel != 0 && s.numbering) logProblem(run, kQuoteAndNumber, s.outputLines);
  setLinePrefixes(run.prefixes, run.format, s.indentLevel, s.quoteLevel, s.numbering,
                  s.itemCounters[static_cast<std::size_t>(s.indentLevel)]);
  std::string_view line = run.line;
  // The blank a quote mark had is the prefix's now, so that every line of
  // the paragraph starts alike; more than one is indentation, and stays.
  if (run.mail.quoteBlanks && s.quoteLevel != 0 && line.size() >= 1 && line[0] == ' ' &&
      (line.size() == 1 || line[1] != ' ')) {
    line.remove_prefix(1);
  }
  // A list item's lines hang under its text, as the mail wrote them.
  if (run.mail.joinLines) {
    text::ListMarker item = text::listMarkerAt(line, run.model);
    if (item.hangs)
      run.prefixes.continuation.append(text::columnsOf(line.substr(0, item.textStart), run.model), ' ');
  }
  if (run.mail.signatureBlank && line == "-- ") {
    // A signature separator keeps the blank that makes it one.
    writeOutputLine(run, run.prefixes.first + "-- ");
    s.numbering = false;
    return;
  }
  fillText(line, run.prefixes, run.format, run.kinsoku, run.fillScratch, LineSink{&run, writeFilled},
           run.mail.wholeUrls);
  s.numbering = false;
}

}  // namespace quillo::postprocess
