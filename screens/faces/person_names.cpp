// Names are drawn in three steps on stream 15: the nationality by the group's
// running weights, then for each name part (first name by sex, then surname) a
// frequency band by the band weights and a name of that band. A part a
// nationality has no names of comes from nationality 1.
#include "screens/faces/person_names.h"

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/definitions.h"

namespace screens {

namespace {

constexpr int kNameStream = 15;
constexpr int kOwnNationality = 28;  // its names keep only the words after the first
constexpr int kSurname = 1, kMaleFirst = 2, kFemaleFirst = 3;
constexpr int kKinds = 3, kBands = 5, kWeightedBands = 4;

// The first and one past the last position of bucket (nationality, kind, band)
// in the name list; the buckets lie in that order one after another.
std::pair<int32_t, int32_t> Bucket(int n, int k, int b) {
  int pn = n, pk = k, pb = b - 1;
  if (pb < 1) pb = kBands, --pk;
  if (pk < 1) pk = kKinds, --pn;
  const int32_t first = pn < 1 ? 1 : simulation::Definitions.def_name_ends[pn][pk][pb] + 1;
  return {first, simulation::Definitions.def_name_ends[n][k][b] + 1};
}

int32_t BucketSize(int n, int k, int b) {
  const auto [first, end] = Bucket(n, k, b);
  return std::max(end - first, 0);
}

// The band weight of band b (the table holds running totals).
int32_t BandWeight(int b) {
  return b > kWeightedBands ? 0 : simulation::Definitions.def_band_weights[b] - simulation::Definitions.def_band_weights[b - 1];
}

void AppendPart(int nationality, int kind, std::string& name) {
  bool hasNames = false;
  for (int b = 1; b <= kBands; ++b) hasNames = hasNames || BucketSize(nationality, kind, b) > 0;
  if (!hasNames) nationality = 1;
  // Without a band that has weight and names the draw would never end: the
  // first band with names is taken instead, without a draw.
  int band = 0;
  for (int b = 1; b <= kWeightedBands && band == 0; ++b)
    if (BandWeight(b) > 0 && BucketSize(nationality, kind, b) > 0) band = b;
  if (band == 0) {
    for (int b = 1; b <= kBands && band == 0; ++b)
      if (BucketSize(nationality, kind, b) > 0) band = b;
    if (band == 0) return;
  } else {
    const int32_t total = simulation::Definitions.def_band_weights[kWeightedBands];
    do {
      const int32_t r = foundation::RandStream(kNameStream, total) + 1;
      band = 1;
      while (band < kWeightedBands && simulation::Definitions.def_band_weights[band] < r) ++band;
    } while (BucketSize(nationality, kind, band) == 0);
  }
  const auto [first, end] = Bucket(nationality, kind, band);
  const int32_t k = foundation::RandStream(kNameStream, end - first);
  const uint16_t text = simulation::Definitions.def_name_list.at(static_cast<size_t>(first + k));
  name += simulation::Definitions.def_name_texts.at(text) + " ";
}

}  // namespace

void RandomPersonName(int group, int sex, int& nationality, std::string& name) {
  QUEL_ASSERT(group >= 1 && group <= 4, "Invalid side " + std::to_string(group), "UBio");
  QUEL_ASSERT(sex == 1 || sex == 2, "Invalid sex " + std::to_string(sex), "UBio");
  int32_t total = 0;
  for (int i = 1; i <= simulation::kMaxNationalities; ++i)
    total = std::max<int32_t>(total, simulation::Definitions.def_nationalities[i].weights[group]);
  const int32_t r = foundation::RandStream(kNameStream, total) + 1;
  int chosen = 1;  // with no weights at all, the first nationality
  for (int i = 1; i <= simulation::kMaxNationalities; ++i)
    if (simulation::Definitions.def_nationalities[i].weights[group] >= r) {
      chosen = i;
      break;
    }
  if (nationality == kOwnNationality)
    chosen = kOwnNationality;
  else
    nationality = chosen;
  name.clear();
  AppendPart(chosen, sex == 2 ? kFemaleFirst : kMaleFirst, name);
  AppendPart(chosen, kSurname, name);
  if (chosen == kOwnNationality) {
    const size_t blank = name.find(' ');
    name = blank == std::string::npos ? std::string() : name.substr(blank + 1);
    if (!name.empty() && name.back() == ' ') name.pop_back();
  }
  name = foundation::Trim(name);
}

std::string ShortPersonName(std::string_view text) {
  const std::string name = foundation::Trim(std::string(text));
  std::string result;
  int state = 0;
  for (size_t i = name.size(); i-- > 0;) {
    const char c = name[i];
    if (c != ' ') {
      if (state == 0) result.insert(result.begin(), c);
      continue;
    }
    if (state == 1) result = std::string(1, name[i + 1]) + ". " + result;
    if (state == 2) return name.substr(0, i + 1) + result;
    state = i > 0 && (name[i - 1] == '.' || name[i - 1] == '"') ? 2 : 1;
  }
  if (state == 1 && !name.empty()) result = std::string(1, name[0]) + ". " + result;
  return result;
}

}  // namespace screens
