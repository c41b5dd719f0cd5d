#include "platform/language.h"

#include <langinfo.h>
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"

namespace quillo::platform {
namespace {

constexpr const char* kDomain = "quillo";

// Catalogs are looked up: the locale is neither C nor POSIX.
bool translating = false;

// The C and POSIX locales speak the program's own Japanese, whatever their
// codeset (C.UTF-8 too, which gettext would otherwise let LANGUAGE steer).
bool isPlainLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("POSIX.");
}

bool holdsCatalogs(const std::string& directory) {
  return ::access((directory + "/en/LC_MESSAGES/quillo.mo").c_str(), R_OK) == 0;
}

// The build tree keeps its catalogs in "locale" beside the executable; an
// installed program finds them relative to its own directory, wherever the
// tree was installed.
std::string catalogDirectory(const std::string& programPath) {
  std::size_t slash = programPath.rfind('/');
  if (slash != std::string::npos) {
    std::string directory = programPath.substr(0, slash + 1);
    for (const std::string& candidate : {directory + "locale", directory + QUILLO_LOCALEDIR_FROM_BIN}) {
      if (holdsCatalogs(candidate)) return candidate;
    }
  }
  return QUILLO_LOCALEDIR;
}

bool isShiftJisCodeset(std::string_view codeset) {
  return codeset == "SHIFT_JIS" || codeset == "SJIS" || codeset == "CP932" || codeset == "WINDOWS-31J";
}

}  // namespace

void setUpLocale(const std::string& programPath) {
  std::setlocale(LC_CTYPE, "");
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (messages == nullptr || isPlainLocale(messages)) return;
  // A msgid that no catalog of the languages asked for holds would come out
  // in Japanese: English follows them, as the language of last resort. The
  // system's catalogs (strerror) see the same list, so its reasons keep the
  // locale's language.
  const char* asked = std::getenv("LANGUAGE");
  std::string languages = asked != nullptr && *asked != '\0' ? asked : messages;
  languages += ":en";
  ::setenv("LANGUAGE", languages.c_str(), 1);
  ::bindtextdomain(kDomain, catalogDirectory(programPath).c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  translating = true;
}

std::string localeCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

std::string_view translated(std::string_view msgid) {
  if (!translating) return msgid;
  return ::dgettext(kDomain, msgid.data());
}

std::string systemReason(int error) {
  std::string reason = std::strerror(error);
  if (isAscii(reason)) return reason;
  std::string codeset = localeCodeset();
  if (codeset == "UTF-8") return reason;
  if (isShiftJisCodeset(codeset)) return sjisToUtf8(reason).value_or(reason);
  StreamConverter conv("UTF-8", codeset.c_str());
  std::string utf8;
  convertAppend(conv, reason, utf8, "?", nullptr, nullptr, true);
  return utf8;
}

bool localeIsShiftJis() { return isShiftJisCodeset(localeCodeset()); }

}  // namespace quillo::platform
