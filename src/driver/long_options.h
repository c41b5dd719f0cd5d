// Long options: "--name=value" (or "--name") anywhere among the parameters.
// They are taken out first and the parameters that remain are parsed as
// always; a lone "--" ends them (it is dropped, and what follows it is
// parameters, "--odd.mpp" too). An unknown option, or a value an option
// does not take, ends the program with a message and exit code 1. "--help",
// "--version", "--pre", "--post", "--reflow" and "--strict" take no value.
#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "driver/program.h"

namespace quillo::driver {

struct LongOption {
  std::string name;   // without the dashes
  std::string value;  // after "=", or ""
};

// Removes the long options from the program's parameters (both forms) and
// checks them.
std::vector<LongOption> takeLongOptions(Program& program);

// Whether the option `name` is among the options.
bool asks(const std::vector<LongOption>& options, std::string_view name);

// Applies the options to settings loaded from the configuration: a long
// option overrides the file.
void applyLongOptions(const std::vector<LongOption>& options, config::Settings& settings);

}  // namespace quillo::driver
