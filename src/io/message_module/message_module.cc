// quillo-message.so: GMime behind the C interface of io/message_module.h. The parser reads through a stream
// over the program's source, so that a regular file's parts stay references into it and only the body is ever
// decoded.
#include "io/message_module.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Folds only the letters A to Z, so the locale plays no part: "Flowed" equals "flowed" everywhere.
// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A GMime stream over the program's source; a stream and the substreams of
// its parts share it.
struct QuilloStream {
  // Must stay the first member: GObject and the cast in `self` take a pointer to it for a pointer
  // to the whole.
  GMimeStream parent;
  // Borrowed, not copied: the source has to outlive the stream and its substreams.
  const QuilloMessageSource* source;
  // Set once the source returns no bytes. A stream without an end bound learns in no other way
  // that it is finished.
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

ssize_t streamRead(GMimeStream* stream, char* buf, size_t len) {
  // A bound_end of -1 means no end bound. Otherwise the request is cut to what is left, so a part
  // never reads into what follows it: at position 90 with the end at 100, a request for 4096 bytes
  // becomes 10.
  if (stream->bound_end != -1) {
    if (stream->position >= stream->bound_end) {
      self(stream)->eos = true;
      return 0;
    }
    len = std::min<std::size_t>(len, static_cast<std::size_t>(stream->bound_end - stream->position));
  }
  const QuilloMessageSource* source = self(stream)->source;
  long got = source->read(source->context, stream->position, buf, len);
  // `eos` is left alone here, which lets Message::step tell a failed source from one that has
  // ended.
  if (got < 0) return -1;
  if (got == 0) self(stream)->eos = true;
  stream->position += got;
  return got;
}

ssize_t streamWrite(GMimeStream*, const char*, size_t) { return -1; }
int streamFlush(GMimeStream*) { return 0; }
int streamClose(GMimeStream*) { return 0; }

gboolean streamEos(GMimeStream* stream) {
  return self(stream)->eos || (stream->bound_end != -1 && stream->position >= stream->bound_end);
}

// Without seeking, a reset can succeed only while the stream still stands at its start.
int streamReset(GMimeStream* stream) {
  if (!self(stream)->source->seekable) return stream->position == stream->bound_start ? 0 : -1;
  stream->position = stream->bound_start;
  self(stream)->eos = false;
  return 0;
}

gint64 streamSeek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
  if (!self(stream)->source->seekable) return -1;
  // Positions count from the start of the source, not of the part. From the end, an offset of -10
  // with bound_end at 300 gives 290; with no end bound the result is -1, which the range check
  // below refuses.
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

// g_object_new runs quillo_stream_init, which clears the source, so it is set afterwards. `start`
// and `end` are offsets in the source, -1 for no end. The caller owns the reference returned.
GMimeStream* newStream(const QuilloMessageSource* source, gint64 start, gint64 end) {
  auto* stream = static_cast<QuilloStream*>(g_object_new(quillo_stream_get_type(), nullptr));
  stream->source = source;
  g_mime_stream_construct(&stream->parent, start, end);
  return &stream->parent;
}

// The substream gets its own position and end flag and shares just the source, so reading one part
// does not move another.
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
  // A function-local static is initialized once, even when several threads arrive together; later
  // calls do nothing.
  static const bool done = [] {
    g_mime_init();
    return true;
  }();
  (void)done;
}

// The body part: the first part of `subtype` that is not an attachment,
// depth first; a message attached (message/rfc822) and an encrypted part
// are not looked into.
GMimeObject* findPart(GMimeObject* object, const char* subtype, int depth, int limit, bool& tooDeep) {
  // The top object is at depth 0. With a limit of 1, the children of the top multipart are
  // examined, but those of a multipart inside it are not. `tooDeep` then stays set even when the
  // search goes on and finds a part elsewhere.
  if (depth > limit) {
    tooDeep = true;
    return nullptr;
  }
  // Has to come before the next test: an encrypted multipart is a multipart too and would be
  // walked into.
  if (GMIME_IS_MULTIPART_ENCRYPTED(object)) return nullptr;
  if (GMIME_IS_MULTIPART(object)) {
    auto* multipart = GMIME_MULTIPART(object);
    int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i) {
      GMimeObject* part = g_mime_multipart_get_part(multipart, i);
      if (GMimeObject* found = findPart(part, subtype, depth + 1, limit, tooDeep)) return found;
    }
    return nullptr;
  }
  // An attached message is not a GMimePart, so the search stops at it here.
  if (!GMIME_IS_PART(object)) return nullptr;
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (type == nullptr || !g_mime_content_type_is_type(type, "text", subtype)) return nullptr;
  return g_mime_part_is_attachment(GMIME_PART(object)) ? nullptr : object;
}

struct Message {
  // The caller's source is copied here and `stream` points at this copy, so a Message must not be
  // moved or copied once its stream is made.
  QuilloMessageSource source;
  GMimeStream* stream = nullptr;
  GMimeParser* parser = nullptr;
  GMimeParserOptions* options = nullptr;
  GMimeMessage* message = nullptr;
  // The facts given to the program point into these strings, so they must not change after `parse`
  // returns.
  std::string name, address, subject, charset;

  // The body as it is read: the part's content as the message has it,
  // its transfer encoding undone.
  GMimeStream* content = nullptr;
  // Keeps its state from one step to the next, since a read may end in the middle of an encoded
  // group.
  GMimeEncoding decoder{};
  bool decoding = false;
  bool base64 = false;
  bool truncated = false;
  std::string ready;  // decoded, handed over from `readyAt`
  std::size_t readyAt = 0;
  // True until openBody has a content stream: a message without a body then reads as empty, and
  // `step` is not called with a null `content`.
  bool ended = true;

  ~Message() {
    // The parts hold substreams of `stream`: they go first.
    if (content != nullptr) g_object_unref(content);
    if (message != nullptr) g_object_unref(message);
    if (parser != nullptr) g_object_unref(parser);
    if (stream != nullptr) g_object_unref(stream);
    if (options != nullptr) g_mime_parser_options_free(options);
  }

  // False when the source failed.
  bool step() {
    char raw[16384];
    ssize_t got = g_mime_stream_read(content, raw, sizeof raw);
    if (got < 0 && !g_mime_stream_eos(content)) return false;
    // At the end the decoder is flushed once for what it still holds. `ended` then keeps `read`
    // from calling `step` again.
    if (got <= 0) {
      std::string tail;
      if (decoding) {
        tail.resize(g_mime_encoding_outlen(&decoder, 0) + 8);
        tail.resize(g_mime_encoding_flush(&decoder, nullptr, 0, tail.data()));
        // GMime holds the characters of a group it has not finished.
        truncated = base64 && decoder.state > 0;
      }
      ready.append(tail);
      ended = true;
      return true;
    }
    if (!decoding) {
      ready.append(raw, static_cast<std::size_t>(got));
      return true;
    }
    // The string is first sized to the most the decoder may write, then cut to what it did write.
    std::string decoded(g_mime_encoding_outlen(&decoder, static_cast<std::size_t>(got)), '\0');
    decoded.resize(g_mime_encoding_step(&decoder, raw, static_cast<std::size_t>(got), decoded.data()));
    ready.append(decoded);
    return true;
  }

  // Fills up to `n` bytes, stepping as often as needed: fewer come back only at the end of the
  // body, and 0 once all is handed over. On a failed source it returns -1, and bytes already
  // decoded stay in `ready`.
  long read(char* into, std::size_t n) {
    while (ready.size() - readyAt < n && !ended) {
      if (!step()) return -1;
    }
    std::size_t got = std::min(n, ready.size() - readyAt);
    std::memcpy(into, ready.data() + readyAt, got);
    readyAt += got;
    // The consumed front is dropped only when it is both large and more than half of the buffer,
    // so that little is moved for much freed. At 70000 of 100000 bytes, 30000 are moved down; at
    // 70000 of 200000, nothing happens.
    if (readyAt > (1u << 16) && readyAt * 2 > ready.size()) {
      ready.erase(0, readyAt);
      readyAt = 0;
    }
    return static_cast<long>(got);
  }
};

// Reads messages until the one asked for (the first of a file, message
// `number` of an mbox, the last when 0), counting them as it goes.
void chooseMessage(Message& m, int number, bool mbox, QuilloMessageFacts& facts) {
  m.parser = g_mime_parser_new_with_stream(m.stream);
  g_mime_parser_set_format(m.parser, mbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
  m.options = g_mime_parser_options_new();
  // Raw 8-bit header text, as Japanese mail without encoded words has it.
  const char* fallback[] = {"UTF-8", "CP932", nullptr};
  g_mime_parser_options_set_fallback_charsets(m.options, fallback);
  for (;;) {
    GMimeMessage* next = g_mime_parser_construct_message(m.parser, m.options);
    if (next == nullptr) break;
    ++facts.count;
    // With `number` 0 each message replaces the one before, so the last remains. With 2, the first
    // is released, the second kept, and the loop ends with a count of 2.
    if (number == 0 || facts.count == number) {
      if (m.message != nullptr) g_object_unref(m.message);
      m.message = next;
    } else {
      g_object_unref(next);
    }
    // `count` is at least 1 here, so a `number` of 0 never stops the loop: an mbox is then read to
    // its end.
    if (!mbox || facts.count == number || g_mime_parser_eos(m.parser)) break;
  }
}

// The sender, the subject and the date, for the attribution line.
void readHeaders(Message& m, QuilloMessageFacts& facts) {
  InternetAddressList* from = g_mime_message_get_from(m.message);
  if (from != nullptr && internet_address_list_length(from) > 0) {
    InternetAddress* address = internet_address_list_get_address(from, 0);
    if (const char* name = internet_address_get_name(address)) m.name = name;
    // Only a mailbox has an address. A group as first sender gives its name alone, and `address`
    // stays empty.
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      if (const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)))
        m.address = addr;
    }
  }
  if (const char* subject = g_mime_message_get_subject(m.message)) m.subject = subject;
  // Without a date the fields keep the zeros set in `parse`, and hasDate tells the two cases
  // apart.
  if (GDateTime* date = g_mime_message_get_date(m.message)) {
    facts.hasDate = 1;
    facts.year = g_date_time_get_year(date);
    facts.month = g_date_time_get_month(date);
    facts.day = g_date_time_get_day_of_month(date);
    // GLib counts from 1 for Monday to 7 for Sunday.
    facts.weekday = g_date_time_get_day_of_week(date);
    facts.hour = g_date_time_get_hour(date);
    facts.minute = g_date_time_get_minute(date);
  }
}

// Finds the body (the first text/plain part, else text/html, no deeper
// than `depth`) and opens its content for reading, decoded.
void openBody(Message& m, int depth, QuilloMessageFacts& facts) {
  GMimeObject* top = g_mime_message_get_mime_part(m.message);
  bool tooDeep = false;
  // The whole tree is searched for plain text before HTML is considered, so a text/plain part wins
  // even when it stands after a text/html one.
  GMimeObject* part = top == nullptr ? nullptr : findPart(top, "plain", 0, depth, tooDeep);
  facts.kind = QUILLO_BODY_PLAIN;
  if (part == nullptr && top != nullptr) {
    part = findPart(top, "html", 0, depth, tooDeep);
    facts.kind = QUILLO_BODY_HTML;
  }
  if (tooDeep) facts.found |= QUILLO_FOUND_TOO_DEEP;
  if (part == nullptr) {
    facts.kind = QUILLO_BODY_NONE;
    return;
  }
  if (const char* charset = g_mime_object_get_content_type_parameter(part, "charset")) m.charset = charset;
  if (facts.kind == QUILLO_BODY_PLAIN) {
    const char* format = g_mime_object_get_content_type_parameter(part, "format");
    const char* delsp = g_mime_object_get_content_type_parameter(part, "delsp");
    facts.flowed = format != nullptr && equalsIgnoringCase(format, "flowed");
    // "delsp" has a meaning only together with "format=flowed" and is ignored without it.
    facts.delSp = facts.flowed && delsp != nullptr && equalsIgnoringCase(delsp, "yes");
  }
  GMimeDataWrapper* wrapper = g_mime_part_get_content(GMIME_PART(part));
  GMimeStream* content = wrapper != nullptr ? g_mime_data_wrapper_get_stream(wrapper) : nullptr;
  // `kind` is already set at this point, but `ended` is still true, so the body reads as empty.
  if (content == nullptr) return;
  m.content = content;
  // The wrapper keeps its own reference; this one is released by ~Message.
  g_object_ref(content);
  g_mime_stream_reset(content);
  GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(wrapper);
  // Other encodings (7bit, 8bit, binary) leave the bytes as they are, and `step` copies them
  // unchanged.
  m.decoding = encoding == GMIME_CONTENT_ENCODING_BASE64 ||
               encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
               encoding == GMIME_CONTENT_ENCODING_UUENCODE;
  m.base64 = encoding == GMIME_CONTENT_ENCODING_BASE64;
  if (m.decoding) g_mime_encoding_init_decode(&m.decoder, encoding);
  m.ended = false;
}

void* parse(const QuilloMessageSource* source, int number, int depth, QuilloMessageFacts* facts) {
  initLibraries();
  *facts = QuilloMessageFacts{};
  auto m = std::make_unique<Message>();
  // Copied before the stream is made, because the stream keeps the address of the copy. What
  // `context` refers to still belongs to the caller and must last until `close`.
  m->source = *source;
  m->stream = newStream(&m->source, 0, -1);
  chooseMessage(*m, number, source->mbox != 0, *facts);
  // No such message: `m` frees what was built, and facts->count still tells how many messages were
  // read.
  if (m->message == nullptr) return nullptr;
  readHeaders(*m, *facts);
  openBody(*m, depth, *facts);
  // These pointers are valid until `close` deletes the Message that owns the strings.
  facts->name = m->name.c_str();
  facts->address = m->address.c_str();
  facts->subject = m->subject.c_str();
  facts->charset = m->charset.c_str();
  return m.release();
}

long readBody(void* message, char* into, unsigned long n) {
  return static_cast<Message*>(message)->read(into, n);
}
// Tells something only after `readBody` has reached the end, since the flag is set in the last
// step.
int truncated(void* message) { return static_cast<Message*>(message)->truncated ? 1 : 0; }
void close(void* message) { delete static_cast<Message*>(message); }

// Filled by position: the order must match the fields of QuilloMessageModule.
const QuilloMessageModule kModule = {QUILLO_MESSAGE_MODULE_VERSION, parse, readBody, truncated, close};

}  // namespace

// The one symbol marked for export, with C linkage so that its name is not mangled and can be
// looked up in the shared object.
extern "C" __attribute__((visibility("default"))) const QuilloMessageModule* quillo_message_module(void) {
  return &kModule;
}
