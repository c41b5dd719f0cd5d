// The program-wide settings: eight formatting variables (changeable in
// mid-run by "@setv(") and five file-name extensions, their built-in
// defaults, and the extension check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo::config {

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

struct Settings {
  FormatSettings format;
  ExtensionSettings extensions;
};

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
inline std::string storedExtension(std::string_view value) {
  return std::string(value.substr(0, kExtensionCapacity));
}

}  // namespace quillo::config
