/*
 * Pins how parseDirectiveArgs splits a directive token into its name and arguments, with a comma
 * as separator and a single quote as quoting character. A table covers the splitting rules, and a
 * second test covers long and numerous arguments.
 */
#include "text/arg_list.h"

#include <gtest/gtest.h>

namespace quillo::text {
namespace {

using Args = std::vector<std::string>;

TEST(ParseDirectiveArgs, ArgumentTable) {
  struct Case {
    const char* token;
    Args args;
  };
  // An empty last argument is dropped, but only one: "(=,)" gives one argument and "(,,)" two.
  // Single quotes shield commas and stay in the argument, double quotes do not shield, and blanks
  // are kept. The last ")" closes the group, so "(a)b)yz" gives "a)b".
  const Case cases[] = {
      {"@sep()", {}},
      {"@sep(=)", {"="}},
      {"@sep(=,abc,c,20)", {"=", "abc", "c", "20"}},
      {"@sep(,abc)", {"", "abc"}},
      {"@sep(=,)", {"="}},
      {"@sep(,)", {""}},
      {"@sep(,,)", {"", ""}},
      {"@sep(=,,t)", {"=", "", "t"}},
      {"@sep(=,'a,b',t)", {"=", "'a,b'", "t"}},
      {"@sep(=,\"a,b\",t)", {"=", "\"a", "b\"", "t"}},
      {"@setv(refs,'> ')", {"refs", "'> '"}},
      {"@setv( rp , 60 )", {" rp ", " 60 "}},
      {"@sep(=,'ab,c)", {"=", "'ab,c"}},
      {"@sep(')',x)", {"')'", "x"}},
      {"@x(x'a,b'y,z)", {"x'a,b'y", "z"}},
      {"@x(a)b)yz", {"a)b"}},
      // A group the line ended before its ")" takes the whole rest.
      {"@setv(rp,60", {"rp", "60"}},
  };
  for (const Case& c : cases) {
    ArgList list = parseDirectiveArgs(c.token, ',', '\'');
    EXPECT_EQ(list.args, c.args) << c.token;
    EXPECT_EQ(argCount(list), c.args.size()) << c.token;
  }
  EXPECT_EQ(parseDirectiveArgs("@sep(=,abc)", ',', '\'').name, "@sep");
}

TEST(ParseDirectiveArgs, LongArgumentsAreKeptWhole) {
  std::string text(400, 'x');
  ArgList list = parseDirectiveArgs("@setv(refs," + text + ")", ',', '\'');
  ASSERT_EQ(argCount(list), 2u);
  EXPECT_EQ(argAt(list, 1), text);
  std::string many = "@sep(";
  // 300 commas separate 301 empty arguments; the last is dropped, which leaves 300.
  for (int i = 0; i < 300; ++i) many += ",";
  EXPECT_EQ(argCount(parseDirectiveArgs(many + ")", ',', '\'')), 300u);
}

}  // namespace
}  // namespace quillo::text
