// Replies of the online services as the game's clients read them: the master
// server's game list (the first byte is the request's SEED) with each listed
// address, its game lookup and public address, the announcement's match
// numbers, and the clan league's status, login, match and result replies. The
// reply is every transfer's answer (an in-memory transport, no network).
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "multiplayer/online/clan_league.h"
#include "multiplayer/online/http_worker.h"
#include "multiplayer/online/master_client.h"
#include "multiplayer/online/scramble_text.h"
#include "multiplayer/online/service_form.h"

namespace {

using namespace multiplayer;

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const int64_t seed = 4 + input[0] % 10;
  const std::string reply(input.begin() + 1, input.end());
  if (std::optional<std::vector<std::string>> list = ReadGameList(reply, seed)) {
    if (list->size() > kMaxMasterServers * 2) std::abort();
    for (size_t i = 0; i < list->size(); i += 2) {
      const TServerAddress a = ParseServerAddress((*list)[i]);
      if (a[0] == 2 && ServerAddressText(a, true).empty()) std::abort();
    }
  }
  (void)ReplyStatus(reply);
  (void)StripTags(reply);
  InitHttpModule([&](const std::string&, const std::string&) { return reply; });
  TMatchNumbers numbers;
  TMasterSettings settings;
  settings.master_urls = {"http://127.0.0.1:1/a", "http://127.0.0.1:1/b"};
  TMasterServerThread master(settings, numbers);  // its thread starts only with a refresh
  (void)master.GetMyIp();
  master.AnnounceGameDone(reply, {});
  master.RequestMapList();
  TClanLeagueClient league({"http://127.0.0.1:1/league", "1.0", [] { return 0u; }, [](uint32_t) {}});
  league.CheckClanLeagueStatus();
  std::string sid;
  int32_t uid = 0;
  (void)league.ClanLeagueLogin(u"player", u"secret", sid, uid);
  (void)league.SendGameInfo({});
  (void)league.SendEndGameResult(1, false, sid, uid, std::nullopt);
  DoneHttpModule();
}

std::vector<fuzz::Seed> Seeds() {
  const auto seed = [](uint8_t s, const std::string& reply) {
    fuzz::Bytes bytes{s};
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    return bytes;
  };
  const std::string list = "127.0.0.1:27963;Host;10.0.0.2:2300;Other";
  return {
      {"game_list", seed(1, "OK:" + ScrambleText(list, 5, TScrambleDirection::kScramble))},
      {"odd_list", seed(0, "OK:" + ScrambleText("10.0.0.1:2300;a;10.0.0.2", 4, TScrambleDirection::kScramble))},
      {"match_number", seed(0, "OK:QMS;17")},
      {"login", seed(0, "OK:S1;3;77")},
      {"status_up", seed(0, "OK:UP")},
      {"error_line", seed(0, "ERR503+3")},
      {"unauthorised", seed(0, "ERR401")},
      {"html", seed(0, "<html><body><b>502</b> Bad gateway</body></html>")},
      {"my_ip", seed(0, "OK:127.0.0.1")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(service_replies, &Run, &Seeds);
