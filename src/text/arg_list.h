// Directive argument lists: "@name(a,b,...)" split into the name and the
// arguments between the parentheses. A separator inside a stretch opened by
// the quote byte does not split; arguments keep their blanks and quotes.
// A group whose ")" is missing takes the whole rest after "(" as its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo::text {

struct ArgList {
  std::string name;
  std::vector<std::string> args;
};

ArgList parseDirectiveArgs(std::string_view text, char separator, char quote);

inline std::size_t argCount(const ArgList& list) { return list.args.size(); }
// i counts from 0 and lies below argCount.
inline const std::string& argAt(const ArgList& list, std::size_t i) { return list.args[i]; }

}  // namespace quillo::text
