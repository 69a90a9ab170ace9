/*
 * Reads a campaign's mission table and keeps the tree of its saved games. Selecting a campaign
 * loads missions.dat in two passes into the shared Campaign record and, if a profile is set, scans
 * the save folder. A save's place in the tree, its mission and its outcome are all coded in its
 * file name, so the scan can rebuild the tree from names, plus a small side file for an overridden
 * next mission. Campaign.nodes owns the nodes, while parent, child and sibling links are plain
 * pointers into it. Functions that change the tree lay it out again so that rows and columns stay
 * current.
 */
#include "session/campaign_structure.h"

#include <algorithm>
#include <cstring>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text/tokenizer.h"
#include "foundation/text/uni_text_file.h"
#include "platform/files.h"
#include "session/session_flow.h"

namespace session {

TCampaignState Campaign;

namespace {

constexpr char kCampaignUnit[] = "UCampaign";
// Lies outside the difficulties 1 to 3, so outcome_letter gives '?' for a new save, a letter the
// name decoder does not accept.
constexpr uint8_t kFreshDifficulty = 255;

std::string missions_file() { return "Campaigns\\" + Campaign.short_name + "\\missions.dat"; }

[[noreturn]] void missions_error(const std::string& what) {
  throw foundation::ELoadError(missions_file() + ": " + what);
}

// Any end of the text met here is an error, because the caller still expects END_OF_CAMPAIGN.
std::string next_text(foundation::TUniSoubor& f) {
  std::u16string token;
  foundation::unisoubor_read_token(f, token);
  if (foundation::unisoubor_is_eof_token(token)) missions_error("the text ends before END_OF_CAMPAIGN");
  return foundation::WideToAnsi(token);
}

int32_t next_int(foundation::TUniSoubor& f) {
  const std::string token = next_text(f);
  try {
    return foundation::StrToInt(token);
  } catch (const foundation::EConvertError&) {
    missions_error("'" + token + "' is not a number");
  }
}

// Used for numbers that become an array index or a loop limit, so they are checked before use.
int32_t next_in_range(foundation::TUniSoubor& f, const char* keyword, int32_t low, int32_t high) {
  const int32_t n = next_int(f);
  if (n < low || n > high)
    missions_error(std::string(keyword) + " " + std::to_string(n) + " is outside " + std::to_string(low) + ".." +
                   std::to_string(high));
  return n;
}

// Reads one keyword's arguments into the mission; false for an unknown keyword.
bool read_keyword(foundation::TUniSoubor& f, const std::string& keyword, int32_t& current, bool first_pass) {
  // Points at the mission current on entry; the MISSION branch has to fetch it again after
  // changing the number.
  TCampaignMission* m = &Campaign.campaign.missions[static_cast<size_t>(current)];
  if (keyword == "MISSION") {
    current = next_in_range(f, "MISSION", 0, kCampaignMissions - 1);
    m = &Campaign.campaign.missions[static_cast<size_t>(current)];
    // Only the first pass resets these fields. In the second pass a keyword overrides what the
    // first one set, and whatever it does not mention stays.
    if (first_pass) {
      m->video = m->email = m->question_flag = m->ask_stay_leave = 0;
      m->video_name.clear();
      m->seq_name.clear();
      m->finish_seq.clear();
      m->name = u"Mission " + foundation::AnsiToWide(std::to_string(current));
    }
  } else if (keyword == "NAME") {
    m->name = foundation::AnsiToWide(next_text(f));
  } else if (keyword == "MAP") {
    m->map = next_text(f);
    // The map name becomes part of the save file names, so it must not contain a path.
    if (!foundation::IsPlainComponent(m->map)) missions_error("MAP '" + m->map + "' is not one folder name");
  } else if (keyword == "PREV") {
    m->prev = next_int(f);
  } else if (keyword == "SUBCAMP") {
    m->subcamp = next_int(f);
  } else if (keyword == "NEXT") {
    m->next[0] = next_int(f);
    m->next_count = 1;
  } else if (keyword == "NEXTQ") {
    m->question = next_text(f);
    m->next_count = next_in_range(f, "NEXTQ", 0, kNextMissionSlots);
    m->question_flag = 1;
    for (int32_t i = 0; i < m->next_count; ++i) {
      m->choice_texts[static_cast<size_t>(i)] = next_text(f);
      m->next[static_cast<size_t>(i)] = next_int(f);
    }
  } else if (keyword == "NEXTM") {
    // Slot 0 repeats the first target, which leaves one slot fewer for the list. "NEXTM 2 5 6"
    // gives next = 5, 5, 6 with next_count 1, so child_mission answers 5 for choices 1 and 2 and 6
    // for choice 3.
    const int32_t count = next_in_range(f, "NEXTM", 1, kNextMissionSlots - 1);
    for (int32_t i = 1; i <= count; ++i) m->next[static_cast<size_t>(i)] = next_int(f);
    m->next[0] = m->next[1];
    m->next_count = 1;
  } else if (keyword == "FINISH") {
    m->next_count = 0;
  } else if (keyword == "FINISHSEQ") {
    m->finish_seq = next_text(f);
    m->next_count = 0;
  } else if (keyword == "VIDEO") {
    // Just the number 1 switches the flag on; any other number switches it off.
    m->video = next_int(f) == 1;
  } else if (keyword == "EMAIL") {
    m->email = next_int(f) == 1;
  } else if (keyword == "ASKSTAYLEAVE") {
    m->ask_stay_leave = next_int(f) == 1;
  } else if (keyword == "VIDEONAME") {
    m->video_name = next_text(f);
  } else if (keyword == "SEQNAME") {
    m->seq_name = next_text(f);
    // Naming a sequence also turns the video on. The order in the file counts: a VIDEO 0 after it
    // turns the video off again.
    if (!m->seq_name.empty()) m->video = 1;
  } else {
    // The unknown word's arguments are still unread, so the caller will meet them as the next
    // keywords.
    return false;
  }
  return true;
}

// Each level is closed by a '$', so the path 2, 0 gives "2$0$". decode_save_name relies on that
// closing sign.
std::string path_text(const tcampsave& node) {
  std::string text;
  for (int32_t i = 0; i < node.depth; ++i) text += std::to_string(node.path[static_cast<size_t>(i)]) + "$";
  return text;
}

// The nodes are allocated one by one, so pointers to them stay valid when the vector grows.
tcampsave* make_node() {
  Campaign.nodes.push_back(std::make_unique<tcampsave>());
  return Campaign.nodes.back().get();
}

// Destroys the node, so it has to be out of its parent's list by then.
void free_node(tcampsave* node) {
  auto& nodes = Campaign.nodes;
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [node](const auto& p) { return p.get() == node; }),
              nodes.end());
}

// Walks the links themselves rather than the nodes, so the first child needs no special case. The
// node must have a parent.
void unlink_child(tcampsave* node) {
  tcampsave** link = &node->parent->first_child;
  while (*link != nullptr && *link != node) link = &(*link)->next_sibling;
  if (*link == node) *link = node->next_sibling;
}

void delete_files(const tcampsave* node) {
  const std::string base = CampaignSavesFolder() + node->name;
  platform::DeleteFile(base + ".txt");
  platform::DeleteFile(base + ".qmp");
}

void layout_all() {
  if (Campaign.root != nullptr) layout_campaign_tree(Campaign.root, 0);
}

// -1, 0, 1 as the new path is smaller, equal or larger over the common length.
int32_t compare_paths(const tcampsave& a, const tcampsave& b) {
  // With a shared start the result is 0 whatever the lengths: 1 against 1, 3 counts as equal,
  // which insert_scanned takes as the sign to go down a level.
  const int32_t common = std::min(a.depth, b.depth);
  for (int32_t i = 0; i < common; ++i) {
    const int32_t x = a.path[static_cast<size_t>(i)], y = b.path[static_cast<size_t>(i)];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Siblings stand with the highest path number first, the order add_campaign_save produces by
// inserting at the front. The walk passes larger siblings, goes down into one whose path matches,
// and otherwise inserts before the first smaller one.
void insert_scanned(tcampsave* node) {
  tcampsave* parent = Campaign.root;
  for (;;) {
    tcampsave** link = &parent->first_child;
    bool descended = false;
    while (*link != nullptr) {
      const int32_t order = compare_paths(*node, **link);
      if (order < 0) {
        link = &(*link)->next_sibling;
        continue;
      }
      if (order == 0) {
        parent = *link;
        descended = true;
      }
      break;
    }
    if (descended) continue;
    node->parent = parent;
    node->next_sibling = *link;
    *link = node;
    return;
  }
}

bool parse_number(std::string_view text, int32_t& value) {
  // Nine digits at most keep the value within int32_t. There is no sign, so a negative number does
  // not pass.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Decodes a save file's name (after the short name) into the node; false when
// it does not decode.
bool decode_save_name(std::string& rest, tcampsave& node) {
  // Expects two digits, an optional a or b, a '-', the path and the outcome letter.
  // "01a-0$2$E.qmp" gives mission 1 + 4 = 5, path 0, 2 and, from E, no clean run, one medal and
  // difficulty 2. The extension and a DEMO are cut from rest itself, and the caller goes on to use
  // the shortened text.
  const std::string upper = foundation::UpperCase(rest);
  if (upper.size() >= 4 && (upper.ends_with(".QMP") || upper.ends_with(".TXT"))) rest.resize(rest.size() - 4);
  if (const size_t demo = foundation::UpperCase(rest).find("DEMO"); demo != std::string::npos) rest.erase(demo, 4);
  // The shortest form is two digits, the '-' and the letter, with an empty path.
  if (rest.size() < 4) return false;
  int32_t mission = 0;
  if (!parse_number(rest.substr(0, 2), mission)) return false;
  size_t at = 2;
  if (rest[at] == 'a' || rest[at] == 'b') {
    mission += rest[at] == 'a' ? 4 : 8;
    ++at;
  }
  if (mission >= kCampaignMissions || at >= rest.size() || rest[at] != '-') return false;
  ++at;
  if (!decode_outcome_letter(rest.back(), node)) return false;
  const std::string_view path = std::string_view(rest).substr(at, rest.size() - at - 1);
  node.depth = 0;
  size_t start = 0;
  while (start < path.size()) {
    const size_t dollar = path.find('$', start);
    // The level limit is tested before the number is stored, since the path array has a fixed
    // size.
    if (dollar == std::string_view::npos || node.depth >= kCampaignPathLevels) return false;
    if (!parse_number(path.substr(start, dollar - start), node.path[static_cast<size_t>(node.depth)])) return false;
    ++node.depth;
    start = dollar + 1;
  }
  node.mission = mission;
  return true;
}

}  // namespace

std::string CampaignSavesFolder() {
  return foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder) + "UserProfiles\\" +
         foundation::WideToAnsi(foundation::GetProfilePath()) + "\\CampaignSaves\\";
}

// The first pass uses the plain name, the second the name the data chain resolves it to. If it
// resolves to nothing, the second pass reads the plain name again.
void LoadCampaignMissions(bool first_pass) {
  std::string name = missions_file();
  if (!first_pass) {
    std::string resolved;
    foundation::DataResolveName(name, false, resolved);
    if (!resolved.empty()) name = resolved;
  }
  foundation::TUniSoubor f;
  foundation::unisoubor_load(f, name, false);
  ReadCampaignMissions(f, first_pass);
}

void ReadCampaignMissions(foundation::TUniSoubor& f, bool first_pass) {
  std::u16string token;
  do {
    foundation::unisoubor_read_token(f, token);
    if (foundation::unisoubor_is_eof_token(token)) missions_error("CAMPAIGN is missing");
  } while (token != u"CAMPAIGN");
  Campaign.campaign.name = foundation::AnsiToWide(next_text(f));
  // Keywords that come before the first MISSION go to mission 1.
  int32_t current = 1;
  for (;;) {
    const std::string keyword = next_text(f);
    if (keyword == "END_OF_CAMPAIGN") break;
    // An unknown keyword trips the check only in the editor; otherwise reading goes on with the
    // next word.
    if (!read_keyword(f, keyword, current, first_pass))
      QUEL_ASSERT(!SessionFlow.editor, missions_file() + ": unknown keyword " + keyword, kCampaignUnit);
  }
}

void select_campaign(std::string_view short_name) {
  // The name becomes a folder in a path and the start of the save names, so it is checked before
  // anything is changed.
  if (!foundation::IsPlainComponent(short_name))
    throw foundation::EBadName("campaign: bad name '" + std::string(short_name) + "'");
  Campaign.short_name = std::string(short_name);
  // Stays false until both passes are through, so a failed load leaves no campaign marked as
  // selected.
  Campaign.selected = false;
  Campaign.campaign = {};
  LoadCampaignMissions(true);
  LoadCampaignMissions(false);
  Campaign.selected = true;
  if (!foundation::GetProfilePath().empty()) ScanCampaignSaves();
}

// Packs three values into the 24 letters A to X. A clean run with 2 medals on difficulty 3 gives
// 12 + 6 + 2 = 20, the letter U. Values out of range give '?'.
char outcome_letter(const tcampsave& node) {
  if (node.difficulty < 1 || node.difficulty > 3 || node.medals > 3 || node.clean_run > 1) return '?';
  return static_cast<char>('A' + 12 * node.clean_run + 3 * node.medals + (node.difficulty - 1));
}

bool decode_outcome_letter(char letter, tcampsave& node) {
  if (letter < 'A' || letter > 'X') return false;
  // Undoes the packing: U is 20, so 20 / 12 = 1 clean run, the remaining 8 / 3 = 2 medals and 8 %
  // 3 + 1 = difficulty 3.
  const int32_t n = letter - 'A';
  node.clean_run = static_cast<uint8_t>(n / 12);
  node.medals = static_cast<uint8_t>(n % 12 / 3);
  node.difficulty = static_cast<uint8_t>(n % 12 % 3 + 1);
  return true;
}

std::string campsave_name(const tcampsave* node) {
  // The root stands for the campaign itself and has no mission, path or outcome in its name. A
  // node therefore needs its parent set before it is named.
  if (node == nullptr || node->parent == nullptr) return Campaign.short_name;
  const int32_t mission = std::clamp(node->mission, 0, kCampaignMissions - 1);
  return Campaign.short_name + Campaign.campaign.missions[static_cast<size_t>(mission)].map + "-" + path_text(*node) +
         outcome_letter(*node);
}

int32_t child_mission(const tcampsave* node, int32_t choice) {
  if (node == nullptr) return 0;
  // An override stored with the save beats the mission table, whatever the choice.
  if (node->next_override > 0) return node->next_override;
  const int32_t mission = std::clamp(node->mission, 0, kCampaignMissions - 1);
  // Choices count from 1 and slots from 0; a choice outside the slots is moved to the nearest one.
  const int32_t slot = std::clamp(choice, 1, kNextMissionSlots) - 1;
  return Campaign.campaign.missions[static_cast<size_t>(mission)].next[static_cast<size_t>(slot)];
}

tcampsave* add_campaign_save(tcampsave* parent, int32_t choice, int32_t difficulty, int32_t next_override,
                             bool clean_run, int32_t medals) {
  QUEL_ASSERT(parent != nullptr, "add_campaign_save: no parent", kCampaignUnit);
  // The new node needs one more path entry than its parent, and the path array has a fixed size.
  if (parent->depth >= kCampaignPathLevels)
    throw foundation::ERangeError("campaign save " + parent->name + ": the tree holds at most " +
                                  std::to_string(kCampaignPathLevels) + " levels");
  tcampsave* node = make_node();
  // An override on the parent wins; otherwise a child of the root plays mission 1, because the
  // root has no mission of its own to look up in the table.
  node->mission = parent->next_override > 0 ? parent->next_override
                  : parent->parent == nullptr ? 1
                                              : child_mission(parent, choice);
  node->path = parent->path;
  node->depth = parent->depth + 1;
  // The first child carries the highest number, so one more is unused among its siblings. This
  // also holds for children moved up by delete_campaign_save, whose path still has the removed
  // node's number at this level.
  node->path[static_cast<size_t>(parent->depth)] =
      parent->first_child == nullptr ? 0 : parent->first_child->path[static_cast<size_t>(parent->depth)] + 1;
  node->difficulty = static_cast<uint8_t>(difficulty);
  node->next_override = next_override;
  node->clean_run = clean_run ? 1 : 0;
  node->medals = static_cast<uint8_t>(std::clamp(medals, 0, 3));
  node->parent = parent;
  node->next_sibling = parent->first_child;
  parent->first_child = node;
  // Named last, since the name is made from the mission, path, outcome and parent set above.
  node->name = campsave_name(node);
  layout_all();
  return node;
}

tcampsave* new_campaign_save(tcampsave* parent) {
  return add_campaign_save(parent, 1, kFreshDifficulty, 0, false, 0);
}

// Removes one save and keeps those that grew from it. The moved children keep their paths and
// names, so they still match their files. The root cannot be removed.
void delete_campaign_save(tcampsave* node) {
  if (node == nullptr || node->parent == nullptr) return;
  tcampsave* parent = node->parent;
  tcampsave** link = &parent->first_child;
  while (*link != nullptr && *link != node) link = &(*link)->next_sibling;
  if (*link != node) return;
  // The children take the node's place among its siblings, in their order.
  tcampsave* after = node->next_sibling;
  tcampsave* child = node->first_child;
  if (child == nullptr) {
    *link = after;
  } else {
    *link = child;
    tcampsave* last = child;
    // Gives the children their new parent and finds the last one, to which the rest of the sibling
    // list is attached.
    for (tcampsave* c = child; c != nullptr; c = c->next_sibling) {
      c->parent = parent;
      last = c;
    }
    last->next_sibling = after;
  }
  // Needs the node's name, so it comes before the node is freed.
  delete_files(node);
  free_node(node);
  layout_all();
}

// Takes the first child again and again, which ends because each call unlinks its node. Called on
// the root, it removes the saves below and keeps the root.
void delete_campaign_save_tree(tcampsave* node) {
  if (node == nullptr) return;
  while (node->first_child != nullptr) delete_campaign_save_tree(node->first_child);
  if (node->parent == nullptr) {
    layout_all();
    return;
  }
  delete_files(node);
  unlink_child(node);
  free_node(node);
  layout_all();
}

tcampsave* find_campaign_save(std::string_view file_name) {
  const std::string wanted = foundation::ChangeFileExt(file_name, "");
  // Depth first: the node, its children, then its siblings.
  std::vector<tcampsave*> stack;
  if (Campaign.root != nullptr) stack.push_back(Campaign.root);
  while (!stack.empty()) {
    tcampsave* node = stack.back();
    stack.pop_back();
    if (foundation::SameText(node->name, wanted)) return node;
    // The sibling is pushed first so that the child is taken off the stack first.
    if (node->next_sibling != nullptr) stack.push_back(node->next_sibling);
    if (node->first_child != nullptr) stack.push_back(node->first_child);
  }
  return nullptr;
}

tcampsave* campsave_at(int32_t row, double x) {
  for (const auto& node : Campaign.nodes) {
    // A node covers one column from its own position, which can be a half such as 1.5.
    if (node->row == row && node->column <= x && x < node->column + 1) return node.get();
  }
  return nullptr;
}

// Returns the number of columns the subtree takes up. Leaves get neighbouring columns and a parent
// sits midway between its first and last child: two leaves from column 0 get 0 and 1, the parent
// 0.5, and the result is 2.
int32_t layout_campaign_tree(tcampsave* node, int32_t first_column) {
  node->row = node->mission;
  if (node->first_child == nullptr) {
    node->column = first_column;
    return 1;
  }
  int32_t used = 0;
  double first = 0, last = 0;
  for (tcampsave* c = node->first_child; c != nullptr; c = c->next_sibling) {
    used += layout_campaign_tree(c, first_column + used);
    if (c == node->first_child) first = c->column;
    last = c->column;
  }
  node->column = (first + last) / 2;
  return std::max(used, 1);
}

// Builds the tree anew, so node pointers held from before are no longer valid. Returns the save
// file changed last, or the root when there is none.
tcampsave* ScanCampaignSaves() {
  Campaign.nodes.clear();
  Campaign.root = make_node();
  Campaign.root->name = Campaign.short_name;
  tcampsave* newest = Campaign.root;
  int64_t newest_time = 0;
  const std::string folder = CampaignSavesFolder();
  const std::string prefix = foundation::UpperCase(Campaign.short_name);
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    const std::string upper = foundation::UpperCase(entry.name);
    if (!entry.isFile || !upper.starts_with(prefix) || !(upper.ends_with(".QMP") || upper.ends_with(".TXT"))) continue;
    tcampsave decoded;
    std::string rest = entry.name.substr(Campaign.short_name.size());
    if (!decode_save_name(rest, decoded)) continue;
    // A save kept both packed and plain is one node.
    if (find_campaign_save(foundation::ChangeFileExt(entry.name, "")) != nullptr) continue;
    tcampsave* node = make_node();
    *node = decoded;
    const std::string snm = folder + Campaign.short_name + rest + ".snm";
    // Only the lowest byte counts as the override, and 0 means none.
    if (platform::FileExists(snm)) node->next_override = read_snm(snm) & 0xFF;
    insert_scanned(node);
    // Must follow the insertion, which sets the parent that campsave_name looks at.
    node->name = campsave_name(node);
    // The first save found replaces the root whatever its time; after that a later time is needed.
    if (newest == Campaign.root || entry.modified > newest_time) {
      newest = node;
      newest_time = entry.modified;
    }
  }
  layout_all();
  return newest;
}

// Puts the number together from four bytes, lowest first. A missing or short file gives 0, which
// the scan treats as no override.
int32_t read_snm(std::string_view path) {
  platform::HostFile file;
  if (!file.Open(path, platform::HostFile::Mode::Read)) return 0;
  uint8_t bytes[4] = {};
  if (file.Read(bytes, 4) != 4) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void write_snm(std::string_view path, int32_t value) {
  // The unsigned copy lets a negative value be split into bytes that read_snm joins to the same
  // number.
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  platform::HostFile file;
  if (!file.Open(path, platform::HostFile::Mode::Create)) throw foundation::EInOutError("Cannot create " + std::string(path));
  foundation::FileWriteChecked(file, bytes, 4);
}

void ResetCampaign() {
  Campaign.nodes.clear();
  Campaign = {};
}

}  // namespace session
