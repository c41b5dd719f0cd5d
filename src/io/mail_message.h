// A saved message as a run's input ("Save as .eml" in a mailer, an mbox, a
// Maildir file): recognised by its header block, parsed with GMime in the
// module quillo-message.so (io/message_module.h), loaded only by a run
// that reads a message. GMime keeps the parts of a file as references into
// it, so an attachment is neither held nor decoded; a message from a pipe
// is held, up to kPipeMessageBytes. The body is the first text/plain part that is not an
// attachment, else the first such text/html part, whose text libxml2 takes
// out of its tags (in quillo-html.so). It is handed over as the run's text: its transfer
// encoding undone, in its own charset when the run reads that (UTF-8,
// Shift-JIS, ISO-2022-JP, EUC-JP), else converted into UTF-8. Nothing a
// part names (a file, a URL) is ever opened.
//
//   if (io::beginsMessage(in)) {
//     int count = 0;
//     bool loaded = false;
//     std::unique_ptr<io::MailMessage> message = io::MailMessage::parse(in, 0, std::nullopt, count, loaded);
//     io::TextReader body;
//     message->attach(body);  // then settle and read it as any text
//   }
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_encoding.h"
#include "io/text_reader.h"

namespace quillo::io {

// How much of a message from a pipe is read: the parser holds it all.
inline constexpr std::size_t kPipeMessageBytes = std::size_t{32} << 20;
// How deep in nested multiparts the body is looked for.
inline constexpr int kMessageDepth = 32;

// Whether `head`, the first bytes of a text (all of it when `whole`),
// begins a message: an optional mbox "From " line, then header fields
// ("Name: value", continued on lines that begin with a blank or TAB), one
// of them From, Date, Subject, Message-ID, MIME-Version or Received, up to
// an empty line. A head that ends inside the fields is a message when one
// of those was among them.
[[nodiscard]] bool looksLikeMessage(std::string_view head, bool whole);

// looksLikeMessage on what `in` has read (its first block, once settled).
[[nodiscard]] bool beginsMessage(const TextReader& in);

// A date in the time zone the message gave it in.
struct MessageDate {
  int year = 0;
  int month = 0;    // 1 to 12
  int day = 0;      // 1 to 31
  int weekday = 0;  // 1 Monday to 7 Sunday
  int hour = 0;
  int minute = 0;
};

enum class BodyKind { Plain, Html, None };

// What reading a message finds to report.
enum class MessageNote {
  HtmlOnly,         // the body is an HTML part's text
  NoText,           // there is no text part at all
  UnknownCharset,   // `charset` cannot be converted: its bytes are kept (HTML: read as UTF-8)
  TruncatedBase64,  // the body's base64 ends inside a group of four
  TooDeep,          // parts nested deeper than kMessageDepth were not looked at
  PipeCut,          // a message from a pipe was read up to kPipeMessageBytes
};

class MailMessage {
 public:
  ~MailMessage();
  MailMessage(const MailMessage&) = delete;
  MailMessage& operator=(const MailMessage&) = delete;

  // Parses the message that `in` begins (beginsMessage said so) and takes
  // over its file: message `number` of an mbox (from 1), or its last for 0.
  // The body is read in `forced` when it is given, whatever charset it
  // declares. nullptr when there is no such message (`count` is then the
  // number of messages there are) or when a module could not be loaded
  // (`loaded` false). A read failure raises platform::IoFailure.
  [[nodiscard]] static std::unique_ptr<MailMessage> parse(TextReader& in, int number,
                                                          std::optional<TextEncoding> forced, int& count,
                                                          bool& loaded);

  // Makes `reader` read the body, decoded, as a pipe is read. Once.
  void attach(TextReader& reader);

  // Notes found so far (some arise only as the body is read), and forgets them.
  [[nodiscard]] std::vector<MessageNote> takeNotes();

  // Decoded, in UTF-8; "" where the message has none.
  std::string senderName;
  std::string senderAddress;
  std::string subject;
  std::optional<MessageDate> date;

  BodyKind kind = BodyKind::None;
  bool flowed = false;  // format=flowed (RFC 3676)
  bool delSp = false;   // and DelSp=yes
  std::string charset;  // as the body part declares it
  // The encoding the body is handed over in; nullopt: it is to be judged
  // from its bytes, as a file's is (US-ASCII, none declared, or a charset
  // iconv does not know).
  std::optional<TextEncoding> bodyEncoding;
  // The encoding the reply is written in, when it is not bodyEncoding (the
  // text of an HTML part, handed over in UTF-8).
  std::optional<TextEncoding> replyEncoding;

  struct Parts;

 private:
  MailMessage();
  std::unique_ptr<Parts> parts_;
};

// `utf8` in the run's engine encoding (UTF-8 or Shift-JIS): a character
// Shift-JIS cannot hold becomes the geta mark and goes into `unencodable`.
[[nodiscard]] std::string utf8InEngine(std::string_view utf8, TextEncoding engine,
                                       std::vector<std::string>& unencodable);

}  // namespace quillo::io
