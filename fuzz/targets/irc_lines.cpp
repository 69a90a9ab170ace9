// Lines from an IRC server as the lobby chat takes them: every line of the
// input goes through the IRC component (tokens, PING, nick and modes) and the
// lobby session (channels, names, notices, CTCP, chat lines), registered and
// joined; then the channels are shown. The bounds of the logs, lists and
// channels must hold whatever the server sends.
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "multiplayer/online/irc_lobby.h"

namespace {

using namespace multiplayer;

struct TNoMessages : TIrcMessagesView {
  void Clear() override {}
  void Append(const TIrcText&) override {}
};
struct TNoUsers : TIrcUsersView {
  void Clear() override {}
  void Add(const std::u16string&, int32_t, const std::u16string&) override {}
  std::u16string SelectedStored() const override { return {}; }
  bool SelectStored(const std::u16string&) override { return true; }
};

void Run(std::span<const uint8_t> input) {
  TNoMessages messages;
  TNoUsers users;
  TIrcLobbySettings settings;
  settings.channel_name = "#lobby";
  TIRCThread_2013 lobby(settings);
  lobby.PrepareChannels("irc.test", "6667", &messages, &users);
  lobby.SetIdentity("alice", "_QMP_alice", std::nullopt, "RaliceN");
  lobby.irc.SetStateForTest(4);
  lobby.irc.ReceiveLine(":irc.test 001 _QMP_alice :Welcome");
  lobby.irc.ReceiveLine(":_QMP_alice!u@h JOIN :#lobby");
  const std::string text(input.begin(), input.end());
  size_t from = 0;
  while (from <= text.size()) {
    const size_t end = std::min(text.find('\n', from), text.size());
    lobby.irc.ReceiveLine(text.substr(from, end - from));
    lobby.Tick();
    from = end + 1;
  }
  if (lobby.channels.ChannelCount() > static_cast<int32_t>(TIRCChannelManager::kMaxChannels)) std::abort();
  for (int32_t i = 0; i < lobby.channels.ChannelCount(); ++i) {
    const TIRCChannel* c = lobby.channels.ChannelAt(i);
    if (c->messages.size() > TIRCChannel::kMaxMessages || c->users.size() > TIRCChannel::kMaxUsers) std::abort();
  }
  lobby.SendChat(u"/help", std::nullopt);
  lobby.Tick();
}

std::vector<fuzz::Seed> Seeds() {
  const auto text = [](const std::string& s) { return fuzz::Bytes(s.begin(), s.end()); };
  return {
      {"registration", text(":irc.test 002 _QMP_alice :Your host\n:irc.test 372 _QMP_alice :- motd\n"
                            ":irc.test 376 _QMP_alice :End\nPING :irc.test\n")},
      {"names", text(":irc.test 353 _QMP_alice = #lobby :@_QMP_alice +_QMP_bob carol\n"
                     ":irc.test 366 _QMP_alice #lobby :End of NAMES\n:irc.test 332 _QMP_alice #lobby :topic\n")},
      {"chat", text(":_QMP_bob!u@h JOIN #lobby\n:_QMP_bob!u@h PRIVMSG #lobby :hello\n"
                    ":carol!u@h PRIVMSG _QMP_alice :psst\n:_QMP_bob!u@h PART #lobby\n:carol!u@h QUIT :bye\n")},
      {"ctcp", text(":bob!u@h PRIVMSG _QMP_alice :\x01VERSION\x01\n:bob!u@h PRIVMSG _QMP_alice :\x01PING 1\x01\n"
                    ":bob!u@h PRIVMSG #lobby :\x01" "ACTION waves\x01\n:bob!u@h NOTICE _QMP_alice :\x01VERSION x\x01\n")},
      {"notices", text(":irc.test NOTICE * :*** hello\n:dave!u@h NOTICE _QMP_alice :hi\n:a!b@c MODE #lobby +o bob\n"
                       ":irc.test 433 * _QMP_alice :in use\n:irc.test 999 x y :z\n")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(irc_lines, &Run, &Seeds);
