/*
 * Turns game events into spoken lines of units. unit_exclamation applies the general conditions
 * for silence and passes the event by type to a helper, which picks an exclamation number.
 * SayExclamation then finds the person who speaks, has ExclamationFile choose a variant and build
 * the file name, and looks up the caption. PlayUnitVoice starts the sound and stores its handle in
 * the person's voice slot, which later calls read to see whether he is still talking. The random
 * choices made here draw from stream 7.
 */
#include "media/exclamations.h"
#include "media/media_state.h"

#include <algorithm>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/random_streams.h"
#include "media/game_sounds.h"
#include "media/sound_player.h"
#include "session/local/local_state.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_creation.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/speaker_caption.h"
#include "simulation/world_step.h"

namespace media {

using simulation::PQMUnit;
using simulation::TQMHuman;

namespace {

// A random (100) of stream 7 below n.
bool Chance(int32_t n) { return foundation::RandStream7(100) < n; }

// Stops counting at 2, since the caller asks just whether there is more than one task.
int32_t TaskCount(PQMUnit o) {
  int32_t n = 0;
  for (const simulation::TQMTask* t = o->tasks; t != nullptr && n < 2; t = t->next) ++n;
  return n;
}

// Slot numbers start at 1 and the array at 0, hence the - 1; a slot of -1 holds no sound.
bool VoicePlays(PQMUnit o) {
  const int32_t h = o->sound_slots[kSlotVoice - 1];
  return h != -1 && SoundIsPlaying(h);
}

// Entries count from 1. The number is held against both the loaded count and the table's capacity,
// and one outside gives null, which callers must check.
const simulation::tdefexclamation* Exclamation(int32_t number) {
  if (number < 1 || number > std::min(simulation::Definitions.def_exclamations.count, simulation::kMaxExclamations))
    return nullptr;
  return &simulation::Definitions.def_exclamations.entries[static_cast<size_t>(number)];
}

// A binary search, so the texts must be sorted by key. An unknown key gives an empty caption.
std::u16string ExclamationText(const std::string& key) {
  const auto& texts = simulation::Definitions.exclamation_texts;
  auto it = std::lower_bound(texts.begin(), texts.end(), key,
                             [](const auto& entry, const std::string& k) { return entry.first < k; });
  return it != texts.end() && it->first == key ? it->second : std::u16string();
}

// What type 0 (selection) says and through whom.
void SaySelected(PQMUnit object, bool canSpeak) {
  if (!canSpeak) return;
  if (simulation::is_person(object)) {
    const auto* p = static_cast<const TQMHuman*>(object);
    // The first task decides: with one of these codes the person says 2, even inside a vehicle or
    // building.
    if (object->tasks != nullptr && std::string_view("%&A|").find(object->tasks->code) != std::string_view::npos) {
      SayExclamation(2, object, false);
      return;
    }
    const PQMUnit holder = p->inside.get();
    SayExclamation(simulation::is_vehicle(holder) ? 3 : simulation::is_building(holder) ? 5 : 1, object, false);
    return;
  }
  if (const simulation::TQMVehicle* v = simulation::vehicle_part(object)) {
    if (v->control == simulation::kControlRemote && v->remote_driver.get() != nullptr) {
      SayExclamation(4, v->remote_driver.get(), false);
    } else if (v->control == simulation::kControlManual && v->driver.get() != nullptr) {
      SayExclamation(3, v->driver.get(), false);
    }
    return;
  }
  if (const simulation::TQMBuilding* b = simulation::building_part(object)) {
    if (b->occupant_count == 0) return;
    // Places count from 1, so with three occupants the draw of 0..2 becomes 1..3. The cap keeps
    // the pick inside the array; an empty place says nothing.
    const int32_t pick = 1 + foundation::RandStream7(std::min<int32_t>(b->occupant_count, simulation::kMaxOccupants));
    if (const PQMUnit who = b->occupants[static_cast<size_t>(pick)].get()) SayExclamation(5, who, false);
  }
}

void SayOrdered(PQMUnit object, bool canSpeak, int32_t kind, char letter) {
  if (object->selected != 1) return;
  // A unit with two or more tasks queued answers only an order of kind 2.
  if (!((canSpeak && object->tasks == nullptr) || TaskCount(object) <= 1 || kind == 2)) return;
  if (std::string_view("*Ap|").find(letter) != std::string_view::npos) {
    SayExclamation(9, object, true);
    return;
  }
  int32_t number = 6;
  switch (letter) {
    case 'B': number = 10; break;
    case 'M':
    case 'a': number = 7; break;
    case 'T': number = 13; break;
    case 'i': number = 12; break;
    case 'l': number = 11; break;
    default: break;
  }
  SayExclamation(number, object, false);
}

void SayInDanger(PQMUnit object, int32_t kind) {
  switch (kind) {
    case 3:
      // The task test comes first, so a busy unit uses up no random number.
      if (object->tasks == nullptr && Chance(30)) SayExclamation(16, object, false);
      return;
    case 4: SayExclamation(24, object, true); return;
    case 5: SayExclamation(26, object, true); return;
    case 6: SayExclamation(25, object, true); return;
    case 8: SayExclamation(28, object, true); return;
    case 9: SayExclamation(27, object, true); return;
    case 10:
    case 11: SayExclamation(20, object, true); return;
    case 12: SayExclamation(23, object, true); return;
    case 13: SayExclamation(21, object, true); return;
    case 14: SayExclamation(22, object, true); return;
    case 15: SayExclamation(18, object, false); return;
    case 16:
      if (Chance(30)) SayExclamation(17, object, false);
      return;
    default: return;
  }
}

void SayNow(PQMUnit object, int32_t kind, bool allow) {
  const int32_t tick = session::SessionValues.current_tick;
  const int32_t number = object->cislo;
  // Spreads the units over the period so that they do not all speak at once. With step 34 and
  // period 35, unit 3 has its turn when tick % 35 is 3 and unit 4 when it is 4; the percentage is
  // then drawn. allow skips both the turn and the draw.
  auto due = [&](int32_t step, int32_t period, int32_t percent) {
    return allow || ((tick + step * number) % period == 0 && Chance(percent));
  };
  switch (kind) {
    case 29:
      if (due(34, 35, 10)) SayExclamation(48, object, true);
      return;
    case 30: SayExclamation(49, object, true); return;
    case 31:
      if (due(1, 140, 40)) SayExclamation(50, object, true);
      return;
    case 32:
    case 33:
      if (due(34, 350, 40)) SayExclamation(kind == 32 ? 51 : 52, object, true);
      return;
    case 34:
      if (due(34, 525, 2)) SayExclamation(38, object, false);
      return;
    case 35: SayExclamation(53, object, true); return;
    default: return;
  }
}

}  // namespace

void unit_exclamation(int32_t type, PQMUnit object, int32_t kind, bool allow, char letter) {
  if (session::LocalSession.headless) return;
  if (session::SessionValues.loading_flag || session::SessionValues.edit_mode) return;
  // allow overrides the suppression here, but not the checks for loading, edit mode or disabled
  // exclamations around it.
  if (simulation::RulesLocal.bark_suppression && !allow) return;
  if (!Media.sounds.exclamationsEnabled) return;
  if ((duza::DuzaBuiltinState.stop_talking || simulation::in_game_sequence()) && !Media.sounds.videoExclamationsEnabled)
    return;
  if (session::SessionValues.current_tick < 10) return;
  // While the speaker noted for a dialogue line is still talking, no unit exclaims. 0 means that
  // no speaker is noted.
  const int32_t speaker = Media.sounds.caption.dialogueSpeaker;
  if (speaker >= 1 && speaker <= simulation::kMaxObjects) {
    const PQMUnit s = simulation::WorldState.ObjectTable[static_cast<size_t>(speaker)];
    if (s != nullptr && VoicePlays(s)) return;
  }
  if (object == nullptr) return;
  const bool person = simulation::is_person(object);
  if (person) {
    const int32_t classType = simulation::human_class_type(object);
    if (classType < 1 || classType > 6) return;
    // A person finishes his own line first; type 8 alone may cut it off, and PlayUnitVoice then
    // stops the old sound.
    if (type != 8 && VoicePlays(object)) return;
  }
  // The health limit applies to persons; a vehicle or building passes here whatever the state of
  // the people in it.
  const bool canSpeak = !person || (object->health > 250 && object->dying == 0);
  switch (type) {
    case 0: SaySelected(object, canSpeak); return;
    case 1: SayOrdered(object, canSpeak, kind, letter); return;
    case 2:
      if (canSpeak) SayInDanger(object, kind);
      return;
    case 3:
      if (canSpeak) SayExclamation(8, object, false);
      return;
    case 4:
      if (person && canSpeak) {
        const int32_t c = simulation::human_class(object);
        SayExclamation(c == 1 ? 30 : c == 5 ? 31 : c == 8 ? 33 : c == 9 ? 32 : 29, object, true);
      }
      return;
    case 5:
      if (person && canSpeak && kind >= 20 && kind <= 23) SayExclamation(std::array{44, 46, 45, 47}[kind - 20], object, true);
      return;
    case 6:
      if (canSpeak && kind >= 24 && kind <= 28) SayExclamation(std::array{41, 40, 39, 43, 42}[kind - 24], object, true);
      return;
    case 7:
      if (!canSpeak && !allow) return;
      if (kind == 3) {
        SayExclamation(34, object, true);
      } else if (person && kind >= 17 && kind <= 19) {
        SayExclamation(35 + (kind - 17), object, true);
      }
      return;
    case 8:
      // A selected unit has one turn in 30 ticks, shifted by its number: unit 7 at ticks 23, 53
      // and so on, each with an even chance.
      if (canSpeak && object->selected == 1 && (session::SessionValues.current_tick + object->cislo) % 30 == 0 && Chance(50))
        SayExclamation(15, object, false);
      return;
    case 9:
      if (canSpeak) SayNow(object, kind, allow);
      return;
    default: return;
  }
}

void SayExclamation(int32_t number, PQMUnit object, bool force) {
  PQMUnit speaker = object;
  if (const simulation::TQMVehicle* v = simulation::vehicle_part(object)) {
    // A vehicle speaks through its driver, or through the remote driver when it has none.
    speaker = v->driver.get() != nullptr ? v->driver.get() : v->remote_driver.get();
  }
  if (!simulation::is_person(speaker)) return;
  auto* p = static_cast<TQMHuman*>(speaker);
  // Voices 101 and 201 are heard only in forced lines.
  if (!force && (p->voice == 101 || p->voice == 201)) return;
  std::string custom;
  if (p->class_ >= 1 && p->class_ <= simulation::Definitions.def_max_classes)
    custom = simulation::Definitions.def_people.classes[p->class_].custom_sound;
  // A redirect changes number, so the entry must be looked up after this call. The variant is
  // drawn here even if the line is then dropped for its side.
  const std::string stem = ExclamationFile(number, p->voice, custom);
  const simulation::tdefexclamation* e = Exclamation(number);
  if (e == nullptr) return;
  // Side 0 does not count as the player's own. Units of other sides are heard only when the
  // entry's enemy field is set.
  const bool own = p->side != 0 && p->side == foundation::GameTables.PlayerSide;
  if (!own && e->enemy == 0) return;
  const int32_t dialogue = Media.sounds.caption.dialogueHandle;
  // A dialogue line still playing keeps its caption on screen; the exclamation is then heard
  // without one.
  const bool showCaption = e->display != 0 && !(dialogue != 0 && SoundIsPlaying(dialogue));
  if (stem.empty()) return;
  const std::string key = "EX_" + stem;
  const std::u16string caption = ExclamationText(key);
  PlayUnitVoice(p, key, caption, showCaption);
  // The log does not depend on showCaption, so a line whose caption was held back is still
  // recorded.
  if (!caption.empty() && e->log != 0)
    foundation::CallTextHook(p->name + ": " + foundation::WideToUtf8(caption));
}

std::string VoiceNameOfKey(int32_t voiceKey) {
  const int32_t count = std::min(simulation::Definitions.def_voices.count, simulation::kMaxVoices);
  for (int32_t i = 1; i <= count; ++i) {
    const simulation::tdefvoice& v = simulation::Definitions.def_voices.entries[static_cast<size_t>(i)];
    if (v.number == voiceKey) return v.name;
  }
  return std::string();
}

// Draws one number per call, before the lookup, even for an unknown entry. Two groups split 67 to
// 33, three split 50, 33 and 17; 0 means there is nothing to say.
int32_t ChooseExclamationVariant(int32_t number) {
  const int32_t r = foundation::RandStream7(100);
  const simulation::tdefexclamation* e = Exclamation(number);
  switch (e != nullptr ? e->groups : 0) {
    case 1: return 1;
    case 2: return r <= 66 ? 1 : 2;
    case 3: return r < 50 ? 1 : r <= 82 ? 2 : 3;
    default: return 0;
  }
}

// The first item with the person's voice key decides: without a redirect the entry's own name is
// used, otherwise the target's. The result has the form name-voice-variant; an empty one means
// silence.
std::string ExclamationFile(int32_t& number, int32_t voiceKey, const std::string& voiceName) {
  const std::string voice = !voiceName.empty() ? voiceName : VoiceNameOfKey(voiceKey);
  if (voice.empty()) return std::string();
  int32_t variant = ChooseExclamationVariant(number);
  if (variant == 0) return std::string();
  const auto& items = Exclamation(number)->items[static_cast<size_t>(variant)];
  std::string result;
  for (int32_t i = 1; i <= simulation::kMaxExclamationItems; ++i) {
    const simulation::TExclamationItem& item = items[static_cast<size_t>(i)];
    if (item.voice != voiceKey) continue;
    const int32_t target = item.redirect;
    if (target == 0) {
      result = Exclamation(number)->name;
    } else if (Exclamation(target) != nullptr) {
      number = target;
      // The target may have another number of groups, so the variant is drawn anew.
      variant = ChooseExclamationVariant(target);
      if (variant == 0) return std::string();
      const auto& redirected = Exclamation(target)->items[static_cast<size_t>(variant)];
      // Looks at the same item position in the target. A second redirect is not followed and
      // leaves the result empty.
      if (redirected[static_cast<size_t>(i)].redirect == 0) result = Exclamation(target)->name;
    }
    break;
  }
  if (result.empty()) return result;
  return result + "-" + voice + "-" + std::to_string(variant);
}

// Tries the folders in this order, whatever the person's nation. On failure name keeps the last
// folder's attempt, not the plain name.
bool FindExclamationFile(std::string& name) {
  const std::string plain = name;
  for (const char* folder : {"AM\\Exclamations\\", "RU\\Exclamations\\", "Nature\\"}) {
    name = folder + plain;
    if (find_dialog_sound(name)) return true;
  }
  return false;
}

void PlayUnitVoice(PQMUnit person, const std::string& name, const std::u16string& caption, bool showCaption) {
  if (duza::DuzaBuiltinState.stop_talking || !simulation::is_person(person)) return;
  // A reference, so the handles assigned below land in the person's slot.
  int32_t& slot = person->sound_slots[kSlotVoice - 1];
  if (slot != -1 && SoundIsPlaying(slot)) SoundStop(slot, false);
  const char* folder = person->nation == simulation::kNationAmerican || person->nation == simulation::kNationArabian
                           ? "AM\\Exclamations\\"
                       : person->nation == simulation::kNationRussian ? "RU\\Exclamations\\"
                                                                      : "Nature\\";
  std::string path = folder + name;
  if (!find_dialog_sound(path)) {
    path = name;
    FindExclamationFile(path);
  }
  if (MainSoundExists(path)) {
    // The player's own people are heard everywhere at speech volume, others from where they stand
    // at effects volume.
    if (person->side != 0 && person->side == foundation::GameTables.PlayerSide) {
      slot = SoundPlayGlobal(path + ".wav", false, Media.sounds.speechVolume, false);
    } else {
      const auto [x, y] = ObjectSoundPosition(*person);
      slot = SoundPlayAt(path + ".wav", x, y, false, Media.sounds.effectsVolume, false);
    }
  } else {
    // Without a file the slot is still busy for the reading time, 2400 ms for 20 characters. The
    // cap keeps the product within 32 bits.
    slot = SoundAddTimedHandle(static_cast<int32_t>(std::min<size_t>(caption.size(), 1000000)) * 70 + 1000);
  }
  if (showCaption) {
    TSpeechCaption& c = Media.sounds.caption;
    // Sharing the handle makes SayExclamation hold back other captions until this line ends.
    c.dialogueHandle = slot;
    simulation::start_speaker_line(person->cislo, slot, CleanCaption(caption));
  }
  Media.sounds.caption.dialogueSpeaker = 0;
}

void ResetExclamations() {
  Media.sounds.exclamationsEnabled = true;
  Media.sounds.videoExclamationsEnabled = false;
}

}  // namespace media
