/*
 * Carries out "@setv" by finding the name in one of two tables and writing the field of run.format
 * that the entry points to. run.configured is only read, as the source for "org". Numbers are
 * looked up before texts and a match ends the search, so only a name in neither table reaches the
 * last report.
 */
#include "postprocess/set_variable.h"

#include "postprocess/messages.h"
#include "postprocess/reporter.h"
#include "text/arg_list.h"
#include "text/sjis.h"
#include "text/strings.h"

namespace quillo::postprocess {
namespace {

struct NumberVariable {
  std::string_view name;
  std::int16_t config::FormatSettings::*field;
  std::string_view message;
};
struct TextVariable {
  std::string_view name;
  std::string config::FormatSettings::*field;
};

// Names stay in lower case here, because sv is lowered before it is compared.
constexpr NumberVariable kNumbers[] = {
    {"inds", &config::FormatSettings::inds, kSetvInds},
    {"tabs", &config::FormatSettings::tabs, kSetvTabs},
    {"rp", &config::FormatSettings::rp, kSetvRp},
    {"rpa", &config::FormatSettings::rpa, kSetvRpTolerance},
    {"rpm", &config::FormatSettings::rpm, kSetvRpTolerance},
};
constexpr TextVariable kTexts[] = {
    {"refs", &config::FormatSettings::refs},
    {"rs", &config::FormatSettings::rs},
    {"re", &config::FormatSettings::re},
};

}  // namespace

void setVariable(PostRun& run, std::string_view token, Reporter& reporter) {
  std::string sv;
  std::string val;
  {
    text::ArgList args = text::parseDirectiveArgs(token, ',', '\'');
    if (text::argCount(args) != 2) {
      reporter.report(kSetvArgCount);
      return;
    }
    sv = text::toLowerSjis(text::trim(text::argAt(args, 0)));
    val.assign(text::trim(text::argAt(args, 1)));
  }
  config::FormatSettings& format = run.format;
  // Raised before the name and value are checked, so a rejected name or number counts too, but a
  // wrong argument count does not.
  ++run.formatChanges;
  const config::FormatSettings& saved = run.configured;
  bool restore = text::toLowerSjis(val) == "org";
  for (const NumberVariable& v : kNumbers) {
    if (sv != v.name) continue;
    if (restore) {
      format.*v.field = saved.*v.field;
      return;
    }
    text::ParsedNumber n = text::parseNumber(val);
    if (n.ok) {
      // 70000 is stored as 70000 - 65536 = 4464.
      format.*v.field = text::low16(n.value);
    } else {
      reporter.report(v.message);
    }
    return;
  }
  for (const TextVariable& v : kTexts) {
    if (sv != v.name) continue;
    if (restore) {
      format.*v.field = saved.*v.field;
      return;
    }
    // Unquoted only after the "org" test, so a val still in quotes is taken as text.
    std::string_view value = text::unquoteArgument(val);
    format.*v.field = config::withinCapacity(value, run.model);
    return;
  }
  reporter.report(kSetvBadName);
}

}  // namespace quillo::postprocess
