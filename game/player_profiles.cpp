/*
 * Keeps player profiles as plain folders, with no index beside them: the folder listing is the
 * list of profiles. Creating, renaming and deleting check the name first, and the last two also
 * that the profile is listed, before the disk is touched. The answer to the campaign question
 * lives in the current profile's registry tree.
 */
#include "game/player_profiles.h"

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "platform/files.h"

namespace game {

namespace {

// Does not check the name; callers validate it first, so the path stays directly under the
// profiles' folder.
std::string Folder(std::u16string_view name) { return ProfilesFolder() + foundation::WideToUtf8(name); }

bool Listed(std::u16string_view name) {
  for (const std::u16string& p : ListProfiles())
    if (foundation::SameText(foundation::WideToUtf8(p), foundation::WideToUtf8(name))) return true;
  return false;
}

// The registry value of the question, per profile.
std::u16string RussianQuestionValue() { return u"RussianQuestion" + foundation::GetProfilePath(); }

}  // namespace

// The length counts UTF-16 units: nine pass, ten fail.
bool IsValidProfileName(std::u16string_view name) {
  if (name.empty() || name.size() > kProfileNameLimit) return false;
  for (char16_t c : name)
    if (c < 32 || kRefusedProfileChars.find(c) != std::u16string_view::npos) return false;
  return foundation::IsPlainComponent(foundation::WideToUtf8(name));
}

std::string ProfilesFolder() {
  return foundation::DataChain.gameFolder + "UserProfiles\\" + foundation::GetProfileRoot();
}

std::vector<std::u16string> ListProfiles() {
  std::vector<std::u16string> names;
  // Linked folders are left out, so renaming or deleting one gives Missing.
  for (const platform::FolderEntry& e : platform::ListFolder(ProfilesFolder()))
    if (e.isFolder && !e.isLink) names.push_back(foundation::Utf8ToWide(e.name));
  return names;
}

ProfileResult CreateProfile(std::u16string_view name) {
  if (!IsValidProfileName(name)) return ProfileResult::BadName;
  return platform::CreateFolders(Folder(name)) ? ProfileResult::Done : ProfileResult::Failed;
}

ProfileResult RenameProfile(std::u16string_view from, std::u16string_view to) {
  if (!IsValidProfileName(from) || !IsValidProfileName(to)) return ProfileResult::BadName;
  // Equal names end here, before the test that the profile exists.
  if (from == to) return ProfileResult::Done;
  if (!Listed(from)) return ProfileResult::Missing;
  // A name differing only in case is the same folder on the systems the game
  // was made for: renaming onto it is a rename, not a clash.
  if (Listed(to) && !foundation::SameText(foundation::WideToUtf8(from), foundation::WideToUtf8(to)))
    return ProfileResult::Exists;
  // "Bob" to "BOB" gets this far, since the listed match is the same name but for case.
  if (!platform::RenameFile(Folder(from), Folder(to))) return ProfileResult::Failed;
  // Only after the folder has moved, so a failed rename leaves the current profile as it was.
  if (foundation::GameTables.CurrentProfile == from) foundation::SetProfile(to);
  return ProfileResult::Done;
}

ProfileResult DeleteProfile(std::u16string_view name) {
  if (!IsValidProfileName(name)) return ProfileResult::BadName;
  if (!Listed(name)) return ProfileResult::Missing;
  foundation::DeleteFolderTree(Folder(name));
  // Success is judged by the folder being gone, not by what the deletion reports.
  return platform::FolderExists(Folder(name)) ? ProfileResult::Failed : ProfileResult::Done;
}

std::string CampaignOfSide(int32_t sideResult) {
  switch (sideResult) {
    case 2: return "Am";
    case 3: return "Ru";
    case 5: return "Ar";
    default: return {};
  }
}

// With a mod active the question is skipped. Without a profile tree the answer is no, and a value
// never written reads as "Ne", which is also no.
bool RussianCampaignAllowed() {
  if (foundation::DataChain.modActive) return true;
  const foundation::TRegTree* tree = foundation::GameTables.ProfileRegTree.get();
  if (!tree) return false;
  return tree->ReadWideString(RussianQuestionValue(), u"Ne") != u"Ne";
}

// Without a profile tree nothing is recorded.
void AllowRussianCampaign() {
  if (foundation::TRegTree* tree = foundation::GameTables.ProfileRegTree.get())
    tree->WriteWideString(RussianQuestionValue(), u"Ano");
}

}  // namespace game
