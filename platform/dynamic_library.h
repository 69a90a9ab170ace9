// An optional library loaded at run time from one fixed file (dlopen).
//
// The file is named by its full host path, so that the system's library
// search paths are never asked; its entry points are looked up one by one by
// name, and a missing one is nil for its caller to do without.
#pragma once

#include <memory>
#include <string>

namespace platform {

class TDynamicLibrary {
 public:
  // The library of that host path, nil when it cannot be loaded (error says why).
  static std::unique_ptr<TDynamicLibrary> Open(const std::string& hostPath, std::string& error);
  ~TDynamicLibrary();
  TDynamicLibrary(const TDynamicLibrary&) = delete;
  TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;
  // The entry point of that name, nil when the library has none.
  void* Symbol(const char* name) const;

 private:
  explicit TDynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace platform
