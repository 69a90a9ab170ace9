/*
 * Saves the list of pending impacts and appends them again on loading. Each impact takes two
 * lines, ATTACK with its main fields and WORKING with its payload, and the reader joins them
 * through current, the impact added last. Attackers are stored as object numbers and handed to
 * AddReference, which gets the address of the field to fill.
 */
#include "session/attacks_section.h"

#include <string>

#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/impacts.h"

namespace session {

namespace {

constexpr int32_t kLastImpactType = 29;
// More pending impacts than any battle leaves: a damaged file.
constexpr size_t kMaxImpacts = 100000;
constexpr int32_t kImpactPositionLimit = 4096;

}  // namespace

void WriteAttacksSection(savestream& s) {
  const auto& impacts = simulation::impact_list();
  if (impacts.empty()) return;
  s.sl_write_keyword_ln(kw::ATTACKS);
  s.sl_indent();
  for (const simulation::TImpact& i : impacts) {
    s.sl_write_keyword(kw::ATTACK);
    // The order here is the file format and must match the reads under ATTACK. An impact without a
    // live attacker writes 0 as its number.
    for (const int32_t v : {i.due, static_cast<int32_t>(i.type), i.attacker.get() != nullptr ? i.attacker.number : 0, i.x, i.y,
                            static_cast<int32_t>(i.strength), i.values[1], i.values[2], i.values[3], i.attacker_id,
                            i.side}) {
      s.sl_write_int(v);
    }
    s.sl_write_eoln();
    s.sl_write_keyword(kw::WORKING);
    s.sl_write_int(1);
    s.sl_write_int(i.payload);
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_ATTACKS);
  s.sl_write_eoln();
}

void ReadAttacksSection(savestream& s) {
  auto& impacts = simulation::impact_list();
  // A second section would free impacts whose attackers still wait to be
  // resolved: the load starts with none.
  if (!impacts.empty()) s.sl_error("Impacts before ATTACKS");
  // Inserting after the last element keeps file order; inserting at the front would turn A, B, C
  // into C, B, A.
  auto last = impacts.before_begin();
  simulation::TImpact* current = nullptr;
  size_t count = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::ATTACK: {
        // Counts before inserting, so impact 100000 is accepted and the next one refused.
        if (++count > kMaxImpacts) s.sl_error("More than " + std::to_string(kMaxImpacts) + " impacts");
        simulation::TImpact i;
        i.due = s.sl_read_int();
        i.type = static_cast<uint8_t>(s.sl_read_int_in(1, kLastImpactType, "Impact type"));
        const int32_t attacker = s.sl_read_int();
        i.x = s.sl_read_int_in(-kImpactPositionLimit, kImpactPositionLimit, "Impact column");
        i.y = s.sl_read_int_in(-kImpactPositionLimit, kImpactPositionLimit, "Impact row");
        i.strength = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Impact strength"));
        for (size_t v = 1; v <= 3; ++v) i.values[v] = s.sl_read_int();
        i.attacker_id = s.sl_read_int();
        i.side = s.sl_read_int_in(-1, simulation::kSideCount - 1, "Impact side");
        last = impacts.insert_after(last, i);
        // The registered address has to be that of the list element, since the local i is gone
        // when the case ends. List elements do not move as later impacts are added.
        current = &*last;
        AddReference(attacker, &current->attacker);
        break;
      }
      case kw::WORKING:
        s.sl_read_int_in(1, 1, "Impact WORKING count");
        // The payload belongs to the ATTACK just before it; a second WORKING would overwrite the
        // first.
        if (current == nullptr) s.sl_error("WORKING before any ATTACK");
        current->payload = s.sl_read_int();
        break;
      case kw::END_OF_ATTACKS:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
