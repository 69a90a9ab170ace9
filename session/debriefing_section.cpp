/*
 * Saves and restores the per-side history records and kill counters held in Statistics. The writer
 * goes side by side and shortens the history: a record repeating the values before it is counted,
 * and the count goes out as COPY before anything else is written. The reader is a keyword loop in
 * which SIDE selects the history that the following records are appended to, so a record before
 * the first SIDE is an error. The order of the nine values is fixed by history_values and
 * set_history_values, which must stay mirror images.
 */
#include "session/debriefing_section.h"

#include <algorithm>
#include <string>

#include "session/statistics.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

namespace {

// Nine values and the event count make the ten.
constexpr int32_t kValuesPerLine = 10;
// A longer run is split: 40000 repeats are written as COPY 32767 and COPY 7233.
constexpr int32_t kMaxCopies = 32767;
// More records than a side gathers in weeks of play, and more events than a
// period holds: damaged counts.
constexpr size_t kMaxRecords = 100000;
constexpr int32_t kMaxEvents = 65535;
// Written before the counters and demanded unchanged on reading, while the loops run over the
// kills array itself; the two lengths must agree.
constexpr int32_t kKillCounters = 4;

std::array<int16_t, 9> history_values(const tsidehistory& h) {
  return {h.people,          h.vehicles,     h.buildings,    h.people_strength, h.vehicle_strength,
          h.building_strength, h.resources[0], h.resources[1], h.resources[2]};
}

void set_history_values(tsidehistory& h, const std::array<int16_t, 9>& v) {
  h.people = v[0];
  h.vehicles = v[1];
  h.buildings = v[2];
  h.people_strength = v[3];
  h.vehicle_strength = v[4];
  h.building_strength = v[5];
  h.resources = {v[6], v[7], v[8]};
}

// Does nothing without pending repeats, so it can be called ahead of any record.
void history_copies(savestream& s, int32_t& pending) {
  if (pending == 0) return;
  s.sl_write_keyword(kw::COPY);
  s.sl_write_int(pending);
  s.sl_write_eoln();
  pending = 0;
}

void history_side(savestream& s, int32_t side) {
  const std::vector<tsidehistory>& history = Statistics.history[static_cast<size_t>(side)];
  s.sl_write_keyword(kw::SIDE);
  s.sl_write_int(side);
  s.sl_write_int(kValuesPerLine);
  s.sl_write_eoln();
  s.sl_indent();
  int32_t pending = 0;
  const tsidehistory* previous = nullptr;
  for (const tsidehistory& h : history) {
    // Only the repeating record must be free of events; the one before it may have some, because
    // the reader clears them from its copies. A record with events followed by two equal ones
    // without becomes LINE and COPY 2.
    if (previous != nullptr && h.events.empty() && history_values(h) == history_values(*previous)) {
      if (++pending == kMaxCopies) history_copies(s, pending);
      previous = &h;
      continue;
    }
    // The repeats refer to the record before them, so they must be written before a new one.
    history_copies(s, pending);
    const auto values = history_values(h);
    if (h.events.empty() && std::all_of(values.begin(), values.end(), [](int16_t v) { return v == 0; })) {
      s.sl_write_keyword_ln(kw::LINES);
    } else {
      s.sl_write_keyword(kw::LINE);
      // Written unsigned to fit the reader's range of 0 to 65535: -1 goes out as 65535 and the
      // reader's cast turns it back into -1.
      for (const int16_t v : values) s.sl_write_int(static_cast<uint16_t>(v));
      s.sl_write_int(static_cast<int32_t>(h.events.size()));
      s.sl_write_eoln();
      if (!h.events.empty()) {
        s.sl_indent();
        for (const THistoryEvent& e : h.events) {
          s.sl_write_int(e.kind);
          s.sl_write_int(e.value);
        }
        s.sl_write_eoln();
        s.sl_unindent();
      }
    }
    previous = &h;
  }
  history_copies(s, pending);
  s.sl_write_keyword(kw::WORKING);
  s.sl_write_int(kKillCounters);
  for (const int32_t k : Statistics.kills[static_cast<size_t>(side)]) s.sl_write_int(k);
  s.sl_write_eoln();
  s.sl_unindent();
}

}  // namespace

void WriteDebriefingSection(savestream& s) {
  s.sl_write_keyword_ln(kw::DEBRIEFING);
  s.sl_indent();
  for (int32_t side = 0; side < simulation::kSideCount; ++side) history_side(s, side);
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_DEBRIEFING);
  s.sl_write_eoln();
}

void ReadDebriefingSection(savestream& s) {
  ClearSideHistory();
  std::vector<tsidehistory>* history = nullptr;
  size_t side = 0;
  int32_t dropped = 0;  // an older format's values a LINE: read and dropped
  // Called before a record is added, so the limit holds before memory is taken. It relies on
  // sl_error not returning, as history is used right after the null test.
  const auto room = [&](int64_t more) {
    if (history == nullptr) s.sl_error(std::string(keyword_word(s.last_keyword())) + " before any SIDE");
    if (history->size() + static_cast<uint64_t>(more) > kMaxRecords) {
      s.sl_error("More than " + std::to_string(kMaxRecords) + " history records of side " + std::to_string(side));
    }
  };
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::SIDE: {
        side = static_cast<size_t>(s.sl_read_int_in(0, simulation::kSideCount - 1, "Debriefing side"));
        const int32_t count = s.sl_read_int();
        if (count != kValuesPerLine && count != 14 && count != 17) s.sl_error("Load debriefing error.");
        // Nonzero marks a side in an older format: LINE then reads that many numbers, and LINE,
        // LINES and COPY add no record.
        dropped = count != kValuesPerLine ? count : 0;
        history = &Statistics.history[side];
        // A second SIDE line for the same side replaces the records read so far.
        history->clear();
        break;
      }
      case kw::LINE: {
        room(1);
        if (dropped != 0) {
          for (int32_t i = 0; i < dropped; ++i) s.sl_read_int();
          break;
        }
        std::array<int16_t, 9> values{};
        for (int16_t& v : values) v = static_cast<int16_t>(s.sl_read_int_in(0, 65535, "History value"));
        const int32_t n = s.sl_read_int_in(0, kMaxEvents, "History event count");
        tsidehistory h;
        set_history_values(h, values);
        h.events.resize(static_cast<size_t>(n));
        for (THistoryEvent& e : h.events) {
          e.kind = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "History event"));
          e.value = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "History event"));
        }
        history->push_back(std::move(h));
        break;
      }
      case kw::LINES:
        room(1);
        if (dropped == 0) history->emplace_back();
        break;
      case kw::COPY: {
        const int32_t n = s.sl_read_int_in(0, kMaxCopies, "COPY count");
        // Dropped records take no room, yet the call still checks that a SIDE came first.
        room(dropped != 0 ? 0 : n);
        if (dropped != 0 || n == 0) break;
        if (history->empty()) s.sl_error("COPY before any history record");
        // The events are cleared on a separate copy, so the record already stored keeps its own.
        tsidehistory copy = history->back();
        copy.events.clear();
        history->insert(history->end(), static_cast<size_t>(n), copy);
        break;
      }
      case kw::WORKING: {
        s.sl_read_int_in(kKillCounters, kKillCounters, "Kill counter count");
        if (history == nullptr) s.sl_error("WORKING before any SIDE");
        for (int32_t& kill : Statistics.kills[side]) kill = s.sl_read_int();
        break;
      }
      case kw::END_OF_DEBRIEFING:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
