/*
 * Wraps a dlopen handle in an object that closes it when destroyed, so an address from Symbol must
 * not be used after its library object is gone.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<TDynamicLibrary> TDynamicLibrary::Open(const std::string& hostPath, std::string& error) {
  error.clear();
  // A name without a folder would make the loader search its paths.
  if (hostPath.find('/') == std::string::npos) {
    error = "not a path: " + hostPath;
    return nullptr;
  }
  // RTLD_NOW makes unresolved functions fail here instead of at a later call.
  void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "cannot load " + hostPath;
    return nullptr;
  }
  return std::unique_ptr<TDynamicLibrary>(new TDynamicLibrary(handle));
}

TDynamicLibrary::~TDynamicLibrary() {
  if (handle_) dlclose(handle_);
}

void* TDynamicLibrary::Symbol(const char* name) const {
  dlerror();
  return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform
