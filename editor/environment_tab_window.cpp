/*
 * Drives a tab in which picking a set and one of its pictures fills the shared choice_ record.
 * Choosing a set goes through ChooseSet, which restores what was remembered for that set,
 * refreshes the trunk controls and redraws the preview. The built picture is cached in preview_,
 * and built_set_ says which set it belongs to; setting that to 0 forces a new build. Set numbers
 * start at 1, and 0 means that none is current. FillEnvironmentSets has to run after the
 * definitions are loaded, because the list and the texts are read from them.
 */
#include "editor/environment_tab_window.h"

#include <algorithm>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/log_channels.h"
#include "simulation/definitions/definitions.h"

namespace editor {

namespace {

// List items carry their set number under this role, because unnamed sets are left out of the list
// and a row therefore does not tell the set.
constexpr int kSetRole = Qt::UserRole;
// The environment type of single trees, whose pictures are trunk and crown variants.
constexpr uint8_t kSingleTreeEnvironment = 2;

// The index is not checked here, so callers pass a set number they have already bounded.
const simulation::tdefenviroment& SetDefinition(int32_t set) {
  return simulation::Definitions.def_enviroments.types[static_cast<size_t>(set)];
}

// The set's text: its group and its display name.
QString SetText(int32_t set) {
  const simulation::tdefenviroment& d = SetDefinition(set);
  const auto& groups = simulation::Definitions.def_enviroments.set_names;
  // A group number outside 1..kMaxEnviroments counts as no group, which keeps the lookup inside
  // set_names; the text is then the display name alone.
  const std::string group = d.set >= 1 && d.set <= simulation::kMaxEnviroments ? groups[static_cast<size_t>(d.set)] : "";
  const std::string name = simulation::definition_display_name(d.name);
  return QString::fromStdString(group.empty() ? name : group + ": " + name);
}

}  // namespace

TEnvironmentTab::TEnvironmentTab(TEnvironmentChoice& choice, QWidget* parent) : QWidget(parent), choice_(choice) {
  setObjectName("TabEnv");
  // A set starts on variant 1. Slot 0 exists only so that the set number can be the index.
  variants_.fill(1);
  LBEnvSet = new QListWidget(this);
  LBEnvSet->setObjectName("LBEnvSet");
  LabelEnv = new QLabel(this);
  LabelEnv->setObjectName("LabelEnv");
  auto* flags = new QFormLayout;
  const auto flag = [&](const char* caption, const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    flags->addRow(caption, label);
    return label;
  };
  LBGroundType = flag("GroundType:", "LBGroundType");
  LBObstacle = flag("Obstacle:", "LBObstacle");
  LBDestroy = flag("Destroy:", "LBDestroy");
  LBCamera = flag("Camera:", "LBCamera");
  ChBViewZBuffer = new QCheckBox("View z-Buffer", this);
  ButTrunkLeft = new QPushButton("<<<", this);
  ButTrunkRight = new QPushButton(">>>", this);
  ChBRandomTrunk = new QCheckBox("Random", this);
  TrunkLabel = new QLabel(this);
  auto* trunks = new QHBoxLayout;
  trunks->addWidget(ButTrunkLeft);
  trunks->addWidget(TrunkLabel);
  trunks->addWidget(ButTrunkRight);
  trunks->addWidget(ChBRandomTrunk);
  trunks->addStretch();
  // Created without a parent because the scroll area takes ownership of the label in setWidget.
  ImEnvPreview = new QLabel;
  ImEnvPreview->setObjectName("ImEnvPreview");
  ImEnvPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ImEnvPreview->installEventFilter(this);
  SBEnvPreview = new QScrollArea(this);
  SBEnvPreview->setWidget(ImEnvPreview);
  SBEnvPreview->setMinimumHeight(160);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBEnvSet, 1);
  layout->addWidget(LabelEnv);
  layout->addLayout(flags);
  layout->addWidget(ChBViewZBuffer);
  layout->addLayout(trunks);
  layout->addWidget(SBEnvPreview, 2);
  connect(LBEnvSet, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means that no item is current. The filling_ flag marks changes made by the code
    // itself, which must not choose a set.
    if (filling_ || row < 0) return;
    ChooseSet(LBEnvSet->item(row)->data(kSetRole).toInt());
  });
  connect(ChBViewZBuffer, &QCheckBox::toggled, this, [this] { DrawEnvironmentPreview(); });
  connect(ButTrunkLeft, &QPushButton::clicked, this, [this] { StepTrunk(-1); });
  connect(ButTrunkRight, &QPushButton::clicked, this, [this] { StepTrunk(1); });
  connect(ChBRandomTrunk, &QCheckBox::toggled, this, [this](bool on) { choice_.random_trunk = on; });
  trunks_.fill(1);
  // With set_ still 0 this hides the trunk controls and puts defaults into choice_: trunk 1 of a
  // count of 1. It reads the widgets, so it has to come after they are created.
  ShowTrunkControls();
}

// Besides the visibility, this copies the trunk state of the current set into choice_, so it must
// run after a change of set_ or trunks_. The test of set_ comes first, so that the definition is
// read only for a real set.
void TEnvironmentTab::ShowTrunkControls() {
  const bool shown = set_ >= 1 && SetDefinition(set_).env_type == kSingleTreeEnvironment && SetDefinition(set_).count > 1;
  for (QWidget* w : std::initializer_list<QWidget*>{ButTrunkLeft, ButTrunkRight, ChBRandomTrunk, TrunkLabel})
    w->setVisible(shown);
  choice_.trunks_shown = shown;
  // A definition with a count of 0 is passed on as 1, so choice_.count is at least 1.
  choice_.count = set_ >= 1 ? std::max(1, SetDefinition(set_).count) : 1;
  choice_.trunk = set_ >= 1 ? trunks_[static_cast<size_t>(set_)] : 1;
  choice_.random_trunk = ChBRandomTrunk->isChecked();
  TrunkLabel->setText("Trunk " + QString::number(choice_.trunk));
}

void TEnvironmentTab::StepTrunk(int32_t step) {
  if (set_ < 1) return;
  const int32_t count = std::max(1, SetDefinition(set_).count);
  uint8_t& trunk = trunks_[static_cast<size_t>(set_)];
  // Steps around a ring numbered from 1. Adding count keeps the left operand of % from going
  // negative: with 3 trunks, stepping left from 1 gives (0 - 1 + 3) % 3 + 1 = 3, and stepping
  // right from 3 gives (2 + 1 + 3) % 3 + 1 = 1.
  trunk = static_cast<uint8_t>((trunk - 1 + step + count) % count + 1);
  built_set_ = 0;  // the preview is built again
  ShowTrunkControls();
  DrawEnvironmentPreview();
}

// Refilling drops the current set and the cached preview, but the variants and trunks remembered
// per set stay.
void TEnvironmentTab::FillEnvironmentSets() {
  filling_ = true;
  LBEnvSet->clear();
  for (int32_t set = 1; set <= simulation::kMaxEnviroments; ++set) {
    const simulation::tdefenviroment& d = SetDefinition(set);
    if (d.name.empty()) continue;
    auto* item = new QListWidgetItem(
        QString::fromStdString(EnvironmentSetListName(simulation::definition_display_name(d.name))), LBEnvSet);
    item->setData(kSetRole, set);
  }
  filling_ = false;
  built_set_ = 0;
  set_ = 0;
  // Chosen directly, after filling_ is cleared, rather than through the list's signal. With an
  // empty list set_ stays 0 and the drawing and click methods return at once.
  if (LBEnvSet->count() > 0) ChooseSet(LBEnvSet->item(0)->data(kSetRole).toInt());
}

int TEnvironmentTab::RowOfSet(int32_t set) const {
  for (int row = 0; row < LBEnvSet->count(); ++row)
    if (LBEnvSet->item(row)->data(kSetRole).toInt() == set) return row;
  return -1;
}

void TEnvironmentTab::ChooseSet(int32_t set) {
  if (set < 1 || set > simulation::kMaxEnviroments) return;
  set_ = set;
  // An unlisted set has row -1: it still becomes current, while the list keeps its old selection.
  if (const int row = RowOfSet(set); row >= 0 && LBEnvSet->currentRow() != row) {
    // setCurrentRow emits currentRowChanged before it returns; without the flag the handler would
    // call ChooseSet a second time.
    filling_ = true;
    LBEnvSet->setCurrentRow(row);
    filling_ = false;
  }
  choice_.type = static_cast<uint8_t>(set);
  choice_.variant = variants_[static_cast<size_t>(set)];
  ShowTrunkControls();
  DrawEnvironmentPreview();
}

void TEnvironmentTab::PreviewClick(int32_t y) {
  if (set_ == 0) return;
  const int32_t variant = VariantAtY(preview_, y);
  // A result of 0 or less means that the click hit no variant, and the choice stays as it is.
  if (variant <= 0) return;
  variants_[static_cast<size_t>(set_)] = static_cast<uint8_t>(variant);
  choice_.variant = static_cast<uint8_t>(variant);
  // The set is unchanged, so the cached picture is reused and only the frame moves.
  DrawEnvironmentPreview();
}

void TEnvironmentTab::DrawEnvironmentPreview() {
  if (set_ == 0) return;
  if (built_set_ != set_) {
    std::string error;
    preview_ = EnvironmentSetPreview(set_, &error);
    // Noted even when the build reports an error, so a failing set is logged once and not on each
    // redraw.
    built_set_ = set_;
    if (!error.empty()) foundation::WriteLog(4, "qm_zudiveDIZ: the environment preview: " + error);
  }
  LabelEnv->setText(SetText(set_));
  const TEnvironmentFlags flags = EnvironmentSetFlags(set_);
  LBGroundType->setText(QString::fromStdString(flags.ground));
  LBObstacle->setText(QString::fromStdString(flags.obstacle));
  LBDestroy->setText(QString::fromStdString(flags.destroy));
  LBCamera->setText(QString::fromStdString(flags.camera));
  // Without a picture the label is emptied and shrunk, so that the previous set's preview does not
  // stay visible.
  if (preview_.width <= 0 || preview_.height <= 0) {
    ImEnvPreview->setPixmap(QPixmap());
    ImEnvPreview->resize(0, 0);
    return;
  }
  const bool depth_view = ChBViewZBuffer->isChecked();
  QImage image(preview_.width, preview_.height, QImage::Format_RGBA8888);
  const QColor panel = palette().color(QPalette::Window);
  for (int32_t y = 0; y < preview_.height; ++y) {
    auto* line = image.scanLine(y);
    for (int32_t x = 0; x < preview_.width; ++x) {
      // One index serves both buffers: depth has one entry per pixel and rgba four bytes. At width
      // 100, pixel (3, 2) is depth entry 203 and starts at rgba byte 812.
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(preview_.width) + static_cast<size_t>(x);
      uint8_t* to = line + static_cast<ptrdiff_t>(x) * 4;
      if (depth_view) {
        // The depths 0..63 spread over the grey scale.
        const uint8_t grey = static_cast<uint8_t>(std::min(255, preview_.depth[at] * 4));
        // Depth 63 gives 252; anything above is capped at 255 before the narrowing, so it cannot
        // wrap to a dark grey.
        to[0] = to[1] = to[2] = grey;
      } else if (preview_.rgba[at * 4] == 255 && preview_.rgba[at * 4 + 1] == 0 && preview_.rgba[at * 4 + 2] == 0) {
        // Red is the transparent colour: the panel shows through.
        to[0] = static_cast<uint8_t>(panel.red());
        to[1] = static_cast<uint8_t>(panel.green());
        to[2] = static_cast<uint8_t>(panel.blue());
      } else {
        to[0] = preview_.rgba[at * 4];
        to[1] = preview_.rgba[at * 4 + 1];
        to[2] = preview_.rgba[at * 4 + 2];
      }
      // A new QImage has uninitialised pixels, so alpha is written too, for all three cases above.
      to[3] = 255;
    }
  }
  // The chosen variant's band framed: blue, yellow over the depths.
  const size_t v = choice_.variant;
  // Variant v lies between band_tops[v - 1] and band_tops[v], so there is one more entry than
  // there are variants. With tops 0, 64, 128, variant 2 gets a rectangle at 64 with height 63; a
  // one-pixel pen draws one row more than that, covering rows 64 to 127. A variant outside the
  // range gets no frame.
  if (v >= 1 && v < preview_.band_tops.size()) {
    QPainter painter(&image);
    painter.setPen(depth_view ? Qt::yellow : Qt::blue);
    const int top = preview_.band_tops[v - 1], bottom = preview_.band_tops[v];
    painter.drawRect(0, top, preview_.width - 1, bottom - top - 1);
  }
  ImEnvPreview->setPixmap(QPixmap::fromImage(image));
  // The scroll area does not resize its widget by default, so the label is given the picture's
  // size here; this also makes label coordinates equal preview pixels.
  ImEnvPreview->resize(preview_.width, preview_.height);
}

bool TEnvironmentTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImEnvPreview && event->type() == QEvent::MouseButtonPress) {
    // The position is relative to the label, so the scroll offset is already accounted for.
    PreviewClick(static_cast<int32_t>(static_cast<QMouseEvent*>(event)->position().y()));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace editor
