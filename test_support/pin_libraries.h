// Test support: keeps every shared library loaded so far in memory for good.
//
// The video layer loads the OpenGL driver at run time, and the host's video
// library unloads it again with its last OpenGL window. The driver keeps state it
// never frees; once unloaded, the leak checker of sanitizer runs reports that state
// against an unknown module. Pinned, the driver stays loaded and its state stays
// reachable from its own data, so the leak checker only sees our own leaks.
#pragma once

#include <dlfcn.h>
#include <link.h>

namespace test_support {

inline void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace test_support
