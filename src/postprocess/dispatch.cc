#include "postprocess/dispatch.h"

#include <algorithm>

#include "io/text_writer.h"
#include "postprocess/fill_line.h"
#include "postprocess/include_file.h"
#include "postprocess/messages.h"
#include "postprocess/output_line.h"
#include "postprocess/separator.h"
#include "postprocess/set_variable.h"
#include "postprocess/tokenizer.h"
#include "text/sjis.h"
#include "text/strings.h"

namespace quillo::postprocess {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Carries out a directive-only line; `key` is the lower-cased token.
void carryOut(PostRun& run, const InputLine& line, std::string_view token, std::string_view key,
              bool included, Reporter& reporter) {
  PostState& s = run.state;
  if (s.nopMode) {
    s.nopMode = false;  // the key is "@nop" here
  } else if (key == "@nop") {
    s.nopMode = true;
  } else if (key == "@nc") {
    s.itemCounters.fill(0);
  } else if (key == "@i+") {
    if (s.indentLevel < kMaxIndentLevel) ++s.indentLevel;
  } else if (key == "@i-") {
    if (s.indentLevel > 0) --s.indentLevel;
  } else if (key == "@n") {
    std::int16_t& counter = s.itemCounters[static_cast<std::size_t>(s.indentLevel)];
    counter = text::low16(counter + 1);
    s.numbering = true;
  } else if (key == "@sep") {
    SeparatorRequest request;
    request.cnt = run.format.rp;
    writeSeparator(run, request, reporter);
  } else if (startsWith(key, "@~")) {
    text::ParsedNumber n = text::parseNumber(key.substr(2));
    s.quoteLevel = n.ok ? text::low16(n.value) : 0;
  } else if (startsWith(key, "@sep(")) {
    parseSeparator(run, token, reporter);
  } else if (startsWith(key, "@incn(")) {
    includeRaw(run, token, reporter);
  } else if (startsWith(key, "@incl(")) {
    if (included) {
      reporter.report(kInclNested);
    } else {
      includeFormatted(run, token, reporter);
    }
  } else if (startsWith(key, "@setv(")) {
    setVariable(run, token, reporter);
  } else {
    fillLine(run, line.text, reporter);
  }
}

void dispatch(PostRun& run, const InputLine& line, bool included, Reporter& reporter) {
  // Only a line that begins with "@" is read for its first token.
  std::size_t position = 0;
  bool directive = line.beganWithAt && line.text.starts_with('@');
  Token first = directive ? nextToken(line.text, position) : Token{};
  // A line that ends in a blank or TAB is text: a directive word stops at a
  // blank, and an unclosed "(" group must not take one in.
  bool alone = directive && position == line.text.size() && !text::isBlank(line.text.back());
  // Only an "@" word needs its lower-cased key, and one with a capital
  // letter (or a byte like one) a copy: "@~1" lines are half of a reply text.
  std::string lowered;
  std::string_view key;
  if (directive) {
    key = first.text;
    if (std::any_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
      lowered = text::toLowerSjis(first.text);
      key = lowered;
    }
  }
  bool verbatim = run.state.nopMode && key != "@nop";
  if (!included && verbatim) return writeVerbatim(run, line.text, reporter);
  if (!directive || !alone) return fillLine(run, line.text, reporter);
  if (included && verbatim) return writeVerbatim(run, line.text, reporter);
  carryOut(run, line, first.text, key, included, reporter);
}

}  // namespace

void dispatchLine(PostRun& run, const InputLine& line, Reporter& reporter) {
  dispatch(run, line, false, reporter);
}
void dispatchIncludedLine(PostRun& run, const InputLine& line, Reporter& reporter) {
  dispatch(run, line, true, reporter);
}

void writeVerbatim(PostRun& run, std::string_view line, Reporter& reporter) {
  writeOutputLine(run, line, reporter);
}

}  // namespace quillo::postprocess
