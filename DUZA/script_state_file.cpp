/*
 * Writes the state of the running scripts as lines of text and restores it from them. A keyword
 * opens each part, and the reader dispatches on it, while within a part both sides must agree on
 * the exact order and number of lines. Loading fills variables, triggers and events that already
 * exist, so the mission has to be compiled first; threads come back only if the code checksum
 * matches. The same reader can run without applying anything, which lets a file be refused before
 * the machine is touched.
 */
#include "DUZA/script_state_file.h"

#include <algorithm>
#include <span>

#include "DUZA/builtin_state.h"
#include "DUZA/code_verifier.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_code.h"
#include "DUZA/script_files.h"
#include "DUZA/script_parser.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_report.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "DUZA/script_compiler.h"

namespace duza {

namespace {

// The line of a value that is no list.
void WriteScalar(const TDuzaVar& v, std::vector<std::string>& out) {
  switch (v.tag) {
    case kVarInt: out.push_back("i" + foundation::IntToStr(v.word)); break;
    case kVarReal: out.push_back("r" + foundation::FloatToStrDot(v.real)); break;
    case kVarAddress: out.push_back("a" + foundation::IntToStr(v.scope) + " " + foundation::IntToStr(v.word)); break;
    case kVarString: {
      const std::string& b = v.str->bytes;
      // A value must stay on one line. Text without line breaks goes out unchanged after a quote,
      // percent signs included; other text is escaped, so "a", CR, LF, "5%" becomes sa%0D%0A5%25.
      if (b.find('\r') == std::string::npos && b.find('\n') == std::string::npos) {
        out.push_back("\"" + b);
      } else {
        std::string s = "s";
        for (char c : b) {
          if (c == '\r') s += "%0D";
          else if (c == '\n') s += "%0A";
          else if (c == '%') s += "%25";
          else s += c;
        }
        out.push_back(s);
      }
      break;
    }
    default: out.push_back("-"); break;
  }
}

// The lines of a value; nested lists are walked on a stack of their own.
void WriteValue(const TDuzaVar& v, std::vector<std::string>& out) {
  if (v.tag != kVarList) {
    WriteScalar(v, out);
    return;
  }
  // Each open list is kept as the span of its elements still to write. The list (1, (2)) gives l2,
  // i1, l1, i2, ], ] and an empty list gives l0, ].
  std::vector<std::span<const TDuzaVar>> open{v.Items()};
  out.push_back("l" + foundation::IntToStr(v.Count()));
  while (!open.empty()) {
    std::span<const TDuzaVar>& rest = open.back();
    if (rest.empty()) {
      out.push_back("]");
      open.pop_back();
      continue;
    }
    const TDuzaVar& e = rest.front();
    // Step past the element before a nested list is pushed: the push may move the vector's
    // storage, and rest would then refer to freed memory.
    rest = rest.subspan(1);
    if (e.tag == kVarList) {
      out.push_back("l" + foundation::IntToStr(e.Count()));
      open.push_back(e.Items());
    } else {
      WriteScalar(e, out);
    }
  }
}

// A cursor over the lines. After a read, pos is the one-based number of the line just read, which
// is why Fail reports pos itself while Next, failing before it reads, reports pos + 1. The lines
// are held by reference and must outlive the reader.
struct Reader {
  const std::vector<std::string>& lines;
  std::string file = "duza.txt";  // how errors name the file
  size_t pos = 0;
  bool AtEnd() const { return pos >= lines.size(); }
  const std::string& Next() {
    if (AtEnd()) throw foundation::ELoadError(file + ": unexpected end of file at line " + foundation::IntToStr(pos + 1));
    return lines[pos++];
  }
  int32_t Int() { return foundation::StrToInt(foundation::Trim(Next())); }
  // A load error about the line just read.
  [[noreturn]] void Fail(const std::string& what) const {
    throw foundation::ELoadError(file + ": " + what + " at line " + foundation::IntToStr(pos));
  }
};

// The value of a line that is no list ("-" and unknown kinds give none).
TDuzaVar ReadScalar(std::string_view line, Reader& r) {
  if (line.empty()) return TDuzaVar();
  const std::string_view rest = line.substr(1);
  switch (line[0]) {
    case 'i': return TDuzaVar::Int(foundation::StrToInt(rest));
    case 'r': return TDuzaVar::Real(foundation::StrToFloatDot(rest));
    case 'a': {
      const size_t blank = rest.find(' ');
      const int32_t scope = foundation::StrToInt(rest.substr(0, blank));
      const int32_t number = blank == std::string_view::npos ? 0 : foundation::StrToInt(rest.substr(blank + 1));
      // Checked before the cast: -4 to 100 fits an int8_t, whereas a larger number would silently
      // turn into another scope.
      if (scope < -4 || scope > 100) r.Fail("bad address");
      return TDuzaVar::Address(static_cast<int8_t>(scope), number);
    }
    case '"': return TDuzaVar::String(rest);
    case 's': {
      // The bytes between escapes are taken a run at a time.
      std::string b;
      b.reserve(rest.size());
      // In "a%0Db" the run "a" is copied, 0D gives a carriage return and reading goes on at "b". A
      // percent sign without two characters after it stands for itself.
      for (size_t i = 0; i < rest.size();) {
        const size_t escape = std::min(rest.find('%', i), rest.size());
        b.append(rest.substr(i, escape - i));
        if (escape == rest.size()) break;
        if (escape + 2 < rest.size()) {
          const std::string_view hex = rest.substr(escape + 1, 2);
          b += hex == "0D" ? '\r' : hex == "0A" ? '\n' : '%';
          i = escape + 3;
        } else {
          b += '%';
          i = escape + 1;
        }
      }
      return TDuzaVar::StringMove(std::move(b));
    }
    default: return TDuzaVar();
  }
}

// Reads one value. Lists under construction wait on a stack of their own, and
// the value's elements, text and depth count against the limits of a script
// value (script_values.h) line by line, so a file beyond them is refused at
// the line that crosses one, before it is read further.
TDuzaVar ReadValue(Reader& r) {
  struct OpenList {
    TDuzaVar list;
    int32_t left;  // elements still to read
  };
  std::vector<OpenList> open;
  TDuzaValueSize size;
  auto check = [&] {
    const std::string problem = DuzaLimitExceeded(size);
    if (!problem.empty()) r.Fail(problem);
  };
  for (;;) {
    const std::string& line = r.Next();
    TDuzaVar v;
    if (!line.empty() && line[0] == 'l') {
      const int32_t n = foundation::StrToInt(line.substr(1));
      if (n < 0) r.Fail("bad list count");
      // The announced count is added and checked before room is reserved, so an oversized list is
      // refused at its first line.
      size.elements += n;
      size.depth = std::max(size.depth, static_cast<int32_t>(open.size()) + 1);
      check();
      // Each element takes at least one line, so a count above the lines left cannot be met. pos
      // never passes the end, so the subtraction does not wrap.
      if (static_cast<size_t>(n) > r.lines.size() - r.pos) r.Fail("bad list count");
      v = TDuzaVar::EmptyList();
      if (n > 0) {
        v.list->items.reserve(static_cast<size_t>(n));
        open.push_back({std::move(v), n});
        continue;
      }
      // An empty list has a closing line too; it is read past here so that the next read starts at
      // the next value.
      r.Next();  // "]"
    } else {
      v = ReadScalar(line, r);
      size.bytes += v.tag == kVarString ? static_cast<int64_t>(v.str->bytes.size()) : 0;
      check();
    }
    // The value completes the innermost open list, which may complete its own.
    for (;;) {
      // For l2, i1, l1, i2, ], ] the 1 leaves the outer list one element short and reading
      // continues. The 2 fills the inner list, its closing line is read, and the inner list
      // becomes the value that fills the outer one, which is then returned.
      if (open.empty()) {
        var_size(v);  // every list of the value keeps its size from now on
        return v;
      }
      OpenList& o = open.back();
      o.list.list->items.push_back(std::move(v));
      // The element went in directly, so a size noted earlier no longer holds; var_size works it
      // out once the whole value is complete.
      o.list.list->sized = false;
      if (--o.left > 0) break;
      r.Next();  // "]"
      // Taken out before pop_back destroys the entry that holds it.
      v = std::move(o.list);
      open.pop_back();
    }
  }
}

std::string ChecksumLine(const TDuzaChecksum& c) {
  return foundation::IntToStr(c.count) + " " + foundation::IntToStr(c.sum) + " " + foundation::IntToStr(c.weighted);
}

void DropThread(const std::string& reason) {
  if (DuzaHooks.report_error) DuzaHooks.report_error("duza.txt", "thread dropped: " + reason);
}

// Empty when the restored thread fits the code, else why not.
std::string CheckThread(const TDuzaThread& t, const std::vector<bool>& starts) {
  const int32_t n = static_cast<int32_t>(starts.size());
  // A position may be resumed only where an instruction starts; anywhere else an operand would be
  // run as an instruction.
  auto boundary = [&](int32_t p) { return p >= 0 && p < n && starts[p]; };
  if (!boundary(t.pc)) return "position " + foundation::IntToStr(t.pc) + " off an instruction";
  if (t.paramDepth < 0 || t.paramDepth > kDuzaStackSize || t.valueDepth < 0 || t.valueDepth > kDuzaStackSize ||
      t.callDepth < 0 || t.callDepth > kDuzaStackSize)
    return "depth outside the stacks";
  // Walks the call frames from the innermost outwards. From its top down, a frame holds its
  // display count, its parameter base, that many display words and the return position. With a
  // count of 2 and depth 5, the base is at index 3, the return position at index 0, and the frame
  // takes five words.
  int32_t depth = t.callDepth;
  int32_t base = t.paramDepth;
  while (depth > 0) {
    if (depth < 3) return "broken call frame";
    const int32_t display = t.calls[depth - 1];
    const int32_t frameBase = t.calls[depth - 2];
    // The display bound keeps the index of the return position from going below zero. Bases may
    // not grow on the way outwards, since an outer frame's parameters lie beneath those of the
    // frame it called.
    if (display < 0 || display > depth - 3 || frameBase < 0 || frameBase > base) return "broken call frame";
    // A call takes four words, so a return position of 12 is accepted only if an instruction
    // starts at 8 and it is a CALL.
    const int32_t ret = t.calls[depth - 3 - display];
    if (!boundary(ret) || ret < 4 || !boundary(ret - 4) || DuzaCode.code[ret - 4] != CALL)
      return "return position " + foundation::IntToStr(ret) + " after no call";
    base = frameBase;
    depth -= 3 + display;
  }
  if (t.waitKind > kWaitSkippable) return "bad wait";
  return std::string();
}

}  // namespace

std::vector<std::string> DuzaStateLines() {
  std::vector<std::string> out;
  if (!DuzaMachine.DuzaScriptsEnabled) {
    out.push_back("NOT_COMPILED");
    return out;
  }
  struct Table {
    const char* keyword;
    DuzaScope* scope;
    std::vector<TDuzaVar>* values;
  };
  const Table tables[3] = {{"GLOBAL", DuzaCompiler.DuzaScopes.global, &DuzaMachine.DuzaScripts.globals},
                           {"EXPORT", DuzaCompiler.DuzaScopes.exported, &DuzaMachine.DuzaScripts.exports},
                           {"LOCAL", DuzaCompiler.DuzaScopes.module, &DuzaMachine.DuzaScripts.modules}};
  for (const Table& t : tables) {
    const std::vector<std::string> names = DuzaScopeVariableNames(t.scope);
    // Slot 0 carries no variable and is not written: four slots hold at most three values. The
    // test for an empty table keeps size() - 1 from wrapping round.
    const size_t n = std::min(names.size(), t.values->empty() ? 0 : t.values->size() - 1);
    out.push_back(t.keyword);
    out.push_back(foundation::IntToStr(static_cast<int64_t>(n)));
    for (size_t i = 0; i < n; ++i) {
      out.push_back(names[i]);
      WriteValue((*t.values)[i + 1], out);
    }
  }
  out.push_back("QM_VAR");
  // No names are written here. The reader skips the same read-only numbers in the same order, so
  // changing which ones are read-only shifts every later value in existing files.
  for (int32_t k = 1; k <= kDuzaQmVarCount; ++k)
    if (!DuzaQmVarReadOnly(k)) WriteValue(DuzaGetQmVar(k), out);
  out.push_back("INST");
  // This checksum decides on loading whether threads can be restored; the one under CODE is
  // written but not compared.
  out.push_back(ChecksumLine(DuzaCodeChecksum(true)));
  out.push_back("CODE");
  out.push_back(ChecksumLine(DuzaCodeChecksum(false)));
  out.push_back("TRIGGERS");
  std::string flags;
  for (const auto& tr : DuzaMachine.DuzaScripts.triggers) flags += tr->enabled ? '+' : '-';
  out.push_back(flags);
  out.push_back("EVENT_TRIGGERS");
  // One character per event number, X where the mission has no handler for it.
  flags.clear();
  for (int32_t e = 1; e <= kDuzaEventCount; ++e)
    flags += !DuzaMachine.DuzaScripts.events[e] ? 'X' : DuzaMachine.DuzaScripts.events[e]->enabled ? '+' : '-';
  out.push_back(flags);
  out.push_back("THREADS");
  for (const auto& owned : DuzaMachine.DuzaScripts.threads) {
    const TDuzaThread& t = *owned;
    // Finished threads still waiting to be freed are left out.
    if (!t.active) continue;
    out.push_back("THREAD");
    if (&t == DuzaMachine.DuzaStoppedThread) out.push_back("BREAKED");
    out.push_back("REG");
    WriteValue(t.reg, out);
    // The depths go before the stacks because the reader takes from them how many values to
    // expect.
    out.push_back(foundation::IntToStr(t.pc) + " " + foundation::IntToStr(t.paramDepth) + " " +
                  foundation::IntToStr(t.valueDepth) + " " + foundation::IntToStr(t.callDepth));
    out.push_back("PSTACK");
    // Parameters are used from index 1, values from index 0; the reader follows the same bounds.
    for (int32_t i = 1; i <= t.paramDepth; ++i) WriteValue(t.params[i], out);
    out.push_back("ESTACK");
    for (int32_t i = 0; i < t.valueDepth; ++i) WriteValue(t.values[i], out);
    out.push_back("CSTACK");
    // With no calls open the line is left out altogether, and the reader skips it on the same
    // condition.
    if (t.callDepth > 0) {
      std::string line;
      for (int32_t i = 0; i < t.callDepth; ++i) line += " " + foundation::IntToStr(t.calls[i]);
      out.push_back(line);
    }
    out.push_back(t.sync ? "SYNC" : "ASYNC");
    out.push_back("TRIGGER");
    // The record is saved as a number: -2 for final, -1 for starting, 1 and up for the mission's
    // triggers, 0 for none of these.
    int32_t index = 0;
    if (t.record && t.record == DuzaMachine.DuzaScripts.final.get()) index = -2;
    else if (t.record && t.record == DuzaMachine.DuzaScripts.starting.get()) index = -1;
    else
      for (size_t i = 0; i < DuzaMachine.DuzaScripts.triggers.size(); ++i)
        if (DuzaMachine.DuzaScripts.triggers[i].get() == t.record) index = static_cast<int32_t>(i + 1);
    out.push_back(foundation::IntToStr(index));
    out.push_back("WAITING");
    out.push_back(foundation::IntToStr(t.waitKind));
    // Only these kinds of wait have a further line, and the reader must branch on the same ones or
    // it loses its place.
    if (t.waitKind == kWaitTicks) out.push_back(foundation::IntToStr(t.waitCounter));
    if (t.waitKind == kWaitSound) out.push_back(foundation::IntToStr(t.waitHandle));
    if (t.waitKind == kWaitSkippableThenSound)
      out.push_back(foundation::IntToStr(t.waitCounter) + " " + foundation::IntToStr(t.waitHandle));
  }
  out.push_back("END_OF_THREADS");
  out.push_back("TAGS");
  for (const auto& [key, value] : DuzaMachine.DuzaTags) {
    // A value of 0 ends the list, so a tag holding 0 cannot be written; loading clears the tags
    // first, which leaves it unset.
    if (value == 0) continue;
    out.push_back(foundation::IntToStr(value));
    out.push_back(foundation::IntToStr(key));
  }
  out.push_back("0");
  out.push_back("MONTH");
  out.push_back(foundation::IntToStr(DuzaBuiltinState.mission_month));
  return out;
}


namespace {

// Reads the state from the lines; with apply false it only reads, so that what
// does not read is refused before anything is restored (the machine is not
// touched, and threads are read as if the code were the same).
size_t ReadDuzaState(const std::vector<std::string>& lines, const std::string& file, bool apply) {
  if (apply) DuzaMachine.DuzaStoppedThread = nullptr;
  Reader r{lines, file};
  // When applying, this stays false until INST has been compared, so INST has to come before
  // THREADS in the file.
  bool sameCode = !apply;
  size_t skipped = 0;
  const std::vector<bool> starts = DuzaInstructionStarts(DuzaCode.code);
  while (!r.AtEnd()) {
    const std::string key = foundation::Trim(r.Next());
    if (key == "NOT_COMPILED") {
      if (apply) DuzaMachine.DuzaScriptsEnabled = false;
      return skipped;
    }
    if (key == "GLOBAL" || key == "EXPORT" || key == "LOCAL") {
      DuzaScope* scope = key == "GLOBAL"   ? DuzaCompiler.DuzaScopes.global
                         : key == "EXPORT" ? DuzaCompiler.DuzaScopes.exported
                                           : DuzaCompiler.DuzaScopes.module;
      auto& values = key == "GLOBAL"   ? DuzaMachine.DuzaScripts.globals
                     : key == "EXPORT" ? DuzaMachine.DuzaScripts.exports
                                       : DuzaMachine.DuzaScripts.modules;
      const int32_t n = r.Int();
      if (n < 0) r.Fail("bad variable count");
      const std::vector<std::string> names = apply ? DuzaScopeVariableNames(scope) : std::vector<std::string>();
      for (int32_t i = 0; i < n; ++i) {
        const std::string name = r.Next();
        TDuzaVar v = ReadValue(r);
        // Values are matched by name without regard to case, so variables may be reordered between
        // saving and loading. A value whose name is no longer declared is read and dropped. When
        // only checking there are no names, and every value goes that way.
        for (size_t k = 0; k < names.size(); ++k)
          if (foundation::SameText(names[k], name) && k + 1 < values.size()) {
            values[k + 1] = std::move(v);
            break;
          }
      }
    } else if (key == "QM_VAR") {
      for (int32_t k = 1; k <= kDuzaQmVarCount; ++k) {
        if (DuzaQmVarReadOnly(k)) continue;
        TDuzaVar v = ReadValue(r);
        if (apply) DuzaSetQmVar(k, std::move(v));
      }
    } else if (key == "INST") {
      const std::string checksum = foundation::Trim(r.Next());
      if (apply) sameCode = checksum == ChecksumLine(DuzaCodeChecksum(true));
    } else if (key == "CODE") {
      r.Next();
    } else if (key == "TRIGGERS") {
      const std::string flags = r.Next();
      if (!apply) continue;
      auto& triggers = DuzaMachine.DuzaScripts.triggers;
      // Flags belong to triggers by position alone, so with a different count, such as 3 flags for
      // 4 triggers, none can be assigned and all triggers are switched on.
      const bool fits = flags.size() == triggers.size();
      if (!fits && DuzaHooks.report_error)
        DuzaHooks.report_error("duza.txt", "Number of triggers changed, all triggers are enabled");
      for (size_t i = 0; i < triggers.size(); ++i) triggers[i]->enabled = !fits || flags[i] == '+';
    } else if (key == "EVENT_TRIGGERS") {
      const std::string flags = r.Next();
      if (!apply) continue;
      // An event handler beyond the end of the flags is disabled, unlike the triggers above.
      for (int32_t e = 1; e <= kDuzaEventCount; ++e)
        if (DuzaMachine.DuzaScripts.events[e])
          DuzaMachine.DuzaScripts.events[e]->enabled = static_cast<size_t>(e - 1) < flags.size() && flags[e - 1] == '+';
    } else if (key == "THREADS") {
      if (!sameCode && DuzaHooks.report_error)
        DuzaHooks.report_error("duza.txt", "Compiled code changed, all running threads are lost");
      std::unique_ptr<TDuzaThread> t;
      // A thread has no closing line, so it is finished when the next THREAD or the end of the
      // part is reached. It is checked against the present code and then either joins the thread
      // list or is reported as dropped, without failing the load.
      auto finish = [&] {
        if (!t || !apply) return;
        const std::string why = CheckThread(*t, starts);
        if (why.empty()) {
          t->active = true;
          DuzaMachine.DuzaScripts.threads.push_back(std::move(t));
        } else {
          DropThread(why);
        }
        t.reset();
      };
      while (!r.AtEnd()) {
        const std::string part = foundation::Trim(r.Next());
        if (part == "END_OF_THREADS") break;
        // After a code change the lines are still read up to END_OF_THREADS, so that the parts
        // behind them are found.
        if (!sameCode) continue;
        if (part == "THREAD") {
          finish();
          t = std::make_unique<TDuzaThread>();
          DuzaInitThread(*t);
        } else if (!t) {
          continue;
        } else if (part == "REG") {
          t->reg = ReadValue(r);
          const std::string depths = r.Next();
          int32_t v[4] = {0, 0, 0, 0};
          size_t from = 0;
          for (int i = 0; i < 4; ++i) {
            const size_t blank = depths.find(' ', from);
            // Without a further blank, blank - from is still large enough for substr to take the
            // rest of the line.
            v[i] = foundation::StrToInt(depths.substr(from, blank - from));
            from = blank == std::string::npos ? depths.size() : blank + 1;
          }
          t->pc = v[0];
          // Refused before use, because the depths bound the loops that write into the thread's
          // stacks below. Unlike a thread that does not fit the code, this fails the whole load.
          if (v[1] < 0 || v[1] > kDuzaStackSize || v[2] < 0 || v[2] > kDuzaStackSize || v[3] < 0 || v[3] > kDuzaStackSize)
            r.Fail("thread depths outside the stacks");
          t->paramDepth = v[1];
          t->valueDepth = v[2];
          t->callDepth = v[3];
        } else if (part == "PSTACK") {
          for (int32_t i = 1; i <= t->paramDepth; ++i) t->params[i] = ReadValue(r);
        } else if (part == "ESTACK") {
          for (int32_t i = 0; i < t->valueDepth; ++i) t->values[i] = ReadValue(r);
        } else if (part == "CSTACK") {
          if (t->callDepth > 0) {
            const std::string line = r.Next();
            size_t from = 0;
            for (int32_t i = 0; i < t->callDepth; ++i) {
              while (from < line.size() && line[from] == ' ') ++from;
              size_t end = line.find(' ', from);
              if (end == std::string::npos) end = line.size();
              t->calls[i] = foundation::StrToInt(line.substr(from, end - from));
              from = end;
            }
          }
        } else if (part == "SYNC" || part == "ASYNC") {
          t->sync = part == "SYNC";
        } else if (part == "TRIGGER") {
          const int32_t index = r.Int();
          // The pointer is looked up in the mission as it is now; a number outside its triggers
          // gives no record.
          if (apply) t->record = index == -2 ? DuzaMachine.DuzaScripts.final.get()
                      : index == -1 ? DuzaMachine.DuzaScripts.starting.get()
                      : index >= 1 && index <= static_cast<int32_t>(DuzaMachine.DuzaScripts.triggers.size())
                          ? DuzaMachine.DuzaScripts.triggers[index - 1].get()
                          : nullptr;
        } else if (part == "WAITING") {
          // Clamped before it is narrowed to a byte: 300 becomes 255 and does not wrap to 44,
          // which might pass for a valid wait.
          t->waitKind = static_cast<uint8_t>(std::clamp(r.Int(), 0, 255));
          if (t->waitKind == kWaitTicks) t->waitCounter = r.Int();
          if (t->waitKind == kWaitSound) t->waitHandle = static_cast<uint32_t>(r.Int());
          if (t->waitKind == kWaitSkippableThenSound) {
            const std::string line = r.Next();
            const size_t blank = line.find(' ');
            t->waitCounter = foundation::StrToInt(line.substr(0, blank));
            t->waitHandle = static_cast<uint32_t>(foundation::StrToInt(blank == std::string::npos ? "0" : line.substr(blank + 1)));
          }
          // The file holds nothing more about these two waits, so the thread comes back not
          // waiting.
          if (t->waitKind == kWaitMacro || t->waitKind == kWaitSkippable) t->waitKind = kWaitNone;
        }
        // BREAKED is ignored: a loaded game never starts stopped at a breakpoint.
      }
      // The last thread has no THREAD line after it to finish it.
      finish();
    } else if (key == "TAGS") {
      if (apply) DuzaClearTags();
      for (;;) {
        const int32_t value = r.Int();
        if (value == 0) break;
        const int32_t tag = r.Int();
        if (apply) DuzaSetTag(tag, value);
      }
    } else if (key == "MONTH") {
      // Absent in older files: the month read as the scripts started stays.
      const int32_t month = r.Int();
      if (month < 0 || month > 12) r.Fail("bad month");
      if (apply) DuzaBuiltinState.mission_month = month;
    } else if (!key.empty()) {
      // A line of no part of the state is skipped, and counted.
      ++skipped;
    }
  }
  // Keeps the starting trigger from firing in a restored game, whatever the file says. A file
  // marked NOT_COMPILED returns before this.
  if (apply && DuzaMachine.DuzaScripts.starting) DuzaMachine.DuzaScripts.starting->enabled = false;
  return skipped;
}

}  // namespace

size_t LoadDuzaStateLines(const std::vector<std::string>& lines) { return ReadDuzaState(lines, "duza.txt", true); }

void CheckDuzaStateLines(const std::vector<std::string>& lines, std::string_view name) {
  // Unknown lines are merely skipped by the reader, so an unrelated text could pass without an
  // error; one of these two keywords has to be there.
  const bool state = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    const std::string key = foundation::Trim(line);
    return key == "INST" || key == "NOT_COMPILED";
  });
  if (!state)
    throw foundation::ELoadError(std::string(name) + " holds no script state (neither its INST nor its NOT_COMPILED line)");
  ReadDuzaState(lines, std::string(name), false);
}

void SaveDuzaState(const std::string& enginePath) { WriteTextLines(enginePath, DuzaStateLines()); }

void LoadDuzaState(const std::string& enginePath) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(enginePath, bytes)) throw foundation::EInOutError("Cannot read file " + enginePath);
  LoadDuzaStateLines(SplitLines(std::string(bytes.begin(), bytes.end())));
}

}  // namespace duza
