/*
 * Builds the forms for the clan-league service, sends them through Post and turns each reply into
 * a status text. A good login yields the session id and user id that identify a player in the
 * later registration and result. Good replies to these three operations leave their entries in
 * reply_list, where the next good one overwrites them; the status check writes only state and
 * status_text. Each operation catches std::exception itself, so a failed request becomes a text
 * and not a throw.
 */
#include "multiplayer/online/clan_league.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "multiplayer/online/http_worker.h"
#include "multiplayer/online/scramble_text.h"
#include "multiplayer/online/service_form.h"

namespace multiplayer {

namespace {

constexpr uint32_t kResultMinimumMs = 500;

// A number of a service reply; a text that is none raises (the caller's status).
int64_t ReplyNumber(const std::vector<std::string>& entries, size_t index, const char* what) {
  // INT64_MIN lies outside the int32 range, so it can mark a missing entry or a text that is no
  // number without hiding a real value. The range check also makes the caller's cast to int32_t
  // lossless.
  const int64_t none = INT64_MIN;
  const int64_t value = index < entries.size() ? NumberOr(entries[index], none) : none;
  if (value == none || value < INT32_MIN || value > INT32_MAX)
    throw std::runtime_error(std::string("'") + (index < entries.size() ? entries[index] : std::string()) +
                             "' is not a valid integer value (" + what + ")");
  return value;
}

}  // namespace

// A dot moves on to the next part; a letter does so too and writes its place in the alphabet
// there, so "1.2c" gives 1.2.3. Other characters are skipped, reading stops where a fourth part
// would begin, and a short text is filled up: "2.5" becomes 2.5.0.
std::string NormaliseVersion(std::string_view version) {
  std::string parts[3];
  size_t part = 0;
  for (size_t i = 0; i < version.size() && part < 3; ++i) {
    char c = version[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c >= '0' && c <= '9') {
      parts[part] += c;
    } else if (c == '.') {
      ++part;
    } else if (c >= 'a' && c <= 'z') {
      if (++part < 3) parts[part] += std::to_string(c - 'a' + 1);
    }
  }
  for (size_t p = 1; p < 3; ++p)
    if (parts[p].empty()) parts[p] = "0";
  return parts[0] + "." + parts[1] + "." + parts[2];
}

std::string CodeList(std::u16string_view text) {
  std::string out = "(";
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(static_cast<uint32_t>(text[i]));
  }
  return out + ")";
}

TClanLeagueClient::TClanLeagueClient(TClanLeagueSettings settings) : settings_(std::move(settings)) {
  if (!settings_.now) {
    // The steady clock does not follow changes of the system time. The cast keeps the low 32 bits,
    // so the tick wraps after about 49.7 days and is only good for unsigned differences.
    settings_.now = [] {
      return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
  }
  if (!settings_.sleep) settings_.sleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

std::string TClanLeagueClient::Post(const std::string& form) {
  ++requests;
  return HttpPost(settings_.url, form);
}

void TClanLeagueClient::CheckClanLeagueStatus() {
  // Set before the request, so that every outcome but a good "up" reply, in either case of
  // letters, leaves the state at 1, an exception included.
  state = 1;
  status_text.clear();
  std::string form;
  AddFormField(form, "ACTION", "STATUS");
  AddFormField(form, "QMVER", NormaliseVersion(settings_.version));
  AddFormField(form, "PVER", "109");
  try {
    const std::string reply = Post(form);
    if (IsOkReply(reply)) {
      status_text = OkPayload(reply).substr(0, 200);
      std::string lower = status_text;
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (lower == "up") state = 2;
    } else if (IsErrorReply(reply)) {
      status_text = ErrorReplyText(reply.substr(0, 200));
    } else {
      status_text = UnexpectedReplyText(reply.substr(0, 200));
    }
  } catch (const std::exception& e) {
    status_text = e.what();
  }
}

// The first request sends the user name alone and brings back the session id, the key and the user
// id as entries 0, 1 and 2; the second sends the password under that session id. sid and uid are
// written between the two, so they are set even when the password is refused: go by the returned
// "OK".
std::string TClanLeagueClient::ClanLeagueLogin(std::u16string_view user, std::u16string_view password, std::string& sid,
                                               int32_t& uid) {
  std::string status = "Unknown Error";
  try {
    std::string form;
    AddFormField(form, "ACTION", "LINUN");
    AddFormField(form, "UN", CodeList(user));
    AddFormField(form, "QMVER", NormaliseVersion(settings_.version));
    AddFormField(form, "PVER", "109");
    const std::string reply = Post(form);
    if (!IsOkReply(reply)) return IsUnauthorisedReply(reply) ? "Incorrect Username" : ReplyStatus(reply.substr(0, 200));
    const std::vector<std::string> first = SplitList(OkPayload(reply));
    // Both numbers are read before anything is stored, so a malformed reply throws here and leaves
    // reply_list, sid and uid as they were. Finding entry 2 also proves that first[0] exists.
    const int32_t got_uid = static_cast<int32_t>(ReplyNumber(first, 2, "user id"));
    const int64_t key = ReplyNumber(first, 1, "key");
    reply_list = first;
    sid = first[0];
    uid = got_uid;
    std::string second;
    AddFormField(second, "ACTION", "LINPW");
    AddFormField(second, "SID", first[0]);
    AddFormField(second, "PWD", ScrambleText(CodeList(password), key, TScrambleDirection::kScramble));
    AddFormField(second, "PVER", "109");
    const std::string answer = Post(second);
    if (IsOkReply(answer)) {
      reply_list = SplitList(OkPayload(answer));
      player_stats = reply_list;
      status = "OK";
    } else if (IsUnauthorisedReply(answer)) {
      status = "Incorrect Password";
    } else {
      status = ReplyStatus(answer.substr(0, 200));
    }
  } catch (const std::exception& e) {
    status = e.what();
  }
  return status;
}

// The per-player lists line up by position: each player must add one entry, closed by ";", to
// every list, in the order of match.players.
std::string TClanLeagueClient::SendGameInfo(const TClanLeagueMatch& match) {
  try {
    std::string form;
    AddFormField(form, "ACTION", "SGI");
    AddFormField(form, "COUNT", std::to_string(match.players.size()));
    const int32_t own = match.own_index;
    AddFormField(form, "HOST", own >= 0 && own < static_cast<int32_t>(match.players.size())
                                   ? std::to_string(match.players[static_cast<size_t>(own)].uid)
                                   : "0");
    if (!match.mod_folder.empty()) {
      AddFormField(form, "MODDIR", match.mod_folder);
      AddFormField(form, "MODNAME", match.mod_name);
      AddFormField(form, "MODVER", match.mod_version);
    }
    std::u16string names;
    std::string sids, uids, nations, positions, colours, specs, comps, ips;
    for (const TClanLeaguePlayer& p : match.players) {
      // The separators are coded together with the names: "A;" is sent as (65,59).
      names += p.name + u";";
      sids += p.sid + ";";
      uids += std::to_string(p.uid) + ";";
      nations += std::to_string(p.nation) + ";";
      positions += std::to_string(p.side == 0 ? -1 : p.side_position) + ";";
      colours += std::to_string(p.side) + ";";
      specs += BoolToStr(p.spectator) + ";";
      comps += BoolToStr(p.computer) + ";";
      const std::string ip = ServerAddressText(p.address, false);
      // An empty address text still needs an entry, or the addresses of the later players would
      // move up one place.
      ips += (ip.empty() ? std::string("127.0.0.1") : ip) + ";";
    }
    AddFormField(form, "NAMES", CodeList(names));
    AddFormField(form, "SID", sids);
    AddFormField(form, "UID", uids);
    AddFormField(form, "NATIONS", nations);
    AddFormField(form, "POSITIONS", positions);
    AddFormField(form, "COLOURS", colours);
    AddFormField(form, "ISSPEC", specs);
    AddFormField(form, "ISCOMP", comps);
    AddFormField(form, "IPS", ips);
    if (match.test_mode) AddFormField(form, "CBTESTMODE", "1");
    // Teams are renumbered without gaps: with players in teams 2 and 5 alone, TEAMCOUNT is 2 and
    // their user ids go out as TEAMS1 and TEAMS2. Players of team 0 are in none of these lists.
    std::vector<std::string> teams;
    for (int32_t team = 1; team <= 8; ++team) {
      std::string list;
      for (const TClanLeaguePlayer& p : match.players)
        if (p.team == team) list += std::to_string(p.uid) + ";";
      if (!list.empty()) teams.push_back(list);
    }
    AddFormField(form, "TEAMCOUNT", std::to_string(teams.size()));
    for (size_t i = 0; i < teams.size(); ++i) AddFormField(form, "TEAMS" + std::to_string(i + 1), teams[i]);
    AddFormField(form, "MAPNAME", match.map_name);
    const std::string reply = Post(form);
    if (IsOkReply(reply)) reply_list = SplitList(OkPayload(reply));
    return ReplyStatus(reply.substr(0, 200));
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string TClanLeagueClient::SendEndGameResultOnce(int32_t result, bool sync_lost, const std::string& sid,
                                                     int32_t uid, const std::optional<std::string>& error) {
  // Cleared before the request, so the mark is gone even when sending fails.
  result_owed = false;
  try {
    std::string form;
    AddFormField(form, "ACTION", "EGWL");
    AddFormField(form, "SID", sid);
    AddFormField(form, "UID", std::to_string(uid));
    AddFormField(form, "MESSAGE", sync_lost ? std::string("-1") : std::to_string(result));
    if (error) AddFormField(form, "ERROR", *error);
    const std::string reply = Post(form);
    if (IsOkReply(reply)) reply_list = SplitList(OkPayload(reply));
    return ReplyStatus(reply.substr(0, 200));
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string TClanLeagueClient::SendEndGameResult(int32_t result, bool sync_lost, const std::string& sid, int32_t uid,
                                                 const std::optional<std::string>& error, int32_t tries) {
  const uint32_t start = settings_.now();
  std::string status = "Unknown Error";
  for (int32_t attempt = 0; attempt < tries; ++attempt) {
    status = SendEndGameResultOnce(result, sync_lost, sid, uid, error);
    // Time counts from the start of the whole call, not of each try. A first try that took 120 ms
    // is followed by a wait of 380 ms, even after "OK"; once 500 ms have passed, further tries
    // follow at once.
    const uint32_t passed = settings_.now() - start;
    if (passed < kResultMinimumMs) settings_.sleep(kResultMinimumMs - passed);
    if (status == "OK") break;
  }
  return status;
}

}  // namespace multiplayer
