/*
 * Splits a directive into its name and raw arguments in one forward scan, copying each piece.
 */
#include "text/arg_list.h"

namespace quillo::text {

ArgList parseDirectiveArgs(std::string_view text, char separator, char quote) {
  ArgList list;
  std::string_view argText = text;
  std::size_t open = text.find('(');
  // Without "(" the name stays empty and the whole text is arguments.
  if (open != std::string_view::npos) {
    list.name.assign(text.substr(0, open));
    std::string_view rest = text.substr(open + 1);
    std::size_t close = rest.rfind(')');
    argText = close == std::string_view::npos ? rest : rest.substr(0, close);
  }
  while (!argText.empty()) {
    std::size_t i = 0;
    bool ended = false;
    while (i < argText.size()) {
      char c = argText[i];
      if (c == separator) {
        ended = true;
        break;
      }
      if (c == quote) {
        std::size_t closing = argText.find(quote, i + 1);
        // An unclosed quote swallows the rest, separators included.
        i = closing == std::string_view::npos ? argText.size() : closing + 1;
        continue;
      }
      ++i;
    }
    list.args.emplace_back(argText.substr(0, i));
    // A separator at the very end adds no empty argument: "a,,b," gives "a", "" and "b".
    argText = ended ? argText.substr(i + 1) : std::string_view{};
  }
  return list;
}

}  // namespace quillo::text
