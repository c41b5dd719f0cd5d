// The formatting of one post-processing run, shared by the main file and an
// included file: the formatting settings that "@setv(" changes and the
// configured ones that "org" restores, the formatting state the directives
// change, the output file and the error log, and the buffers filling
// reuses. What reports say is the Reporter's (reporter.h); the line being
// worked on is handed to each function.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/settings.h"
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
  std::int64_t outputLines = 0;  // lines written to the output so far
  bool nopMode = false;          // inside a verbatim block
};

// What the prefixes in hand were made for: rebuilt when the format or the
// state they depend on has changed.
struct PrefixesMadeFor {
  std::uint64_t formatChanges;
  std::int16_t indentLevel, quoteLevel, itemNumber;
  bool numbering;
  bool operator==(const PrefixesMadeFor&) const = default;
};

struct PostRun {
  PostRun(io::Session& s, const io::RunFiles& f, const config::RunText& text)
      : session(s),
        files(f),
        model(text.model),
        mail(text.mail),
        format(text.format),
        configured(text.format) {}
  io::Session& session;  // for the files includes open
  const io::RunFiles& files;
  text::CharModel model;  // Shift-JIS, or UTF-8 for every other encoding
  config::MailRules mail;
  config::FormatSettings format;      // in force now
  config::FormatSettings configured;  // what "org" restores
  io::TextWriter output;
  io::TextWriter errorLog;  // not opened in a filter run
  PostState state;
  // Counts the changes to `format` ("@setv"): what is built from it is
  // rebuilt only after one.
  std::uint64_t formatChanges = 0;
  std::optional<std::uint64_t> kinsokuMadeFor;
  std::optional<PrefixesMadeFor> prefixesMadeFor;
  KinsokuTables kinsoku;
  LinePrefixes prefixes;
  FillScratch fillScratch;
  std::string pieces;  // the part of a long line being filled that is held
};

}  // namespace quillo::postprocess
