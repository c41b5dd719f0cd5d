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

void Reporter::report(std::string_view msgid, std::int64_t outputLine) {
  // A filter's form says "warning:" itself.
  if (files_.filter && msgid == kLineTooShort) msgid = kLineTooShortInFilter;
  // A run reports few messages, often one after another on every line.
  Texts* texts = nullptr;
  for (Texts& t : recent_) {
    if (t.msgid == msgid.data()) texts = &t;
  }
  if (texts == nullptr) {
    texts = &recent_[nextRecent_++ % recent_.size()];
    *texts = {msgid.data(), io::reportMessage(msgid, false), io::reportMessage(msgid, true)};
  }
  write(texts->utf8, texts->sjis, outputLine);
}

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
  reporter.line_ = 0;
  reporter.main_ = false;
}

Reporter::Scope::~Scope() {
  reporter_.name_ = std::move(savedName_);
  reporter_.nameInUtf8Known_ = false;
  reporter_.line_ = savedLine_;
  reporter_.main_ = savedMain_;
}

}  // namespace quillo::postprocess
