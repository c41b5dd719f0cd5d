#include "io/mail_message.h"

#include <gmime/gmime.h>
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/encoding.h"
#include "platform/host_file.h"
#include "text/char_model.h"
#include "text/sjis.h"

namespace quillo::io {
namespace {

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

// Where a message's bytes come from: a regular file, read where GMime asks
// (a stream and the substreams of its parts share it), or a pipe, read once
// from its start: the bytes the text reader took first, then the rest.
struct ByteSource {
  platform::HostFile file;
  long long origin = 0;  // the file offset of the message's first byte
  bool seekable = false;
  std::string head;  // a pipe's first bytes, read already
  std::size_t headAt = 0;
  std::size_t taken = 0;  // a pipe's bytes handed to the parser
  bool cut = false;
  // A read failure, raised again once GMime has returned: it must not
  // unwind through GMime's frames.
  std::exception_ptr failure;

  void raiseFailure() const {
    if (failure) std::rethrow_exception(failure);
  }
};

// A GMime stream over a ByteSource.
struct QuilloStream {
  GMimeStream parent;
  ByteSource* source;
  bool eos;
};
struct QuilloStreamClass {
  GMimeStreamClass parent;
};

G_DEFINE_TYPE(QuilloStream, quillo_stream, GMIME_TYPE_STREAM)

void quillo_stream_init(QuilloStream* self) {
  self->source = nullptr;
  self->eos = false;
}

QuilloStream* self(GMimeStream* stream) { return reinterpret_cast<QuilloStream*>(stream); }

std::size_t readPipe(ByteSource& src, char* buf, std::size_t len) {
  if (src.headAt < src.head.size()) {
    std::size_t got = std::min(len, src.head.size() - src.headAt);
    std::memcpy(buf, src.head.data() + src.headAt, got);
    src.headAt += got;
    src.taken += got;
    if (src.headAt == src.head.size()) std::string().swap(src.head);
    return got;
  }
  if (src.taken >= kPipeMessageBytes) {
    char probe;
    src.cut = src.cut || platform::readHost(src.file, &probe, 1) > 0;
    return 0;
  }
  std::size_t got = platform::readHost(src.file, buf, std::min(len, kPipeMessageBytes - src.taken));
  src.taken += got;
  return got;
}

ssize_t streamRead(GMimeStream* stream, char* buf, size_t len) {
  ByteSource& src = *self(stream)->source;
  if (src.failure) return -1;
  if (stream->bound_end != -1) {
    if (stream->position >= stream->bound_end) {
      self(stream)->eos = true;
      return 0;
    }
    len = std::min<std::size_t>(len, static_cast<std::size_t>(stream->bound_end - stream->position));
  }
  try {
    std::size_t got = 0;
    if (src.seekable) {
      if (!platform::seekHost(src.file, src.origin + stream->position)) return -1;
      got = platform::readHost(src.file, buf, len);
    } else {
      got = readPipe(src, buf, len);
    }
    if (got == 0) self(stream)->eos = true;
    stream->position += static_cast<gint64>(got);
    return static_cast<ssize_t>(got);
  } catch (...) {
    src.failure = std::current_exception();
    return -1;
  }
}

ssize_t streamWrite(GMimeStream*, const char*, size_t) { return -1; }
int streamFlush(GMimeStream*) { return 0; }
int streamClose(GMimeStream*) { return 0; }

gboolean streamEos(GMimeStream* stream) {
  return self(stream)->eos || (stream->bound_end != -1 && stream->position >= stream->bound_end);
}

int streamReset(GMimeStream* stream) {
  if (!self(stream)->source->seekable) return stream->position == stream->bound_start ? 0 : -1;
  stream->position = stream->bound_start;
  self(stream)->eos = false;
  return 0;
}

gint64 streamSeek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
  if (!self(stream)->source->seekable) return -1;
  gint64 to = whence == GMIME_STREAM_SEEK_SET   ? stream->bound_start + offset
              : whence == GMIME_STREAM_SEEK_CUR ? stream->position + offset
              : stream->bound_end != -1         ? stream->bound_end + offset
                                                : -1;
  if (to < stream->bound_start || (stream->bound_end != -1 && to > stream->bound_end)) return -1;
  stream->position = to;
  self(stream)->eos = false;
  return to;
}

// A pipe says it cannot tell: the parser then holds what it reads.
gint64 streamTell(GMimeStream* stream) { return self(stream)->source->seekable ? stream->position : -1; }

gint64 streamLength(GMimeStream* stream) {
  return stream->bound_end != -1 ? stream->bound_end - stream->bound_start : -1;
}

GMimeStream* newStream(ByteSource* source, gint64 start, gint64 end) {
  auto* stream = static_cast<QuilloStream*>(g_object_new(quillo_stream_get_type(), nullptr));
  stream->source = source;
  g_mime_stream_construct(&stream->parent, start, end);
  return &stream->parent;
}

GMimeStream* streamSubstream(GMimeStream* stream, gint64 start, gint64 end) {
  return newStream(self(stream)->source, start, end);
}

void quillo_stream_class_init(QuilloStreamClass* klass) {
  GMimeStreamClass* c = &klass->parent;
  c->read = streamRead;
  c->write = streamWrite;
  c->flush = streamFlush;
  c->close = streamClose;
  c->eos = streamEos;
  c->reset = streamReset;
  c->seek = streamSeek;
  c->tell = streamTell;
  c->length = streamLength;
  c->substream = streamSubstream;
}

void initLibraries() {
  static const bool done = [] {
    g_mime_init();
    xmlInitParser();
    return true;
  }();
  (void)done;
}

// The body part: the first part of `type` that is not an attachment,
// depth first; a message attached (message/rfc822) and an encrypted part
// are not looked into.
GMimeObject* findPart(GMimeObject* object, const char* subtype, int depth, bool& tooDeep) {
  if (depth > kMessageDepth) {
    tooDeep = true;
    return nullptr;
  }
  if (GMIME_IS_MULTIPART_ENCRYPTED(object)) return nullptr;
  if (GMIME_IS_MULTIPART(object)) {
    auto* multipart = GMIME_MULTIPART(object);
    int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i) {
      if (GMimeObject* found =
              findPart(g_mime_multipart_get_part(multipart, i), subtype, depth + 1, tooDeep)) {
        return found;
      }
    }
    return nullptr;
  }
  if (!GMIME_IS_PART(object)) return nullptr;
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (type == nullptr || !g_mime_content_type_is_type(type, "text", subtype)) return nullptr;
  return g_mime_part_is_attachment(GMIME_PART(object)) ? nullptr : object;
}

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

bool isPlainAscii(std::string_view charset) {
  std::string name = text::toLowerSjis(charset);
  return name.empty() || name == "us-ascii" || name == "ascii" || name == "ansi_x3.4-1968";
}

void silent(void*, const char*, ...) {}

// The text of an HTML part, as the SAX callbacks of libxml2's HTML parser
// give it: no tags, no script or style, one line per block, blank lines
// between paragraphs, a blockquote's lines behind "> " marks, blanks
// collapsed as a browser does (but in <pre>).
struct HtmlText {
  htmlParserCtxtPtr parser = nullptr;
  std::string* out = nullptr;
  int skipped = 0;  // inside script, style, head
  int pre = 0;
  int quote = 0;
  bool lineHasText = false;
  bool space = false;        // a blank is due before the next character
  bool blankWanted = false;  // an empty line is due before the next text
  bool wroteAny = false;

  static HtmlText& of(void* context) { return *static_cast<HtmlText*>(context); }

  void start() {
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = [](void* c, const xmlChar* name, const xmlChar**) { of(c).element(name, true); };
    sax.endElement = [](void* c, const xmlChar* name) { of(c).element(name, false); };
    sax.characters = [](void* c, const xmlChar* bytes, int n) { of(c).characters(bytes, n); };
    sax.cdataBlock = sax.characters;
    sax.warning = silent;
    sax.error = silent;
    sax.fatalError = silent;
    parser = htmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    htmlCtxtUseOptions(parser, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                   HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC);
  }
  ~HtmlText() {
    if (parser != nullptr) htmlFreeParserCtxt(parser);
  }

  void feed(std::string_view bytes, bool last) {
    if (parser == nullptr) return;
    htmlParseChunk(parser, bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0);
    if (last && lineHasText) endLine();
  }

  void endLine() {
    out->push_back('\n');
    lineHasText = false;
    space = false;
  }
  void boundary(bool paragraph) {
    if (lineHasText) endLine();
    if (paragraph) blankWanted = wroteAny;
  }
  std::string marks() const {
    return quote == 0 ? std::string() : std::string(static_cast<std::size_t>(quote), '>') + " ";
  }
  void put(char c) {
    if (!lineHasText) {
      if (blankWanted) out->append(marks() + "\n");
      blankWanted = false;
      out->append(marks());
      lineHasText = wroteAny = true;
    } else if (space) {
      out->push_back(' ');
    }
    space = false;
    out->push_back(c);
  }

  void element(const xmlChar* raw, bool opening) {
    std::string_view name(reinterpret_cast<const char*>(raw));
    for (std::string_view hidden : {"script", "style", "head", "title", "template"}) {
      if (name == hidden) {
        skipped += opening ? 1 : (skipped > 0 ? -1 : 0);
        return;
      }
    }
    if (name == "br") {
      if (opening) {
        if (!lineHasText) out->append(marks());
        endLine();
        wroteAny = true;
      }
      return;
    }
    if (name == "blockquote") {
      boundary(true);
      quote += opening ? 1 : (quote > 0 ? -1 : 0);
      return;
    }
    if (name == "pre") {
      boundary(true);
      pre += opening ? 1 : (pre > 0 ? -1 : 0);
      return;
    }
    for (std::string_view para : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "table", "hr"}) {
      if (name == para) return boundary(true);
    }
    for (std::string_view block :
         {"div", "li", "tr", "dt", "dd", "section", "article", "header", "footer", "address", "center",
          "form", "fieldset", "nav", "aside", "main", "figure"}) {
      if (name == block) return boundary(false);
    }
  }

  void characters(const xmlChar* raw, int n) {
    if (skipped > 0) return;
    std::string_view bytes(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (pre > 0) {
        if (c == '\n') {
          if (!lineHasText) out->append(marks());
          endLine();
        } else if (c != '\r') {
          put(c);
        }
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        space = lineHasText;
      } else if (c == '\xC2' && i + 1 < bytes.size() && bytes[i + 1] == '\xA0') {
        ++i;  // a no-break space is a blank that stays
        if (lineHasText) put(' ');
      } else {
        put(c);
      }
    }
  }
};

MessageDate dateOf(GDateTime* d) {
  return {g_date_time_get_year(d),        g_date_time_get_month(d), g_date_time_get_day_of_month(d),
          g_date_time_get_day_of_week(d), g_date_time_get_hour(d),  g_date_time_get_minute(d)};
}

}  // namespace

struct MailMessage::Parts {
  ByteSource source;
  GMimeStream* stream = nullptr;
  GMimeParser* parser = nullptr;
  GMimeParserOptions* options = nullptr;
  GMimeMessage* message = nullptr;
  std::vector<MessageNote> notes;

  // The body as it is read: the part's content as the message has it,
  // its transfer encoding undone, converted into UTF-8 a line at a time
  // where the run does not read its charset, and, for HTML, its text.
  GMimeStream* content = nullptr;
  GMimeEncoding decoder{};
  bool decoding = false;
  bool base64 = false;
  std::unique_ptr<platform::StreamConverter> converter;
  std::string unconverted;  // a line begun
  std::unique_ptr<HtmlText> html;
  std::string ready;  // handed over from `readyAt`
  std::size_t readyAt = 0;
  bool ended = true;

  ~Parts() {
    // Parts hold substreams of `source`: they go first.
    if (content != nullptr) g_object_unref(content);
    if (message != nullptr) g_object_unref(message);
    if (parser != nullptr) g_object_unref(parser);
    if (stream != nullptr) g_object_unref(stream);
    if (options != nullptr) g_mime_parser_options_free(options);
  }

  void take(std::string_view bytes, bool last) {
    std::string converted;
    if (converter) {
      unconverted.append(bytes);
      std::size_t cut = last ? unconverted.size() : unconverted.rfind('\n') + 1;  // npos + 1 is 0
      auto keep = [](void* context, std::string_view bad) {
        static_cast<std::string*>(context)->append(bad);
      };
      platform::convertAppend(*converter, std::string_view(unconverted).substr(0, cut), converted, "", keep,
                              &converted, last);
      unconverted.erase(0, cut);
      bytes = converted;
    }
    if (html) {
      html->feed(bytes, last);
    } else {
      ready.append(bytes);
    }
  }

  void step() {
    char raw[16384];
    ssize_t got = g_mime_stream_read(content, raw, sizeof raw);
    source.raiseFailure();
    if (got <= 0) {
      std::string tail;
      if (decoding) {
        tail.resize(g_mime_encoding_outlen(&decoder, 0) + 8);
        tail.resize(g_mime_encoding_flush(&decoder, nullptr, 0, tail.data()));
        // GMime keeps the characters of a group it has not finished.
        if (base64 && decoder.state > 0) notes.push_back(MessageNote::TruncatedBase64);
      }
      take(tail, true);
      ended = true;
      return;
    }
    if (!decoding) return take(std::string_view(raw, static_cast<std::size_t>(got)), false);
    std::string decoded(g_mime_encoding_outlen(&decoder, static_cast<std::size_t>(got)), '\0');
    decoded.resize(g_mime_encoding_step(&decoder, raw, static_cast<std::size_t>(got), decoded.data()));
    take(decoded, false);
  }

  std::size_t pull(char* into, std::size_t n) {
    while (ready.size() - readyAt < n && !ended) step();
    std::size_t got = std::min(n, ready.size() - readyAt);
    std::memcpy(into, ready.data() + readyAt, got);
    readyAt += got;
    if (readyAt > (1u << 16) && readyAt * 2 > ready.size()) {
      ready.erase(0, readyAt);
      readyAt = 0;
    }
    return got;
  }
};

MailMessage::MailMessage() : parts_(std::make_unique<Parts>()) {}
MailMessage::~MailMessage() = default;

bool looksLikeMessage(std::string_view head, bool whole) {
  std::size_t at = head.starts_with("From ") ? head.find('\n') : std::string_view::npos;
  at = at == std::string_view::npos ? 0 : at + 1;
  if (head.starts_with("From ") && at == 0) return false;
  bool fields = false;
  bool named = false;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) return !whole && fields && named;  // the head ends inside the fields
    std::string_view line = head.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = end + 1;
    if (line.empty()) return fields && named;
    if (line[0] == ' ' || line[0] == '\t') {
      if (!fields) return false;
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    std::string_view name = line.substr(0, colon);
    for (char c : name) {
      if (c < 33 || c > 126) return false;
    }
    fields = true;
    named = named || isMessageField(name);
  }
  return !whole && fields && named;
}

bool beginsMessage(const TextReader& in) {
  if (!in.block || in.hadBom) return false;
  return looksLikeMessage(std::string_view(in.block.get(), in.size), in.physicalEnd);
}

std::unique_ptr<MailMessage> MailMessage::parse(TextReader& in, int number, int& count) {
  initLibraries();
  count = 0;
  std::unique_ptr<MailMessage> message(new MailMessage());
  Parts& p = *message->parts_;
  ByteSource& src = p.source;
  src.seekable = isRereadable(in);
  src.origin = std::max(0LL, in.startOffset);
  std::string_view first(in.block.get(), in.size);
  bool mbox = first.starts_with("From ");
  if (!src.seekable) src.head.assign(first);
  src.file = std::move(in.file);

  p.stream = newStream(&src, 0, -1);
  p.parser = g_mime_parser_new_with_stream(p.stream);
  g_mime_parser_set_format(p.parser, mbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
  p.options = g_mime_parser_options_new();
  // Raw 8-bit header text, as Japanese mail without encoded words has it.
  const char* fallback[] = {"UTF-8", "CP932", nullptr};
  g_mime_parser_options_set_fallback_charsets(p.options, fallback);
  for (;;) {
    GMimeMessage* next = g_mime_parser_construct_message(p.parser, p.options);
    src.raiseFailure();
    if (next == nullptr) break;
    ++count;
    if (number == 0 || count == number) {
      if (p.message != nullptr) g_object_unref(p.message);
      p.message = next;
    } else {
      g_object_unref(next);
    }
    if (!mbox || count == number || g_mime_parser_eos(p.parser)) break;
  }
  if (p.message == nullptr) return nullptr;
  if (src.cut) p.notes.push_back(MessageNote::PipeCut);

  InternetAddressList* from = g_mime_message_get_from(p.message);
  if (from != nullptr && internet_address_list_length(from) > 0) {
    InternetAddress* address = internet_address_list_get_address(from, 0);
    if (const char* name = internet_address_get_name(address)) message->senderName = name;
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      if (const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))) {
        message->senderAddress = addr;
      }
    }
  }
  if (const char* subject = g_mime_message_get_subject(p.message)) message->subject = subject;
  if (GDateTime* date = g_mime_message_get_date(p.message)) message->date = dateOf(date);

  GMimeObject* top = g_mime_message_get_mime_part(p.message);
  bool tooDeep = false;
  GMimeObject* part = top == nullptr ? nullptr : findPart(top, "plain", 0, tooDeep);
  message->kind = BodyKind::Plain;
  if (part == nullptr && top != nullptr) {
    part = findPart(top, "html", 0, tooDeep);
    message->kind = BodyKind::Html;
  }
  if (tooDeep) p.notes.push_back(MessageNote::TooDeep);
  if (part == nullptr) {
    message->kind = BodyKind::None;
    p.notes.push_back(MessageNote::NoText);
    return message;
  }
  if (message->kind == BodyKind::Html) p.notes.push_back(MessageNote::HtmlOnly);

  if (const char* charset = g_mime_object_get_content_type_parameter(part, "charset"))
    message->charset = charset;
  if (message->kind == BodyKind::Plain) {
    const char* format = g_mime_object_get_content_type_parameter(part, "format");
    const char* delsp = g_mime_object_get_content_type_parameter(part, "delsp");
    message->flowed = format != nullptr && equalsIgnoringCase(format, "flowed");
    message->delSp = message->flowed && delsp != nullptr && equalsIgnoringCase(delsp, "yes");
  }

  // What the run reads as it is, it is handed; anything else becomes UTF-8.
  std::optional<TextEncoding> native = nativeEncoding(message->charset);
  const char* from8 = nullptr;
  if (native) {
    message->bodyEncoding = native;
    if (message->kind == BodyKind::Html && *native != TextEncoding::Utf8) from8 = iconvName(*native, false);
  } else if (!isPlainAscii(message->charset)) {
    from8 = g_mime_charset_iconv_name(message->charset.c_str());
  }
  if (from8 != nullptr) {
    p.converter = std::make_unique<platform::StreamConverter>("UTF-8", from8);
    if (p.converter->cd == reinterpret_cast<void*>(-1)) {
      p.converter.reset();
      p.notes.push_back(MessageNote::UnknownCharset);
    } else {
      message->bodyEncoding = TextEncoding::Utf8;
    }
  }
  if (message->kind == BodyKind::Html) {
    message->bodyEncoding = TextEncoding::Utf8;
    p.html = std::make_unique<HtmlText>();
    p.html->out = &p.ready;
    p.html->start();
  }

  GMimeDataWrapper* wrapper = g_mime_part_get_content(GMIME_PART(part));
  GMimeStream* content = wrapper != nullptr ? g_mime_data_wrapper_get_stream(wrapper) : nullptr;
  if (content == nullptr) return message;
  p.content = content;
  g_object_ref(content);
  g_mime_stream_reset(content);
  GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(wrapper);
  p.decoding = encoding == GMIME_CONTENT_ENCODING_BASE64 ||
               encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
               encoding == GMIME_CONTENT_ENCODING_UUENCODE;
  p.base64 = encoding == GMIME_CONTENT_ENCODING_BASE64;
  if (p.decoding) g_mime_encoding_init_decode(&p.decoder, encoding);
  p.ended = false;
  return message;
}

void MailMessage::attach(TextReader& reader) {
  reader = TextReader{};
  reader.pull = [](void* context, char* into, std::size_t n) {
    return static_cast<Parts*>(context)->pull(into, n);
  };
  reader.pullContext = parts_.get();
  reader.ctrlZEnds = false;  // a mail, not a DOS text
}

std::vector<MessageNote> MailMessage::takeNotes() { return std::exchange(parts_->notes, {}); }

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
