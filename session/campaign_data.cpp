/*
 * Keeps named script values and named sets of characters in numbered stores and carries them to
 * and from a keyword text. Saving turns a store into one string, which goes to a plain file or,
 * for a path in the user profiles, through a temp folder into an archive. Loading finds the text
 * in the archive or the plain file and hands it to a token reader that fills the store. The reader
 * and writer functions are mirror images, so a change to the tokens of one needs the same change
 * in the other. The remaining functions look up, copy, replace or remove entries by name, and all
 * of them reach the shared CampaignData through store_of.
 */
#include "session/campaign_data.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "platform/files.h"
#include "session/session_hooks.h"

namespace session {

TCampaignDataState CampaignData;

namespace {

// Passed as the label both when the archive is built and when it is opened for loading, so the two
// uses must stay the same.
constexpr char kPackLabel[] = "campaignsavepak";
// The longest portrait block a character may hold, in tokens.
constexpr int32_t kMaxPortraitTokens = 4096;

// The one bounds check for store numbers: anything but 0 and 1 throws ERangeError before the array
// is indexed.
TCampaignStore& store_of(int32_t store) {
  if (store < 0 || store >= kCampaignStores) throw foundation::ERangeError("campaign store " + std::to_string(store));
  return CampaignData.stores[static_cast<size_t>(store)];
}

// --- Reading -----------------------------------------------------------------------------

struct TReader {
  foundation::tsoubor f;
  std::string name;

  // Puts the file name and the current line in front of the message. Being [[noreturn]], it can
  // end a case of read_value without a break or a return value.
  [[noreturn]] void fail(const std::string& what) const {
    throw foundation::ELoadError(name + " line " + std::to_string(f.line) + ": " + what);
  }
  // The end of the text is an error here, since an item is still expected. read_store reads its
  // section words without this helper because a missing file must pass there.
  std::string token() {
    std::string t = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(t)) fail("the text ends before END");
    return t;
  }
  int32_t number() {
    const std::string t = token();
    int32_t n = 0;
    if (!foundation::TryStrToInt(t, n)) fail("'" + t + "' is not a number");
    return n;
  }
  // Zero is accepted and gives an empty list or set. There is no upper limit, but each counted
  // item takes at least one token, so a count that is too high runs into the end of the text and
  // fails there.
  int32_t count() {
    const int32_t n = number();
    if (n < 0) fail("negative count " + std::to_string(n));
    return n;
  }
};

// The first letter of the type word picks the case and the rest of the word is ignored. "L 2 I 5 S
// abc" gives a list of the number 5 and the text abc. The word "-", like an empty or unknown one,
// takes no further token and gives a default value.
duza::TDuzaVar read_value(TReader& r, int32_t depth) {
  const std::string type = r.token();
  switch (type.empty() ? '\0' : type[0]) {
    case 'I': {
      duza::TDuzaVar v;
      v.SetInt(r.number());
      return v;
    }
    case 'R': {
      const std::string t = r.token();
      // A failed conversion is turned into a load error, so that the message names the file and
      // the line like the other reading errors.
      try {
        return duza::TDuzaVar::Real(foundation::soubor_float_value(t));
      } catch (const foundation::EConvertError&) {
        r.fail("'" + t + "' is not a number");
      }
    }
    case 'S': return duza::TDuzaVar::String(r.token());
    case 'A': r.fail("an address value cannot be carried between missions");
    case 'L': {
      // read_store starts at depth 0, so 64 nested lists (depths 0 to 63) are accepted and the
      // next one is refused before its count is read. This also bounds the recursion.
      if (depth >= kCampaignListDepth)
        r.fail("lists nested deeper than " + std::to_string(kCampaignListDepth) + " levels");
      const int32_t n = r.count();
      duza::TDuzaVar list = duza::TDuzaVar::EmptyList();
      duza::TDuzaItems& items = list.MutableItems();
      for (int32_t i = 0; i < n; ++i) items.push_back(read_value(r, depth + 1));
      duza::DuzaCheckLimits(list);
      return list;
    }
    default: return {};
  }
}

// Reads what follows the voice number on a VOICE line. A word other than the three face kinds is
// an error, so VOICE cannot stand without a face.
void read_face(TReader& r, tcharacterlist& c) {
  const std::string kind = r.token();
  if (kind == "RANDFACE") {
    c.human.face_kind = kFaceRandom;
  } else if (kind == "GALLERY") {
    c.human.face_kind = kFaceGallery;
    c.human.galery = r.token();
    c.human.galery_number = r.number();
  } else if (kind == "PORTRET") {
    c.human.face_kind = kFacePortrait;
    // The opening word is kept as the first token, so the block is complete and write_character
    // can put it out again without adding anything.
    c.portrait = {kind};
    while (c.portrait.back() != "END_OF_PORTRET") {
      // Checked before the next token is read: a block of exactly 4096 tokens, both end words
      // included, still passes.
      if (static_cast<int32_t>(c.portrait.size()) >= kMaxPortraitTokens) r.fail("the portrait block has no end");
      c.portrait.push_back(r.token());
    }
  } else {
    r.fail("a face expected instead of '" + kind + "'");
  }
}

// Returns one entry of a set. Keys may come in any order, and a key that is absent leaves the
// field at its default.
tcharacterlist read_character(TReader& r) {
  tcharacterlist c;
  // Side, hit points and the experience flag are not in the text, so they get fixed values here
  // before the keys are read.
  c.human.head.side = 1;
  c.human.head.hp = 1000;
  c.human.explicit_experience = true;
  const std::string head = r.token();
  if (head == "DEAD") {
    // A dead character still becomes an entry, because the entries after it are addressed by their
    // position in the set.
    c.defined = 0;
    return c;
  }
  if (head != "DEFINE") r.fail("DEFINE or DEAD expected instead of '" + head + "'");
  // An unknown word is passed over without an error. Its arguments are then tried as keys
  // themselves and passed over in turn, unless one happens to equal a known key.
  for (;;) {
    const std::string key = r.token();
    if (key == "END_OF_DEFINE") break;
    if (key == "NAME") {
      c.human.name = r.token();
    } else if (key == "HUMAN") {
      c.human.sex = static_cast<uint8_t>(r.number());
      c.human.class_ = static_cast<uint8_t>(r.number());
      c.human.head.nation = r.number();
    } else if (key == "ATTR") {
      c.human.attr[1] = r.number();
      c.human.attr[2] = r.number();
    } else if (key == "SKILLS") {
      // Four pairs, with the base skill before the skill value in each. Both arrays are used from
      // index 1.
      for (size_t s = 1; s <= 4; ++s) {
        c.human.base_skill[s] = r.number();
        c.human.skill_value[s] = r.number();
      }
    } else if (key == "LAST_MISSION") {
      c.human.last_mission = r.number();
    } else if (key == "CHAR") {
      const std::string speaker = r.token();
      c.human.speaker = speaker.empty() ? '\0' : speaker[0];
      c.human.importance = static_cast<uint8_t>(r.number());
      c.human.aggressivity = r.number();
    } else if (key == "RANDSEED") {
      c.human.random_seed = r.number();
    } else if (key == "VOICE") {
      c.voice = static_cast<uint8_t>(r.number());
      read_face(r, c);
    }
  }
  return c;
}

// Adds to whatever the store holds, so the caller empties it first. The sections may come in
// either order and may repeat; a name that turns up again replaces its earlier entry, also when it
// differs only in case.
void read_store(TReader& r, TCampaignStore& s) {
  for (;;) {
    const std::string section = foundation::soubor_read_token(r.f);
    if (foundation::soubor_is_eof_token(section)) {
      // A file that does not exist looks like an end at the first token. It counts as an empty
      // store, while an existing text must reach its END.
      if (r.f.missing) return;
      r.fail("the text ends before END");
    }
    if (section == "END") return;
    if (section == "VARIABLES") {
      const int32_t n = r.count();
      for (int32_t i = 0; i < n; ++i) {
        const std::string name = r.token();
        s.variables[name] = read_value(r, 0);
      }
    } else if (section == "CHARACTERS") {
      const int32_t n = r.count();
      for (int32_t i = 0; i < n; ++i) {
        std::string name = r.token();
        // The set is filed under the new name, so lookups after loading have to use "Brannock". If
        // a text holds both names, the later set replaces the earlier.
        if (foundation::SameText(name, "Vela")) name = "Brannock";
        const int32_t entries = r.count();
        std::vector<tcharacterlist> set;
        for (int32_t k = 0; k < entries; ++k) set.push_back(read_character(r));
        s.characters[name] = std::move(set);
      }
    } else {
      r.fail("VARIABLES, CHARACTERS or END expected instead of '" + section + "'");
    }
  }
}

// --- Writing -----------------------------------------------------------------------------

void write_value(foundation::tsoubor& f, const duza::TDuzaVar& v) {
  // The letters here are the ones read_value switches on. A tag without a case of its own is
  // written as "-", which reads back as a default value.
  switch (v.tag) {
    case duza::kVarInt:
      foundation::soubor_write_token(f, "I");
      foundation::soubor_write_int(f, v.word);
      break;
    case duza::kVarReal:
      foundation::soubor_write_token(f, "R");
      foundation::soubor_write_float(f, v.real);
      break;
    case duza::kVarAddress:
      foundation::soubor_write_token(f, "A");
      foundation::soubor_write_int(f, v.scope);
      foundation::soubor_write_int(f, v.word);
      break;
    case duza::kVarString:
      foundation::soubor_write_token(f, "S");
      foundation::soubor_write_token(f, duza::var_to_text(v));
      break;
    case duza::kVarList: {
      foundation::soubor_write_token(f, "L");
      // The count goes first because the reader works by it. The line breaks and indents below
      // serve only the layout.
      foundation::soubor_write_int(f, v.Count());
      foundation::soubor_indent(f, 1);
      for (const duza::TDuzaVar& item : v.Items()) {
        foundation::soubor_writeln(f);
        write_value(f, item);
      }
      foundation::soubor_unindent(f, 1);
      break;
    }
    default: foundation::soubor_write_token(f, "-"); break;
  }
}

// Writes one entry in the form read_character takes. The face has to follow the voice number
// directly, because the reader goes on to the face from there.
void write_character(foundation::tsoubor& f, const tcharacterlist& c) {
  using namespace foundation;
  if (!c.defined) {
    soubor_write_line(f, "DEAD");
    return;
  }
  const simulation::thumancreate& h = c.human;
  soubor_write_line(f, "DEFINE");
  soubor_indent(f, 1);
  soubor_write_token(f, "NAME");
  soubor_write_token(f, h.name);
  soubor_writeln(f);
  soubor_write_token(f, "HUMAN");
  // The braces widen the two byte fields, as the items of the list must share one type; that also
  // makes them come out as numbers rather than characters.
  for (const int32_t n : {int32_t{h.sex}, int32_t{h.class_}, h.head.nation}) soubor_write_int(f, n);
  soubor_writeln(f);
  soubor_write_token(f, "ATTR");
  soubor_write_int(f, h.attr[1]);
  soubor_write_int(f, h.attr[2]);
  soubor_writeln(f);
  soubor_write_token(f, "SKILLS");
  for (size_t s = 1; s <= 4; ++s) {
    soubor_write_int(f, h.base_skill[s]);
    soubor_write_int(f, h.skill_value[s]);
  }
  soubor_writeln(f);
  soubor_write_token(f, "LAST_MISSION");
  soubor_write_int(f, h.last_mission);
  soubor_writeln(f);
  soubor_write_token(f, "CHAR");
  // A zero character is replaced by '-', so that the line keeps its three arguments and importance
  // is not taken for the speaker.
  soubor_write_token(f, std::string(1, h.speaker == '\0' ? '-' : h.speaker));
  soubor_write_int(f, h.importance);
  soubor_write_int(f, h.aggressivity);
  soubor_writeln(f);
  soubor_write_token(f, "RANDSEED");
  soubor_write_int(f, h.random_seed);
  soubor_writeln(f);
  soubor_write_token(f, "VOICE");
  soubor_write_int(f, c.voice);
  if (h.face_kind == kFaceGallery) {
    soubor_write_token(f, "GALLERY");
    soubor_write_token(f, h.galery);
    soubor_write_int(f, h.galery_number);
  } else if (h.face_kind == kFacePortrait && !c.portrait.empty()) {
    for (const std::string& token : c.portrait) soubor_write_token(f, token);
  } else {
    // A portrait face without stored tokens ends up here as well, since the reader needs some face
    // word after the voice.
    soubor_write_token(f, "RANDFACE");
  }
  soubor_writeln(f);
  soubor_unindent(f, 1);
  soubor_write_line(f, "END_OF_DEFINE");
}

// The temp folder beside a profile file is packed into <name>.qmp beside it.
void pack_into_archive(const std::string& folder, const std::string& temp, const std::string& name) {
  // The build lists of the shared data chain are borrowed: they are copied, pointed at the temp
  // folder while the archive is built, and put back on success and on failure alike.
  auto& chain = foundation::DataChain;
  const auto folders = chain.buildFolders, bases = chain.buildFolderBases;
  const auto files = chain.buildFiles, file_bases = chain.buildFileBases;
  const auto restore = [&] {
    chain.buildFolders = folders, chain.buildFolderBases = bases, chain.buildFiles = files,
    chain.buildFileBases = file_bases;
  };
  chain.buildFolders = {temp};
  chain.buildFolderBases = {temp};
  chain.buildFiles.clear();
  chain.buildFileBases.clear();
  foundation::PakBuildResult result;
  try {
    foundation::TPak pak({.label = kPackLabel, .quietBuild = true, .archiveName = "|" + folder + name, .sourceFolder = "A:\\"});
    // Copied out, because the archive object ends with the try block.
    result = pak.LastBuild();
  } catch (...) {
    restore();
    throw;
  }
  // Has to come before the check below, whose exception would otherwise leave the chain pointing
  // at the temp folder.
  restore();
  // A build that reports success but skipped a file counts as failed, because the archive would
  // then lack the saved text.
  if (!result.ok || !result.skipped.empty())
    throw foundation::EInOutError("Cannot write " + folder + name + ".qmp" +
                                  (result.error.empty() ? std::string() : ": " + result.error));
}

void write_host_file(const std::string& path, const std::string& text) {
  const std::string folder = foundation::ExtractFilePath(path);
  // A bare file name has no folder part and needs no folder made.
  if (!folder.empty() && !platform::CreateFolders(folder)) throw foundation::EInOutError("Cannot create " + folder);
  platform::HostFile file;
  if (!file.Open(path, platform::HostFile::Mode::Create) || !file.Write(text.data(), text.size()))
    throw foundation::EInOutError("Cannot write " + path);
}

}  // namespace

void clear_store(int32_t store) { store_of(store) = {}; }

// Builds the text in memory, so that a store can be turned into text without touching a file.
// Names come out in the case-insensitive order of the maps.
std::string CampaignDataText(int32_t store) {
  const TCampaignStore& s = store_of(store);
  char* buffer = nullptr;
  size_t size = 0;
  foundation::tsoubor f;
  f.name = "campaign data";
  // The stream allocates the buffer and hands it to this function, which has to free it.
  f.out = open_memstream(&buffer, &size);
  if (f.out == nullptr) throw foundation::EInOutError("Cannot write campaign data");
  foundation::soubor_write_token(f, "VARIABLES");
  foundation::soubor_write_int(f, static_cast<int64_t>(s.variables.size()));
  foundation::soubor_writeln(f);
  foundation::soubor_indent(f, 1);
  for (const auto& [name, value] : s.variables) {
    foundation::soubor_write_token(f, name);
    write_value(f, value);
    foundation::soubor_writeln(f);
  }
  foundation::soubor_unindent(f, 1);
  foundation::soubor_write_token(f, "CHARACTERS");
  foundation::soubor_write_int(f, static_cast<int64_t>(s.characters.size()));
  foundation::soubor_writeln(f);
  foundation::soubor_indent(f, 1);
  for (const auto& [name, set] : s.characters) {
    foundation::soubor_write_token(f, name);
    foundation::soubor_write_int(f, static_cast<int64_t>(set.size()));
    foundation::soubor_writeln(f);
    foundation::soubor_indent(f, 1);
    for (const tcharacterlist& c : set) write_character(f, c);
    foundation::soubor_unindent(f, 1);
  }
  foundation::soubor_unindent(f, 1);
  foundation::soubor_write_line(f, "END");
  // The buffer pointer and size are dependable only once the stream is flushed or closed, so the
  // text is copied after this.
  foundation::soubor_close(f);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

void save_global_data(std::string_view file, int32_t store, bool pack) {
  const std::string target(file);
  // Follows the file being written at the moment, so that the error message can name the temp file
  // as well as the target.
  std::string written = target;
  try {
    const std::string text = CampaignDataText(store);
    const std::string profiles = foundation::UpperCase(foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder) + "UserProfiles\\");
    // Packing needs both the flag and a path inside the game's UserProfiles folder. Both sides are
    // in upper case, which makes the test ignore case.
    const bool packing = pack && foundation::UpperCase(target).find(profiles) != std::string::npos;
    if (!packing) {
      write_host_file(target, text);
      return;
    }
    const std::string folder = foundation::ExtractFilePath(target);
    const std::string file_name = foundation::ExtractFileName(target);
    const std::string base = foundation::ChangeFileExt(file_name, "");
    const std::string temp = folder + "temp\\";
    // The temp file keeps the full file name, since LoadCampaignGlobalData asks the archive for
    // exactly that name.
    written = temp + file_name;
    write_host_file(written, text);
    // The old forms go only after the new text is on disk in the temp folder, so a failure to
    // write it leaves them in place.
    platform::DeleteFile(folder + base + ".qmp");
    platform::DeleteFile(folder + base + ".txt");
    try {
      pack_into_archive(folder, temp, base);
    } catch (...) {
      foundation::DeleteFolderTree(temp);
      throw;
    }
    foundation::DeleteFolderTree(temp);
  } catch (const std::exception& e) {
    throw foundation::EInOutError("save_global_data() - <" + written + "> - <" + target + "> : " + e.what());
  }
}

void ReadCampaignDataText(std::string text, std::string_view name, int32_t store) {
  TCampaignStore& s = store_of(store);
  // Emptied first because read_store only adds, and emptied again below if reading fails, so no
  // half-read data remains.
  s = {};
  TReader r;
  r.name = std::string(name);
  foundation::soubor_open_text(r.f, std::move(text), name);
  try {
    read_store(r, s);
  } catch (...) {
    s = {};
    throw;
  }
}

// Tries the archive beside the file, then the plain file, then the tokenizer's own way of opening
// the path. The store is cleared before any of this, so an error or a missing file leaves it
// empty.
void LoadCampaignGlobalData(std::string_view file, int32_t store) {
  clear_store(store);
  const std::string path(file);
  const std::string base = foundation::ChangeFileExt(path, "");
  std::string text;
  if (platform::FileExists(base + ".qmp")) {
    foundation::TPak pak(foundation::TPakOptions{
        .label = kPackLabel, .quietBuild = true, .damagedIsError = true, .archiveName = "|" + base});
    int64_t size = 0;
    const foundation::PakBuffer bytes = pak.ReadFile(foundation::ExtractFileName(path), size);
    // An archive that does not hold the file counts as no data, not as an error.
    if (!bytes || size < 0) return;
    text.assign(bytes->begin(), bytes->end());
  } else if (platform::FileExists(path)) {
    platform::HostFile host;
    if (!host.Open(path, platform::HostFile::Mode::Read)) throw foundation::EInOutError("Cannot read " + path);
    const int64_t size = host.Size();
    // A negative size is treated as 0, which gives an empty text; the reader then reports the
    // missing END.
    text.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    if (size > 0 && host.ReadAt(0, text.data(), text.size()) != size) throw foundation::EInOutError("Cannot read " + path);
  } else {
    foundation::tsoubor f;
    foundation::soubor_open(f, path);
    if (f.missing) return;
    text = std::move(f.data);
  }
  ReadCampaignDataText(std::move(text), path, store);
}

bool test_variable(std::string_view identifier, int32_t store) {
  return store_of(store).variables.contains(std::string(identifier));
}

bool test_character(std::string_view identifier, int32_t store) {
  return store_of(store).characters.contains(std::string(identifier));
}

// When the name is missing, value is left as it was.
bool load_variable(std::string_view identifier, duza::TDuzaVar& value, int32_t store) {
  const auto& vars = store_of(store).variables;
  const auto it = vars.find(std::string(identifier));
  if (it == vars.end()) return false;
  duza::copy_var(value, it->second);
  return true;
}

bool save_variable(std::string_view identifier, const duza::TDuzaVar& value, int32_t store) {
  auto& vars = store_of(store).variables;
  // Finds the entry or adds an empty one in a single lookup. When one exists, its key keeps its
  // first spelling, even if identifier differs in case.
  const auto [it, added] = vars.try_emplace(std::string(identifier));
  duza::copy_var(it->second, value);
  return !added;
}

bool delete_variable(std::string_view identifier, int32_t store) {
  return store_of(store).variables.erase(std::string(identifier)) > 0;
}

bool delete_characters(std::string_view identifier, int32_t store) {
  return store_of(store).characters.erase(std::string(identifier)) > 0;
}

// Builds the whole set first and then puts it in place of the old one. People who are skipped
// leave no DEAD entry: of three objects with the second dead, the third becomes entry 2.
bool save_characters(std::string_view identifier, const std::vector<simulation::PQMUnit>& objects, int32_t store) {
  std::vector<tcharacterlist> set;
  for (const simulation::PQMUnit o : objects) {
    // The kind test must come before the cast to TQMHuman below.
    if (o == nullptr || o->kind != simulation::kKindPerson || o->health <= 0) continue;
    const auto* p = static_cast<const simulation::TQMHuman*>(o);
    tcharacterlist c;
    simulation::thumancreate& h = c.human;
    h.head.nation = p->nation;
    h.head.side = p->side;
    h.head.dir = p->dir;
    // Current health is not carried over; a survivor is stored with 1000 hit points.
    h.head.hp = 1000;
    h.name = p->name;
    h.sex = p->sex;
    h.class_ = p->class_;
    h.importance = static_cast<uint8_t>(p->importance);
    h.random_seed = p->random_seed;
    h.face_kind = p->face_kind;
    if (p->face_kind == kFaceGallery) {
      h.galery = p->galery;
      h.galery_number = p->face;
    } else if (SessionHooks.screens.portrait_tokens) {
      // An own face and a portrait face both travel as the portrait itself.
      c.portrait = SessionHooks.screens.portrait_tokens(o);
      // Without tokens the kind stays as the person had it, and write_character falls back on
      // RANDFACE.
      if (!c.portrait.empty()) h.face_kind = kFacePortrait;
    }
    for (size_t i = 1; i <= 2; ++i) h.attr[i] = p->attr[i];
    for (size_t s = 1; s <= 4; ++s) {
      h.base_skill[s] = p->bskill[s];
      h.skill_value[s] = p->experience[s];
    }
    h.explicit_experience = true;
    h.last_mission = p->last_mission;
    h.aggressivity = p->aggressivity;
    h.speaker = p->speaker;
    c.voice = p->voice;
    set.push_back(std::move(c));
  }
  auto& chars = store_of(store).characters;
  // Asked before the next line, because indexing the map creates the entry. A set without
  // survivors is stored too, so test_character can be true while character_set_count is 0.
  const bool existed = chars.contains(std::string(identifier));
  chars[std::string(identifier)] = std::move(set);
  return existed;
}

int32_t character_set_count(std::string_view identifier, int32_t store) {
  const auto& chars = store_of(store).characters;
  const auto it = chars.find(std::string(identifier));
  if (it == chars.end()) return 0;
  int32_t n = 0;
  // Counts people, not positions. A set of defined, DEAD, defined gives 2, yet its usable numbers
  // for get_character_from_set are 1 and 3.
  for (const tcharacterlist& c : it->second) n += c.defined != 0;
  return n;
}

bool get_character_from_set(std::string_view identifier, simulation::thumancreate& human, int32_t n, int32_t store,
                            uint8_t* voice, std::vector<std::string>* portrait) {
  const auto& chars = store_of(store).characters;
  const auto it = chars.find(std::string(identifier));
  // On a false return neither human nor voice nor portrait has been touched, and no random number
  // has been drawn.
  if (it == chars.end() || n < 1 || n > static_cast<int32_t>(it->second.size())) return false;
  const tcharacterlist& c = it->second[static_cast<size_t>(n - 1)];
  if (!c.defined) return false;
  const simulation::thumancreate& from = c.human;
  // The head is filled field by field rather than copied. Its side is not set, so the caller's
  // value stays in force.
  human.head.number = 0;
  human.head.placed = false;
  human.head.ident.clear();
  // The direction is drawn anew; the one that save_characters stored is not used and is not part
  // of the text either.
  human.head.dir = foundation::RandStream14(6);
  human.head.hp = 1000;
  human.head.nation = from.head.nation;
  human.name = from.name;
  human.sex = from.sex;
  human.class_ = from.class_;
  human.importance = from.importance;
  human.random_seed = from.random_seed;
  human.face_kind = from.face_kind;
  human.galery = from.galery;
  human.galery_number = from.galery_number;
  human.attr = from.attr;
  human.base_skill = from.base_skill;
  human.skill_value = from.skill_value;
  human.explicit_experience = from.explicit_experience;
  human.last_mission = from.last_mission;
  human.aggressivity = from.aggressivity;
  human.speaker = from.speaker;
  human.target_vehicle = nullptr;
  human.skills_above_10 = false;
  if (voice != nullptr) *voice = c.voice;
  if (portrait != nullptr) *portrait = c.portrait;
  return true;
}

void ResetCampaignData() { CampaignData = {}; }

}  // namespace session
