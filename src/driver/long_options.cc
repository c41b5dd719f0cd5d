#include "driver/long_options.h"

#include "io/messages.h"
#include "platform/encoding.h"

namespace quillo::driver {
namespace {

struct Known {
  std::string_view name;
  bool (*set)(config::Settings&, std::string_view);
  std::string_view values;  // for the message when a value is refused
};

template <std::optional<bool> config::MailSettings::*field>
bool setMailSwitch(config::Settings& s, std::string_view value) {
  return config::setSwitch(s.mail.*field, value);
}

// The break column, as the configuration's rp: a whole number of columns.
bool setWidth(config::Settings& s, std::string_view value) {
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
  std::optional<bool> quote;
  if (!config::setSwitch(quote, value)) return false;
  s.message.quoteSignature = *quote;
  return true;
}

constexpr Known kKnown[] = {
    {"encoding", [](config::Settings& s, std::string_view v) { return config::setEncoding(s.text, v); },
     "auto, shift_jis, utf-8, iso-2022-jp or euc-jp"},
    {"eol", [](config::Settings& s, std::string_view v) { return config::setLineEnd(s.text, v); },
     "lf or crlf"},
    {"ambiguous",
     [](config::Settings& s, std::string_view v) { return config::setAmbiguousWidth(s.text, v); },
     "narrow or wide"},
    {"quote-blanks", setMailSwitch<&config::MailSettings::quoteBlanks>, "on or off"},
    {"join", setMailSwitch<&config::MailSettings::joinLines>, "on or off"},
    {"urls", setMailSwitch<&config::MailSettings::wholeUrls>, "on or off"},
    {"signature", setMailSwitch<&config::MailSettings::signatureBlank>, "on or off"},
    {"kinsoku", [](config::Settings& s, std::string_view v) { return config::setKinsoku(s.mail, v); },
     "legacy or jlreq"},
    {"width", setWidth, "a number of columns from 1 to 32767"},
    {"message",
     [](config::Settings& s, std::string_view v) { return config::setMessageChoice(s.message, v); },
     "on, off or the number of a message in the mbox"},
    {"attribution", setAttributionOption, "a template"},
    {"quote-signature", setQuoteSignature, "on or off"},
};

// Options that take no value: questions (a text instead of a run), the
// filter modes and --strict.
bool isFlag(std::string_view name) {
  for (std::string_view flag : {"help", "version", "pre", "post", "reflow", "strict"}) {
    if (name == flag) return true;
  }
  return false;
}

const Known* known(std::string_view name) {
  for (const Known& k : kKnown) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

}  // namespace

std::vector<LongOption> takeLongOptions(Program& program) {
  std::vector<LongOption> options;
  std::vector<std::string> params{program.params[0]};
  std::vector<std::string> hostParams{program.hostParams[0]};
  bool ended = false;
  for (std::size_t i = 1; i < program.params.size(); ++i) {
    const std::string& p = program.params[i];
    if (ended || p.rfind("--", 0) != 0) {
      params.push_back(p);
      hostParams.push_back(program.hostParams[i]);
      continue;
    }
    if (p == "--") {
      ended = true;
      continue;
    }
    std::size_t eq = p.find('=');
    LongOption option{p.substr(2, eq == std::string::npos ? std::string::npos : eq - 2),
                      eq == std::string::npos ? std::string() : p.substr(eq + 1)};
    const Known* k = known(option.name);
    const platform::Console& console = program.session.console;
    if (isFlag(option.name)) {
      if (eq == std::string::npos) {
        options.push_back(std::move(option));
        continue;
      }
      io::printMessage(console, "quillo: --" + option.name + " takes no value");
      throw ProgramExit{1};
    }
    if (k == nullptr) {
      io::printMessage(console, "quillo: unknown option: " + p);
      throw ProgramExit{1};
    }
    config::Settings probe;
    if (!k->set(probe, option.value)) {
      io::printMessage(console, "quillo: --" + option.name + " takes " + std::string(k->values));
      throw ProgramExit{1};
    }
    options.push_back(std::move(option));
  }
  program.params = std::move(params);
  program.hostParams = std::move(hostParams);
  return options;
}

void applyLongOptions(const std::vector<LongOption>& options, config::Settings& settings) {
  for (const LongOption& option : options) {
    if (const Known* k = known(option.name)) k->set(settings, option.value);
  }
}

bool asks(const std::vector<LongOption>& options, std::string_view name) {
  for (const LongOption& option : options) {
    if (option.name == name) return true;
  }
  return false;
}

}  // namespace quillo::driver
