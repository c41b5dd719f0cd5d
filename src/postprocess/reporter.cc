/*
 * Turns each problem met in a run into one numbered message, for the console and, when a log was
 * given, the error log. A report first looks up its two texts, UTF-8 and Shift-JIS, among a few
 * recent messages, then tries to reuse the finished lines kept beside them with new numbers. When
 * that does not work, the slower general path builds the lines from their parts. Both paths share
 * the current name and line number, so the line count must be advanced before a line's problems
 * are reported. A scope swaps that name and number for an included text and puts them back when it
 * ends.
 */
#include "postprocess/reporter.h"

#include "io/messages.h"
#include "postprocess/messages.h"

namespace quillo::postprocess {

Reporter::Reporter(io::Session& session, const io::RunFiles& files, const text::CharModel& model,
                   io::TextWriter* errorLog)
    : session_(session),
      files_(files),
      utf8_(model.isUtf8()),
      errorLog_(errorLog),
      name_(files.filter ? files.reportName
            : utf8_      ? io::messageInUtf8(files.input.fileName)
                         : files.input.fileName) {}

void Reporter::nextLine() {
  ++line_;
  // A reflow's text is read once: the lines before are done with.
  if (main_ && files_.piped) files_.piped->origins->forgetBefore(line_);
}

// Messages are recognised by the address of their characters, not by comparing text, so a msgid
// must stay at a fixed address with unchanged content, as a constant does.
void Reporter::report(std::string_view msgid, std::int64_t outputLine) {
  // A filter's form says "warning:" itself.
  if (files_.filter && msgid == kLineTooShort) msgid = kLineTooShortInFilter;
  // A run reports few messages, often one after another on every line.
  Texts* texts = nullptr;
  for (Texts& t : recent_) {
    if (t.msgid == msgid.data()) texts = &t;
  }
  if (texts == nullptr) {
    // Slots are replaced in turn, whichever was used last: with four slots, the fifth new message
    // would take the first one again.
    texts = &recent_[nextRecent_++ % recent_.size()];
    texts->msgid = msgid.data();
    texts->utf8 = io::reportMessage(msgid, false);
    texts->sjis = io::reportMessage(msgid, true);
    // The kept lines still contain the message that was replaced.
    texts->log.forget();
    texts->console.forget();
  }
  if (!writeKept(*texts, outputLine)) write(texts->utf8, texts->sjis, outputLine);
}

// Returns false before anything is counted or written, so the caller can hand the same report to
// write() without it appearing twice. A negative outputLine means there is no output line to name.
bool Reporter::writeKept(Texts& texts, std::int64_t outputLine) {
  const auto& console = session_.console;
  if (outputLine >= 0) outputDigits_.set(outputLine);
  const std::string_view output = outputLine >= 0 ? outputDigits_.digits() : std::string_view();
  if (files_.filter) {
    // As io::printFilterReport writes it.
    inputDigits_.set(main_ && files_.piped ? files_.piped->origins->originOf(line_) : line_);
    const std::string_view input = inputDigits_.digits();
    if (!texts.console.renumber(input, output)) {
      std::string_view message = io::messagesInUtf8(console) ? texts.utf8 : texts.sjis;
      bool made = output.empty()
                      ? texts.console.make({name_, ":"}, input, {": warning: ", message, "\n"}, output, {})
                      : texts.console.make({name_, ":"}, input, {": warning: ", message, " (output line "},
                                           output, {")\n"});
      if (!made) return false;
    }
    ++session_.reports;
    io::printMessageLine(console, texts.console.text());
    return true;
  }
  // As io::reportLine makes them, when neither needs cutting.
  inputDigits_.set(line_);
  const std::string_view input = inputDigits_.padded(5);
  auto keep = [&](io::NumberedLine& line, std::string_view name, std::string_view message,
                  std::string_view end) {
    if (line.renumber(input, output)) return true;
    bool made = output.empty() ? line.make({name, " "}, input, {" : ", message}, output, {end})
                               : line.make({name, " "}, input, {" : ", message, " output = "}, output, {end});
    // A longer line is dropped here and left to write(), whose io::reportLine does the cutting.
    if (made && line.text().size() <= io::kMessageCapacity) return true;
    line.forget();
    return false;
  };
  if (errorLog_ != nullptr && !keep(texts.log, name_, utf8_ ? texts.utf8 : texts.sjis, {})) return false;
  std::string_view consoleName = name_, consoleMessage = texts.sjis;
  if (utf8_) {
    consoleMessage = texts.utf8;
  } else if (io::messagesInUtf8(console)) {
    if (!nameInUtf8Known_) {
      nameInUtf8_ = io::messageInUtf8(name_);
      nameInUtf8Known_ = true;
    }
    consoleName = nameInUtf8_;
    consoleMessage = texts.utf8;
  }
  // Both lines must be ready before the count rises and the log is written; failing after that
  // would log the report twice.
  if (!keep(texts.console, consoleName, consoleMessage, io::messageEnd(console))) return false;
  ++session_.reports;
  if (errorLog_ != nullptr) static_cast<void>(io::writeTextLine(*errorLog_, texts.log.text()));
  io::printMessageLine(console, texts.console.text());
  return true;
}

// Kept lines have the name built in, so a change of name makes them stale; the message texts do
// not depend on it and stay.
void Reporter::forgetKeptLines() {
  for (Texts& t : recent_) {
    t.log.forget();
    t.console.forget();
  }
}

// The Shift-JIS form is made only when write() can need it: filter and UTF-8 runs use the UTF-8
// text alone.
void Reporter::reportText(std::string_view text, std::int64_t outputLine) {
  write(text, files_.filter || utf8_ ? std::string() : io::inShiftJis(text), outputLine);
}

void Reporter::write(std::string_view utf8, std::string_view sjis, std::int64_t outputLine) {
  ++session_.reports;
  if (files_.filter) {
    // A reflow's text is its own: report the input line it came from.
    std::int64_t line = main_ && files_.piped ? files_.piped->origins->originOf(line_) : line_;
    io::printFilterReport(session_.console, name_, line, utf8, outputLine);
    return;
  }
  // A UTF-8 run reports in UTF-8, on the console and in its log.
  std::string& text = scratch_;
  const io::ReportNumbers numbers(line_, outputLine);
  io::reportLine(text, name_, numbers, utf8_ ? utf8 : sjis, utf8_);
  if (errorLog_ != nullptr) {
    // The log is in the run's own encoding, which holds every character.
    static_cast<void>(io::writeTextLine(*errorLog_, text));
  }
  if (utf8_) {
    io::printUtf8Message(session_.console, text);
  } else if (io::messagesInUtf8(session_.console)) {
    // Made in UTF-8 from its parts, not converted line by line.
    if (!nameInUtf8Known_) {
      nameInUtf8_ = io::messageInUtf8(name_);
      nameInUtf8Known_ = true;
    }
    // This overwrites the buffer the log line was in, so the log has to be written first.
    io::reportLine(text, nameInUtf8_, numbers, utf8, true);
    io::printUtf8Message(session_.console, text);
  } else {
    io::printMessage(session_.console, text);
  }
}

Reporter::Scope::Scope(Reporter& reporter, std::string_view name)
    : reporter_(reporter),
      savedName_(reporter.name_),
      savedLine_(reporter.line_),
      savedMain_(reporter.main_) {
  reporter.name_.assign(name);
  reporter.nameInUtf8Known_ = false;
  reporter.forgetKeptLines();
  // The first nextLine() makes this 1. With main_ off, numbers are reported as counted here, not
  // looked up in the piped text's origins.
  reporter.line_ = 0;
  reporter.main_ = false;
}

Reporter::Scope::~Scope() {
  reporter_.name_ = std::move(savedName_);
  reporter_.nameInUtf8Known_ = false;
  reporter_.forgetKeptLines();
  reporter_.line_ = savedLine_;
  reporter_.main_ = savedMain_;
}

}  // namespace quillo::postprocess
