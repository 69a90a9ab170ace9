/*
 * Turns the compiled scripts into a binary code file and back. Saving walks the script machine,
 * the code and the compiler's scopes and appends them in one fixed order; loading reads the same
 * order, so a change to one side needs the same change to the other. The loader collects
 * everything in local variables, has DuzaVerifyCode check it, and only then replaces the scripts
 * in the shared state. A separate small stamp file records a creation and a compile moment as
 * numbers and as text.
 */
#include "DUZA/code_file.h"

#include "DUZA/code_verifier.h"
#include "DUZA/script_code.h"
#include "DUZA/script_files.h"
#include "DUZA/script_machine.h"
#include "DUZA/script_parser.h"
#include "DUZA/script_threads.h"
#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "platform/files.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_compiler.h"
#include <cstdio>

namespace duza {

namespace {

// A head takes 25 bytes: four 4-byte numbers, the flag, three filler bytes, the module and one
// byte of line. ReadHead and the trigger count check in the loader depend on this size. The line
// is kept as its low byte.
void AppendHead(std::vector<uint8_t>& out, const TDuzaTrigger& r) {
  foundation::AppendU32(out, static_cast<uint32_t>(r.entry));
  foundation::AppendU32(out, static_cast<uint32_t>(r.mark));
  foundation::AppendU32(out, static_cast<uint32_t>(r.period));
  foundation::AppendU32(out, static_cast<uint32_t>(r.firstTick));
  out.push_back(r.enabled ? 1 : 0);
  // Filler after the one-byte flag, which puts the module at offset 20; ReadHead skips the same
  // three bytes.
  out.insert(out.end(), 3, 0);
  foundation::AppendU32(out, static_cast<uint32_t>(r.module));
  out.push_back(static_cast<uint8_t>(r.line));
}

// Takes the fields in the order AppendHead wrote them and gives the new trigger to the caller. Any
// flag byte other than 0 counts as enabled.
std::unique_ptr<TDuzaTrigger> ReadHead(foundation::ByteReader& r) {
  auto t = std::make_unique<TDuzaTrigger>();
  t->entry = r.I32();
  t->mark = r.I32();
  t->period = r.I32();
  t->firstTick = r.I32();
  t->enabled = r.U8() != 0;
  r.Skip(3);
  t->module = r.I32();
  t->line = r.U8();
  return t;
}

void AppendNames(std::vector<uint8_t>& out, const DuzaScope* scope) {
  const std::vector<std::string> names = DuzaScopeVariableNames(scope);
  foundation::AppendU32(out, static_cast<uint32_t>(names.size()));
  for (const std::string& n : names) {
    // The length has to fit in one byte, so a longer name is cut to its first 255 bytes.
    const size_t len = std::min<size_t>(n.size(), 255);
    out.push_back(static_cast<uint8_t>(len));
    out.insert(out.end(), n.begin(), n.begin() + static_cast<std::ptrdiff_t>(len));
  }
}

// A count read from the file, checked against the bytes that remain (each item
// needs at least itemBytes).
int32_t ReadCount(foundation::ByteReader& r, uint64_t itemBytes, const char* what) {
  // A negative count is caught before the cast would make it huge, and the product is taken in 64
  // bits so it cannot overflow. For example, 100 triggers of 25 bytes need 2500 remaining bytes;
  // this keeps a damaged count from causing a giant allocation.
  const int32_t n = r.I32();
  if (n < 0 || static_cast<uint64_t>(n) * itemBytes > r.remaining())
    r.Fail(std::string("bad ") + what + " count " + foundation::IntToStr(n));
  return n;
}

}  // namespace

// Three ways of ending a section are used: the optional blocks and the events run until a 0, while
// triggers, code words, strings and names start with their count.
std::vector<uint8_t> DuzaCodeBinBytes() {
  std::vector<uint8_t> out;
  foundation::AppendU32(out, static_cast<uint32_t>(DuzaMachine.DuzaScripts.globalCount));
  foundation::AppendU32(out, static_cast<uint32_t>(DuzaMachine.DuzaScripts.exportCount));
  foundation::AppendU32(out, static_cast<uint32_t>(DuzaMachine.DuzaScripts.moduleCount));
  // Kind 1 marks the starting block and kind 2 the final one; a missing block leaves no bytes, and
  // the 0 that follows closes the section.
  if (DuzaMachine.DuzaScripts.starting) {
    out.push_back(1);
    AppendHead(out, *DuzaMachine.DuzaScripts.starting);
  }
  if (DuzaMachine.DuzaScripts.final) {
    out.push_back(2);
    AppendHead(out, *DuzaMachine.DuzaScripts.final);
  }
  out.push_back(0);
  foundation::AppendU32(out, static_cast<uint32_t>(DuzaMachine.DuzaScripts.triggers.size()));
  for (const auto& t : DuzaMachine.DuzaScripts.triggers) AppendHead(out, *t);
  // Empty event slots are skipped, so each head is preceded by its event number. Numbers start at
  // 1, which leaves 0 free as the end mark.
  for (int32_t e = 1; e <= kDuzaEventCount; ++e) {
    if (!DuzaMachine.DuzaScripts.events[e]) continue;
    foundation::AppendU32(out, static_cast<uint32_t>(e));
    AppendHead(out, *DuzaMachine.DuzaScripts.events[e]);
  }
  foundation::AppendU32(out, 0);
  foundation::AppendU32(out, static_cast<uint32_t>(DuzaCode.length()));
  for (int32_t w : DuzaCode.code) foundation::AppendU32(out, static_cast<uint32_t>(w));
  foundation::AppendU32(out, static_cast<uint32_t>(DuzaCode.strings.size()));
  for (const TDuzaVar& s : DuzaCode.strings) {
    // Every pool entry must be a text value, since its bytes are reached without a check.
    const std::string& b = s.str->bytes;
    foundation::AppendU32(out, static_cast<uint32_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  // The order global, exported, module must stay: the loader tells the tables apart by position.
  AppendNames(out, DuzaCompiler.DuzaScopes.global);
  AppendNames(out, DuzaCompiler.DuzaScopes.exported);
  AppendNames(out, DuzaCompiler.DuzaScopes.module);
  return out;
}

void DuzaSaveCodeBin(const std::string& enginePath) { WriteFileBytes(enginePath, DuzaCodeBinBytes()); }

// Two 4-byte moments come first, the fixed creation moment and the given one, then the same two as
// text lines.
std::vector<uint8_t> DuzaCompileStampBytes(uint32_t moment) {
  std::vector<uint8_t> out;
  constexpr uint32_t kCreated = 0x2A8C8EB6;
  foundation::AppendU32(out, kCreated);
  foundation::AppendU32(out, moment);
  // Unpacks a DOS date and time: the date is in the upper 16 bits, with years counted from 1980,
  // and the time in the lower 16. Seconds are stored halved, so a field of 15 means 30; a lower
  // half of 0x6000 gives 12:00:00.
  auto dateText = [](uint32_t dos) {
    const int day = dos >> 16 & 31, month = dos >> 21 & 15, year = 1980 + (dos >> 25);
    const int hour = dos >> 11 & 31, minute = dos >> 5 & 63, second = (dos & 31) * 2;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
    return std::string(buf);
  };
  const std::string text = "\r\nCreateDate = " + dateText(kCreated) + "\r\nCompileDate = " + dateText(moment);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

void DuzaWriteCompileStamp(const std::string& enginePath, uint32_t moment) {
  WriteFileBytes(enginePath, DuzaCompileStampBytes(moment));
}

// An exception thrown while reading or verifying leaves the scripts already loaded as they were,
// because nothing shared is touched before the install step. New checks belong above that point.
void DuzaLoadCodeBinFromBytes(std::span<const uint8_t> bytes, const std::string& source) {
  foundation::ByteReader r(bytes, source);
  TDuzaScripts loaded;
  std::vector<int32_t> entries;
  // One byte per variable is the least possible, as each has at least a length byte in the name
  // tables at the end.
  loaded.globalCount = ReadCount(r, 1, "GLOBAL");
  loaded.exportCount = ReadCount(r, 1, "EXPORT");
  loaded.moduleCount = ReadCount(r, 1, "MODULE");
  for (;;) {
    const uint8_t kind = r.U8();
    if (kind == 0) break;
    if (kind > 2) r.Fail("bad block kind " + foundation::IntToStr(kind));
    // The two blocks may come in either order, but a slot already filled means a repeated block.
    auto& slot = kind == 1 ? loaded.starting : loaded.final;
    if (slot) r.Fail("block repeated");
    slot = ReadHead(r);
    entries.push_back(slot->entry);
  }
  // 25 is the size of one head as AppendHead writes it.
  const int32_t triggers = ReadCount(r, 25, "trigger");
  for (int32_t i = 0; i < triggers; ++i) {
    loaded.triggers.push_back(ReadHead(r));
    if (loaded.triggers.back()->period < 1) r.Fail("trigger period below 1");
    entries.push_back(loaded.triggers.back()->entry);
  }
  for (;;) {
    const int32_t e = r.I32();
    if (e == 0) break;
    // The range is tested first, so events is not indexed with a bad number; a filled slot means
    // the event came twice.
    if (e < 1 || e > kDuzaEventCount || loaded.events[e]) r.Fail("bad event number " + foundation::IntToStr(e));
    loaded.events[e] = ReadHead(r);
    entries.push_back(loaded.events[e]->entry);
  }
  const int32_t length = ReadCount(r, 4, "code word");
  std::vector<int32_t> code(static_cast<size_t>(length));
  for (int32_t& w : code) w = r.I32();
  // Each string needs at least its 4-byte length, even when it is empty.
  const int32_t strings = ReadCount(r, 4, "string");
  std::vector<TDuzaVar> pool;
  for (int32_t i = 0; i < strings; ++i) {
    const int32_t len = ReadCount(r, 1, "string length");
    if (len > kDuzaMaxTextBytes) r.Fail("string longer than " + foundation::IntToStr(kDuzaMaxTextBytes) + " bytes");
    auto b = r.Bytes(static_cast<uint64_t>(len));
    pool.push_back(TDuzaVar::String(std::string(b.begin(), b.end())));
  }
  std::vector<std::vector<std::string>> names(3);
  const int32_t counts[3] = {loaded.globalCount, loaded.exportCount, loaded.moduleCount};
  for (int table = 0; table < 3; ++table) {
    const int32_t n = ReadCount(r, 1, "name");
    // The install step counts the variables of a scope by its names, so a differing number would
    // leave scopes and script counts in disagreement.
    if (n != counts[table]) r.Fail("name count differs from the variable count");
    for (int32_t i = 0; i < n; ++i) {
      auto b = r.Bytes(r.U8());
      names[table].emplace_back(b.begin(), b.end());
    }
  }
  // The entry points of blocks, triggers and events go to the verifier together with the variable
  // counts and the pool size, so it can judge them against the code.
  TDuzaCodeLimits limits{loaded.globalCount, loaded.exportCount, loaded.moduleCount, strings};
  const std::string failure = DuzaVerifyCode(code, limits, entries);
  if (!failure.empty()) throw foundation::ELoadError(source + ": " + failure);

  // Accepted: install.
  DuzaFreeAllThreads();
  // Threads are freed before the code is reset, so none remains with a position in the old words.
  DuzaResetCode();
  DuzaCode.code = std::move(code);
  // The file does not carry these per-word tables. They are filled with zeros at the length of the
  // code, so it must be moved in first.
  DuzaCode.modules.assign(DuzaCode.code.size(), 0);
  DuzaCode.lines.assign(DuzaCode.code.size(), 0);
  DuzaCode.breakpoints.assign(DuzaCode.code.size(), 0);
  DuzaCode.strings = std::move(pool);
  DuzaPrepareDispatch();
  DuzaMachine.DuzaScripts.starting = std::move(loaded.starting);
  DuzaMachine.DuzaScripts.final = std::move(loaded.final);
  DuzaMachine.DuzaScripts.triggers = std::move(loaded.triggers);
  DuzaMachine.DuzaScripts.events = std::move(loaded.events);
  DuzaMachine.DuzaScripts.globalCount = loaded.globalCount;
  DuzaMachine.DuzaScripts.exportCount = loaded.exportCount;
  DuzaMachine.DuzaScripts.moduleCount = loaded.moduleCount;
  DuzaInitScopes();
  DuzaScope* tables[3] = {DuzaCompiler.DuzaScopes.global, DuzaCompiler.DuzaScopes.exported,
                          DuzaCompiler.DuzaScopes.module};
  for (int table = 0; table < 3; ++table) {
    for (const std::string& n : names[table]) {
      auto ident = std::make_unique<DuzaIdent>();
      ident->name = n;
      ident->owner = tables[table];
      // Numbers follow the order in the file, each one higher than the last, so that names meet
      // the variables they were saved for.
      ident->number = ++tables[table]->varCount;
      // The index holds a plain pointer under the lower-cased name and entries owns the object.
      // The pointer must be taken before the move, which empties ident but leaves the object where
      // it is.
      tables[table]->index.emplace(DuzaLowerName(n), ident.get());
      tables[table]->entries.push_back(std::move(ident));
    }
  }
}

// The name is looked up through the game's data chain and also serves as the source in error
// messages.
void DuzaLoadCodeBin(const std::string& name) {
  int64_t size = 0;
  foundation::PakBuffer buffer = foundation::DataReadFile(name, size);
  if (!buffer) throw foundation::ELoadError(name + ": file not found");
  DuzaLoadCodeBinFromBytes(*buffer, name);
}

}  // namespace duza
