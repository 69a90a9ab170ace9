/*
 * Runs a small HTTP server on the loopback address that plays an online game service, keeping
 * games, users and login sessions in memory. Start binds the socket and launches Listen on its own
 * thread, which gives each connection a thread running Serve. Serve reads one request, has Answer
 * turn its form fields into a reply, sends that and closes the connection. Answer and the setters
 * share their state under mutex_, while clients_mutex_ guards only the list of client threads. The
 * loops that wait on sockets wake every 50 ms to check stopping_, which is how Stop ends them.
 */
#include "tools/online_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "multiplayer/online/clan_league.h"
#include "multiplayer/online/scramble_text.h"
#include "multiplayer/online/service_form.h"

namespace online_service {

namespace {

constexpr size_t kHeaderLimit = 16 * 1024;
constexpr size_t kBodyLimit = 256 * 1024;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes form encoding: "a%2Fb+c" becomes "a/b c", since 2 * 16 + 15 is 47, the code of '/'. A
// percent sign without two hex digits after it is kept as it stands.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The UTF-16 text of a code list "(104,105)".
std::u16string FromCodeList(const std::string& list) {
  std::u16string out;
  if (list.size() < 2 || list.front() != '(' || list.back() != ')') return out;
  for (const std::string& n : multiplayer::SplitList(list.substr(1, list.size() - 2), ','))
    out += static_cast<char16_t>(multiplayer::NumberOr(n, '?'));
  return out;
}

// send may take only part of the bytes, so the loop resumes after what was accepted. MSG_NOSIGNAL
// makes a closed peer show up as a failed send instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Splits on '&' and '=' before decoding, so an encoded separator inside a value survives. Pairs
// without '=' are dropped, and the last of several equal names wins.
std::map<std::string, std::string> DecodeForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  for (const std::string& pair : multiplayer::SplitList(body, '&')) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    fields[Decode(pair.substr(0, eq))] = Decode(pair.substr(eq + 1));
  }
  return fields;
}

TLocalOnlineService::TLocalOnlineService() { users_.push_back({u"player", u"secret", 77}); }

// Destroying a std::thread that is still joinable terminates the program, and the threads use this
// object, so they must be joined first.
TLocalOnlineService::~TLocalOnlineService() { Stop(); }

// Port 0 lets the system pick a free port; getsockname then reads back the real one for Url.
// stopping_ is cleared before the thread starts, or Listen could return at once after an earlier
// Stop.
bool TLocalOnlineService::Start(uint16_t port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t size = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listener_);
    listener_ = -1;
    return false;
  }
  port_ = ntohs(address.sin_port);
  stopping_ = false;
  thread_ = std::thread(&TLocalOnlineService::Listen, this);
  return true;
}

// The listening thread is joined first, so the socket is no longer polled when it is closed and no
// new client thread can be added while the list is taken. A second call finds nothing left to join
// or close.
void TLocalOnlineService::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  std::vector<std::thread> clients;
  {
    std::lock_guard<std::mutex> hold(clients_mutex_);
    clients.swap(clients_);
  }
  for (std::thread& t : clients) t.join();
}

std::string TLocalOnlineService::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TLocalOnlineService::SetReply(const std::string& action, const std::string& reply) {
  std::lock_guard<std::mutex> hold(mutex_);
  replies_[action] = reply;
}

void TLocalOnlineService::ClearReplies() {
  std::lock_guard<std::mutex> hold(mutex_);
  replies_.clear();
}

void TLocalOnlineService::AddUser(const TLeagueUser& user) {
  std::lock_guard<std::mutex> hold(mutex_);
  users_.push_back(user);
}

void TLocalOnlineService::SetMaps(const std::string& maps) {
  std::lock_guard<std::mutex> hold(mutex_);
  maps_ = maps;
}

std::vector<TRequest> TLocalOnlineService::Requests() {
  std::lock_guard<std::mutex> hold(mutex_);
  return requests_;
}

// Filters the copy returned by the other overload, which does its own locking; taking mutex_ here
// as well would deadlock.
std::vector<TRequest> TLocalOnlineService::Requests(const std::string& action) {
  std::vector<TRequest> out;
  for (const TRequest& r : Requests())
    if (r.Field("ACTION") == action) out.push_back(r);
  return out;
}

void TLocalOnlineService::Listen() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> hold(clients_mutex_);
    // Finished threads stay in the list until Stop joins them.
    clients_.emplace_back(&TLocalOnlineService::Serve, this, client);
  }
}

void TLocalOnlineService::Serve(int client) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  getpeername(client, reinterpret_cast<sockaddr*>(&peer), &size);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  std::string data;
  size_t header_end = std::string::npos, body_length = 0;
  bool bad = false;
  // Reads the head, then the body its Content-Length announces.
  while (!stopping_) {
    if (header_end == std::string::npos) {
      header_end = data.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        std::string head = data.substr(0, header_end);
        // Header names are case-insensitive, so the search runs on a lowered copy; the path and
        // body keep their case in data.
        for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        const size_t at = head.find("content-length:");
        // 15 is the length of "content-length:", and atol skips the blank after it. Without the
        // header the body counts as empty. A negative length turns into a huge size_t and so
        // exceeds the limit below.
        body_length = at == std::string::npos ? 0 : static_cast<size_t>(std::atol(head.c_str() + at + 15));
        if (body_length > kBodyLimit) bad = true;
      } else if (data.size() > kHeaderLimit) {
        bad = true;
      }
    }
    // The 4 is the blank line that ends the head: with header_end at 100 and a body of 20, reading
    // stops once 124 bytes are in.
    if (bad || (header_end != std::string::npos && data.size() >= header_end + 4 + body_length)) break;
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) {
      bad = true;
      break;
    }
    data.append(buffer, static_cast<size_t>(got));
  }
  // Sent when the request is too large or the peer closes early. Errors also go out with HTTP
  // status 200, so the caller has to look at the body.
  std::string reply = "ERR400";
  if (!bad && header_end != std::string::npos) {
    TRequest request;
    const size_t space = data.find(' ');
    const size_t second = data.find(' ', space + 1);
    request.path = space == std::string::npos ? std::string() : data.substr(space + 1, second - space - 1);
    request.peer = text;
    request.fields = DecodeForm(data.substr(header_end + 4, body_length));
    reply = Answer(request);
  }
  // Only a reply set through SetReply can have this value.
  if (reply == "STALL") {
    // Never answers: holds the connection until the caller gives up or the service stops.
    while (!stopping_) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buffer[256];
        if (recv(client, buffer, sizeof buffer, 0) <= 0) break;
      }
    }
  } else {
    SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.size()) +
                        "\r\nConnection: close\r\n\r\n" + reply);
  }
  close(client);
}

std::string TLocalOnlineService::Answer(const TRequest& request) {
  using multiplayer::NumberOr;
  using multiplayer::ScrambleText;
  using multiplayer::TScrambleDirection;
  std::lock_guard<std::mutex> hold(mutex_);
  // Recorded before a reply is chosen, so Requests also shows unknown actions and those with a
  // preset reply. A preset reply returns early and leaves games and sessions untouched.
  requests_.push_back(request);
  const std::string action = request.Field("ACTION");
  if (const auto found = replies_.find(action); found != replies_.end()) return found->second;
  const bool second = request.path.find("master2") != std::string::npos;
  // A game is identified by the peer's address and the PORT it reports, so ADDGAME and DELETEGAME
  // must send the same PORT.
  const std::string address = request.peer + ":" + request.Field("PORT");
  if (action == "ADDGAME") {
    TGame* game = nullptr;
    for (TGame& g : games_)
      if (g.address == address) game = &g;
    if (!game) {
      games_.push_back({address, request.Field("USER"), 0, 0});
      game = &games_.back();
    }
    int32_t& number = second ? game->qmn : game->qms;
    // Zero means not yet numbered, so repeating ADDGAME returns the same number. With next_match_
    // at 500, a first call gives "QMS;500" and one from the same address through a "master2" path
    // gives "QMN;501".
    if (number == 0) number = next_match_++;
    return std::string("OK:") + (second ? "QMN;" : "QMS;") + std::to_string(number);
  }
  if (action == "DELETEGAME") {
    std::erase_if(games_, [&](const TGame& g) { return g.address == address; });
    return "OK:";
  }
  if (action == "GETLIST") {
    const int64_t seed = NumberOr(request.Field("SEED"), 0);
    if (request.Field("GETTYPE") == "IP") {
      const int64_t wanted = NumberOr(request.Field("GID"), -1);
      for (const TGame& g : games_)
        if (g.qms == wanted || g.qmn == wanted) return "OK:" + ScrambleText(g.address, seed, TScrambleDirection::kScramble);
      // An unknown game still answers "OK:"; the caller sees the error only after unscrambling
      // with its SEED.
      return "OK:" + ScrambleText("ERROR", seed, TScrambleDirection::kScramble);
    }
    std::string list;
    for (const TGame& g : games_) list += (list.empty() ? "" : ";") + g.address + ";" + g.user;
    return "OK:" + ScrambleText(list, seed, TScrambleDirection::kScramble);
  }
  if (action == "GETMYIP") return "OK:" + request.peer;
  if (action == "MAPS") return "OK:" + maps_;
  if (action == "FINISHGAME") return "OK:";
  if (action == "STATUS") return "OK:UP";
  if (action == "LINUN") {
    const std::u16string name = FromCodeList(request.Field("UN"));
    for (size_t i = 0; i < users_.size(); ++i) {
      if (users_[i].name != name) continue;
      // The key goes into the session id, so each login gets a new one: uid 77 with key 5 gives
      // "S77x5" and the reply "OK:S77x5;5;77".
      const std::string sid = "S" + std::to_string(users_[i].uid) + "x" + std::to_string(next_key_);
      const int64_t key = next_key_++;
      // Stores the user's index, which stays valid because users_ is only ever appended to.
      sessions_[sid] = {static_cast<int32_t>(i), key};
      return "OK:" + sid + ";" + std::to_string(key) + ";" + std::to_string(users_[i].uid);
    }
    return "ERR401";
  }
  if (action == "LINPW") {
    const auto found = sessions_.find(request.Field("SID"));
    if (found == sessions_.end()) return "ERR400";
    const TLeagueUser& user = users_[static_cast<size_t>(found->second.first)];
    // The key handed out by LINUN unscrambles the password, so LINUN has to come first; an unknown
    // SID gets ERR400, a wrong password ERR401.
    const std::string sent = ScrambleText(request.Field("PWD"), found->second.second, TScrambleDirection::kUnscramble);
    if (sent != multiplayer::CodeList(user.password)) return "ERR401";
    return "OK:Wins 3;Losses 1;Rank 12";
  }
  // Draws from the same counter as ADDGAME, so match and game numbers do not collide.
  if (action == "SGI") return "OK:MATCH;" + std::to_string(next_match_++);
  if (action == "EGWL") return "OK:";
  return "ERR400";
}

}  // namespace online_service
