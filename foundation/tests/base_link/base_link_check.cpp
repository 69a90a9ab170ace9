// Uses one entry point of every leaf helper of the foundation. The program is
// linked against the leaf library alone (and through it the platform layer), so
// it only links while the leaf helpers need nothing above them. It lives outside
// the tests folder's own files, which make the GoogleTest program.
#include <cstdio>
#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/command_line.h"
#include "foundation/errors.h"
#include "foundation/ini_files.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/random_streams.h"
#include "foundation/tmutex.h"
#include "foundation/worker_mailboxes.h"

int main() {
  using namespace foundation;
  int failures = 0;
  const auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "failed: %s\n", what);
      ++failures;
    }
  };
  const std::vector<uint8_t> bytes{1, 0, 0, 0};
  ByteReader reader(bytes, "check");
  check(reader.U32() == 1, "byte reader");
  SetCommandLineArgs({"a"});
  check(ParamCount() == 1, "command line");
  check(UpperCase("ab") == "AB", "Pascal helpers");
  check(ExtractFileName("a\\b.txt") == "b.txt", "path names");
  InitRandomStreams(7);
  check(RandStream(1, 10) >= 0, "random streams");
  TMutex mutex;
  mutex.Enter();
  mutex.Leave();
  check(!HasWorkerError(), "worker mailboxes");
  check(!TIniFile("\\nowhere\\none.ini").Exists(), "ini files");
  try {
    throw ERangeError();
  } catch (const EQuelError& e) {
    check(e.what() != nullptr, "errors");
  }
  if (failures == 0) std::printf("every leaf helper linked and ran\n");
  return failures == 0 ? 0 : 1;
}
