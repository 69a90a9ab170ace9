/*
 * Turns a skin held in memory into named file contents by calling the writer of each format: two
 * shared files, then three per nation in list order.
 */
#include "toolkit/interface_skin_files.h"

namespace toolkit {

std::vector<TDataFile> InterfaceSkinFiles(const TInterfaceSkin& skin) {
  std::vector<TDataFile> files;
  files.emplace_back("Interface\\ui.txt", WriteUIParameters(skin.parameters));
  files.emplace_back("Interface\\UIColors.txt", WriteUIColors(skin.numbered, skin.named));
  for (const TNationSkin& n : skin.nations) {
    files.emplace_back("Interface\\" + n.nation + "\\edit\\sizes.txt", WriteUISizes(n.sizes));
    files.emplace_back("Interface\\UIDlg" + n.nation + ".txt", WriteUIDlgTemplates(n.templates));
    files.emplace_back("Interface\\UIComp" + n.nation + ".txt", WriteUIComponents(n.looks));
  }
  return files;
}

std::vector<TDataFile> MinimalInterfaceFiles() {
  TInterfaceSkin skin;
  // One nation is enough because InitUserInterface sets interface type 1, whose nation name is
  // "Amer".
  skin.nations.push_back({"Amer", {}, {}, {}});
  return InterfaceSkinFiles(skin);
}

}  // namespace toolkit
