// UIDlg<nation>.txt: the template reader over any text, and the round trip: the
// templates read (also those before a damaged block) are written again, read back
// and compared element by element.
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "toolkit/interface_templates.h"

namespace {

constexpr const char* kTarget = "ui_templates";

void Run(std::span<const uint8_t> input) {
  std::vector<toolkit::TUITemplate> first;
  try {
    toolkit::LoadUIDlgTemplatesFromText(first, fuzz::AsText(input), "UIDlgAmer.txt");
  } catch (const foundation::EQuelError&) {
    // The templates before the damage stay in the list and go round too.
  }
  const std::string written = toolkit::WriteUIDlgTemplates(first);
  std::vector<toolkit::TUITemplate> again;
  fuzz::ReadsBack(kTarget, [&] { toolkit::LoadUIDlgTemplatesFromText(again, written, "UIDlgAmer.txt (written)"); });
  if (again != first) fuzz::RoundTripFails(kTarget, "the templates read back differently");
}

toolkit::OElement Element(const char* kind, const char* name, int32_t x, int32_t y) {
  toolkit::OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  return e;
}

// Every kind once, with each flag its kind takes.
std::vector<toolkit::TUITemplate> EveryKind() {
  toolkit::TUITemplate t{"1024_Every kind", {}};
  auto add = [&t](toolkit::OElement e) -> toolkit::OElement& { return t.elements.emplace_back(std::move(e)); };
  toolkit::OElement& flow = add(Element("FrameFlow", "frame", 0, 0));
  flow.CountX = 4096, flow.CountY = 3, flow.Style = "Dialog", flow.NoCenter = 1;
  add(Element("Frame", "inner", 10, 10)).Style = "List";
  toolkit::OElement& buttons = add(Element("ButtonFlow", "ok", -5, 300));
  buttons.CountX = 2, buttons.Style = "Button", buttons.TextStyle = "Button text", buttons.NotEnabled = 1;
  toolkit::OElement& button = add(Element("Button", "cancel", 200, 300));
  button.Style = "Button", button.TextStyle = "Button text", button.NotVisible = 1;
  toolkit::OElement& bar = add(Element("Scrollbar", "", 2147483647, -2147483647 - 1));
  bar.CountX = 0, bar.Style = "Scroll";
  add(Element("Checkbox", "sound", 20, 200)).Style = "1024_check";
  add(Element("Combobox", "speed", 20, 240)).Style = "Combo";
  toolkit::OElement& area = add(Element("Area", "click", 0, 0));
  area.Width = 16384, area.Height = 0, area.TextStyle = "Button text";
  toolkit::OElement& text = add(Element("Text", "title", 8, 8));
  text.Width = 300, text.Height = 20, text.TextStyle = "Title \"text\"";
  return {t, {"", {}}, {"Tree", {Element("Scrollbar", "vertical", 0, 0)}}};
}

std::vector<fuzz::Seed> Seeds() {
  const std::string every = toolkit::WriteUIDlgTemplates(EveryKind());
  return {
      {"demo_UIDlgAmer.txt", fuzz::DemoSkinFile("Interface\\UIDlgAmer.txt")},
      {"every_kind.txt", fuzz::TextBytes(every)},
      {"ends_in_a_template.txt", fuzz::TextBytes(every.substr(0, every.size() / 2))},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(ui_templates, &Run, &Seeds);
