/*
 * Gathers what Linux tells of the machine from two system calls and two text files, and separately
 * times the processor's tick counter. A source that cannot be read leaves its fields at their
 * defaults, so the caller sees empty text or 0 and no error.
 */
#include "platform/system_info.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/clock.h"

namespace platform {

namespace {

// Takes off one pair of matching quotes; the size check keeps a lone quote from counting as both
// ends.
std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return v;
}

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

SystemInfo ReadSystemInfo() {
  SystemInfo info;
  utsname u{};
  if (uname(&u) == 0) {
    info.release = u.release;
    // Scanning stops at the first character that does not fit: "6.1.0-18-amd64" gives 6, 1 and 0.
    std::sscanf(u.release, "%d.%d.%d", &info.majorVersion, &info.minorVersion, &info.buildNumber);
    info.product = std::string(u.sysname);
  }
  std::ifstream osRelease("/etc/os-release");
  for (std::string line; std::getline(osRelease, line);) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // Replaces the uname name, which stands when no such line is found.
      info.product = Unquote(line.substr(12));
      break;
    }
  }
  struct sysinfo si{};
  if (sysinfo(&si) == 0) {
    // Memory is counted in units of mem_unit bytes, hence the product, widened to 64 bits first.
    info.physicalMemoryMB = static_cast<uint64_t>(si.totalram) * si.mem_unit / 1048576ull;
  }
  std::ifstream cpu("/proc/cpuinfo");
  bool haveName = false;
  for (std::string line; std::getline(cpu, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      if (haveName) break;  // the first processor's block ends
      continue;
    }
    const std::string key = TrimBlanks(std::string_view(line).substr(0, colon));
    const std::string value = TrimBlanks(std::string_view(line).substr(colon + 1));
    if (key == "model name") {
      info.cpuName = value;
      haveName = true;
    } else if (key == "vendor_id") {
      info.cpuVendor = value;
    } else if (key == "cpu MHz") {
      info.cpuClockMHz = static_cast<uint32_t>(std::lround(std::atof(value.c_str())));
    }
  }
  info.cpuKnown = haveName;
  return info;
}

uint32_t MeasureCpuClockMHz() {
#if defined(__x86_64__) || defined(__i386__)
  uint32_t best = 0;
  for (int i = 0; i < 2; ++i) {
    SleepMilliseconds(10);
    const uint32_t start = static_cast<uint32_t>(__rdtsc());
    SleepMilliseconds(500);
    const uint32_t end = static_cast<uint32_t>(__rdtsc());
    // The unsigned difference survives one wrap of the low 32 bits. Over 500 ms, 1,500,000,000
    // ticks give 3000 MHz.
    const uint32_t mhz = static_cast<uint32_t>(std::lround((end - start) / 500000.0));
    if (mhz > best) best = mhz;
  }
  return best;
#else
  return 0;
#endif
}

}  // namespace platform
