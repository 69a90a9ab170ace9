// `TFHEdit` ("DUZA Editor"): the window in which mission scripts are written.
// One code control (`TMyEdit`) per open module, each on a tab; a status line; a
// left panel with the include libraries (hidden until "Show Includes"); a right
// panel with a light identifier reference and free-form notes; and the menus.
// It owns opening, saving, renaming and closing script files, the editor font
// and block options kept in the settings tree, and the operations through which
// the map editor reaches the scripts: showing a module at a line (compile
// errors, breakpoints, trace), the breakpoint lines of a module, a line's text.
//
// File names are host paths. A default folder (the mission's) is put in front
// of names without a folder; the default extension is dropped from captions.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QTimer>

#include "script_editor/core/script_files.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QAction;

namespace script_editor {

class TMyEdit;
class TInsightForm;
class TSearchDialog;
class TFrmIdentify;
class TSplitClientBottom;

class TFHEdit : public QMainWindow {
 public:
  explicit TFHEdit(QWidget* owner);
  ~TFHEdit() override;

  // Events (empty: nothing happens).
  std::function<void()> on_editor_activate;    // `OnEditorActivate`
  std::function<void()> on_editor_deactivate;  // `OnEditorDeactivate`
  std::function<void(Qt::MouseButton)> on_page_right_click;  // `OnPageRightClick`
  // `OnBreakPointChanged`: a breakpoint was set or cleared in an editor.
  std::function<void(const std::string& file, int32_t line, bool state)> on_breakpoint_changed;

  bool auto_create_new_file = true;  // `AutoCreateNewFile`
  bool hide_on_close = false;        // closing only hides the window

  bool NewFile(const std::string& name, int32_t position);   // `TFHEdit.NewFile`
  bool LoadFile(const std::string& file);                    // `TFHEdit.LoadFile`
  bool SaveFile(int32_t index, const std::string& file);     // `TFHEdit.SaveFile`
  bool SaveFileAs(int32_t index, const std::string& file);   // `TFHEdit.SaveFileAs`
  bool SaveAllModules();                                     // `TFHEdit.SaveAllModules`
  bool QuerySave(int32_t index);                             // `TFHEdit.QuerySave`
  bool CloseTab(int32_t index);                              // `TFHEdit.CloseTab`
  bool QueryCloseAll();                                      // `TFHEdit.QueryCloseAll`
  void RenameModule(int32_t index, const std::string& name); // `TFHEdit.RenameModule`
  void SetDefaultExt(const std::string& ext);                // `TFHEdit.SetDefaultExt`
  void SetDefaultDir(const std::string& dir) { default_dir_ = dir; }  // `TFHEdit.SetDefaultDir`
  int32_t AddTab(const std::string& name, int32_t position); // `TFHEdit.AddTab`
  void DeleteTab(int32_t index);                             // `TFHEdit.DeleteTab`
  void SetActiveIndex(int32_t index);                        // `TFHEdit.SetActiveIndex`
  TMyEdit* ActiveEditor() const;                             // `TFHEdit.ActiveEditor`
  int32_t ActiveIndex() const { return active_index_; }
  int32_t EditorCount() const { return static_cast<int32_t>(editors_.size()); }  // `TFHEdit.EditorCount`
  TMyEdit* EditorAt(int32_t index) const;                    // `TFHEdit.EditorAt`
  TMyEdit* FindEditorByCaption(const std::string& name) const;  // `TFHEdit.FindEditorByCaption`
  std::string GetActiveModuleName() const;                   // `TFHEdit.GetActiveModuleName`
  void SetActiveTabCaption(const std::string& file);         // `TFHEdit.SetActiveTabCaption`
  bool GotoModuleLine(const std::string& file, int32_t line);  // `TFHEdit.GotoModuleLine`
  std::string GetModuleLineText(const std::string& file, int32_t line) const;  // `TFHEdit.GetModuleLineText`
  std::vector<int32_t> GetBreakpointLines(const std::string& file) const;     // `TFHEdit.GetBreakpointLines`
  void UpdateStatus();                                       // `TFHEdit.UpdateStatus`
  QMenuBar* Menu() const { return menuBar(); }               // `Menu`
  std::string StatusText(int panel) const;                   // a status panel's text (0..3)
  QTabWidget* Tabs() const { return tabs_; }
  QListWidget* IncludesList() const { return includes_list_; }  // `IncludesList`
  QListWidget* InfoList() const { return info_list_; }          // `InfoList`, the hidden message list
  TSplitClientBottom* Splitter() const { return splitter_; }    // the splitter over it
  QPushButton* AddIncludeButton() const { return add_include_; }
  QPushButton* RemoveIncludeButton() const { return remove_include_; }
  // Find, find next and replace as the menu runs them.
  void FindCommand();
  void FindNextCommand();
  void ReplaceCommand();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildPanels();
  void ReadSettings();
  void WriteSettings();
  void FillIdentList();
  void ShowIdentDescription();
  void NextPage(int32_t step);
  // Writes the editor to a file, asking before overwriting a file changed on disk.
  bool WriteEditor(TMyEdit* editor, const std::string& file);
  // The file name a save starts from (default extension and folder).
  std::string Completed(const std::string& name) const;
  // Prepares the search record from the editor and shows a dialog.
  int ShowSearchDialog(TMyEdit* editor, bool replace);
  void LoadNotes();
  void SaveNotes();

  std::vector<TMyEdit*> editors_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* info_list_ = nullptr;
  TSplitClientBottom* splitter_ = nullptr;
  std::array<QLabel*, 4> status_{};
  QWidget* left_panel_ = nullptr;
  QListWidget* includes_list_ = nullptr;
  QPushButton* add_include_ = nullptr;
  QPushButton* remove_include_ = nullptr;
  QTabWidget* right_panel_ = nullptr;
  QComboBox* ident_kind_ = nullptr;   // `ComboBox1`
  QListWidget* ident_list_ = nullptr; // `IdentList`
  QTextEdit* description_ = nullptr;  // `DescriptionEdit`
  QTextEdit* notes_ = nullptr;        // `Notes`
  QTimer note_save_timer_;            // `NoteSaveTimer`
  QAction* persistent_action_ = nullptr;
  QAction* overwrite_action_ = nullptr;
  int32_t active_index_ = -1;
  bool insert_mode_ = true;
  std::string default_ext_ = ".PAS";
  std::string default_dir_;
  int32_t new_file_counter_ = 1;
  bool persistent_blocks_ = false;
  bool overwrite_blocks_ = true;
  bool first_activation_ = true;
  bool loading_notes_ = false;
  TScriptEditorSettings settings_{"VAzoz"};
  std::unique_ptr<TInsightForm> insight_;
  std::unique_ptr<TSearchDialog> find_dialog_, replace_dialog_;
  TFrmIdentify* identify_ = nullptr;
};

}  // namespace script_editor
