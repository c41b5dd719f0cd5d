#include "preprocess/preprocess.h"

#include <charconv>

#include "io/messages.h"
#include "io/run_streams.h"
#include "preprocess/line_joining.h"
#include "preprocess/quote_depth.h"
#include "text/strings.h"
#include "text/utf8_text.h"

namespace quillo::preprocess {
namespace {

// A received line split at its quote marks.
struct Quoted {
  std::size_t depth;
  std::string_view text;
  bool spaced;  // every mark had its blank
};

Quoted splitQuotes(std::string_view line, std::string_view refs, bool loose) {
  if (!loose) {
    std::size_t depth = quoteDepth(line, refs);
    return {depth, line, false};
  }
  LooseDepth d = looseQuoteDepth(line, refs);
  return {d.depth, line, d.depth > 0 && d.spaced == d.depth};
}

// The widths of the mail's lines at each depth, read ahead: the reader is
// rewound to its first line afterwards.
WrapWidths measureWidths(io::TextReader& in, const config::RunText& run) {
  WrapWidths widths;
  std::string scratch;
  while (!io::atEnd(in)) {
    std::string_view line = io::readTextLine(in, scratch);
    noteWidth(widths, splitQuotes(line, run.format.refs, run.mail.quoteBlanks).depth,
              text::columnsOf(line, run.model));
  }
  io::rewindText(in);
  return widths;
}

}  // namespace

bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings,
                ReflowTrace* reflow) {
  io::TextReader in;
  if (!io::openRunInput(session, in, files)) return false;
  // Joining reads the mail twice; a pipe is kept in a scratch file for it.
  bool canJoin = config::mailRulesFor(settings).joinLines && io::makeRereadable(in);
  io::TextEncoding encoding = config::settleRunInput(in, settings.text);
  config::RunText run = config::runTextFor(settings, encoding, io::firstLineEnd(in));
  bool utf8 = run.model.isUtf8();
  bool joining = canJoin && in.startOffset >= 0;
  if (!files.filter) session.console.messagesUtf8 = utf8;
  io::TextWriter out;
  if (!io::openRunOutput(session, out, files)) return false;
  // The reply text is read again: it holds every character the mail had.
  io::setTextEncoding(out, run.output, run.lineEnd, true);
  WrapWidths widths;
  if (joining) widths = measureWidths(in, run);

  const std::string& refs = run.format.refs;
  const bool loose = run.mail.quoteBlanks;
  // A reflow keeps each line at its own depth; a reply quotes one deeper.
  const std::size_t added = reflow != nullptr ? 0 : 1;
  // The depth of the last "@~" line, if it still holds.
  bool havePrevious = false;
  std::size_t previous = 0;
  std::int64_t lineNumber = 0;
  auto trace = [&](std::int64_t origin) {
    if (reflow != nullptr) reflow->origins.push_back(origin);
  };
  // What the reply text cannot hold went out as the geta mark: said for
  // each character, as bad bytes are.
  auto reportUnencodable = [&](std::int64_t at) {
    for (const std::string& c : out.unencodable) {
      ++session.reports;
      std::string message = std::string(io::kUnencodable) + io::characterName(c);
      if (files.filter) {
        io::printFilterReport(session.console, files.reportName, at, message, -1);
      } else {
        io::printMessage(session.console, io::reportLine(files.input.fileName, at, message, -1, false));
      }
    }
    out.unencodable.clear();
  };
  // One line's text at `depth`, with its CR LF when `withCrLf` (then
  // written in one copy). Inlined at every call: the bulk loop runs it for
  // every line.
  auto convert = [&](std::size_t depth, std::string_view rest, bool withCrLf, std::int64_t origin)
      __attribute__((always_inline)) {
    if (!havePrevious || previous != depth) {
      char level[32] = "@~";
      char* end = std::to_chars(level + 2, level + sizeof level, depth + added).ptr;
      io::writeText(out, std::string_view(level, static_cast<std::size_t>(end - level)));
      io::writeLineEnd(out);
      previous = depth;
      havePrevious = true;
      trace(origin);
    }
    trace(origin);
    std::size_t end = withCrLf ? rest.size() - 2 : rest.size();
    if (end == 0) {
      havePrevious = false;
    } else if (rest[0] == '@' && !text::isBlank(rest[end - 1])) {
      // The sender's line must never act as a directive: one blank at its
      // end makes it text, and filling removes the blank again.
      io::writeText(out, rest.substr(0, end));
      io::writeText(out, " ");
      io::writeLineEnd(out);
      if (!out.unencodable.empty()) reportUnencodable(origin);
      return;
    }
    if (withCrLf) {
      io::writeBytes(out, rest);  // the bulk path: nothing to convert, CR LF as it stands
    } else {
      io::writeText(out, rest);
      io::writeLineEnd(out);
      if (!out.unencodable.empty()) reportUnencodable(origin);
    }
  };
  auto reportBadBytes = [&](std::int64_t at) {
    // Kept as they are; said once for the line.
    ++session.reports;
    if (files.filter) {
      io::printFilterReport(session.console, files.reportName, at, io::kInvalidInputBytes, -1);
    } else {
      io::printMessage(session.console,
                       io::reportLine(files.input.fileName, at, io::kInvalidInputBytes, -1, false));
    }
  };

  // The paragraph being joined: its text, depth and first line, and the
  // last line taken into it.
  std::string paragraph;
  std::string lastText;
  JoinLine last{0, {}, 0};
  std::int64_t paragraphLine = 0;
  bool pending = false;
  bool inSignature = false;  // after a signature separator, at its depth
  auto flush = [&] {
    if (pending) convert(last.depth, paragraph, false, paragraphLine);
    pending = false;
  };

  // Lines that arrive and leave with CR LF, unconverted, are copied with it.
  bool bulk = !joining && !loose && !in.decoder && !out.encoder && out.lineEnd == "\r\n";
  std::string scratch;
  while (!io::atEnd(in)) {
    if (bulk && !utf8) {
      io::forEachBufferedCrLfLine(in, [&](std::string_view line) {
        ++lineNumber;
        std::size_t depth = quoteDepth(line, refs);
        convert(depth, line, true, lineNumber);
      });
      if (io::atEnd(in)) break;
    }
    ++lineNumber;
    std::string_view line = io::readTextLine(in, scratch);
    if (in.lineHadBadBytes || (utf8 && !in.validUtf8 && !text::isValidUtf8(line))) reportBadBytes(lineNumber);
    Quoted q = splitQuotes(line, refs, loose);
    if (reflow != nullptr && q.depth > 0) {
      ++reflow->quotedLines;
      if (q.spaced) ++reflow->spacedLines;
    }
    if (!joining) {
      convert(q.depth, q.text, false, lineNumber);
      continue;
    }
    JoinLine next{q.depth, q.text, text::columnsOf(line, run.model)};
    if (q.depth != last.depth) inSignature = false;
    if (pending && !inSignature && joins(widths, last, next, run.model)) {
      paragraph.append(seamBetween(lastText, q.text, run.model));
      paragraph.append(q.text);
    } else {
      flush();
      paragraph.assign(q.text);
      paragraphLine = lineNumber;
      pending = true;
    }
    if (isSignatureSeparator(q.text)) inSignature = true;
    lastText.assign(q.text);
    last = {q.depth, lastText, next.columns};
  }
  flush();
  io::closeFile(in);
  io::closeFile(out);
  io::publishFile(out);
  return true;
}

}  // namespace quillo::preprocess
