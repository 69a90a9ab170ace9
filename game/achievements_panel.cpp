/*
 * Shows the manager's entries as text lines in a framed list. FormCreate makes the controls
 * without a size or place, and FormShow lays them out and refills the list at each showing, so
 * unlocks made in between appear.
 */
#include "game/achievements_panel.h"

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "game/game_shell_state.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace game {

using namespace toolkit;

namespace {

// The list sits this far below its place in the "ach" template, under the
// panel's head.
constexpr int32_t kListBelowPlace = 86;

}  // namespace

bool NewMenuStyle() { return foundation::DataChain.modActive && foundation::DataChain.modIni.NewMainMenu; }

TAchievements::~TAchievements() {
  FreeControl(List);
  FreeControl(Frame);
}

void TAchievements::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"ach:window|wind");
  List = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"ach listbox:window|Lst");
}

void TAchievements::FormShow() {
  // The layout is redone only when the interface type has changed; the initial -1 brings it about
  // at the first showing.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    OElement at;
    GetTemplateElement("ach", "listbox", at);
    List->Left = at.X, List->Top = at.Y + kListBelowPlace;
    SetBounds(0, 0, Frame->Width, Frame->Height);
  }
  CenterInViewArea();
  // The shift must follow the centring, which sets the position anew.
  if (NewMenuStyle()) Left += kMenuPanelShift;
  FillList();
}

void TAchievements::FillList() {
  List->Clear();
  // Without a manager the list stays empty.
  if (const TAchManager* manager = GameShellState.achievements.manager.get())
    for (const TAchievementEntry& e : manager->entries)
      List->Items.Add(foundation::AnsiToWide((e.achieved ? "+ " : "- ") + e.id));
  List->ItemIndex = -1;
  List->Resized();
  Invalidate();
}

}  // namespace game
