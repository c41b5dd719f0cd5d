// Pre-processing: a received mail becomes a reply text. Each line loses its
// leading quote strings, and an "@~N" line (N = depth + 1) goes in front of
// it whenever its depth differs from that of the last "@~" line written; an
// empty line (after stripping) forgets the depth, so the next line always
// gets its own "@~" line. A line that (after stripping) begins with "@" and
// does not end with a blank or TAB gets one blank at its end, so that no
// line of a received mail can act as a directive of the reply text. One
// line in, one line out, plus the "@~" lines.
//
// With quote blanks (config::MailRules) the marks are counted loosely
// (quote_depth.h), and the quote marks written follow the mail's: when most
// of its quoted lines that are not empty put a blank after each mark, the
// reply text begins "@setv(refs,'> ')" (a reflow writes each depth's marks
// as the excerpt wrote them at that depth). With joining, the lines a
// sender wrapped become one line of the paragraph they came from
// (line_joining.h). The mail streams
// through: a regular file is measured for joining by reading it twice, a
// pipe over a bounded look-ahead whose lines are held until written. A line
// longer than a piece (io::readTextPiece) is never held whole: its marks
// are counted from its start, its text written piece by piece, the blank
// of an "@" line added at its end; joining judges it by its first and last
// 32 KiB and by a TAB in it (looked for ahead in a regular file, in what
// is held of a pipe), and writes a paragraph as its lines come.
//
//   preprocess::Preprocessor pre(session, files, settings, nullptr);
//   if (!pre.open()) return false;
//   while (pre.step()) {}
//   pre.finish();
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/settings.h"
#include "io/line_origins.h"
#include "io/run_files.h"
#include "io/session.h"

namespace quillo::preprocess {

// A reflow's pre-processing: it writes its reply text into `memory` in the
// run's own encoding, each line at its own depth ("@~N", N = depth), and
// `origins` records the input line of each line written.
struct ReflowLeg {
  std::string* memory = nullptr;
  io::LineOrigins* origins = nullptr;
};

class Preprocessor {
 public:
  Preprocessor(io::Session& session, const io::RunFiles& files, const config::Settings& settings,
               ReflowLeg* reflow);
  ~Preprocessor();
  Preprocessor(const Preprocessor&) = delete;
  Preprocessor& operator=(const Preprocessor&) = delete;

  // Opens the input and the output and measures what joining needs. False
  // when a file could not be opened (the message has been printed).
  [[nodiscard]] bool open();
  // Converts the next line or lines of the mail, or the next piece of a
  // long line; false at its end. A reflow's text is in `memory` after each
  // step, a bounded stretch of it.
  [[nodiscard]] bool step();
  // How much of a long line is held at a time (io::readTextPiece): the
  // default is the most a piece may be; tests make it small. Before open.
  void setPieceBytes(std::size_t bytes);
  // Writes what is still held and closes both files (the output is not yet
  // published).
  void finish();
  // The input's encoding, once open.
  [[nodiscard]] io::TextEncoding inputEncoding() const;
  void publish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Reads files.input and writes files.output. False when the input could not
// be opened or the output not created (the message has been printed).
bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings);

}  // namespace quillo::preprocess
