// The sequence player: the reading of .seq scripts (commands, labels, names,
// conditions, refusals) and their run frame by frame (keys, jumps, results,
// Esc, the cut loops), with small palette animations of a temporary program
// folder as the videos a script holds on.
#include "game/sequences/sequence_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/pascal.h"
#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "foundation/text/uni_text_file.h"
#include "game/player_profiles.h"
#include "game/sequences/sequences_state.h"
#include "media/media_state.h"
#include "media/vesno_video.h"
#include "media/video_players.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"
#include "test_support/program_folder.h"

namespace game {
namespace {

// --- Reading ------------------------------------------------------------------------------------

struct TReadCase {
  const char* what;
  const char* text;
  // The commands as "code:argument:number", joined by blanks.
  const char* commands;
  // Written from "brief.seq" on, because the test cuts off whatever stands before the file name.
  const char* problem;  // a problem's text (empty: none)
};

// Flattens the commands into one string, so that a single comparison covers their count, order and
// fields. A script without commands gives an empty string.
std::string Listed(const TSeqScript& s) {
  std::string out;
  for (const TSeqCommand& c : s.commands)
    out += (out.empty() ? "" : " ") + std::to_string(c.code) + ":" + c.argument + ":" + std::to_string(c.number);
  return out;
}

TEST(SequenceReading, CommandsLabelsAndNamesAsTheFormatSays) {
  // The number's meaning depends on the command. For a video it is the slot: a.prx, b.frm, a.prx,
  // b.frm, c.prx give 0, 1, 0, 1, 2. For a jump it is the index of the label's command, so with
  // two labels x at 0 and 2 the jumps hold 0. A missing label leaves -1.
  const TReadCase cases[] = {
      {"blank lines and remarks only", "\n   \n; a remark\n{ another }\n", "", ""},
      {"case of words and arguments", "PLAY \"Intro.PRX\"\nIF k_enter\nif K_ENTER\n",
       "1:videos\\am\\intro.prx:0 10:k_enter:-1 10:K_ENTER:-1", ""},
      {"one slot per video name", "load a.prx\nplay b.frm\nfree a.prx\nplayd b.frm\nloadd c.prx\n",
       "0:videos\\am\\a.prx:0 1:videos\\am\\b.frm:1 2:videos\\am\\a.prx:0 19:videos\\am\\b.frm:1 18:videos\\am\\c.prx:2",
       ""},
      {"jumps to the first label", "label x\nnop\nlabel x\njmp x\njmp_y x\njmp_n x\n",
       "8:x:-1 14::-1 8:x:-1 9:x:0 11:x:0 12:x:0", ""},
      {"a missing label", "jmp nowhere\n", "9:nowhere:-1", "brief.seq:1: no label 'nowhere'; the jump ends the script"},
      {"results and the Esc mark", "result 2\nresult two\nesc_entry\n", "15:2:2 15:two:0 17::1", ""},
      {"sounds in the sequence's folder", "sound Voice.WAV\nbgsound hum.ogg\ns_wait\n",
       "6:videos\\am\\voice.wav:-1 16:videos\\am\\hum.ogg:-1 7::-1", ""},
      {"an unknown word ends the script there", "nop\nplya x.prx\nresult 3\n", "14::-1 255::-1",
       "brief.seq:2: unknown command 'plya'; the script ends here"},
      {"a name with a folder is refused", "play ..\\secret.prx\nresult 3\n", "255::-1",
       "brief.seq:1: '..\\secret.prx' is not a file name of the sequence's folder; the script ends here"},
      {"a drive is refused too", "sound c:x.wav\n", "255::-1",
       "brief.seq:1: 'c:x.wav' is not a file name of the sequence's folder; the script ends here"},
      {"a video without a name is refused", "play\n", "255::-1",
       "brief.seq:1: '' is not a file name of the sequence's folder; the script ends here"},
  };
  for (const TReadCase& c : cases) {
    const TSeqScript s = ParseSequence(c.text, "Videos\\AM\\brief.seq");
    EXPECT_EQ(Listed(s), c.commands) << c.what;
    const std::string problem = s.problems.empty() ? "" : s.problems.front();
    // Only the first problem is compared. A problem that does not name brief.seq makes substr
    // throw, which fails the test as well.
    EXPECT_EQ(problem.empty() ? "" : problem.substr(problem.find("brief.seq")), c.problem) << c.what;
  }
}

// Five tests leave three conditions: the second "crew" is merged with the first, and "k_up" is a
// key name. Key names are matched by case, so "K_UP" counts as a campaign condition. With no
// campaign save set, each value is true.
TEST(SequenceReading, ConditionsAreListedOnceAndKeyNamesAreNone) {
  const TSeqScript s = ParseSequence("if crew\nif k_up\nif crew\nif Dog\nif K_UP\n", "x.seq");
  ASSERT_EQ(s.conditions.size(), 3u);
  EXPECT_EQ(s.conditions[0].name, "crew");
  EXPECT_EQ(s.conditions[1].name, "Dog");
  EXPECT_EQ(s.conditions[2].name, "K_UP");
  for (const TSeqCondition& c : s.conditions) EXPECT_TRUE(c.value);
}

// Five lines over the limit give one problem for the whole rest, not one for each dropped line.
TEST(SequenceReading, ALongFileIsCutAtTheLimit) {
  std::string text;
  for (int i = 0; i < kMaxSequenceCommands + 5; ++i) text += "nop\n";
  const TSeqScript s = ParseSequence(text, "long.seq");
  EXPECT_EQ(s.commands.size(), static_cast<size_t>(kMaxSequenceCommands));
  ASSERT_EQ(s.problems.size(), 1u);
  EXPECT_NE(s.problems[0].find("the rest is dropped"), std::string::npos);
}

// --- Running ------------------------------------------------------------------------------------

// A program folder with a pak over it (the data chain finds its loose files)
// and the media module's players.
class SequencePlayer : public ::testing::Test {
 protected:
  // The data chain must have its folder and pak before a script asks for a video or sound. The
  // reset gives each test the result 1 and no campaign save.
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempProgramFolder>("sequences");
    foundation::InitPPak();
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = foundation::DataChain.gameFolder});
    engine::StartEngineModule("sound, music and video");
    ResetSequences();
  }
  // The player goes first, while the media module that holds its video slots still runs. The
  // folder goes last, after the pak and the data chain that read from it.
  void TearDown() override {
    player_.reset();
    engine::EndEngineModule("sound, music and video");
    ResetSequences();
    engine::ResetEngineParts({"campaign structure", "campaign data", "data chain"});
    folder_.reset();
  }
  // A palette animation of n frames (0.04 s each) in videos\am\.
  void WriteVideo(const std::string& name, int frames) {
    // Each picture is 4 x 2, hence 8 palette indexes; frame i is filled with i + 1, so no two
    // neighbouring frames are alike.
    std::vector<media::TPrcXFrame> f;
    for (int i = 0; i < frames; ++i) f.push_back({4, 2, 0, 0, std::vector<uint8_t>(8, static_cast<uint8_t>(i + 1))});
    std::vector<uint8_t> palette(256 * 3, 200);
    const std::vector<uint8_t> bytes = media::WritePrcX(palette, f);
    folder_->Write("videos/am/" + name, std::string(bytes.begin(), bytes.end()));
  }
  // Each call frees the player before it, so a reference from an earlier call must not be used
  // afterwards. The path given here is what turns a script's "scan.prx" into videos\am\scan.prx,
  // where WriteVideo puts it.
  TSeq& Load(const std::string& text) {
    player_ = std::make_unique<TSeq>();
    player_->LoadText(text, "Videos\\AM\\test.seq");
    return *player_;
  }
  // Steps until the player reports finished (at most limit frames), giving the
  // keys at their frames; the frames it took, or -1. Videos advance 0.04 s a frame.
  int Run(TSeq& p, std::vector<std::pair<int, int32_t>> keys = {}, int limit = 200) {
    // The order within a frame matters: a key given at frame n is already seen by that frame's
    // step, and the videos move on only after it. Frames count from 0 at each call, so steps a
    // test made beforehand are not included.
    for (int frame = 0; frame < limit; ++frame) {
      for (const auto& [at, key] : keys)
        if (at == frame) p.KeyPressed(key);
      p.Step();
      if (p.finished) return frame;
      media::Media.players.videos->UpdateAll(0.04);
    }
    // The limit turns a script that never finishes into a failed comparison instead of a hanging
    // test.
    return -1;
  }
  std::unique_ptr<test_support::TempProgramFolder> folder_;
  std::unique_ptr<TSeq> player_;
};

// With no command to stand on, pc is -1 straight after loading, and the first step has only the
// finish to report.
TEST_F(SequencePlayer, AnEmptyScriptIsFinishedAtItsFirstStep) {
  TSeq& p = Load("; nothing here\n");
  EXPECT_EQ(p.pc, -1);
  EXPECT_TRUE(p.Step());
  EXPECT_TRUE(p.finished);
}

struct TRunCase {
  const char* what;
  const char* text;
  std::vector<std::pair<int, int32_t>> keys;
  int32_t result;     // the sequence result at the end
  // The index of the finishing step, counted from 0: "result 2" runs at frame 0, meets the end of
  // the commands at 1 and is finished at 2.
  int frames;         // the frames it took to finish
  // Set for the endless loop alone. Unknown words and missing labels are noted while reading, and
  // those cases expect the player's own list to stay empty.
  bool cut = false;   // it ended by a refusal (a problem line)
};

TEST_F(SequencePlayer, KeysJumpsAndResultsFrameByFrame) {
  // In the branch case the script waits from frame 1. Up at 5 matches neither test, so frames 5 to
  // 9 lead back to "ask" and it waits again at 11. Enter at 13 jumps at 16 to "go", sets 3 at 18
  // and finishes at 20. With Left, "result 7" does run, but no jump follows it, so the script
  // falls through to "go" and ends with 3 as well.
  const TRunCase cases[] = {
      // One command a frame: the result, then the end of the commands, then finished.
      {"the last command's result", "result 2\n", {}, 2, 2},
      {"a key chooses the branch", "label ask\nkey\nif k_left\njmp_y left\nif k_enter\njmp_y go\njmp ask\n"
                                   "label left\nresult 7\nlabel go\nresult 3\n",
       {{5, seq_key::Up}, {13, seq_key::Enter}}, 3, 20},
      {"the other key", "label ask\nkey\nif k_left\njmp_y left\nif k_enter\njmp_y go\njmp ask\n"
                        "label left\nresult 7\nlabel go\nresult 3\n",
       {{3, seq_key::Left}}, 3, 10},
      {"Esc without esc_entry ends at the next frame", "key\nresult 5\n", {{2, seq_key::Esc}}, 1, 3},
      {"Esc goes on after esc_entry", "key\nresult 5\nesc_entry\nresult 6\n", {{2, seq_key::Esc}}, 6, 5},
      {"End does as Esc", "key\nresult 5\nesc_entry\nresult 6\n", {{1, seq_key::End}}, 6, 4},
      {"jmp_n jumps when the test failed", "if k_down\njmp_n no\nresult 1\nlabel no\nresult 4\n", {}, 4, 5},
      {"a campaign condition without a save holds", "if crew\njmp_y alive\nresult 8\nlabel alive\nresult 9\n", {}, 9,
       5},
      {"a missing label ends the script", "result 2\njmp nowhere\nresult 3\n", {}, 2, 2},
      {"two jumps to one missing label", "jmp gone\njmp gone\nresult 3\n", {}, 1, 1},
      {"end reports but goes on", "end\nresult 4\n", {}, 4, 3},
      {"a loop that never waits is cut", "label top\nnop\njmp top\nresult 3\n", {}, 1, 6, true},
      {"a loop that waits for a key is not", "label top\nkey\njmp top\n", {{4, seq_key::Esc}}, 1, 5},
      {"a refused line ends it", "result 2\nplya\nresult 3\n", {}, 2, 2},
  };
  for (const TRunCase& c : cases) {
    // Without this a case would start with the result of the one before. An expected 1 thus shows
    // that no "result" command ran.
    SequencesState.sequenceResult = 1;
    TSeq& p = Load(c.text);
    EXPECT_EQ(Run(p, c.keys), c.frames) << c.what;
    EXPECT_EQ(SequencesState.sequenceResult, c.result) << c.what;
    EXPECT_EQ(!p.problems.empty(), c.cut) << c.what;
  }
}

// The first step is made outside Run, so that the started video can be examined before any time
// passes.
TEST_F(SequencePlayer, APlayHoldsTheScriptUntilItsVideoHasRun) {
  WriteVideo("scan.prx", 5);
  TSeq& p = Load("play scan.prx\nresult 6\n");
  p.Step();
  ASSERT_NE(p.CurrentVideo(), nullptr);
  EXPECT_TRUE(p.CurrentVideo()->playing);
  EXPECT_EQ(p.scaleX, 4.0 / 4.0);
  EXPECT_EQ(p.scaleY, 2.0 / 2.0);
  // Five frames of 0.04 s: the script holds on "result" until the last one.
  const int frames = Run(p);
  EXPECT_EQ(SequencesState.sequenceResult, 6);
  // Five updates of 0.04 s cover the five frames; the result, the end of the commands and the
  // finish follow. The range leaves open at which update exactly the video stops.
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 8);
}

TEST_F(SequencePlayer, APlayOfTheCurrentVideoStartsItAgain) {
  WriteVideo("scan.prx", 10);
  TSeq& p = Load("play scan.prx\nplay scan.prx\n");
  p.Step();
  media::TOGL_Video* video = p.CurrentVideo();
  ASSERT_NE(video, nullptr);
  // The cast is unchecked; it relies on the .prx ending having picked the palette animation's
  // player.
  auto* prx = static_cast<media::TOGL_Video_PrcX*>(video);
  // Ten frames need about ten updates. The bound of 20 ends the loop even if the video never
  // stops, and the assertion after it then fails.
  for (int i = 0; i < 20 && video->playing; ++i) {
    EXPECT_FALSE(p.Step());
    EXPECT_EQ(p.pc, 1) << "the script holds while its video plays";
    media::Media.players.videos->UpdateAll(0.04);
  }
  ASSERT_FALSE(video->playing);
  // The hold is over, so this step runs the second "play". The same player, back at frame 0, shows
  // that the file was not opened anew into another slot.
  p.Step();
  EXPECT_EQ(p.CurrentVideo(), video) << "the slot keeps its player";
  EXPECT_TRUE(video->playing);
  EXPECT_EQ(prx->Decoder()->frame, 0);
  // 0.21 / 0.04 is 5.25, so frame 5 is due; the extra 0.01 s keeps rounding from leaving it at 4.
  media::Media.players.videos->UpdateAll(0.21);
  EXPECT_EQ(prx->Decoder()->frame, 5) << "it runs from its start again";
}

TEST_F(SequencePlayer, AVideoOrSoundThatIsMissingIsPassedOverWithOneLine) {
  TSeq& p = Load("play none.prx\nsound none.wav\nresult 4\n");
  // Neither missing file holds the script: play, sound and result take frames 0 to 2, the end of
  // the commands 3, and the finish is at 4.
  EXPECT_EQ(Run(p), 4);
  EXPECT_EQ(SequencesState.sequenceResult, 4);
  ASSERT_EQ(p.problems.size(), 2u);
  EXPECT_NE(p.problems[0].find("test.seq:1: video videos\\am\\none.prx cannot be"), std::string::npos) << p.problems[0];
  EXPECT_NE(p.problems[1].find("test.seq:2: sound videos\\am\\none.wav not found"), std::string::npos) << p.problems[1];
}

TEST_F(SequencePlayer, FreeAndResetCloseTheVideos) {
  WriteVideo("a.prx", 2);
  WriteVideo("b.prx", 2);
  TSeq& p = Load("load a.prx\nload b.prx\nfree a.prx\n");
  Run(p);
  const auto open = [] {
    int n = 0;
    // Closed slots can stay in the list as null entries, so the open ones are counted instead of
    // taking the list's size.
    for (const auto& slot : media::Media.players.videos->Slots()) n += slot != nullptr;
    return n;
  };
  // Only b.prx is left: a finished script does not close its videos by itself, Reset does.
  EXPECT_EQ(open(), 1);
  p.Reset();
  EXPECT_EQ(open(), 0);
}

// The subtitle file is found by the video's name with the ending .wri, so the two names here must
// match.
TEST_F(SequencePlayer, SubtitlesOfAPaletteAnimationComeFromItsWriFile) {
  WriteVideo("radio.prx", 60);
  const std::vector<uint8_t> lines =
      foundation::unisoubor_file_bytes(foundation::Utf8ToWide(media::WriteSubtitles({{0, 25, u"Hold the ford."}})));
  folder_->Write("videos/am/radio.wri", std::string(lines.begin(), lines.end()));
  TSeq& p = Load("play radio.prx\n");
  p.Step();
  auto* video = dynamic_cast<media::TOGL_Video_PrcX*>(p.CurrentVideo());
  ASSERT_NE(video, nullptr);
  media::Media.players.videos->UpdateAll(0.04);
  EXPECT_EQ(video->Decoder()->subtitleText, u"Hold the ford.");
  // These 30 updates make 31 in all, past the line's end at 25 but well short of the animation's
  // 60 frames. The text is therefore empty because the line is over, not because the video has
  // stopped.
  for (int i = 0; i < 30; ++i) media::Media.players.videos->UpdateAll(0.04);
  EXPECT_EQ(video->Decoder()->subtitleText, u"");
}

// The setup has a fixed order: registry trees, profile, mission graph, scan of the saves, and only
// then the new save, which hangs on the root the scan provides.
TEST_F(SequencePlayer, CampaignConditionsReadTheCurrentSavesCharacters) {
  foundation::InitRegistryTrees();
  ASSERT_EQ(CreateProfile(u"Ria"), ProfileResult::Done);
  foundation::SetProfile(u"Ria");
  session::TCampaignState& c = session::Campaign;
  // Mission 0 leads to mission 1 and mission 1 to mission 2, so the save added below records a
  // step the graph contains.
  c.campaign.missions[0].next_count = 1;
  c.campaign.missions[0].next[0] = 1;
  c.campaign.missions[1].map = "01";
  c.campaign.missions[1].next_count = 1;
  c.campaign.missions[1].next[0] = 2;
  session::ScanCampaignSaves();
  const session::tcampsave* won = session::add_campaign_save(c.root, 1, 2, 0, true, 0);
  std::string profile = foundation::WideToAnsi(foundation::GetProfilePath());
  // The profile path comes with backslashes, while the test folder is written to with forward
  // slashes.
  std::replace(profile.begin(), profile.end(), '\\', '/');
  // The data names two sets of characters: "crew" with one living member and "lost" with one
  // marked DEAD. "nobody" is left out on purpose, to test a name the data does not know.
  folder_->Write("UserProfiles/" + profile + "/CampaignSaves/" + won->name + ".txt",
                 "VARIABLES 0 CHARACTERS 2 crew 1 DEFINE NAME Ann END_OF_DEFINE lost 1 DEAD END");
  // The save has to be set before Load, because the conditions get their values while the script
  // is loaded, not when an "if" runs.
  SequencesState.campaignSave = won->name;
  TSeq& p = Load("if crew\nif lost\nif nobody\n");
  ASSERT_EQ(p.script.conditions.size(), 3u);
  EXPECT_TRUE(p.script.conditions[0].value);
  EXPECT_FALSE(p.script.conditions[1].value) << "a set of the dead holds nobody alive";
  EXPECT_FALSE(p.script.conditions[2].value);
  // The same unknown name now gives true: where there is no data to ask, a condition holds, and it
  // fails only against data that lacks the name.
  SequencesState.campaignSave = c.root->name;
  EXPECT_TRUE(Load("if nobody\n").script.conditions[0].value) << "the root's mission is 0: no data to ask";
  foundation::GameTables.ProfileRegTree.reset();
  foundation::DoneRegistryTrees();
}

}  // namespace
}  // namespace game
