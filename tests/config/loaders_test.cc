/*
 * Loads small configuration texts and checks the settings that result. A helper writes the bytes
 * to a file in a fresh workspace and reads them with the format file loader or the ini file
 * loader, which use different key names for the same settings. Results are compared with literal
 * values or with what loadDefaults gives, so changing a default breaks several tests at once.
 * Clashing extensions come back as flags beside the settings and do not stop the load.
 */
#include "config/loaders.h"

#include <gtest/gtest.h>

#include "io/session.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::config {
namespace {

using testing::sj;
using testing::Workspace;

// The workspace and session last only for this call, so the result must stand without them. The
// file is named cfg either way: the format argument picks the loader, not the name.
LoadedSettings loadIni(const std::string& bytes, bool format = false) {
  Workspace ws;
  ws.write("cfg", bytes);
  io::Session session = io::makeSession(platform::Console{}, ws.dir);
  return format ? loadFormatFile(session, "cfg") : loadIniFile(session, "cfg");
}

TEST(Loaders, DefaultsWhenNothingIsSet) {
  Settings defaults;
  loadDefaults(defaults);
  EXPECT_EQ(defaults.format.refs, ">");
  EXPECT_EQ(defaults.format.rp, 71);
  EXPECT_EQ(defaults.format.rs.size(), 77u);
  // Sizes count Shift-JIS bytes: ten two-byte characters and six one-byte ones, the half-width
  // bracket among them, make 20 + 6 = 26.
  EXPECT_EQ(defaults.format.re.size(), 26u);
  EXPECT_EQ(defaults.format.re, sj("（「｛【〔《『〝([{｢＜<\\￥"));
  LoadedSettings l = loadIni("");
  EXPECT_EQ(l.settings.format, defaults.format);
  EXPECT_EQ(l.settings.extensions, defaults.extensions);
}

// A file sets the keys it names and no others, whatever its encoding: the
// strings it leaves alone (the kinsoku lists, the quote mark) keep their
// defaults in every run's encoding.
TEST(Loaders, AFileInAnyEncodingKeepsTheDefaultsItDoesNotSet) {
  Settings defaults;
  loadDefaults(defaults);
  const std::string formatFile = "タブ展開=4\n";  // sets the tab width only
  const std::string iniFile = "[日本語の節]\nTabExpandSpace=4\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool format;
  };
  // In the ISO-2022-JP rows ESC $ B starts two-byte Japanese and ESC ( B returns to ASCII, so the
  // loader has to recognise a name written wholly in 7-bit bytes.
  const Case cases[] = {
      {"format file, Shift-JIS", sj(formatFile), true},
      {"format file, UTF-8", formatFile, true},
      {"format file, ISO-2022-JP", "\x1B$B%?%VE83+\x1B(B=4\n", true},
      {"ini file, Shift-JIS", sj(iniFile), false},
      {"ini file, UTF-8", iniFile, false},
      {"ini file, ISO-2022-JP", "[\x1B$BF|K\\8l\x1B(B]\nTabExpandSpace=4\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedSettings l = loadIni(c.bytes, c.format);
    ASSERT_TRUE(l.found);
    EXPECT_EQ(l.settings.format.tabs, 4);
    for (io::TextEncoding run : {io::TextEncoding::ShiftJis, io::TextEncoding::Utf8}) {
      // Both sides go through runTextFor, so the strings are compared in the encoding a run would
      // use, not as the settings store them.
      RunText loaded = runTextFor(l.settings, run, "\n");
      RunText expected = runTextFor(defaults, run, "\n");
      EXPECT_EQ(loaded.format.rs, expected.format.rs);
      EXPECT_EQ(loaded.format.re, expected.format.re);
      EXPECT_EQ(loaded.format.refs, expected.format.refs);
    }
  }
}

TEST(Loaders, ReturnTwoAndTheTolerances) {
  struct Case {
    std::string ini;
    std::int16_t rp, rpa, rpm;
  };
  // Return2 is a column, and both tolerances are its distance from Return1: 70 - 60 = 10. Alone it
  // is measured from the default 71, giving -1. Once ReturnRimA is set Return2 no longer counts,
  // so rpm is the default 6, not 10. A value that is no number leaves the default, and 70000 wraps
  // in 16 bits to 70000 - 65536 = 4464.
  const Case cases[] = {
      {"Return1=60\nReturn2=70\n", 60, 10, 10},
      {"Return2=70\nReturn1=60\n", 60, 10, 10},  // order of lines does not matter
      {"Return1=60\nReturn2=70\nReturnRimA=3\n", 60, 3, 6},
      {"ReturnRimM=2\n", 71, 6, 6},
      {"ReturnRimA=2\nReturnRimM=1\n", 71, 2, 1},
      {"Return2=70\n", 71, -1, -1},
      {"Return2=abc\n", 71, 6, 6},
      {"Return1=abc\n", 71, 6, 6},
      {"Return1=-5\n", -5, 6, 6},
      {"Return1=70000\n", 4464, 6, 6},
  };
  for (const Case& c : cases) {
    LoadedSettings l = loadIni(c.ini);
    EXPECT_EQ(l.settings.format.rp, c.rp) << c.ini;
    EXPECT_EQ(l.settings.format.rpa, c.rpa) << c.ini;
    EXPECT_EQ(l.settings.format.rpm, c.rpm) << c.ini;
  }
}

TEST(Loaders, IniKeys) {
  // The blank after | is trimmed, .TEXT is cut to the four characters .TEX, and RPL is kept
  // without a dot.
  LoadedSettings l = loadIni(
      "[format]\nRefer=| \nLineHeaderBoundary=abc\nLineFooterBoundary=(\nTabExpandSpace=8\n"
      "IndentSpace=2\n[ext]\nPriFileInExt=.TEXT\nPriFileOutExt=RPL\nPostFileInExt=.MP\n"
      "PostFileOutExt=.SND\nErrorFileOutExt=.LOG\n");
  EXPECT_FALSE(l.clash.any());
  EXPECT_EQ(l.settings.format.refs, "|");
  EXPECT_EQ(l.settings.format.rs, "abc");
  EXPECT_EQ(l.settings.format.re, "(");
  EXPECT_EQ(l.settings.format.tabs, 8);
  EXPECT_EQ(l.settings.format.inds, 2);
  EXPECT_EQ(l.settings.extensions, (ExtensionSettings{".TEX", "RPL", ".MP", ".SND", ".LOG"}));
  // An empty value and a key with no equals sign both clear the quote mark; neither falls back to
  // the default.
  EXPECT_EQ(loadIni("Refer=\n").settings.format.refs, "");
  EXPECT_EQ(loadIni("Refer\n").settings.format.refs, "");
}

TEST(Loaders, FormatFileKeysAreJapanese) {
  std::string fmt =
      sj("* 書式ファイル\n引用文字=>>\n改行開始桁=60\n強制改行桁=66\nタブ展開=8\nインデント=2\n"
         "行頭禁則文字=。、\n行末禁則文字=「\n受領メール変換前拡張子=.RCV\n受領メール変換後拡張子=.RPL\n"
         "送付メール変換前拡張子=.DRF\n送付メール変換後拡張子=.SND\nエラーログ出力拡張子=.LOG\n");
  LoadedSettings l = loadIni(fmt, true);
  EXPECT_FALSE(l.clash.any());
  // The forced break column 66 less the break column 60 gives 6 for both tolerances.
  FormatSettings expected{">>", 60, 6, 6, sj("。、"), sj("「"), 8, 2};
  EXPECT_EQ(l.settings.format, expected);
  EXPECT_EQ(l.settings.extensions, (ExtensionSettings{".RCV", ".RPL", ".DRF", ".SND", ".LOG"}));
  LoadedSettings margins = loadIni(sj("改行許容＋=3\n改行許容－=2\n"), true);
  EXPECT_EQ(margins.settings.format.rpa, 3);
  EXPECT_EQ(margins.settings.format.rpm, 2);
  // The keys of the other table mean nothing.
  LoadedSettings other = loadIni("Return1=60\n", true);
  EXPECT_EQ(other.settings.format.rp, 71);
  EXPECT_EQ(loadIni(sj("改行開始桁=60\n")).settings.format.rp, 71);
}

TEST(Loaders, ClashingExtensions) {
  struct Case {
    std::string ini;
    bool pri, post, in;
  };
  // The default received input and sent output extensions are both .TXT, so the single line
  // PostFileInExt=.TXT raises post and in together.
  const Case cases[] = {
      {"PriFileOutExt=.TXT\n", true, false, false},
      {"PostFileInExt=.TXT\n", false, true, true},
      {"PriFileOutExt=.TXT\nPostFileInExt=.TXT\n", true, true, true},
      {"PriFileOutExt=.txt\n", false, false, false},  // compared byte for byte
  };
  for (const Case& c : cases) {
    ExtensionClash clash = loadIni(c.ini).clash;
    EXPECT_EQ(clash.pri, c.pri) << c.ini;
    EXPECT_EQ(clash.post, c.post) << c.ini;
    EXPECT_EQ(clash.in, c.in) << c.ini;
  }
  EXPECT_TRUE(loadIni(sj("受領メール変換後拡張子=.TXT\n"), true).clash.pri);
}

}  // namespace
}  // namespace quillo::config
