/*
 * Loads texts.bin and its override tables at start-up, and exports the texts to a file again.
 * LoadTextsBin reads the bytes, hands them to SetTextsBin, settles a failure or version mismatch
 * with a message box, and only then calls LoadLangOverrides. The results land in the shared
 * LanguageTexts record, from which GetText answers. ExportTexts reads through GetText, so the
 * table has to be loaded first.
 */
#include "foundation/text/language_files.h"

#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "foundation/text/uni_text_file.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "foundation/process_helpers.h"

namespace foundation {

namespace {

constexpr int kTextsBinFailure = 2;
constexpr int kTextsBinRefused = 87;
// The export covers this fixed range whatever TextCount says. GetText gives an empty text for a
// number beyond the table, so such a line reads "1016=" with nothing after it.
constexpr int kExportedTexts = 1016;

platform::MessageBoxResult TextsBinBox(const char* caption, const std::string& text,
                                       platform::MessageBoxButtons buttons, platform::MessageBoxIcon icon) {
  // Logged before the box opens, so the message is on record even when the process ends right
  // after the answer.
  WriteLog(1, text);
  platform::MessageBoxRequest box;
  box.caption = caption;
  box.text = text;
  box.buttons = buttons;
  box.icon = icon;
  // Without anybody to ask, the version question takes its default button, Yes.
  box.headlessAnswer = platform::MessageBoxResult::Yes;
  return platform::ShowMessageBox(box);
}

// Does not return, which lets LoadTextsBin use its data after the null check and leave the
// Corrupted case without a break.
[[noreturn]] void TextsBinFatal(const std::string& text) {
  TextsBinBox("Fatal error", text, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
  EndProcess(kTextsBinFailure);
}

// Asks whether to go on with a texts.bin of another version; No ends the process.
void AskVersionMismatch(const std::string& text) {
  if (TextsBinBox("Warning", text, platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Warning) ==
      platform::MessageBoxResult::No) {
    EndProcess(kTextsBinRefused);
  }
}

void LoadOverride(TLang& table, const std::string& name, bool fromGamePak) {
  std::string path;
  if (fromGamePak) {
    if (!DataChain.gamePak) {
      // Without a game archive the table is emptied rather than kept, so a repeated load leaves no
      // texts of an earlier one searchable.
      table = TLang{};
      return;
    }
    DataChain.gamePak->LocalizedName(name, path);
  } else {
    DataResolveName(name, false, path);
  }
  TUniSoubor file;
  unisoubor_load(file, path, fromGamePak);
  LoadLangTable(table, file);
}

}  // namespace

std::string LanguageFileCode() {
  return ProcessState.langFolder.empty() ? std::string("ENG") : ProcessState.langFolder.substr(1);
}

void LoadTextsBin() {
  std::string path;
  DataResolveName("Texts\\texts.bin", false, path);
  int64_t size = 0;
  PakBuffer data = DataReadFile(path, size);
  if (!data) {
    // An empty member reads as no buffer; it is there, but damaged.
    if (DataFileExists(path, false) && size == 0) TextsBinFatal("File \"" + path + "\" is corrupted.");
    TextsBinFatal("Cannot open \"" + path + "\"");
  }
  // For Older and Newer the new table is already in place when the question appears, so a Yes
  // needs no further step.
  switch (SetTextsBin(std::move(*data))) {
    case TextsBinState::Corrupted: TextsBinFatal("File \"" + path + "\" is corrupted.");
    case TextsBinState::Older:
      AskVersionMismatch(
          "Ident list contained in TEXTS.BIN is OLDER than ident list contained in your EXE. \r"
          "Please rebuild TEXTS.BIN. \r\rContinue running ?");
      break;
    case TextsBinState::Newer:
      AskVersionMismatch(
          "Ident list contained in TEXTS.BIN is newer than ident list contained in your EXE. "
          "Please recompile your EXE. Continue running ?");
      break;
    case TextsBinState::Ok: break;
  }
  WriteLog(1, "Texts: " + path + " (" + IntToStr(TextCount()) + " texts)");
  LoadLangOverrides();
}

void LoadLangOverrides() {
  const std::string code = LanguageFileCode();
  const std::string name = "Texts\\Lang" + code + ".wri";
  LoadOverride(LanguageTexts.langTable, name, false);
  LoadOverride(LanguageTexts.langTableGame, name, true);
  if (code == "ENG") {
    // With ENG the first two tables already come from LangENG.wri, so a second copy would add
    // nothing to the search. Both are emptied to drop what an earlier load left.
    LanguageTexts.langTableEng = TLang{};
    LanguageTexts.langTableEngGame = TLang{};
    return;
  }
  LoadOverride(LanguageTexts.langTableEng, "Texts\\LangENG.wri", false);
  LoadOverride(LanguageTexts.langTableEngGame, "Texts\\LangENG.wri", true);
}

std::string ExportTexts() {
  std::u16string all;
  for (int32_t number = 1; number <= kExportedTexts; ++number) {
    std::u16string text = GetText(number, false);
    // Undoes the character conversion made by GetText. It has to run before the records are
    // joined, because a bare line break separates them: "a|b", a break and "c" leave as "a*b~c".
    for (char16_t& c : text) {
      if (c == u'|') c = u'*';
      else if (c == u'\r') c = u'~';
    }
    if (number > 1) all += u'\r';
    all += AnsiToWide(IntToStr(number)) + u"=" + text;
  }
  const std::vector<uint8_t> bytes = BuildUtf16File(all);
  const std::string path = DataChain.gameFolder + "LangBinTxt" + LanguageFileCode() + ".txt";
  if (!platform::WriteHostFileAtomic(platform::ResolveEnginePath(path),
                                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    throw EInOutError("Cannot write " + platform::ShownPath(path));
  }
  return path;
}

}  // namespace foundation
