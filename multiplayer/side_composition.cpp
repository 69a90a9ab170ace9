/*
 * Groups lobby players into side candidates, draws what they left open and checks the result
 * against the map. ComposeSides seeds one random stream and then draws colours, map slots,
 * positions and nations in that order, the last two through AssignPositionsAndNations. Each draw
 * advances the stream, rejected ones too, so changing the number or order of draws changes
 * everything drawn later, and machines running different code would disagree. The side and team
 * tables are filled after the last check has passed, and PlayComposedSides then copies them into
 * the game definition.
 */
#include "multiplayer/side_composition.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"

namespace multiplayer {

namespace {

constexpr int kLobbyStream = 22;  // the lobby's own synchronised stream
constexpr int32_t kMaxDraws = 1000;
constexpr size_t kMaxSides = 8;

// Callers add 1 to the result to get a number from 1 to n.
int32_t Draw(int32_t n) { return foundation::RandStream(kLobbyStream, n); }

// A failed check: its text number and arguments.
struct TCheck {
  // 0 means the check passed, so a default TCheck is a success.
  int32_t message = 0;
  std::vector<foundation::TextArg> args;
  bool failed() const { return message != 0; }
};

std::u16string PositionName(const TMultiMap& map, int32_t p) {
  if (p < 1 || p > kMultiPositions) return u"?";
  return map.positions[static_cast<size_t>(p)].name;
}

// 0 stands both for a candidate without a valid team and for a team whose map slot is still open.
int32_t SlotOf(const TSideCandidate& c, const std::array<uint8_t, 9>& slots) {
  return c.team >= 1 && c.team <= kMultiTeams ? slots[static_cast<size_t>(c.team - 1)] : 0;
}

// AssignPositionsAndNations: positions, then nations, candidate by candidate.
TCheck AssignPositionsAndNations(std::vector<TSideCandidate>& candidates, const std::array<uint8_t, 9>& slots,
                                 const TMultiMap& map) {
  // Positions are settled for everyone before any nation is drawn, because the position decides
  // which nations are allowed. The candidates are changed in place even when a check fails, and
  // ComposeSides measures that partial result with Progress.
  for (size_t i = 0; i < candidates.size(); ++i) {
    TSideCandidate& c = candidates[i];
    if (c.spectator) continue;
    const int32_t slot = SlotOf(c, slots);
    // Slot 0 selects teams[0], the entry for the map as a whole, so candidates without a slot are
    // checked against its positions.
    const TMultiTeamDef& team = map.teams[static_cast<size_t>(std::clamp(slot, 0, kMultiTeams))];
    if (c.position != 0) {
      if (c.position < 1 || c.position > kMultiPositions || !team.positions[static_cast<size_t>(c.position)])
        return {start_message::PositionNotInSlot, {PositionName(map, c.position), team.name}};
      // Looks at all other candidates, also those later in the list. Since a draw avoids positions
      // already chosen by anyone, this can fail only when two candidates chose the same one.
      for (size_t j = 0; j < candidates.size(); ++j)
        if (j != i && candidates[j].position == c.position)
          return {start_message::PositionTaken, {PositionName(map, c.position)}};
      continue;
    }
    bool found = false;
    // Draws until a position is defined, open to the team, allowed for a chosen nation and free.
    // After 1000 misses it gives an ordinary message instead of throwing, so that the caller can
    // try other map slots.
    for (int32_t draw = 0; draw < kMaxDraws && !found; ++draw) {
      const int32_t p = 1 + Draw(kMultiPositions);
      const TMultiPosition& position = map.positions[static_cast<size_t>(p)];
      if (!position.defined || !team.positions[static_cast<size_t>(p)]) continue;
      if (c.nation >= 1 && c.nation <= kMultiNations && !position.Allows(c.nation)) continue;
      if (std::any_of(candidates.begin(), candidates.end(), [&](const TSideCandidate& o) { return o.position == p; }))
        continue;
      c.position = p;
      found = true;
    }
    if (!found) {
      // The names of a candidate are joined with spaces, so "Ann Bob" is shown as "Ann".
      const std::string first = c.names.substr(0, c.names.find(' '));
      if (c.nation == 0) return {start_message::NoPosition, {first}};
      return {start_message::NoPositionForNation, {first, NationName(c.nation)}};
    }
  }
  for (TSideCandidate& c : candidates) {
    if (c.spectator || c.position < 1 || c.position > kMultiPositions) continue;
    const TMultiPosition& position = map.positions[static_cast<size_t>(c.position)];
    if (c.nation != 0) {
      if (!position.Allows(c.nation)) return {start_message::NationNotAllowed, {NationName(c.nation), position.name}};
      continue;
    }
    int32_t draws = 0;
    do {
      // The assertion also does the counting: draw 1001 throws.
      QUEL_ASSERT(++draws <= kMaxDraws, "no nation is allowed at position " + foundation::WideToUtf8(position.name),
                  "POPMultiUI");
      c.nation = 1 + Draw(kMultiNations);
    } while (!position.Allows(c.nation));
  }
  return {};
}

// Scores how far an attempt came, up to 2 for each candidate: one with position and nation and
// another with a position alone give 3.
int32_t Progress(const std::vector<TSideCandidate>& candidates) {
  int32_t n = 0;
  for (const TSideCandidate& c : candidates) n += (c.nation != 0) + (c.position != 0);
  return n;
}

}  // namespace

std::u16string NationName(int32_t nation) {
  if (nation < 1 || nation > kMultiNations) return u"?";
  return foundation::GetText(kNationTextBase + nation);
}

std::u16string StartMessageText(const TSideComposition& c) {
  if (c.message == 0) return {};
  std::u16string text;
  foundation::FormatText(c.message, c.args, text);
  return text;
}

TSideComposition ComposeSides(const TSideSetup& setup, const TMultiMap& map) {
  TSideComposition out;
  for (foundation::TMultiSide& s : out.sides) {
    // Members are set to -1, which PlayComposedSides skips as an empty place.
    s = foundation::TMultiSide{};
    s.members.fill(-1);
  }
  const bool with_teams = map.team_count > 0;
  std::array<uint8_t, 9> slots = setup.team_map_slots;
  // Clearing the slots sends teams into the slot drawing further down.
  if (setup.random_positions) slots.fill(0);
  // Returns a copy of the outcome as far as it got, so candidates and teams_in_use stay readable
  // after the later failures.
  const auto fail = [&](int32_t message, std::vector<foundation::TextArg> args) {
    out.message = message;
    out.args = std::move(args);
    out.startable = false;
    return out;
  };

  // The candidates, player by player; the values left to chance are cleared
  // on each side's first player.
  std::vector<TSideCandidate> candidates;
  for (int32_t i = 0; i < static_cast<int32_t>(setup.players.size()); ++i) {
    const TSidePlayer& p = setup.players[static_cast<size_t>(i)];
    const int32_t slot = p.team >= 1 && p.team <= kMultiTeams ? slots[static_cast<size_t>(p.team - 1)] : 0;
    if (slot != 0) {
      // Players of one team may share a map slot, but two teams may not: teams 1 and 2 both on
      // slot 3 fail here.
      for (const TSideCandidate& c : candidates)
        if (c.team != p.team && SlotOf(c, slots) == slot) return fail(start_message::SlotTwice, {});
    }
    auto it = std::find_if(candidates.begin(), candidates.end(),
                           [&](const TSideCandidate& c) { return c.team == p.team && c.slot == p.slot; });
    if (it == candidates.end()) {
      const auto players_sides = std::count_if(candidates.begin(), candidates.end(),
                                               [](const TSideCandidate& c) { return !c.spectator; });
      // Spectators do not count towards the map's positions but do count towards the limit of 8.
      // That limit is what lets the colour draw below end, as there are 8 colours.
      if (players_sides >= map.position_count || candidates.size() >= kMaxSides)
        return fail(start_message::TooManySides, {});
      TSideCandidate c;
      c.team = p.team;
      c.slot = p.slot;
      c.nation = map.random_nations ? 0 : p.nation;
      // Without teams the chosen positions are dropped here; with teams the map slots cleared
      // above are drawn anew instead.
      c.position = setup.random_positions && !with_teams ? 0 : p.position;
      c.colour = setup.random_colours ? 0 : p.colour;
      c.side_value = p.side_value;
      c.spectator = p.spectator;
      c.names = p.name;
      candidates.push_back(std::move(c));
      // push_back may move the vector's storage, so the iterator is taken again.
      it = candidates.end() - 1;
    } else {
      it->names += " " + p.name;
    }
    // Members are indexes into setup.players, which PlayComposedSides later uses for def.players.
    it->members.push_back(i);
  }
  for (int32_t t = 1; t <= kMultiTeams; ++t) {
    if (!map.teams[static_cast<size_t>(t)].defined) continue;
    if (std::any_of(candidates.begin(), candidates.end(),
                    [&](const TSideCandidate& c) { return c.team == t && !c.spectator; }))
      ++out.teams_in_use;
  }
  // Stored before any draw, so a failure in the next checks still shows the grouped candidates.
  out.candidates = candidates;

  // Seeding must come before the first draw and be done in each run; otherwise the result would
  // depend on how often this machine had composed before.
  foundation::RandomState.RandomStreams[kLobbyStream] = static_cast<int32_t>(static_cast<uint32_t>(setup.seed));

  // Counts of teams or sides.
  const TMultiTeamDef& whole = map.teams[0];
  // The limits in teams[0] count teams on a map with teams and sides on others, and -1 means no
  // limit. With a minimum of 2 and one side in use, the message gets the argument 2.
  const int32_t in_use = with_teams ? out.teams_in_use
                                    : static_cast<int32_t>(std::count_if(candidates.begin(), candidates.end(),
                                                                         [](const TSideCandidate& c) { return !c.spectator; }));
  if (whole.minimum != -1 && whole.minimum > in_use)
    return fail(with_teams ? start_message::TooFewTeams : start_message::TooFewSides, {int64_t{whole.minimum}});
  if (whole.maximum != -1 && whole.maximum < in_use)
    return fail(with_teams ? start_message::TooManyTeams : start_message::TooManySidesOfMap, {int64_t{whole.maximum}});

  // Colours: chosen ones differ; the others are drawn.
  for (size_t i = 0; i < candidates.size(); ++i)
    for (size_t j = i + 1; j < candidates.size(); ++j)
      if (candidates[i].colour != 0 && candidates[i].colour == candidates[j].colour)
        return fail(start_message::ColourTwice, {});
  for (TSideCandidate& c : candidates) {
    // Needs no draw limit: at most 8 candidates exist, so the other 7 always leave a colour free.
    while (c.colour == 0) {
      const int32_t colour = 1 + Draw(8);
      if (std::none_of(candidates.begin(), candidates.end(), [&](const TSideCandidate& o) { return o.colour == colour; }))
        c.colour = colour;
    }
  }

  // Positions and nations, with the teams' map slots.
  const bool all_slotted = std::all_of(candidates.begin(), candidates.end(), [&](const TSideCandidate& c) {
    return c.team >= 1 && c.team <= kMultiTeams && slots[static_cast<size_t>(c.team - 1)] != 0;
  });
  // With every map slot known a single attempt decides. One candidate without a team or slot is
  // enough to take the other branch, where attempts are repeated.
  if (all_slotted) {
    TCheck check = AssignPositionsAndNations(candidates, slots, map);
    if (check.failed()) return fail(check.message, std::move(check.args));
  } else {
    // Each attempt starts from this copy, so nothing drawn in a failed one remains. The stream is
    // not seeded again, which is why the attempts differ.
    const std::vector<TSideCandidate> drawn_colours = candidates;
    const int32_t n = map.team_count;
    // Two teams give 12 * 3 * 10 = 360 attempts, and a map without teams gives 10 * 1 * 10 = 100.
    const int32_t attempts = (n + 10) * (n + 1) * 10;
    TCheck kept{0, {u"N/A"}};
    // Below any score, so the first failure is kept even if its progress is 0.
    int32_t best = -1;
    bool done = false;
    for (int32_t attempt = 0; attempt < attempts && !done; ++attempt) {
      std::vector<TSideCandidate> trial = drawn_colours;
      std::array<uint8_t, 9> trial_slots = slots;
      for (const TSideCandidate& c : trial) {
        // The first candidate of a team draws the slot for the whole team; later ones find it set
        // and draw nothing.
        if (c.team < 1 || c.team > kMultiTeams || trial_slots[static_cast<size_t>(c.team - 1)] != 0) continue;
        int32_t draws = 0;
        for (;;) {
          QUEL_ASSERT(++draws <= kMaxDraws, "no free map slot for team " + std::to_string(c.team), "POPMultiUI");
          const auto slot = static_cast<uint8_t>(1 + Draw(n));
          const bool taken = std::any_of(trial.begin(), trial.end(), [&](const TSideCandidate& o) {
            return o.team >= 1 && o.team <= kMultiTeams && o.team != c.team &&
                   trial_slots[static_cast<size_t>(o.team - 1)] == slot;
          });
          if (taken) continue;
          trial_slots[static_cast<size_t>(c.team - 1)] = slot;
          break;
        }
      }
      TCheck check = AssignPositionsAndNations(trial, trial_slots, map);
      if (!check.failed()) {
        candidates = std::move(trial);
        slots = trial_slots;
        done = true;
        break;
      }
      const int32_t progress = Progress(trial);
      // Reports the attempt that came furthest, and the earliest of equals, since its message is
      // nearest to the real obstacle.
      if (progress > best) {
        best = progress;
        kept = std::move(check);
      }
    }
    if (!done) {
      if (kept.message == 0) return fail(start_message::NoPosition, kept.args);
      return fail(kept.message, std::move(kept.args));
    }
  }
  // Stored before the last two checks, so a lobby that is merely not ready already has its drawn
  // values.
  out.candidates = candidates;

  // Comes after the map checks, so a set-up that does not fit the map is reported before a missing
  // ready flag.
  for (const TSidePlayer& p : setup.players)
    if (!p.ready) return fail(start_message::NotReady, {});
  if (setup.players.size() < 2) return fail(start_message::OnePlayer, {});

  for (const TSideCandidate& c : candidates) {
    if (c.colour < 1 || c.colour > 8) continue;
    // The colour is the index: a candidate of colour 5 becomes sides[5]. Spectators were given a
    // colour too and get an entry as well.
    foundation::TMultiSide& s = out.sides[static_cast<size_t>(c.colour)];
    s.names = c.names;
    s.nation = c.nation;
    s.team = c.team;
    s.position = c.position;
    s.sideValue = c.side_value;
    s.memberCount = static_cast<int32_t>(c.members.size());
    for (size_t m = 0; m < c.members.size() && m < s.members.size(); ++m) {
      s.members[m] = c.members[m];
      if (c.members[m] == setup.own_index) out.own_side = c.colour;
    }
    if (c.team >= 1 && c.team <= kMultiTeams) {
      TTeamSides& t = out.teams[static_cast<size_t>(c.team)];
      if (t.SideCount < 8) {
        // positions and colours run in parallel: the same index means the same side, and SideCount
        // moves on after both are written.
        t.positions[static_cast<size_t>(t.SideCount)] = c.position;
        t.colours[static_cast<size_t>(t.SideCount)] = c.colour;
        ++t.SideCount;
      }
    }
  }
  out.message = start_message::CanStart;
  out.args.clear();
  out.startable = true;
  return out;
}

void PlayComposedSides(const TSideComposition& c, foundation::TMultiDef& def) {
  def.Colors = c.sides;
  for (int32_t side = 1; side <= 8; ++side) {
    const foundation::TMultiSide& s = c.sides[static_cast<size_t>(side)];
    // Stops at the member count and at the size of the player table; players who belong to no side
    // keep their colour.
    for (int32_t m = 0; m < s.memberCount && m < foundation::kMultiPlayers; ++m) {
      const int32_t member = s.members[static_cast<size_t>(m)];
      if (member >= 0 && member < foundation::kMultiPlayers) def.players[static_cast<size_t>(member)].colour = side;
    }
  }
}

}  // namespace multiplayer
