// The skills-up screen (TSkillsUp): after a campaign mission every listed
// character gets the same reward, and the player chooses for each which skill
// gets it whole (the other three get a quarter each). The face panel's bars and
// the info panel in skills mode preview the levels; the reward itself is given
// by the caller once the screen closes.
//
// The window is laid out from the template "<640|800|1024>_TeamSkillsUp".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

class TFacePanel;
class TInfo;

inline constexpr int32_t kSkillsUpOk = 485;

class TSkillsUp : public toolkit::TDXForm {
 public:
  TSkillsUp(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"SkillsUpForm") {}
  int32_t LayoutStamp = -1;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  TFacePanel* Panel = nullptr;
  toolkit::TDXLabel *Caption = nullptr, *Explanation = nullptr, *HintLabel = nullptr;
  int32_t Current = -1;  // the current entry's index in the panel, -1 none
  TInfo* Info = nullptr;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;

  void ClearSkills();
  void AddPerson(int32_t object, int32_t amount);
  void SelectEntry(int32_t index);
  void ChooseSkill(int32_t k);
  void MarkSkillButtons(int32_t k);
  // The chosen skill of the object's first entry; 0 for none.
  int32_t ChosenSkillOf(int32_t object) const;

 private:
  void Layout();
};

// The explanation's number: the amount (stored experience) times 1.75, rounded,
// in displayed points.
int64_t RewardShownAmount(int32_t amount);

// Shows the screen modally for the persons with the amount each gains; per
// person the skill 1..4 chosen (0 where there was none). Without a desktop
// nothing is shown and the answer is empty.
std::vector<int32_t> ShowSkillsUp(const std::vector<int32_t>& persons, int32_t amount);
TSkillsUp* SkillsUpScreen();
void DestroySkillsUpScreen();

}  // namespace screens
