#include "postprocess/fill_line.h"

#include "postprocess/messages.h"
#include "postprocess/output_line.h"
#include "text/list_marker.h"

namespace quillo::postprocess {
namespace {

// What the filler's sink writes to and reports on.
struct Filling {
  PostRun& run;
  Reporter& reporter;
};

void writeFilled(void* context, std::string_view line, std::string_view more, std::size_t columns,
                 bool brokenEarly) {
  auto& [run, reporter] = *static_cast<Filling*>(context);
  outputLineWritten(run, io::writeTextLine(run.output, line, more), reporter);
  auto length = static_cast<std::int64_t>(columns);
  // A line whose prefix left no room went out unbroken, longer than rp
  // whatever its tolerance: reported once, when it has text.
  const std::string& prefix = run.prefixes.first;
  if (length >= std::int64_t{run.format.rp} + run.format.rpa ||
      (length >= run.format.rp && line.size() + more.size() > prefix.size() &&
       // (a prefix is no wider than its bytes: most are not measured)
       static_cast<std::int64_t>(prefix.size()) >= run.format.rp &&
       prefixFillsLine(prefix, text::columnsOf(prefix, run.model), run.format.rp))) {
    reporter.report(kLineTooLong, run.state.outputLines);
  } else if (brokenEarly && length <= std::int64_t{run.format.rp} - run.format.rpm) {
    reporter.report(kLineTooShort, run.state.outputLines);
  }
}

// Sets up the filling of the line `line` begins (or is): the tables, the
// prefixes for the state and a list item's hang; returns it less the blank
// a quote mark had.
std::string_view beginFill(PostRun& run, std::string_view line, Reporter& reporter) {
  PostState& s = run.state;
  if (run.kinsokuMadeFor != run.formatChanges) {
    useLists(run.kinsoku, run.format.rs, run.format.re, run.model);
    run.kinsokuMadeFor = run.formatChanges;
  }
  if (s.quoteLevel != 0 && s.numbering) reporter.report(kQuoteAndNumber, s.outputLines);
  PrefixesMadeFor wanted{run.formatChanges, s.indentLevel, s.quoteLevel,
                         s.itemCounters[static_cast<std::size_t>(s.indentLevel)], s.numbering};
  if (run.prefixesMadeFor != wanted) {
    setLinePrefixes(run.prefixes, run.format, s.indentLevel, s.quoteLevel, s.numbering, wanted.itemNumber);
    run.prefixesMadeFor = wanted;
  }
  // The blank a quote mark had is the prefix's now, so that every line of
  // the paragraph starts alike; more than one is indentation, and stays.
  if (run.mail.quoteBlanks && s.quoteLevel != 0 && line.size() >= 1 && line[0] == ' ' &&
      (line.size() == 1 || line[1] != ' ')) {
    line.remove_prefix(1);
  }
  // A list item's lines hang under its text, as the mail wrote them.
  if (run.mail.joinLines) {
    text::ListMarker item = text::listMarkerAt(line, run.model);
    if (item.hangs) {
      run.prefixes.continuation.append(text::columnsOf(line.substr(0, item.textStart), run.model), ' ');
      run.prefixesMadeFor.reset();
    }
  }
  return line;
}

}  // namespace

void fillLine(PostRun& run, std::string_view line, Reporter& reporter) {
  line = beginFill(run, line, reporter);
  if (run.mail.signatureBlank && line == "-- ") {
    // A signature separator keeps the blank that makes it one.
    writeOutputLine(run, run.prefixes.first + "-- ", reporter);
    run.state.numbering = false;
    return;
  }
  Filling filling{run, reporter};
  fillText(line, run.prefixes, run.format, run.kinsoku, run.fillScratch, LineSink{&filling, writeFilled},
           run.mail.wholeUrls, run.mail.unicodeBreaks);
  run.state.numbering = false;
}

void fillLineInPieces(PostRun& run, std::string_view first, LinePieces more, Reporter& reporter) {
  Filling filling{run, reporter};
  fillInPieces(beginFill(run, first, reporter), more, run.pieces, run.prefixes, run.format, run.kinsoku,
               run.fillScratch, LineSink{&filling, writeFilled}, run.mail.wholeUrls, run.mail.unicodeBreaks);
  run.state.numbering = false;
}

}  // namespace quillo::postprocess
