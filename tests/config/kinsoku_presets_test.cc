// The jlreq preset and the sample files that spell its lists out.
#include "config/kinsoku_presets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "config/loaders.h"
#include "support/workspace.h"

namespace quillo::config {
namespace {

// Cuts the text with text::nextChar until it returns an empty view, then sorts the pieces. Order
// is lost but repeats are kept, so a character listed twice does not equal one listed once.
std::vector<std::string> sortedCharacters(std::string_view s) {
  std::vector<std::string> out;
  std::size_t at = 0;
  const text::CharModel utf8{text::CharSet::Utf8};
  for (std::string_view c; !(c = text::nextChar(s, at, utf8)).empty();) out.emplace_back(c);
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string example(const std::string& name) {
  std::ifstream f(std::string(QUILLO_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(KinsokuPresets, TheSampleFilesHoldThePresetsLists) {
  testing::Workspace ws;
  io::Session session = io::makeSession({}, ws.dir);
  Settings preset;
  loadDefaults(preset);
  // The preset is the one change to the defaults, so the lists in expected follow from it.
  preset.mail.kinsoku = KinsokuPreset::Jlreq;
  RunText expected = runTextFor(preset, io::TextEncoding::Utf8, "\n");
  for (const char* name : {"jlreq.dat", "jlreq.ini"}) {
    // The session is rooted at the workspace, so the sample is copied there and loaded by its bare
    // name.
    ws.write(name, example(name));
    LoadedSettings loaded = std::string(name).ends_with(".dat")
                                ? loadFormatFile(session, platform::FileName(name))
                                : loadIniFile(session, platform::FileName(name));
    ASSERT_TRUE(loaded.found) << name;
    RunText run = runTextFor(loaded.settings, io::TextEncoding::Utf8, "\n");
    EXPECT_EQ(sortedCharacters(run.format.rs), sortedCharacters(expected.format.rs)) << name;
    EXPECT_EQ(sortedCharacters(run.format.re), sortedCharacters(expected.format.re)) << name;
  }
  // Capitals and small letters both match; an unknown name gives nullopt, not a default preset.
  EXPECT_EQ(kinsokuPresetNamed("JLREQ"), KinsokuPreset::Jlreq);
  EXPECT_EQ(kinsokuPresetNamed("legacy"), KinsokuPreset::Legacy);
  EXPECT_EQ(kinsokuPresetNamed("strict"), std::nullopt);
}

}  // namespace
}  // namespace quillo::config
