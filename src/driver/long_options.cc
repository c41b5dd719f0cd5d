/*
 * Splits the "--" options off the parameter list and later writes their values into the settings.
 * The work has two stages: takeLongOptions checks every option and leaves the positional
 * parameters in program.params, and applyLongOptions sets the values once a configuration has been
 * loaded, because loading replaces the settings as a whole. Both stages look names up in one
 * table, whose rows pair a name with its setter and refusal message. Options without a value stay
 * in the returned list, where asks finds them.
 */
#include "driver/long_options.h"

#include "io/messages.h"
#include "platform/encoding.h"
#include "platform/language.h"

namespace quillo::driver {
namespace {

// One option that takes a value. `set` is a plain function pointer, so a setter can capture
// nothing; it returns false to refuse the value.
struct Known {
  std::string_view name;
  bool (*set)(config::Settings&, std::string_view);
  std::string_view refused;  // the message when a value is refused: a msgid, %s the option's name
};

// TRANSLATORS: in each of these, %s is the option's name without its dashes.
constexpr std::string_view kOnOrOff = N_("quillo: --%s には on か off を指定します");
constexpr std::string_view kTakesNoValue = N_("quillo: --%s は値を取りません");
// TRANSLATORS: %s is the option as given.
constexpr std::string_view kUnknownOption = N_("quillo: 不明なオプションです: %s");

// The field is a template argument, which gives each switch a function of its own that fits the
// pointer in Known.
template <std::optional<bool> config::MailSettings::*field>
bool setMailSwitch(config::Settings& s, std::string_view value) {
  return config::setSwitch(s.mail.*field, value);
}

// The break column, as the configuration's rp: a whole number of columns.
bool setWidth(config::Settings& s, std::string_view value) {
  // Five digits at most keep std::stoi from overflowing, and the digit test rules out signs and
  // blanks. "00072" gives 72; "99999" passes here and fails the range test below, whose upper
  // bound is the largest int16_t.
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  int width = std::stoi(std::string(value));
  if (width < 1 || width > 32767) return false;
  s.format.rp = static_cast<std::int16_t>(width);
  return true;
}

// The template as typed: the parameters arrive in DOS form, the template
// is kept in the host's UTF-8.
bool setAttributionOption(config::Settings& s, std::string_view value) {
  config::setAttribution(s.message, platform::dosToHost(value), io::TextEncoding::Utf8);
  return true;
}

bool setQuoteSignature(config::Settings& s, std::string_view value) {
  // setSwitch fills an optional while this setting is a plain bool, so the value goes through a
  // local and a refusal leaves the setting alone.
  std::optional<bool> quote;
  if (!config::setSwitch(quote, value)) return false;
  s.message.quoteSignature = *quote;
  return true;
}

// A new option with a value needs only a row here. Its name must not also be in isFlag, which
// takeLongOptions tests first.
constexpr Known kKnown[] = {
    {"encoding", [](config::Settings& s, std::string_view v) { return config::setEncoding(s.text, v); },
     N_("quillo: --%s には auto、shift_jis、utf-8、iso-2022-jp、euc-jp のどれかを指定します")},
    {"eol", [](config::Settings& s, std::string_view v) { return config::setLineEnd(s.text, v); },
     N_("quillo: --%s には lf か crlf を指定します")},
    {"ambiguous",
     [](config::Settings& s, std::string_view v) { return config::setAmbiguousWidth(s.text, v); },
     N_("quillo: --%s には narrow か wide を指定します")},
    {"quote-blanks", setMailSwitch<&config::MailSettings::quoteBlanks>, kOnOrOff},
    {"join", setMailSwitch<&config::MailSettings::joinLines>, kOnOrOff},
    {"urls", setMailSwitch<&config::MailSettings::wholeUrls>, kOnOrOff},
    {"signature", setMailSwitch<&config::MailSettings::signatureBlank>, kOnOrOff},
    {"kinsoku", [](config::Settings& s, std::string_view v) { return config::setKinsoku(s.mail, v); },
     N_("quillo: --%s には legacy か jlreq を指定します")},
    {"line-break", [](config::Settings& s, std::string_view v) { return config::setLineBreak(s.mail, v); },
     N_("quillo: --%s には tokens か unicode を指定します")},
    {"width", setWidth, N_("quillo: --%s には 1 から 32767 までの桁数を指定します")},
    {"message",
     [](config::Settings& s, std::string_view v) { return config::setMessageChoice(s.message, v); },
     N_("quillo: --%s には on か off か mbox の中のメールの番号を指定します")},
    {"attribution", setAttributionOption, N_("quillo: --%s には前書きのひな形を指定します")},
    {"quote-signature", setQuoteSignature, kOnOrOff},
};

// Options that take no value: questions (a text instead of a run), the
// filter modes and --strict.
bool isFlag(std::string_view name) {
  for (std::string_view flag : {"help", "version", "pre", "post", "reflow", "strict"}) {
    if (name == flag) return true;
  }
  return false;
}

// Exact, case-sensitive match; null for a flag as well as for an unknown name.
const Known* known(std::string_view name) {
  for (const Known& k : kKnown) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

}  // namespace

// Parameter 0 is kept, so positions still count from 1 afterwards: "quillo --width=72 a.txt"
// leaves "quillo a.txt" and returns the option width with value 72. program.params is replaced
// only after the loop, so a refused option leaves it whole and the reference `p` stays valid
// throughout.
std::vector<LongOption> takeLongOptions(Program& program) {
  std::vector<LongOption> options;
  std::vector<platform::FileName> params{program.params[0]};
  bool ended = false;
  for (std::size_t i = 1; i < program.params.size(); ++i) {
    const std::string& p = program.params[i].dos;
    // After a bare "--", which is itself dropped, everything is positional, even a name that
    // begins with two dashes.
    if (ended || p.rfind("--", 0) != 0) {
      params.push_back(program.params[i]);
      continue;
    }
    if (p == "--") {
      ended = true;
      continue;
    }
    std::size_t eq = p.find('=');
    // In "--width=72" the sign is at index 7, so the name is the 5 characters from index 2.
    // Without a sign the value is empty, which makes "--join" the same as "--join=".
    LongOption option{p.substr(2, eq == std::string::npos ? std::string::npos : eq - 2),
                      eq == std::string::npos ? std::string() : p.substr(eq + 1)};
    const Known* k = known(option.name);
    const platform::Console& console = program.session.console;
    if (isFlag(option.name)) {
      // The test is for the sign, not for an empty value, so "--pre=" is refused too.
      if (eq == std::string::npos) {
        options.push_back(std::move(option));
        continue;
      }
      io::say(console, kTakesNoValue, {{option.name}});
      throw ProgramExit{ExitCode::Parameters};
    }
    if (k == nullptr) {
      io::say(console, kUnknownOption, {{program.params[i].host}});
      throw ProgramExit{ExitCode::Parameters};
    }
    // The value is tried on throwaway settings, so a bad one ends the program before any
    // configuration is read.
    config::Settings probe;
    if (!k->set(probe, option.value)) {
      io::say(console, k->refused, {{option.name}});
      throw ProgramExit{ExitCode::Parameters};
    }
    options.push_back(std::move(option));
  }
  program.params = std::move(params);
  return options;
}

// Options are applied in the order given, so of "--width=60 --width=72" the second stays. Flags
// have no row in the table and are passed over. The setters' results are not looked at, since each
// value has already been accepted by the trial in takeLongOptions.
void applyLongOptions(const std::vector<LongOption>& options, config::Settings& settings) {
  for (const LongOption& option : options) {
    if (const Known* k = known(option.name)) k->set(settings, option.value);
  }
}

// `name` is given without its dashes, as takeLongOptions stores it.
bool asks(const std::vector<LongOption>& options, std::string_view name) {
  for (const LongOption& option : options) {
    if (option.name == name) return true;
  }
  return false;
}

}  // namespace quillo::driver
