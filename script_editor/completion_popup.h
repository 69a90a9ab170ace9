// `TInsightForm`: the completion popup of the code control. It lists every
// declaration of Insight.dat, preselects the one that best fits the typed word
// and gives back the text to insert; the caller waits in a nested event loop
// until the popup hides. Its result starts as the typed word, so Escape puts
// the word back unchanged and a typed letter goes on with the word.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "script_editor/core/code_completion.h"

class QListWidget;

namespace script_editor {

class TInsightForm : public QWidget {
 public:
  // Loads <program folder>/Insight.dat.
  explicit TInsightForm(QWidget* owner);
  // `Show completion`: the text to insert ("" nothing).
  std::string ShowCompletion(QPoint at, const std::string& word);
  QListWidget* List() const { return list_; }
  const std::vector<TInsightItem>& Items() const { return items_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::vector<TInsightItem> items_;
  QListWidget* list_ = nullptr;
  std::string result_;
  bool waiting_ = false;
};

}  // namespace script_editor
