/*
 * Turns the text description of a multiplayer map into a TMultiMap and finds the map folders, game
 * types and display names that go with it. A map text such as "Lake\Duel" is split into folder and
 * game type, both are checked, and the resulting file is read through the data chain and passed to
 * a token reader that walks it once from start to end. A malformed description raises EQuelError,
 * while an absent or nearly empty file gives the empty map. The clan match flag selects another
 * file prefix and other allow and disallow lists.
 */
#include "multiplayer/multi_desc.h"

#include <memory>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/file_lists.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text/uni_text_file.h"

namespace multiplayer {

namespace {

// Items a LISTBOX may name: more than a choice list can show is a damaged file.
constexpr int32_t kMaxListItems = 64;

// Reads one description by pulling tokens from f_, whose position is the state all methods share.
// Each method must take exactly the tokens of its own construct, or the next word is read as a
// keyword.
class TDescReader {
 public:
  TDescReader(std::span<const uint8_t> bytes, std::string_view file_name) : file_(file_name) {
    foundation::unisoubor_load_bytes(f_, bytes);
  }

  // Keywords are compared in upper case and may come in any order. A later NAME, DESCRIPTION or
  // RULES replaces an earlier one, and an unknown word at this level is an error.
  TMultiMap Read() {
    TMultiMap m = EmptyMultiMap();
    for (;;) {
      const std::u16string token = Token();
      if (foundation::unisoubor_is_eof_token(token)) break;
      const std::string key = Key(token);
      if (key == "NAME") {
        m.title = Token();
      } else if (key == "DESCRIPTION") {
        m.description = Words("END_OF_DESCRIPTION", "Missing END_OF_DESCRIPTION");
      } else if (key == "RULES") {
        m.rules = Words("END_OF_RULES", "Missing END_OF_RULES");
      } else if (key == "ADDCOMP_BUTTON") {
        m.add_computer = Bool();
      } else if (key == "CANSPECTATE") {
        m.can_spectate = Bool();
      } else if (key == "RANDOMNATIONS") {
        // The word alone switches the flag on, unlike ADDCOMP_BUTTON and CANSPECTATE, which are
        // followed by TRUE or FALSE.
        m.random_nations = true;
      } else if (key == "RESTRICTTECH") {
        m.restrict_tech = true;
      } else if (key == "RESTRICTBUILDINGS") {
        m.restrict_buildings = true;
      } else if (key == "GAMETYPE") {
        m.game_type = Int();
      } else if (key == "CHECKBOX" || key == "LISTBOX") {
        ReadOption(m, key == "CHECKBOX");
      } else if (key == "NUMEDIT") {
        // A number field is parsed but not stored: its tokens must still be taken, or its index
        // would reach Fail as an unexpected identifier.
        Int();
        Token();
        Word("MIN");
        Int();
        Word("MAX");
        Int();
        Word("DEFAULT");
        Int();
        Token();
      } else if (key == "TEAMS_DEFINITION") {
        ReadTeams(m);
      } else if (key == "PLAYERS_MIN" || key == "PLAYERS_MAX" || key == "NUMBER_OF_TEAMS_MIN" ||
                 key == "NUMBER_OF_TEAMS_MAX" || key == "SIDES_PER_TEAM_MIN" || key == "SIDES_PER_TEAM_MAX" ||
                 key == "PLAYERS_PER_SIDE_MIN" || key == "PLAYERS_PER_SIDE_MAX" || key == "SHARED_VISION_DEFAULT" ||
                 key == "SHARED_VISION_CHANGEABLE" || key == "TEAMS") {
        // accepted words that take no value
      } else {
        Fail("Unexpected identifier in MultiDesc: \"" + foundation::WideToUtf8(token) + "\"");
      }
    }
    // Set again after the loop because a TEAM 0 line in the teams block may have given team 0
    // another name.
    m.teams[0].name = u"?";
    return m;
  }

 private:
  // Puts the file name before the message. Being noreturn, it lets Bool end without a return
  // value.
  [[noreturn]] void Fail(const std::string& text) const {
    throw foundation::EQuelError(file_ + ": " + text);
  }
  std::u16string Token() {
    std::u16string s;
    foundation::unisoubor_read_token(f_, s);
    return s;
  }
  static std::string Key(const std::u16string& token) { return foundation::UpperCase(foundation::WideToUtf8(token)); }
  int32_t Int() {
    const std::u16string s = Token();
    int32_t value = 0;
    if (!foundation::TryStrToInt(foundation::WideToUtf8(s), value))
      Fail("'" + foundation::WideToUtf8(s) + "' is not a valid integer value");
    return value;
  }
  // Compared as written, without the upper-casing that Key gives the keywords, so "true" is
  // refused.
  bool Bool() {
    const std::u16string s = Token();
    if (s == u"TRUE") return true;
    if (s == u"FALSE") return false;
    Fail("Expected 'TRUE' or 'FALSE', but '" + foundation::WideToUtf8(s) + "' found.");
  }
  void Word(const char* word) {
    const std::u16string s = Token();
    if (Key(s) != word) Fail("Expected '" + std::string(word) + "', but found '" + foundation::WideToUtf8(s) + " in '" + file_ + "'");
  }
  // Joins the tokens up to the end word, each after one space, so the text begins with a space:
  // the tokens A and B give " A B".
  std::u16string Words(const char* end, const char* missing) {
    std::u16string text;
    for (;;) {
      const std::u16string s = Token();
      if (foundation::unisoubor_is_eof_token(s)) Fail(missing);
      if (Key(s) == end) return text;
      text += u' ';
      text += s;
    }
  }
  // A caption "|n|text" shows only the text.
  static std::u16string Caption(const std::u16string& s) {
    if (s.size() < 3 || s[0] != u'|') return s;
    const size_t second = s.find(u'|', 1);
    // With "||" there is no number between the bars, so the caption is shown whole.
    if (second == std::u16string::npos || second == 1) return s;
    for (size_t i = 1; i < second; ++i)
      if (s[i] < u'0' || s[i] > u'9') return s;
    return s.substr(second + 1);
  }
  // The number of a caption's leading "|n|", 1 without one.
  static int32_t CaptionType(const std::u16string& s) {
    // An unchanged length means Caption found no valid "|n|". Past this test the loop below is
    // sure to meet digits and then a closing bar.
    if (Caption(s).size() == s.size()) return 1;
    int32_t n = 0;
    // Stopping at 100000 keeps the number within int32_t: "|1234567|x" gives 123456.
    for (size_t i = 1; s[i] != u'|' && n < 100000; ++i) n = n * 10 + (s[i] - u'0');
    return n;
  }

  // Reads the index and caption, then the part that differs by kind. A check box has a default and
  // two hints; a list box has a count, its items, a default and one hint per item.
  void ReadOption(TMultiMap& m, bool check_box) {
    const int32_t index = Int();
    if (index < 0 || index >= kMultiOptionCount)
      Fail("option index " + std::to_string(index) + " is outside 0 to " + std::to_string(kMultiOptionCount - 1));
    TMultiOption o;
    const std::u16string caption = Token();
    o.caption = Caption(caption);
    o.caption_type = CaptionType(caption);
    if (check_box) {
      o.kind = TMultiOptionKind::CheckBox;
      Word("DEFAULT");
      o.value = Bool() ? 1 : 0;
      o.hints.push_back(Token());
      o.hints.push_back(Token());
    } else {
      o.kind = TMultiOptionKind::ListBox;
      Word("COUNT");
      const int32_t count = Int();
      // Checked before the loops, so a damaged count can't drive them.
      if (count < 0 || count > kMaxListItems)
        Fail("option " + std::to_string(index) + " lists " + std::to_string(count) + " items (0 to " +
             std::to_string(kMaxListItems) + " allowed)");
      Word("ITEMS");
      for (int32_t i = 0; i < count; ++i) o.items.push_back(Token());
      Word("DEFAULT");
      o.value = Int();
      for (int32_t i = 0; i < count; ++i) o.hints.push_back(Token());
    }
    // Must look at the old entry before the next line overwrites it. A repeated index replaces the
    // option but keeps its first place in the order.
    if (m.options[static_cast<size_t>(index)].kind == TMultiOptionKind::None) m.option_order.push_back(index);
    m.options[static_cast<size_t>(index)] = std::move(o);
  }

  // The words that may follow a POSITION line without nation letters. Without this test "TEAM"
  // would be taken as letters and its A would set a nation.
  static bool TeamsKeyword(const std::string& key) {
    return key == "TEAM" || key == "PLAYERS" || key == "TEAMS" || key == "POSITION" || key == "END_TEAMS_DEFINITION";
  }

  // PLAYERS and POSITION apply to the latest TEAM line, or to team 0 when none has come yet.
  void ReadTeams(TMultiMap& m) {
    int32_t current = 0;
    for (;;) {
      const std::u16string token = Token();
      if (foundation::unisoubor_is_eof_token(token)) Fail("Missing END_TEAMS_DEFINITION");
      const std::string key = Key(token);
      if (key == "END_TEAMS_DEFINITION") return;
      if (key == "TEAM") {
        const int32_t t = Int();
        if (t < 0 || t > kMultiTeams) Fail("team number " + std::to_string(t) + " is outside 0 to 8");
        // Tested before counting, so team_count can't pass kMultiTeams. It counts TEAM lines, so a
        // repeated number counts again.
        if (m.team_count >= kMultiTeams) Fail("Prekrocen pocet tymu na mape !");
        ++m.team_count;
        current = t;
        m.teams[static_cast<size_t>(t)].defined = true;
        m.teams[static_cast<size_t>(t)].name = Token();
      } else if (key == "PLAYERS") {
        TMultiTeamDef& team = m.teams[static_cast<size_t>(current)];
        team.minimum = Int();
        team.maximum = Int();
        // Maxima of 2, 0 and 3 add up to 5; zero or negative ones add nothing.
        if (team.maximum > 0) m.players_max_sum += team.maximum;
      } else if (key == "TEAMS") {
        // These limits go to team 0 whichever team is current, and stay out of players_max_sum.
        m.teams[0].minimum = Int();
        m.teams[0].maximum = Int();
      } else if (key == "POSITION") {
        const int32_t p = Int();
        if (p < 1 || p > kMultiPositions) Fail("position number " + std::to_string(p) + " is outside 1 to 8");
        TMultiPosition& position = m.positions[static_cast<size_t>(p)];
        const std::u16string name = Token();
        // Counts a position when it first gets a name, so this must come before the assignment
        // below. The same position may be listed under several teams.
        if (position.name.empty() && !name.empty()) ++m.position_count;
        position.name = name;
        // The nation letters; a line without them leaves the next keyword.
        const int32_t before = f_.position;
        const std::u16string letters = Token();
        if (foundation::unisoubor_is_eof_token(letters) || TeamsKeyword(Key(letters))) {
          // Steps back so the loop reads the word again as a keyword, or reports the missing end
          // of the block.
          f_.position = before;
        } else {
          for (char16_t c : letters) {
            // Bits are added to those of earlier lines for the same position, and other letters
            // are ignored. "UR" sets bits 1 and 3, giving 10.
            if (c == u'U' || c == u'u') position.nations |= 1u << 1;
            if (c == u'A' || c == u'a') position.nations |= 1u << 2;
            if (c == u'R' || c == u'r') position.nations |= 1u << 3;
          }
        }
        position.defined = position.nations != 0;
        TMultiTeamDef& team = m.teams[static_cast<size_t>(current)];
        // A position listed twice in one team is counted once.
        if (!team.positions[static_cast<size_t>(p)]) {
          team.positions[static_cast<size_t>(p)] = true;
          ++team.position_count;
        }
      }
      // any other word of the block is skipped
    }
  }

  foundation::TUniSoubor f_;
  std::string file_;
};

}  // namespace

TMultiMap EmptyMultiMap() {
  TMultiMap m;
  m.teams[0].name = u"?";
  return m;
}

TMultiMap ReadMultiDesc(std::span<const uint8_t> bytes, std::string_view file_name) {
  return TDescReader(bytes, file_name).Read();
}

std::vector<uint8_t> MultiDescFileBytes(std::u16string_view text) { return foundation::unisoubor_file_bytes(text); }

// Uses the same size limit as LoadMultiDesc, so a game type offered by GameTypesOfMap isn't then
// treated as absent.
bool MapFileUsable(std::string_view path) {
  int64_t size = 0;
  const foundation::PakBuffer data = foundation::DataReadFile(path, size);
  return data.has_value() && data->size() > 2;
}

// The order of names is the order of preference; an empty result means none was usable.
std::string FirstMapFile(const std::vector<std::string>& names, std::string_view map_folder) {
  for (const std::string& name : names)
    if (MapFileUsable(std::string(kMultiplayerMapsFolder) + "\\" + std::string(map_folder) + "\\" + name)) return name;
  return {};
}

std::vector<std::string> ListMultiplayerMaps(bool clan_match) {
  const foundation::TDataChain& chain = foundation::DataChain;
  const auto* allow = clan_match ? chain.allowListCB.get() : chain.allowList.get();
  const auto* disallow = clan_match ? chain.disallowListCB.get() : chain.disallowList.get();
  std::unique_ptr<foundation::TFileList> list;
  foundation::DataFindFiles(kMultiplayerMapsFolder, "", "*", disallow, allow, list);
  std::vector<std::string> names;
  if (!list) return names;
  // Names beginning with '^' are left out. The empty test must come first, since front() needs a
  // character.
  for (const foundation::TFileInfo& item : list->Items())
    if (!item.name.empty() && item.name.front() != '^') names.push_back(item.name);
  return names;
}

// Gives the part of each file name between prefix and extension: "MultiDescDuel.wri" gives "Duel"
// and "MultiDesc.wri" gives an empty type. MultiDescFileName puts the name together again.
std::vector<std::string> GameTypesOfMap(std::string_view map_folder, bool clan_match) {
  const std::string prefix = clan_match ? "CB_MultiDesc" : "MultiDesc";
  const std::string folder = std::string(kMultiplayerMapsFolder) + "\\" + std::string(map_folder);
  std::unique_ptr<foundation::TFileList> list;
  foundation::DataFindFiles(folder, prefix + "*.wri", "", nullptr, nullptr, list);
  std::vector<std::string> types;
  if (!list) return types;
  for (const foundation::TFileInfo& item : list->Items()) {
    const std::string upper = foundation::UpperCase(item.name);
    // The length test comes first, so the subtractions here and below can't wrap around.
    if (upper.size() < prefix.size() + 4 || upper.compare(0, prefix.size(), foundation::UpperCase(prefix)) != 0 ||
        upper.compare(upper.size() - 4, 4, ".WRI") != 0)
      continue;
    if (!MapFileUsable(folder + "\\" + item.name)) continue;
    // Cut from the name as stored, not the upper-case copy, so the type keeps its spelling.
    types.push_back(item.name.substr(prefix.size(), item.name.size() - prefix.size() - 4));
  }
  return types;
}

// The display name is the line after the matching one. The search takes single lines, not pairs,
// and stops at the first match.
std::u16string MapDisplayName(const std::vector<std::u16string>& pairs, std::u16string_view name) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i] != name) continue;
    // A match on the first line, or on the last with nothing after it, falls back to the name
    // itself.
    if (i == 0 || i + 1 >= pairs.size()) break;
    return pairs[i + 1];
  }
  return std::u16string(name);
}

std::vector<std::u16string> LoadMapDisplayNames() {
  int64_t size = 0;
  const foundation::PakBuffer data = foundation::DataReadFile("Texts\\MultiDesc.wri", size);
  std::vector<std::u16string> lines;
  if (!data || data->size() < 2) return lines;
  foundation::TUniSoubor f;
  foundation::unisoubor_load_bytes(f, *data);
  std::u16string line;
  for (char16_t c : f.text) {
    // A carriage return ends a line and line feeds are dropped. Empty lines are kept, as
    // MapDisplayName depends on which line follows which.
    if (c == u'\r') {
      lines.push_back(line);
      line.clear();
    } else if (c != u'\n') {
      line.push_back(c);
    }
  }
  // Keeps a last line that has no carriage return.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string MapFolderOf(std::string_view map_text) {
  const size_t at = map_text.find('\\');
  // Without a backslash, at is npos and substr gives the whole text as the folder.
  return std::string(map_text.substr(0, at));
}

std::string GameTypeOf(std::string_view map_text) {
  const size_t at = map_text.find('\\');
  // Splits at the first backslash only; any further one stays in the type and is left to the check
  // in LoadMultiDesc.
  return at == std::string_view::npos ? std::string() : std::string(map_text.substr(at + 1));
}

std::string MultiDescFileName(std::string_view map_text, bool clan_match) {
  return std::string(kMultiplayerMapsFolder) + "\\" + MapFolderOf(map_text) + "\\" +
         (clan_match ? "CB_MultiDesc" : "MultiDesc") + GameTypeOf(map_text) + ".wri";
}

TMultiMap LoadMultiDesc(std::string_view map_text, bool clan_match) {
  // The map text comes from the server: a folder and a game type, each one
  // plain name, never a path that leaves the maps folder.
  const std::string folder = MapFolderOf(map_text), type = GameTypeOf(map_text);
  // An empty type is allowed because it names the plain "MultiDesc.wri".
  if (!foundation::IsPlainComponent(folder) || (!type.empty() && !foundation::IsPlainComponent(type)))
    throw foundation::EQuelError("multiplayer map '" + std::string(map_text) + "' is not a map folder and game type");
  const std::string name = MultiDescFileName(map_text, clan_match);
  int64_t size = 0;
  const foundation::PakBuffer data = foundation::DataReadFile(name, size);
  // An absent file is no error here, but a malformed one throws from ReadMultiDesc, so callers
  // must be ready for both.
  if (!data || data->size() <= 2) return EmptyMultiMap();
  return ReadMultiDesc(*data, name);
}

}  // namespace multiplayer
