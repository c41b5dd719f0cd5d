/*
 * Supplies the built-in settings, parses the words that change them, and turns the configured
 * settings into those of a single run. The setters that return bool answer false for a value they
 * do not know and leave the settings unchanged. runTextFor needs the input's encoding to be
 * settled already, and builds a converted copy without altering the configuration. Mail switches
 * left unset are optionals whose value is decided only there, by whether the run is a filter.
 */
#include "config/settings.h"

#include "io/text_reader.h"
#include "platform/encoding.h"
#include "text/sjis.h"

namespace quillo::config {

// " 　」｝）】〕』ー。、-).,｣:;=ぁぃぅぇぉっァィゥェォッ＞>?？ゃゅょャュョ・．，"
const std::string_view kDefaultLineHead =
    " \x81@\x81v\x81p\x81j\x81z\x81l\x81x\x81[\x81"
    "B\x81"
    "A-).,\xA3:;=\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7\x82\xC1\x83@\x83"
    "B\x83"
    "D\x83"
    "F\x83H\x83"
    "b\x81\x84>?\x81H\x82\xE1\x82\xE3\x82\xE5\x83\x83\x83\x85\x83\x87\x81"
    "E\x81"
    "D\x81"
    "C";
// "（「｛【〔《『〝([{｢＜<\\￥"
const std::string_view kDefaultLineEnd =
    "\x81i\x81u\x81o\x81y\x81k\x81s\x81w\x87\x80([{\xA2\x81\x83<\x5C\x81\x8F";

void loadDefaults(Settings& settings) {
  settings.format =
      FormatSettings{">", 71, 6, 6, std::string(kDefaultLineHead), std::string(kDefaultLineEnd), 4, 4};
  settings.extensions = ExtensionSettings{".TXT", ".OUT", ".MPP", ".TXT", ".ERR"};
  settings.text = TextSettings{};
  settings.message = MessageSettings{};
}

// "auto" erases an earlier choice instead of storing one, so settleRunInput passes on an empty
// optional.
bool setEncoding(TextSettings& t, std::string_view value) {
  if (text::toLowerSjis(value) == "auto") {
    t.encoding.reset();
    return true;
  }
  auto named = io::encodingNamed(value);
  if (named) t.encoding = named;
  return named.has_value();
}

bool setLineEnd(TextSettings& t, std::string_view value) {
  std::string lower = text::toLowerSjis(value);
  if (lower != "lf" && lower != "crlf") return false;
  t.lineEnd = lower == "lf" ? "\n" : "\r\n";
  return true;
}

bool setAmbiguousWidth(TextSettings& t, std::string_view value) {
  std::string lower = text::toLowerSjis(value);
  if (lower == "1" || lower == "narrow") {
    t.ambiguous = text::AmbiguousWidth::Narrow;
  } else if (lower == "2" || lower == "wide") {
    t.ambiguous = text::AmbiguousWidth::Wide;
  } else {
    return false;
  }
  return true;
}

// An empty value means on, so a bare key in a configuration file is enough to enable a switch.
bool setSwitch(std::optional<bool>& field, std::string_view value) {
  std::string lower = text::toLowerSjis(value);
  if (lower.empty() || lower == "on" || lower == "yes" || lower == "1") {
    field = true;
  } else if (lower == "off" || lower == "no" || lower == "0") {
    field = false;
  } else {
    return false;
  }
  return true;
}

bool setKinsoku(MailSettings& mail, std::string_view value) {
  auto preset = kinsokuPresetNamed(value);
  if (preset) mail.kinsoku = preset;
  return preset.has_value();
}

bool setLineBreak(MailSettings& mail, std::string_view value) {
  std::string lower = text::toLowerSjis(value);
  if (lower != "tokens" && lower != "unicode") return false;
  mail.unicodeBreaks = lower == "unicode";
  return true;
}

bool setMessageChoice(MessageSettings& message, std::string_view value) {
  // A number names a message ("1" is the first, not "on").
  bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
  // "0" falls through to the switch below and means off, whereas "12" selects message 12 and "on"
  // reads with number 0.
  if (digits && value != "0") {
    // Six digits at most, so the largest number is 999999 and std::stoi cannot overflow and throw.
    if (value.size() > 6) return false;
    message.read = true;
    message.number = std::stoi(std::string(value));
    return true;
  }
  std::optional<bool> on;
  if (!setSwitch(on, value)) return false;
  message.read = on;
  message.number = 0;
  return true;
}

namespace {

// A list or quote string from the encoding it was configured in to the
// run's, character by character where the whole does not convert.
std::string converted(const std::string& s, io::TextEncoding from, io::TextEncoding to) {
  // ASCII text has the same bytes in both encodings and needs no conversion.
  if (from == to || platform::isAscii(s)) return s;
  bool toUtf8 = to == io::TextEncoding::Utf8;
  auto whole = toUtf8 ? platform::sjisToUtf8(s) : platform::utf8ToSjis(s);
  if (whole) return *whole;
  // The string is walked in the encoding it comes from, hence the reversed choice. A character
  // with no counterpart is dropped by itself, so one such character does not cost the whole list.
  text::CharModel model{toUtf8 ? text::CharSet::ShiftJis : text::CharSet::Utf8};
  std::string out;
  std::size_t position = 0;
  for (std::string_view c; !(c = text::nextChar(s, position, model)).empty();) {
    auto one = toUtf8 ? platform::sjisToUtf8(c) : platform::utf8ToSjis(c);
    if (one) out += *one;
  }
  return out;
}

}  // namespace

// The attribution is held in UTF-8 whatever it came from. Any `from` other than Shift-JIS means
// that the value is UTF-8 already.
void setAttribution(MessageSettings& message, std::string_view value, io::TextEncoding from) {
  // Capped as the other strings are: bytes of Shift-JIS, else columns.
  message.attribution =
      from == io::TextEncoding::ShiftJis
          ? converted(storedText(value), from, io::TextEncoding::Utf8)
          : std::string(text::leadingColumns(value, kSettingCapacity, text::CharModel{text::CharSet::Utf8}));
}

RunText runTextFor(const Settings& settings, io::TextEncoding input, std::string_view inputLineEnd) {
  RunText run;
  io::TextEncoding engine = io::engineFor(input);
  run.model = {engine == io::TextEncoding::Utf8 ? text::CharSet::Utf8 : text::CharSet::ShiftJis,
               settings.text.ambiguous};
  run.output = input;
  // A Shift-JIS run that is not a filter keeps RunText's initial line end, even if one is
  // configured. Otherwise the configured one wins, then the input's own, then "\n": UTF-8 input
  // with CRLF lines and no LineEnd setting keeps CRLF.
  if (input != io::TextEncoding::ShiftJis || settings.text.filterText) {
    run.lineEnd = !settings.text.lineEnd.empty() ? settings.text.lineEnd
                  : !inputLineEnd.empty()        ? std::string(inputLineEnd)
                                                 : "\n";
  }
  run.format = settings.format;
  io::TextEncoding from = settings.text.formatEncoding;
  // Comes before the preset lists are put in, as those start from UTF-8 and are converted
  // separately.
  for (std::string* s : {&run.format.refs, &run.format.rs, &run.format.re}) *s = converted(*s, from, engine);

  const MailSettings& mail = settings.mail;
  bool filter = settings.text.filterText;
  run.mail = mailRulesFor(settings);
  // An explicit preset wins over the run's default. Legacy leaves the configured lists in place.
  KinsokuPreset preset = mail.kinsoku.value_or(filter ? KinsokuPreset::Jlreq : KinsokuPreset::Legacy);
  if (preset == KinsokuPreset::Jlreq) {
    // In the run's encoding; a character it cannot hold is left out.
    if (!mail.lineHeadGiven)
      run.format.rs = converted(std::string(kJlreqLineHead), io::TextEncoding::Utf8, engine);
    if (!mail.lineEndGiven)
      run.format.re = converted(std::string(kJlreqLineEnd), io::TextEncoding::Utf8, engine);
  }
  // Read loosely, a line that begins with a quote mark is quoted: no line
  // may begin with one (a "<a@b.jp>" broken before its ">", say).
  if (run.mail.quoteBlanks) {
    // Trailing blanks do not count, so "> " is judged as ">", and an all-blank quote string gives
    // an empty mark that adds nothing. Only a single ASCII character is added. The built-in list
    // already holds ">", but the jlreq list does not. This has to follow the preset step, which
    // would overwrite the addition.
    std::string_view mark = run.format.refs;
    mark = mark.substr(0, mark.find_last_not_of(' ') + 1);
    if (mark.size() == 1 && static_cast<unsigned char>(mark[0]) < 0x80 &&
        run.format.rs.find(mark[0]) == std::string::npos) {
      run.format.rs += mark[0];
    }
  }
  return run;
}

// An explicit off is kept even in a filter; only unset switches follow filterText. The values are
// given by position, so they must stay in the order of MailRules' fields.
MailRules mailRulesFor(const Settings& settings) {
  const MailSettings& mail = settings.mail;
  bool filter = settings.text.filterText;
  return {mail.quoteBlanks.value_or(filter), mail.joinLines.value_or(filter), mail.wholeUrls.value_or(filter),
          mail.signatureBlank.value_or(filter), mail.unicodeBreaks.value_or(filter)};
}

io::TextEncoding settleRunInput(io::TextReader& in, const TextSettings& text) {
  return io::settleEncoding(in, text.encoding, std::nullopt,
                            text.filterText ? io::TextEncoding::Utf8 : io::TextEncoding::ShiftJis);
}

// Equal in and out extensions would give a source file and its result the same name. Equal
// PriFileInExt and PostFileInExt would leave the extension unable to tell a received mail from a
// reply text. ErrorFileOutExt is not compared.
ExtensionClash findClash(const ExtensionSettings& e) {
  return {e.PriFileInExt == e.PriFileOutExt, e.PostFileInExt == e.PostFileOutExt,
          e.PriFileInExt == e.PostFileInExt};
}

}  // namespace quillo::config
