/*
 * Turns a parsed message into the attribution line and the body lines a reply quotes. next() and
 * atEnd() both go through fill(), which reads until a line is ready; lines pass, through the
 * unwrapper first when the body is flowed, to offer(), which holds back those that may belong to a
 * signature. open() comes first, and settle() must point the reader at the body before any line is
 * asked for.
 */
#include "preprocess/message_reply.h"

#include <algorithm>
#include <utility>

#include "io/messages.h"
#include "preprocess/line_joining.h"
#include "preprocess/quote_depth.h"

namespace quillo::preprocess {
namespace {

// What reading a message says: the program's own Japanese texts, which are
// the catalog's msgids.
constexpr std::string_view kHtmlOnly = N_("本文は HTML だけなので、タグを除いた文を引用しました");
constexpr std::string_view kNoText = N_("本文になるテキストの部分がありません");
constexpr std::string_view kUnknownCharset = N_("変換できない文字コードなので、バイトのまま読みました: %s");
constexpr std::string_view kTruncatedBase64 = N_("本文の base64 が途中で切れています");
constexpr std::string_view kTooDeep = N_("入れ子が 32 段より深い部分は見ていません");
constexpr std::string_view kPipeCut = N_("パイプからのメッセージは最初の 32 MiB だけを読みました");
constexpr std::string_view kNoSuchMessage = N_("quillo: そのメッセージはありません。メッセージの数: %s");
constexpr std::string_view kNoModule =
    N_("quillo: メッセージを読むモジュールがありません（quillo-message.so, quillo-html.so）");

// How many lines are held in case a signature follows them, or quoted
// text follows a signature.
constexpr std::size_t kLeadLines = 64;

// Pads with zeros on the left: 5 at width 2 gives "05"; a longer number stays whole.
std::string digits(int n, int width) {
  std::string s = std::to_string(n);
  while (static_cast<int>(s.size()) < width) s.insert(0, "0");
  return s;
}

}  // namespace

std::string japaneseDate(const io::MessageDate& d) {
  // 年, 月, 日 and the weekdays 月火水木金土日, in UTF-8.
  static constexpr std::string_view kWeekdays[] = {"\xE6\x9C\x88", "\xE7\x81\xAB", "\xE6\xB0\xB4",
                                                   "\xE6\x9C\xA8", "\xE9\x87\x91", "\xE5\x9C\x9F",
                                                   "\xE6\x97\xA5"};
  std::string s = std::to_string(d.year) + "\xE5\xB9\xB4" + std::to_string(d.month) + "\xE6\x9C\x88" +
                  std::to_string(d.day) + "\xE6\x97\xA5";
  // Weekdays count from 1 for Monday to 7 for Sunday; any other value leaves the brackets out.
  if (d.weekday >= 1 && d.weekday <= 7) s += "(" + std::string(kWeekdays[d.weekday - 1]) + ")";
  return s + " " + std::to_string(d.hour) + ":" + digits(d.minute, 2);
}

std::string formatAttribution(std::string_view pattern, const AttributionFacts& facts) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // A "%" that ends the pattern or stands before another letter is copied alone; that letter
    // follows as plain text in the next round.
    if (c != '%' || next == '\0' || std::string_view("nads%").find(next) == std::string_view::npos) {
      out += c;
      continue;
    }
    ++i;
    std::string value = next == 'n'   ? (facts.name.empty() ? facts.address : facts.name)
                        : next == 'a' ? facts.address
                        : next == 'd' ? (facts.date ? japaneseDate(*facts.date) : std::string())
                        : next == 's' ? facts.subject
                                      : std::string("%");
    out += value;
    if (!value.empty()) continue;
    // What the message lacks goes with the 、 or comma and blanks after it
    // ("%d、%n" without a date is the name alone).
    std::string_view rest = pattern.substr(i + 1);
    for (std::string_view mark : {"\xE3\x80\x81", ","}) {
      if (rest.starts_with(mark)) rest.remove_prefix(mark.size());
    }
    // With nothing but blanks left the search gives npos, which min() cuts to the size, so all of
    // them go.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
    // One short of the rest, as the loop's ++i steps onto it: in "%d, %n" without a date the rest
    // is "%n", i becomes 6 - 2 - 1 = 3 and the next round starts at 4.
    i = pattern.size() - rest.size() - 1;
  }
  return out;
}

std::unique_ptr<MessageReply> MessageReply::open(io::Session& session, const io::RunFiles& files,
                                                 const config::Settings& settings, io::TextReader& in) {
  std::unique_ptr<MessageReply> reply(new MessageReply(session, files, settings));
  int count = 0;
  bool loaded = false;
  reply->message_ =
      io::MailMessage::parse(in, settings.message.number, settings.text.encoding, count, loaded);
  // `loaded` tells the two failures apart: a message number that is not there, reported with the
  // count found, or no module to read messages with.
  if (!reply->message_) {
    if (loaded) {
      std::string number = std::to_string(count);
      io::say(session.console, kNoSuchMessage, {io::Arg{number}});
    } else {
      io::say(session.console, kNoModule);
    }
    return nullptr;
  }
  // Whether the unwrapper exists is what offer() and fill() go by to treat the body as flowed.
  if (reply->message_->flowed) reply->unwrap_ = std::make_unique<FlowedUnwrapper>(reply->message_->delSp);
  return reply;
}

io::TextEncoding MessageReply::settle(io::TextReader& in, const config::TextSettings& text) {
  // Read before attach() turns `in` to the body.
  lineEnd_ = std::string(io::firstLineEnd(in));
  message_->attach(in);
  io::TextEncoding plain = text.filterText ? io::TextEncoding::Utf8 : io::TextEncoding::ShiftJis;
  // An encoding the message sets for the reply is returned whatever settleEncoding() answers;
  // without one, its answer is the run's.
  if (std::optional<io::TextEncoding> reply = message_->replyEncoding) {
    io::settleEncoding(in, message_->bodyEncoding, io::engineFor(*reply), plain);
    return *reply;
  }
  return io::settleEncoding(in, message_->bodyEncoding, std::nullopt, plain);
}

// To be called before the first next() or atEnd(), as lines already offered were judged with the
// default ">". `utf8` plays no part in the depth: fill() passes it to the check for bad bytes.
void MessageReply::quoteWith(std::string refs, bool loose, bool utf8) {
  refs_ = std::move(refs);
  loose_ = loose;
  utf8_ = utf8;
}

std::string MessageReply::attribution(io::TextEncoding engine, std::vector<std::string>& unencodable) const {
  if (settings_.message.attribution.empty()) return {};
  AttributionFacts facts{message_->senderName, message_->senderAddress, message_->subject, message_->date};
  std::string line = formatAttribution(settings_.message.attribution, facts);
  // Header fields are one line each: nothing in them may end the line.
  for (char& c : line) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  // A template whose fields all came out empty may leave only blanks, which make no line.
  if (line.find_first_not_of(' ') == std::string::npos) return {};
  return io::utf8InEngine(line, engine, unencodable);
}

// Sends a line on to ready_, holds it or drops it. Outside a signature only empty lines wait, in
// blanks_, and are released ahead of the next line, so the order is kept.
void MessageReply::offer(Owned line) {
  if (settings_.message.quoteSignature) {
    ready_.push_back(std::move(line));
    return;
  }
  std::string_view rest = line.text;
  std::size_t depth = 0;
  // fill() wrote these marks itself, as ">" and a stuffing blank, so they are read back the same
  // way and not by the run's quote string.
  if (unwrap_) {
    FlowedQuote q = splitFlowed(rest);
    depth = q.depth;
    rest = q.text;
  } else if (loose_) {
    depth = looseQuoteDepth(rest, refs_).depth;
  } else {
    depth = quoteDepth(rest, refs_);
  }
  if (!inSignature_) {
    if (depth == 0 && isSignatureSeparator(rest)) {
      // The empty lines before it go with it.
      inSignature_ = true;
      lead_.clear();
      blanks_.clear();
      return;
    }
    // At 64 held lines the next empty one falls through and is released with them, which bounds
    // what is held; a signature further on takes only the empty lines since.
    if (depth == 0 && rest.empty() && blanks_.size() < kLeadLines) {
      blanks_.push_back(std::move(line));
      return;
    }
    for (Owned& blank : blanks_) ready_.push_back(std::move(blank));
    blanks_.clear();
    ready_.push_back(std::move(line));
    return;
  }
  if (depth > 0) {
    // Quoted text after the signature: what leads into it stays.
    for (Owned& held : lead_) ready_.push_back(std::move(held));
    lead_.clear();
    inSignature_ = false;
    ready_.push_back(std::move(line));
    return;
  }
  // After "-- ", "Ann", "", "Bob wrote:", "> hi", the empty line drops "Ann" and itself, so "Bob
  // wrote:" is alone in lead_ when the quote releases it.
  if (rest.empty()) {
    lead_.clear();
    return;
  }
  // The oldest goes first, so at most the 64 lines nearest the quote can stay.
  if (lead_.size() == kLeadLines) lead_.erase(lead_.begin());
  lead_.push_back(std::move(line));
}

bool MessageReply::fill(io::TextReader& in) {
  // One line read may yield none, when it is held or flows on, or several, when it releases held
  // ones. ended_ keeps later calls from reading past the end and finishing twice.
  while (ready_.empty() && !ended_) {
    bool end = io::atEnd(in);
    if (end) {
      // The last open paragraph still has to pass offer() below, before the held lines are
      // settled.
      if (unwrap_) unwrap_->finish(paragraphs_);
    } else {
      io::TextLine read = io::readTextLine(in, scratch_);
      std::string_view text = read.text;
      bool bad = io::hadBadBytes(in, read, utf8_);
      ++physical_;
      if (!unwrap_) {
        offer(Owned{std::string(text), physical_, bad});
        continue;
      }
      unwrap_->take(text, bad, physical_, paragraphs_);
    }
    for (FlowedParagraph& p : paragraphs_) {
      // Written back as a fixed line: its marks, its stuffing blank, its text.
      std::string line(p.depth, '>');
      if (p.stuffed) line += ' ';
      line += p.text;
      offer(Owned{std::move(line), p.number, p.badBytes});
    }
    // take() only appends, so paragraphs left here would be offered again.
    paragraphs_.clear();
    if (end) {
      lead_.clear();  // a signature that runs to the end
      // No signature followed these empty lines, so they are body text; within a signature blanks_
      // is already empty.
      for (Owned& blank : blanks_) ready_.push_back(std::move(blank));
      blanks_.clear();
      ended_ = true;
    }
  }
  return !ready_.empty();
}

// Asks fill() and not the reader, since what is left to read may be nothing but a signature.
bool MessageReply::atEnd(io::TextReader& in) { return !fill(in); }

bool MessageReply::next(io::TextReader& in, BodyLine& line) {
  if (!fill(in)) return false;
  // current_ owns the text that line.text points into, so the view lasts until the next next();
  // atEnd() does not touch it.
  current_ = std::move(ready_.front());
  ready_.pop_front();
  line.text = current_.text;
  line.number = current_.number;
  line.badBytes = current_.badBytes;
  return true;
}

void MessageReply::report() {
  for (io::MessageNote note : message_->takeNotes()) {
    std::string text;
    switch (note) {
      case io::MessageNote::HtmlOnly:
        text = io::localized(kHtmlOnly);
        break;
      case io::MessageNote::NoText:
        text = io::localized(kNoText);
        break;
      case io::MessageNote::UnknownCharset:
        text = io::localized(kUnknownCharset, {message_->charset});
        break;
      case io::MessageNote::TruncatedBase64:
        text = io::localized(kTruncatedBase64);
        break;
      case io::MessageNote::TooDeep:
        text = io::localized(kTooDeep);
        break;
      case io::MessageNote::PipeCut:
        text = io::localized(kPipeCut);
        break;
    }
    // Each note counts as a report, whichever way it is printed.
    ++session_.reports;
    if (files_.filter) {
      io::printFilterReport(session_.console, files_.reportName, 0, text, -1);
    } else {
      io::printMessage(session_.console,
                       io::reportLine(files_.input.fileName, 0, io::inShiftJis(text), -1, false));
    }
  }
}

}  // namespace quillo::preprocess
