// The filler: one input line becomes one or more output lines, each
// starting with its prefix and filled with whole tokens while it stays
// within rp columns (bytes, in Shift-JIS). A token in rs that does not fit is pulled onto the
// ending line; tokens in re are held and go wherever the token after them
// goes. TABs and the full-width space are expanded and trailing blanks
// removed. A function of its inputs: it hands each finished line to a sink,
// and the caller writes, counts and reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "postprocess/kinsoku.h"
#include "text/line_breaks.h"
#include "text/url_span.h"

namespace quillo::postprocess {

// What goes in front of the first output line and of each continuation.
struct LinePrefixes {
  std::string first;
  std::string continuation;
};

// Sets `prefixes` (reusing their buffers) for the formatting state: the
// indentation, then the quote marks or, for a numbered item, its number
// (continuation lines line up under its text). Both quote marks and a
// number: the indentation alone.
void setLinePrefixes(LinePrefixes& prefixes, const config::FormatSettings& format, std::int16_t indentLevel,
                     std::int16_t quoteLevel, bool numbering, std::int16_t itemNumber);

// Receives each finished line (without line end) as `line` followed by
// `more` (a filler hands over text of its input uncopied), its columns,
// and whether it was broken because a token did not fit (rather than ended
// by the end of the input). At UAX #14's opportunities, a line of rp - rpm
// columns or fewer broken before a word no line can hold was not broken
// early; a longer line is not asked about that word.
struct LineSink {
  void* context;
  void (*take)(void* context, std::string_view line, std::string_view more, std::size_t columns,
               bool brokenEarly);
};

// Buffers the filler reuses from line to line.
struct FillScratch {
  std::string building;
  std::string held;
  // For breaks at UAX #14's opportunities: where each token starts, the
  // line's size and columns before each token, and where the line may break.
  std::vector<std::size_t> tokenStarts;
  std::vector<text::UrlSpan> urls;
  std::vector<std::pair<std::size_t, std::size_t>> placed;
  text::LineBreakFinder breaks;
  // False fills every line token by token, the slow way the fast ones
  // (plain runs, jumps, the stop token settled at once) are tested against.
  bool fastPaths = true;
  // A line filled in pieces (fillPiece): the output line begun (in
  // `building`) and what goes with it, from one piece to the next.
  struct Begun {
    std::size_t columns = 0;
    std::size_t bare = 0;  // its size while it held only its prefix
    std::int64_t rp = 0;   // the column it breaks at
    // At UAX #14's opportunities: an ASCII '"' before the kept text opened a pair.
    bool quoteOpen = false;
  } begun;
  std::string saved;
};

// Whether a prefix of `columns` columns leaves the line no room: it is rp
// columns wide or wider. Such a line goes out in one piece, its text
// unbroken after the prefix, since breaking it would give each token a
// line of its own behind the whole prefix.
inline bool prefixFillsLine(std::string_view prefix, std::size_t columns, std::int64_t rp) {
  return !prefix.empty() && static_cast<std::int64_t>(columns) >= rp;
}

// `tables` must describe format.rs and format.re (useLists) in the model
// the line is in. With `wholeUrls`, a URL or mail address (text/url_span.h) is
// one token. With `unicodeBreaks` a line breaks only between tokens where
// UAX #14 (ICU, ja@lb=strict, with the two breaks Japanese typesetters
// allow: text/line_breaks.h) has an opportunity and the kinsoku lists do
// not forbid one; a closing mark that does not fit hangs as always, and a
// word no line holds stands whole on a line of its own.
void fillText(std::string_view line, const LinePrefixes& prefixes, const config::FormatSettings& format,
              KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls = false,
              bool unicodeBreaks = false);

// A long line filled as it is read, giving what fillText gives the whole
// line, by the tokens or (`unicodeBreaks`) at UAX #14's opportunities. A piece
// hands out the output lines that what follows it cannot change, and
// returns where the next must start: `text` then holds the line from the
// first piece's start or a point before the last return value, which is
// `from` in it, to as far as has been read; `resume` for every piece but
// the first, `last` when `text` reaches the line's end (which returns
// text.size()). A line is settled only kPieceMargin bytes or more before
// the end of a piece that is not the last, so pieces should be much
// longer. With `wholeUrls`, a piece must begin where a search for URLs may
// begin (text::lastUrlSearchStart: a URL is told by what stands before
// it); at the opportunities, where the break finder may begin reading too
// (text::lastFreshStart), with the parity of the '"' before it in
// scratch.begun.quoteOpen. fillInPieces does so.
//
//   std::size_t from = fillPiece(piece, 0, false, false, ...);
//   // keep piece[from, ...), read more behind it, then
//   from = fillPiece(kept, 0, true, atEnd, ...);
inline constexpr std::size_t kPieceMargin = 4096;
std::size_t fillPiece(std::string_view text, std::size_t from, bool resume, bool last,
                      const LinePrefixes& prefixes, const config::FormatSettings& format,
                      KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls = false,
                      bool unicodeBreaks = false);

// The pieces of a line after its first, in turn: each with whether the
// line ends with it.
struct LinePieces {
  void* context;
  std::string_view (*next)(void* context, bool& ended);
};

// Fills a line that `first` begins (not all of it) and `more` goes on with,
// by fillPiece, holding in `kept` only what the next piece needs; `first`
// is copied before `more` is asked (it may view what `more` reads into).
void fillInPieces(std::string_view first, LinePieces more, std::string& kept, const LinePrefixes& prefixes,
                  const config::FormatSettings& format, KinsokuTables& tables, FillScratch& scratch,
                  LineSink sink, bool wholeUrls = false, bool unicodeBreaks = false);

// Appends the text that `token` becomes at `column` into the line, and
// returns its columns: a full-width space gives two spaces, a TAB the
// spaces to the next multiple of tabs (one space when tabs is below 1);
// anything else itself. `columns` is the token's own width, when the
// caller has measured it already.
inline constexpr std::size_t kUnmeasured = static_cast<std::size_t>(-1);
std::size_t appendExpanded(std::string& out, std::string_view token, std::size_t column, std::int16_t tabs,
                           const text::CharModel& model = {}, std::size_t columns = kUnmeasured);

}  // namespace quillo::postprocess
