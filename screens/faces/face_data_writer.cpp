/*
 * Turns a face type, a pixel array or a list of portraits into file contents held in memory. The
 * text forms all pass through WriteText, which lends a token writer to a lambda and returns what
 * was written. They are nested blocks of keyword lines, each block closed by its own END_OF_ line:
 * slots hold components, and colour kinds hold colours. Slots, pictures, traits and colour kinds
 * are counted from 1, so element 0 of those arrays is not written. Pictures are plain bytes and
 * bypass the token writer.
 */
#include "screens/faces/face_data_writer.h"

#include <stdio.h>

#include <cstdlib>
#include <functional>

#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"

namespace screens {

namespace {

using foundation::tsoubor;

// The text that write puts through a token writer.
std::string WriteText(const std::function<void(tsoubor&)>& write) {
  char* buffer = nullptr;
  size_t length = 0;
  {
    // The buffer and length are dependable only once the stream has been flushed or closed, so the
    // text is copied after soubor_close. The stream allocates the buffer with malloc, which is why
    // it is released with free.
    tsoubor f;
    f.out = open_memstream(&buffer, &length);
    if (!f.out) throw foundation::EInOutError("Cannot open a memory stream");
    write(f);
    foundation::soubor_close(f);
  }
  std::string text(buffer, length);
  std::free(buffer);
  return text;
}

void Line(tsoubor& f, std::initializer_list<std::string> tokens) {
  for (const std::string& t : tokens) foundation::soubor_write_token(f, t);
  foundation::soubor_writeln(f);
}

std::string Int(int64_t n) { return std::to_string(n); }

void WriteComponent(tsoubor& f, const TXichtKomp& k) {
  Line(f, {"COMP", k.name});
  foundation::soubor_indent(f, 2);
  if (!k.source.empty()) Line(f, {"SOURCE", k.source});
  if (k.animationFrame) Line(f, {"ANIMACE"});
  // The number is written with each picture because gaps are allowed: a component with only
  // pictures 1 and 3 gives PICFILE 1 and PICFILE 3, each followed by its own REF line.
  for (int i = 1; i <= 4; ++i) {
    if (!k.pictures[i]) continue;
    Line(f, {"PICFILE", Int(i), k.pictures[i]->fileName});
    Line(f, {"REF", Int(i), Int(k.pictures[i]->refX), Int(k.pictures[i]->refY)});
    if (k.pictures[i]->crop) Line(f, {"OREZAT", Int(i)});
  }
  Line(f, {"CETNOST", Int(k.CETNOST)});
  Line(f, {"DRUH", Int(k.DRUH)});
  if (!k.SIG.empty()) Line(f, {"SIG", k.SIG});
  for (int i = 1; i <= kTraitCount; ++i) Line(f, {"VL", Int(i), Int(k.traits[i])});
  if (!k.snappingPoints.empty()) {
    // The count goes first, then one line per point. Their order matters, since the portrait
    // generator pairs the nth point with the nth slot in the slot's own BODY line.
    Line(f, {"BODY", Int(static_cast<int64_t>(k.snappingPoints.size()))});
    for (const FaceSnappingPoint& p : k.snappingPoints) {
      for (int32_t v : p) foundation::soubor_write_int(f, v);
      foundation::soubor_writeln(f);
    }
  }
  foundation::soubor_unindent(f, 2);
  Line(f, {"END_OF_COMP"});
}

void WriteSlot(tsoubor& f, const TXichtKompKontejner& c) {
  Line(f, {"TYP", c.keyword});
  foundation::soubor_indent(f, 2);
  if (!c.path.empty()) Line(f, {"PATH", c.path});
  if (!c.source.empty()) Line(f, {"SOURCE", c.source});
  Line(f, {"BITS", Int(c.bits)});
  Line(f, {"USUAL", Int(c.usual)});
  // Flags are written by presence alone: a set flag gives a bare keyword, a clear one gives no
  // line.
  if (c.withMask) Line(f, {"SMASKOU"});
  if (c.invertedMask) Line(f, {"INVMSK"});
  if (c.colourMask) Line(f, {"SCOLMASKOU"});
  if (c.spread) Line(f, {"SROZESUNEM"});
  Line(f, {"BARVY", Int(c.colourKinds[0]), Int(c.colourKinds[1]), Int(c.colourKinds[2]), Int(c.colourKinds[3])});
  // -1 means the slot has no shadow picture; any other value is written.
  if (c.shadowPicture != -1) Line(f, {"STIN", Int(c.shadowPicture)});
  // Unlike a component's BODY, this one keeps the count and the slot keywords on a single line.
  // With two keywords, a component's first point places the first named slot and its second point
  // the other.
  if (!c.snappingSlots.empty()) {
    foundation::soubor_write_token(f, "BODY");
    foundation::soubor_write_int(f, static_cast<int64_t>(c.snappingSlots.size()));
    for (int32_t slot : c.snappingSlots) foundation::soubor_write_token(f, FaceSlot(slot).keyword);
    foundation::soubor_writeln(f);
  }
  for (const auto& k : c.components) WriteComponent(f, *k);
  foundation::soubor_unindent(f, 2);
  Line(f, {"END_OF_TYP"});
}

void WriteColour(tsoubor& f, const TFaceColour& colour) {
  foundation::soubor_write_token(f, "COLOR");
  // The mask drops the top byte so that six digits hold the value. Red is the low byte, so pure
  // red is 0000FF.
  foundation::soubor_write_hex(f, colour.colour & 0xFFFFFF, 6);
  foundation::soubor_writeln(f);
  foundation::soubor_indent(f, 2);
  Line(f, {"KONT", Int(colour.KONT)});
  Line(f, {"CETN", Int(colour.CETN)});
  for (int i = 1; i <= kTraitCount; ++i) Line(f, {"VL", Int(i), Int(colour.traits[i])});
  foundation::soubor_unindent(f, 2);
  Line(f, {"END_OF_COLOR"});
}

}  // namespace

std::map<std::string, std::string> WriteFaceTypeFiles(const TXichtTyp& type) {
  std::map<std::string, std::string> files;
  files["dro"] = WriteText([&](tsoubor& f) {
    Line(f, {"DRAWORDER"});
    for (const FaceDrawEntry& e : type.drawOrder)
      Line(f, {std::string(1, e.command), FaceSlot(e.slot).keyword, Int(e.picture)});
    Line(f, {"END_OF_DRAWORDER"});
  });
  files["dep"] = WriteText([&](tsoubor& f) {
    Line(f, {"DEPENDENCIES"});
    // One line per pair: a slot with two dependents gives two lines, and one without any gives
    // none.
    for (int slot = 1; slot <= kFaceSlotCount; ++slot)
      for (int32_t dependent : type.slots[slot]->dependents)
        Line(f, {FaceSlot(slot).keyword, FaceSlot(dependent).keyword});
    Line(f, {"END_OF_DEPENDENCIES"});
  });
  files["cmp"] = WriteText([&](tsoubor& f) {
    Line(f, {"COMPONENTS"});
    for (int slot = 1; slot <= kFaceSlotCount; ++slot) WriteSlot(f, *type.slots[slot]);
    Line(f, {"END_OF_COMPONENTS"});
  });
  files["col"] = WriteText([&](tsoubor& f) {
    Line(f, {"COLORS"});
    for (int k = 1; k <= kFaceColourKindCount; ++k) {
      const TDruhBarvy& kind = *type.colourKinds[k];
      Line(f, {"COLOR_TYPE", Int(k), kind.name});
      // The count comes from the vector itself, so it matches the number of COLOR blocks that
      // follow.
      Line(f, {"COUNT", Int(static_cast<int64_t>(kind.colours.size())), Int(kind.chosen), Int(kind.secondCount)});
      for (const TFaceColour& colour : kind.colours) WriteColour(f, colour);
      Line(f, {"END_OF_COLOR_TYPE"});
    }
    Line(f, {"END_OF_COLORS"});
  });
  bool animated = false;
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    for (const auto& k : type.slots[slot]->components)
      for (int n = 1; n <= 4; ++n) animated = animated || k->frames[n];
  if (animated) {
    files["ani"] = WriteText([&](tsoubor& f) {
      Line(f, {"ANIMACE"});
      // Every slot gets its TYP block even when nothing is animated in it, while a component
      // without frames is skipped inside the block.
      for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
        Line(f, {"TYP", FaceSlot(slot).keyword});
        for (const auto& k : type.slots[slot]->components) {
          bool any = false;
          for (int n = 1; n <= 4; ++n) any = any || k->frames[n];
          if (!any) continue;
          Line(f, {"COMP", k->name});
          for (int n = 1; n <= 4; ++n)
            if (k->frames[n]) Line(f, {"ANIM", Int(n), k->frames[n]->name});
          Line(f, {"END_OF_COMP"});
        }
        Line(f, {"END_OF_TYP"});
      }
      Line(f, {"END_OF_ANIMACE"});
    });
  }
  return files;
}

std::vector<uint8_t> WriteFacePicture(uint8_t bitsPerPixel, uint16_t width, uint16_t height,
                                      const std::vector<uint16_t>& pixels) {
  // Width and height go low byte first: 300 is 0x012C and becomes 2C 01. The caller must pass
  // width times height pixels, as the count is not checked against the header.
  std::vector<uint8_t> bytes{bitsPerPixel, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
  for (uint16_t p : pixels) {
    bytes.push_back(static_cast<uint8_t>(p));
    // At any depth but 16 only the low byte of a pixel is kept; at 16 bits 0x07E0 becomes E0 07.
    if (bitsPerPixel == 16) bytes.push_back(static_cast<uint8_t>(p >> 8));
  }
  return bytes;
}

std::string WriteGalleryFile(const std::vector<const TXichtPortret*>& portraits) {
  return WriteText([&](tsoubor& f) {
    Line(f, {"GALLERY"});
    // Each portrait writes its own block, so the pointers must not be null; they are used only
    // during the call.
    for (const TXichtPortret* p : portraits) p->WritePortrait(f);
    Line(f, {"END_OF_GALLERY"});
    Line(f, {"END"});
  });
}

}  // namespace screens
