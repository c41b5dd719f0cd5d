// A saved message as pre-processing reads it (io/mail_message.h): the
// attribution line written before the quote, and the body's lines as the
// reply text takes them: a format=flowed body unwrapped (flowed.h), each
// paragraph one line behind its marks, and the sender's signature left out
// unless the settings keep it. The signature runs from an unquoted "-- "
// line to the end of the body, or, when quoted text follows, up to the
// last empty line before it (what leads into the quote, an earlier
// attribution say, stays).
//
//   auto message = MessageReply::open(session, files, settings, in);
//   if (!message) return false;                     // reported
//   io::TextEncoding run = message->settle(in, settings.text);
//   ...
//   for (BodyLine line; message->next(in, line);) use(line);
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "io/mail_message.h"
#include "io/run_files.h"
#include "io/session.h"
#include "io/text_reader.h"
#include "preprocess/flowed.h"

namespace quillo::preprocess {

// What an attribution template can name.
struct AttributionFacts {
  std::string name;
  std::string address;
  std::string subject;
  std::optional<io::MessageDate> date;
};

// The template with %n (the name, else the address), %a, %d (the date as
// japaneseDate writes it), %s and %% filled in; any other % stays. A
// field the message lacks is left out with the 、 or comma and the blanks
// that follow it. UTF-8.
[[nodiscard]] std::string formatAttribution(std::string_view pattern, const AttributionFacts& facts);

// "2026年12月20日(日) 11:26".
[[nodiscard]] std::string japaneseDate(const io::MessageDate& date);

struct BodyLine {
  std::string_view text;    // valid until the next call
  std::int64_t number = 0;  // the body's line it begins on
  bool badBytes = false;
};

class MessageReply {
 public:
  // Parses the message that `in` begins. nullptr when the mbox holds no
  // message of the number asked for (said on the console).
  [[nodiscard]] static std::unique_ptr<MessageReply> open(io::Session& session, const io::RunFiles& files,
                                                          const config::Settings& settings,
                                                          io::TextReader& in);

  // Makes `in` read the body and settles its encoding: the one --encoding
  // forces, else the body's, else judged from its bytes. Returns the
  // run's encoding (an HTML body's charset, when the run can write it);
  // lineEnd() is then the message's own.
  [[nodiscard]] io::TextEncoding settle(io::TextReader& in, const config::TextSettings& text);
  [[nodiscard]] std::string_view lineEnd() const { return lineEnd_; }
  [[nodiscard]] bool flowed() const { return message_->flowed; }

  // How unflowed lines mark their depth, for finding the signature: the
  // run's quote string, loosely or not.
  void quoteWith(std::string refs, bool loose, bool utf8);

  // The attribution line in `engine` ("" for none); what Shift-JIS cannot
  // hold is the geta mark, and goes into `unencodable`.
  [[nodiscard]] std::string attribution(io::TextEncoding engine, std::vector<std::string>& unencodable) const;

  [[nodiscard]] bool atEnd(io::TextReader& in);
  // The next line of the body; false at its end.
  [[nodiscard]] bool next(io::TextReader& in, BodyLine& line);

  // Says on the console what reading the message has found so far.
  void report();

 private:
  struct Owned {
    std::string text;
    std::int64_t number;
    bool badBytes;
  };

  MessageReply(io::Session& session, const io::RunFiles& files, const config::Settings& settings)
      : session_(session), files_(files), settings_(settings) {}
  bool fill(io::TextReader& in);
  void offer(Owned line);

  io::Session& session_;
  const io::RunFiles& files_;
  const config::Settings& settings_;
  std::unique_ptr<io::MailMessage> message_;
  std::string lineEnd_;
  std::string refs_ = ">";
  bool loose_ = false;
  bool utf8_ = false;
  std::unique_ptr<FlowedUnwrapper> unwrap_;
  std::vector<FlowedParagraph> paragraphs_;
  std::int64_t physical_ = 0;  // body lines read
  std::deque<Owned> ready_;
  Owned current_;
  std::vector<Owned> blanks_;  // unquoted empty lines, which a signature after them takes along
  bool inSignature_ = false;
  std::vector<Owned> lead_;  // after a signature: the lines since its last empty one
  bool ended_ = false;
  std::string scratch_;
};

}  // namespace quillo::preprocess
