// One line through the filler three ways that must agree byte for byte:
// the fast ways (plain runs, jumps) against token by token, and a line
// read in pieces against the whole line (the input repeated to a length
// that takes several pieces), by the tokens or at UAX #14's opportunities.
// The settings and the piece sizes come from the front of the input.
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "fuzz_support.h"
#include "platform/encoding.h"
#include "postprocess/filler.h"

using namespace quillo;

namespace {

struct Run {
  const postprocess::LinePrefixes& prefixes;
  const config::FormatSettings& format;
  postprocess::KinsokuTables& tables;
  bool wholeUrls;
  bool unicodeBreaks;
};

void take(void* context, std::string_view line, std::string_view more, std::size_t columns, bool early) {
  auto& out = *static_cast<std::string*>(context);
  out.append(line).append(more).append(" ").append(std::to_string(columns)).append(early ? "!\n" : "\n");
}

std::string whole(const Run& r, std::string_view line, bool fastPaths) {
  postprocess::FillScratch scratch;
  scratch.fastPaths = fastPaths;
  std::string out;
  postprocess::fillText(line, r.prefixes, r.format, r.tables, scratch, postprocess::LineSink{&out, take},
                        r.wholeUrls, r.unicodeBreaks);
  return out;
}

// The line, a piece of the size the input gives at a time.
struct Pieces {
  std::string_view rest;
  const std::string& sizes;
  std::size_t taken = 0;
};

std::string_view nextPiece(void* context, bool& ended) {
  auto& p = *static_cast<Pieces*>(context);
  unsigned char size = p.sizes.empty() ? 0 : static_cast<unsigned char>(p.sizes[p.taken++ % p.sizes.size()]);
  std::string_view piece = p.rest.substr(0, 64 + std::size_t{size} * 97);
  p.rest.remove_prefix(piece.size());
  ended = p.rest.empty();
  return piece;
}

std::string inPieces(const Run& r, std::string_view line, const std::string& sizes) {
  postprocess::FillScratch scratch;
  std::string out, kept;
  Pieces pieces{line, sizes};
  bool ended = false;
  std::string_view first = nextPiece(&pieces, ended);
  if (ended) return whole(r, line, true);  // one piece is the whole line
  postprocess::fillInPieces(first, postprocess::LinePieces{&pieces, nextPiece}, kept, r.prefixes, r.format,
                            r.tables, scratch, postprocess::LineSink{&out, take}, r.wholeUrls,
                            r.unicodeBreaks);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  config::Settings s;
  config::loadDefaults(s);
  s.format.rp = static_cast<std::int16_t>(1 + in.byte() % 120);
  s.format.tabs = static_cast<std::int16_t>(in.byte() % 10);
  unsigned char options = in.byte();
  text::CharModel model = (options & 1) != 0 ? text::CharModel{text::CharSet::Utf8} : text::CharModel{};
  // The default lists, in the line's encoding, or lists of the input's own.
  auto list = [&](const std::string& sjis, bool given) {
    if (!given) return in.text(8);
    return model.isUtf8() ? platform::sjisToUtf8(sjis).value_or(std::string()) : sjis;
  };
  std::string rs = list(s.format.rs, (options & 2) != 0);
  std::string re = list(s.format.re, (options & 4) != 0);
  postprocess::KinsokuTables tables;
  postprocess::useLists(tables, rs, re, model);
  postprocess::LinePrefixes prefixes;
  postprocess::setLinePrefixes(prefixes, s.format, static_cast<std::int16_t>(options >> 4 & 1),
                               static_cast<std::int16_t>(options >> 5 & 3), false, 0);
  std::string sizes = in.text(16);
  std::string_view line = in.data;
  if (line.find_first_of("\r\n") != std::string_view::npos) return 0;  // one line
  Run r{prefixes, s.format, tables, (options & 8) != 0, (options & 0x80) != 0};
  if (whole(r, line, true) != whole(r, line, false)) __builtin_trap();
  if (line.empty()) return 0;
  std::string longLine;
  while (longLine.size() < 3 * postprocess::kPieceMargin) longLine.append(line);
  if (inPieces(r, longLine, sizes) != whole(r, longLine, true)) __builtin_trap();
  return 0;
}
