/*
 * Fills a list box with the skirmish missions found through the data chain and remembers the
 * clicked entry in ChosenMission. FormCreate makes the controls, and each FormShow centres the
 * window and calls FillList, so the missions are looked up again whenever it is shown. Command
 * then hands Ok or Cancel on as the modal result.
 */
#include "game/skirmish_list.h"

#include <memory>

#include "foundation/archive/file_lists.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "session/mission_folders.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace game {

using namespace toolkit;

std::vector<std::string> ListSkirmishMissions() {
  // The game's chain holds only the archives until the loose mission folders
  // beside the program join it.
  session::OpenLooseMissionFolders();
  std::unique_ptr<foundation::TFileList> list;
  foundation::DataFindFiles(std::string("Missions\\") + kSkirmishFolder, "", "*", nullptr, nullptr, list);
  std::vector<std::string> names;
  if (!list) return names;
  // The test for an empty name must come first, since front() on an empty string is undefined.
  for (const foundation::TFileInfo& item : list->Items())
    if (!item.name.empty() && item.name.front() != '^') names.push_back(item.name);
  return names;
}

TSkirmish::~TSkirmish() {
  FreeControl(CancelButton);
  FreeControl(OkButton);
  FreeControl(List);
  FreeControl(Frame);
}

void TSkirmish::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Skirmish:window|wind");
  List = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"Skirmish listbox:window|Lst");
  // An index outside the list, such as -1, keeps the earlier choice.
  List->OnClick = [this](TDXControl*, int32_t index) {
    if (index >= 0 && index < List->Items.Count()) ChosenMission = foundation::WideToAnsi(List->Items.Get(index));
  };
  const auto button = [this](const char* element, int32_t caption, const char16_t* suffix, int32_t command) {
    auto* b = NewControl<TDXImageButton>(
        this, 0, 0, 0, 0, u"Skirmish:" + foundation::AnsiToWide(element) + u"|" + foundation::GetText(caption) + suffix);
    b->SetCommand(command);
    return b;
  };
  OkButton = button("load", 485, u"$1", skirmish_command::Ok);
  CancelButton = button("cancel", 486, u"$2", skirmish_command::Cancel);
  CancelButton->IsCancel = true;
}

void TSkirmish::FormShow() {
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    OElement at;
    GetTemplateElement("Skirmish", "listbox", at);
    List->Left = at.X, List->Top = at.Y;
    // The form is constructed 0 x 0 and takes the frame's size here, which has to happen before it
    // is centred below.
    SetBounds(0, 0, Frame->Width, Frame->Height);
  }
  CenterInViewArea();
  FillList();
}

void TSkirmish::FillList() {
  List->Clear();
  for (const std::string& name : ListSkirmishMissions()) List->Items.Add(foundation::AnsiToWide(name));
  // The highlighted row and ChosenMission are cleared together, so a refilled list cannot keep a
  // mission chosen that no row shows as selected.
  List->ItemIndex = -1;
  List->Resized();
  ChosenMission.clear();
  Invalidate();
}

void TSkirmish::Command(int32_t Id) {
  if (Id == skirmish_command::Ok || Id == skirmish_command::Cancel) ModalResult = Id;
}

}  // namespace game
