// The face data: face types, their slots, components, colours and part pictures,
// portraits as text blocks, and galleries of portraits.
//
// A face is composed from 14 slots (background, neck, face, ..., foreground). A
// face type ("male", "female", "ape") is a folder of the face archive holding five
// keyword text files named by the folder and a suffix: "dro" the draw order, "dep"
// the slot dependencies, "cmp" the components of every slot, "col" the colour
// kinds and "ani" the animation frames (optional). Part pictures lie in the slots'
// sub-folders: one byte of depth (8 or 16), a 16-bit width and height, then the
// pixels row by row.
//
// Trust boundary: every count and index read from these files is checked against
// the limit of its table before use (components, colours and draw entries 200,
// snapping points 10, dependents 50, portraits of a gallery 200), pictures
// against their file's length. A bad file raises EReadException whose text names
// the file and the line; loading stops at the first error.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
struct tsoubor;
}

namespace screens {

// Slots are numbered 1..14; index 0 of the per-slot arrays is unused.
constexpr int kFaceSlotCount = 14;
constexpr int kFaceColourKindCount = 11;
constexpr int kTraitCount = 5;
constexpr int kMostComponents = 200;
constexpr int kMostColours = 200;
constexpr int kMostDrawEntries = 200;
constexpr int kMostSnappingPoints = 10;
constexpr int kMostDependents = 50;
constexpr int kMostGalleryPortraits = 200;
constexpr int kMostPicturePixels = 128000;
// The slots with a meaning of their own.
constexpr int kBackgroundSlot = 1;
constexpr int kEyesSlot = 5;
constexpr int kMouthSlot = 7;
constexpr int kEyebrowsSlot = 9;
constexpr int kHairSlot = 10;
constexpr int kBeardSlot = 11;
constexpr int kClothesSlot = 12;
constexpr int kForegroundSlot = 14;
// The colour kind of a colour entry that means the side colour (clothes slot).
constexpr int kSideColourKind = 10;
// The neutral grey of default colour records (red in the low byte).
constexpr uint32_t kNeutralGrey = 0x808080;

// The keyword, English name, prefix and largest animation frame of a slot 1..14.
struct FaceSlotInfo {
  const char* keyword;
  const char* englishName;
  const char* prefix;
  int maxAnimationFrame;
};
const FaceSlotInfo& FaceSlot(int slot);

// Slot number 1..14 of a slot keyword (exact match), -1 for any other text.
int SlotByName(std::string_view keyword);

// A colour with its highlight range, frequency and trait values.
struct TFaceColour {
  uint32_t colour = kNeutralGrey;       // red in the low byte
  int32_t KONT = 85;                    // highlight range of the shading ramp
  int32_t CETN = 0;                     // frequency in random choices
  double weight = 0;                    // scratch weight of the weighted choice
  std::array<int32_t, kTraitCount + 1> traits{0, 50, 50, 50, 50, 50};  // 1..5
};

// Colour kind: one named list of colours of a face type.
class TDruhBarvy {
 public:
  virtual ~TDruhBarvy() = default;
  int32_t number = 0;                 // 1..11
  std::string name;                   // the token after the kind number
  std::vector<TFaceColour> colours;   // numbered from 1 (index + 1), at most 200
  int32_t chosen = 0;                 // number of the chosen colour
  int32_t secondCount = 0;            // second number of the COUNT line, kept
};

// Picture: one of the up to four part pictures of a component.
class TXichtSubKomp {
 public:
  virtual ~TXichtSubKomp() = default;
  std::string fileName;               // from PICFILE
  int32_t refX = 0, refY = 0;         // offset from the component's position
  bool crop = false;                  // drawn through the current mask
  std::vector<uint8_t> pixels;        // present while the pictures are loaded
  uint16_t width = 0, height = 0;
  uint8_t bitsPerPixel = 0;           // 8 or 16
};

// Snapping point: where an attached slot sits, and the spreads of spread slots.
using FaceSnappingPoint = std::array<int32_t, 10>;

class TXichtKompKontejner;

// Component: one face part of one slot.
class TXichtKomp {
 public:
  virtual ~TXichtKomp() = default;
  int32_t slot = 0;
  std::string name;                   // looked up exactly
  std::string source;
  int32_t CETNOST = 0;                // frequency in random choices
  int32_t DRUH = 0;                   // kind, part of the sprite key
  std::string SIG;                    // signature, part of the sprite key
  bool animationFrame = false;        // a frame of another component, never picked
  std::array<TXichtKomp*, 5> frames{};  // frame 0 the component itself; empty = itself
  std::array<int32_t, kTraitCount + 1> traits{0, 50, 50, 50, 50, 50};
  double weight = 0;                  // scratch weight of the weighted choice
  TXichtKompKontejner* owner = nullptr;
  uint16_t pictureUses = 0;
  std::array<std::unique_ptr<TXichtSubKomp>, 5> pictures;  // 1..4
  std::vector<FaceSnappingPoint> snappingPoints;           // at most 10

  // Frame n of the component, or the component itself when that frame is empty.
  TXichtKomp* AnimationFrame(int n);
  // Loads the pictures on first use, counts further uses.
  void LoadPictures();
  // Counts a use off; the last one frees the pixels.
  void ReleasePictures();
};

// Slot container: the components of one slot of a face type.
class TXichtKompKontejner {
 public:
  virtual ~TXichtKompKontejner() = default;
  int32_t slot = 0;
  std::string folder;                 // face type name and a backslash
  std::string source;
  std::string englishName, prefix, keyword;
  std::string path;                   // sub-folder of the pictures
  bool spread = false;                // SROZESUNEM: pictures 1 and 2 pushed apart
  int32_t bits = 8;
  int32_t usual = 1;
  bool withMask = false, invertedMask = false, colourMask = false;
  std::vector<std::unique_ptr<TXichtKomp>> components;  // numbered from 1
  std::vector<int32_t> snappingSlots;                    // at most 10
  std::array<int32_t, kFaceSlotCount + 1> snappingIndex{};
  std::vector<int32_t> dependents;                       // at most 50
  int32_t masterSlot = 0;
  int32_t shadowPicture = -1;         // STIN
  std::array<int32_t, 4> colourKinds{};  // BARVY: 0..11 per colour entry

  // Number 1.. of the component of exactly that name, -1 when none.
  int FindByName(std::string_view name) const;
  TXichtKomp* Component(int number) const { return components[number - 1].get(); }
};

// One entry of the draw order: which picture of which slot, with which command.
struct FaceDrawEntry {
  int32_t slot = 1;
  int32_t picture = 0;
  char command = 'C';  // 'C', 'M', 'N' or 'O'
};

// Face type: the slots, colour kinds and draw order of one face folder.
class TXichtTyp {
 public:
  // A type of the face folder name, with its slots and colour kinds made empty.
  explicit TXichtTyp(std::string name);
  virtual ~TXichtTyp() = default;
  std::string folder;  // name and a trailing backslash
  std::array<std::unique_ptr<TXichtKompKontejner>, kFaceSlotCount + 1> slots;
  std::array<std::unique_ptr<TDruhBarvy>, kFaceColourKindCount + 1> colourKinds;
  std::vector<FaceDrawEntry> drawOrder;  // at most 200
  TFaceColour defaultColour;

  // Reads the five files from the face chain: dro, dep, cmp, col, then ani when present.
  void Load();
  // Reads the same files from texts by suffix (a missing "ani" means no frames);
  // the face data writer's output reads back this way.
  void LoadTexts(const std::map<std::string, std::string>& files);
  void NactiPoradiKresleni(foundation::tsoubor& f);  // reads the draw order file
  void NactiZavislosti(foundation::tsoubor& f);      // reads the dependency file
  void NactiKomp(foundation::tsoubor& f);            // reads the component file
  void NactiBarvy(foundation::tsoubor& f);           // reads the colour file
  void NactiAnimace(foundation::tsoubor& f);         // reads the animation file
  // The face type's name: the folder without its backslash.
  std::string Name() const { return folder.substr(0, folder.size() - 1); }
};

// Decodes one part picture file into picture (path names it in errors). Converts
// 16-bit pixels to 5-5-5 when the engine runs in that format.
void DecodeFacePicture(const std::vector<uint8_t>& bytes, const std::string& path, TXichtSubKomp& picture);

// A rendered face picture: 16-bit pixels of the engine's format, their
// 0x00RRGGBB copy, and the picture's place in the still portrait.
struct FaceImage {
  int32_t width = 0, height = 0;
  int32_t x = 0, y = 0;
  std::vector<uint16_t> pixels;
  std::vector<uint32_t> rgba;
  bool Empty() const { return pixels.empty(); }
};

// The canvas a face is drawn on, and the still portrait's size.
constexpr int kFaceCanvasWidth = 160;
constexpr int kFaceCanvasHeight = 200;
constexpr int kPortraitWidth = 80;
constexpr int kPortraitHeight = 100;

// A portrait: one person's face, referring to the components of its face type.
class TXichtPortret {
 public:
  // A portrait of the face type type, no component chosen yet.
  explicit TXichtPortret(TXichtTyp* type);
  virtual ~TXichtPortret() = default;
  TXichtTyp* faceType = nullptr;                       // shared, never owned
  std::array<TXichtKomp*, kFaceSlotCount + 1> components{};
  struct Point { int32_t x = 0, y = 0; };
  std::array<Point, kFaceSlotCount + 1> positions{};    // on the 160 x 200 canvas
  std::array<std::array<TFaceColour, 4>, kFaceSlotCount + 1> colourEntries{};
  TFaceColour sideColour;
  std::string name;                                    // NAZEV
  uint8_t voice = 0;                                   // 0 none
  std::array<Point, kFaceSlotCount + 1> spreads{};      // ROZESUN
  std::array<Point, kFaceSlotCount + 1> offsets{};      // POSUN
  bool grey = false;
  bool isNew = true;                                   // false once read from text
  std::string spriteKey;
  std::array<bool, kFaceColourKindCount + 1> lockedColourKinds{};
  std::array<int32_t, kTraitCount + 1> weights{0, 50, 50, 50, 50, 50};

  // --- The generator's state (face_portrait.cpp) ---
  struct Box { int32_t left = 0, top = 0, right = 0, bottom = 0; };
  Box clipRect;
  bool clipOn = false;
  FaceImage still;                                     // 80 x 100
  std::array<std::array<FaceImage, 5>, 3> upperFrames; // [eyebrows][eyes]
  std::array<FaceImage, 5> lowerFrames;                // [mouth]
  int32_t eyebrowsFrame = 0, eyesFrame = 0, mouthFrame = 0;
  Box upperBox, lowerBox;
  std::array<TXichtKomp*, kFaceSlotCount + 1> savedComponents{};
  bool animationsReady = false;
  std::vector<uint16_t> canvas;                        // 160 x 200 while drawing
  std::array<uint16_t, 256> ramps{};                   // 4 ramps of 64 shades
  std::vector<uint8_t> mask = std::vector<uint8_t>(kFaceCanvasWidth * kFaceCanvasHeight);
  bool maskInverted = false;

  // Loads the pictures of the 14 chosen components.
  void LoadPictures();
  // Loads the pictures of the talking frames of the 14 chosen components.
  void LoadAnimationPictures();
  // Places the slots from their carriers' snapping points, then the sprite key.
  void ComputePositions();
  // Renders the 80 x 100 still portrait (the pictures must be loaded).
  void GenerujPortret();
  // Renders the 5 mouth frames and the 3 x 5 eyebrow and eye frames.
  void GenerateAnimations();
  // Draws every draw-order entry on the canvas; clip limits it to the clip box.
  void PripravPortret(bool clip);
  // Draws picture of slot by the draw-order command.
  void DrawPart(int slot, int picture, char command, bool drawable);
  // The hair component's DRUH and SIG, then the beard's SIG.
  void MakeSpriteKey();
  // Shade 0..63 of the first hair colour, red in the low byte.
  uint32_t KindColourShade(int level) const;
  // Shade 0..63 of the first skin colour, red in the low byte.
  uint32_t PartColourShade(int level) const;
  // Frees the canvas.
  void ReleaseWorkLayer();

  // --- Choices (face_choices.cpp) ---
  // A copy of the portrait's choices, colours, name and voice, without images.
  std::unique_ptr<TXichtPortret> Clone() const;
  // The side colour, also colour entry 4 of the clothes.
  void SetSideColour(uint32_t colour);
  // Colour and highlight of entry k counted from the hair slot; 21 the side colour.
  void SetColourEntry(uint32_t colour, int32_t highlight, int k);
  void ResetWeights();                         // every trait weight 50
  void SetNationWeights(int nation);           // the nation's trait 100, the others 0
  int PickComponentPlain(int slot);            // by frequency, on the face stream
  int PickComponentWeighted(int slot);         // by frequency and traits
  int PickClothes(std::string_view text);      // clothes whose name holds text, stream 21
  void SelectComponentByName(int slot, std::string_view name);
  void RandomizeComponents();                  // a weighted pick for slots 1..14
  void SetClothesForClass(std::string_view abbreviation);
  void PickColour(int kind);                   // a weighted pick of the kind's colour
  void ApplyColours();                         // chosen colours into the entries
  void RandomizeColours();                     // a pick for kinds 1..11, then applied

  // Reads one portrait block; without checkHead the caller has read "PORTRET".
  void ReadPortrait(foundation::tsoubor& f, bool checkHead);
  // Writes the portrait block, one statement a line.
  void WritePortrait(foundation::tsoubor& f) const;
};

// Gallery: the portraits of one gallery file.
class TXichtGallery {
 public:
  TXichtGallery(std::string path, std::string name) : filePath(std::move(path)), galleryName(std::move(name)) {}
  virtual ~TXichtGallery() = default;
  bool failed = false;
  std::string errorText;
  std::vector<std::unique_ptr<TXichtPortret>> portraits;  // numbered from 1, at most 200
  bool loaded = false;
  std::string filePath, galleryName;

  // Reads the gallery file from the data chain.
  void Load();
  // Reads the gallery text of an open reader.
  void Read(foundation::tsoubor& f);
};

// The face module's owner record: the cached face types and the last error.
struct TFaceDataState {
  std::map<std::string, std::unique_ptr<TXichtTyp>, std::less<>> faceTypes;
  std::vector<std::unique_ptr<TXichtGallery>> galleries;  // in load order
  std::string lastFaceTypeError;
};
extern TFaceDataState FaceDataState;

// The cached face type "male", "female" or "ape" (exact), loaded on first use;
// nullptr for any other name, with the last face-type error set.
TXichtTyp* GetFaceType(std::string_view name);
// Frees the cached face types.
void FreeFaceTypes();

// --- Random and gallery faces (face_choices.cpp) ---
// The loaded gallery of exactly that name, or nullptr.
TXichtGallery* find_gallery(std::string_view name);
// The gallery of that name, loaded from "Gallery\<name>.xgl" on first request
// (kept in the list also when its load failed).
TXichtGallery* GetFaceGallery(std::string_view name);
// A new random portrait; sex 1..3, class 1..99, interface type 0..9.
std::unique_ptr<TXichtPortret> random_face(int sex, int nation, int humanClass, uint32_t sideColour,
                                           bool important, int uiType);
// A copy of portrait number of the gallery dressed for the person, or nullptr.
std::unique_ptr<TXichtPortret> gallery_face(std::string_view galleryName, int number, int nation, int humanClass,
                                            uint32_t sideColour, bool important, int uiType);
// The background of the interface nation ("br" added for important persons).
void SetFaceBackground(TXichtPortret* portrait, bool important, int uiType, bool reload);
// The foreground of creature classes, by the interface nation.
void SetFaceForeground(TXichtPortret* portrait, int humanClass, int uiType, bool reload);

}  // namespace screens
