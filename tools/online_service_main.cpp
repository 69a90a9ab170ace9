// online_service: the local stand-in for the game's online services as a
// program, for the real-window tests (see tools/online_service.h).
//
//   online_service [--port N] [--reply ACTION=TEXT]...
//
// Prints "online service on port N" once it listens on 127.0.0.1, then serves
// until it gets SIGTERM or SIGINT; then it prints each request it took as one
// line, "request <path> ACTION".
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/online_service.h"

int main(int argc, char** argv) {
  online_service::TLocalOnlineService service;
  uint16_t port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = static_cast<uint16_t>(std::atoi(argv[++i]));
    } else if (arg == "--reply" && i + 1 < argc) {
      const std::string rule = argv[++i];
      const size_t eq = rule.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "online_service: --reply wants ACTION=TEXT, not %s\n", rule.c_str());
        return 2;
      }
      service.SetReply(rule.substr(0, eq), rule.substr(eq + 1));
    } else {
      std::fprintf(stderr, "usage: online_service [--port N] [--reply ACTION=TEXT]...\n");
      return 2;
    }
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the service's threads inherit the mask
  if (!service.Start(port)) {
    std::fprintf(stderr, "online_service: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("online service on port %u\n", service.port());
  std::fflush(stdout);
  int got = 0;
  sigwait(&signals, &got);
  for (const online_service::TRequest& r : service.Requests())
    std::printf("request %s %s\n", r.path.c_str(), r.Field("ACTION").c_str());
  service.Stop();
  return 0;
}
