/*
 * Parses the keyword text of a face type into linked slot containers and components, decodes their
 * pictures on demand, and reads and writes the portraits and galleries that refer to them. Parsing
 * is token driven: a reader checks its head keyword, loops to its END token and raises an error
 * with file and line on a keyword it does not know. GetFaceType loads a type once and keeps it in
 * FaceDataState, while portraits hold plain pointers into that cache, so the cache must outlive
 * them. Components must be read before animations, because a frame is a link between two existing
 * components.
 */
#include "graphics/layers/graphics_state.h"
#include "screens/faces/face_data.h"

#include <algorithm>
#include <climits>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/text/tokenizer.h"
#include "graphics/layers/layers.h"

namespace screens {

// Members are destroyed in reverse order, so at exit the galleries go before the face types their
// portraits point into.
TFaceDataState FaceDataState;

namespace {

using foundation::tsoubor;

// The index is the slot number, so the order must agree with constants such as kEyesSlot: OCI is
// entry 5. The last number bounds the ANIM frame numbers of the slot and must stay at most 4,
// since a component has room for frames 0..4.
constexpr std::array<FaceSlotInfo, kFaceSlotCount + 1> kSlots{{
    {"", "", "", 0},
    {"POZADI", "Backgrounds", "poz", 0},
    {"KRKY", "Necks", "krk", 0},
    {"OBLICEJE", "Faces", "obl", 3},
    {"TVARE", "Cheeks", "lic", 3},
    {"OCI", "Eyes", "oci", 4},
    {"NOSY", "Noses", "nos", 0},
    {"PUSY", "Mouths", "pus", 4},
    {"USI", "Ears", "uch", 0},
    {"OBOCI", "Eyebrows", "obo", 2},
    {"VLASY", "Hair", "vla", 0},
    {"VOUSY", "Beards", "vou", 4},
    {"SATY", "Clothing", "sat", 0},
    {"BRYLE", "Glasses", "bry", 0},
    {"POPREDI", "Foreground", "pop", 0},
}};

// GetFaceType compares with these names exactly before it builds a folder name, so a PAK text from
// a portrait cannot select another folder.
constexpr std::array<const char*, 3> kFaceTypeNames{"male", "female", "ape"};

// The error of a bad face file as it stands, with the file and line appended.
// The end-of-file token (one character of code 0) shows as "end of file".
[[noreturn]] void Fail(const tsoubor& f, std::string message) {
  // A zero character left in place would end the message early wherever it is read as a C string.
  if (const size_t eof = message.find('\0'); eof != std::string::npos) message.replace(eof, 1, "end of file");
  throw foundation::EReadException(message + " (" + f.name + ", line " + std::to_string(f.line) + ")");
}
// The same with the "Xicht ERROR: " prefix of the definition formats.
[[noreturn]] void FailX(const tsoubor& f, const std::string& message) { Fail(f, "Xicht ERROR: " + message); }

std::string Token(tsoubor& f) { return foundation::soubor_read_token(f); }

// Turns a conversion error into EReadException, so a bad number is reported with file and line
// like other syntax errors.
int32_t ReadInt(tsoubor& f) {
  try {
    return foundation::soubor_read_int(f);
  } catch (const foundation::EConvertError& e) {
    FailX(f, e.what());
  }
}

// An integer that must lie in low..high; what names the value in the error.
int32_t ReadCount(tsoubor& f, int32_t low, int32_t high, const std::string& what) {
  const int32_t n = ReadInt(f);
  // Both bounds are inclusive. When high is below low every number is refused, which is how a
  // table that is already full rejects another count.
  if (n < low || n > high)
    FailX(f, what + " " + std::to_string(n) + " outside " + std::to_string(low) + ".." + std::to_string(high));
  return n;
}

// Consumes the first token of a file. The message goes out through Fail, without the prefix that
// FailX adds.
void ExpectHead(tsoubor& f, const char* keyword, const std::string& message) {
  if (Token(f) != keyword) Fail(f, message);
}

// Reads the snapping-point count and its slot keywords of a slot section.
void ReadSlotSnapping(tsoubor& f, TXichtKompKontejner& c) {
  // The upper bound is the room left, so several BODY lines together cannot pass the limit: with 4
  // slots stored, only 1..6 is accepted.
  const int32_t n = ReadCount(f, 1, kMostSnappingPoints - static_cast<int32_t>(c.snappingSlots.size()), "BODY count");
  for (int32_t i = 0; i < n; ++i) {
    const std::string t = Token(f);
    const int slot = SlotByName(t);
    if (slot < 0) FailX(f, "Unknown component " + t);
    c.snappingSlots.push_back(slot);
    // Taken after the push, so the position counts from 1 and 0 keeps meaning "not attached". If
    // VLASY is the third keyword, snappingIndex[10] becomes 3.
    c.snappingIndex[slot] = static_cast<int32_t>(c.snappingSlots.size());
  }
}

// Reads from after the component name up to END_OF_COMP. The owner pointer stays valid because the
// face type holds each container by unique_ptr at a fixed address.
std::unique_ptr<TXichtKomp> ReadComponent(tsoubor& f, TXichtKompKontejner& c, std::string name) {
  auto k = std::make_unique<TXichtKomp>();
  k->slot = c.slot;
  k->name = std::move(name);
  k->owner = &c;
  k->frames[0] = k.get();
  for (std::string t; (t = Token(f)) != "END_OF_COMP";) {
    if (t == "SOURCE") {
      k->source = Token(f);
    } else if (t == "ANIMACE") {
      k->animationFrame = true;
    } else if (t == "PICFILE") {
      // Number and file name are both consumed before the range test, so a picture outside 1..4 is
      // skipped without putting the reader out of step.
      const int32_t i = ReadInt(f);
      std::string file = Token(f);
      if (i >= 1 && i <= 4) {
        // A repeated PICFILE makes a fresh record, which drops any REF or OREZAT given for that
        // number before.
        k->pictures[i] = std::make_unique<TXichtSubKomp>();
        k->pictures[i]->fileName = std::move(file);
      }
    } else if (t == "CETNOST") {
      k->CETNOST = ReadInt(f);
    } else if (t == "DRUH") {
      k->DRUH = ReadInt(f);
    } else if (t == "SIG") {
      k->SIG = Token(f);
    } else if (t == "OREZAT") {
      const int32_t i = ReadCount(f, 1, 4, "OREZAT picture");
      if (!k->pictures[i]) FailX(f, "OREZAT of picture " + std::to_string(i) + " before its PICFILE in " + k->name);
      k->pictures[i]->crop = true;
    } else if (t == "REF") {
      // An offset for a picture without a preceding PICFILE is read and dropped, so PICFILE has to
      // come first. OREZAT raises an error in the same case.
      const int32_t i = ReadInt(f);
      const int32_t x = ReadInt(f);
      const int32_t y = ReadInt(f);
      if (i >= 1 && i <= 4 && k->pictures[i]) {
        k->pictures[i]->refX = x;
        k->pictures[i]->refY = y;
      }
    } else if (t == "VL") {
      const int32_t i = ReadInt(f);
      const int32_t v = ReadInt(f);
      if (i >= 1 && i <= kTraitCount) k->traits[i] = v;
    } else if (t == "BODY") {
      const int32_t n = ReadInt(f);
      // The count must equal the slot's own BODY count, which keeps snappingPoints parallel to the
      // container's snappingSlots. The second test stops a further BODY from appending to points
      // already read.
      if (n != static_cast<int32_t>(c.snappingSlots.size()) || !k->snappingPoints.empty())
        FailX(f, "Wrong number of snapping points in " + k->name);
      for (int32_t i = 0; i < n; ++i) {
        FaceSnappingPoint p{};
        for (int32_t& v : p) v = ReadInt(f);
        k->snappingPoints.push_back(p);
      }
    } else {
      // The end-of-file token also ends up here, so a file cut short raises an error instead of
      // looping on.
      FailX(f, "END_OF_COMP expected instead of " + t);
    }
  }
  return k;
}

// Fills the container in place. A second TYP section of the same slot therefore adds components
// and overwrites the single settings.
void ReadSlotSection(tsoubor& f, TXichtKompKontejner& c) {
  for (std::string t; (t = Token(f)) != "END_OF_TYP";) {
    if (t == "COMP") {
      std::string name = Token(f);
      // Tested before the component is read: with 200 stored, the 201st COMP raises the error.
      if (c.components.size() >= kMostComponents)
        FailX(f, "more than " + std::to_string(kMostComponents) + " components in " + c.keyword);
      c.components.push_back(ReadComponent(f, c, std::move(name)));
    } else if (t == "PATH") {
      c.path = Token(f);
    } else if (t == "SOURCE") {
      c.source = Token(f);
    } else if (t == "BITS") {
      c.bits = ReadInt(f);
    } else if (t == "USUAL") {
      c.usual = ReadInt(f);
    } else if (t == "SMASKOU") {
      c.withMask = true;
    } else if (t == "INVMSK") {
      c.invertedMask = true;
    } else if (t == "SCOLMASKOU") {
      c.colourMask = true;
    } else if (t == "SROZESUNEM") {
      c.spread = true;
    } else if (t == "BARVY") {
      // Takes exactly four numbers, one per colour entry. Values 0..11 pass, so a stored kind is
      // always a valid index into the face type's colourKinds.
      for (int32_t& kind : c.colourKinds) {
        kind = ReadInt(f);
        if (kind < 0 || kind > kFaceColourKindCount) FailX(f, "TYP: Unknown COLOR type " + std::to_string(kind));
      }
    } else if (t == "BODY") {
      // Components check their point count against snappingSlots while they are read, so the slot
      // list must be complete before the first COMP.
      if (!c.components.empty()) FailX(f, "BODY after the components of " + c.keyword);
      ReadSlotSnapping(f, c);
    } else if (t == "STIN") {
      c.shadowPicture = ReadInt(f);
    } else {
      FailX(f, "END_OF_TYP expected instead of " + t);
    }
  }
}

// Expects the COLOR keyword and a hex value, then optional settings. Settings that are left out
// keep the values the caller passed in.
void ReadColourBlock(tsoubor& f, TFaceColour& colour) {
  const std::string head = Token(f);
  if (head != "COLOR") Fail(f, "COLOR expected instead of " + head);
  colour.colour = foundation::soubor_read_hex(f);
  for (std::string t; (t = Token(f)) != "END_OF_COLOR";) {
    if (t == "KONT") {
      colour.KONT = ReadInt(f);
    } else if (t == "CETN") {
      colour.CETN = ReadInt(f);
    } else if (t == "VL") {
      const int32_t i = ReadInt(f);
      const int32_t v = ReadInt(f);
      if (i >= 1 && i <= kTraitCount) colour.traits[i] = v;
    } else {
      Fail(f, "END_OF_COLOR expected instead of " + t);
    }
  }
}

// Links components that NactiKomp has already created; it adds none itself.
void ReadAnimationSection(tsoubor& f, TXichtKompKontejner& c) {
  const int maxFrame = FaceSlot(c.slot).maxAnimationFrame;
  for (std::string t; (t = Token(f)) != "END_OF_TYP";) {
    if (t != "COMP") FailX(f, "END_OF_TYP expected instead of " + t);
    const std::string name = Token(f);
    const int number = c.FindByName(name);
    if (number < 0) Fail(f, "TXichtKompKontejner: NactiAnimace: no kompbyname " + name);
    TXichtKomp* k = c.Component(number);
    for (std::string u; (u = Token(f)) != "END_OF_COMP";) {
      if (u != "ANIM") FailX(f, "END_OF_COMP expected instead of " + u);
      const int32_t n = ReadInt(f);
      const std::string frameName = Token(f);
      // A slot whose maximum is 0 accepts no frame at all, as n must also be at least 1. For OBOCI
      // the maximum is 2, so frames 1 and 2 pass and 3 raises the error.
      if (n > maxFrame) Fail(f, "TXichtKompKontejner: NactiAnimace: too many anims");
      if (n < 1) FailX(f, "ANIM frame " + std::to_string(n) + " below 1 in " + name);
      const int frame = c.FindByName(frameName);
      if (frame < 0) Fail(f, "TXichtKompKontejner: NactiAnimace: no kompbyname " + frameName);
      // The frame is another component of the same container, referred to but not owned. The
      // pointer stays valid because the vector holds unique_ptrs.
      k->frames[n] = c.Component(frame);
    }
  }
}

}  // namespace

// The index is checked: a slot outside 0..14 throws std::out_of_range, while 0 gives the blank
// record.
const FaceSlotInfo& FaceSlot(int slot) { return kSlots.at(slot); }

int SlotByName(std::string_view keyword) {
  // Starts at 1 so that the unused entry 0 can never match.
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    if (keyword == kSlots[slot].keyword) return slot;
  return -1;
}

TXichtKomp* TXichtKomp::AnimationFrame(int n) {
  // An out-of-range number and an unset frame both fall back to the component, so the result is
  // never null. With only frames 1 and 2 linked, frame 3 gives the component itself.
  TXichtKomp* frame = n >= 0 && n <= 4 ? frames[n] : nullptr;
  return frame ? frame : this;
}

// Each call must be paired with one ReleasePictures, as the pixels are shared by all users of the
// component.
void TXichtKomp::LoadPictures() {
  if (pictureUses > 0) {
    ++pictureUses;
    return;
  }
  for (int i = 1; i <= 4; ++i) {
    if (!pictures[i]) continue;
    // The folder already ends in a backslash, so folder "male\" and path "obl" give "male\obl\"
    // and the file name.
    const std::string path = owner->folder + owner->path + "\\" + pictures[i]->fileName;
    foundation::PakBuffer bytes = foundation::FaceLoadFile(path);
    // A part picture the face data lacks stays empty and draws nothing.
    if (bytes) DecodeFacePicture(*bytes, path, *pictures[i]);
  }
  // Set after all pictures are decoded. If one of them throws, the count stays 0 and the next call
  // starts loading again.
  pictureUses = 1;
}

void TXichtKomp::ReleasePictures() {
  // Keeps the unsigned counter from wrapping below 0 when nothing is loaded.
  if (pictureUses == 0) return;
  if (--pictureUses > 0) return;
  for (auto& p : pictures)
    if (p) {
      p->pixels.clear();
      // Clearing alone keeps the capacity; this asks for the memory back. The file name and
      // offsets stay, so the picture can be loaded again.
      p->pixels.shrink_to_fit();
    }
}

// Numbers count from 1 to suit Component, which subtracts 1. Test for -1 before passing the result
// on. Of two components with the same name the first is found.
int TXichtKompKontejner::FindByName(std::string_view name) const {
  for (size_t i = 0; i < components.size(); ++i)
    if (components[i]->name == name) return static_cast<int>(i) + 1;
  return -1;
}

// Creates every slot and colour kind at once, so the readers can use entries 1 and up without null
// checks. Entry 0 of both arrays stays null.
TXichtTyp::TXichtTyp(std::string name) : folder(std::move(name) + "\\") {
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
    auto c = std::make_unique<TXichtKompKontejner>();
    c->slot = slot;
    c->folder = folder;
    c->englishName = kSlots[slot].englishName;
    c->prefix = kSlots[slot].prefix;
    c->keyword = kSlots[slot].keyword;
    slots[slot] = std::move(c);
  }
  for (int kind = 1; kind <= kFaceColourKindCount; ++kind) {
    colourKinds[kind] = std::make_unique<TDruhBarvy>();
    colourKinds[kind]->number = kind;
  }
  defaultColour.CETN = 100;
}

// Collects the raw texts first and leaves the parsing to LoadTexts, so files and in-memory texts
// take the same path.
void TXichtTyp::Load() {
  std::map<std::string, std::string> files;
  for (const char* suffix : {"dro", "dep", "cmp", "col", "ani"}) {
    const std::string name = folder + suffix;
    // Only "ani" may be absent; it is left out of the map and LoadTexts then skips it.
    if (std::string_view(suffix) == "ani" && !foundation::FaceFileExists(name)) continue;
    tsoubor f;
    foundation::soubor_open_face(f, name);
    files[suffix] = std::move(f.data);
  }
  LoadTexts(files);
}

void TXichtTyp::LoadTexts(const std::map<std::string, std::string>& files) {
  using Reader = void (TXichtTyp::*)(tsoubor&);
  // This array fixes the reading order. Iterating the map itself would go alphabetically and put
  // "ani" before "cmp", when no components exist to link.
  const std::array<std::pair<const char*, Reader>, 5> readers{{{"dro", &TXichtTyp::NactiPoradiKresleni},
                                                               {"dep", &TXichtTyp::NactiZavislosti},
                                                               {"cmp", &TXichtTyp::NactiKomp},
                                                               {"col", &TXichtTyp::NactiBarvy},
                                                               {"ani", &TXichtTyp::NactiAnimace}}};
  for (const auto& [suffix, reader] : readers) {
    const auto file = files.find(suffix);
    if (file == files.end()) {
      if (std::string_view(suffix) == "ani") continue;
      throw foundation::EReadException("Xicht ERROR: missing face file " + folder + suffix);
    }
    tsoubor f;
    // The name given here, such as "male\cmp", is what error messages show.
    foundation::soubor_open_text(f, file->second, folder + suffix);
    (this->*reader)(f);
  }
}

void TXichtTyp::NactiPoradiKresleni(tsoubor& f) {
  ExpectHead(f, "DRAWORDER", "TXichtTyp.NactiPoradiKresleni: not draworder " + folder + "dro");
  for (std::string t; (t = Token(f)) != "END_OF_DRAWORDER";) {
    // Only the first character decides, so a longer word starting with C, M, N or O is accepted as
    // that command.
    const char command = t.empty() ? 0 : t[0];
    if (command != 'C' && command != 'M' && command != 'N' && command != 'O')
      FailX(f, "END_OF_DRAWORDER expected instead of " + t);
    if (drawOrder.size() >= kMostDrawEntries)
      FailX(f, "more than " + std::to_string(kMostDrawEntries) + " draw order entries");
    FaceDrawEntry e;
    // An unknown slot keyword gives -1, which the maximum turns into slot 1, the background.
    e.slot = std::max(SlotByName(Token(f)), 1);
    e.picture = ReadInt(f);
    e.command = command;
    drawOrder.push_back(e);
  }
}

// Each pair is a master slot followed by its dependent. The link is stored both ways: in the
// master's list and as the dependent's masterSlot.
void TXichtTyp::NactiZavislosti(tsoubor& f) {
  ExpectHead(f, "DEPENDENCIES", "TXichtTyp.NactiZavislosti: not deps " + folder + "dep");
  for (std::string first; (first = Token(f)) != "END_OF_DEPENDENCIES";) {
    const std::string second = Token(f);
    const int master = SlotByName(first);
    const int dependent = SlotByName(second);
    if (master < 0 || dependent < 0) FailX(f, "Unknown DEPENDENCY " + first + ":" + second);
    auto& list = slots[master]->dependents;
    if (list.size() >= kMostDependents)
      FailX(f, "more than " + std::to_string(kMostDependents) + " dependents of " + first);
    list.push_back(dependent);
    // A slot has one masterSlot, so when it is named under two masters the later pair wins here,
    // though both lists keep it.
    slots[dependent]->masterSlot = master;
  }
}

void TXichtTyp::NactiKomp(tsoubor& f) {
  ExpectHead(f, "COMPONENTS", "TXichtTyp.NactiKomp: no components in " + folder + "cmp" + ", giving up");
  for (std::string t; (t = Token(f)) != "END_OF_COMPONENTS";) {
    if (t != "TYP") FailX(f, "END_OF_COMPONENTS expected instead of " + t);
    const std::string keyword = Token(f);
    const int slot = SlotByName(keyword);
    if (slot < 0) FailX(f, "Unknown TYP " + keyword);
    ReadSlotSection(f, *slots[slot]);
  }
  // Runs after all sections and gives each slot still empty one placeholder without pictures.
  // Component(1) therefore exists for every slot, which ReadPortrait relies on for its fallback.
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
    TXichtKompKontejner& c = *slots[slot];
    if (!c.components.empty()) continue;
    auto k = std::make_unique<TXichtKomp>();
    k->slot = slot;
    k->name = "NONE! check color depth";
    k->CETNOST = 100;
    k->owner = &c;
    k->frames[0] = k.get();
    c.components.push_back(std::move(k));
    c.path = c.prefix;
    c.bits = 16;
  }
}

void TXichtTyp::NactiBarvy(tsoubor& f) {
  ExpectHead(f, "COLORS", "TXichtTyp.NactiBarvy: not colors " + folder + "col");
  for (std::string t; (t = Token(f)) != "END_OF_COLORS";) {
    if (t != "COLOR_TYPE") FailX(f, "END_OF_COLORS expected instead of " + t);
    const int32_t k = ReadInt(f);
    if (k < 1 || k > kFaceColourKindCount) FailX(f, "COLORS: Unknown COLOR type" + std::to_string(k));
    TDruhBarvy& kind = *colourKinds[k];
    kind.name = Token(f);
    for (std::string u; (u = Token(f)) != "END_OF_COLOR_TYPE";) {
      if (u != "COUNT") FailX(f, "END_OF_COLOR_TYPE expected instead of" + u);
      // Several COUNT sections append to one list, so the limit is the room left: with 150 colours
      // stored at most 50 more pass. A count of 0 is allowed.
      const int32_t n = ReadCount(f, 0, kMostColours - static_cast<int32_t>(kind.colours.size()), "COUNT of colours");
      // Each COUNT section overwrites this number and the next, so the last section decides.
      kind.chosen = ReadInt(f);
      kind.secondCount = ReadInt(f);
      for (int32_t i = 0; i < n; ++i) {
        TFaceColour colour;
        colour.CETN = 0;
        ReadColourBlock(f, colour);
        kind.colours.push_back(colour);
      }
    }
  }
}

void TXichtTyp::NactiAnimace(tsoubor& f) {
  ExpectHead(f, "ANIMACE", "TXichtTyp.NactiAnimace: not animations " + folder + "ani");
  for (std::string t; (t = Token(f)) != "END_OF_ANIMACE";) {
    if (t != "TYP") FailX(f, "END_OF_ANIMACE expected instead of " + t);
    const std::string keyword = Token(f);
    const int slot = SlotByName(keyword);
    if (slot < 0) FailX(f, "NactiAnimace: Unknown TYP " + keyword);
    ReadAnimationSection(f, *slots[slot]);
  }
}

// The five header bytes are depth, width and height. All checks come before the first write to
// picture, so a refused file leaves it as it was.
void DecodeFacePicture(const std::vector<uint8_t>& bytes, const std::string& path, TXichtSubKomp& picture) {
  if (bytes.size() < 5) throw foundation::EReadException("Xicht ERROR: picture header cut short: " + path);
  const uint8_t bits = bytes[0];
  // Low byte first: bytes 0x2C and 0x01 give 300.
  const uint32_t width = bytes[1] | (bytes[2] << 8);
  const uint32_t height = bytes[3] | (bytes[4] << 8);
  if (bits != 8 && bits != 16)
    throw foundation::EReadException("Xicht ERROR: picture depth " + std::to_string(bits) + " not 8 or 16: " + path);
  const uint64_t count = uint64_t{width} * height;
  // The limit is inclusive: 400 x 320 is 128000 pixels and passes, 400 x 321 is 128400 and is
  // refused.
  if (count > kMostPicturePixels)
    throw foundation::EReadException("Picture 4x bigger than size of the window: " + path + " " + std::to_string(count));
  const uint64_t size = count * (bits / 8);
  // The subtraction cannot wrap, since at least 5 bytes are known to exist. Bytes after the last
  // pixel are ignored.
  if (bytes.size() - 5 < size)
    throw foundation::EReadException("Xicht ERROR: picture pixels cut short: " + path);
  picture.bitsPerPixel = bits;
  picture.width = static_cast<uint16_t>(width);
  picture.height = static_cast<uint16_t>(height);
  picture.pixels.assign(bytes.begin() + 5, bytes.begin() + 5 + static_cast<std::ptrdiff_t>(size));
  // The format is looked at once, while decoding; pixels already loaded are not converted later.
  if (bits == 16 && !graphics::GraphicsState.use565) {
    for (size_t i = 0; i + 1 < picture.pixels.size(); i += 2) {
      const uint16_t p = static_cast<uint16_t>(picture.pixels[i] | (picture.pixels[i + 1] << 8));
      // Blue stays in the low 5 bits, the lowest green bit is dropped, and red and green move down
      // by one. White 0xFFFF becomes 0x7FFF and pure green 0x07E0 becomes 0x03E0.
      const uint16_t q = static_cast<uint16_t>((p & 0x1F) | ((p & 0xFFC0) >> 1));
      picture.pixels[i] = static_cast<uint8_t>(q);
      picture.pixels[i + 1] = static_cast<uint8_t>(q >> 8);
    }
  }
}

TXichtPortret::TXichtPortret(TXichtTyp* type) : faceType(type) {}

// Resolves names in the text to components of the shared face type. After a normal return with a
// face type all 14 components are set.
void TXichtPortret::ReadPortrait(tsoubor& f, bool checkHead) {
  if (checkHead && Token(f) != "PORTRET") FailX(f, "XichtPortret: PORTRET expected, expect a crash !");
  if (Token(f) != "PAK") FailX(f, "XichtPortret: PAK expected, expect a crash ;) ");
  std::string pak = Token(f);
  isNew = false;
  // Keeps what follows the last slash of either kind, so "faces\male" becomes "male".
  const size_t cut = pak.find_last_of("\\/");
  if (cut != std::string::npos) pak.erase(0, cut + 1);
  faceType = GetFaceType(pak);
  // Leaves the reader in the middle of the block, so the caller must test faceType and stop
  // reading.
  if (!faceType) return;
  // VOICE is optional, so one token is read ahead: it is either VOICE or already the
  // PORT_COMPONENTS keyword.
  std::string t = Token(f);
  if (t == "VOICE") {
    voice = static_cast<uint8_t>(ReadInt(f));
    t = Token(f);
  }
  if (t != "PORT_COMPONENTS") FailX(f, "XichtPortret: PORT_COMPONENTS expected instead of " + t);
  for (std::string s; (s = Token(f)) != "END_OF_PORT_COMPONENTS";) {
    if (s == "NAZEV") {
      name = Token(f);
      continue;
    }
    if (s != "TYP") FailX(f, "XichtPortret: END_OF_PORT_COMPONENTS expected instead of " + s);
    const int slot = SlotByName(Token(f));
    if (slot < 0) {
      // A block of an unknown slot is passed over.
      for (std::string u; (u = Token(f)) != "END_OF_TYP";)
        if (foundation::soubor_is_eof_token(u)) FailX(f, "XichtPortret: END_OF_TYP expected instead of " + u);
      continue;
    }
    TXichtKompKontejner& c = *faceType->slots[slot];
    for (std::string u; (u = Token(f)) != "END_OF_TYP";) {
      if (u == "COMP") {
        const int number = c.FindByName(Token(f));
        // A component name this face type does not have is replaced by a pick by frequency instead
        // of raising an error.
        components[slot] = c.Component(number > 0 ? number : PickComponentPlain(slot));
      } else if (u == "BARVY") {
        // Expects a hex colour and a highlight number for each of the four entries.
        for (TFaceColour& entry : colourEntries[slot]) {
          entry.colour = foundation::soubor_read_hex(f);
          entry.KONT = ReadInt(f);
          entry.CETN = 0;
        }
      } else if (u == "POSUN") {
        offsets[slot].x = ReadInt(f);
        offsets[slot].y = ReadInt(f);
      } else if (u == "ROZESUN") {
        spreads[slot].x = ReadInt(f);
        spreads[slot].y = ReadInt(f);
      } else {
        FailX(f, "XichtPortret: END_OF_TYP expected instead of " + u);
      }
    }
  }
  if (Token(f) != "END_OF_PORTRET") FailX(f, "XichtPortret: END_OF_PORTRET expected, expect a crash !");
  // Slots the text gave no component get the first one, which NactiKomp has made sure exists.
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    if (!components[slot]) components[slot] = faceType->slots[slot]->Component(1);
}

// Writes the keywords in the order ReadPortrait with checkHead expects, so the two must be changed
// together.
void TXichtPortret::WritePortrait(tsoubor& f) const {
  using foundation::soubor_write_token;
  const auto line = [&f](std::initializer_list<std::string> tokens) {
    for (const std::string& t : tokens) soubor_write_token(f, t);
    foundation::soubor_writeln(f);
  };
  line({"PORTRET"});
  foundation::soubor_indent(f, 2);
  line({"PAK", faceType ? faceType->Name() : std::string()});
  // Left out when 0, which is also the value a new portrait has when the reader meets no VOICE.
  if (voice != 0) line({"VOICE", std::to_string(voice)});
  line({"PORT_COMPONENTS"});
  foundation::soubor_indent(f, 2);
  if (!name.empty()) line({"NAZEV", name});
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
    line({"TYP", kSlots[slot].keyword});
    foundation::soubor_indent(f, 2);
    line({"COMP", components[slot] ? components[slot]->name : std::string()});
    soubor_write_token(f, "BARVY");
    for (const TFaceColour& entry : colourEntries[slot]) {
      // Masks to 24 bits to fit the six digits: 0x01808080 is written as 808080.
      foundation::soubor_write_hex(f, entry.colour & 0xFFFFFF, 6);
      foundation::soubor_write_int(f, entry.KONT);
    }
    foundation::soubor_writeln(f);
    line({"POSUN", std::to_string(offsets[slot].x), std::to_string(offsets[slot].y)});
    line({"ROZESUN", std::to_string(spreads[slot].x), std::to_string(spreads[slot].y)});
    // Unindented before the closing keyword, so END_OF_TYP lines up with its TYP.
    foundation::soubor_unindent(f, 2);
    line({"END_OF_TYP"});
  }
  foundation::soubor_unindent(f, 2);
  line({"END_OF_PORT_COMPONENTS"});
  foundation::soubor_unindent(f, 2);
  line({"END_OF_PORTRET"});
}

void TXichtGallery::Load() {
  tsoubor f;
  foundation::soubor_open(f, filePath);
  Read(f);
}

// Portraits of several GALLERY blocks go into the same list. Syntax errors throw, while an
// unavailable face type is reported through failed and errorText.
void TXichtGallery::Read(tsoubor& f) {
  for (std::string t; (t = Token(f)) != "END";) {
    if (t != "GALLERY") FailX(f, "END expected instead of " + t);
    for (std::string u; (u = Token(f)) != "END_OF_GALLERY";) {
      if (u != "PORTRET") FailX(f, "END_OF_GALLERY expected instead of " + u);
      if (portraits.size() >= kMostGalleryPortraits)
        FailX(f, "more than " + std::to_string(kMostGalleryPortraits) + " portraits in " + galleryName);
      auto portrait = std::make_unique<TXichtPortret>(nullptr);
      // The loop has already consumed PORTRET, so the head check is switched off.
      portrait->ReadPortrait(f, false);
      if (!portrait->faceType) {
        // The portrait without a face type is dropped: every portrait a
        // gallery offers has one.
        failed = true;
        errorText = FaceDataState.lastFaceTypeError;
        // Stops reading with loaded still false; portraits read before this one stay in the list.
        return;
      }
      portraits.push_back(std::move(portrait));
    }
  }
  loaded = true;
}

TXichtTyp* GetFaceType(std::string_view name) {
  // The map's transparent comparison finds a string_view without building a std::string.
  if (const auto cached = FaceDataState.faceTypes.find(name); cached != FaceDataState.faceTypes.end()) return cached->second.get();
  if (std::find(kFaceTypeNames.begin(), kFaceTypeNames.end(), name) == kFaceTypeNames.end()) {
    FaceDataState.lastFaceTypeError = "XichtPortret: Unavailable facetype " + std::string(name);
    return nullptr;
  }
  auto type = std::make_unique<TXichtTyp>(std::string(name));
  // Loaded before it enters the cache: if Load throws, nothing is cached and the next request
  // tries again.
  type->Load();
  // Taken before the unique_ptr is moved into the map; the object itself stays at the same
  // address.
  TXichtTyp* result = type.get();
  FaceDataState.faceTypes.emplace(std::string(name), std::move(type));
  return result;
}

// Destroys the components too, so pointers held by any portrait, including those in galleries,
// dangle afterwards and must not be used. The next GetFaceType loads the type anew at another
// object.
void FreeFaceTypes() { FaceDataState.faceTypes.clear(); }

}  // namespace screens
