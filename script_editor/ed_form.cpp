#include "script_editor/ed_form.h"

#include <QWidget>

#include "script_editor/core/script_files.h"

namespace script_editor {

bool LoadEdFormPlace(QWidget& window) {
  TFormPlace place{window.x(), window.y(), window.width(), window.height()};
  if (!ReadFormPlace(window.objectName().toStdString(), place)) return false;
  window.move(place.left, place.top);
  window.resize(place.width, place.height);
  return true;
}

void StoreEdFormPlace(const QWidget& window) {
  // A maximised or minimised window keeps the place it goes back to.
  const bool normal = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  TFormPlace place{window.x(), window.y(), window.width(), window.height()};
  if (!normal) {
    const QRect inside = window.normalGeometry();
    if (!inside.isValid()) return;  // never shown in its normal state
    // normalGeometry has no frame: the frame's offset of the current state is
    // the best guess of it.
    place = TFormPlace{inside.x() - (window.geometry().x() - window.x()), inside.y() - (window.geometry().y() - window.y()),
                       inside.width(), inside.height()};
  }
  WriteFormPlace(window.objectName().toStdString(), place);
}

}  // namespace script_editor
