/*
 * Turns the running session into a saved game, a qmp archive under the user's profile, and back.
 * Saving writes the members into a working folder and packs that folder last; description.txt
 * names the members. Loading obeys the description word by word in file order, so the order in
 * which it is written matters. Checking runs readers over the members without starting the load,
 * and a plain folder can stand in for the archive. Between a load and the next save the
 * description's values live in SavedGames, SessionFlow and LocalSession.
 */
#include "session/saved_games.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/script_files.h"
#include "DUZA/script_state_file.h"
#include "DUZA/script_threads.h"
#include "foundation/archive/compression.h"
#include "foundation/archive/pak.h"
#include "foundation/byte_reader.h"
#include "foundation/damaged_data.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/text/tokenizer.h"
#include "map/view/terrain_sections.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/campaign_data.h"
#include "session/game_state_file.h"
#include "session/local/local_state.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/keyword_stream.h"
#include "session/text_files.h"

namespace session {

// Shared by both directions: ReadSave fills it from the description, SaveDescriptionBytes writes
// it out again, and SaveGame leaves its error text here.
TSavedGameState SavedGames;

namespace {

// The members of a quick-restart snapshot, copied into QuickSave\ of every save.
constexpr std::string_view kSnapshotMembers[] = {"description.txt", "input.txt",       "duza.txt",   "map.bin2",
                                                 "nodes.bin",       "unit_idents.txt", "dialogs.bin"};
constexpr std::string_view kQuickSaveFolder = "QuickSave\\";
constexpr std::string_view kNodesFileName = "nodes.bin";

// The result ends in a backslash, so callers append a file or folder name directly.
std::string ProfileFolder(std::string_view kind) {
  return foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder) + "UserProfiles\\" +
         foundation::WideToAnsi(foundation::GetProfilePath()) + "\\" + std::string(kind) + "\\";
}

// The member that keeps the running campaign's data store.
constexpr std::string_view kCampaignMember = "input.txt";

std::vector<uint8_t> CampaignStoreBytes() {
  const std::string text = CampaignDataText(0);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Reads a saved campaign store into the running one; name for errors.
void ReadCampaignStore(const std::vector<uint8_t>& bytes, const std::string& name) {
  ReadCampaignDataText(std::string(bytes.begin(), bytes.end()), name, 0);
}

// Checks a saved campaign store without changing the running one.
void CheckCampaignStore(const std::vector<uint8_t>& bytes, const std::string& name) {
  // The reader knows only the running store as its target, so the check lets it write there and
  // puts this copy back afterwards, whether the text was accepted or refused.
  const TCampaignStore running = CampaignData.stores[0];
  try {
    ReadCampaignStore(bytes, name);
  } catch (...) {
    CampaignData.stores[0] = running;
    throw;
  }
  CampaignData.stores[0] = running;
}

// Packs the working folder into <target><name>.qmp through a temporary archive
// renamed over the old one.
void PackFolder(const std::string& working, const std::string& target, const std::string& name) {
  // For the name Foo the archive is built as ~Foo.QMP and becomes Foo.qmp only by the final
  // rename, so a failed build leaves the previous save in place.
  const std::string building = target + "~" + name;
  platform::DeleteFile(building + ".QMP");
  auto& chain = foundation::DataChain;
  // The build lists belong to the shared data chain. They are swapped for the working folder alone
  // during the build, and both the normal and the throwing path must put them back.
  const auto folders = chain.buildFolders, bases = chain.buildFolderBases;
  const auto files = chain.buildFiles, fileBases = chain.buildFileBases;
  chain.buildFolders = {working};
  chain.buildFolderBases = {working};
  chain.buildFiles.clear();
  chain.buildFileBases.clear();
  foundation::PakBuildResult result;
  try {
    // Constructing the TPak does the build. The object lives only inside the try block, so it is
    // destroyed before the file is renamed.
    foundation::TPak pak({.label = "savepak", .quietBuild = true, .archiveName = "|" + building, .sourceFolder = "A:\\"});
    result = pak.LastBuild();
  } catch (...) {
    chain.buildFolders = folders, chain.buildFolderBases = bases, chain.buildFiles = files, chain.buildFileBases = fileBases;
    platform::DeleteFile(building + ".QMP");
    throw;
  }
  chain.buildFolders = folders, chain.buildFolderBases = bases, chain.buildFiles = files, chain.buildFileBases = fileBases;
  // A build that skipped a file counts as failed, since the save would lack a member. The rename
  // is tried only after a complete build, because the tests stop at the first that fails.
  if (!result.ok || !result.skipped.empty() || !platform::RenameFile(building + ".QMP", target + name + ".qmp")) {
    platform::DeleteFile(building + ".QMP");
    throw foundation::EInOutError("Cannot write " + platform::ShownPath(target + name + ".qmp") +
                                  (result.error.empty() ? std::string() : ": " + result.error));
  }
}

// Opens a saved-game archive file on its own (outside the data chain).
std::unique_ptr<foundation::TPak> OpenSaveArchive(const std::string& path_without_extension) {
  // With damagedIsError set, damage comes out as an exception, which CheckSavedGame turns into an
  // ELoadError naming the save.
  return std::make_unique<foundation::TPak>(
      foundation::TPakOptions{.label = "savepak", .quietBuild = true, .damagedIsError = true,
                              .archiveName = "|" + path_without_extension});
}

// Copies the quick-restart snapshot into the working folder's QuickSave\.
void CopySnapshot(const std::string& working) {
  // The snapshot exists either as the quick-restart archive or as a folder of the same name, the
  // two forms RestoreSnapshot leaves behind. The archive wins when present; in the folder form a
  // missing member is passed over.
  const std::string saves = GameSavesFolder();
  const std::string into = working + std::string(kQuickSaveFolder);
  if (!platform::CreateFolders(into)) throw foundation::EInOutError("Cannot create " + platform::ShownPath(into));
  const std::string archive = saves + std::string(kQuickRestartName);
  if (platform::FileExists(archive + ".qmp")) {
    auto pak = OpenSaveArchive(archive);
    for (std::string_view member : kSnapshotMembers) pak->ExtractFile(member, into + std::string(member));
    return;
  }
  const std::string folder = archive + "\\";
  for (std::string_view member : kSnapshotMembers) {
    if (platform::FileExists(folder + std::string(member)))
      CopyPlainFile(folder + std::string(member), into + std::string(member));
  }
}

// Where a saved game's members are read from: the data chain (the archive is
// linked, no prefix) or the plain folder GameSaves\<name>\ on disk.
struct SaveSource {
  // Chooses the branch in Has and Load. With true, members are looked up by bare name in the data
  // chain, so the archive must be linked there before a load begins.
  bool chain = true;
  std::string prefix;  // the plain folder (engine path) or empty

  bool Has(const std::string& member) const {
    return chain ? foundation::DataFileExists(member, false) : platform::FileExists(prefix + member);
  }
  // An absent member gives an empty result, not an error; callers for whom the member is optional
  // test it, the others go through Need.
  foundation::PakBuffer Load(const std::string& member) const {
    if (chain) return foundation::DataLoadFile(member);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(prefix + member, bytes)) return std::nullopt;
    return bytes;
  }
  // save is the label put in front of the error text, not a path.
  std::vector<uint8_t> Need(const std::string& member, const std::string& save) const {
    foundation::PakBuffer bytes = Load(member);
    if (!bytes) throw foundation::ELoadError(save + ": the save has no " + member);
    return std::move(*bytes);
  }
};

// One description word with its line.
struct DescriptionWord {
  std::string word;
  std::vector<std::string> values;
  // Where the word itself stood, kept for error texts; its values may stand on later lines.
  int32_t line = 0;
};

// How many values each description word takes (-1: not a word of the description).
int ValueCount(const std::string& w) {
  using foundation::SameText;
  // These words are plain flags: their presence is the whole message.
  if (SameText(w, "SAVE") || SameText(w, "SAVED_AND_LOADED") || SameText(w, "GAMEWASPAUSED")) return 0;
  if (SameText(w, "CAMPAIGN")) return 2;
  for (const char* one : {"ANSWER", "MISSION", "UNIT_IDENTIFIERS", "INPUT_FILE", "OUTPUT_FILE", "COLDEF", "PNGOVER",
                          "MAP", "DUZA", "DIALOGS"})
    if (SameText(w, one)) return 1;
  return -1;
}

// Reads description.txt to END_OF_SAVE. Words the description does not know
// are skipped as the reader always did; the end of the text before END_OF_SAVE
// and file names that are not one plain name are refused.
std::vector<DescriptionWord> ReadDescription(const std::vector<uint8_t>& bytes, const std::string& file) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::string(bytes.begin(), bytes.end()), file);
  std::vector<DescriptionWord> words;
  for (;;) {
    DescriptionWord d;
    // Reading goes by tokens, not lines, so a word and its values may be spread over lines or
    // share one with the next word.
    d.word = ReadToken(f, d.line);
    if (foundation::soubor_is_eof_token(d.word))
      throw foundation::ELoadError(file + ": END_OF_SAVE expected but the file ends at line " + std::to_string(f.line));
    if (foundation::SameText(d.word, "END_OF_SAVE")) return words;
    // For an unknown word the count is -1 and the loop below reads nothing. Its values then come
    // up as words of their own: in FOO bar both are dropped, but in FOO MAP the second would be
    // taken as MAP.
    const int count = ValueCount(d.word);
    for (int i = 0; i < count; ++i) {
      std::string value = foundation::soubor_read_token(f);
      if (foundation::soubor_is_eof_token(value))
        throw foundation::ELoadError(file + ": a value of " + d.word + " expected at line " + std::to_string(f.line));
      d.values.push_back(std::move(value));
    }
    // Each value is vetted here by the kind of its word, so that the loader can use it as a number
    // or join it to a path without testing again.
    const std::string upper = foundation::UpperCase(d.word);
    if (upper == "ANSWER") {
      int32_t answer = 0;
      // This test is what lets ReadSave call StrToInt on the answer later.
      if (!foundation::TryStrToInt(d.values[0], answer))
        throw foundation::ELoadError(file + ": ANSWER '" + d.values[0] + "' is no number at line " + std::to_string(d.line));
    } else if (upper == "MISSION") {
      try {
        CheckMissionName(d.values[0]);
      } catch (const foundation::EBadName& e) {
        throw foundation::ELoadError(file + ": " + e.what() + " at line " + std::to_string(d.line));
      }
    } else if (upper == "CAMPAIGN") {
      // Both values, the campaign's name and its save, must be plain names.
      for (const std::string& v : d.values)
        if (!foundation::IsPlainComponent(v))
          throw foundation::ELoadError(file + ": bad campaign name '" + v + "' at line " + std::to_string(d.line));
    } else if (upper == "OUTPUT_FILE") {
      // An output file is held to the data name rule instead of the single plain name demanded of
      // the member files.
      if (!foundation::IsSafeDataName(d.values[0]))
        throw foundation::ELoadError(file + ": bad file name '" + d.values[0] + "' at line " + std::to_string(d.line));
    } else if (count == 1 && !foundation::IsPlainComponent(d.values[0])) {
      throw foundation::ELoadError(file + ": bad file name '" + d.values[0] + "' at line " + std::to_string(d.line));
    }
    // Only known words are kept, so users of the list can rely on values[0] for each word that
    // takes a value.
    if (count >= 0) words.push_back(std::move(d));
  }
}

// The member read for MAP: map.bin, then map.bin2 beside it, then the name itself.
std::string MapMember(const SaveSource& source, const std::string& map) {
  // A save written here says MAP map.txt but holds map.bin2. The name becomes map.bin, which is
  // absent, then map.bin2, which is found. CheckSaveMembers tries the same three names in the same
  // order; change both together.
  const std::string binary = foundation::ChangeFileExt(map, ".bin");
  if (source.Has(binary)) return binary;
  if (source.Has(binary + "2")) return binary + "2";
  return map;
}

// Restores the quick-restart snapshot from a save's QuickSave\ members into
// GameSaves\___tmp.qmp (or the folder ___tmp\ for a plain-folder save).
void RestoreSnapshot(const SaveSource& source) {
  const std::string quick(kQuickSaveFolder);
  // A save without a snapshot map has no quick restart: the present snapshot files stay untouched
  // and the flag keeps the false that ReadSave gave it.
  if (!source.Has(quick + "map.bin2") && !source.Has(quick + "map.bin")) return;
  const std::string saves = GameSavesFolder();
  const std::string folder = saves + std::string(kQuickRestartName) + "\\";
  // Members of an earlier snapshot must not mix with this one, since absent members are simply not
  // written below.
  foundation::DeleteFolderTree(folder);
  if (!platform::CreateFolders(folder)) throw foundation::EInOutError("Cannot create " + platform::ShownPath(folder));
  for (std::string_view member : kSnapshotMembers) {
    std::string name = quick + std::string(member);
    // Falls back to the map.bin form; the copy keeps that name, as the file name is taken from the
    // member found.
    if (member == "map.bin2" && !source.Has(name)) name = quick + "map.bin";
    foundation::PakBuffer bytes = source.Load(name);
    if (bytes) write_file_replacing(folder + foundation::ExtractFileName(name), *bytes);
  }
  // An archive save gets its snapshot packed and the folder removed again; for a plain-folder save
  // the folder itself is the snapshot.
  if (source.chain) {
    PackFolder(folder, saves, std::string(kQuickRestartName));
    foundation::DeleteFolderTree(folder);
  }
  SessionFlow.quick_restart_available = true;
}

// The PNG override, colour profile, palettes and scripts after the map of a save
// was read. Preparing the scripts starts the built-ins' state anew; the
// objectives and the stopwatch the map just brought are part of the save and
// are kept over it.
void FinishSavedMap() {
  // The override image and the colour file come from words of the description, which is why COLDEF
  // and PNGOVER must stand before MAP there.
  if (!SavedGames.png_override.empty()) map::LoadPNGOverrideImage(SavedGames.png_override);
  duza::TDuzaBuiltinState& script = duza::DuzaBuiltinState;
  // Taken out before PrepareMissionRun, which resets them, and put back after it. Another built-in
  // value that the map section brings would need the same treatment.
  std::vector<duza::TDuzaObjective> objectives = std::move(script.objectives);
  std::vector<std::u16string> objective_lines = std::move(script.objective_lines);
  const bool timer_started = script.timer_started;
  const int32_t timer_tick = script.timer_tick;
  // A save without COLDEF uses colors.txt of the mission's folder, so the mission must be loaded
  // by now.
  PrepareMissionRun(SavedGames.colour_definition.empty() ? MissionFolder(MissionFolders.mission_name) + "colors.txt"
                                                         : SavedGames.colour_definition);
  script.objectives = std::move(objectives);
  script.objective_lines = std::move(objective_lines);
  script.timer_started = timer_started;
  script.timer_tick = timer_tick;
}

// CheckSaveName runs before the name becomes part of a path; for an archive the prefix stays
// empty.
SaveSource SourceOf(std::string_view name, bool from_archive) {
  SaveSource source;
  source.chain = from_archive;
  if (!from_archive) source.prefix = GameSavesFolder() + CheckSaveName(name) + "\\";
  return source;
}

}  // namespace

std::string GameSavesFolder() { return ProfileFolder("GameSaves"); }
std::string TempSavesFolder() { return ProfileFolder("TempSaves"); }

// Strips one leading @, the mark of a temporary save, and vets the rest: @foo gives foo. The
// returned name has lost the mark, so SaveGame looks at the original name to choose the folder.
std::string CheckSaveName(std::string_view name) {
  const std::string_view plain = !name.empty() && name[0] == '@' ? name.substr(1) : name;
  if (!foundation::IsPlainComponent(plain)) throw foundation::EBadName("saved game: bad name '" + std::string(name) + "'");
  return std::string(plain);
}

const std::string& LastSaveError() { return SavedGames.last_save_error; }

// Removes only the folder form of a save; an archive of the same name stays.
void DeleteSaveFolder(std::string_view name) { foundation::DeleteFolderTree(GameSavesFolder() + CheckSaveName(name)); }

// Layout: a length byte and the tag, a 32-bit entry count, then for each entry a 16-bit byte
// length, the UTF-16 text and four 32-bit numbers. The text Hi has length 4 and makes an entry of
// 2 + 4 + 16 = 22 bytes.
std::vector<uint8_t> DialogLogBytes(const std::vector<TDialogLog>& entries) {
  std::vector<uint8_t> out;
  foundation::AppendU8(out, static_cast<uint8_t>(kDialogsTag.size()));
  foundation::AppendBytes(out, kDialogsTag);
  foundation::AppendU32(out, static_cast<uint32_t>(entries.size()));
  for (const TDialogLog& e : entries) {
    // The length field holds bytes; a longer text is cut at a whole character.
    const size_t chars = std::min<size_t>(e.text.size(), 0xFFFF / 2);
    // At most 32767 units pass the limit, giving 65534 bytes, the largest even number the 16-bit
    // field can hold.
    foundation::AppendU16(out, static_cast<uint16_t>(chars * 2));
    for (size_t i = 0; i < chars; ++i) foundation::AppendU16(out, static_cast<uint16_t>(e.text[i]));
    for (int32_t v : {e.style, e.category, e.x, e.y}) foundation::AppendU32(out, static_cast<uint32_t>(v));
  }
  return out;
}

// Bytes that are too short or carry another tag give an empty log without an error; once the tag
// matches, damage in the entries is refused.
std::vector<TDialogLog> ReadDialogLog(const std::vector<uint8_t>& bytes, std::string_view name) {
  foundation::ByteReader in(bytes, std::string(name));
  std::vector<TDialogLog> entries;
  // Has comes first because the length byte and the tag may only be read when they are there.
  if (!in.Has(1 + kDialogsTag.size()) || in.U8() != kDialogsTag.size()) return entries;
  const auto tag = in.Bytes(kDialogsTag.size());
  if (!std::equal(tag.begin(), tag.end(), kDialogsTag.begin())) return entries;
  // The 18 below is the 2-byte length plus four 4-byte numbers of an entry with empty text. With
  // 100 bytes left, 5 entries (90) pass and 6 (108) do not.
  const int32_t count = in.I32();
  // Each entry takes at least 18 bytes, so a count the file cannot hold is refused
  // before anything is reserved.
  if (count < 0 || static_cast<uint64_t>(count) * 18 > in.remaining()) in.Fail("bad entry count " + std::to_string(count));
  entries.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TDialogLog e;
    const uint16_t length = in.U16();
    // Each character takes two bytes, so an odd length would leave half a character.
    if (length % 2 != 0) in.Fail("odd text length");
    const auto text = in.Bytes(length);
    // Low byte first: the bytes 0x41 0x01 give the character 0x0141.
    for (size_t c = 0; c + 1 < text.size(); c += 2) e.text.push_back(static_cast<char16_t>(text[c] | (text[c + 1] << 8)));
    // The four numbers follow in the order in which DialogLogBytes writes them.
    e.style = in.I32();
    e.category = in.I32();
    e.x = in.I32();
    e.y = in.I32();
    entries.push_back(std::move(e));
  }
  return entries;
}

// Writes one identifier and its object number per line between the opening and closing words;
// ReadUnitIdentifiers reads this form back.
std::vector<uint8_t> UnitIdentifierBytes(const std::vector<std::pair<std::string, int32_t>>& list) {
  MemoryTextWriter writer("unit_idents.txt");
  foundation::tsoubor& f = writer.file();
  foundation::soubor_write_token(f, "UNIT_IDENTIFIERS");
  foundation::soubor_writeln(f);
  foundation::soubor_indent(f, 2);
  for (const auto& [ident, number] : list) {
    foundation::soubor_write_token(f, ident);
    foundation::soubor_write_int(f, number);
    foundation::soubor_writeln(f);
  }
  foundation::soubor_unindent(f, 2);
  foundation::soubor_write_token(f, "END_OF_UNIT_IDENTIFIERS");
  foundation::soubor_writeln(f);
  return writer.Finish();
}

std::vector<std::pair<std::string, int32_t>> ReadUnitIdentifiers(std::string text, std::string_view name) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), name);
  std::vector<std::pair<std::string, int32_t>> list;
  int32_t line = 0;
  // Fetches the next token and remembers its line for the errors below. The end of the text is
  // refused at once, so the loop cannot run on past a missing closing word.
  auto next = [&](const char* what) {
    std::string token = ReadToken(f, line);
    if (foundation::soubor_is_eof_token(token))
      throw foundation::ELoadError(std::string(name) + ": " + what + " expected but the file ends at line " +
                                   std::to_string(line));
    return token;
  };
  next("UNIT_IDENTIFIERS");
  for (;;) {
    std::string ident = next("END_OF_UNIT_IDENTIFIERS");
    // Tested before a number is fetched, so the closing word can never serve as an identifier.
    if (foundation::SameText(ident, "END_OF_UNIT_IDENTIFIERS")) break;
    const std::string number = next("an object number");
    int32_t value = 0;
    if (!foundation::TryStrToInt(number, value))
      throw foundation::ELoadError(std::string(name) + ": '" + number + "' is no object number at line " +
                                   std::to_string(line));
    list.emplace_back(std::move(ident), value);
  }
  // Sorted by identifier, case counting. The sort is stable, so entries with the same identifier
  // keep their order from the file.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return list;
}

// The order of the words is a contract with ReadSave, which acts on each as it comes. MISSION
// precedes INPUT_FILE because the mission's set-up empties the campaign store; the colour and
// override names precede MAP, which uses them; DUZA follows MAP because preparing the scripts
// resets their state.
std::vector<uint8_t> SaveDescriptionBytes() {
  MemoryTextWriter writer("description.txt");
  foundation::tsoubor& f = writer.file();
  auto word = [&](std::string_view w) { foundation::soubor_write_token(f, w); };
  auto line = [&](std::string_view w, std::string_view value) {
    word(w);
    word(value);
    foundation::soubor_writeln(f);
  };
  word("SAVE");
  foundation::soubor_writeln(f);
  foundation::soubor_indent(f, 2);
  if (!SessionFlow.campaign_save.empty()) {
    // An answer of 1 is left out, since ReadSave starts from 1.
    if (SavedGames.campaign_answer > 1) {
      word("ANSWER");
      foundation::soubor_write_int(f, SavedGames.campaign_answer);
    }
    word("CAMPAIGN");
    word(SessionFlow.campaign_name);
    word(SessionFlow.campaign_save);
    foundation::soubor_writeln(f);
  }
  line("MISSION", MissionFolders.mission_name);
  if (SavedGames.unit_identifiers_present) {
    line("UNIT_IDENTIFIERS", "unit_idents.txt");
  }
  if (!SessionFlow.input_file.empty()) {
    word("INPUT_FILE");
    // The member has a fixed name whatever the session's input file is called, because SaveGame
    // stores the campaign data under it.
    word(kCampaignMember);
  }
  if (!SessionFlow.output_file.empty()) {
    word("OUTPUT_FILE");
    // Only the name is saved; no member holds the output file's contents.
    word(SessionFlow.output_file);
  }
  if (!SavedGames.colour_definition.empty()) line("COLDEF", SavedGames.colour_definition);
  if (!SavedGames.png_override.empty()) line("PNGOVER", SavedGames.png_override);
  // No member has this name: the state is written as map.bin2, and MapMember finds it from
  // map.txt.
  line("MAP", "map.txt");
  line("DUZA", "duza.txt");
  if (SavedGames.saved_and_loaded) word("SAVED_AND_LOADED");
  line("DIALOGS", "dialogs.bin");
  if (LocalSession.pause_flag) {
    word("GAMEWASPAUSED");
    foundation::soubor_writeln(f);
  }
  foundation::soubor_unindent(f, 2);
  word("END_OF_SAVE");
  foundation::soubor_writeln(f);
  return writer.Finish();
}

// No std::exception leaves this function: a failure gives false and the text in LastSaveError.
// Everything is gathered in a working folder first, and the finished archive replaces the old save
// only at the end.
bool SaveGame(std::string_view name, std::string_view preview) {
  SavedGames.last_save_error.clear();
  std::string working;
  try {
    const std::string plain = CheckSaveName(name);
    // The mark was stripped from plain, so the original name decides: @foo goes to TempSaves, foo
    // to GameSaves.
    const bool temp_save = name[0] == '@';
    if (plain == kAutoSaveName) DeleteSaveFolder(plain);
    if (temp_save) SessionFlow.quick_restart_available = true;
    const std::string target = temp_save ? TempSavesFolder() : GameSavesFolder();
    // One working folder per target folder. It is emptied first, because whatever a broken-off
    // save left there would be packed as well.
    working = target + "temp\\";
    foundation::DeleteFolderTree(working);
    if (!platform::CreateFolders(working)) throw foundation::EInOutError("Cannot create " + platform::ShownPath(working));

    // The same condition decides whether the description names INPUT_FILE. The two must agree, or
    // the loader would ask for a member that is not there; the unit identifiers below follow the
    // same rule.
    if (!SessionFlow.input_file.empty())
      write_file_replacing(working + std::string(kCampaignMember), CampaignStoreBytes());
    if (SavedGames.unit_identifiers_present)
      write_file_replacing(working + "unit_idents.txt", UnitIdentifierBytes(SavedGames.unit_identifiers));
    WriteGameState(working, "map.bin2");
    duza::SaveDuzaState(working + "duza.txt");
    write_file_replacing(working + "dialogs.bin", DialogLogBytes(MessageLog.entries));
    // Describes the members by name only, without looking into the folder, so a member added above
    // needs its word in SaveDescriptionBytes too.
    write_file_replacing(working + "description.txt", SaveDescriptionBytes());

    if (!preview.empty()) {
      platform::DeleteFile(working + "Preview.tga");
      // The preview is moved, not copied: the caller's file is gone once this succeeds.
      if (!platform::RenameFile(preview, working + "Preview.tga"))
        throw foundation::EInOutError("Cannot move the preview " + platform::ShownPath(preview) + " into the save");
    }
    // Must come before packing, so that the snapshot travels inside the archive. A temporary save
    // carries none.
    if (SessionFlow.quick_restart_available && !temp_save) CopySnapshot(working);
    PackFolder(working, target, plain);
    foundation::DeleteFolderTree(working);
    return true;
  } catch (const std::exception& e) {
    SavedGames.last_save_error = e.what();
    // Empty when the name was refused before the folder was chosen; there is then nothing to
    // remove.
    if (!working.empty()) foundation::DeleteFolderTree(working);
    return false;
  }
}

// Goes through the members a load would use and throws ELoadError at the first that is refused.
// The load function hides whether they come from an archive or a folder, and returns an empty
// result for a missing member.
void CheckSaveMembers(std::string_view save, const std::function<foundation::PakBuffer(const std::string&)>& load) {
  const std::string label(save);
  const auto in_save = [&](const std::string& member) { return label + ": " + member; };
  // A member as the loader will read it; one whose bytes do not unpack is
  // refused here, naming it, and not halfway through the load.
  const auto get = [&](const std::string& member) -> foundation::PakBuffer {
    try {
      return load(member);
    } catch (const foundation::EZDecompressionError&) {
      throw foundation::ELoadError(in_save(member) + " is damaged: its packed bytes do not unpack");
    } catch (const foundation::EQuelError& e) {
      throw foundation::ELoadError(label + ": " + e.what());
    }
  };
  const auto need = [&](const std::string& member) {
    // Turns absence into an error, for members the description names; get alone serves the
    // optional ones.
    foundation::PakBuffer bytes = get(member);
    if (!bytes) throw foundation::ELoadError(label + ": the save has no " + member);
    return std::move(*bytes);
  };
  const std::vector<DescriptionWord> words = ReadDescription(need("description.txt"), in_save("description.txt"));
  std::string map;
  for (const DescriptionWord& d : words) {
    const std::string upper = foundation::UpperCase(d.word);
    if (upper == "MAP") {
      // Only remembered here: the state has three possible names and is checked after the loop.
      map = d.values[0];
    } else if (upper == "DUZA") {
      const auto bytes = need(d.values[0]);
      duza::CheckDuzaStateLines(duza::SplitLines(std::string(bytes.begin(), bytes.end())), in_save(d.values[0]));
    } else if (upper == "INPUT_FILE") {
      // The result is thrown away; the running store is as before when this returns.
      CheckCampaignStore(need(d.values[0]), in_save(d.values[0]));
    } else if (upper == "DIALOGS") {
      // Called only for its errors, as is ReadUnitIdentifiers below.
      ReadDialogLog(need(d.values[0]), in_save(d.values[0]));
    } else if (upper == "UNIT_IDENTIFIERS") {
      const auto bytes = need(d.values[0]);
      ReadUnitIdentifiers(std::string(bytes.begin(), bytes.end()), in_save(d.values[0]));
    }
  }
  if (map.empty()) throw foundation::ELoadError(in_save("description.txt") + ": no MAP line");
  // The game state in the form the loader picks, and the node grid beside it,
  // against the map size the state's first line gives.
  const std::string binary = foundation::ChangeFileExt(map, ".bin");
  std::string member;
  foundation::PakBuffer state;
  for (const std::string& candidate : {binary, binary + "2", map}) {
    // The first member that exists is taken, and a damaged one throws instead of letting the next
    // name be tried.
    if ((state = get(candidate))) {
      member = candidate;
      break;
    }
  }
  if (!state) throw foundation::ELoadError(label + ": the save has no map (" + map + ")");
  // The node grid may be missing, in which case the head check gets a null pointer.
  const foundation::PakBuffer nodes = get(std::string(kNodesFileName));
  try {
    CheckGameStateHead(*state, member, nodes ? &*nodes : nullptr, kNodesFileName);
  } catch (const foundation::ELoadError& e) {
    throw foundation::ELoadError(label + ": " + e.what());
  }
  // The quick-restart snapshot's members are copied out as the load begins.
  for (std::string_view snapshot : kSnapshotMembers) get(std::string(kQuickSaveFolder) + std::string(snapshot));
}

namespace {
void ReadSave(const std::string& plain, const std::string& label, bool from_archive);
}  // namespace

// Names the archive if there is one, otherwise the folder, even if neither exists; CheckSavedGame
// needs the label for exactly that error.
std::string SaveLabel(std::string_view name) {
  const std::string plain = CheckSaveName(name);
  const std::string archive = GameSavesFolder() + plain + ".qmp";
  const std::string where = platform::FileExists(archive) ? archive : GameSavesFolder() + plain;
  return "Saved game \"" + plain + "\" (" + platform::ShownPath(where) + ")";
}

// Can run before LoadGame while a session is live: the archive is opened on its own and not linked
// into the data chain. As elsewhere, an archive is preferred to a folder of the same name.
void CheckSavedGame(std::string_view name) {
  const std::string plain = CheckSaveName(name);
  const std::string label = SaveLabel(plain);
  const std::string archive = GameSavesFolder() + plain;
  if (platform::FileExists(archive + ".qmp")) {
    std::unique_ptr<foundation::TPak> pak;
    try {
      pak = OpenSaveArchive(archive);
    } catch (const foundation::EQuelError& e) {
      throw foundation::ELoadError(label + ": " + e.what());
    }
    CheckSaveMembers(label, [&](const std::string& member) { return pak->LoadFile(member); });
    return;
  }
  const SaveSource source = SourceOf(plain, false);
  // Tested first, so a wrong name is reported as a missing save and not as a missing
  // description.txt.
  if (!platform::FolderExists(source.prefix)) throw foundation::ELoadError(label + ": there is no such save");
  CheckSaveMembers(label, [&](const std::string& member) { return source.Load(member); });
}

// from_archive is the caller's word on where the members are: true reads them through the data
// chain, false from the folder in GameSaves. No search between the two takes place.
void LoadGame(std::string_view name, bool from_archive) {
  const std::string plain = CheckSaveName(name);
  const std::string label = SaveLabel(plain);
  // Whatever refuses the save (the game state, the script state, the mission)
  // says which save it was.
  try {
    ReadSave(plain, label, from_archive);
  } catch (const foundation::EQuelError& e) {
    // Errors raised with the label are passed on unchanged, type included, so the save is not
    // named twice; others become an ELoadError with the label in front.
    if (std::string_view(e.what()).starts_with(label)) throw;
    throw foundation::ELoadError(label + ": " + e.what());
  }
}

namespace {

// Clears what an earlier session left, restores the snapshot, then carries out the description.
// The session changes as the words are read, so an error midway leaves it partly loaded.
void ReadSave(const std::string& plain, const std::string& label, bool from_archive) {
  SessionFlow.quick_restart_available = false;
  SessionFlow.campaign_save.clear();
  // The value that a description without ANSWER stands for.
  SavedGames.campaign_answer = 1;
  const SaveSource source = SourceOf(plain, from_archive);
  // The quick restart is itself the snapshot: restoring would delete or replace the very files
  // being read, so only its availability is noted.
  if (plain != kQuickRestartName) RestoreSnapshot(source);
  else SessionFlow.quick_restart_available = true;
  SessionFlow.input_file.clear();
  SessionFlow.output_file.clear();
  SavedGames.dialog_log_file.clear();
  SavedGames.colour_definition.clear();
  SavedGames.png_override.clear();
  SavedGames.unit_identifiers_present = false;
  SavedGames.unit_identifiers.clear();

  for (const DescriptionWord& d : ReadDescription(source.Need("description.txt", label), label + ": description.txt")) {
    const std::string upper = foundation::UpperCase(d.word);
    // Flag words have no values, so values[0] must not be touched for them.
    const std::string value = d.values.empty() ? std::string() : d.values[0];
    if (upper == "MISSION") {
      LoadMission(value, false);
    } else if (upper == "ANSWER") {
      SavedGames.campaign_answer = foundation::StrToInt(value);
    } else if (upper == "CAMPAIGN") {
      SessionFlow.campaign_name = d.values[0];
      SessionFlow.campaign_save = d.values[1];
    } else if (upper == "INPUT_FILE") {
      // The mission's set-up emptied the store: the saved one takes its place.
      SessionFlow.input_file = source.prefix + value;
      ReadCampaignStore(source.Need(value, label), label + ": " + value);
    } else if (upper == "OUTPUT_FILE") {
      SessionFlow.output_file = value;
    } else if (upper == "COLDEF") {
      SavedGames.colour_definition = value;
    } else if (upper == "PNGOVER") {
      SavedGames.png_override = value;
    } else if (upper == "UNIT_IDENTIFIERS") {
      const std::vector<uint8_t> bytes = source.Need(value, label);
      SavedGames.unit_identifiers = ReadUnitIdentifiers(std::string(bytes.begin(), bytes.end()), label + ": " + value);
      SavedGames.unit_identifiers_present = true;
    } else if (upper == "DUZA") {
      const std::vector<uint8_t> bytes = source.Need(value, label);
      const std::vector<std::string> lines = duza::SplitLines(std::string(bytes.begin(), bytes.end()));
      // Lines that are not recognised are counted and noted as damage, and the load goes on,
      // unlike the other members, where bad content is refused.
      if (const size_t skipped = duza::LoadDuzaStateLines(lines)) {
        foundation::NoteDamagedData(label + ": " + value + ": " + std::to_string(skipped) +
                                    (skipped == 1 ? " line that is" : " lines that are") +
                                    " no part of the scripts' state skipped");
      }
      duza::DuzaMachine.DuzaStartingStarted = true;
    } else if (upper == "DIALOGS") {
      // Only the name is kept; the log is read after the loop, wherever the word stood.
      SavedGames.dialog_log_file = value;
    } else if (upper == "SAVED_AND_LOADED") {
      SavedGames.saved_and_loaded = true;
    } else if (upper == "GAMEWASPAUSED") {
      LocalSession.pause_flag = LocalSession.tactical_pause = true;
    } else if (upper == "MAP") {
      ReadGameState(source.prefix, MapMember(source, value));
      // Runs straight after the state is read, because the objectives and stopwatch it preserves
      // are those the map has just brought.
      FinishSavedMap();
    }
  }
  // Without a DIALOGS word the message log is left as it stands.
  if (!SavedGames.dialog_log_file.empty()) {
    ClearMessageLog();
    MessageLog.entries = ReadDialogLog(source.Need(SavedGames.dialog_log_file, label),
                                       label + ": " + SavedGames.dialog_log_file);
  }
}

}  // namespace

// Replaces the whole record, so the text of the last save error goes too.
void ResetSavedGames() { SavedGames = TSavedGameState{}; }

}  // namespace session
