/*
 * Recognises a mail by its header block and turns its body into text that a TextReader can read.
 * MailMessage::parse hands the module a callback that reads the file or pipe, copies the facts it
 * gets back and settles how the body is converted. After attach, the reader pulls: Parts::pull
 * asks the module for raw bytes, the module fetches them through readSource, and take turns them
 * into text in `ready`. Parts holds the state these steps share. Call parse, then attach, and take
 * the notes again after the body is read, since a cut base64 shows only at its end.
 */
#include "io/mail_message.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "io/message_module.h"
#include "platform/encoding.h"
#include "platform/host_file.h"
#include "platform/program_module.h"
#include "text/char_model.h"
#include "text/sjis.h"

namespace quillo::io {
namespace {

// The sizes are compared first because std::equal reads as many bytes of `b` as `a` has. Only A to
// Z are folded.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The fields that make a header block a message's (a draft or a plain
// text rarely begins with one of them and an empty line after it).
bool isMessageField(std::string_view name) {
  for (std::string_view field : {"From", "Date", "Subject", "Message-ID", "MIME-Version", "Received"}) {
    if (equalsIgnoringCase(name, field)) return true;
  }
  return false;
}

// The encoding of a charset the run reads without conversion; nullopt for any other. The name is
// lowered first, as the lists are in lower case: "UTF8" gives Utf8, "iso-8859-1" gives nullopt.
std::optional<TextEncoding> nativeEncoding(std::string_view charset) {
  std::string name = text::toLowerSjis(charset);
  for (std::string_view n : {"utf-8", "utf8"}) {
    if (name == n) return TextEncoding::Utf8;
  }
  for (std::string_view n : {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms_kanji",
                             "csshiftjis", "x-ms-cp932"}) {
    if (name == n) return TextEncoding::ShiftJis;
  }
  for (std::string_view n : {"iso-2022-jp", "csiso2022jp", "iso-2022-jp-3"}) {
    if (name == n) return TextEncoding::Iso2022Jp;
  }
  for (std::string_view n : {"euc-jp", "x-euc-jp", "eucjp", "cseucpkdfmtjapanese", "eucjp-ms", "cp51932"}) {
    if (name == n) return TextEncoding::EucJp;
  }
  return std::nullopt;
}

// An undeclared charset counts as ASCII too, so parse makes no converter for it and leaves the
// encoding to be judged from the bytes.
bool isPlainAscii(std::string_view charset) {
  std::string name = text::toLowerSjis(charset);
  return name.empty() || name == "us-ascii" || name == "ascii" || name == "ansi_x3.4-1968";
}

// A module's interface, loaded the first time it is asked for; null when
// it is not installed, or is of another version.
template <typename Module>
const Module* loadModule(const char* file, const char* entry) {
  auto get = reinterpret_cast<const Module* (*)()>(platform::programModuleSymbol(file, entry));
  const Module* m = get != nullptr ? get() : nullptr;
  // The version is checked before any function pointer of the table is used, as the table of
  // another version may be laid out differently.
  return m != nullptr && m->version == QUILLO_MESSAGE_MODULE_VERSION ? m : nullptr;
}

// The static makes the load happen once per process; a null result is remembered as well, so a
// failed load is not tried again.
const QuilloMessageModule* messageModule() {
  static const QuilloMessageModule* module =
      loadModule<QuilloMessageModule>("quillo-message.so", "quillo_message_module");
  return module;
}

const QuilloHtmlModule* htmlModule() {
  static const QuilloHtmlModule* module =
      loadModule<QuilloHtmlModule>("quillo-html.so", "quillo_html_module");
  return module;
}

}  // namespace

// The state behind a MailMessage. Its address is the context of the module's read callback and of
// the attached reader's pull, so it lives on the heap and must not move.
struct MailMessage::Parts {
  // Where the message's bytes come from: a regular file, read where the
  // parser asks, or a pipe, read once from its start: the bytes the text
  // reader took first, then the rest, up to kPipeMessageBytes.
  platform::HostFile file;
  long long origin = 0;  // the file offset of the message's first byte
  bool seekable = false;
  std::string head;  // a pipe's first bytes, read already
  std::size_t headAt = 0;
  std::size_t taken = 0;
  bool cut = false;
  // A read failure, raised again once the module has returned: it must
  // not unwind through the libraries' frames.
  std::exception_ptr failure;

  const QuilloMessageModule* module = nullptr;
  QuilloMessageSource source{};
  void* message = nullptr;
  std::vector<MessageNote> notes;

  // The body, converted into UTF-8 a line at a time where the run does not
  // read its charset; an HTML body's text.
  std::unique_ptr<platform::StreamConverter> converter;
  const QuilloHtmlModule* htmlText = nullptr;
  void* html = nullptr;
  // Holds what follows the last newline until more bytes come; used only with `converter`.
  std::string unconverted;  // a line begun
  std::string ready;        // handed over from `readyAt`
  std::size_t readyAt = 0;
  bool ended = false;

  // Runs before the members are destroyed, so both modules let go of their objects while the file
  // and the source still exist.
  ~Parts() {
    if (html != nullptr) htmlText->end(html);
    if (message != nullptr) module->close(message);
  }

  void raiseFailure() const {
    if (failure) std::rethrow_exception(failure);
  }

  // The next bytes of a pipe, `head` first. Both sources count in `taken`, so the limit covers the
  // whole message and not just what is read here.
  std::size_t readPipe(char* into, std::size_t n) {
    if (headAt < head.size()) {
      std::size_t got = std::min(n, head.size() - headAt);
      std::memcpy(into, head.data() + headAt, got);
      headAt += got;
      taken += got;
      if (headAt == head.size()) std::string().swap(head);
      return got;
    }
    if (taken >= kPipeMessageBytes) {
      char probe;
      // At the limit, one more byte tells a message that ends exactly there from one that is cut.
      // Once `cut` is set the pipe is not touched again.
      cut = cut || platform::readHost(file, &probe, 1) > 0;
      return 0;
    }
    std::size_t got = platform::readHost(file, into, std::min(n, kPipeMessageBytes - taken));
    taken += got;
    return got;
  }

  // The module's read callback. A pipe ignores `offset` and gives its next bytes; a file is
  // positioned anew on each call, with offsets counted from the message's first byte. After an
  // exception, further calls fail at once.
  static long readSource(void* context, long long offset, char* into, unsigned long n) {
    auto& p = *static_cast<Parts*>(context);
    if (p.failure) return -1;
    try {
      if (!p.seekable) return static_cast<long>(p.readPipe(into, n));
      if (!platform::seekHost(p.file, p.origin + offset)) return -1;
      return static_cast<long>(platform::readHost(p.file, into, n));
    } catch (...) {
      p.failure = std::current_exception();
      return -1;
    }
  }

  // Turns raw body bytes into text in `ready`, by one of three ways: HTML through its module, a
  // foreign charset through the converter, anything else as it is. `last` flushes what the first
  // two still hold.
  void take(std::string_view bytes, bool last) {
    if (html != nullptr) {
      auto emit = [](void* context, const char* text, unsigned long n) {
        static_cast<std::string*>(context)->append(text, n);
      };
      htmlText->feed(html, bytes.data(), bytes.size(), last ? 1 : 0, emit, &ready);
      return;
    }
    if (!converter) {
      ready.append(bytes);
      return;
    }
    unconverted.append(bytes);
    // A read may end inside a multibyte character, so only whole lines are converted: of "ab\ncd"
    // the first 3 bytes go now and "cd" waits. At the end everything goes.
    std::size_t whole = last ? unconverted.size() : unconverted.rfind('\n') + 1;  // npos + 1 is 0
    auto keep = [](void* context, std::string_view bad) { static_cast<std::string*>(context)->append(bad); };
    platform::convertAppend(*converter, std::string_view(unconverted).substr(0, whole), ready, "", keep,
                            &ready, last);
    unconverted.erase(0, whole);
  }

  // Fills `into` with up to `n` bytes, reading on until enough text is ready or the body ends. One
  // read may give no text at all, such as a line not yet finished, so a short result comes only at
  // the end.
  std::size_t pull(char* into, std::size_t n) {
    while (ready.size() - readyAt < n && !ended) {
      char raw[16384];
      long got = message != nullptr ? module->read(message, raw, sizeof raw) : 0;
      // Must come before `got` is judged, or a failed read would pass for the end of the body.
      raiseFailure();
      if (got > 0) {
        take(std::string_view(raw, static_cast<std::size_t>(got)), false);
        continue;
      }
      take({}, true);
      ended = true;
      if (message != nullptr && module->truncated(message)) notes.push_back(MessageNote::TruncatedBase64);
    }
    std::size_t got = std::min(n, ready.size() - readyAt);
    std::memcpy(into, ready.data() + readyAt, got);
    readyAt += got;
    // Drops the handed-over text only when it is over 64 KiB and more than half of the buffer, so
    // an erase moves fewer bytes than it frees. With 70000 of 100000 bytes read, 30000 move; with
    // 70000 of 200000, nothing is done yet.
    if (readyAt > (1u << 16) && readyAt * 2 > ready.size()) {
      ready.erase(0, readyAt);
      readyAt = 0;
    }
    return got;
  }
};

MailMessage::MailMessage() : parts_(std::make_unique<Parts>()) {}
MailMessage::~MailMessage() = default;

// Walks the head line by line and gives up at the first line that cannot belong to a header.
// "Subject: Hi" and an empty line make a message; "Note: x" and an empty line do not, for want of
// a known field.
bool looksLikeMessage(std::string_view head, bool whole) {
  std::size_t at = 0;
  if (head.starts_with("From ")) {
    at = head.find('\n');
    if (at == std::string_view::npos) return false;
    ++at;
  }
  bool fields = false;
  bool named = false;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) break;  // the head ends inside the fields
    std::string_view line = head.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = end + 1;
    if (line.empty()) return fields && named;
    if (line[0] == ' ' || line[0] == '\t') {
      // A continuation line needs a field before it, so an indented text is turned down here.
      if (!fields) return false;
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    std::string_view name = line.substr(0, colon);
    for (char c : name) {
      // Blanks and bytes outside printable ASCII are refused in a name, so "see also: x" is no
      // field.
      if (c < 33 || c > 126) return false;
    }
    fields = true;
    named = named || isMessageField(name);
  }
  // Without an empty line, only a head that is cut short can still be a message; a whole text that
  // ends in its fields is not.
  return !whole && fields && named;
}

bool beginsMessage(const TextReader& in) {
  std::string_view head = in.readAhead();
  if (head.data() == nullptr || in.hadBom()) return false;
  return looksLikeMessage(head, in.readToEnd());
}

std::unique_ptr<MailMessage> MailMessage::parse(TextReader& in, int number,
                                                std::optional<TextEncoding> forced, int& count,
                                                bool& loaded) {
  count = 0;
  loaded = false;
  const QuilloMessageModule* module = messageModule();
  if (module == nullptr) return nullptr;
  loaded = true;
  std::unique_ptr<MailMessage> message(new MailMessage());
  Parts& p = *message->parts_;
  p.module = module;
  p.seekable = isRereadable(in);
  p.origin = std::max(0LL, in.startOffset());
  std::string_view first = in.readAhead();
  if (!p.seekable) p.head.assign(first);
  p.file = in.releaseFile();
  p.source =
      QuilloMessageSource{&p, Parts::readSource, p.seekable ? 1 : 0, first.starts_with("From ") ? 1 : 0};

  QuilloMessageFacts facts{};
  p.message = module->parse(&p.source, number, kMessageDepth, &facts);
  // Comes before the null check, so that a read failure is raised and not reported as a message
  // that does not exist.
  p.raiseFailure();
  count = facts.count;
  if (p.message == nullptr) return nullptr;
  if (p.cut) p.notes.push_back(MessageNote::PipeCut);
  message->senderName = facts.name;
  message->senderAddress = facts.address;
  message->subject = facts.subject;
  message->charset = facts.charset;
  if (facts.hasDate) {
    message->date = MessageDate{facts.year, facts.month, facts.day, facts.weekday, facts.hour, facts.minute};
  }
  message->kind = facts.kind == QUILLO_BODY_PLAIN  ? BodyKind::Plain
                  : facts.kind == QUILLO_BODY_HTML ? BodyKind::Html
                                                   : BodyKind::None;
  message->flowed = facts.flowed != 0;
  message->delSp = facts.delSp != 0;
  if ((facts.found & QUILLO_FOUND_TOO_DEEP) != 0) p.notes.push_back(MessageNote::TooDeep);
  if (message->kind == BodyKind::None) {
    p.notes.push_back(MessageNote::NoText);
    return message;
  }
  std::optional<TextEncoding> declared = forced ? forced : nativeEncoding(message->charset);
  if (message->kind == BodyKind::Html) {
    // libxml2 reads the part's charset (or the one forced): its text is
    // UTF-8, and the reply is written in that charset when the run can.
    p.htmlText = htmlModule();
    if (p.htmlText == nullptr) {
      // Set back to false so that the caller can tell a missing HTML module from a missing
      // message; `count` is already filled in.
      loaded = false;
      return nullptr;
    }
    int known = 0;
    p.html = p.htmlText->begin(forced ? iconvName(*forced, false) : message->charset.c_str(), &known);
    p.notes.push_back(MessageNote::HtmlOnly);
    if (known == 0) p.notes.push_back(MessageNote::UnknownCharset);
    message->bodyEncoding = TextEncoding::Utf8;
    // A part in iso-2022-jp is handed over in UTF-8 but answered in ISO-2022-JP; one in iso-8859-1
    // is answered in UTF-8.
    message->replyEncoding = declared.value_or(TextEncoding::Utf8);
    return message;
  }
  // What the run reads as it is, it is handed; anything else becomes UTF-8.
  message->bodyEncoding = declared;
  if (!declared && !isPlainAscii(message->charset)) {
    p.converter = std::make_unique<platform::StreamConverter>("UTF-8", message->charset.c_str());
    if (!p.converter->cd.isOpen()) {
      // Without a converter, take passes the raw bytes on, and bodyEncoding stays nullopt.
      p.converter.reset();
      p.notes.push_back(MessageNote::UnknownCharset);
    } else {
      message->bodyEncoding = TextEncoding::Utf8;
    }
  }
  return message;
}

// The reader is given a bare pointer to Parts, so this MailMessage must outlive its reading.
void MailMessage::attach(TextReader& reader) {
  auto pull = [](void* context, char* into, std::size_t n) {
    return static_cast<Parts*>(context)->pull(into, n);
  };
  reader = TextReader(pull, parts_.get(), false);  // a mail, not a DOS text: every byte is text
}

std::vector<MessageNote> MailMessage::takeNotes() { return std::exchange(parts_->notes, {}); }

// Goes character by character, so one that does not fit costs only itself. Repeats are not merged:
// the same character met twice gives two marks and two entries.
std::string utf8InEngine(std::string_view utf8, TextEncoding engine, std::vector<std::string>& unencodable) {
  if (engine == TextEncoding::Utf8) return std::string(utf8);
  std::string out;
  std::size_t position = 0;
  text::CharModel model{text::CharSet::Utf8};
  for (std::string_view c; !(c = text::nextChar(utf8, position, model)).empty();) {
    std::optional<std::string> one = platform::utf8ToSjis(c);
    if (one) {
      out += *one;
    } else {
      out += "\x81\xAC";  // 〓
      unencodable.emplace_back(c);
    }
  }
  return out;
}

}  // namespace quillo::io
