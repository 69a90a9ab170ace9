/*
 * Sends forms either directly in the caller's thread or through a queue that a single worker
 * thread drains, both over the transport held in HttpModule. The module's mutex guards the worker
 * pointer, the transport and the started flag, while the worker's own lock guards its queue and
 * finished mark. Where both are needed, the module's is taken first. Waiting for a worker's thread
 * is done with neither held.
 */
#include "multiplayer/online/http_worker.h"

#include "platform/http_post.h"

namespace multiplayer {

THttpModule HttpModule;

TSHTTPHandler::~TSHTTPHandler() {
  if (thread_.joinable()) thread_.join();
}

bool TSHTTPHandler::Enqueue(std::string url, std::string form, HttpCompletion completion) {
  std::lock_guard<std::mutex> hold(lock_);
  if (finished_) return false;
  queue_.push_back(TEntry{std::move(url), std::move(form), std::move(completion)});
  // Started under the lock, so Execute cannot look at the queue before this entry is in it.
  if (!thread_.joinable()) thread_ = std::thread(&TSHTTPHandler::Execute, this);
  return true;
}

bool TSHTTPHandler::finished() {
  std::lock_guard<std::mutex> hold(lock_);
  return finished_;
}

void TSHTTPHandler::Execute() {
  for (;;) {
    TEntry entry;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (queue_.empty()) {
        finished_ = true;
        return;
      }
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is never held during a transfer or a completion.
    if (entry.url.empty() || entry.form.empty()) continue;
    const std::string reply = transport_ ? transport_(entry.url, entry.form) : std::string();
    if (entry.completion) entry.completion(reply);
  }
}

std::string PlatformHttpPost(const std::string& url, const std::string& form) {
  return platform::HttpPostForm(url, form);
}

void InitHttpModule(THttpTransport transport) {
  std::lock_guard<std::mutex> hold(HttpModule.mutex);
  HttpModule.transport = transport ? std::move(transport) : THttpTransport(&PlatformHttpPost);
  HttpModule.started = true;
}

void DoneHttpModule() {
  // The worker is moved out so that the wait for its thread happens without the module's mutex. A
  // completion that posts or queues another request needs that mutex, and holding it here would
  // block both threads for good.
  std::unique_ptr<TSHTTPHandler> worker;
  {
    std::lock_guard<std::mutex> hold(HttpModule.mutex);
    HttpModule.started = false;
    worker = std::move(HttpModule.worker);
  }
  worker.reset();  // waits for what was queued
  std::lock_guard<std::mutex> hold(HttpModule.mutex);
  HttpModule.transport = nullptr;
}

std::string HttpPost(const std::string& url, const std::string& form) {
  // A copy, so the mutex is free during the transfer and DoneHttpModule may empty the module's own
  // transport meanwhile.
  THttpTransport transport;
  {
    std::lock_guard<std::mutex> hold(HttpModule.mutex);
    if (!HttpModule.started) return {};
    transport = HttpModule.transport;
  }
  return transport(url, form);
}

void HttpQueueRequest(const std::string& url, const std::string& form, HttpCompletion completion) {
  std::unique_ptr<TSHTTPHandler> ended;
  {
    std::lock_guard<std::mutex> hold(HttpModule.mutex);
    if (!HttpModule.started) return;
    // Ends by the second pass at the latest: a new worker has no thread before its first entry, so
    // it cannot have finished and takes the request.
    for (;;) {
      if (!HttpModule.worker || HttpModule.worker->finished()) {
        ended = std::move(HttpModule.worker);
        HttpModule.worker = std::make_unique<TSHTTPHandler>(HttpModule.transport);
      }
      if (HttpModule.worker->Enqueue(url, form, completion)) break;
      // The worker ended between the test and the entry: a new one takes it.
    }
  }
  ended.reset();  // the ended worker's thread is joined outside the module's lock
}

}  // namespace multiplayer
