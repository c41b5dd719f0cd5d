// The state of one post-processing run, shared by the main file and an
// included file: the formatting settings that "@setv(" changes and the
// configured ones that "org" restores, the name and line number that
// reports show, the formatting state the directives change, the line being
// processed, the output file and the error log.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "io/messages.h"
#include "io/run_files.h"
#include "io/session.h"
#include "io/text_writer.h"
#include "postprocess/filler.h"
#include "postprocess/kinsoku.h"

namespace quillo::postprocess {

inline constexpr int kMaxIndentLevel = 30;

struct PostState {
  std::int16_t quoteLevel = 0;
  std::array<std::int16_t, kMaxIndentLevel + 1> itemCounters{};
  std::int16_t indentLevel = 0;
  bool numbering = false;        // the next filled line gets an item number
  std::int64_t inputLine = 0;    // line number in the file being read
  std::int64_t outputLines = 0;  // lines written to the output so far
  bool nopMode = false;          // inside a verbatim block
};

struct PostRun {
  PostRun(io::Session& s, const io::RunFiles& f, const config::RunText& text)
      : session(s),
        files(f),
        model(text.model),
        mail(text.mail),
        format(text.format),
        configured(text.format),
        reportName(f.filter              ? f.reportName
                   : text.model.isUtf8() ? io::messageInUtf8(f.input.fileName)
                                         : f.input.fileName) {}
  io::Session& session;
  const io::RunFiles& files;
  text::CharModel model;  // Shift-JIS, or UTF-8 for every other encoding
  config::MailRules mail;
  config::FormatSettings format;      // in force now
  config::FormatSettings configured;  // what "org" restores
  std::string reportName;             // the file that reports name, with state.inputLine
  io::TextWriter output;
  io::TextWriter errorLog;  // not opened in a filter run
  PostState state;
  std::string_view line;  // the current input line, without its line end
  // Its first byte as written in the file is "@": only such a line can be
  // a directive, whatever its bytes decode to.
  bool lineBeganWithAt = true;
  std::string lineScratch;
  KinsokuTables kinsoku;
  LinePrefixes prefixes;
  FillScratch fillScratch;
};

// While it lives, reports name another file and count its lines from 0;
// the main file's name and line number come back when it ends.
struct ReportScope {
  ReportScope(PostRun& of, std::string_view name)
      : run(of), savedName(of.reportName), savedLine(of.state.inputLine) {
    of.reportName.assign(name);
    of.state.inputLine = 0;
  }
  ~ReportScope() {
    run.reportName = std::move(savedName);
    run.state.inputLine = savedLine;
  }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;
  PostRun& run;
  std::string savedName;
  std::int64_t savedLine;
};

}  // namespace quillo::postprocess
