// The usage texts, each paragraph a msgid whose lines end in LF (io's
// printText writes them in the locale's encoding and line end). "-h" and
// the other usage switches print the traditional usage text, with the
// directives; "--help" the options, as GNU programs print them.
#pragma once

#include <array>
#include <string_view>

#include "io/messages.h"

namespace quillo::driver {

// The traditional usage text: its three paragraphs, an empty line between.
inline constexpr std::array<std::string_view, 3> kUsageText = {
    N_("quillo.exe (ver 2.04) 概略説明\n"
       "このプログラムはメールを受け取ったときの返答メールを書くときの前処理および後\n"
       "処理をするためのものです。\n"),
    N_("quillo [-fformatfile / -ini / -ini:inifile] filename\n"
       "    filename の拡張子で前処理か後処理かの選択を行う。\n"
       "    -fformatfile : formatfile の指定で処理を行う。\n"
       "    -ini         : プログラムディレクトリの quillow.ini の指定で処理を行う\n"
       "    -ini:inifile : inifile の ini ファイルの指定で処理を行う。\n"),
    N_("後処理時の埋め込みコマンド解説\n"
       "    @~num : num 個の引用文字を先頭に付ける。\n"
       "    @i+   : インデントを行う。\n"
       "    @i-   : インデントを戻す。\n"
       "    @n    : 番号を付ける。\n"
       "    @nc   : 番号クリア。\n"
       "    @nop  : このコマンドではさまれた部分は整形しない。\n"
       "    @incn(filename) : filename のファイルを無整形でインクルードする。\n"
       "    @incl(filename) : filename のファイルを整形インクルードする。\n"
       "    @sep  : セパレーター挿入。\n"
       "    @sep([chr],[str],[pos],[cnt])\n"
       "        chr : セパレーター文字（半角１文字）\n"
       "        str : セパレーターに埋め込む文字列\n"
       "        pos : 文字列の場所（C/center, T/top, B/bottm）\n"
       "        cnt : セパレータ文字数（文字列含む）\n"
       "    @setv(sv,val) : sv に val 値を設定、以降その値で整形を行う。\n"
       "        sv には以下の変数を指定します。\n"
       "          inds : インデント空白数\n"
       "          tabs : タブ展開数\n"
       "          rp   : 改行開始位置\n"
       "          rpa  : 改行許容＋\n"
       "          rpm  : 改行許容－\n"
       "          refs : 参照文字\n"
       "          rs   : 行頭禁則文字\n"
       "          re   : 行末禁則文字\n"
       "        val には値を設定、もとの設定に戻すときは org を指定する。\n"),
};

// "--help": its paragraphs in turn; the last names the version (%s).
inline constexpr std::array<std::string_view, 9> kHelpText = {
    // TRANSLATORS: the synopsis; keep the option names and "-" as they are.
    N_("使い方: quillo [オプション]... ファイル\n"
       "  または: quillo [オプション]... --pre|--post|--reflow [ファイル|-]\n"),
    N_("日本語メールの返信を、禁則処理をして整形します。拡張子が .txt のファイル\n"
       "（受け取ったメール）からは返信テキスト .out を、.mpp のファイル（書き終えた\n"
       "返信テキスト）からは送信するメール .txt とエラーログ .err を作ります。\n"
       "フィルタ（--pre、--post、--reflow）は、指定したファイル（- か省略のときは\n"
       "標準入力）を読み、結果を標準出力に書きます。\n"),
    N_("\n"
       "設定ファイル（ファイル名の前にどれか一つ）:\n"
       "  -fファイル      書式ファイル（キーは日本語）を読む\n"
       "  -ini            プログラムのディレクトリか ~/.config/quillo/ の quillow.ini\n"
       "                    を読む\n"
       "  -ini:ファイル   ini ファイルを読む（名前にドットが無ければ .INI を足す）\n"),
    N_("\n"
       "フィルタ:\n"
       "      --pre                    受け取ったメールを前処理して標準出力に書く\n"
       "      --post                   返信テキストを後処理して標準出力に書く\n"
       "      --reflow                 メールの一部を、各行の引用の深さを保ったまま\n"
       "                                 詰め直す（エディタから使う）\n"),
    N_("\n"
       "保存したメール（前処理）:\n"
       "      --message[=on|off|N]     保存したメール（.eml、mbox）を本文から読む\n"
       "                                 （--pre では on、N は mbox の何通目か）\n"
       "      --attribution=ひな形     引用の前に書く前書きのひな形（空なら書かない）\n"
       "      --quote-signature[=on|off]\n"
       "                               送り手の署名も引用する\n"),
    N_("\n"
       "整形の設定（--quote-blanks から --line-break までの六つは、ファイルの処理\n"
       "では off、フィルタでは on と jlreq と unicode が既定）:\n"
       "      --width=N                N 桁で折り返す（設定の rp と同じ）\n"
       "      --quote-blanks[=on|off]  引用記号の後ろの空白一つも引用記号として数える\n"
       "      --join[=on|off]          送り手が折り返した行をつないでから詰める\n"
       "      --urls[=on|off]          URL とメールアドレスを途中で折り返さない\n"
       "      --signature[=on|off]     署名区切り「-- 」の空白を残す\n"
       "      --kinsoku=legacy|jlreq   禁則文字の組（従来の組か、JLREQ の分類）\n"
       "      --line-break=tokens|unicode\n"
       "                               改行してよい位置（従来の字句の切れ目か、\n"
       "                                 UAX #14 と日本語の厳格な規則）\n"
       "      --encoding=名前          入力の文字コード（auto、shift_jis、utf-8、\n"
       "                                 iso-2022-jp、euc-jp）\n"
       "      --eol=lf|crlf            Shift-JIS 以外で書く出力の改行コード\n"
       "      --ambiguous=narrow|wide  幅が曖昧な文字の桁数（1 か 2）\n"
       "      --strict                 何か報告したときは終了コード 204 で終わる\n"),
    N_("\n"
       "      --help                   この使い方を表示して終わる\n"
       "      --version                バージョンを表示して終わる\n"
       "      --                       オプションの終わり（後ろはすべてファイル名）\n"
       "\n"
       "-h、-H、/h、/H、?、-?、/? を付けるか、何も付けずに起動すると、従来の使い方\n"
       "（指示の一覧つき）を表示します。\n"),
    N_("\n"
       "終了コード: 0 正常終了、1 パラメータかオプションの誤り、2 拡張子の重複、\n"
       "3 ファイルが開けない、4 拡張子で処理が決まらない、203 メモリ不足、\n"
       "204 --strict のもとで報告あり。読み書きに失敗したときはその errno の値\n"
       "（1 から 4 は 5）。\n"),
    // TRANSLATORS: %s is the version.
    N_("\n"
       "quillo %s。詳しくはマニュアルページ quillo(1) を参照してください。\n"),
};

}  // namespace quillo::driver
