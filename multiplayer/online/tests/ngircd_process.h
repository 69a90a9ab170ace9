// Debian's ngircd as the tests' IRC server: started on a free loopback port
// with a configuration written into a folder of its own (no root, no system
// service: the daemon runs in the foreground and ends with the test).
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace online_testing {

inline int FreeLoopbackPort(int type) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

inline bool AcceptsConnections(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

class TNgircdProcess {
 public:
  // Starts the server (the program at path) on a free port with the channel;
  // false when it did not start or does not listen within 20 s.
  bool Start(const std::string& path, const std::filesystem::path& folder, const std::string& channel) {
    folder_ = folder;
    std::filesystem::create_directories(folder);
    port_ = FreeLoopbackPort(SOCK_STREAM);
    if (port_ <= 0) return false;
    std::ofstream(folder / "ngircd.conf")
        << "[Global]\nName = irc.quel.test\nInfo = the lobby test server\nListen = 127.0.0.1\nPorts = " << port_ << "\n"
        << "PidFile = " << (folder / "ngircd.pid").string() << "\n"
        // Long enough for the game's nicks; no penalties for quick lines.
        << "[Limits]\nMaxNickLength = 30\nMaxConnectionsIP = 0\nMaxPenaltyTime = 0\nPingTimeout = 120\n"
        << "[Options]\nPAM = no\nIdent = no\nDNS = no\n"
        << "[Channel]\nName = " << channel << "\nTopic = Welcome, players\n";
    const std::string conf = (folder / "ngircd.conf").string(), out = (folder / "ngircd.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {path.c_str(), "-n", "-f", conf.c_str(), nullptr};
    const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = 0;
      return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!AcceptsConnections(port_)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  ~TNgircdProcess() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = 0;
  }
  int port() const { return port_; }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace online_testing
