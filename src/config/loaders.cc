/*
 * Fills a Settings from a format file or an ini file. Both go through the same load, which differs
 * only in the comment character and the table of key names. It sets the defaults, reads the file
 * into a key list, and lets the keys that are present override their fields. Some steps depend on
 * earlier ones: the default strings are converted before the file's own are stored, and Return1 is
 * applied before Return2. Extension clashes are looked for last, on the finished set.
 */
#include "config/loaders.h"

#include <array>
#include <utility>

#include "config/key_value_file.h"
#include "platform/encoding.h"
#include "text/strings.h"

namespace quillo::config {
namespace {

using KeyTable = std::array<std::string_view, 25>;

// Both tables list the keys in the order they are consulted.
constexpr KeyTable kFormatKeys = {
    "\x88\xF8\x97p\x95\xB6\x8E\x9A",    // 引用文字
    "\x89\xFC\x8Ds\x8AJ\x8En\x8C\x85",  // 改行開始桁
    "\x89\xFC\x8Ds\x8B\x96\x97"
    "e\x81{",  // 改行許容＋
    "\x89\xFC\x8Ds\x8B\x96\x97"
    "e\x81|",                                         // 改行許容－
    "\x8B\xAD\x90\xA7\x89\xFC\x8Ds\x8C\x85",          // 強制改行桁
    "\x8Ds\x93\xAA\x8B\xD6\x91\xA5\x95\xB6\x8E\x9A",  // 行頭禁則文字
    "\x8Ds\x96\x96\x8B\xD6\x91\xA5\x95\xB6\x8E\x9A",  // 行末禁則文字
    "\x83^\x83u\x93W\x8AJ",                           // タブ展開
    "\x83"
    "C\x83\x93\x83"
    "f\x83\x93\x83g",                                                                // インデント
    "\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq",  // 受領メール変換前拡張子
    "\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x8C\xE3\x8Ag\x92\xA3\x8Eq",  // 受領メール変換後拡張子
    "\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq",  // 送付メール変換前拡張子
    "\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x8C\xE3\x8Ag\x92\xA3\x8Eq",  // 送付メール変換後拡張子
    "\x83G\x83\x89\x81[\x83\x8D\x83O\x8Fo\x97\xCD\x8Ag\x92\xA3\x8Eq",  // エラーログ出力拡張子
    "\x95\xB6\x8E\x9A\x83R\x81[\x83h",                                 // 文字コード
    "\x89\xFC\x8Ds\x83R\x81[\x83h",                                    // 改行コード
    "\x9E"
    "B\x96\x86\x95\xB6\x8E\x9A\x95\x9D",  // 曖昧文字幅
    "\x88\xF8\x97p\x8B\xF3\x94\x92",      // 引用空白
    "\x8Ds\x98"
    "A\x8C\x8B",                                 // 行連結
    "URL\x95\xDB\x8E\x9D",                       // URL保持
    "\x8F\x90\x96\xBC\x8B\xE6\x90\xD8\x82\xE8",  // 署名区切り
    "\x8B\xD6\x91\xA5",                          // 禁則
    "\x89\xFC\x8Ds\x8BK\x91\xA5",                // 改行規則
    "\x88\xF8\x97p\x91O\x8F\x91\x82\xAB",        // 引用前書き
    "\x8F\x90\x96\xBC\x88\xF8\x97p",             // 署名引用
};
// Each entry must sit at the same index as its counterpart in kFormatKeys and its enumerator in
// Key, so a new setting is added at the same place in all three. A table with too few names still
// compiles and ends in empty keys.
constexpr KeyTable kIniKeys = {
    "Refer",
    "Return1",
    "ReturnRimA",
    "ReturnRimM",
    "Return2",
    "LineHeaderBoundary",
    "LineFooterBoundary",
    "TabExpandSpace",
    "IndentSpace",
    "PriFileInExt",
    "PriFileOutExt",
    "PostFileInExt",
    "PostFileOutExt",
    "ErrorFileOutExt",
    "Encoding",
    "LineEnd",
    "AmbiguousWidth",
    "QuoteBlanks",
    "JoinLines",
    "WholeUrls",
    "SignatureBlank",
    "Kinsoku",
    "LineBreak",
    "Attribution",
    "QuoteSignature",
};

// Indexes into both key tables. LineEnd (6) is the list of characters barred from the end of a
// line, "LineFooterBoundary" in the ini file, while the ini key spelled "LineEnd" is LineEndKey
// (15), the line terminator.
enum Key {
  Refer,
  Return1,
  RimA,
  RimM,
  Return2,
  LineHead,
  LineEnd,
  Tab,
  Indent,
  PriIn,
  PriOut,
  PostIn,
  PostOut,
  ErrorOut,
  TextEncodingKey,
  LineEndKey,
  AmbiguousKey,
  QuoteBlanksKey,
  JoinLinesKey,
  WholeUrlsKey,
  SignatureBlankKey,
  KinsokuKey,
  LineBreakKey,
  AttributionKey,
  QuoteSignatureKey
};

// A value that does not parse leaves the field alone, so the default stands.
void applyNumber(const KeyValueList& list, std::string_view key, std::int16_t& field) {
  if (!hasKey(list, key)) return;
  text::ParsedNumber n = text::parseNumber(valueOf(list, key));
  if (n.ok) field = text::low16(n.value);
}

// Unlike a number, an empty value counts: "Refer=" sets an empty quote string. The text stays in
// the file's encoding.
void applyText(const KeyValueList& list, std::string_view key, std::string& field) {
  if (!hasKey(list, key)) return;
  field = withinCapacity(valueOf(list, key), modelOfFile(list.encoding));
}

// The key list converts only keys to Shift-JIS, so a value that will become part of a DOS name is
// converted here.
void applyExtension(const KeyValueList& list, std::string_view key, std::string& field) {
  if (!hasKey(list, key)) return;
  std::string value = valueOf(list, key);
  if (list.encoding != io::TextEncoding::ShiftJis) value = platform::hostToDos(value);
  field = storedExtension(value);
}

LoadedSettings load(io::Session& session, const platform::FileName& name, char commentChar,
                    const KeyTable& keys) {
  LoadedSettings loaded;
  Settings& settings = loaded.settings;
  loadDefaults(settings);
  KeyValueList list;
  if (!loadKeyValueFile(session, name, commentChar, '=', list)) return loaded;
  loaded.found = true;
  FormatSettings& f = settings.format;
  // The strings are held in the file's encoding (UTF-8 for any but
  // Shift-JIS): the defaults of those it does not set are converted too.
  bool utf8 = list.encoding != io::TextEncoding::ShiftJis;
  // The built-in strings are Shift-JIS. They are converted before any applyText call, since the
  // file's own strings are already UTF-8 and must not pass through this conversion. The recorded
  // encoding tells runTextFor what to convert from later.
  if (utf8) {
    for (std::string* s : {&f.refs, &f.rs, &f.re}) *s = platform::sjisToUtf8(*s).value_or(std::string());
    settings.text.formatEncoding = io::TextEncoding::Utf8;
  }
  applyText(list, keys[Refer], f.refs);
  applyNumber(list, keys[Return1], f.rp);
  // ReturnRimA takes precedence, and ReturnRimM counts only beside it. Otherwise Return2 is a
  // column measured from the same origin as Return1, and the difference serves for both margins:
  // Return1=70 and Return2=78 give 78 - 70 = 8 for each. With neither key, both take the default
  // of 6.
  if (hasKey(list, keys[RimA])) {
    applyNumber(list, keys[RimA], f.rpa);
    applyNumber(list, keys[RimM], f.rpm);
  } else {
    if (hasKey(list, keys[Return2])) {
      text::ParsedNumber n = text::parseNumber(valueOf(list, keys[Return2]));
      if (n.ok) f.rpa = text::low16(text::low16(n.value) - f.rp);
    }
    f.rpm = f.rpa;
  }
  applyText(list, keys[LineHead], f.rs);
  applyText(list, keys[LineEnd], f.re);
  applyNumber(list, keys[Tab], f.tabs);
  applyNumber(list, keys[Indent], f.inds);
  ExtensionSettings& e = settings.extensions;
  applyExtension(list, keys[PriIn], e.PriFileInExt);
  applyExtension(list, keys[PriOut], e.PriFileOutExt);
  applyExtension(list, keys[PostIn], e.PostFileInExt);
  applyExtension(list, keys[PostOut], e.PostFileOutExt);
  applyExtension(list, keys[ErrorOut], e.ErrorFileOutExt);
  TextSettings& t = settings.text;
  if (hasKey(list, keys[TextEncodingKey])) setEncoding(t, valueOf(list, keys[TextEncodingKey]));
  if (hasKey(list, keys[LineEndKey])) setLineEnd(t, valueOf(list, keys[LineEndKey]));
  if (hasKey(list, keys[AmbiguousKey])) setAmbiguousWidth(t, valueOf(list, keys[AmbiguousKey]));
  MailSettings& m = settings.mail;
  // Records that the key was present, even with an empty value. runTextFor replaces a list with
  // the jlreq one only where this is false.
  m.lineHeadGiven = hasKey(list, keys[LineHead]);
  m.lineEndGiven = hasKey(list, keys[LineEnd]);
  // A further on/off mail setting needs only a row here. An unknown word leaves the optional
  // unset, so mailRulesFor still picks the default that suits the run.
  const std::pair<Key, std::optional<bool> MailSettings::*> switches[] = {
      {QuoteBlanksKey, &MailSettings::quoteBlanks},
      {JoinLinesKey, &MailSettings::joinLines},
      {WholeUrlsKey, &MailSettings::wholeUrls},
      {SignatureBlankKey, &MailSettings::signatureBlank},
  };
  for (const auto& [key, field] : switches) {
    if (hasKey(list, keys[key])) setSwitch(m.*field, valueOf(list, keys[key]));
  }
  if (hasKey(list, keys[KinsokuKey])) setKinsoku(m, valueOf(list, keys[KinsokuKey]));
  if (hasKey(list, keys[LineBreakKey])) setLineBreak(m, valueOf(list, keys[LineBreakKey]));
  MessageSettings& message = settings.message;
  if (hasKey(list, keys[AttributionKey]))
    setAttribution(message, valueOf(list, keys[AttributionKey]), list.encoding);
  // Parsed into a local first and copied only on success, so an unknown word keeps the default,
  // while "QuoteSignature=" with no value turns it on.
  if (hasKey(list, keys[QuoteSignatureKey])) {
    std::optional<bool> quote;
    if (setSwitch(quote, valueOf(list, keys[QuoteSignatureKey]))) message.quoteSignature = *quote;
  }
  // Done after all extensions are applied, because a file that sets just one of them can clash
  // with the default of another.
  loaded.clash = findClash(e);
  return loaded;
}

}  // namespace

LoadedSettings loadFormatFile(io::Session& session, const platform::FileName& name) {
  return load(session, name, '*', kFormatKeys);
}

// Section headings are skipped like comments, so keys from different sections fall into one list
// and the last of equal keys wins.
LoadedSettings loadIniFile(io::Session& session, const platform::FileName& name) {
  return load(session, name, '[', kIniKeys);
}

}  // namespace quillo::config
