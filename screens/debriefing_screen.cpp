/*
 * Builds and runs the window shown after a won mission and fills it from the player's side's
 * history. ShowDebriefing gets the one form from DebriefingScreen and runs it modally; Command
 * turns a button's id into the result it returns. FormCreate makes most controls with placeholder
 * sizes. FormShow lays them out when the interface type has changed, sets texts and picture, then
 * calls DrawGraphs, which needs the sizes and lane tops from that layout. The side icons stand
 * apart and reuse the same icon sheet for a form that asks for them.
 */
#include "screens/debriefing_screen.h"

#include <algorithm>

#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "screens/campaign_screens_state.h"
#include "screens/game_screen.h"
#include "screens/screens_state.h"
#include "session/campaign_structure.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/interface_templates.h"
#include "toolkit/pixel_rows.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {

using namespace toolkit;

namespace {

constexpr char kTemplate[] = "Debriefing";
constexpr uint16_t kCentred = graphics::kTextCentre;

// The template's element of that name into e; false (e left empty) when the
// template lacks it.
bool Found(const char* name, OElement& e) {
  // FormShow passes one element again and again, so it is emptied first; otherwise a missing
  // element could still carry the last one's name and be taken as found.
  e = OElement{};
  GetTemplateElement(kTemplate, name, e);
  return !e.Name.empty() || !e.Kind.empty();
}

void PlaceLabel(TDXLabel* label, const OElement& e) {
  label->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
  if (!e.TextStyle.empty()) label->Canvas->Font = graphics::GetUIColor(e.TextStyle, label->Colour);
  label->TextFlags = kCentred;
}

}  // namespace

// Positions stay in window coordinates as the template gives them; the painters convert them. An
// element without a text style leaves its font null, and GraphText then draws nothing for it.
TGraphFrame GraphFrameOf(const char* templ, const TGraf& graph, int32_t offset, const std::u16string& title) {
  TGraphFrame f;
  f.imageWidth = graph.Image ? graph.Image->Width : graph.Width;
  f.imageHeight = graph.Image ? graph.Image->Height : graph.Height;
  f.parentLeft = graph.Left;
  f.imageLeft = graph.Image ? graph.Image->Left : 0;
  f.offset = offset;
  f.title = title;
  OElement text, cas;
  GetTemplateElement(templ, "text", text);
  GetTemplateElement(templ, "cas", cas);
  f.textX = text.X;
  f.textWidth = text.Width;
  f.textHeight = text.Height;
  f.casWidth = cas.Width;
  f.casHeight = cas.Height;
  if (!text.TextStyle.empty()) f.titleFont = graphics::GetUIColor(text.TextStyle, f.titleColour);
  if (!cas.TextStyle.empty()) f.casFont = graphics::GetUIColor(cas.TextStyle, f.casColour);
  return f;
}

// Works on a copy, so the painted picture kept by the form stays as it was. The match is exact: a
// pixel of 0x0000FF takes the background colour whether it was left unpainted or drawn in that
// blue.
void UploadGraph(TGraf* graph, const TGraphPicture& picture, int32_t background) {
  TGraphPicture p = picture;
  for (uint32_t& pixel : p.pixels)
    if (pixel == kGraphBackground) pixel = static_cast<uint32_t>(background);
  if (!graph->Image || !graph->Image->Picture || !graphics::DisplayState.OGL) return;
  graphics::TSurf* surface = graph->Image->Picture;
  if (surface->width != p.width || surface->height != p.height || !surface->surface()) {
    surface->SetSize(std::max(p.width, 1), std::max(p.height, 1));
    surface->Activate(true);
  }
  const std::vector<uint8_t> bytes = GraphPictureBgrBottomUp(p);
  if (graphics::TOGL_Surface* s = surface->surface()) s->UploadBGR(bytes.data(), p.width, p.height);
}

void LoadDebriefIcons(TGraphGeometry& g) {
  g.peopleColour = GetNamedColor("Debriefing SilaLidi");
  g.buildingColour = GetNamedColor("Debriefing SilaBudov");
  g.vehicleColour = GetNamedColor("Debriefing SilaAut");
  g.mainMinutesColour = GetNamedColor("Debriefing Hlavni minuty");
  g.minutesColour = GetNamedColor("Debriefing Minuty");
  g.backgroundColour = GetNamedColor("Debriefing Pozadi");
  g.iconSheet = {};
  const std::string name = GetUINationName() + "\\debriefing\\icons.tga";
  // A sheet that can't be read doesn't stop the debriefing: the failure is logged, and
  // DrawEventIcon then sees only blue cells and draws nothing, while lines, bars and counts still
  // appear.
  try {
    const std::vector<uint8_t> file = graphics::ReadInterfacePicture(name);
    const graphics::TgaPicture tga = graphics::DecodeTga(file, name, true, false);
    g.iconSheet.width = tga.width;
    g.iconSheet.height = tga.height;
    g.iconSheet.pixels.resize(tga.pixels.size());
    toolkit::Conv565To32(tga.pixels.data(), g.iconSheet.pixels.data(), tga.pixels.size());
  } catch (const std::exception& e) {
    foundation::WriteLog(1, std::string("Debriefing without its icons: ") + e.what());
    // Width and height may already be set when something throws, so the sheet is emptied again;
    // sizes without pixels would make At read past the vector.
    g.iconSheet = {};
  }
}

// Defined here because destroying surface_ needs the full TOGL_Surface type, which the header only
// declares.
TSideIcon::~TSideIcon() = default;

void TSideIcon::Draw() {
  if (!graphics::DisplayState.OGL || picture.width <= 0) return;
  // The texture is made once and kept, so a change to picture after the first draw no longer
  // reaches the screen.
  if (!surface_) {
    std::vector<uint8_t> rgba(picture.pixels.size() * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      const uint32_t c = picture.pixels[i];
      rgba[4 * i] = static_cast<uint8_t>(c >> 16);
      rgba[4 * i + 1] = static_cast<uint8_t>(c >> 8);
      rgba[4 * i + 2] = static_cast<uint8_t>(c);
      rgba[4 * i + 3] = c == kGraphBackground ? 0 : 255;
    }
    surface_ = graphics::TOGL_Surface::CreateRGBA(picture.width, picture.height);
    surface_->UploadRectRGBA(0, 0, picture.height, picture.width, 0, 0, picture.height, picture.width, rgba.data());
  }
  surface_->Draw(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()));
}

// Loads the sheet once into a local geometry and cuts eight icons from its person row; side 3
// comes from sheet pixel (42, 13). Entry 0 stays null, so index and side number agree. Without a
// sheet the pictures remain all blue and the icons draw as transparent.
TSideIcons CreateDebriefingSideIcons(toolkit::TDXControl* form) {
  TGraphGeometry g;
  LoadDebriefIcons(g);
  TSideIcons icons{};
  for (int32_t side = 1; side <= 8; ++side) {
    TSideIcon* icon = toolkit::NewControl<TSideIcon>(form, 0, 0, kIconWidth, kIconHeight,
                                                     u"SideIcon" + foundation::AnsiToWide(std::to_string(side)));
    icon->Hide();
    icon->picture = NewGraphPicture(kIconWidth, kIconHeight);
    DrawEventIcon(icon->picture, g, 0, 0, kIconPerson, side);
    icons[static_cast<size_t>(side)] = icon;
  }
  return icons;
}

void FreeDebriefingSideIcons(TSideIcons& icons) {
  for (TSideIcon*& icon : icons) toolkit::FreeControl(icon);
}

void TGraf::Init() {
  TDXControl::Init();
  Image = NewControl<TDXImage>(this, 0, 0, 0, 0, u"Grf");
  Image->Picture->colourKey = 255;
  Image->HasPicture = true;
}

// Needs the Image that Init makes. The image may take a size of 0, but its surface gets at least 1
// by 1; DrawGraphs later sizes its pictures by the image.
void TGraf::SetSize(int32_t width, int32_t height) {
  Image->SetBounds(0, 0, width, height);
  Image->Picture->SetSize(std::max(width, 1), std::max(height, 1));
  if (graphics::DisplayState.OGL) Image->Picture->Activate(true);
  Image->Resized();
}

void TGrafObr::Init() {
  TDXControl::Init();
  Image = NewControl<TDXImage>(this, 0, 0, 0, 0, u"GrafImg");
}

// The Continue button is absent here because its text and command depend on the mission just won;
// FormShow makes it. Command numbers double as text numbers, so kDebriefLeave serves for both.
void TDebrief::FormCreate() {
  ScreenMode = 1;
  // The frame first: its filled middle lies under the picture and the graphs.
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Debriefing");
  Picture = NewControl<TGrafObr>(this, 0, 0, 1, 1, u"Img");
  EventsGraph = NewControl<TGraf>(this, 0, 0, 1, 1, u"Graf1");
  StrengthGraph = NewControl<TGraf>(this, 0, 0, 1, 1, u"Graf2");
  for (TDXLabel** label : {&CampaignLabel, &SubCampaignLabel, &TimeLabel}) {
    const char16_t* name = label == &CampaignLabel ? u"Camp" : label == &SubCampaignLabel ? u"SubCamp" : u"Time";
    *label = NewControl<TDXLabel>(this, 0, 0, 1, 1, name);
    (*label)->UseStyle = false;
  }
  LeaveButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                           u"Debriefing:|" + foundation::GetText(kDebriefLeave) + u"$2");
  LeaveButton->SetCommand(kDebriefLeave);
  LeaveButton->IsCancel = true;
  BuiltForType = -1;
}

// Answers 701 when the saved campaign's mission has a way on, that is next_override or next_count
// above 0: 0 and 2 give 701, 0 and 0 give 702. An empty save name, campaign number 0 or a save
// that isn't found counts as stand-alone.
int32_t ContinueCommandNow() {
  const std::string& save = session::SessionFlow.campaign_save;
  if (save.empty() || session::MissionFolders.campaign_number == 0) return kDebriefContinueAlone;
  const session::tcampsave* node = session::find_campaign_save(save);
  if (!node) return kDebriefContinueAlone;
  const auto& mission =
      session::Campaign.campaign.missions[static_cast<size_t>(std::clamp(node->mission, 0, session::kCampaignMissions - 1))];
  return node->next_override <= 0 && mission.next_count <= 0 ? kDebriefContinueAlone : kDebriefContinue;
}

void TDebrief::FormShow() {
  SetBounds(0, 0, 800, 600);
  ContinueCommand = ContinueCommandNow();
  FreeControl(ContinueButton);
  ContinueButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                              u"Debriefing:|" + foundation::GetText(ContinueCommand) + u"$1");
  ContinueButton->SetCommand(ContinueCommand);
  ContinueButton->IsCancel = true;
  OElement e;
  // The button is new at each show, so it is placed outside the layout check below, which would
  // skip it while the interface type stays the same.
  if (Found("cont", e)) ContinueButton->ApplyElement(e, true);
  if (BuiltForType != graphics::DisplayState.UIType) {
    if (Found("window", e)) Frame->ApplyElement(e, true);
    if (Found("leave", e)) LeaveButton->ApplyElement(e, true);
    if (Found("campaign", e)) PlaceLabel(CampaignLabel, e);
    if (Found("subcampaign", e)) PlaceLabel(SubCampaignLabel, e);
    if (Found("total time", e)) PlaceLabel(TimeLabel, e);
    if (Found("img", e)) Picture->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
    if (Found("graf1", e)) {
      EventsGraph->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
      EventsGraph->SetSize(e.Width, e.Height);
    }
    // Lane tops are kept relative to the events graph, so graf1 must be placed first: a lane at Y
    // 150 in a graph at 120 gets 30. The lanes share laneHeight, and the last one found sets it.
    const auto lane = [&](const char* name, int32_t& top) {
      if (!Found(name, e)) return;
      top = e.Y - EventsGraph->Top;
      Geometry.laneHeight = e.Height;
    };
    lane("lide", Geometry.peopleLaneTop);
    lane("auta", Geometry.vehicleLaneTop);
    lane("budovy", Geometry.buildingLaneTop);
    lane("technologie", Geometry.technologyLaneTop);
    if (Found("graf2", e)) {
      StrengthGraph->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
      StrengthGraph->SetSize(e.Width, e.Height);
    }
    BuiltForType = graphics::DisplayState.UIType;
  }
  // The sub-campaign's title and picture.
  const std::string nation = GetUINationName();
  std::u16string title = foundation::GetText(kTextSubCampaign);
  std::string picture = nation + "\\debriefing\\deb1.tga";
  const session::tcampsave* node = session::find_campaign_save(session::SessionFlow.campaign_save);
  const int32_t k = node ? session::Campaign.campaign.missions[static_cast<size_t>(
                               std::clamp(node->mission, 0, session::kCampaignMissions - 1))].subcamp
                         : 0;
  const int32_t campaign = session::MissionFolders.campaign_number;
  // Campaigns 1 and 3 have their own titles, in runs of five: k = 2 gives text 761 in campaign 1
  // and 766 in campaign 3, each with deb2.tga. Otherwise text 760 and deb1.tga stay.
  if (k >= 1 && k <= 5 && (campaign == 1 || campaign == 3)) {
    title = foundation::GetText((campaign == 1 ? 759 : 764) + k);
    picture = nation + "\\debriefing\\deb" + std::to_string(k) + ".tga";
  }
  SubCampaignLabel->SetCaption(title);
  const std::u16string missionName =
      node ? session::Campaign.campaign.missions[static_cast<size_t>(
                 std::clamp(node->mission, 0, session::kCampaignMissions - 1))].name
           : foundation::AnsiToWide(session::MissionFolders.mission_name);
  CampaignLabel->SetCaption(missionName);
  // A picture that fails to load with a standard exception is logged and passed over, so the
  // window still gets its graphs and buttons.
  try {
    Picture->Image->SetPicture(picture, 255);
  } catch (const std::exception& ex) {
    foundation::WriteLog(1, std::string("Debriefing: ") + ex.what());
  }
  DrawGraphs();
  try {
    if (graphics::DisplayState.OGL && Picture->Image->Picture) Picture->Image->Picture->Activate();
  } catch (const std::exception& ex) {
    foundation::WriteLog(1, std::string("Debriefing: ") + ex.what());
  }
  if (Picture->Image->Picture)
    Picture->Image->SetBounds(0, 0, Picture->Image->Picture->width, Picture->Image->Picture->height);
}

void TDebrief::DrawGraphs() {
  const int32_t side = foundation::GameTables.PlayerSide;
  const std::vector<session::tsidehistory>* history =
      side >= 0 && side < simulation::kSideCount ? &session::Statistics.history[static_cast<size_t>(side)] : nullptr;
  // Both pictures start blank and are handed to UploadGraph even without a history, so graphs from
  // an earlier show don't stay.
  EventsPicture = NewGraphPicture(EventsGraph->Image->Width, EventsGraph->Image->Height);
  StrengthPicture = NewGraphPicture(StrengthGraph->Image->Width, StrengthGraph->Image->Height);
  LoadDebriefIcons(Geometry);
  if (history && !history->empty()) {
    const int32_t n = static_cast<int32_t>(history->size()) - 1;
    TimeLabel->SetCaption(foundation::GetText(kTextPlayingTime) + u" " + foundation::AnsiToWide(Cas(n)));
    // The steps must be set before the painters run, since they take each interval number modulo
    // them.
    ChooseTimeScale(Geometry, n);
    // Three graphs share one picture, stacked by thirds: a height of 300 starts them at 0, 100 and
    // 200.
    const int32_t third = EventsGraph->Height / 3;
    DrawEventGraph(EventsPicture, Geometry, GraphFrameOf(kTemplate, *EventsGraph, 0, foundation::GetText(kTextGains)),
                   TEventGraph::Gains, 0, 0, side, *history);
    DrawEventGraph(EventsPicture, Geometry, GraphFrameOf(kTemplate, *EventsGraph, 0, foundation::GetText(kTextLosses)),
                   TEventGraph::Losses, 0, third, side, *history);
    DrawEventGraph(EventsPicture, Geometry, GraphFrameOf(kTemplate, *EventsGraph, 0, foundation::GetText(kTextKills)),
                   TEventGraph::Kills, 0, 2 * third, side, *history);
    DrawStrengthGraph(StrengthPicture, Geometry, GraphFrameOf(kTemplate, *StrengthGraph, 0, foundation::GetText(kTextStrength)), 0, 0, -1,
                      *history);
  }
  UploadGraph(EventsGraph, EventsPicture, Geometry.backgroundColour);
  UploadGraph(StrengthGraph, StrengthPicture, Geometry.backgroundColour);
}

void TDebrief::Command(int32_t Id) {
  if (Id == kDebriefLeave || Id == kDebriefContinue || Id == kDebriefContinueAlone) ModalResult = Id;
}

// form refers to the pointer in the shared state, so the new window is stored there and used again
// by later calls; without a desktop it stays null.
TDebrief* DebriefingScreen() {
  TDebrief*& form = CampaignScreensState.debriefing;
  if (!form && ToolkitState.Desktop) form = NewControl<TDebrief>(ToolkitState.Desktop);
  return form;
}

void DestroyDebriefing() { FreeControl(CampaignScreensState.debriefing); }

int32_t ShowDebriefing() {
  TDebrief* form = DebriefingScreen();
  if (!form) return 0;
  // The game screen makes way for the menu-mode window, and comes back after
  // it: its next frame ends the session and goes on as the answer says.
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  // The earlier visibility is kept so that a game screen already hidden isn't brought up
  // afterwards.
  const bool shown = screen && screen->Visible;
  if (shown) screen->Hide();
  const int32_t answer = form->ShowModal();
  if (shown) screen->Show();
  return answer;
}

}  // namespace screens
