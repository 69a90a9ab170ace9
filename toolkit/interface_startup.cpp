/*
 * Fills the toolkit-wide state at start-up from the definition files and the profile's registry
 * tree, and empties it again at the module's end. The readers run before the registry and screen
 * mode steps, and the nation files depend on the interface type set first.
 */
#include "toolkit/interface_startup.h"

#include "foundation/archive/pak_module.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/reg_tree.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/control.h"
#include "toolkit/desktop.h"
#include "toolkit/dialog_frames.h"
#include "toolkit/frame_parts.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_templates.h"
#include "toolkit/missing_archive_prompt.h"
#include "toolkit/screen_modes.h"
#include "toolkit/ui_colours.h"
#include "graphics/opengl/game_window.h"
#include "foundation/foundation_hooks.h"

namespace toolkit {

void InitUserInterface() {
  // LoadNationFiles builds its file names from this type, so it must be set before the call; 1
  // selects "Amer".
  graphics::DisplayState.UIType = 1;
  LoadUIParameters();
  LoadUIColors();
  LoadNationFiles();
  // A tree that already exists is kept. Otherwise its path is the main tree's path, or a fixed
  // name without one, joined to the profile path.
  if (!foundation::GameTables.ProfileRegTree) {
    const std::u16string main =
        foundation::RegistryTrees.MainRegTree ? foundation::RegistryTrees.MainRegTree->SubPath() : u"Quelmark";
    foundation::CreateRegTree(foundation::GameTables.ProfileRegTree, main + u"\\" + foundation::GetProfilePath());
  }
  ToolkitState.Gamma = foundation::GameTables.ProfileRegTree->ReadInteger("Gamma", 0);
  ToolkitState.Brightness = foundation::GameTables.ProfileRegTree->ReadInteger("Brightness", 0);
  InitScreenModes();
  foundation::FoundationHooks.archive_missing = AskMissingArchive;
}

void InitToolkitModule() { foundation::SetHook(graphics::GraphicsHooks.surface_registration, &RegisterControlSurface); }

void DoneToolkitModule() {
  FreeDialogFrames();
  FreeAllFrameParts();
  ClearUIParameters();
  ClearInterfaceTemplates();
  ToolkitState.UIColorNumbers = {};
  ResetDesktopState();
  ToolkitState.Gamma = ToolkitState.Brightness = 0;
}

}  // namespace toolkit
