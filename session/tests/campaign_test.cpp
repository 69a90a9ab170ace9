// Campaigns: missions.dat and its damaged forms, the save tree (outcome
// letters, paths, names, the rebuild from save files), the campaign data file
// and its stores, and campaigns run through the session flow with their
// variables and characters carried from one mission to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/text/uni_text_file.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"
#include "session/tests/session_files_fixture.h"
#include "platform/files.h"
#include "simulation/objects/object_table.h"

namespace session {
namespace {

using files_test::SessionFilesTest;

// Choices 1, 2 and 3 after mission 1 lead to missions 2, 3 and 4, and mission 4 has no record on
// purpose of the tests below. Mission 9 has the map 01b, so a save name must be matched on the
// whole map name to tell it from mission 1.
constexpr char kMissions[] =
    "{ the test campaign }\n"
    "CAMPAIGN \"Test run\"\n"
    "MISSION 0 NEXT 1\n"
    "MISSION 1 NAME \"First steps\" MAP 01 NEXTQ \"Which way?\" 3 \"North\" 2 \"East\" 3 \"South\" 4\n"
    "MISSION 2 MAP 02 NEXTM 2 5 6 VIDEO 1 ASKSTAYLEAVE 1\n"
    "MISSION 3 MAP 03 SEQNAME intro FINISHSEQ outro\n"
    "MISSION 9 MAP 01b FINISH\n"
    "END_OF_CAMPAIGN\n";

// The campaign tree and the data stores are global, so they are reset on both sides of each test.
// The base fixture is set up first and taken down last, so the resets run while its set-up still
// stands.
class CampaignTest : public SessionFilesTest {
 protected:
  void SetUp() override {
    SessionFilesTest::SetUp();
    engine::ResetEngineParts({"campaign structure", "campaign data"});
  }
  void TearDown() override {
    engine::ResetEngineParts({"campaign structure", "campaign data"});
    SessionFilesTest::TearDown();
  }
  // The text is widened and passed through unisoubor_file_bytes before it is written, so the tests
  // can give missions.dat as plain strings.
  void WriteMissions(const std::string& text, const std::string& campaign = "Am") {
    const std::vector<uint8_t> bytes = foundation::unisoubor_file_bytes(foundation::AnsiToWide(text));
    Write(P("Campaigns\\" + campaign + "\\missions.dat"), test_support::Bytes(bytes.begin(), bytes.end()));
  }
  static std::string CampaignSaves() { return P("UserProfiles\\normal\\Tester\\CampaignSaves\\"); }
  // The names of the tree depth first (node, children, siblings) with depths.
  static std::vector<std::string> TreeNames() {
    std::vector<std::string> out;
    std::vector<std::pair<tcampsave*, int>> stack{{Campaign.root, 0}};
    while (!stack.empty()) {
      auto [node, depth] = stack.back();
      stack.pop_back();
      out.push_back(std::string(static_cast<size_t>(depth), ' ') + node->name);
      // The sibling goes on the stack first and is popped last, after the child and everything
      // below it. The depth becomes the number of leading spaces of a name.
      if (node->next_sibling) stack.push_back({node->next_sibling, depth});
      if (node->first_child) stack.push_back({node->first_child, depth + 1});
    }
    return out;
  }
};

TEST_F(CampaignTest, MissionsDatFillsTheMissionRecords) {
  WriteMissions(kMissions);
  select_campaign("Am");
  const tcampaign& c = Campaign.campaign;
  EXPECT_EQ(c.name, u"Test run");
  const TCampaignMission& first = c.missions[1];
  EXPECT_EQ(first.name, u"First steps");
  EXPECT_EQ(first.map, "01");
  EXPECT_EQ(first.next_count, 3);
  EXPECT_EQ(first.question_flag, 1);
  EXPECT_EQ(first.question, "Which way?");
  // The three targets of the question fill slots 0 to 2, and the unused fourth slot stays 0.
  EXPECT_EQ((std::array<int32_t, 4>{2, 3, 4, 0}), first.next);
  EXPECT_EQ(first.choice_texts[2], "South");
  const TCampaignMission& second = c.missions[2];
  // MISSION 2 has no NAME, so its name is made from its number.
  EXPECT_EQ(second.name, u"Mission 2");
  EXPECT_EQ(second.next_count, 1);
  // NEXTM 2 5 6 is a count and two targets. They go to slots 1 and 2, slot 0 repeats the first
  // one, and next_count is 1, whereas a question sets it to the number of choices.
  EXPECT_EQ((std::array<int32_t, 4>{5, 5, 6, 0}), second.next);
  EXPECT_EQ(second.video, 1);
  EXPECT_EQ(second.ask_stay_leave, 1);
  EXPECT_EQ(c.missions[3].video, 1) << "a sequence name turns the video on";
  EXPECT_EQ(c.missions[3].finish_seq, "outro");
  EXPECT_EQ(c.missions[3].next_count, 0);
}

TEST_F(CampaignTest, DamagedMissionsDatIsALoadErrorNamingTheFile) {
  // The error is given without the file name, which the comparison below puts in front. NEXTQ may
  // have up to 4 targets but NEXTM only 3, since there are four slots and NEXTM fills them from
  // slot 1.
  const struct {
    std::string text, error;
  } cases[] = {
      {"CAMPAIGN x MISSION 31 END_OF_CAMPAIGN", "MISSION 31 is outside 0..30"},
      {"CAMPAIGN x MISSION -1 END_OF_CAMPAIGN", "MISSION -1 is outside 0..30"},
      {"CAMPAIGN x NEXTQ q 5 END_OF_CAMPAIGN", "NEXTQ 5 is outside 0..4"},
      {"CAMPAIGN x NEXTM 4 1 2 3 4 END_OF_CAMPAIGN", "NEXTM 4 is outside 1..3"},
      {"CAMPAIGN x NEXTM 0 END_OF_CAMPAIGN", "NEXTM 0 is outside 1..3"},
      {"CAMPAIGN x MAP ..\\up END_OF_CAMPAIGN", "MAP '..\\up' is not one folder name"},
      {"CAMPAIGN x MISSION 1 NEXT", "the text ends before END_OF_CAMPAIGN"},
      {"CAMPAIGN x NEXT many END_OF_CAMPAIGN", "'many' is not a number"},
      {"MISSION 1", "CAMPAIGN is missing"},
  };
  for (const auto& c : cases) {
    WriteMissions(c.text);
    try {
      select_campaign("Am");
      ADD_FAILURE() << c.text;
    } catch (const foundation::ELoadError& e) {
      EXPECT_EQ(std::string(e.what()), "Campaigns\\Am\\missions.dat: " + c.error) << c.text;
    }
  }
  // The campaign name becomes a folder in a path, so a step upwards or an empty name is refused,
  // with a different exception than a damaged file.
  EXPECT_THROW(select_campaign("..\\Am"), foundation::EBadName);
  EXPECT_THROW(select_campaign(""), foundation::EBadName);
}

TEST_F(CampaignTest, OutcomeLettersRoundTripOverEveryOutcome) {
  for (uint8_t clean = 0; clean <= 1; ++clean)
    for (uint8_t medals = 0; medals <= 3; ++medals)
      for (uint8_t difficulty = 1; difficulty <= 3; ++difficulty) {
        tcampsave node;
        node.clean_run = clean, node.medals = medals, node.difficulty = difficulty;
        const char letter = outcome_letter(node);
        // The 2 * 4 * 3 = 24 outcomes take the letters A to X. A clean run with 2 medals on
        // difficulty 3 gives 12 + 6 + 2 = 20, which is U.
        EXPECT_EQ(letter, 'A' + 12 * clean + 3 * medals + difficulty - 1);
        // Decoding goes into a fresh node, so the compared values come from the letter and not
        // from the node that was encoded.
        tcampsave back;
        ASSERT_TRUE(decode_outcome_letter(letter, back));
        EXPECT_EQ(std::tie(back.clean_run, back.medals, back.difficulty), std::tie(clean, medals, difficulty));
      }
  tcampsave u;
  ASSERT_TRUE(decode_outcome_letter('U', u));
  EXPECT_EQ(std::tie(u.clean_run, u.medals, u.difficulty), std::make_tuple(uint8_t{1}, uint8_t{2}, uint8_t{3}));
  // Y is the first letter past the 24 outcomes, and the question mark is what new_campaign_save
  // puts in place of a letter.
  EXPECT_FALSE(decode_outcome_letter('Y', u));
  EXPECT_FALSE(decode_outcome_letter('?', u));
}

TEST_F(CampaignTest, ChildrenGetRisingPathNumbersAndStandNewestFirst) {
  WriteMissions(kMissions);
  select_campaign("Am");
  tcampsave* first = add_campaign_save(Campaign.root, 1, 2, 0, false, 1);
  EXPECT_EQ(first->mission, 1) << "a child of the root starts mission 1";
  // The name is campaign, map, path numbers and outcome letter. The third argument is the
  // difficulty and the last the medals: no clean run, 1 medal and difficulty 2 give 0 + 3 + 1 = 4,
  // which is E.
  EXPECT_EQ(first->name, "Am01-0$E");
  tcampsave* a = add_campaign_save(first, 3, 3, 0, true, 2);
  tcampsave* b = add_campaign_save(first, 1, 3, 0, true, 2);
  // The second argument is the choice made at the parent: in mission 1 choice 3 leads to mission 4
  // and choice 1 to mission 2.
  EXPECT_EQ(a->mission, 4);
  EXPECT_EQ(b->mission, 2);
  // Path numbers rise in the order of creation while the sibling list runs the other way, so b has
  // number 1 and is still the first child.
  EXPECT_EQ(a->path[1], 0);
  EXPECT_EQ(b->path[1], 1);
  EXPECT_EQ(first->first_child, b);
  EXPECT_EQ(b->next_sibling, a);
  EXPECT_EQ(b->name, "Am02-0$1$U");
  // The lookup ignores case and a file extension.
  EXPECT_EQ(find_campaign_save("am02-0$1$u.TXT"), b);
  // The layout: leaves in columns 0 and 1, the parent between them, rows by mission.
  EXPECT_EQ(b->column, 0);
  EXPECT_EQ(a->column, 1);
  EXPECT_EQ(first->column, 0.5);
  // A position half a column to the right of a, which stands in column 1, still finds it; a whole
  // column to the right does not.
  EXPECT_EQ(campsave_at(4, 1.5), a);
  EXPECT_EQ(campsave_at(4, 2.0), nullptr);
  // An override on the root leads its next child there.
  Campaign.root->next_override = 3;
  EXPECT_EQ(add_campaign_save(Campaign.root, 1, 1, 0, false, 0)->mission, 3);
  EXPECT_EQ(new_campaign_save(first)->name.back(), '?');
}

TEST_F(CampaignTest, TheTreeIsRebuiltFromTheSaveFileNames) {
  WriteMissions(kMissions);
  // Am02-0$1$A exists packed and plain, and the DEMO name stands for the node Am01-1$B. The other
  // names must give no node: Z is past the outcome letters, 0x is no mission's map, an .snm file
  // alone is no save, Xy is another campaign and a plus stands where the dash belongs.
  for (const char* name : {"Am01-0$E.txt", "Am01b-2$1$E.txt", "Am02-0$1$A.qmp", "Am02-0$1$A.txt", "AmDEMO01-1$B.TXT",
                           "Am01-0$Z.txt", "Am0x-0$A.txt", "Am01-0$A.snm", "Xy01-0$A.txt", "Am01+0$A.txt"})
    Write(CampaignSaves() + name, "END");
  // The file carries the name of the node, without the DEMO of its save, and the scan must still
  // bring the two together.
  write_snm(Path(CampaignSaves() + "Am01-1$B.snm"), 0x105);
  // 31 levels are one too many.
  std::string deep = "Am01-";
  for (int i = 0; i < 31; ++i) deep += "0$";
  Write(CampaignSaves() + deep + "A.txt", "END");
  // Gives this file a time of its own, so that it is the newest although it was written first.
  platform::SetFileModified(Path(CampaignSaves() + "Am01-0$E.txt"), 2000000000);
  select_campaign("Am");
  EXPECT_EQ(ScanCampaignSaves()->name, "Am01-0$E") << "the node of the newest file";
  const tcampsave* nine = find_campaign_save("Am01b-2$1$E");
  ASSERT_NE(nine, nullptr) << testing::PrintToString(TreeNames());
  EXPECT_EQ(nine->mission, 9);
  // The depth counts the path numbers 2 and 1. No save exists for the path 2 alone, so the node
  // hangs directly under the root and has only one leading space in the list below.
  EXPECT_EQ(nine->depth, 2);
  EXPECT_EQ(nine->medals, 1);
  EXPECT_EQ(nine->difficulty, 2);
  EXPECT_EQ(nine->clean_run, 0);
  const tcampsave* demo = find_campaign_save("Am01-1$B");
  ASSERT_NE(demo, nullptr) << testing::PrintToString(TreeNames());
  EXPECT_EQ(demo->next_override, 5) << "only the low byte of the override counts";
  // Children in descending path order; a save kept packed and plain is one node.
  EXPECT_EQ(TreeNames(), (std::vector<std::string>{"Am", " Am01b-2$1$E", " Am01-1$B", " Am01-0$E", "  Am02-0$1$A"}));
}

TEST_F(CampaignTest, DeletingANodeHandsItsChildrenToItsParentAndDeletesItsFiles) {
  WriteMissions(kMissions);
  select_campaign("Am");
  tcampsave* top = add_campaign_save(Campaign.root, 1, 1, 0, false, 0);
  tcampsave* x = add_campaign_save(top, 1, 1, 0, false, 0);
  tcampsave* y = add_campaign_save(top, 2, 1, 0, false, 0);
  // The save is stored in both forms, plain and packed, and deleting the node must remove both
  // files.
  Write(CampaignSaves() + top->name + ".txt", "END");
  Write(CampaignSaves() + top->name + ".qmp", "x");
  // The name is copied because the node no longer exists after the call.
  const std::string top_name = top->name;
  delete_campaign_save(top);
  EXPECT_FALSE(Exists(CampaignSaves() + top_name + ".txt"));
  EXPECT_FALSE(Exists(CampaignSaves() + top_name + ".qmp"));
  // The children move up in their old order, the newer y before x.
  EXPECT_EQ(Campaign.root->first_child, y);
  EXPECT_EQ(y->next_sibling, x);
  EXPECT_EQ(x->parent, Campaign.root);
  // The root cannot be deleted: the call leaves it in place, and the tree always has a node to
  // start from.
  delete_campaign_save(Campaign.root);
  EXPECT_NE(Campaign.root, nullptr);
  Write(CampaignSaves() + x->name + ".txt", "END");
  const std::string x_name = x->name;
  // Called on the root, this removes every node below it with their files, and the root remains as
  // the single node.
  delete_campaign_save_tree(Campaign.root);
  EXPECT_EQ(Campaign.root->first_child, nullptr);
  EXPECT_EQ(Campaign.nodes.size(), 1u);
  EXPECT_FALSE(Exists(CampaignSaves() + x_name + ".txt"));
}

// --- Campaign data ---------------------------------------------------------------------

duza::TDuzaVar Int(int32_t n) {
  duza::TDuzaVar v;
  v.SetInt(n);
  return v;
}

TEST_F(CampaignTest, StoreRoundTripsItsVariablesAndCharacters) {
  duza::TDuzaVar list = duza::TDuzaVar::EmptyList();
  list.MutableItems() = {Int(4), Int(-7), duza::TDuzaVar::String("two words \"quoted\"")};
  duza::TDuzaVar nested = duza::TDuzaVar::EmptyList();
  nested.MutableItems() = {list, duza::TDuzaVar::Real(2.0), duza::TDuzaVar::Real(-0.125), duza::TDuzaVar{}};
  // The result tells whether the name was already in the store, so the first save of a name gives
  // false.
  EXPECT_FALSE(save_variable("Nested", nested, 0));
  EXPECT_FALSE(save_variable("items", list, 0));
  EXPECT_TRUE(save_variable("ITEMS", list, 0)) << "names are compared without regard to case";
  tcharacterlist hero;
  hero.human.name = "Ann Lee";
  hero.human.sex = 2;
  hero.human.class_ = 4;
  hero.human.head.nation = 3;
  hero.human.attr = {0, 11, 9};
  hero.human.base_skill = {0, 1, 2, 3, 4};
  hero.human.skill_value = {0, 100, 2000, 30, 4};
  hero.human.last_mission = 7;
  hero.human.speaker = 'K';
  hero.human.importance = 2;
  hero.human.aggressivity = -5;
  hero.human.random_seed = 123456;
  hero.human.face_kind = kFaceGallery;
  hero.human.galery = "Gal";
  hero.human.galery_number = 12;
  hero.voice = 3;
  tcharacterlist dead;
  dead.defined = 0;
  tcharacterlist painted = hero;
  painted.human.face_kind = kFacePortrait;
  painted.portrait = {"PORTRET", "PAK", "1", "END_OF_PORTRET"};
  // The dead entry stands between two living ones to show that it keeps its number: the painted
  // one is entry 3, not 2.
  CampaignData.stores[0].characters["Team"] = {hero, dead, painted};

  const std::string text = CampaignDataText(0);
  EXPECT_NE(text.find("L 3\r\n"), std::string::npos) << text;
  // The text is read into the other store and written out again. Equal texts compare every written
  // field at once, and the checks after it look at single values.
  ReadCampaignDataText(text, "round trip", 1);
  EXPECT_EQ(CampaignDataText(1), text);
  duza::TDuzaVar back;
  ASSERT_TRUE(load_variable("items", back, 1));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(duza::var_to_text(back.Items()[2]), "two words \"quoted\"");
  // Of the three entries one is dead, and the count leaves it out.
  EXPECT_EQ(character_set_count("team", 1), 2);
  simulation::thumancreate made;
  made.head.x = 5;
  made.head.side = 4;
  uint8_t voice = 0;
  std::vector<std::string> portrait;
  EXPECT_TRUE(get_character_from_set("Team", made, 1, 1, &voice, &portrait));
  EXPECT_EQ(made.name, "Ann Lee");
  EXPECT_EQ(made.skill_value[2], 2000);
  EXPECT_EQ(made.galery_number, 12);
  EXPECT_EQ(made.speaker, 'K');
  EXPECT_EQ(voice, 3);
  EXPECT_EQ(made.head.x, 5) << "the caller's position stays";
  EXPECT_EQ(made.head.side, 4) << "the caller's side stays";
  EXPECT_FALSE(get_character_from_set("Team", made, 2, 1)) << "a DEAD entry yields nothing";
  EXPECT_TRUE(get_character_from_set("Team", made, 3, 1, &voice, &portrait));
  EXPECT_EQ(portrait, painted.portrait);
  EXPECT_FALSE(get_character_from_set("Team", made, 4, 1));
  EXPECT_TRUE(delete_characters("TEAM", 1));
  EXPECT_FALSE(test_character("Team", 1));
  EXPECT_TRUE(delete_variable("nested", 1));
  EXPECT_FALSE(delete_variable("nested", 1));
}

TEST_F(CampaignTest, DamagedCampaignDataIsRefusedAndLeavesTheStoreEmpty) {
  // The loop opens one list more than kCampaignListDepth allows, each holding the next as its only
  // item.
  std::string deep = "VARIABLES 1 x ";
  for (int i = 0; i < kCampaignListDepth + 1; ++i) deep += "L 1 ";
  deep += "I 1 CHARACTERS 0 END";
  const struct {
    std::string text, error;
  } cases[] = {
      {"VARIABLES 1 x A 1 2 CHARACTERS 0 END", "an address value cannot be carried between missions"},
      {deep, "lists nested deeper than 64 levels"},
      {"VARIABLES -1 CHARACTERS 0 END", "negative count -1"},
      {"VARIABLES 1 x L -2 END", "negative count -2"},
      {"VARIABLES 2 x I 1", "the text ends before END"},
      {"VARIABLES 0 CHARACTERS 1 a 1 DEFINE NAME n", "the text ends before END"},
      {"VARIABLES 0 CHARACTERS 1 a 1 DEFINE VOICE 1 PORTRET PAK", "the text ends before END"},
      {"VARIABLES 0 CHARACTERS 1 a 1 DEFINE VOICE 1 SMILE", "a face expected instead of 'SMILE'"},
      {"VARIABLES 1 x I one END", "'one' is not a number"},
      {"STUFF", "VARIABLES, CHARACTERS or END expected instead of 'STUFF'"},
  };
  for (const auto& c : cases) {
    // The store is filled again for each case, so finding it empty afterwards shows that the
    // failed read cleared it.
    save_variable("kept", Int(1), 0);
    try {
      ReadCampaignDataText(c.text, "bad.txt", 0);
      ADD_FAILURE() << c.text;
    } catch (const foundation::ELoadError& e) {
      const std::string what = e.what();
      // Only the start and the end of the message are compared; the line number between them is
      // left open.
      EXPECT_TRUE(what.starts_with("bad.txt line ") && what.ends_with(c.error)) << what;
    }
    EXPECT_TRUE(CampaignData.stores[0].variables.empty()) << c.text;
  }
  // Unknown value types give no value; Vela is read as Brannock.
  ReadCampaignDataText("VARIABLES 1 x Q CHARACTERS 1 Vela 1 DEAD END", "ok.txt", 0);
  // The variable starts as 9, so the empty tag below can only come from the load.
  duza::TDuzaVar v = Int(9);
  ASSERT_TRUE(load_variable("x", v, 0));
  EXPECT_EQ(v.tag, duza::kVarNone);
  EXPECT_TRUE(test_character("Brannock", 0));
  EXPECT_FALSE(test_character("Vela", 0));
}

TEST_F(CampaignTest, PackedSavesInAProfileLeaveOnlyTheArchive) {
  save_variable("score", Int(77), 0);
  const std::string profile_file = CampaignSaves() + "Am01-0$A.txt";
  // The last argument asks for packing. For a save in a profile the data ends up in the .qmp, and
  // neither the text file nor the temp folder remains.
  save_global_data(Path(profile_file), 0, true);
  EXPECT_TRUE(Exists(CampaignSaves() + "Am01-0$A.qmp"));
  EXPECT_FALSE(Exists(profile_file));
  EXPECT_FALSE(Exists(CampaignSaves() + "temp"));
  // The same call with a path outside the profiles leaves a plain text file.
  save_global_data(Path("elsewhere\\data.txt"), 0, true);
  EXPECT_TRUE(Exists("elsewhere\\data.txt"));
  // The path still names the .txt, which is gone; the load takes the data from the .qmp beside it.
  LoadCampaignGlobalData(Path(profile_file), 1);
  duza::TDuzaVar v;
  ASSERT_TRUE(load_variable("score", v, 1));
  EXPECT_EQ(duza::var_to_int(v), 77);
  // Store 1 still holds the score from the load before. A file that does not exist raises no error
  // and leaves the store empty.
  LoadCampaignGlobalData(Path("missing\\none.txt"), 1);
  EXPECT_TRUE(CampaignData.stores[1].variables.empty());
}

TEST_F(CampaignTest, OnlyLivingPeopleAreSavedAsCharacters) {
  auto* alive = static_cast<simulation::TQMHuman*>(simulation::new_object_record(simulation::kKindPerson));
  auto* fallen = static_cast<simulation::TQMHuman*>(simulation::new_object_record(simulation::kKindPerson));
  simulation::PQMUnit car = simulation::new_object_record(simulation::kKindVehicle);
  alive->health = 500;
  alive->name = "Kim";
  alive->experience = {0, 1, 2, 3, 4};
  fallen->health = 0;
  car->health = 1000;
  EXPECT_FALSE(save_characters("crew", {car, fallen, alive}, 0));
  // The vehicle is no person and the fallen one has health 0, so only one of the three is kept.
  EXPECT_EQ(character_set_count("crew", 0), 1);
  simulation::thumancreate made;
  ASSERT_TRUE(get_character_from_set("crew", made, 1, 0));
  EXPECT_EQ(made.name, "Kim");
  // The health of 500 is not carried along: a character comes back with full hp, while the
  // experience returns as skill_value.
  EXPECT_EQ(made.head.hp, 1000);
  EXPECT_EQ(made.skill_value[4], 4);
  EXPECT_TRUE(save_characters("crew", {}, 0)) << "the name existed before";
  // The records were made by hand with new_object_record, so the test must free them itself.
  for (simulation::PQMUnit o : {static_cast<simulation::PQMUnit>(alive), static_cast<simulation::PQMUnit>(fallen), car})
    simulation::free_object_record(o);
}

TEST_F(CampaignTest, CampaignMissionsRunThroughTheSessionFlowAndCarryTheirData) {
  WriteMissions(kMissions);
  MakeMission("__Am\\01", {});
  MakeMission("__Am\\02", {});
  Write(P("Campaigns\\Am\\Start.txt"), "VARIABLES 1 start I 5 CHARACTERS 0 END");
  // The root goes by the name of the campaign, and a choice of 0 ends up as 1.
  StartCampaignByName("Am", 0);
  EXPECT_EQ(MissionFolders.mission_name, "__Am\\01");
  EXPECT_EQ(SessionFlow.campaign_save, "Am");
  EXPECT_EQ(SessionFlow.next_mission_choice, 1);
  duza::TDuzaVar v;
  EXPECT_TRUE(load_variable("start", v, 0)) << "the root starts from the campaign's Start.txt";
  // The mission keeps a variable and a person, and is won.
  save_variable("found", Int(3), 0);
  auto* kim = static_cast<simulation::TQMHuman*>(simulation::new_object_record(simulation::kKindPerson));
  kim->health = 700;
  kim->name = "Kim";
  save_characters("crew", {kim}, 0);
  // The person can be freed at once, because the character set keeps its own data; Kim is found
  // again in the next mission.
  simulation::free_object_record(kim);
  SessionValues.game_difficulty = 2;
  // The result is a list with the single number 1, and CheckMissionEnd gives that number back.
  duza::TDuzaVar result = duza::TDuzaVar::EmptyList();
  result.MutableItems().push_back(Int(1));
  duza::DuzaBuiltinState.mission_result = result;
  EXPECT_EQ(CheckMissionEnd(), 1);
  // The letter is 12 for the clean run, 0 for medals and 1 for difficulty 2, together 13, which is
  // N.
  EXPECT_EQ(SessionFlow.campaign_save, "Am01-0$N") << "a clean run on difficulty 2 without medals";
  EXPECT_TRUE(Exists(CampaignSaves() + "Am01-0$N.qmp"));
  // With the stores cleared, what the next mission finds can only come from the saved node.
  EndGameSession();
  EXPECT_FALSE(test_variable("found", 0)) << "the session's end clears the stores";

  // The next mission starts from the won node's data; a choice beyond the
  // question's three is the last.
  StartCampaignByName("Am01-0$N", 1);
  // Choice 1 at mission 1 leads to mission 2, whose map is 02.
  EXPECT_EQ(MissionFolders.mission_name, "__Am\\02");
  ASSERT_TRUE(load_variable("found", v, 0));
  EXPECT_EQ(duza::var_to_int(v), 3);
  simulation::thumancreate made;
  ASSERT_TRUE(get_character_from_set("crew", made, 1, 0));
  EXPECT_EQ(made.name, "Kim");
  EndGameSession();
  // Choice 9 is taken as choice 3, which leads to mission 4. The last two calls fail earlier: no
  // node has that name, and a path is not accepted as a name.
  EXPECT_THROW(StartCampaignByName("Am01-0$N", 9), foundation::ELoadError) << "mission 4 has no map";
  EXPECT_EQ(SessionFlow.next_mission_choice, 1) << "a refused start changes nothing";
  EXPECT_THROW(StartCampaignByName("Am05-0$A", 1), foundation::ELoadError);
  EXPECT_THROW(StartCampaign("..\\Am.txt", 1, false), foundation::EBadName);
}

}  // namespace
}  // namespace session
