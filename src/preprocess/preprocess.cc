#include "preprocess/preprocess.h"

#include <charconv>
#include <map>
#include <vector>

#include "io/messages.h"
#include "io/run_streams.h"
#include "preprocess/line_joining.h"
#include "preprocess/message_reply.h"
#include "preprocess/quote_depth.h"
#include "text/list_marker.h"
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

// One line of the mail as read: its text, its number and whether it held
// bytes that are not valid in the mail's encoding.
struct MailLine {
  std::string_view text;
  std::int64_t number = 0;
  bool badBytes = false;
};

// Lines of a pipe read ahead, held until they are converted: one buffer
// and the end of each line in it.
struct HeldLines {
  std::string bytes;
  std::vector<std::size_t> ends;
  std::vector<bool> bad;
  std::vector<std::int64_t> numbers;
  std::size_t next = 0;  // the next line to hand out

  bool empty() const { return next == ends.size(); }
  void hold(std::string_view line, bool badBytes, std::int64_t number) {
    bytes.append(line);
    ends.push_back(bytes.size());
    bad.push_back(badBytes);
    numbers.push_back(number);
  }
};

// How the quoted lines of one depth that are not empty mark their depth.
struct MarkCount {
  std::size_t lines = 0;
  std::size_t spaced = 0;  // with a blank after every mark
  bool mostlySpaced() const { return spaced * 2 > lines; }
};

// How much of a pipe is read ahead to measure it: enough for any mail,
// bounded for a pipe that never ends.
constexpr std::size_t kLookAheadBytes = 1 << 20;
constexpr std::size_t kLookAheadLines = 1 << 15;

}  // namespace

struct Preprocessor::State {
  io::Session& session;
  const io::RunFiles& files;
  const config::Settings& settings;
  ReflowLeg* reflow;
  io::TextReader in;
  io::TextWriter out;
  io::TextEncoding encoding = io::TextEncoding::ShiftJis;
  config::RunText run;
  bool utf8 = false;
  bool loose = false;
  bool joining = false;
  bool bulk = false;
  bool measuredWhole = false;  // the widths are those of the whole mail
  std::size_t added = 1;       // a reply quotes one deeper; a reflow keeps each depth
  WrapWidths widths;
  std::map<std::size_t, MarkCount> marks;  // by depth, over what was measured
  MarkCount allMarks;
  std::string refsInForce;  // the quote string the reply text's lines will get
  HeldLines held;
  // Characters written as the geta mark and not reported yet: a line that
  // sets the quote string or the depth reports with the next mail line.
  std::vector<std::string> unencodable;
  std::int64_t lineNumber = 0;  // of the last line read
  std::string scratch;
  // The depth of the last "@~" line, if it still holds.
  bool havePrevious = false;
  std::size_t previous = 0;
  // The paragraph being joined: its text, depth and first line, and the
  // last line taken into it.
  std::string paragraph;
  std::string lastText;
  JoinLine last{0, {}, 0};
  std::int64_t paragraphLine = 0;
  bool pending = false;
  bool inSignature = false;  // after a signature separator, at its depth
  CombState comb;
  std::size_t itemHang = 0;  // the paragraph is a list item: the columns its text is indented by
  bool itemHung = false;     // and a line indented to its text went on with it

  std::unique_ptr<MessageReply> message;  // the input is a saved message: its body's lines
  bool flowedQuotes = false;              // depths as format=flowed marks them

  State(io::Session& s, const io::RunFiles& f, const config::Settings& c, ReflowLeg* r)
      : session(s), files(f), settings(c), reflow(r) {}

  // The next line of the mail: a held one, else one read.
  bool nextLine(MailLine& line) {
    if (!held.empty()) {
      std::size_t start = held.next == 0 ? 0 : held.ends[held.next - 1];
      line.text = std::string_view(held.bytes).substr(start, held.ends[held.next] - start);
      line.badBytes = held.bad[held.next];
      line.number = lineNumber = held.numbers[held.next];
      ++held.next;
      return true;
    }
    if (!held.ends.empty()) held = HeldLines{};  // the last held line is done with
    if (atEndOfMail()) return false;
    line = readLine();
    if (joining && !measuredWhole) noteWidth(widths, split(line.text).depth, columns(line.text));
    return true;
  }

  bool atEndOfMail() { return message ? message->atEnd(in) : io::atEnd(in); }

  Quoted split(std::string_view line) const {
    if (flowedQuotes) {
      FlowedQuote q = splitFlowed(line);
      return {q.depth, q.text, q.depth > 0 && q.stuffed};
    }
    return splitQuotes(line, run.format.refs, loose);
  }

  MailLine readLine() {
    MailLine line;
    BodyLine body;
    if (message && message->next(in, body)) {
      line.text = body.text;
      line.badBytes = body.badBytes;
      line.number = lineNumber = body.number;
      return line;
    }
    io::TextLine read = io::readTextLine(in, scratch);
    line.text = read.text;
    line.badBytes = io::hadBadBytes(in, read, utf8);
    line.number = ++lineNumber;
    return line;
  }

  std::size_t columns(std::string_view line) const { return text::columnsOf(line, run.model); }

  // What joining and a reflow need before the first line is written: the
  // widths at each depth and how the quoted lines are marked. A regular
  // file is read to its end and rewound; a pipe (or a device) is read
  // ahead a bounded stretch, whose lines are held.
  void measure() {
    bool whole = io::isRereadable(in);
    while (!atEndOfMail()) {
      if (!whole && (held.bytes.size() >= kLookAheadBytes || held.ends.size() >= kLookAheadLines)) break;
      MailLine line = readLine();
      Quoted q = split(line.text);
      noteWidth(widths, q.depth, columns(line.text));
      if (q.depth > 0 && !q.text.empty()) {
        for (MarkCount* count : {&marks[q.depth], &allMarks}) {
          ++count->lines;
          if (q.spaced) ++count->spaced;
        }
      }
      if (!whole) held.hold(line.text, line.badBytes, line.number);
    }
    lineNumber = 0;
    measuredWhole = whole && io::rewindText(in);
  }

  void trace(std::int64_t origin) {
    if (reflow != nullptr) reflow->origins->add(origin);
  }

  // The quote string for lines of `depth` as the mail marks them: its
  // mark with a blank, or without.
  std::string refsFor(const MarkCount& count) const {
    std::string_view refs = run.format.refs;
    std::string mark(refs.substr(0, refs.find_last_not_of(' ') + 1));
    return count.mostlySpaced() ? mark + " " : mark;
  }

  // A line that sets the quote string, when `refs` is not the one in force
  // and can be written as a directive's value.
  void setRefs(const std::string& refs, std::int64_t origin) {
    if (refs == refsInForce || refs.empty() || refs.find_first_of("'(),") != std::string::npos) return;
    io::writeText(out, "@setv(refs,'" + refs + "')");
    endLine();
    trace(origin);
    refsInForce = refs;
  }

  // One line's text at `depth`, with its CR LF when `withCrLf` (then
  // written in one copy). Inlined at every call: the bulk loop runs it for
  // every line.
  __attribute__((always_inline)) void writeReplyLine(std::size_t depth, std::string_view rest, bool withCrLf,
                                                     std::int64_t origin) {
    if (!havePrevious || previous != depth) {
      // A reflow's depths each keep their own marks.
      if (reflow != nullptr && loose && depth > 0) {
        auto count = marks.find(depth);
        setRefs(refsFor(count != marks.end() ? count->second : allMarks), origin);
      }
      char level[32] = "@~";
      char* end = std::to_chars(level + 2, level + sizeof level, depth + added).ptr;
      io::writeText(out, std::string_view(level, static_cast<std::size_t>(end - level)));
      endLine();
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
      endLine();
      if (!unencodable.empty()) reportUnencodable(origin);
      return;
    }
    if (withCrLf) {
      io::writeBytes(out, rest);  // the bulk path: nothing to convert, CR LF as it stands
    } else {
      io::writeText(out, rest);
      endLine();
      if (!unencodable.empty()) reportUnencodable(origin);
    }
  }

  // Says `text` of mail line `at`, as pre-processing reports.
  void report(std::int64_t at, const std::string& text) {
    ++session.reports;
    if (files.filter) {
      io::printFilterReport(session.console, files.reportName, at, text, -1);
    } else {
      io::printMessage(session.console,
                       io::reportLine(files.input.fileName, at, io::inShiftJis(text), -1, false));
    }
  }

  // What the reply text cannot hold went out as the geta mark: said for
  // each character, as bad bytes are.
  void reportUnencodable(std::int64_t at) {
    for (const std::string& c : unencodable)
      report(at, io::localized(io::kUnencodable) + io::characterName(c));
    unencodable.clear();
  }

  // Ends the line being written; what it could not hold waits to be reported.
  void endLine() {
    io::LineWritten written = io::writeLineEnd(out);
    unencodable.insert(unencodable.end(), written.unencodable.begin(), written.unencodable.end());
  }

  // Bad bytes are kept as they are; said once for the line.
  void reportBadBytes(std::int64_t at) { report(at, io::localized(io::kInvalidInputBytes)); }

  // The line before the quoted body of a message, from its sender and date.
  void writeAttribution() {
    std::vector<std::string> named;
    std::string line = message->attribution(io::engineFor(encoding), named);
    if (line.empty()) return;
    io::writeText(out, line);
    if (line[0] == '@' && !text::isBlank(line.back())) io::writeText(out, " ");  // text, as every mail line
    endLine();
    unencodable.insert(unencodable.end(), named.begin(), named.end());
    if (!unencodable.empty()) reportUnencodable(0);
  }

  void flushParagraph() {
    if (pending) writeReplyLine(last.depth, paragraph, false, paragraphLine);
    pending = false;
  }

  // Takes a line into the paragraph it continues, or starts a new one.
  void join(const Quoted& q, const MailLine& line) {
    if (q.depth != last.depth) inSignature = false;
    // A line indented to the text of the list item above goes on with it;
    // once one has, a line that is not ends the item.
    bool hanging = pending && itemHang > 0 && q.depth == last.depth && q.text.size() > itemHang &&
                   q.text.find_first_not_of(' ') == itemHang;
    JoinLine next{q.depth, hanging ? q.text.substr(itemHang) : q.text, columns(line.text)};
    bool open = pending && !inSignature && !(itemHung && !hanging);
    bool plainly = open && joins(widths, last, next, run.model);
    bool byComb = !plainly && open && joinsComb(widths, comb, last, next, run.model);
    noteJoin(comb, widths, last, next, plainly || byComb, byComb);
    if (plainly || byComb) {
      itemHung = itemHung || hanging;
      paragraph.append(seamBetween(lastText, next.text, run.model));
      paragraph.append(next.text);
    } else {
      flushParagraph();
      paragraph.assign(q.text);
      paragraphLine = line.number;
      pending = true;
      text::ListMarker item = text::listMarkerAt(q.text, run.model);
      itemHang = item.hangs ? columns(q.text.substr(0, item.textStart)) : 0;
      itemHung = false;
    }
    if (isSignatureSeparator(q.text)) inSignature = true;
    lastText.assign(plainly || byComb ? next.text : q.text);
    last = {q.depth, lastText, next.columns};
  }

  bool step() {
    // Lines that arrive and leave with CR LF, unconverted, are copied with it.
    if (bulk && held.empty()) {
      io::forEachBufferedCrLfLine(in, [&](std::string_view line) {
        ++lineNumber;
        std::size_t depth = quoteDepth(line, run.format.refs);
        writeReplyLine(depth, line, true, lineNumber);
      });
    }
    MailLine line;
    bool more = nextLine(line);
    if (more) {
      if (line.badBytes) reportBadBytes(line.number);
      Quoted q = split(line.text);
      if (joining) {
        join(q, line);
      } else {
        writeReplyLine(q.depth, q.text, false, line.number);
      }
    }
    if (out.inMemory()) io::flushText(out);
    return more;
  }
};

Preprocessor::Preprocessor(io::Session& session, const io::RunFiles& files, const config::Settings& settings,
                           ReflowLeg* reflow)
    : state_(std::make_unique<State>(session, files, settings, reflow)) {}

Preprocessor::~Preprocessor() = default;

bool Preprocessor::open() {
  State& s = *state_;
  if (!io::openRunInput(s.session, s.in, s.files)) return false;
  s.encoding = config::settleRunInput(s.in, s.settings.text);
  std::string_view lineEnd = io::firstLineEnd(s.in);
  // A saved message gives its body, read as a text of its own.
  if (s.reflow == nullptr && s.settings.message.read.value_or(s.files.filter) && io::beginsMessage(s.in)) {
    s.message = MessageReply::open(s.session, s.files, s.settings, s.in);
    if (!s.message) return false;
    s.encoding = s.message->settle(s.in, s.settings.text);
    lineEnd = s.message->lineEnd();
  }
  s.run = config::runTextFor(s.settings, s.encoding, lineEnd);
  s.utf8 = s.run.model.isUtf8();
  s.loose = s.run.mail.quoteBlanks;
  s.joining = s.run.mail.joinLines;
  if (!s.files.filter) s.session.console.messagesUtf8 = s.utf8;
  if (s.message) {
    // A flowed body says where it was wrapped: no guessing.
    s.flowedQuotes = s.message->flowed();
    s.joining = s.joining && !s.flowedQuotes;
    s.message->quoteWith(s.run.format.refs, s.loose, s.utf8);
    s.message->report();
  }
  if (s.reflow != nullptr) {
    s.added = 0;
    s.run.output = io::engineFor(s.encoding);  // post-processing writes the input's encoding
    s.out = io::TextWriter(*s.reflow->memory);
  } else if (!io::openRunOutput(s.session, s.out, s.files)) {
    return false;
  }
  // The reply text is read again: it holds every character the mail had.
  io::setTextEncoding(s.out, s.run.output, s.run.lineEnd, true);
  // The reply text is judged again when it is read: a mark the mail began
  // with keeps it UTF-8 (without it, 7-bit text with escapes would read as
  // ISO-2022-JP).
  if (s.in.hadBom() && s.reflow == nullptr) io::writeBytes(s.out, io::kUtf8Bom);
  if (s.joining || s.loose || s.reflow != nullptr) s.measure();
  s.refsInForce = s.run.format.refs;
  // The reply quotes as the mail did: with a blank after each mark when
  // most of its quoted lines had one.
  if (s.loose && s.reflow == nullptr && s.allMarks.lines > 0) s.setRefs(s.refsFor(s.allMarks), 0);
  if (s.message) s.writeAttribution();
  s.bulk = !s.message && !s.utf8 && !s.joining && !s.loose && !s.in.converts() && !s.out.converts() &&
           s.out.lineEnd() == "\r\n";
  return true;
}

bool Preprocessor::step() { return state_->step(); }

void Preprocessor::finish() {
  State& s = *state_;
  s.flushParagraph();
  if (s.message) s.message->report();  // what only reading the body found
  io::closeFile(s.in);
  io::closeFile(s.out);
}

io::TextEncoding Preprocessor::inputEncoding() const { return state_->encoding; }

void Preprocessor::publish() { io::publishFile(state_->out); }

bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings) {
  Preprocessor pre(session, files, settings, nullptr);
  if (!pre.open()) return false;
  while (pre.step()) {
  }
  pre.finish();
  pre.publish();
  return true;
}

}  // namespace quillo::preprocess
