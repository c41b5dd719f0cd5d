/*
 * Opens an iconv descriptor and closes it on destruction, storing null where iconv_open reports
 * failure with -1.
 */
#include "platform/iconv_handle.h"

#include <iconv.h>

namespace quillo::platform {

IconvHandle::IconvHandle(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) cd_ = cd;
}

IconvHandle::~IconvHandle() {
  if (cd_ != nullptr) iconv_close(static_cast<iconv_t>(cd_));
}

}  // namespace quillo::platform
