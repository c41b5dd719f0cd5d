// Parts of the program that only some runs need, built as shared modules
// and loaded when first needed, so that a run that never needs one pays
// nothing to load it and the libraries it brings. A module lies beside
// the program (a build tree) or in the library directory it is installed
// to (QUILLO_MODULE_DIR, relative to the program's directory).
//
//   auto entry = platform::programModuleSymbol("quillo-message.so", "quillo_message_module");
//   if (entry == nullptr) ...  // not installed
#pragma once

namespace quillo::platform {

// The address of `symbol` in the module file `name`, loading it once; null
// when the module or the symbol is not there.
[[nodiscard]] void* programModuleSymbol(const char* name, const char* symbol);

}  // namespace quillo::platform
