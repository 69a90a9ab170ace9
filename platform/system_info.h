// What the machine is: operating system, kernel version, memory and processor,
// read from Linux (uname, /etc/os-release, sysinfo, /proc/cpuinfo).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct SystemInfo {
  std::string product;      // the distribution's name, e.g. "Debian GNU/Linux 12 (bookworm)"
  int32_t majorVersion = 0;  // kernel version major.minor.build
  int32_t minorVersion = 0;
  int32_t buildNumber = 0;
  std::string release;      // the kernel's full release text
  uint64_t physicalMemoryMB = 0;
  bool cpuKnown = false;    // processor name and nominal clock could be read
  std::string cpuName;
  std::string cpuVendor;
  uint32_t cpuClockMHz = 0;
};

SystemInfo ReadSystemInfo();

// The processor clock measured with the time-stamp counter over half a second,
// the larger of two measurements, in MHz (0 where no such counter exists).
uint32_t MeasureCpuClockMHz();

}  // namespace platform
