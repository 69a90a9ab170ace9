// Unit exclamations: the short voice lines units call out when selected, ordered,
// hurt, promoted, when they see something at their base, or now and then idle.
//
// The world and the player's input report an event (a type and a kind); the
// table of unit_exclamation turns it into an exclamation number and decides who
// speaks (a vehicle speaks through its driver, else its remote controller; a
// building through a random occupant). The speaker's voice picks one of up to
// three recorded variants (stream 7: two variants give the first for draws 0..66,
// three for 0..49, 50..82, 83..99), and the line plays in its voice slot:
// heard without position for the player's own people, at the speaker's place
// otherwise. A missing recording still shows its caption for 1000 ms plus 70 ms
// a character. Nothing is said while loading, in the editor's edit mode, before
// tick 10, while the scripts hold the talking, or while someone else's line plays.
//
// Stream 7 is local (never synchronised): barks may differ between machines.
#pragma once

#include <cstdint>
#include <string>

#include "simulation/objects/object_table.h"

namespace media {

// The event entry (the world, the weapons, damage, experience, bases, tasks, the
// command decoder and the selection code).
void unit_exclamation(int32_t type, simulation::PQMUnit object, int32_t kind, bool allow, char letter);
// Exclamation number spoken by the object (a vehicle's driver or operator).
void SayExclamation(int32_t number, simulation::PQMUnit object, bool force);
// The file stem: exclamation name, voice name and variant joined by "-", or empty;
// number follows a redirect.
std::string ExclamationFile(int32_t& number, int32_t voiceKey, const std::string& voiceName);
int32_t ChooseExclamationVariant(int32_t number);  // A variant of the exclamation's groups (stream 7).
std::string VoiceNameOfKey(int32_t voiceKey);      // The voice name of a voice key, empty when none.
// The person says the file (with its caption when asked).
void PlayUnitVoice(simulation::PQMUnit person, const std::string& name, const std::u16string& caption,
                   bool showCaption);
// The exclamation folders tried in turn; name is the last path tried.
bool FindExclamationFile(std::string& name);

// Both exclamation switches of the game sounds back on their defaults.
void ResetExclamations();

}  // namespace media
