// The checksum of the loaded definitions: every table, counter, name list and
// game constant is written into one byte image in a fixed order (each record
// through its visit list, integers little-endian at their own width, reals by
// their bits, texts and lists with their lengths) and the image's CRC-32 is the
// checksum. Two machines with equal tables get equal checksums.
#include <bit>
#include <concepts>
#include <cstring>
#include <type_traits>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// Flattens the global Definitions record into bytes and hashes them in one call.
// definitions_checksum passes the tables group by group to an Image, whose call operator hands
// each value to feed; feed picks a branch by static type and recurses until it reaches integers
// and bools. A record's visit list calls the same operator again with its fields, so nested
// records need no code of their own. Bytes are only appended, so the order of the calls is part of
// the result.
template <class T>
concept Visitable = requires(const T& t, int& v) {
  t.template visit<int>(v);
};

class Image {
 public:
  template <class... T>
  void operator()(const T&... values) {
    (feed(values), ...);
  }

  template <class T>
  void feed(const T& value) {
    // bool is tested before the integral branch because std::make_unsigned has no form for bool.
    if constexpr (std::is_same_v<T, bool>) {
      bytes_.push_back(value ? 1 : 0);
    } else if constexpr (std::is_integral_v<T>) {
      const auto u = static_cast<std::make_unsigned_t<T>>(value);
      // Shifting makes the bytes independent of the host's byte order: an int16_t of -2 becomes
      // 0xFFFE and is stored as FE, FF.
      for (size_t i = 0; i < sizeof(T); ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    } else if constexpr (std::is_same_v<T, double>) {
      feed(std::bit_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>) {
      // The length keeps neighbouring texts apart: without it "ab", "c" and "a", "bc" would give
      // the same bytes.
      feed(static_cast<uint32_t>(value.size()));
      for (const auto c : value) feed(c);
    } else if constexpr (std::is_same_v<T, THexOffset>) {
      feed(value.dx);
      feed(value.dy);
    } else if constexpr (std::is_same_v<T, tshape>) {
      feed(value.items);
    } else if constexpr (Visitable<T>) {
      value.visit(*this);
    } else {
      // Arrays, vectors and pairs.
      if constexpr (requires {
                      value.first;
                      value.second;
                    }) {
        feed(value.first);
        feed(value.second);
      } else {
        // Fixed arrays write their length too, so nartab starts with 21 as four bytes, and its
        // entry 0 is hashed like the others.
        feed(static_cast<uint32_t>(value.size()));
        for (const auto& item : value) feed(item);
      }
    }
  }

  uint32_t Crc() const { return foundation::StandardCrc32(bytes_.data(), bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

uint32_t definitions_checksum() {
  Image image;
  image(Definitions.def_objects, Definitions.def_sides, Definitions.def_max_sides, Definitions.def_grounds,
        Definitions.def_max_grounds, Definitions.nartab, Definitions.def_grass, Definitions.def_max_grass,
        Definitions.def_nations, Definitions.def_max_nations);
  image(Definitions.def_people, Definitions.def_max_colors, Definitions.def_max_classes, Definitions.def_max_genders,
        Definitions.def_max_attributes, Definitions.def_max_skills, foundation::GameTables.class_name_table);
  image(Definitions.def_buildings, Definitions.building_type_count, Definitions.def_max_buildings);
  image(Definitions.def_vehicles, Definitions.def_max_wheels, Definitions.def_max_chassis, Definitions.def_max_engines,
        Definitions.def_max_controls, Definitions.def_max_weapons);
  image(Definitions.def_enviroments, Definitions.def_max_enviroments, Definitions.def_micrologic, Definitions.def_techs,
        Definitions.def_upgrades);
  image(Definitions.def_shapes, Definitions.def_nationalities, Definitions.def_name_texts, Definitions.def_name_list,
        Definitions.def_name_ends, Definitions.def_band_weights);
  image(Definitions.def_explosions, Definitions.def_exclamations, Definitions.def_voices, Definitions.def_music,
        Definitions.def_music_counts);
  // Groups arrive from index 1 with a count, so their entry 0 is not hashed and no length is
  // written; mission_exp_limits adds 20 values, 80 bytes. The ratios pass no count and take the
  // default of 1.
  for_each_game_constant(Definitions.game_constants, [&](const char*, const auto* values, int count = 1) {
    for (int i = 0; i < count; ++i) image.feed(values[i]);
  });
  image(Definitions.exclamation_texts, Definitions.tech_names, Definitions.building_names, Definitions.people_names,
        Definitions.bonus_names, Definitions.vehicle_names);
  return image.Crc();
}

}  // namespace simulation
