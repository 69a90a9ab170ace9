#include "toolkit/desktop.h"

#include <utility>

namespace toolkit {

TDesktopHooks DesktopHooks;
TDXForm* ActiveForm = nullptr;
int32_t MouseRepeatInterval = 0;

TDXControl::TDXControl(std::string name, int32_t left, int32_t top, int32_t width, int32_t height)
    : name_(std::move(name)), left_(left), top_(top), width_(width), height_(height) {}

void TDXControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TDXDesktop::RenderDirty() {
  if (DesktopHooks.renderDirty) DesktopHooks.renderDirty(*this);
  TDXControl::RenderDirty();
}

void TDXDesktop::DrawTree() {
  if (Visible() && DesktopHooks.drawTree) DesktopHooks.drawTree(*this);
}

void RouteWindowMessage(TDXDesktop* desktop, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (desktop && DesktopHooks.routeMessage) DesktopHooks.routeMessage(*desktop, message, wParam, lParam);
}

bool ActiveFormInModalLoop() { return ActiveForm && ActiveForm->inModalLoop != 0; }

void ResetDesktopState() {
  DesktopHooks = TDesktopHooks{};
  ActiveForm = nullptr;
  MouseRepeatInterval = 0;
}

}  // namespace toolkit
