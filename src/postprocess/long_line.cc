/*
 * Carries out a line that arrives in pieces: the rest is pulled through nextPiece and joined,
 * copied or filled. The reported flag is shared by reference, so bad bytes are reported once for
 * the whole line.
 */
#include "postprocess/long_line.h"

#include "postprocess/dispatch.h"
#include "postprocess/fill_line.h"
#include "postprocess/output_line.h"

namespace quillo::postprocess {
namespace {

// The file a long line's pieces come from.
struct Reading {
  PostRun& run;
  io::TextReader& file;
  bool& reported;
  Reporter& reporter;
};

std::string_view nextPiece(void* context, bool& ended) {
  auto& r = *static_cast<Reading*>(context);
  InputPiece piece = readInputPiece(r.run, r.file, r.reported, r.reporter);
  ended = piece.ended;
  return piece.text;
}

}  // namespace

void dispatchLongLine(PostRun& run, io::TextReader& file, const InputPiece& first, bool& reported,
                      std::string& scratch, Reporter& reporter) {
  Reading reading{run, file, reported, reporter};
  // Decided before nopMode is looked at, so an "@" line inside a block still reaches dispatchLine.
  bool mayDirect = first.beganWithAt && first.text.starts_with('@');
  if (mayDirect) {
    // Copied before the next read, which the first piece's view may not outlive.
    scratch.assign(first.text);
    for (bool ended = false; !ended;) scratch.append(nextPiece(&reading, ended));
    dispatchLine(run, InputLine{scratch, first.beganWithAt}, reporter);
    return;
  }
  if (run.state.nopMode) {
    io::writeText(run.output, first.text);
    for (bool ended = false; !ended;) io::writeText(run.output, nextPiece(&reading, ended));
    // However many pieces were written, they make one output line and are counted once.
    outputLineWritten(run, io::writeLineEnd(run.output), reporter);
    return;
  }
  fillLineInPieces(run, first.text, LinePieces{&reading, nextPiece}, reporter);
}

}  // namespace quillo::postprocess
