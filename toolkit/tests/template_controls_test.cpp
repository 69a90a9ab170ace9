// The template-skinned controls on the demo skin's American templates (without
// pictures; the sizes come from its size list): naming, buttons with their
// looks and click sound, scroll bars, check boxes, list boxes, combo boxes and
// edits with masks, undo, paste and filters.
#include <gtest/gtest.h>

#include "foundation/archive/language_setup.h"
#include "platform/clipboard.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/tests/toolkit_fixture.h"
#include "foundation/process_helpers.h"
#include "toolkit/desktop.h"

namespace toolkit::testing {
namespace {

namespace wm = platform::wm;
namespace mk = platform::mk;

// Names such as kDialog + ":edit|" bind a control to an element of this template, which gives its
// place and size; hence the zeros passed to MakeControl.
const std::u16string kDialog = u"1024_Demo dialog";

// The base SetUp asks WantTemplates and WantFont before it makes the desktop, so templates and
// font are loaded before a control is created.
class TemplateControls : public FormTest {
 protected:
  bool WantTemplates() const override { return true; }
  bool WantFont() const override { return true; }
  void TearDown() override {
    // The flag is process state that one of the edit tests sets; clearing it here, rather than in
    // the test, also holds when that test ends early.
    foundation::ProcessState.isJapanese = false;
    FormTest::TearDown();
  }
  // Whether every part of a look is shown.
  static bool Shown(const std::string& key) {
    // An unknown key and one without parts count as not shown, so a false result does not tell a
    // hidden look from one that was never built. A part is judged by the controls it has; one with
    // neither picture nor text does not hide the look.
    const std::vector<TImg>* parts = FrameParts(key);
    if (!parts || parts->empty()) return false;
    for (const TImg& p : *parts)
      if ((p.ImageCtl && !p.ImageCtl->Visible) || (p.TextCtl && !p.TextCtl->Visible)) return false;
    return true;
  }
};

TEST(TemplateNames, SplitAtTheFirstColonBarAndDollar) {
  struct Case {
    std::u16string name;
    bool withCaption;
    std::string templ, element;
    std::u16string caption;
    std::string suffix;
    char16_t hotKey;
  } cases[] = {
      {u"T:Ok|&Ok$1", true, "T", "Ok", u"&Ok", "1", u'#'},
      {u"T:Ok|Sa|ve", true, "T", "Ok", u"Sa|ve", "", u'V'},
      {u"T:Ok", true, "T", "Ok", u"", "", u'#'},
      {u"Just a template", true, "Just a template", "", u"", "", u'#'},
      {u"Tree:|ImageVsc", false, "Tree", "", u"", "ImageVsc", u'#'},
      {u"T:list|a$b", false, "T", "list", u"", "a$b", u'#'},
  };
  for (const Case& c : cases) {
    // With a caption, "T:Ok|Sa|ve" splits at the first bar into the caption "Sa|ve", whose own bar
    // marks V as the hot key. Without one the whole rest becomes the suffix, so "a$b" keeps its
    // dollar sign. A result of '#' means no hot key; '&' marks none.
    const TTemplateBinding b = ParseTemplateName(c.name, c.withCaption);
    EXPECT_EQ(b.Template, c.templ);
    EXPECT_EQ(b.Element, c.element);
    EXPECT_EQ(b.Caption, c.caption);
    EXPECT_EQ(b.Suffix, c.suffix);
    EXPECT_EQ(TemplateHotKey(b.Caption), c.hotKey);
  }
}

TEST_F(TemplateControls, AButtonClicksOnceWithItsSoundWhenReleasedInsideAndShowsItsLooks) {
  // The caption is "|OK", so O is the hot key, and the suffix "a" ends the look keys below.
  auto button = MakeControl<TDXImageButton>(form_.get(), 0, 0, 0, 0, kDialog + u":ok||OK$a");
  button->SetCommand(5);
  EXPECT_EQ((std::array<int32_t, 4>{button->Left, button->Top, button->Width, button->Height}),
            (std::array<int32_t, 4>{88, 272, 80, 24}));
  EXPECT_EQ(button->HotKey, u'O');
  std::vector<std::string> sounds;
  ToolkitHooks.play_interface_sound = [&](std::string_view s) { sounds.emplace_back(s); };
  const std::string normal = "1024_Demo dialog button a", click = "1024_Demo dialog button click a",
                    disabled = "1024_Demo dialog button disable a";
  EXPECT_TRUE(Shown(normal));
  EXPECT_FALSE(Shown(click));

  Mouse(wm::MouseMove, 100, 280);
  Mouse(wm::LButtonDown, 100, 280, mk::LButton);
  Paint();
  EXPECT_TRUE(Shown(click));
  EXPECT_FALSE(Shown(normal));
  // Leaving the button drops Pressed but keeps the press: coming back sets it again, and the
  // release inside gives one command and one sound.
  Mouse(wm::MouseMove, 10, 10, mk::LButton);
  EXPECT_FALSE(button->Pressed);
  Mouse(wm::MouseMove, 101, 281, mk::LButton);
  EXPECT_TRUE(button->Pressed);
  Mouse(wm::LButtonUp, 101, 281);
  EXPECT_EQ(form_->commands, std::vector<int32_t>{5});
  EXPECT_EQ(sounds, std::vector<std::string>{"Effects\\Interface\\bclick.wav"});

  Mouse(wm::LButtonDown, 100, 280, mk::LButton);
  Mouse(wm::MouseMove, 10, 10, mk::LButton);
  Mouse(wm::LButtonUp, 10, 10);
  EXPECT_EQ(form_->commands.size(), 1u) << "released outside: neither click nor sound";
  EXPECT_EQ(sounds.size(), 1u);

  button->Enabled = false;
  button->Invalidate();
  Paint();
  EXPECT_TRUE(Shown(disabled));
  button->Enabled = true;
  button->Invalidate();
  Paint();
  EXPECT_TRUE(Shown(normal)) << "enabled again, the normal look comes back";
  EXPECT_FALSE(Shown(disabled));

  EXPECT_TRUE(Key('O'));
  EXPECT_EQ(form_->commands.size(), 2u);
}

TEST_F(TemplateControls, AControlWithoutTemplateOrStyleDisablesAndHidesItself) {
  auto button = MakeControl<TDXImageButton>(form_.get(), 0, 0, 0, 0, u"No such template:ok|x");
  EXPECT_FALSE(button->Visible);
  EXPECT_FALSE(button->Enabled);
  // The button above survives a missing template, hidden and disabled; making the combo box
  // instead lets the error out, so the caller gets no control.
  EXPECT_THROW(MakeControl<TDXImageComboBox>(form_.get(), 0, 0, 0, 0, u"No such template:speed|"),
               foundation::EQuelError);
}

TEST_F(TemplateControls, AScrollBarPlacesItsSliderAndStepsWhileItsButtonIsHeld) {
  auto bar = MakeControl<TDXImageScrollBar>(form_.get(), 0, 0, 0, 0, kDialog + u":scroll|s");
  OElement e;
  GetTemplateElement("1024_Demo dialog", "scroll", e);
  // Of the length 100 the two 16-pixel ends leave 68, and whole back tiles bring that up to 72, so
  // the bar becomes 104 high.
  bar->ApplyElement(e, 100);
  EXPECT_FALSE(bar->Horizontal) << "a small back tile is repeated along its short side";
  EXPECT_EQ(bar->TrackStart, 16);
  EXPECT_EQ(bar->Height, 16 + 72 + 16) << "the back grows to the smallest count past the length";
  // TrackEnd is a slider top, 16 pixels short of the back's end at 88. Position 5 of 10 therefore
  // puts the slider at 16 + 56 / 2 = 44 below.
  EXPECT_EQ(bar->TrackEnd, 72);
  const std::string slider = "1024_Demo dialog scroll slider s";
  EXPECT_FALSE(Shown(slider));

  bar->Max = 10;
  bar->SetPosition(5);
  Paint();
  EXPECT_TRUE(Shown(slider));
  EXPECT_EQ((*FrameParts(slider))[0].ImageCtl->Top, 44) << "halfway between TrackStart and TrackEnd";

  int changes = 0;
  bar->OnChange = [&](TDXControl*) { ++changes; };
  bar->Step = 2;
  // The press moves by one although Step is 2, and each repeated move by Step: 5, 6, 8, 10. The
  // button's looks change in the events themselves, as no paint comes between.
  Mouse(wm::LButtonDown, 5, 95, mk::LButton);  // the down button
  EXPECT_EQ(bar->Position, 6);
  EXPECT_EQ(ToolkitState.MouseRepeatInterval, 50);
  EXPECT_TRUE(Shown("1024_Demo dialog scroll db click s"));
  Mouse(wm::MouseMove, 5, 95, mk::LButton);
  Mouse(wm::MouseMove, 5, 95, mk::LButton);
  EXPECT_EQ(bar->Position, 10);
  Mouse(wm::LButtonUp, 5, 95);
  EXPECT_FALSE(Shown("1024_Demo dialog scroll db click s"));
  EXPECT_TRUE(Shown("1024_Demo dialog scroll db s"));
  EXPECT_EQ(ToolkitState.MouseRepeatInterval, 0);
  EXPECT_EQ(changes, 3);

  bar->Command = 4;  // a page up from the help viewer's keys
  bar->Tick();
  EXPECT_EQ(bar->Position, 10) << "a track longer than the range leaves the position";
  // Tick carries out a waiting Command and resets it to -1, so one command acts once; here it
  // takes Step off, 10 - 2 = 8.
  bar->Command = 2;
  bar->Tick();
  EXPECT_EQ(bar->Position, 8);
  EXPECT_EQ(bar->Command, -1);

  bar->Max = 0;
  bar->SetPosition(0);
  Paint();
  EXPECT_FALSE(Shown(slider)) << "no range: no slider";
}

TEST_F(TemplateControls, ACheckBoxIsOneAndAHalfBoxesPlusItsLabelWide) {
  auto box = MakeControl<TDXImageCheckbox>(form_.get(), 0, 0, 0, 0, kDialog + u":sound|", u"", u"");
  EXPECT_EQ(box->Width, 16) << "without a caption, the box";
  // The plain pointer belongs to the test, which frees it at the end. Both boxes bind to the same
  // element and so lie at the same place; the click reaches this one, made later.
  TDXImageCheckbox* captioned = NewImageCheckbox(form_.get(), 0, 0, 0, 0, kDialog + u":sound|", u"Sound", u"$2");
  EXPECT_EQ(captioned->Width, 24 + 5 * 7);
  EXPECT_EQ(captioned->Label->Left, 24);
  EXPECT_EQ((std::pair{captioned->Left, captioned->Top}), (std::pair{200, 160}));
  int changes = 0;
  captioned->OnChange = [&](TDXControl*) { ++changes; };
  Click(205, 165);
  EXPECT_TRUE(captioned->Checked);
  EXPECT_EQ(changes, 1);
  Paint();
  EXPECT_TRUE(Shown("1024_Demo dialog check on 2"));
  EXPECT_FALSE(Shown("1024_Demo dialog check 2"));
  captioned->Enabled = false;
  captioned->SetChecked(true);  // renews the look though the value stays
  Paint();
  EXPECT_TRUE(Shown("1024_Demo dialog check disable on 2"));
  EXPECT_EQ(changes, 1);
  captioned->Free();
}

TEST_F(TemplateControls, AListShowsItsItemsOnItsLinesAndSelectsByRowKeysAndLetters) {
  auto list = MakeControl<TDXImageListBox>(form_.get(), 0, 0, 0, 0, kDialog + u":names|");
  EXPECT_EQ(list->VisibleLines, 5) << "80 pixels of lines at 13 + 2";
  ASSERT_EQ(list->LineTexts.size(), 5u);
  for (const char16_t* s : {u"Alpha", u"#C255Bravo", u"Charlie"}) list->Items.Add(s);
  list->UpdateScroll();
  EXPECT_EQ((std::pair{list->ScrollBar->Min, list->ScrollBar->Max}), (std::pair{0, 0}));
  std::vector<int32_t> rows;
  list->OnChange = [&](TDXControl*, int32_t row) { rows.push_back(row); };
  Paint();
  // The line keeps the markup in its text, while GetSelectedText below returns the item without
  // it.
  EXPECT_EQ(list->LineTexts[1]->Text, u"#C255Bravo");
  EXPECT_EQ(list->LineTexts[3]->Text, u"");
  EXPECT_EQ(list->LineTexts[4]->Text, u"");
  EXPECT_EQ(list->LineTexts[0]->BackColour, GetNamedColor("Listbox back")) << "the selected line";
  EXPECT_EQ(list->LineTexts[1]->BackColour, -1);

  // A click on the second line: the list at (24, 44), its lines from y 8.
  Click(30, 44 + 8 + 15 + 3);
  // The click is 70 - 44 - 8 = 18 pixels into the lines, and 18 / 15 gives row 1.
  EXPECT_EQ(list->ItemIndex, 1);
  EXPECT_EQ(ToolkitState.FocusedControl, list.get());
  EXPECT_EQ(list->GetSelectedText(), u"Bravo");
  // With TypeSelect a letter selects an item that starts with it, whatever its case: 'c' finds
  // Charlie.
  list->TypeSelect = true;
  EXPECT_TRUE(Key('c'));
  EXPECT_EQ(list->ItemIndex, 2);
  Key(0x24);
  EXPECT_EQ(list->ItemIndex, 0);
  EXPECT_EQ(rows, (std::vector<int32_t>{1, 2, 0}));
  int escapes = 0;
  list->OnEscape = [&](TDXControl*, int32_t) { ++escapes; };
  EXPECT_TRUE(Key(27));
  EXPECT_EQ(escapes, 1);

  for (int i = 0; i < 10; ++i) list->Items.Add(u"more");
  Key(0x23);
  EXPECT_EQ(list->ItemIndex, 12);
  EXPECT_EQ(list->TopIndex, 8);
  EXPECT_EQ(list->ScrollBar->Max, 8);
  list->Clear();
  EXPECT_EQ(list->ItemIndex, -1);
  EXPECT_EQ(list->GetSelectedText(), u"");
}

TEST_F(TemplateControls, AServerListMarksLockedAndDedicatedLinesAndColoursThePing) {
  auto list = MakeControl<TDXImageListBox>(form_.get(), 0, 0, 0, 0, kDialog + u":names|");
  // The list is given addresses, and the hook reads through them at paint time, so the rows are
  // static and outlive the list.
  static int rows[3] = {0, 1, 2};
  for (int& r : rows) list->Items.AddObject(u"server", &r);
  list->ServerList = true;
  ToolkitHooks.server_list_item = [](void* data, TServerListItem& item) {
    const int row = *static_cast<int*>(data);
    // Rows 0, 1 and 2 get pings of 0, 250 and 500: three different colours below, without fixing
    // the limits between them. The fourth line has no item, so its panel stays hidden.
    item = {row == 0, row == 1, row * 250};
    return true;
  };
  Paint();
  EXPECT_TRUE(list->LockIcons[0]->Visible);
  EXPECT_FALSE(list->LockIcons[1]->Visible);
  EXPECT_TRUE(list->DedicatedIcons[1]->Visible);
  EXPECT_EQ(list->PingPanels[0]->Colour, (20 << 16) | (163 << 8) | 102);
  EXPECT_EQ(list->PingPanels[1]->Colour, (18 << 16) | (171 << 8) | 245);
  EXPECT_EQ(list->PingPanels[2]->Colour, 204);
  EXPECT_FALSE(list->PingPanels[3]->Visible);
}

TEST_F(TemplateControls, AComboDropsItsListFollowsThePointerAndPicksOnRelease) {
  auto combo = MakeControl<TDXImageComboBox>(form_.get(), 0, 0, 0, 0, kDialog + u":speed|");
  for (const char16_t* s : {u"Slow", u"Normal", u"Fast"}) combo->List->Items.Add(s);
  combo->List->UpdateScroll();
  EXPECT_EQ((std::array<int32_t, 4>{combo->Left, combo->Top, combo->Width, combo->Height}),
            (std::array<int32_t, 4>{200, 44, 120, 20}));
  EXPECT_EQ(combo->List->Name, u"1024_Demo listbox:window|");
  std::u16string picked;
  combo->OnChange = [&](TDXControl*) { picked = combo->Text; };
  Click(210, 50);  // the text field toggles the list
  ASSERT_TRUE(combo->DropForm->Visible);
  TDXImageListBox* list = combo->List;
  EXPECT_EQ(list->Top, 64) << "below the combo";
  // The screen y of the first line, as LinesLook.Y is counted from the list's top. Lines are 15
  // apart, so 33 pixels down is row 2 and 18 is row 1.
  const int32_t x = list->Left + 20, line = list->Top + list->LinesLook.Y;
  Mouse(wm::MouseMove, x, line - 20);  // the combo gives up the hover it took
  Mouse(wm::MouseMove, x, line + 15 * 2 + 3);
  EXPECT_EQ(list->ItemIndex, 2) << "moving over the lines highlights the line under the pointer";
  Mouse(wm::MouseMove, x, line + 15 + 3);
  EXPECT_EQ(list->ItemIndex, 1);
  Mouse(wm::LButtonDown, x, line + 15 + 3, mk::LButton);
  Mouse(wm::LButtonUp, x, line + 15 + 3);
  EXPECT_FALSE(combo->DropForm->Visible);
  EXPECT_EQ(picked, u"Normal");
  EXPECT_EQ(combo->CaptionText->Text, u"Normal");
  EXPECT_EQ(combo->ItemIndex, 1);

  // The drop button toggles on release over it, showing its click look meanwhile.
  Mouse(wm::MouseMove, 305, 50);
  Mouse(wm::LButtonDown, 305, 50, mk::LButton);
  EXPECT_TRUE(Shown("1024_Demo dialog combo db click "));
  Mouse(wm::LButtonUp, 305, 50);
  EXPECT_TRUE(combo->DropForm->Visible);
  Click(900, 700);
  EXPECT_FALSE(combo->DropForm->Visible);

  // Locking hides the drop button and also makes the text field, which toggled the list above,
  // ignore clicks.
  combo->SetLocked(true);
  Paint();
  EXPECT_FALSE(Shown("1024_Demo dialog combo db "));
  Click(210, 50);
  EXPECT_FALSE(combo->DropForm->Visible) << "a locked combo does not open";
}

// Each test starts with a focused, empty edit: the click at (210, 110) falls inside the field at
// (200, 104). The edit needs the form as its parent, so it is made after the base SetUp and
// released before the base TearDown frees the form.
class Edits : public TemplateControls {
 protected:
  void SetUp() override {
    TemplateControls::SetUp();
    edit_ = MakeControl<TDXImageEdit>(form_.get(), 0, 0, 0, 0, kDialog + u":edit|");
    edit_->OnChange = [this](TDXControl*) { ++changes_; };
    Click(210, 110);
  }
  void TearDown() override {
    edit_.reset();
    TemplateControls::TearDown();
  }
  OwnedControl<TDXImageEdit> edit_;
  int changes_ = 0;
};

TEST_F(Edits, TypingFollowsTheBlankForbiddenAndWidthRules) {
  EXPECT_EQ((std::array<int32_t, 4>{edit_->Left, edit_->Top, edit_->Width, edit_->Height}),
            (std::array<int32_t, 4>{200, 104, 140, 22}));
  EXPECT_EQ(ToolkitState.FocusedControl, edit_.get());
  edit_->Forbidden = u"/";
  edit_->ChangeDelay = 500;
  Type(u"  a  b/c");
  EXPECT_EQ(edit_->Text, u"a bc") << "no blank at the start or after a blank; no forbidden character";
  // The width rule: the text, the character and "__" within 140 pixels at 7 each.
  Type(u"0123456789abcdef");
  // At 17 characters the next one makes 17 + 1 + 2 = 20, exactly 140 pixels, and still fits; at 18
  // it would be 147.
  EXPECT_EQ(edit_->Text.size(), 18u);
  // A MaxLength takes the place of the width rule: the x goes in as the 19th character, and y and
  // z are refused.
  edit_->MaxLength = 19;
  Type(u"xyz");
  EXPECT_EQ(edit_->Text.size(), 19u);
  EXPECT_EQ(changes_, 1) << "typing reports at most once per ChangeDelay";
  edit_->Tick();
  EXPECT_EQ(changes_, 1);
  platform::AdvanceManualClock(501);
  edit_->Tick();
  EXPECT_EQ(changes_, 2);
}

TEST_F(Edits, TheCaretMovesAndDeletesAndBackspaceRemovesBeforeIt) {
  Type(u"abcd");
  // Movement keys come as KeyDown and text as Char, because the numbers overlap: 0x25 as a Char
  // would be a percent sign.
  Key(0x25);
  Key(0x25);
  Type(u"X");
  EXPECT_EQ(edit_->Text, u"abXcd");
  Key(0x24);
  Key(0x2E);
  EXPECT_EQ(edit_->Text, u"bXcd");
  Key(0x23);
  Key(8, wm::Char);
  EXPECT_EQ(edit_->Text, u"bXc");
  EXPECT_EQ(edit_->CaretIndex, 3);
  edit_->Tick();
  EXPECT_EQ(edit_->Caret->Left, edit_->CaptionText->Left + 3 * 7);
  int enters = 0, escapes = 0;
  edit_->OnEnter = [&](TDXControl*, int32_t) { ++enters; };
  edit_->OnEscape = [&](TDXControl*, int32_t) { ++escapes; };
  EXPECT_TRUE(Key(13));
  EXPECT_TRUE(Key(27, wm::Char));
  EXPECT_EQ(enters + escapes, 2);
}

TEST_F(Edits, PastedTextGoesThroughTheSameFiltersAndMasksHideTheText) {
  platform::FakeClipboard clipboard(" one  two/three\r\nfour five six seven");
  edit_->Forbidden = u"/";
  HoldKeys(shift_flag::Ctrl);
  // With Ctrl held, character 22 is Ctrl+V and 3 is Ctrl+C. Blanks, slash and line break drop out
  // as in typing, and 4 + 3 + 5 + 4 + 2 = 18 characters fit the width.
  Key(22, wm::Char);
  HoldKeys(0);
  EXPECT_EQ(edit_->Text, u"one twothreefour f") << "filtered as typed, cut at the width";
  EXPECT_EQ(edit_->CaretIndex, 18);
  EXPECT_EQ(changes_, 1) << "the paste sets the text at once";

  edit_->MaxLength = 5;
  HoldKeys(shift_flag::Ctrl);
  Key(22, wm::Char);
  EXPECT_EQ(edit_->Text, u"one t");

  edit_->Masked = true;
  Key(3, wm::Char);
  EXPECT_EQ(clipboard.Text(), " one  two/three\r\nfour five six seven") << "a masked edit does not copy";
  edit_->Masked = false;
  Key(3, wm::Char);
  EXPECT_EQ(clipboard.Text(), "one t");
  HoldKeys(0);

  edit_->Masked = true;
  Paint();
  // Masking changes what is drawn, one star per character; Text keeps the real content.
  EXPECT_EQ(edit_->CaptionText->Text, u"*****");
  // Text equal to PromptText counts as the prompt.
  edit_->PromptText = u"one t";
  Paint();
  EXPECT_EQ(edit_->CaptionText->Text, u"one t") << "a prompt shows unmasked";
}

TEST_F(Edits, AMultiLineEditTakesBackWhatNeedsMoreLinesThanAllowed) {
  edit_->MaxLines = 1;
  // High enough that the length does not stop the typing before the line limit does.
  edit_->MaxLength = 100;
  edit_->SetMultiLine(true);
  Type(u"abc def ghi");
  Type(u" jklmnop");
  edit_->Tick();
  // 128 pixels hold 18 characters, and the text is measured with " m" after it.
  EXPECT_EQ(edit_->Text, u"abc def ghi jklm") << "each character that needed a second line is taken back";
  edit_->MaxLines = -1;
  Type(u"q");
  edit_->Tick();
  EXPECT_EQ(edit_->Text, u"abc def ghi jklm") << "a line limit of -1 takes back every typed character";
}

TEST_F(Edits, APromptClearsOnTheFirstClickAndTheJapaneseFilterRefusesLeadBytes) {
  edit_->SetText(u"Your name");
  edit_->PromptText = u"Your name";
  edit_->ClearPrompt = true;
  Click(210, 110);
  EXPECT_EQ(edit_->Text, u"");
  EXPECT_FALSE(edit_->ClearPrompt);
  Click(900, 700);
  EXPECT_EQ(ToolkitState.FocusedControl, edit_.get())
      << "a press elsewhere reaches the edit only while it holds the mouse";

  foundation::ProcessState.isJapanese = true;
  edit_->MaxLength = 10;
  // The escape ends at X, which is no hex digit, and gives the character 0x82. It is refused
  // together with the X; the blank (32) and ~ (126) fall outside the range, while } (125) is its
  // last member.
  Type(u"a\x0082X b}~");
  EXPECT_EQ(edit_->Text, u"ab}") << "a lead byte and the one after it are refused, and all outside 33..125";
}

}  // namespace
}  // namespace toolkit::testing
