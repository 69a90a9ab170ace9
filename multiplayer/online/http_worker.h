// The HTTP worker: service requests sent one after the other from a thread.
//
// HttpPost sends a form in the caller's thread and returns the reply (empty when
// the transfer failed at any step). HttpQueueRequest hands the form to the
// worker TSHTTPHandler and returns at once: the worker sends its queue strictly
// in order, one request at a time, and gives each reply (an empty one too) to
// the entry's completion, in the worker thread. An entry without an address or
// without a form is dropped without a request and without its completion.
//
// Lifetime: at most one worker thread exists, and only while there is work. A
// worker starts with its first entry, ends when it finds its queue empty (the
// test for the empty queue and the finished mark are one step under its lock),
// and the next request replaces an ended worker by a new one. The module's end
// waits for the worker, so that the reports queued at the program's end are
// sent before it goes on. Requests made before the module's start or after its
// end are dropped.
//
// The transport is the platform's HTTP POST over libcurl, with time limits; a
// test may put another in its place.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace multiplayer {

// What a queued request calls with its reply, in the worker thread.
using HttpCompletion = std::function<void(const std::string& reply)>;
// One transfer: the reply body of a POST of the form to the address, empty on failure.
using THttpTransport = std::function<std::string(const std::string& url, const std::string& form)>;

class TSHTTPHandler {
 public:
  explicit TSHTTPHandler(THttpTransport transport) : transport_(std::move(transport)) {}
  // Waits until every queued entry was sent.
  ~TSHTTPHandler();
  TSHTTPHandler(const TSHTTPHandler&) = delete;
  TSHTTPHandler& operator=(const TSHTTPHandler&) = delete;

  // Appends the entry; starts the thread when it has not run yet. False when
  // this worker has already ended (the entry is not taken).
  bool Enqueue(std::string url, std::string form, HttpCompletion completion);
  // The queue ran empty and the thread ended (or is about to).
  bool finished();

 private:
  struct TEntry {
    std::string url, form;
    HttpCompletion completion;
  };
  void Execute();

  THttpTransport transport_;
  std::mutex lock_;
  std::deque<TEntry> queue_;
  bool finished_ = false;
  std::thread thread_;
};

// The HTTP unit's owner record.
struct THttpModule {
  std::mutex mutex;  // guards the worker's replacement
  std::unique_ptr<TSHTTPHandler> worker;
  THttpTransport transport;
  bool started = false;
};
extern THttpModule HttpModule;

// The platform's POST with the services' time limits (connecting 10 s, a whole
// transfer 30 s).
std::string PlatformHttpPost(const std::string& url, const std::string& form);
// Module start (with the transport; the platform's POST when empty) and end
// (waits for the worker).
void InitHttpModule(THttpTransport transport = {});
void DoneHttpModule();

// A POST in the caller's thread through the module's transport; empty before the
// module's start.
std::string HttpPost(const std::string& url, const std::string& form);
// Queues the request on the worker (see the banner).
void HttpQueueRequest(const std::string& url, const std::string& form, HttpCompletion completion);

}  // namespace multiplayer
