/*
 * Turns the script language's own tables of built-ins, events, game variables and constants into
 * list texts, usage templates and reference file names. Names is the plain enumeration behind the
 * event list, the kind lookup and the file creation, while IdentifierItems adds display details
 * that ItemIdentifier strips again. The two must therefore agree on the item format: whatever
 * follows the identifier has to begin with a blank. Nothing is cached here; each call walks the
 * tables anew.
 */
#include "script_editor/core/identifier_reference.h"

#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_constants.h"
#include "DUZA/script_events.h"
#include "DUZA/script_threads.h"
#include "foundation/pascal.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace script_editor {

namespace {

// A null parameter text counts as empty and gives "Name ()"; only a text equal to the name gives
// the bare name.
std::string FunctionItem(const duza::TDuzaBuiltinName& b) {
  const std::string name = b.name, params = b.params ? b.params : "";
  return params == name ? name : name + " (" + params + ")";
}

// The names of a kind, in table order.
std::vector<std::string> Names(int kind) {
  // Functions, events and variables are numbered from 1, constants from 0. Function numbers with a
  // null or empty name are skipped, so a position in this list is not a function number.
  std::vector<std::string> out;
  switch (kind) {
    case kIdentFunctions:
      for (int32_t n = 1; n <= duza::kDuzaBuiltinCount; ++n)
        if (duza::DuzaBuiltinName(n).name && *duza::DuzaBuiltinName(n).name) out.push_back(duza::DuzaBuiltinName(n).name);
      break;
    case kIdentEvents:
      for (int32_t e = 1; e <= duza::kDuzaEventCount; ++e) out.push_back(duza::DuzaEventInfo(e).name);
      break;
    case kIdentVariables:
      for (int32_t v = 1; v <= duza::kDuzaQmVarCount; ++v) out.push_back(duza::DuzaQmVarName(v));
      break;
    case kIdentConstants:
      for (int32_t c = 0; c < duza::kDuzaConstantCount; ++c) out.push_back(duza::DuzaConstants()[c].name);
      break;
    default: break;
  }
  return out;
}

}  // namespace

// An unknown kind gives an empty string rather than reading past the array.
const char* IdentKindFolder(int kind) {
  static const char* const kFolders[kIdentKindCount] = {"functions", "events", "variables", "constants"};
  return kind >= 0 && kind < kIdentKindCount ? kFolders[kind] : "";
}

std::vector<std::string> IdentifierItems(int kind) {
  std::vector<std::string> out;
  switch (kind) {
    case kIdentFunctions:
      for (int32_t n = 1; n <= duza::kDuzaBuiltinCount; ++n) {
        const duza::TDuzaBuiltinName& b = duza::DuzaBuiltinName(n);
        if (b.name && *b.name) out.push_back(FunctionItem(b));
      }
      break;
    case kIdentVariables:
      for (int32_t v = 1; v <= duza::kDuzaQmVarCount; ++v)
        out.push_back(std::string(duza::DuzaQmVarName(v)) +
                      (duza::DuzaQmVarReadOnly(v) ? " (Read Only)" : " (Read/Write)"));
      break;
    case kIdentConstants:
      for (int32_t c = 0; c < duza::kDuzaConstantCount; ++c)
        out.push_back(std::string(duza::DuzaConstants()[c].name) + " = " +
                      foundation::IntToStr(duza::DuzaConstants()[c].value));
      break;
    default: out = Names(kind); break;
  }
  return out;
}

// Undoes the decoration of IdentifierItems: "Foo (a, b)" and "Foo = 3" both give "Foo". Event
// items carry no decoration, so they are returned whole, even with a blank inside.
std::string ItemIdentifier(int kind, std::string_view item) {
  if (kind == kIdentEvents) return std::string(item);
  const size_t blank = item.find(' ');
  return std::string(blank == std::string_view::npos ? item : item.substr(0, blank));
}

std::vector<std::string> FilterIdentifiers(const std::vector<std::string>& items, int kind, std::string_view filter,
                                           bool starts_with) {
  const std::string wanted = foundation::UpperCase(foundation::Trim(filter));
  std::vector<std::string> out;
  for (const std::string& item : items) {
    // Only the identifier is compared, not the whole item; otherwise the filter "read" would pass
    // every game variable through its "(Read Only)" or "(Read/Write)" ending. The item is returned
    // with its original case.
    const std::string name = foundation::UpperCase(ItemIdentifier(kind, item));
    const size_t at = name.find(wanted);
    if (wanted.empty() || (starts_with ? at == 0 : at != std::string::npos)) out.push_back(item);
  }
  return out;
}

std::string IdentFilePath(int kind, std::string_view name, std::string_view suffix) {
  return platform::ProgramFolder() + "DUZA/ident/" + IdentKindFolder(kind) + "/" + std::string(name) + "_" +
         std::string(suffix) + ".rtf";
}

// The kinds are tried in enum order, so a name present in two tables reports the earlier kind.
int FindIdentifierKind(std::string_view name) {
  for (int kind = 0; kind < kIdentKindCount; ++kind)
    for (const std::string& n : Names(kind))
      if (foundation::SameText(n, name)) return kind;
  return -1;
}

std::string UsageTemplate(int kind, std::string_view name, int32_t random_integer) {
  const std::string missing = "ERROR " + std::string(name) + " Not Found!!!";
  switch (kind) {
    case kIdentFunctions: {
      int32_t found = 0;
      // The loop does not stop at a hit, so among names that differ only in case the last entry
      // wins.
      for (int32_t n = 1; n <= duza::kDuzaBuiltinCount; ++n)
        if (duza::DuzaBuiltinName(n).name && foundation::SameText(duza::DuzaBuiltinName(n).name, name)) found = n;
      if (found == 0) return missing;
      std::string args;
      // Each letter of the built-in's signature becomes one sample argument: "is" with
      // random_integer 7 gives "Name(7, 'Text')". Null or empty letters give "Name()".
      for (const char* l = duza::DuzaBuiltinName(found).letters; l && *l; ++l) {
        if (!args.empty()) args += ", ";
        switch (*l) {
          case '-': args += "Varible"; break;
          case 'b': args += "True"; break;
          case 'i': args += foundation::IntToStr(random_integer); break;
          case 'l': args += "[a,b,c]"; break;
          case 's': args += "'Text'"; break;
          default: args += std::string("UNKNOWN:") + *l; break;
        }
      }
      return std::string(duza::DuzaBuiltinName(found).name) + "(" + args + ")";
    }
    case kIdentEvents: {
      int32_t found = 0;
      for (int32_t e = 1; e <= duza::kDuzaEventCount; ++e)
        if (foundation::SameText(duza::DuzaEventInfo(e).name, name)) found = e;
      if (found == 0) return missing;
      return "On " + std::string(duza::DuzaEventInfo(found).name) + "(" + duza::DuzaEventInfo(found).params +
             ") Do\rbegin\r\rend;";
    }
    case kIdentVariables: {
      const int32_t v = duza::DuzaFindQmVar(name);
      if (v == 0) return missing;
      const std::string n = duza::DuzaQmVarName(v);
      std::string text = "myvar = " + n + ";";
      // Only a writable variable gets the second line, which shows the assignment to it.
      if (!duza::DuzaQmVarReadOnly(v)) text += "\r" + n + " = myvar;";
      return text;
    }
    case kIdentConstants: {
      // Constants count from 0, so -1 has to mean not found here, where the other kinds use 0.
      int32_t found = -1;
      for (int32_t c = 0; c < duza::kDuzaConstantCount; ++c)
        if (foundation::SameText(duza::DuzaConstants()[c].name, name)) found = c;
      if (found < 0) return missing;
      return std::string(duza::DuzaConstants()[found].name) + " = " + foundation::IntToStr(duza::DuzaConstants()[found].value);
    }
    default: return missing;
  }
}

int32_t CreateMissingIdentFiles() {
  int32_t made = 0;
  for (int kind = 0; kind < kIdentKindCount; ++kind) {
    // Has to name the same folder as IdentFilePath, or the files below would be written to a
    // folder that was not created. If creation fails, only this kind is skipped.
    const std::string folder = platform::ProgramFolder() + "DUZA/ident/" + IdentKindFolder(kind) + "/";
    if (!platform::CreateHostFolders(folder)) continue;
    for (const std::string& name : Names(kind)) {
      const std::string usage = IdentFilePath(kind, name, "usage");
      // The usage file decides for the pair: when it exists, the description is not looked at.
      if (platform::HostFileExists(usage)) continue;
      for (const std::string& file : {usage, IdentFilePath(kind, name, "description")})
        if (!platform::HostFileExists(file) && platform::WriteHostFileAtomic(file, "")) ++made;
    }
  }
  return made;
}

}  // namespace script_editor
