// The script compiler over any source text: the text (split at its first NUL
// byte into two modules of one mission, so that linking across modules is
// reached) is compiled; what compiles must pass the code verifier, run for a
// few ticks with a bounded instruction budget, survive a code.bin round trip,
// and run its starting block alike with the machine's fast paths and
// instruction by instruction.
#include <cstdio>
#include <cstdlib>

#include "DUZA/code_file.h"
#include "DUZA/code_verifier.h"
#include "DUZA/script_code.h"
#include "DUZA/script_runner.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/targets/duza_fuzz_support.h"
#include "DUZA/script_threads.h"

namespace {

// The verifier's view of the compilation just made.
std::string VerifyCompiled() {
  std::vector<int32_t> entries;
  auto add = [&entries](const duza::TDuzaTrigger* t) {
    if (t) entries.push_back(t->entry);
  };
  add(duza::DuzaMachine.DuzaScripts.starting.get());
  add(duza::DuzaMachine.DuzaScripts.final.get());
  for (const auto& t : duza::DuzaMachine.DuzaScripts.triggers) add(t.get());
  for (const auto& t : duza::DuzaMachine.DuzaScripts.events) add(t.get());
  const duza::TDuzaCodeLimits limits{
      duza::DuzaMachine.DuzaScripts.globalCount, duza::DuzaMachine.DuzaScripts.exportCount,
      duza::DuzaMachine.DuzaScripts.moduleCount, static_cast<int32_t>(duza::DuzaCode.strings.size())};
  return duza::DuzaVerifyCode(duza::DuzaCode.code, limits, entries);
}

void Run(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  const size_t split = text.find('\0');
  std::vector<duza::TDuzaSource> sources{{"Main", text.substr(0, split)}};
  if (split != std::string::npos) sources.push_back({"Second", text.substr(split + 1)});
  fuzz_duza::ResetScriptState();
  std::string error;
  if (!duza::DuzaCompileSources(sources, error)) {
    fuzz_duza::ResetScriptState();
    return;
  }
  const std::string failure = VerifyCompiled();
  if (!failure.empty()) {
    std::fprintf(stderr, "compiled code fails the verifier: %s\n", failure.c_str());
    std::abort();
  }
  const std::vector<uint8_t> written = duza::DuzaCodeBinBytes();
  fuzz_duza::RunInstalledScripts(0, 6);
  fuzz_duza::ResetScriptState();
  duza::DuzaLoadCodeBinFromBytes(written, "code.bin");
  if (duza::DuzaCodeBinBytes() != written) {
    std::fprintf(stderr, "compiled code: code.bin written again reads back differently\n");
    std::abort();
  }
  fuzz_duza::ExpectFastPathsAgree(written, "compiled code");
  fuzz_duza::ResetScriptState();
}

std::vector<fuzz::Seed> Seeds() {
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      {"expressions.src",
       text("export r; starting var x, m; begin x := 2147483647; m := -2147483647 - 1;\n"
            "r := [x + 1, x * x, -x - 2, m div -1, m mod -1, 7 div -2, -7 mod 2, 7 / 2, 2.5 * 3, 'a' & 1,\n"
            "      (x < m) or (3 in [1, 3]), not 0, [1, 2] ^ [3], [1, 2, 3] + [4], [1, 2] * [2], 'ab' < 'b']; end;")},
      {"statements.src",
       text("export r, log; var g;\n"
            "function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
            "function outer(x); var y; function inner(z); begin y := y + z; result := y * x; end;\n"
            "begin y := 1; result := inner(2) + inner(x); end;\n"
            "function bump(var a); begin a := a + 1; end;\n"
            "every 2 do begin log := log ^ tick; if tick > 6 then disable; end;\n"
            "on DuzaEvent(id) do log := log ^ [id];\n"
            "starting var i, k, l; begin k := 3; bump(k); l := [];\n"
            "  for i := 1 to 10 do case i of 1: l := l ^ 1; 2..4: l := l ^ [i * 2]; else if i mod 3 = 0 then break; end;\n"
            "  repeat k := k + 1; until k > 7; while k > 0 do begin k := k - 2; if k = 3 then exit; end;\n"
            "  for i in l do g := g + i; for i := 5 downto 1 do Wait(1);\n"
            "  r := [fib(10), outer(k), k, g, l]; end;")},
      {"two_modules.src",
       text(std::string("export shared; var own; starting begin own := 4; shared := own * 2; end;") + '\0' +
            "export shared, other; var own; every 1 do begin other := shared + 1; own := [other]; disable; end;")},
      {"compile_error.src", text("export r; starting begin r := (1 + ; end;")},
      // Near the parser's nesting limit, and scripts that run into the value limits.
      {"nesting.src", text("export r; starting begin r := " + std::string(150, '(') + "1" + std::string(150, ')') +
                           "; if 1 then if 1 then begin begin r := [[[- - r]]]; end end; end;")},
      {"limits.src",
       text("export r, d; starting var x, i; begin for i := 1 to 1100 do x := [x]; r := x; end;\n"
            "every 1 do begin for i := 1 to 30 do d := [d, d]; disable; end;\n"
            "every 2 do begin d := 'ab'; for i := 1 to 30 do d := d & d; disable; end;")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(duza_compiler, &Run, &Seeds);
