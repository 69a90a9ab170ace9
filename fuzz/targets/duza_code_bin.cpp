// code.bin, the compiled scripts of a mission: any bytes through the loader and
// its verifier; a file that passes is written again, read back and compared,
// then run (verified code must run without a fault, whatever it does): its
// starting block once with the machine's fast paths and once instruction by
// instruction, which must end alike, then the whole scripts for a few ticks
// with a bounded instruction budget.
#include <cstdio>
#include <cstdlib>

#include "DUZA/code_file.h"
#include "DUZA/script_runner.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/targets/duza_fuzz_support.h"

namespace {

void Run(std::span<const uint8_t> input) {
  fuzz_duza::ResetScriptState();
  duza::DuzaLoadCodeBinFromBytes(input, "code.bin");
  const std::vector<uint8_t> written = duza::DuzaCodeBinBytes();
  fuzz_duza::ResetScriptState();
  duza::DuzaLoadCodeBinFromBytes(written, "code.bin");
  if (duza::DuzaCodeBinBytes() != written) {
    std::fprintf(stderr, "code.bin: the scripts written again read back differently\n");
    std::abort();
  }
  fuzz_duza::ExpectFastPathsAgree(written, "code.bin");
  fuzz_duza::Install(written);
  fuzz_duza::RunInstalledScripts(0, 8);
  duza::RaiseDuzaEvent1(23, 7);
  duza::RaiseDuzaEvent2(24, 5, -1);
  fuzz_duza::RunInstalledScripts(8, 4);
  fuzz_duza::ResetScriptState();
}

// Small missions compiled by the project's compiler.
std::vector<fuzz::Seed> Seeds() {
  return {
      {"assign.bin", fuzz_duza::CompiledCodeBin("export r; starting r := 5;")},
      {"loops.bin",
       fuzz_duza::CompiledCodeBin("export r, s; var g; starting var i, t, l; begin t := 0; l := [];\n"
                "for i := 1 to 100 do begin t := t + i mod 7; if t > 50 then t := t div 2; end;\n"
                "for g := 10 downto 1 do l := l ^ [g * g];\n"
                "for i in l do s := s & i & ','; while t > 0 do t := t - 3; r := [t, l[3], s]; end;")},
      {"functions.bin",
       fuzz_duza::CompiledCodeBin("export r; function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
                "function outer(x); var y; function inner(z); begin y := y + z; result := y * x; end;\n"
                "begin y := 1; result := inner(2) + inner(x); end;\n"
                "function bump(var a); begin a := a + 1; end;\n"
                "starting var k; begin k := 3; bump(k); r := [fib(10), outer(k), k, 7 / 2, 'a' < 'b']; end;")},
      {"threads.bin",
       fuzz_duza::CompiledCodeBin("export log, m; every 3 do begin log := log ^ tick; end;\n"
                "on DuzaEvent(id) do begin Wait(2); m := m ^ id; end;\n"
                "on McDone(id, state) do m := m ^ [id, state];\n"
                "starting var i; begin for i := 1 to 5 do begin Wait(1); SetTag(i, i * 3); end; disable; end;\n"
                "final log := 0;")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(duza_code_bin, &Run, &Seeds);
