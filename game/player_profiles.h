// The player profiles: one folder per profile under
// UserProfiles\<profile root> beside the program (the root is "normal\" or the
// active mod's folder), and the side choice's question about the second campaign.
//
// A profile name is one path component: 1 to 9 characters, none of the refused
// characters of the name editor (which include every separator and the dot, so
// "." and ".." cannot be typed), no control characters. Every operation checks
// the name again, whatever edit it came from; deleting a profile removes its
// folder tree without following links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The longest profile name.
inline constexpr size_t kProfileNameLimit = 9;
// The characters the name editor refuses.
inline constexpr std::u16string_view kRefusedProfileChars = u"\\/:*?\"<>|;@^,.";

// Language texts the profile window shows.
inline constexpr int32_t kTextProfileExists = 501;  // a profile of that name exists
inline constexpr int32_t kTextEraseProfile = 499;   // erase the profile?
inline constexpr int32_t kTextRussianQuestion = 534;

// A name the profile window accepts.
bool IsValidProfileName(std::u16string_view name);
// The engine path of the profiles' folder: UserProfiles\<root>.
std::string ProfilesFolder();
// The profile names (the sub-folders of the profiles' folder) in listing order.
std::vector<std::u16string> ListProfiles();

enum class ProfileResult { Done, BadName, Exists, Missing, Failed };

// Creates the profile's folder (an existing one is reused).
ProfileResult CreateProfile(std::u16string_view name);
// Renames a profile's folder; refused (Exists) when a profile of the new name is
// listed, so both stay untouched. The current profile follows its folder.
ProfileResult RenameProfile(std::u16string_view from, std::u16string_view to);
// Deletes the profile's folder with everything in it (links removed, never followed).
ProfileResult DeleteProfile(std::u16string_view name);

// The campaign a side choice starts: "Am", "Ru" or "Ar", empty for other results.
std::string CampaignOfSide(int32_t sideResult);
// The Russian side needs the player's yes once per profile (without a mod): true
// when the profile's "RussianQuestion" value is no longer "Ne".
bool RussianCampaignAllowed();
// Records the player's yes in the profile's value.
void AllowRussianCampaign();

}  // namespace game
