/*
 * Shows and edits lobby avatars, and keeps one avatar for each player slot in step with the lobby.
 * The data starts in the session's lobby record, is copied out under its lock, and is applied to a
 * portrait that the preview control draws. In the window the part lists change only the window's
 * own portrait; the lobby hears of it when Apply sends the avatar as text. The same text goes to
 * the profile, from which SendOwnAvatar later reads it.
 */
#include "multiplayer/avatar_window.h"

#include <algorithm>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "foundation/reg_tree.h"
#include "foundation/tmutex.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/lobby_window.h"
#include "multiplayer/start_window.h"
#include "multiplayer/window_parts.h"
#include "screens/face_images.h"
#include "screens/faces/face_data.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace multiplayer {

using namespace toolkit;

namespace {

constexpr const char* kAvatar = "MultiAvatar";

// One row ties a list's template element and its caption to the portrait part it sets. The part
// number is also the index into the face type's component slots, so it does not follow the row
// order.
struct TListPlace {
  const char* element;
  const char* caption_element;
  int32_t text;
  const char16_t* fallback;
  int part;  // 0: the sex list
};
// The lists, each with the part it sets and its caption.
constexpr TListPlace kLists[12] = {
    {"face combo", "facetext", 1112, u"Face", 3},        {"neck combo", "necktext", 1102, u"Neck", 2},
    {"cheek combo", "cheektext", 1104, u"Cheeks", 4},    {"eye combo", "eyetext", 1103, u"Eyes", 5},
    {"nose combo", "nosetext", 1105, u"Nose", 6},        {"mouth combo", "mouthtext", 1106, u"Mouth", 7},
    {"ear combo", "eartext", 1107, u"Ears", 8},          {"eyebrow combo", "eyebrowtext", 1108, u"Eyebrows", 9},
    {"hair combo", "hairtext", 1109, u"Hair", 10},       {"beard combo", "beardtext", 1110, u"Beard", 11},
    {"glasses combo", "glassestext", 1111, u"Glasses", 13}, {"sex combo", "sextext", 1101, u"Sex", 0},
};
// The row of kLists with part 0. It has to move along with that row, since this index alone
// decides whether a choice goes to SexChosen or to PartChosen.
constexpr size_t kSexList = 11;

// Replaces the items of a list and picks one. A pick outside the items leaves nothing chosen and
// the text empty: with three items, 2 picks the last and 3 picks none.
void FillItems(TDXImageComboBox* combo, const std::vector<std::u16string>& items, int32_t pick) {
  combo->List->Clear();
  for (const std::u16string& item : items) combo->List->Items.Add(item);
  combo->List->Resized();
  combo->ItemIndex = pick >= 0 && pick < static_cast<int32_t>(items.size()) ? pick : -1;
  combo->SetText(combo->ItemIndex >= 0 ? items[static_cast<size_t>(combo->ItemIndex)] : u"");
}

// The lobby record of a slot (under the session's lock).
struct TSlotAvatar {
  std::string name;
  int32_t nation = 1;
  uint8_t sex = 0;
  std::array<uint8_t, kAvatarParts> parts{};
  bool own = false;
};

// Copies the record out, so that callers can build portraits without holding the lobby lock.
// Without a session, or for a slot out of range, the defaults come back: nation 1, sex 0, not the
// player's own. A nation outside 1..3 is read as 1.
TSlotAvatar SlotAvatar(int32_t slot) {
  TSlotAvatar a;
  TMulti* multi = MultiplayerModule.session.get();
  if (!multi || slot < 0 || slot >= kMaxPlayers) return a;
  foundation::TMutexLock lock(multi->lobby_mutex);
  const foundation::TMultiPlayer& p = multi->lobby.def.players[static_cast<size_t>(slot)];
  a.name = p.name;
  a.nation = p.nation >= 1 && p.nation <= 3 ? p.nation : 1;
  a.sex = p.sex;
  a.parts = multi->lobby.net[static_cast<size_t>(slot)].avatar;
  a.own = slot == multi->lobby.def.ownIndex;
  return a;
}

}  // namespace

// --- the picture ------------------------------------------------------------------

TAvatarPicture::~TAvatarPicture() = default;

// Marks the picture stale even when the pointer is the same, because the window changes its
// portrait in place. The portrait is not owned, so whoever replaces it has to call this again
// before the next draw.
void TAvatarPicture::Show(screens::TXichtPortret* shown) {
  portrait = shown;
  stale = true;
  Invalidate();
}

void TAvatarPicture::Draw() {
  if (!portrait || !graphics::DisplayState.OGL || Width <= 0 || Height <= 0) return;
  // Composing and scaling happen only after a change; other frames draw the kept surface. If
  // either step fails, stale stays set and the next draw tries again.
  if (stale || !surface_) {
    std::vector<uint32_t> rgba;
    int32_t w = 0, h = 0;
    if (!screens::ComposeTalkingFace(*portrait, pixels_, rgba, w, h)) return;
    screens::tfaceimage record;
    record.pixels = pixels_;
    record.rgba = rgba;
    record.width = w;
    record.height = h;
    if (!screens::GetScaledFaceSurface(record, std::min(Width, screens::kMostScaledFaceWidth), Height, surface_)) return;
    stale = false;
  }
  surface_->Draw(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()));
}

// --- slot avatars -----------------------------------------------------------------

bool UpdateSlotAvatar(int32_t slot) {
  if (slot < 0 || slot >= kMaxPlayers) return false;
  std::unique_ptr<TAvatarType>& avatar = MultiplayerModule.avatars[static_cast<size_t>(slot)];
  const TSlotAvatar a = SlotAvatar(slot);
  bool changed = false;
  if (!avatar) {
    avatar = std::make_unique<TAvatarType>();
    changed = true;
  }
  // The sex goes first, because the parts are applied to the portrait that belongs to it.
  if (avatar->sex != a.sex) {
    avatar->SetSex(a.sex);
    changed = true;
  }
  if (avatar->portrait && ApplyPlayerAvatar(*avatar->portrait, a.nation, a.parts)) changed = true;
  return changed;
}

void SendOwnAvatar() {
  TMulti* multi = MultiplayerModule.session.get();
  if (!multi) return;
  const auto& tree = foundation::GameTables.ProfileRegTree;
  const std::u16string settings = tree ? tree->ReadWideString(u"AVSettings", u"") : std::u16string();
  // Empty settings mean that no avatar was saved. In a saved one, a sex other than 1 is sent as 0.
  if (!settings.empty()) {
    const int32_t sex = tree->ReadInteger("AVSex", 0);
    multi->SendLobbyRequest(17, sex == 1 ? 1 : 0, Narrow(settings), 0, 0);
    return;
  }
  // The new avatar is dressed for nation 1 and is not written to the profile here; only Apply in
  // the window does that.
  TAvatarType own;
  own.SetSex(static_cast<uint8_t>(foundation::RandStream(13, 2)));
  if (!own.portrait) return;
  DressForNation(*own.portrait, 1);
  multi->SendLobbyRequest(17, own.sex, AvatarText(*own.portrait), 0, 0);
}

// --- the window -------------------------------------------------------------------

TMulti_Avatar::~TMulti_Avatar() = default;

// Makes the controls once. Those made with zero bounds get their places in FormShow, which knows
// the interface type.
void TMulti_Avatar::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiAvatar:window|wind");
  ApplyButton = TemplateButton(this, kAvatar, "apply", TextOr(avatar_command::Apply, u"OK"), u"Apply", avatar_command::Apply);
  CancelButton =
      TemplateButton(this, kAvatar, "cancel", TextOr(avatar_command::Cancel, u"Cancel"), u"Cancel", avatar_command::Cancel);
  CancelButton->IsCancel = true;
  RandomButton =
      TemplateButton(this, kAvatar, "random", TextOr(avatar_command::Random, u"Random"), u"Random", avatar_command::Random);
  Preview = NewControl<TAvatarPicture>(this, 0, 0, 0, 0, u"AvatarPreview");
  UserName = TemplateText(this, kAvatar, "username", u"MultiAvatar username", false);
  for (size_t i = 0; i < Lists.size(); ++i) {
    const std::u16string name = Wide(kLists[i].element);
    Lists[i] = NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, u"MultiAvatar combobox:combobox|" + name);
    Lists[i]->OnChange = [this, i](TDXControl*) {
      // FillLists changes the lists itself; without this test such a change could be taken for the
      // player's choice and alter the portrait halfway through the filling.
      if (Filling) return;
      if (i == kSexList) {
        SexChosen();
      } else {
        PartChosen(i);
      }
    };
    Captions[i] = TemplateText(this, kAvatar, kLists[i].caption_element, u"MultiAvatar " + Wide(kLists[i].caption_element), false);
  }
}

void TMulti_Avatar::FormShow() {
  // The layout is redone only when the interface type has changed. LastInterfaceType starts at -1
  // so that the first show lays the window out.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    OElement e;
    GetTemplateElement(kAvatar, "AvatarPreview", e);
    Preview->SetBounds(e.X, e.Y, e.Width > 0 ? e.Width : screens::kPortraitWidth,
                       e.Height > 0 ? e.Height : screens::kPortraitHeight);
    for (size_t i = 0; i < Lists.size(); ++i) {
      PlaceAt(Lists[i], kAvatar, kLists[i].element);
      Captions[i]->SetText(TextOr(kLists[i].text, kLists[i].fallback));
    }
    SetBounds(0, 0, Frame->Width, Frame->Height);
  }
  // Everything from here on is read anew at each show, which also drops choices left over from a
  // cancelled edit. Own, ShownSex and the portrait have to be set before FillLists, which reads
  // all three.
  const TSlotAvatar a = SlotAvatar(ShownSlot);
  Own = a.own;
  ShownSex = a.sex;
  UserName->SetText(Wide(a.name));
  Avatar.SetSex(ShownSex);
  if (Avatar.portrait) ApplyPlayerAvatar(*Avatar.portrait, a.nation, a.parts);
  Preview->Show(Avatar.portrait.get());
  FillLists();
  CancelButton->SetVisible(Own);
  RandomButton->SetVisible(Own);
  // For another player's avatar the apply button only closes: it stands alone, centred.
  if (ApplyLeft < 0) ApplyLeft = ApplyButton->Left;
  // Centring changes Left, which is why the laid-out value was saved first. A button 100 wide in a
  // window 400 wide is centred at 150.
  ApplyButton->SetBounds(Own ? ApplyLeft : (Width - ApplyButton->Width) / 2, ApplyButton->Top, ApplyButton->Width,
                         ApplyButton->Height);
  CenterOnScreen();
}

// Fills every list for the present portrait. The sex list keeps its two items for any slot; the
// part lists offer the component names of the portrait's face type, or nothing when the avatar is
// another player's or has no portrait.
void TMulti_Avatar::FillLists() {
  Filling = true;
  for (size_t i = 0; i < Lists.size(); ++i) {
    TDXImageComboBox* list = Lists[i];
    if (i == kSexList) {
      FillItems(list, {u"male", u"female"}, Own ? ShownSex : -1);
      if (!Own) list->SetText(u"Disabled");
    } else if (!Own || !Avatar.portrait) {
      // "Disabled" is written after FillItems, which would otherwise overwrite it with an empty
      // text.
      FillItems(list, {}, -1);
      list->SetText(u"Disabled");
    } else {
      std::vector<std::u16string> names;
      const int part = kLists[i].part;
      const screens::TXichtKompKontejner* slot =
          Avatar.portrait->faceType ? Avatar.portrait->faceType->slots[static_cast<size_t>(part)].get() : nullptr;
      if (slot)
        for (const auto& c : slot->components) names.push_back(Wide(c->name));
      // Part numbers count from 1 and list rows from 0: part number 3 picks row 2, and number 0
      // picks none. PartChosen adds the 1 back.
      FillItems(list, names, PartNumber(*Avatar.portrait, part) - 1);
    }
    list->SetLocked(!Own);
  }
  Filling = false;
}

void TMulti_Avatar::PartChosen(size_t list) {
  if (!Own || !Avatar.portrait) return;
  SetPartNumber(*Avatar.portrait, kLists[list].part, Lists[list]->ItemIndex + 1);
  // The still picture, the animations and the positions belong to the former part, so they are
  // reset or worked out again before the preview is asked to redraw.
  Avatar.portrait->still = {};
  Avatar.portrait->animationsReady = false;
  Avatar.portrait->ComputePositions();
  Preview->Show(Avatar.portrait.get());
}

void TMulti_Avatar::SexChosen() {
  if (!Own) return;
  // The rows are the sex values themselves, 0 male and 1 female; no chosen row counts as 0.
  ShownSex = static_cast<uint8_t>(std::max(0, Lists[kSexList]->ItemIndex));
  Avatar.SetSex(ShownSex);
  if (Avatar.portrait) DressForNation(*Avatar.portrait, SlotAvatar(ShownSlot).nation);
  // A change of sex changes the portrait, so the names and picks of all part lists are taken from
  // it again.
  FillLists();
  Preview->Show(Avatar.portrait.get());
}

void TMulti_Avatar::Command(int32_t Id) {
  if (Id == avatar_command::Apply) {
    // Another player's avatar skips the sending and saving, and the window just closes.
    if (Own && Avatar.portrait && MultiplayerModule.session) {
      const std::string text = AvatarText(*Avatar.portrait);
      MultiplayerModule.session->SendLobbyRequest(17, ShownSex, text, 0, 0);
      if (const auto& tree = foundation::GameTables.ProfileRegTree) {
        tree->WriteInteger("AVSex", ShownSex);
        tree->WriteWideString(u"AVSettings", Wide(text));
      }
    }
    Hide();
  } else if (Id == avatar_command::Cancel) {
    Hide();
  } else if (Id == avatar_command::Random && Own && Avatar.portrait) {
    RandomAvatarParts(*Avatar.portrait);
    FillLists();
    Preview->Show(Avatar.portrait.get());
  }
}

void ShowAvatarWindow(int32_t slot) {
  TMulti_Avatar*& window = MultiplayerModule.avatar_window;
  if (window == nullptr) window = NewControl<TMulti_Avatar>(ToolkitState.Desktop);
  // The slot is set before Show, because FormShow reads it. An open window is hidden first, so
  // that it is shown afresh for the new slot.
  window->ShownSlot = slot;
  if (window->Visible) window->Hide();
  window->Show();
}

}  // namespace multiplayer
