#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/host_files.h"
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

// Runs write in a child process, which then waits; the child is killed with
// SIGKILL once write is done, as a writer killed in the middle of its work.
template <typename Write>
void KilledWriter(Write write) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    write();
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, TheNextWriterRemovesWhatKilledWritersLeft) {
  test_support::TempFolder scratch("leftovers");
  const fs::path root = scratch.Host();
  const std::string folder = platform::HostToEngine(root.string()) + "\\";
  // Killed while writing a.txt through a temporary file, twice (the second
  // writer cleared the first one's file), and while writing b.txt; the tick
  // log's writer killed too.
  for (const char* target : {"a.txt", "a.txt", "b.txt"}) {
    KilledWriter([&] {
      // Kept open until the kill.
      auto* temp = new platform::HostFile;
      std::string path;
      if (!temp->CreateTempBeside(folder + target, path) || !temp->Write("half", 4)) _exit(1);
    });
  }
  KilledWriter([&] {
    const std::string name = (root / ("ticklog.txt.tmp" + std::to_string(getpid()) + "_0123456789abcdef")).string();
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) _exit(1);
    platform::LockTempFile(fd);
  });
  ASSERT_EQ(FileNames(root).size(), 3u);
  // A writer of a.txt alive in this process keeps its file.
  platform::HostFile living;
  std::string livingPath;
  ASSERT_TRUE(living.CreateTempBeside(folder + "a.txt", livingPath));
  const std::string livingName = fs::path(platform::ResolveEnginePath(livingPath)).filename().string();
  {
    // The next writer of a.txt clears the two files killed writers of a.txt left.
    platform::HostFile next;
    std::string nextPath;
    ASSERT_TRUE(next.CreateTempBeside(folder + "a.txt", nextPath));
    next.Close();
    ASSERT_TRUE(platform::RenameFile(nextPath, folder + "a.txt"));
  }
  ASSERT_TRUE(platform::WriteHostFileAtomic((root / "ticklog.txt").string(), "ticks"));
  std::vector<std::string> names = FileNames(root);
  ASSERT_EQ(names.size(), 4u) << "a.txt, ticklog.txt, the living writer's file and b.txt's leftover";
  EXPECT_EQ(names[0], livingName);
  EXPECT_EQ(platform::LeftoverTempTarget(names[1]), "b.txt") << names[1];
  EXPECT_EQ(names[2], "a.txt");
  EXPECT_EQ(names[3], "ticklog.txt");
  for (const char* other : {"a.txt", "a.txt.tmp", "a.txt.tmp12_0123", ".a.txt.12345", ".a.txt.12345!", "x.tmp1_0123456789ABCDEF"})
    EXPECT_EQ(platform::LeftoverTempTarget(other), "") << other;
  EXPECT_EQ(platform::LeftoverTempTarget(".~Slot.QMP.aB3dE9"), "~Slot.QMP");
  EXPECT_EQ(platform::LeftoverTempTarget("ticklog.txt.tmp42_00000000deadbeef"), "ticklog.txt");
}

}  // namespace
