// The reporter of a post-processing run: the one way it reports a problem
// in its input. A report names the file and line being read (the main file,
// or an included one while a Scope lives), the message and, for problems of
// an output line, that line's number. It goes to the error log (in the
// run's own line end) and then to the console, or in a filter run to
// standard error alone, in the form editors read; a reflow's lines are
// named by the input line each came from.
//
//   Reporter reporter(session, files, model, &errorLog);
//   reporter.nextLine();                       // line 1 of the main file
//   reporter.report(kIncnMissing);             // REPLY.MPP     1 : ...
//   { Reporter::Scope include(reporter, "sig.txt"); reporter.nextLine(); ... }
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/counted_number.h"
#include "io/numbered_line.h"
#include "io/run_files.h"
#include "io/session.h"
#include "io/text_writer.h"
#include "text/char_model.h"

namespace quillo::postprocess {

class Reporter {
 public:
  // `errorLog` is written only when it is open (never in a filter run).
  Reporter(io::Session& session, const io::RunFiles& files, const text::CharModel& model,
           io::TextWriter* errorLog);

  // Reports the message `msgid` (messages.h) on the current line; -1: no
  // output line.
  void report(std::string_view msgid, std::int64_t outputLine = -1);
  // The same for a text in the locale's language already, in UTF-8.
  void reportText(std::string_view text, std::int64_t outputLine = -1);

  // The next line of the file being read.
  void nextLine();
  [[nodiscard]] std::int64_t line() const { return line_; }

  // While it lives, reports name another file and count its lines from 0;
  // the main file's name and line come back when it ends.
  class Scope {
   public:
    Scope(Reporter& reporter, std::string_view name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Reporter& reporter_;
    std::string savedName_;
    std::int64_t savedLine_;
    bool savedMain_;
  };

 private:
  // Writes a report of a message given in UTF-8 and, for a Shift-JIS run
  // of a file mode, in Shift-JIS.
  void write(std::string_view utf8, std::string_view sjis, std::int64_t outputLine);
  struct Texts;
  // Writes a report of a cached message from the lines kept for it, made
  // anew when their text changed; false when a line would be cut to
  // io::kMessageCapacity (write() does that), and nothing is written.
  bool writeKept(Texts& texts, std::int64_t outputLine);
  // The kept lines name name_: they are made anew after it changes.
  void forgetKeptLines();

  io::Session& session_;
  const io::RunFiles& files_;
  bool utf8_;
  io::TextWriter* errorLog_;
  std::string name_;
  // name_ in UTF-8, for a Shift-JIS run whose messages are shown in UTF-8
  // (worked out at its first report).
  std::string nameInUtf8_;
  bool nameInUtf8Known_ = false;
  // The texts of the msgids reported last (msgids are literals), and the
  // lines last written for each: a run may report the same few messages on
  // every line, and then only their numbers change.
  struct Texts {
    const char* msgid = nullptr;
    std::string_view utf8, sjis;
    io::NumberedLine log, console;
  };
  std::array<Texts, 4> recent_{};
  std::size_t nextRecent_ = 0;
  std::string scratch_;  // a report's line, its buffer kept from report to report
  // The numbers of the last report, counted on from report to report.
  io::CountedNumber inputDigits_, outputDigits_;
  std::int64_t line_ = 0;
  bool main_ = true;  // reading the main file, whose lines a reflow maps to its input's
};

}  // namespace quillo::postprocess
