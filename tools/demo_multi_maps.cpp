/*
 * Supplies the multiplayer text of the two demo maps as UTF-16 script built into the program. One
 * function returns a description per map and variant, with its name, rules, options and start
 * positions; the other returns a table that gives readable names for the same map and variant
 * keys. The two share no state and can be called in either order, but they are tied by spelling: a
 * key changed in one has to change in the other.
 */
#include "tools/demo_multi_maps.h"

namespace demo {

// Each map appears twice: with GAMETYPE 1 its positions stand alone, with GAMETYPE 2 they are
// grouped under TEAM lines. A position number names the same camp in both, so on the crossing 1
// and 2 are the northern camps and 3 and 4 the southern ones.
std::vector<TDemoMultiDesc> DemoMultiDescs() {
  // Adjacent literals join into one text, so a LISTBOX split over two literals stays one line
  // until its \r\n. Its count must match the items and the hints after the default, which counts
  // from 0: in "Little Some Plenty", default 1 is Some, with the hint "Usual start". Items of
  // several words need quotes.
  return {
      {"DemoValley", "",
       u"NAME \"Valley duel\"\r\n"
       u"DESCRIPTION Two camps hold the ends of the quiet valley. Only one keeps it. END_OF_DESCRIPTION\r\n"
       u"RULES The side that loses its people loses the valley. END_OF_RULES\r\n"
       u"GAMETYPE 1\r\n"
       u"ADDCOMP_BUTTON FALSE\r\n"
       u"CANSPECTATE TRUE\r\n"
       u"CHECKBOX 3 \"|1|Supply crates\" default TRUE \"No crates fall\" \"Crates fall now and then\"\r\n"
       u"LISTBOX 4 \"Starting money\" count 3 items Little Some Plenty default 1 \"Hard start\" \"Usual start\" "
       u"\"Easy start\"\r\n"
       u"LISTBOX 5 \"Game length\" count 3 items Open \"Half a minute\" \"Ten minutes\" default 0 "
       u"\"Until one side is left\" \"The best score after half a minute wins\" \"The best score after ten minutes wins\"\r\n"
       u"TEAMS_DEFINITION\r\n"
       u"  TEAMS 2 2\r\n"
       u"  POSITION 1 \"West camp\" UA\r\n"
       u"  POSITION 2 \"East camp\" UA\r\n"
       u"END_TEAMS_DEFINITION\r\n"},
      {"DemoValley", "Teams",
       u"NAME \"Valley teams\"\r\n"
       u"DESCRIPTION West against east: each bank of the river is one team. END_OF_DESCRIPTION\r\n"
       u"RULES The team that loses its people loses the valley. END_OF_RULES\r\n"
       u"GAMETYPE 2\r\n"
       u"ADDCOMP_BUTTON TRUE\r\n"
       u"CANSPECTATE FALSE\r\n"
       u"LISTBOX 4 \"Starting money\" count 3 items Little Some Plenty default 1 \"Hard start\" \"Usual start\" "
       u"\"Easy start\"\r\n"
       u"TEAMS_DEFINITION\r\n"
       u"  TEAMS 2 2\r\n"
       u"  TEAM 1 West PLAYERS 1 2 POSITION 1 \"West camp\" UA\r\n"
       u"  TEAM 2 East PLAYERS 1 2 POSITION 2 \"East camp\" UA\r\n"
       u"END_TEAMS_DEFINITION\r\n"},
      {"DemoCrossing", "",
       u"NAME \"Crossing melee\"\r\n"
       u"DESCRIPTION Four camps round the lake, every camp for itself. END_OF_DESCRIPTION\r\n"
       u"RULES The last camp with people or vehicles holds the crossing. END_OF_RULES\r\n"
       u"GAMETYPE 1\r\n"
       u"ADDCOMP_BUTTON FALSE\r\n"
       u"CANSPECTATE TRUE\r\n"
       u"LISTBOX 4 \"Starting money\" count 3 items Little Some Plenty default 1 \"Hard start\" \"Usual start\" "
       u"\"Easy start\"\r\n"
       u"TEAMS_DEFINITION\r\n"
       u"  TEAMS 2 4\r\n"
       u"  POSITION 1 \"North-west camp\" UA\r\n"
       u"  POSITION 2 \"North-east camp\" UA\r\n"
       u"  POSITION 3 \"South-east camp\" UA\r\n"
       u"  POSITION 4 \"South-west camp\" UA\r\n"
       u"END_TEAMS_DEFINITION\r\n"},
      {"DemoCrossing", "Teams",
       u"NAME \"Crossing teams\"\r\n"
       u"DESCRIPTION The north against the south: two camps a team. END_OF_DESCRIPTION\r\n"
       u"RULES The team that loses its people and vehicles loses the crossing. END_OF_RULES\r\n"
       u"GAMETYPE 2\r\n"
       u"ADDCOMP_BUTTON TRUE\r\n"
       u"CANSPECTATE FALSE\r\n"
       u"LISTBOX 4 \"Starting money\" count 3 items Little Some Plenty default 1 \"Hard start\" \"Usual start\" "
       u"\"Easy start\"\r\n"
       u"TEAMS_DEFINITION\r\n"
       u"  TEAMS 2 2\r\n"
       u"  TEAM 1 North PLAYERS 1 2 POSITION 1 \"North-west camp\" UA POSITION 2 \"North-east camp\" UA\r\n"
       u"  TEAM 2 South PLAYERS 1 2 POSITION 3 \"South-east camp\" UA POSITION 4 \"South-west camp\" UA\r\n"
       u"END_TEAMS_DEFINITION\r\n"},
  };
}

// After the heading, lines go in pairs, key then shown name, so a line added or dropped alone
// would shift all later pairs. The single "Teams" pair serves both maps.
std::u16string DemoMapDisplayNames() {
  return u"Multiplayer maps\r\n"
         u"DemoValley\r\nQuiet Valley\r\n"
         u"DemoCrossing\r\nThe Crossing\r\n"
         u"Teams\r\nTwo teams\r\n";
}

}  // namespace demo
