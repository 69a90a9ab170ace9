// Sequence scripts (.seq): any text is read into a bounded command list, and
// the list is run frame by frame with keys (no videos or sounds open here).
// What the reader makes must hold together: known codes, jumps to labels or
// nowhere, video slots within the list, a refusal only as the last command.
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "game/sequences/sequence_player.h"
#include "game/sequences/sequences_state.h"

namespace {

void Check(const game::TSeqScript& s) {
  if (s.commands.size() > static_cast<size_t>(game::kMaxSequenceCommands)) std::abort();
  for (size_t i = 0; i < s.commands.size(); ++i) {
    const game::TSeqCommand& c = s.commands[i];
    if (c.code == game::seq_command::Stop) {
      if (i + 1 != s.commands.size()) std::abort();
      continue;
    }
    if (c.code >= game::seq_command::Count) std::abort();
    const bool jump = c.code == game::seq_command::Jmp || c.code == game::seq_command::JmpY ||
                      c.code == game::seq_command::JmpN;
    if (jump && c.number != -1 &&
        (c.number < 0 || static_cast<size_t>(c.number) >= s.commands.size() ||
         s.commands[static_cast<size_t>(c.number)].code != game::seq_command::Label))
      std::abort();
    const bool video = c.code == game::seq_command::Load || c.code == game::seq_command::Play ||
                       c.code == game::seq_command::Free || c.code == game::seq_command::LoadD ||
                       c.code == game::seq_command::PlayD;
    if (video && (c.number < 0 || static_cast<size_t>(c.number) >= s.videoNames.size())) std::abort();
  }
}

void Run(std::span<const uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  Check(game::ParseSequence(text, "videos\\am\\fuzz.seq"));
  game::TSeq player;
  player.LoadText(text, "videos\\am\\fuzz.seq");
  // A bounded number of frames, with a key now and then.
  const int32_t keys[] = {game::seq_key::Enter, game::seq_key::Left, game::seq_key::Down, game::seq_key::Esc};
  const size_t frames = 4 * player.script.commands.size() + 16;
  for (size_t frame = 0; frame < frames && !player.finished; ++frame) {
    if (frame % 7 == 6) player.KeyPressed(keys[(frame / 7) % 4]);
    player.Step();
    if (player.pc < -1 || player.pc > static_cast<int32_t>(player.script.commands.size())) std::abort();
  }
  game::ResetSequences();
}

std::vector<fuzz::Seed> Seeds() {
  const std::string_view briefing =
      "tag a briefing\nbgsound hum.wav\nplay brief1.avi\nsound order1.wav\nplay radar1.prx\ns_wait\n"
      "label ask\nkey\nif k_enter\njmp_y go\nif crew\njmp_n ask\njmp ask\nesc_entry\nlabel go\nresult 2\n";
  const std::string_view refused = "nop\nplay ..\\x.prx\nplya\njmp nowhere\n";
  return {{"briefing.seq", fuzz::Bytes(briefing.begin(), briefing.end())},
          {"refused.seq", fuzz::Bytes(refused.begin(), refused.end())}};
}

}  // namespace

QUEL_FUZZ_TARGET(seq_script, &Run, &Seeds);
