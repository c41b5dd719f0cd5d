// An iconv conversion descriptor that closes itself. One that could not be
// opened (an encoding the host does not know) is not open and converts
// nothing; callers test isOpen before converting.
#pragma once

namespace quillo::platform {

class IconvHandle {
 public:
  IconvHandle() = default;
  IconvHandle(const char* to, const char* from);
  ~IconvHandle();
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  [[nodiscard]] bool isOpen() const { return cd_ != nullptr; }
  // The descriptor, as iconv_t; only while open.
  [[nodiscard]] void* get() const { return cd_; }

 private:
  void* cd_ = nullptr;
};

}  // namespace quillo::platform
