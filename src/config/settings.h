// The program-wide settings: eight formatting variables (changeable in
// mid-run by "@setv(") and five file-name extensions, their built-in
// defaults, and the extension check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/kinsoku_presets.h"
#include "io/text_encoding.h"
#include "io/text_reader.h"
#include "text/char_model.h"
#include "text/utf8_text.h"

namespace quillo::config {

// "%d、%n さんは書きました:", as Japanese mailers write it.
inline constexpr std::string_view kDefaultAttribution =
    "%d\xE3\x80\x81%n \xE3\x81\x95\xE3\x82\x93\xE3\x81\xAF\xE6\x9B\xB8\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F:";

// Capacity of the string settings and of an extension.
inline constexpr std::size_t kSettingCapacity = 255;
inline constexpr std::size_t kExtensionCapacity = 4;

struct FormatSettings {
  std::string refs;       // quote string
  std::int16_t rp = 0;    // line-break column
  std::int16_t rpa = 0;   // tolerance above rp
  std::int16_t rpm = 0;   // tolerance below rp
  std::string rs;         // line-head forbidden characters
  std::string re;         // line-end forbidden characters
  std::int16_t tabs = 0;  // tab width
  std::int16_t inds = 0;  // spaces per indent level
  bool operator==(const FormatSettings&) const = default;
};

struct ExtensionSettings {
  std::string PriFileInExt;
  std::string PriFileOutExt;
  std::string PostFileInExt;
  std::string PostFileOutExt;
  std::string ErrorFileOutExt;
  bool operator==(const ExtensionSettings&) const = default;
};

// How the run's text files are read and written.
struct TextSettings {
  std::optional<io::TextEncoding> encoding;  // the input's; nullopt: judged from its bytes
  std::string lineEnd;                       // "\n" or "\r\n"; "": the input's own
  text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Wide;
  // The encoding refs, rs and re are held in (that of the file they came from).
  io::TextEncoding formatEncoding = io::TextEncoding::ShiftJis;
  // A filter's text: every encoding keeps the input's line end (LF when it
  // has none), and 7-bit text is read as UTF-8, the host's own.
  bool filterText = false;
  bool operator==(const TextSettings&) const = default;
};

// How mail as other mailers write it is read and written. Each that is
// not set is off in the file modes and on in a filter.
struct MailSettings {
  std::optional<bool> quoteBlanks;     // "> > x" has depth 2; one prefix on every line
  std::optional<bool> joinLines;       // pre-processing joins the lines a sender wrapped
  std::optional<bool> wholeUrls;       // a URL or mail address is one token
  std::optional<bool> signatureBlank;  // "-- " keeps its blank
  std::optional<KinsokuPreset> kinsoku;
  std::optional<bool> unicodeBreaks;  // lines break where UAX #14 (ICU, ja@lb=strict) allows
  // The configuration gave its own lists, which a preset does not replace.
  bool lineHeadGiven = false;
  bool lineEndGiven = false;
  bool operator==(const MailSettings&) const = default;
};

// How pre-processing reads a saved message (a header block, then its
// body, as GMime parses it).
struct MessageSettings {
  std::optional<bool> read;  // recognise a message; on in the --pre filter, off in the file mode
  int number = 0;            // which message of an mbox, from 1; 0 takes the last
  // The line written before the quoted body, in UTF-8: %n the sender's
  // name (else the address), %a the address, %d the date, %s the subject,
  // %% a percent sign. Empty: none.
  std::string attribution = std::string(kDefaultAttribution);
  bool quoteSignature = false;  // the sender's signature (from "-- ") is quoted too
  bool operator==(const MessageSettings&) const = default;
};

struct Settings {
  FormatSettings format;
  ExtensionSettings extensions;
  TextSettings text;
  MailSettings mail;
  MessageSettings message;
};

// The mail settings a run follows, each decided.
struct MailRules {
  bool quoteBlanks = false;
  bool joinLines = false;
  bool wholeUrls = false;
  bool signatureBlank = false;
  bool unicodeBreaks = false;
};

// What a run works in, once its input's encoding is known: the character
// model, the encoding and line end of its outputs (a Shift-JIS run writes
// CR LF unless filterText; any other the line end set, else the input's
// first, else LF), and
// the formatting settings with refs, rs and re in the run's encoding (a
// character the run's encoding cannot hold is left out).
struct RunText {
  text::CharModel model;
  io::TextEncoding output = io::TextEncoding::ShiftJis;
  std::string lineEnd = "\r\n";
  FormatSettings format;  // rs and re from the kinsoku preset, when one applies
  MailRules mail;
};
RunText runTextFor(const Settings& settings, io::TextEncoding input, std::string_view inputLineEnd);

// The mail settings decided: each that is not set is on in a filter
// (text.filterText) and off otherwise.
MailRules mailRulesFor(const Settings& settings);

// Settles the encoding of a run's input (io::settleEncoding) as `text` asks.
io::TextEncoding settleRunInput(io::TextReader& in, const TextSettings& text);

// Values of the text settings as the configuration and the long options
// give them: "auto" or an encoding name; "lf" or "crlf"; "1" or "2" (the
// columns of an ambiguous character). False for any other value.
bool setEncoding(TextSettings& text, std::string_view value);
bool setLineEnd(TextSettings& text, std::string_view value);
bool setAmbiguousWidth(TextSettings& text, std::string_view value);
// "on", "off" (also "yes", "no", "1", "0"; "" is on); and a preset name.
bool setSwitch(std::optional<bool>& field, std::string_view value);
bool setKinsoku(MailSettings& mail, std::string_view value);
// "tokens" (the tokenizer's breaks) or "unicode" (UAX #14's), any letter case.
bool setLineBreak(MailSettings& mail, std::string_view value);
// Reading messages: "on", "off" (as setSwitch), or the number of the
// message to take from an mbox (1 or more, which turns reading on).
bool setMessageChoice(MessageSettings& message, std::string_view value);
// The attribution template, given in `from` (Shift-JIS or UTF-8); a
// character that does not convert is left out. At most kSettingCapacity
// bytes are kept.
void setAttribution(MessageSettings& message, std::string_view value, io::TextEncoding from);

// The default kinsoku lists, as Shift-JIS bytes.
extern const std::string_view kDefaultLineHead;
extern const std::string_view kDefaultLineEnd;

void loadDefaults(Settings& settings);

// The pairs of extensions that are equal, which a run cannot tell apart.
struct ExtensionClash {
  bool pri = false;   // PriFileInExt and PriFileOutExt
  bool post = false;  // PostFileInExt and PostFileOutExt
  bool in = false;    // PriFileInExt and PostFileInExt
  bool any() const { return pri || post || in; }
};
ExtensionClash findClash(const ExtensionSettings& extensions);

inline std::string storedText(std::string_view value) {
  return std::string(value.substr(0, kSettingCapacity));
}
// The capacity counts Shift-JIS bytes: in UTF-8, whole characters of as
// many columns.
inline std::string_view withinCapacity(std::string_view value, const text::CharModel& model) {
  return model.isUtf8() ? text::leadingColumns(value, kSettingCapacity, model)
                        : value.substr(0, kSettingCapacity);
}
// The model a configuration file's strings are read in.
inline text::CharModel modelOfFile(io::TextEncoding encoding) {
  return {encoding == io::TextEncoding::ShiftJis ? text::CharSet::ShiftJis : text::CharSet::Utf8};
}
inline std::string storedExtension(std::string_view value) {
  return std::string(value.substr(0, kExtensionCapacity));
}

}  // namespace quillo::config
