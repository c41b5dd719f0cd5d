#include "preprocess/preprocess.h"

#include <array>
#include <charconv>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "io/messages.h"
#include "io/run_streams.h"
#include "preprocess/line_joining.h"
#include "preprocess/message_reply.h"
#include "preprocess/quote_depth.h"
#include "text/byte_run.h"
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

// A piece of a line of the mail: all of it or, of a long line read from
// the input, a part of a bounded size (io::readTextPiece). Its number is
// the line's, and it says whether it held bytes that are not valid in the
// mail's encoding.
struct MailPiece {
  std::string_view text;
  std::int64_t number = 0;
  bool badBytes = false;
  bool ended = true;  // the line ends with it
};

// Pieces of a pipe read ahead, held until they are converted: one buffer
// and where each piece ends in it.
struct HeldPieces {
  struct Held {
    std::size_t end;
    std::int64_t number;
    bool badBytes;
    bool ended;
  };
  std::string bytes;
  std::vector<Held> pieces;
  std::size_t lines = 0;  // held whole
  std::size_t next = 0;   // the next piece to hand out

  bool empty() const { return next == pieces.size(); }
  void hold(const MailPiece& p) {
    bytes.append(p.text);
    pieces.push_back({bytes.size(), p.number, p.badBytes, p.ended});
    if (p.ended) ++lines;
  }
  MailPiece take() {
    std::size_t start = next == 0 ? 0 : pieces[next - 1].end;
    const Held& h = pieces[next++];
    return {std::string_view(bytes).substr(start, h.end - start), h.number, h.badBytes, h.ended};
  }
  // Whether the held pieces of the line under way hold `c`; nullopt when
  // the line goes on past them.
  std::optional<bool> restHolds(char c) const {
    std::size_t start = next == 0 ? 0 : pieces[next - 1].end;
    for (std::size_t i = next; i < pieces.size(); ++i) {
      if (std::string_view(bytes).substr(start, pieces[i].end - start).find(c) != std::string_view::npos)
        return true;
      if (pieces[i].ended) return false;
      start = pieces[i].end;
    }
    return std::nullopt;
  }
};

// The start of a line of the mail: its quote marks counted and the text
// after them, all of it, or, of a long line, its start, the rest to follow
// in pieces.
struct LineHead {
  std::int64_t number = 0;
  bool badBytes = false;  // in what was read of it
  std::size_t depth = 0;
  bool spaced = false;  // every mark had its blank
  std::string_view text;
  std::size_t columns = 0;  // of the whole line (counted for joining)
  bool whole = true;        // `text` is all of it
};

// How the quoted lines of one depth that are not empty mark their depth.
struct MarkCount {
  std::size_t lines = 0;
  std::size_t spaced = 0;  // with a blank after every mark
  bool mostlySpaced() const { return spaced * 2 > lines; }
};

// The text of an "@~" line for `level`, made in `buffer`.
std::string_view levelText(char (&buffer)[24], std::size_t level) {
  buffer[0] = '@';
  buffer[1] = '~';
  char* end = std::to_chars(buffer + 2, buffer + sizeof buffer, level).ptr;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

// The text of bulk lines not yet written: [from, to), in the reader's block.
struct CrLfRun {
  const char* from = nullptr;
  const char* to = nullptr;
  void flush(io::TextWriter& writer) {
    if (from != to) io::writeBytes(writer, std::string_view(from, static_cast<std::size_t>(to - from)));
    from = to;
  }
  // Text that follows what is held goes with it; other text is written after it.
  void take(io::TextWriter& writer, const char* start, const char* end) {
    if (start != to) {
      flush(writer);
      from = start;
    }
    to = end;
  }
};

// How much of a line is looked at to judge it: a longer line is judged by
// its start and its end, and counts as wider than any wrap.
constexpr std::size_t kHeadBytes = io::kLongestTextPiece;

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
  bool measuredWhole = false;                      // the widths are those of the whole mail
  std::size_t added = 1;                           // a reply quotes one deeper; a reflow keeps each depth
  std::size_t pieceBytes = io::kLongestTextPiece;  // read at a time
  WrapWidths widths;
  std::map<std::size_t, MarkCount> marks;  // by depth, over what was measured
  MarkCount allMarks;
  std::string refsInForce;  // the quote string the reply text's lines will get
  HeldPieces held;
  // Characters written as the geta mark and not reported yet: a line that
  // sets the quote string or the depth reports with the next mail line.
  std::vector<std::string> unencodable;
  std::int64_t lineNumber = 0;  // of the last line read
  bool readingLine = false;     // the input is in the middle of a line
  std::string lineStart;        // a line that came in pieces, up to kHeadBytes
  std::string headText;         // a longer line's head after its marks
  // The line being written: the rest of a long one follows in pieces.
  bool inLine = false;
  std::int64_t lineAt = 0;
  bool lineReported = false;  // its bad bytes were said
  // The depth of the last "@~" line, if it still holds.
  bool havePrevious = false;
  std::size_t previous = 0;
  // The reply line being written: its origin, whether text began it with
  // "@", and its last byte.
  std::int64_t replyOrigin = 0;
  bool replyEmpty = true;
  bool replyAt = false;
  char replyLast = 0;
  // The paragraph being joined (its reply line is open while `pending`),
  // and the last line taken into it: its end (`lastText`) as joining needs it.
  std::string lastText;
  JoinLine last{0, {}, 0};
  bool pending = false;
  bool inSignature = false;  // after a signature separator, at its depth
  CombState comb;
  std::size_t itemHang = 0;  // the paragraph is a list item: the columns its text is indented by
  bool itemHung = false;     // and a line indented to its text went on with it
  // A long line being joined: its end so far (whole pieces) and whether a
  // TAB stood in it.
  std::string lineTail;
  std::deque<std::size_t> tailPieces;  // the sizes of the pieces in lineTail
  bool lineTab = false;

  // The bulk path's "@~" lines with their CR LF, by depth (the usual ones).
  std::array<std::string, 16> levelLines;

  std::unique_ptr<MessageReply> message;  // the input is a saved message: its body's lines
  bool flowedQuotes = false;              // depths as format=flowed marks them

  State(io::Session& s, const io::RunFiles& f, const config::Settings& c, ReflowLeg* r)
      : session(s), files(f), settings(c), reflow(r) {}

  // The next piece of the mail from the input (a saved message's body
  // gives whole lines); false at its end.
  bool readPiece(MailPiece& piece) {
    if (!readingLine && atEndOfMail()) return false;
    BodyLine body;
    if (message && message->next(in, body)) {
      piece = {body.text, lineNumber = body.number, body.badBytes, true};
      return true;
    }
    io::TextPiece read = io::readTextPiece(in, pieceBytes);
    if (!readingLine) ++lineNumber;
    readingLine = !read.ended;
    piece = {read.text, lineNumber, io::hadBadBytes(in, {read.text, read.badBytes, read.beganWithAt}, utf8),
             read.ended};
    return true;
  }

  // The next piece: a held one, else one read.
  bool nextPiece(MailPiece& piece) {
    if (!held.empty()) {
      piece = held.take();
      lineNumber = piece.number;
      return true;
    }
    if (!held.pieces.empty()) held = HeldPieces{};  // the last held piece is done with
    return readPiece(piece);
  }

  bool atEndOfMail() { return message ? message->atEnd(in) : io::atEnd(in); }

  Quoted split(std::string_view line) const {
    if (flowedQuotes) {
      FlowedQuote q = splitFlowed(line);
      return {q.depth, q.text, q.depth > 0 && q.stuffed};
    }
    return splitQuotes(line, run.format.refs, loose);
  }

  std::size_t columns(std::string_view line) const { return text::columnsOf(line, run.model); }

  // The head of the next line, from the pieces `next` gives; false at the
  // mail's end. A line of up to kHeadBytes is read whole, however it came;
  // a longer line's head is its marks and, with `enough`, about kHeadBytes
  // of its text, to be judged by. Only joining asks a line's columns (in
  // UTF-8 they cost more than the rest of the line's work).
  template <typename Next>
  bool readHead(LineHead& head, Next&& next, bool enough) {
    MailPiece p;
    if (!next(p)) return false;
    head.number = p.number;
    head.badBytes = p.badBytes;
    auto more = [&] {
      static_cast<void>(next(p));
      head.badBytes = head.badBytes || p.badBytes;
      return p.text;
    };
    std::string_view line = p.text;  // the usual: the whole line in one piece
    if (!p.ended) {
      lineStart.assign(p.text);
      while (!p.ended && lineStart.size() < kHeadBytes) lineStart.append(more());
      line = lineStart;
    }
    if (p.ended) {
      Quoted q = split(line);
      head.depth = q.depth;
      head.spaced = q.spaced;
      head.text = q.text;
      head.columns = joining ? columns(line) : 0;
      head.whole = true;
      return true;
    }
    QuoteRun quotes(run.format.refs, loose);
    for (bool done = quotes.take(line, false); !done;) {
      std::string_view piece = more();
      done = quotes.take(piece, p.ended);
    }
    headText.assign(quotes.text());
    // A reply that converts holds its lines whole: so does its head, so
    // that what the line reports comes first, as it always did.
    while (enough && !p.ended && (headText.size() < kHeadBytes || out.converts())) headText.append(more());
    head.depth = quotes.depth();
    head.spaced = quotes.depth() > 0 && quotes.spaced() == quotes.depth();
    head.text = headText;
    head.columns = kLongLineColumns;
    head.whole = p.ended;
    return true;
  }

  void countMarks(const LineHead& head) {
    noteWidth(widths, head.depth, head.columns);
    if (head.depth == 0 || head.text.empty()) return;
    for (MarkCount* count : {&marks[head.depth], &allMarks}) {
      ++count->lines;
      if (head.spaced) ++count->spaced;
    }
  }

  // What joining and a reflow need before the first line is written: the
  // widths at each depth and how the quoted lines are marked. A regular
  // file is read to its end and rewound; a pipe (or a device) is read
  // ahead a bounded stretch, whose pieces are held (of a long line that
  // goes on past it, only so much).
  void measure() {
    bool whole = io::isRereadable(in);
    auto readAndHold = [&](MailPiece& p) {
      if (!readPiece(p)) return false;
      if (!whole) held.hold(p);
      return true;
    };
    while (whole || (held.bytes.size() < kLookAheadBytes && held.lines < kLookAheadLines)) {
      LineHead head;
      if (!readHead(head, readAndHold, false)) break;
      countMarks(head);
      for (MailPiece p; readingLine && (whole || held.bytes.size() < 2 * kLookAheadBytes);)
        static_cast<void>(readAndHold(p));
      if (readingLine) break;
    }
    if (!whole) return;
    lineNumber = 0;
    readingLine = false;
    measuredWhole = io::rewindText(in);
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

  // Begins a reply line at `depth`: after an "@~" line when the depth
  // differs from the last one's. Inlined at every call: the bulk loop runs
  // it for every line.
  __attribute__((always_inline)) void beginReplyLine(std::size_t depth, std::int64_t origin) {
    if (!havePrevious || previous != depth) {
      // A reflow's depths each keep their own marks.
      if (reflow != nullptr && loose && depth > 0) {
        auto count = marks.find(depth);
        setRefs(refsFor(count != marks.end() ? count->second : allMarks), origin);
      }
      char level[24];
      io::writeText(out, levelText(level, depth + added));
      endLine();
      previous = depth;
      havePrevious = true;
      trace(origin);
    }
    trace(origin);
  }

  // Lines that arrive and leave with CR LF, unconverted (the bulk path),
  // as many as the reader holds whole: each loses its marks, and the texts
  // of lines with no "@~" line between them go out in one copy. A line
  // that is not a sender's "@" line takes the fast way, its "@~" line made
  // beforehand (levelLines); the others take copyCrLfLine. A reflow's
  // lines (`kTraced`) note their origins.
  template <bool kTraced>
  void copyCrLfLines() {
    const std::string_view refs = run.format.refs;
    // A quote string that holds a line end could eat into the CR LF.
    const bool fast = refs.find_first_of("\r\n") == std::string_view::npos;
    io::LineOrigins* const origins = kTraced ? reflow->origins : nullptr;
    const bool oneMark = refs.size() == 1;  // the usual ">": a run of one byte
    const char mark = oneMark ? refs[0] : 0;
    CrLfRun copy;
    // What the fast way reads and changes, held here: the bytes it writes
    // could be any field, for all the compiler knows.
    bool known = havePrevious;
    std::size_t depthNow = previous;
    std::int64_t number = lineNumber;
    io::forEachBufferedCrLfLine(in, [&](std::string_view line) {
      std::size_t depth = 0, skip = 0;  // the marks' count and bytes
      if (oneMark) {
        depth = skip = text::byteRunAt(line.data(), mark);
      } else if (fast) {
        std::string_view rest = line;
        depth = quoteDepth(rest, refs);
        skip = line.size() - rest.size();
      }
      if (!fast || depth >= levelLines.size() || line[skip] == '@') {
        havePrevious = known;
        previous = depthNow;
        lineNumber = number;
        copyCrLfLine(line, copy);
        known = havePrevious;
        depthNow = previous;
        number = lineNumber;
        return;
      }
      ++number;
      if (!known || depthNow != depth) {
        copy.flush(out);
        io::writeBytes(out, levelLines[depth]);
        depthNow = depth;
        if constexpr (kTraced) origins->add(number);
      }
      if constexpr (kTraced) origins->add(number);
      known = line.size() - skip != 2;  // an empty line forgets the depth
      copy.take(out, line.data() + skip, line.data() + line.size());
    });
    havePrevious = known;
    previous = depthNow;
    lineNumber = number;
    copy.flush(out);
  }

  // A bulk line the slow way: its "@~" line, its blank if it is a sender's
  // "@" line, its origin for a reflow.
  __attribute__((noinline)) void copyCrLfLine(std::string_view line, CrLfRun& copy) {
    ++lineNumber;
    std::size_t depth = quoteDepth(line, run.format.refs);
    if (!havePrevious || previous != depth) {
      copy.flush(out);
      writeLevelCrLf(depth, lineNumber);
    }
    trace(lineNumber);
    std::size_t end = line.size() - 2;
    if (end == 0) {
      havePrevious = false;
    } else if (line[0] == '@' && !text::isBlank(line[end - 1])) {
      copy.flush(out);
      replyOrigin = lineNumber;
      replyEmpty = true;
      writeReplyText(line.substr(0, end));
      endReplyLine();
      return;
    }
    copy.take(out, line.data(), line.data() + line.size());
  }

  // The "@~" line of the bulk path, as beginReplyLine writes it.
  void writeLevelCrLf(std::size_t depth, std::int64_t origin) {
    char level[24];
    io::writeBytes(out, levelText(level, depth + added));
    io::writeBytes(out, "\r\n");
    previous = depth;
    havePrevious = true;
    trace(origin);
  }

  void beginReply(std::size_t depth, std::int64_t origin) {
    beginReplyLine(depth, origin);
    replyOrigin = origin;
    replyEmpty = true;
    replyAt = false;
  }

  void writeReplyText(std::string_view text) {
    if (text.empty()) return;
    if (replyEmpty) replyAt = text[0] == '@';
    replyEmpty = false;
    replyLast = text.back();
    io::writeText(out, text);
  }

  void endReplyLine() {
    if (replyEmpty) {
      havePrevious = false;
    } else if (replyAt && !text::isBlank(replyLast)) {
      // The sender's line must never act as a directive: one blank at its
      // end makes it text, and filling removes the blank again.
      io::writeText(out, " ");
    }
    endLine();
    if (!unencodable.empty()) reportUnencodable(replyOrigin);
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
    if (pending) endReplyLine();
    pending = false;
  }

  // Whether the rest of the long line under way holds a TAB, as far as can
  // be seen: held pieces, then the input (a regular file to the line's end;
  // a pipe only what it has handed over).
  bool restHoldsTab() {
    if (std::optional<bool> inHeld = held.restHolds('\t')) return *inHeld;
    return io::restOfLineHolds(in, '\t').value_or(false);
  }

  // Takes a line into the paragraph it continues, or starts a new one, and
  // writes its start.
  void join(const LineHead& head) {
    if (head.depth != last.depth) inSignature = false;
    // A line indented to the text of the list item above goes on with it;
    // once one has, a line that is not ends the item.
    bool hanging = pending && itemHang > 0 && head.depth == last.depth && head.text.size() > itemHang &&
                   head.text.find_first_not_of(' ') == itemHang;
    JoinLine next{head.depth, hanging ? head.text.substr(itemHang) : head.text, head.columns, !head.whole};
    bool open = pending && !inSignature && !(itemHung && !hanging);
    if (open && next.partial) next.tabElsewhere = restHoldsTab();
    bool plainly = open && joins(widths, last, next, run.model);
    bool byComb = !plainly && open && joinsComb(widths, comb, last, next, run.model);
    noteJoin(comb, widths, last, next, plainly || byComb, byComb);
    std::string_view text = head.text;
    if (plainly || byComb) {
      itemHung = itemHung || hanging;
      writeReplyText(seamBetween(lastText, next.text, run.model));
      text = next.text;
    } else {
      flushParagraph();
      beginReply(head.depth, head.number);
      pending = true;
      text::ListMarker item = text::listMarkerAt(head.text, run.model);
      itemHang = item.hangs ? columns(head.text.substr(0, item.textStart)) : 0;
      itemHung = false;
    }
    if (head.whole && isSignatureSeparator(head.text)) inSignature = true;
    writeReplyText(text);
    last = {head.depth, {}, next.columns, next.partial};
    if (head.whole) {
      lastText.assign(text);
      last.text = lastText;
      return;
    }
    lineTail.clear();
    tailPieces.clear();
    keepTail(text);
    lineTab = next.tabElsewhere || text.find('\t') != std::string_view::npos;
  }

  // The next piece of a long line being joined: written, and its end kept.
  void joinPiece(std::string_view piece) {
    writeReplyText(piece);
    lineTab = lineTab || piece.find('\t') != std::string_view::npos;
    keepTail(piece);
  }

  // Keeps the last kHeadBytes or more of a long line, in whole pieces (its
  // end starts at a character), dropping the ones before now and then.
  void keepTail(std::string_view piece) {
    lineTail.append(piece);
    tailPieces.push_back(piece.size());
    if (lineTail.size() < 2 * kHeadBytes) return;
    std::size_t cut = 0;
    while (lineTail.size() - cut - tailPieces.front() >= kHeadBytes) {
      cut += tailPieces.front();
      tailPieces.pop_front();
    }
    lineTail.erase(0, cut);
  }

  void endJoinedLine() {
    lastText.swap(lineTail);
    last.text = lastText;
    last.tabElsewhere = lineTab;
  }

  // The next piece of the line under way.
  void continueLine() {
    MailPiece p;
    static_cast<void>(nextPiece(p));
    if (p.badBytes && !lineReported) reportBadBytes(lineAt);
    lineReported = lineReported || p.badBytes;
    inLine = !p.ended;
    if (!joining) {
      writeReplyText(p.text);
      if (p.ended) endReplyLine();
      return;
    }
    joinPiece(p.text);
    if (p.ended) endJoinedLine();
  }

  bool step() {
    if (inLine) {
      continueLine();
    } else if (!startLine()) {
      return false;
    }
    if (out.inMemory()) io::flushText(out);
    return true;
  }

  // Converts the next line, or its start; false at the mail's end.
  bool startLine() {
    // Lines that arrive and leave with CR LF, unconverted, are copied with it.
    if (bulk && held.empty()) {
      if (reflow != nullptr) {
        copyCrLfLines<true>();
      } else {
        copyCrLfLines<false>();
      }
    }
    bool fromInput = held.empty();
    LineHead head;
    if (!readHead(
            head, [&](MailPiece& p) { return nextPiece(p); }, joining))
      return false;
    if (fromInput && joining && !measuredWhole) noteWidth(widths, head.depth, head.columns);
    if (head.badBytes) reportBadBytes(head.number);
    lineAt = head.number;
    lineReported = head.badBytes;
    inLine = !head.whole;
    if (joining) {
      join(head);
      return true;
    }
    beginReply(head.depth, head.number);
    writeReplyText(head.text);
    if (head.whole) endReplyLine();
    return true;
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
  for (std::size_t depth = 0; s.bulk && depth < s.levelLines.size(); ++depth) {
    char level[24];
    s.levelLines[depth] = std::string(levelText(level, depth + s.added)) + "\r\n";
  }
  return true;
}

bool Preprocessor::step() { return state_->step(); }

void Preprocessor::setPieceBytes(std::size_t bytes) { state_->pieceBytes = bytes; }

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
