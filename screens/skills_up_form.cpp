/*
 * Lets the player choose one skill for each rewarded person and hands the choices back.
 * ShowSkillsUp empties the form, adds the persons, shows it modally and then reads the choices
 * from the face panel's entries, which hold them. A face click reaches SelectEntry through
 * OnSelect, and a skill button reaches ChooseSkill through Command. Both copy the current entry's
 * choice to CampaignScreensState, so the entry and that record must be changed together.
 */
#include "screens/skills_up_form.h"

#include <algorithm>
#include <cmath>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "screens/campaign_screens_state.h"
#include "screens/team_face_panel.h"
#include "screens/team_form.h"
#include "screens/team_info_panel.h"
#include "screens/team_screen_parts.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace screens {

using namespace toolkit;

namespace {

constexpr int32_t kSkillsTextCaption = 738, kSkillsTextExplanation = 741, kSkillsTextHint = 742;

}  // namespace

int64_t RewardShownAmount(int32_t amount) {
  // The factor is the chosen skill's whole amount plus a quarter for each of the other three. An
  // amount of 1001 gives 1751.75, rounded to 1752; the division by the scale then drops any
  // remainder.
  return static_cast<int64_t>(std::llround(static_cast<double>(amount) * 1.75)) / kTeamExperienceScale;
}

void TSkillsUp::FormCreate() {
  // The bounds given here are placeholders; Layout sets the real ones from the template.
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"TeamSkillsUp");
  OkButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"TeamSkillsUp:|" + foundation::GetText(kSkillsUpOk) + u"$1");
  OkButton->SetCommand(kSkillsUpOk);
  Panel = NewControl<TFacePanel>(this, 0, 0, 1, 1, u"TeamSkillsUpPanel");
  Panel->Mode = 1;
  Panel->PreviewRewards = true;
  Panel->OnSelect = [this](int32_t index) {
    // Faces selected while the form is hidden must not move Current or the shared reward.
    if (Visible) SelectEntry(index);
  };
  for (TDXLabel** label : {&Caption, &Explanation, &HintLabel}) {
    const char16_t* name = label == &Caption ? u"TeamSkillsUpCaption" : label == &Explanation ? u"TeamSkillsUpExp"
                                                                                                : u"TeamSkillsHint";
    *label = NewControl<TDXLabel>(this, 0, 0, 1, 1, name);
    (*label)->UseStyle = false;
  }
  Info = NewControl<TInfo>(this, 0, 0, 1, 1, u"TeamSkillsUpInfoPanel");
  Info->SkillsMode = true;
  LayoutStamp = -1;
}

void TSkillsUp::Layout() {
  const int32_t w = graphics::DisplayState.VirtualScreenWidth;
  // Any width other than 640 and 800 takes the 1024 template.
  const std::string t = (w == 640 ? "640_" : w == 800 ? "800_" : "1024_") + std::string("TeamSkillsUp");
  const auto element = [&t](const char* name) {
    OElement e;
    GetTemplateElement(t, name, e);
    return e;
  };
  Frame->ApplyElement(element("window"), true);
  // The form takes the frame's size, so the frame's element must be applied first, and centring
  // must wait for the final size.
  SetBounds(Left, Top, std::max(Frame->Width, 1), std::max(Frame->Height, 1));
  CenterOnScreen();
  OkButton->ApplyElement(element("ok"), true);
  const OElement people = element("people"), current = element("current");
  Panel->SetBounds(people.X, people.Y, std::max(people.Width, 1), std::max(people.Height, 1));
  Info->SetBounds(current.X, current.Y, std::max(current.Width, 1), std::max(current.Height, 1));
  Info->SkillsMode = true;
  PlaceTeamLabel(Caption, element("caption"), graphics::kTextCentre | graphics::kTextWrapWide);
  Caption->SetCaption(foundation::GetText(kSkillsTextCaption));
  PlaceTeamLabel(Explanation, element("explanation"), graphics::kTextWrapWide);
  PlaceTeamLabel(HintLabel, element("hint"), graphics::kTextWrapWide);
  // At width 800 and UIType 2 the stamp is 1600. FormShow divides it by the width and gets 2 back,
  // so the layout is kept while both stay the same.
  LayoutStamp = w * graphics::DisplayState.UIType;
}

void TSkillsUp::FormShow() {
  const int32_t width = std::max(graphics::DisplayState.VirtualScreenWidth, 1);
  if (LayoutStamp / width != graphics::DisplayState.UIType) Layout();
  Explanation->SetCaption(FillPlaces(foundation::GetText(kSkillsTextExplanation),
                                     {foundation::AnsiToWide(std::to_string(RewardShownAmount(CampaignScreensState.rewardAmount)))}));
  HintLabel->SetCaption(foundation::GetText(kSkillsTextHint));
  Info->Show();
  // This must be set before Relayout, because the panel's SelectIndex does nothing without a
  // current info panel.
  CampaignScreensState.currentInfo = Info;
  // Relayout turns -1 into 0 when the panel has entries, so a showing starts at the first face.
  Panel->CurrentIndex = -1;
  Panel->Relayout();
  for (int32_t i = 0; i < static_cast<int32_t>(Panel->Entries.size()); ++i) {
    Info->Clear();
    Info->Object = Panel->Entries[static_cast<size_t>(i)].object;
    Info->Refresh();
    SelectEntry(i);
  }
}

void TSkillsUp::ClearSkills() {
  if (Info) Info->Clear();
  Panel->Clear();
  // Clearing the panel does not call OnSelect, so the form's own index is reset here.
  Current = -1;
}

void TSkillsUp::AddPerson(int32_t object, int32_t amount) {
  const simulation::TQMHuman* p = TeamPerson(object);
  // A person left out here has no entry and so gets the answer 0 at the end.
  if (object == 0 || !p) return;
  TFaceEntry entry;
  entry.object = object;
  entry.reward = amount;
  // The skill of the person's class is the preset, so closing without a click still gives an
  // answer.
  entry.chosenSkill = simulation::class_type_of_class(p->class_);
  Panel->Add(entry);
  CampaignScreensState.rewardAmount = amount;
}

void TSkillsUp::SelectEntry(int32_t index) {
  // An index past the end is logged and then treated like -1: no current entry and no reward,
  // while the shared chosen skill stays as it was.
  if (index >= static_cast<int32_t>(Panel->Entries.size())) {
    foundation::WriteLog(1, "Skills-up screen: the current face is not in the panel");
    index = -1;
  }
  Current = index;
  if (index < 0) {
    CampaignScreensState.rewardAmount = 0;
    return;
  }
  const TFaceEntry& e = Panel->Entries[static_cast<size_t>(index)];
  CampaignScreensState.rewardAmount = e.reward;
  CampaignScreensState.chosenSkill = e.chosenSkill;
}

void TSkillsUp::ChooseSkill(int32_t k) {
  if (Current < 0 || Current >= static_cast<int32_t>(Panel->Entries.size())) return;
  Panel->Entries[static_cast<size_t>(Current)].chosenSkill = k;
  MarkSkillButtons(k);
  // The shared skill is set before the info panel refreshes. The face panel is redrawn because its
  // bars depend on the entry's choice.
  CampaignScreensState.chosenSkill = k;
  Info->Refresh();
  Panel->Invalidate();
}

void TSkillsUp::MarkSkillButtons(int32_t k) {
  for (int32_t i = 1; i <= kTeamSkills; ++i) {
    TDXImageButton* b = Info->SkillButtons[static_cast<size_t>(i - 1)];
    // The chosen skill's button shows the look of the pointer over it and takes no click.
    b->Hover = i == k;
    b->Enabled = i != k;
    b->Invalidate();
  }
}

int32_t TSkillsUp::ChosenSkillOf(int32_t object) const {
  if (object < 0) return 0;
  for (const TFaceEntry& e : Panel->Entries)
    if (e.object == object) return e.chosenSkill;
  return 0;
}

void TSkillsUp::Command(int32_t Id) {
  // The ids follow the skills in order: kChooseSkillCommand + 2 chooses skill 3.
  if (Id >= kChooseSkillCommand && Id < kChooseSkillCommand + kTeamSkills) ChooseSkill(Id - kChooseSkillCommand + 1);
  if (Id == kSkillsUpOk) ModalResult = kSkillsUpOk;
}

TSkillsUp* SkillsUpScreen() {
  TSkillsUp*& form = CampaignScreensState.skillsUp;
  // The form is made at the first request and reused afterwards; without a desktop the answer is
  // null.
  if (!form && ToolkitState.Desktop) form = NewControl<TSkillsUp>(ToolkitState.Desktop);
  return form;
}

void DestroySkillsUpScreen() { FreeControl(CampaignScreensState.skillsUp); }

std::vector<int32_t> ShowSkillsUp(const std::vector<int32_t>& persons, int32_t amount) {
  TSkillsUp* form = SkillsUpScreen();
  if (!form) return {};
  form->ClearSkills();
  for (const int32_t p : persons) form->AddPerson(p, amount);
  form->ShowModal();
  std::vector<int32_t> chosen;
  // The answers keep the order and length of the list: persons 5, 0 and 8 give three answers, the
  // middle one 0. A person listed twice gets the first entry's choice both times.
  for (const int32_t p : persons) chosen.push_back(form->ChosenSkillOf(p));
  // With no current info panel, a face panel's SelectIndex no longer reaches the one of this
  // closed form.
  CampaignScreensState.currentInfo = nullptr;
  return chosen;
}

}  // namespace screens
