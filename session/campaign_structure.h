// The campaign structure and the tree of campaign saves.
//
// A campaign lives in Campaigns\<camp>\ (camp: its two-character short name).
// Its missions.dat, a UTF-16 keyword text, lists missions 0..30: each with its
// map folder and its continuations (one next mission, a question with up to
// four choices, or up to three missions a script picks from). The reader
// refuses a mission number outside 0..30, a NEXTQ count outside 0..4, a NEXTM
// count outside 1..3, a map that is not one plain folder name, and a text that
// ends before END_OF_CAMPAIGN, each as a load error naming the file.
//
// The campaign saves form a tree: the root is the campaign's start, and every
// won mission adds a child. A node's path is the sibling number chosen at each
// level (at most 30 levels); children stand in descending order of their last
// path number. A node's name encodes it: short name, map, "-", each path
// number with "$", then the outcome letter 'A' + 12 clean run + 3 medals +
// (difficulty - 1); e.g. Am04-1$2$K. The save files in the profile's
// CampaignSaves folder are named so, and ScanCampaignSaves rebuilds the tree
// from their names alone; a name that does not decode (a bad number, a path
// deeper than 30 levels, a letter outside A..X) is passed over.
//
// The nodes belong to the state's node list; the tree links are plain
// pointers into it. Layout gives each leaf a column, a parent the midpoint of
// its first and last child, and every node the row of its mission.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
struct TUniSoubor;
}

namespace session {

constexpr int32_t kCampaignMissions = 31;   // missions 0..30
constexpr int32_t kNextMissionSlots = 4;    // next missions and choice texts
constexpr int32_t kCampaignPathLevels = 30; // path elements of a save node
constexpr char kDefaultCampaign[] = "Am";

// One mission of the campaign.
struct TCampaignMission {
  std::u16string name;       // NAME; "Mission <n>" until one is read
  std::string map;           // MAP: the mission's map folder
  int32_t subcamp = 0;       // SUBCAMP
  int32_t prev = 0;          // PREV
  int32_t next_count = 0;    // continuations: 1 NEXT/NEXTM, the choices of NEXTQ, 0 FINISH
  std::string question;      // NEXTQ's question
  std::array<int32_t, kNextMissionSlots> next{};            // next missions, slot 1..4 at 0..3
  std::array<std::string, kNextMissionSlots> choice_texts;  // NEXTQ's choice texts
  uint8_t video = 0;         // VIDEO (also set by a SEQNAME)
  uint8_t email = 0;         // EMAIL
  std::string video_name;    // VIDEONAME
  std::string seq_name;      // SEQNAME
  std::string finish_seq;    // FINISHSEQ
  uint8_t question_flag = 0; // set by NEXTQ
  uint8_t ask_stay_leave = 0;// ASKSTAYLEAVE
};

// The current campaign (tcampaign).
struct tcampaign {
  std::u16string name;  // the title from missions.dat
  std::array<TCampaignMission, kCampaignMissions> missions;
};

// A node of the campaign save tree (tcampsave).
struct tcampsave {
  std::string name;            // file name without extension
  int32_t mission = 0;         // the campaign mission this save starts
  int32_t next_override = 0;   // > 0: the mission this node's children start
  int32_t depth = 0;           // path elements (0 for the root)
  std::array<int32_t, kCampaignPathLevels> path{};
  uint8_t medals = 0;          // 0..3
  uint8_t clean_run = 0;       // 1: played without loading a saved game
  uint8_t difficulty = 0;      // 1..3 (255 for a fresh node: letter "?")
  double column = 0;           // layout column
  int32_t row = 0;             // layout row: the mission number
  tcampsave* parent = nullptr;
  tcampsave* first_child = nullptr;
  tcampsave* next_sibling = nullptr;
};

// The campaign module's owner record.
struct TCampaignState {
  std::string short_name = kDefaultCampaign;
  bool selected = false;  // select_campaign made short_name current
  tcampaign campaign;
  std::vector<std::unique_ptr<tcampsave>> nodes;  // owns every node of the tree
  tcampsave* root = nullptr;
};
extern TCampaignState Campaign;

// Makes the campaign current: reads its missions.dat (plain, then the
// language's variant) and, with a profile set, rebuilds the save tree. The
// short name must be one plain folder name.
void select_campaign(std::string_view short_name);
// Reads missions.dat into the campaign (first pass: plain name; second: the
// language's variant, which keeps what the first pass reset).
void LoadCampaignMissions(bool first_pass);
// The reading itself, from a loaded text (the missions.dat of the current
// short name, for errors).
void ReadCampaignMissions(foundation::TUniSoubor& f, bool first_pass);
// The profile's CampaignSaves folder (engine path, with "\").
std::string CampaignSavesFolder();

// Tree operations (see the banner).
tcampsave* new_campaign_save(tcampsave* parent);
tcampsave* add_campaign_save(tcampsave* parent, int32_t choice, int32_t difficulty, int32_t next_override,
                             bool clean_run, int32_t medals);
std::string campsave_name(const tcampsave* node);  // The node's file name (the root: the campaign's short name).
void delete_campaign_save(tcampsave* node);        // The node goes; its children take its place.
void delete_campaign_save_tree(tcampsave* node);   // The node, its subtree and their files go.
int32_t child_mission(const tcampsave* node, int32_t choice);  // The override, else the mission's next for the choice.
tcampsave* find_campaign_save(std::string_view file_name);     // The node of a file name (nil: none).
tcampsave* campsave_at(int32_t row, double x);                 // The node at row and column x (nil: none).
// Rebuilds the tree from the save files; returns the node of the newest file
// (the root when there is none).
tcampsave* ScanCampaignSaves();
// Lays the subtree out from first_column; the columns it used (at least 1).
int32_t layout_campaign_tree(tcampsave* node, int32_t first_column);

// The outcome letter of the three outcome bytes, and back; false when the
// letter is outside A..X.
char outcome_letter(const tcampsave& node);
bool decode_outcome_letter(char letter, tcampsave& node);
// The next-mission override file: the first four bytes as a little-endian i32
// (0 when missing or short); writing replaces the file.
int32_t read_snm(std::string_view path);
void write_snm(std::string_view path, int32_t value);

// Module reset: campaign "Am" with empty missions and no tree.
void ResetCampaign();

}  // namespace session
