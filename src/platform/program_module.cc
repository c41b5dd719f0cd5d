#include "platform/program_module.h"

#include <dlfcn.h>

#include <string>

#include "platform/host_env.h"

#ifndef QUILLO_MODULE_DIR
#define QUILLO_MODULE_DIR "../lib/quillo"
#endif

namespace quillo::platform {

void* programModuleSymbol(const char* name, const char* symbol) {
  std::string program = hostProgramPath();
  std::string dir = program.substr(0, program.rfind('/') + 1);
  for (const std::string& path : {dir + name, dir + QUILLO_MODULE_DIR + "/" + name}) {
    // Kept loaded for the rest of the run, its libraries with it.
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return ::dlsym(module, symbol);
  }
  return nullptr;
}

}  // namespace quillo::platform
