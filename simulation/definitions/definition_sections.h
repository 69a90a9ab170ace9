// The section readers of the definition files, one per section keyword; each
// reads from the section keyword's next token up to its end keyword.
#pragma once

#include "simulation/definitions/definition_reader.h"

namespace simulation {

void read_objects_section(TDefinitionReader& r);          // the OBJECTS section
void read_sides_section(TDefinitionReader& r);            // the SIDES section
void read_grounds_section(TDefinitionReader& r);          // the GROUNDS section
void read_grass_section(TDefinitionReader& r);            // the GRASS section
void read_nations_section(TDefinitionReader& r);          // the NATIONS section
void read_people_section(TDefinitionReader& r);           // the PEOPLE section
void read_buildings_section(TDefinitionReader& r);        // the BUILDINGS section
void read_building_efects_section(TDefinitionReader& r);  // the BUILDINGS_EFECTS section
void read_buildings_anim_section(TDefinitionReader& r);   // the BUILDINGS_ANIM section
void read_vehicles_section(TDefinitionReader& r);         // the VEHICLES section
void read_enviroments_section(TDefinitionReader& r);      // the ENVIROMENTS section
void read_micrologic_section(TDefinitionReader& r);       // the MICROLOGIC section
void read_technologies_section(TDefinitionReader& r);
void read_upgrades_section(TDefinitionReader& r);
void read_shapes_section(TDefinitionReader& r);
void read_biographies_section(TDefinitionReader& r);
void read_explosions_section(TDefinitionReader& r);
void read_exclamations_section(TDefinitionReader& r);
void read_voices_section(TDefinitionReader& r);
void read_music_section(TDefinitionReader& r);
void read_game_section(TDefinitionReader& r);

}  // namespace simulation
