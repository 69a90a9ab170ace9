#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host_paths.h"
#include "test_support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Files, DosDateTimeRoundTripsAtTwoSecondSteps) {
  const int64_t t = 1700000000;  // an even second
  const uint32_t dos = platform::DosDateTimeFromUnix(t);
  EXPECT_EQ(platform::UnixFromDosDateTime(dos), t);
  EXPECT_EQ(platform::DosDateTimeFromUnix(t + 1), dos);
  EXPECT_EQ(dos >> 25, 2023u - 1980u);
  // Before 1980 the earliest DOS date is given.
  EXPECT_EQ(platform::DosDateTimeFromUnix(0), (1u << 5 | 1u) << 16);
}

TEST(Files, ListingIsSortedIgnoringCaseAndTempFilesStayBeside) {
  test_support::TempFolder scratch("files");
  const fs::path root = scratch.Host();
  const std::string pattern = root.string();
  for (const char* name : {"b.txt", "A.txt", "c.TXT"}) std::ofstream(root / name) << name;
  fs::create_directories(root / "Sub");
  const std::string folder = platform::HostToEngine(pattern) + "\\";
  std::vector<std::string> names;
  for (const auto& e : platform::ListFolder(folder)) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", "c.TXT", "Sub"}));
  EXPECT_TRUE(platform::FileExists(folder + "C.txt"));
  EXPECT_TRUE(platform::FolderExists(folder + "sub"));

  platform::HostFile temp;
  std::string tempPath;
  ASSERT_TRUE(temp.CreateTempBeside(folder + "a.txt", tempPath));
  EXPECT_EQ(tempPath.rfind(folder, 0), 0u);
  ASSERT_TRUE(temp.Write("new", 3));
  temp.Close();
  ASSERT_TRUE(platform::RenameFile(tempPath, folder + "A.txt"));
  std::ifstream in(root / "A.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
}

}  // namespace
