// A local stand-in for the game's online services, for the tests.
//
// One HTTP listener on the loopback address answers the requests the game
// posts to its master servers and its clan league, as the game's client expects
// them to be answered: the master servers keep the announced games
// (ADDGAME/DELETEGAME) and give them out scrambled with the request's SEED
// (GETLIST), look a game up by its match number, tell a caller its address
// (GETMYIP) and the clan-league maps (MAPS) and take the statistics
// (FINISHGAME); the clan league says it is up (STATUS), logs players in
// (LINUN/LINPW with the scrambled code list of the password), registers
// matches (SGI) and takes results (EGWL). The path names the service:
// "/master1" numbers matches with QMS, "/master2" with QMN, "/league" is the
// clan league.
//
// A test sets what an action answers instead (an error code, garbage, an HTML
// page) or that it never answers (the client's time-out), and reads every
// request the service took.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace online_service {

// One request as the service took it.
struct TRequest {
  std::string path;
  std::string peer;  // the caller's dotted address
  std::map<std::string, std::string> fields;
  std::string Field(const std::string& name) const {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
  }
};

// A clan-league player the league knows.
struct TLeagueUser {
  std::u16string name, password;
  int32_t uid = 0;
};

// Decodes one form (name=value pairs joined by "&", "+" a blank, "%XX" a byte).
std::map<std::string, std::string> DecodeForm(const std::string& body);

class TLocalOnlineService {
 public:
  TLocalOnlineService();
  ~TLocalOnlineService();
  // Listens on 127.0.0.1 and the port (0: one the system chooses); false when it cannot.
  bool Start(uint16_t port = 0);
  void Stop();
  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" and the path.
  std::string Url(const std::string& path) const;

  // What an action answers instead of its usual reply; "STALL" never answers.
  void SetReply(const std::string& action, const std::string& reply);
  void ClearReplies();
  void AddUser(const TLeagueUser& user);
  void SetMaps(const std::string& maps);

  std::vector<TRequest> Requests();
  // The requests of one action.
  std::vector<TRequest> Requests(const std::string& action);
  // The answer to one request (the service's logic without HTTP).
  std::string Answer(const TRequest& request);

 private:
  struct TGame {
    std::string address, user;
    int32_t qms = 0, qmn = 0;
  };
  void Listen();
  void Serve(int client);

  std::mutex mutex_;
  std::vector<TRequest> requests_;
  std::map<std::string, std::string> replies_;
  std::vector<TGame> games_;
  std::vector<TLeagueUser> users_;
  std::map<std::string, std::pair<int32_t, int64_t>> sessions_;  // SID -> user index, key
  std::string maps_ = "DemoValley";
  int32_t next_match_ = 100;
  int32_t next_key_ = 3;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex clients_mutex_;
  std::vector<std::thread> clients_;
};

}  // namespace online_service
