// Waits until a Qt program under test has handled what the X server sent it,
// instead of waiting a fixed time: the input a test made through the server's
// XTEST extension, and the exposures and repaints its own requests (a window
// shown, hidden or moved) caused.
//
// The server handles each client's requests in order and sends the events it
// makes to a client in order. Once the test's own connection is synchronised,
// its input has made its events; a client message the program then sends to
// one of its own windows is handled by the server after every request the
// program made before, so it comes back after every event that input and those
// requests made. A native event filter sees it once Qt has read everything
// before it; the window-system events Qt queued on the way (mouse, keys,
// exposures) are delivered in the same pass of the event loop, and the events
// their handlers posted (repaints) are delivered before Sync returns.
//
// Header-only: only the Qt window tests include it (test_support itself has no
// Qt); they link X11::xcb. Include it after the Qt headers and before the code
// that undefines Xlib's macros.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace test_support {

class TXInputSync : public QAbstractNativeEventFilter {
 public:
  // input: the test's own connection, which sends the input (may be null).
  explicit TXInputSync(Display* input) : input_(input) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr) return;
    connection_ = x11->connection();
    target_ = std::make_unique<QWidget>();
    target_->setAttribute(Qt::WA_NativeWindow);
    window_ = static_cast<xcb_window_t>(target_->winId());
    static constexpr char kName[] = "_QUEL_TEST_HANDLED";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof kName - 1, kName), nullptr);
    if (reply != nullptr) {
      atom_ = reply->atom;
      std::free(reply);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TXInputSync() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }
  TXInputSync(const TXInputSync&) = delete;
  TXInputSync& operator=(const TXInputSync&) = delete;

  bool Open() const { return atom_ != 0; }

  // Waits until the program has handled every event the server made for it
  // before the call; false only when that took longer than the limit (a hang).
  bool Sync(int limit_ms = 30000) {
    if (input_ != nullptr) XSync(input_, 0);
    if (atom_ == 0) return false;
    const uint32_t serial = ++sent_;
    xcb_client_message_event_t marker;
    std::memset(&marker, 0, sizeof marker);
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = window_;
    marker.type = atom_;
    marker.data.data32[0] = serial;
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&marker));
    xcb_flush(connection_);
    const bool handled = QTest::qWaitFor([&] { return seen_ >= serial; }, limit_ms);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return handled;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (atom_ == 0 || client->type != atom_ || client->window != window_) return false;
    if (client->data.data32[0] > seen_) seen_ = client->data.data32[0];
    return true;
  }

 private:
  Display* input_;
  xcb_connection_t* connection_ = nullptr;
  std::unique_ptr<QWidget> target_;
  xcb_window_t window_ = 0;
  xcb_atom_t atom_ = 0;
  uint32_t sent_ = 0;
  uint32_t seen_ = 0;
};

}  // namespace test_support
