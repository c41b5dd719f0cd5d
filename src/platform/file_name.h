// A file's name in both its forms: as the user gives it, in DOS form (as
// messages show it), and the host file it names, in the host's own bytes
// ("" when it names none). The two travel together so that they can never
// be taken for each other.
#pragma once

#include <string>
#include <utility>

namespace quillo::platform {

struct FileName {
  FileName() = default;
  // A name given in DOS form alone has no host form: it is found by that.
  FileName(std::string dosName, std::string hostName = {})
      : dos(std::move(dosName)), host(std::move(hostName)) {}
  FileName(const char* dosName) : dos(dosName) {}
  std::string dos;
  std::string host;
};

}  // namespace quillo::platform
