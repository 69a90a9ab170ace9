// The HTTP worker: the order of its queue, its end and renewal, what it drops,
// and real transfers against the local service (replies, failures, a stalled
// server, HTTPS addresses).
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "multiplayer/online/http_worker.h"
#include "multiplayer/online/service_form.h"
#include "multiplayer/online/tests/online_test_support.h"
#include "platform/http_post.h"

namespace multiplayer {
namespace {

using testing::WaitUntil;

// A transport that records what it was asked and from which thread.
struct TRecordingTransport {
  // Guards the two containers below, which the worker's thread fills while the test's thread may
  // be asking for Count.
  std::mutex mutex;
  std::vector<std::string> forms;
  std::set<std::thread::id> threads;
  THttpTransport Transport() {
    // The transport captures this object, so DoneHttpModule has to run before the object goes out
    // of scope.
    return [this](const std::string& url, const std::string& form) {
      std::lock_guard<std::mutex> hold(mutex);
      forms.push_back(form);
      threads.insert(std::this_thread::get_id());
      // The address comes back in the reply, which lets a test match a completion to its request.
      return "OK:" + url;
    };
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return forms.size();
  }
};

TEST(HttpWorker, QueuedRequestsAreSentInOrderByOneWorkerAndCompleteInIt) {
  TRecordingTransport transport;
  InitHttpModule(transport.Transport());
  std::mutex mutex;
  std::vector<std::string> replies;
  std::set<std::thread::id> completion_threads;
  for (int i = 1; i <= 3; ++i) {
    // The completion refers to locals of the test. That holds only because DoneHttpModule, called
    // further down, returns after the queue has been worked off.
    HttpQueueRequest("u" + std::to_string(i), "N=" + std::to_string(i), [&](const std::string& reply) {
      std::lock_guard<std::mutex> hold(mutex);
      replies.push_back(reply);
      completion_threads.insert(std::this_thread::get_id());
    });
  }
  DoneHttpModule();  // waits for the queue
  EXPECT_EQ(transport.forms, (std::vector<std::string>{"N=1", "N=2", "N=3"}));
  EXPECT_EQ(replies, (std::vector<std::string>{"OK:u1", "OK:u2", "OK:u3"}));
  // The two sets are compared with each other: a completion runs on the thread that made the
  // transfer, and the next check shows that this is not the caller's thread.
  EXPECT_EQ(completion_threads, transport.threads);
  EXPECT_EQ(completion_threads.count(std::this_thread::get_id()), 0u);
}

TEST(HttpWorker, ARequestAfterTheWorkerEndedStartsANewOne) {
  TRecordingTransport transport;
  InitHttpModule(transport.Transport());
  HttpQueueRequest("u", "A=1", {});
  // The count alone is not enough: the transport records the form before it returns, so the worker
  // is still running at that moment. Only after finished() does the next request need a new
  // worker.
  ASSERT_TRUE(WaitUntil([&] { return transport.Count() == 1 && HttpModule.worker && HttpModule.worker->finished(); }));
  HttpQueueRequest("u", "A=2", {});
  DoneHttpModule();
  EXPECT_EQ(transport.forms, (std::vector<std::string>{"A=1", "A=2"}));
  EXPECT_EQ(transport.threads.size(), 2u);
}

TEST(HttpWorker, EntriesWithoutAddressOrFormAreDroppedWithoutTheirCompletion) {
  TRecordingTransport transport;
  InitHttpModule(transport.Transport());
  int completions = 0;
  // An entry lacking either part is skipped, and the third, complete one shows that the queue goes
  // on after it.
  HttpQueueRequest("", "A=1", [&](const std::string&) { ++completions; });
  HttpQueueRequest("u", "", [&](const std::string&) { ++completions; });
  HttpQueueRequest("u", "A=3", [&](const std::string&) { ++completions; });
  DoneHttpModule();
  EXPECT_EQ(transport.forms, (std::vector<std::string>{"A=3"}));
  EXPECT_EQ(completions, 1);
}

// The module is global state. This test opens none and relies on the tests before it having closed
// theirs with DoneHttpModule.
TEST(HttpWorker, RequestsOutsideTheModuleAreDropped) {
  int completions = 0;
  HttpQueueRequest("u", "A=1", [&](const std::string&) { ++completions; });
  // The direct call has no separate error result: outside the module it gives the same empty reply
  // as a failed transfer.
  EXPECT_EQ(HttpPost("u", "A=1"), "");
  EXPECT_EQ(completions, 0);
}

// These tests post without calling InitHttpModule first. Outside the module HttpPost would give an
// empty reply, so the fixture has to have opened it.
class HttpTransfers : public testing::WithLocalService {};

TEST_F(HttpTransfers, APostReachesTheServiceAsAForm) {
  std::string form;
  AddFormField(form, "ACTION", "GETMYIP");
  // The value holds a blank and an "&" and travels as "1.0+a%26b". Unencoded, the "&" would end
  // the field and the service would read only "1.0 a".
  AddFormField(form, "VER", "1.0 a&b");
  EXPECT_EQ(HttpPost(service.Url("/master2"), form), "OK:127.0.0.1");
  const std::vector<online_service::TRequest> requests = service.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/master2");
  EXPECT_EQ(requests[0].Field("VER"), "1.0 a&b");
}

TEST_F(HttpTransfers, AnUnreachableServerGivesTheEmptyReplyAndStillCompletes) {
  // A port that was free a moment ago: nothing listens there.
  online_service::TLocalOnlineService gone;
  ASSERT_TRUE(gone.Start());
  // The address is taken while the service still runs, because its port is known only from the
  // start.
  const std::string url = gone.Url("/master1");
  gone.Stop();
  EXPECT_EQ(HttpPost(url, "ACTION=GETLIST"), "");
  std::atomic<int> completions{0};
  // A start value other than the empty text tells a completion called with an empty reply from one
  // that was not called.
  std::string reply = "unset";
  HttpQueueRequest(url, "ACTION=GETLIST", [&](const std::string& r) {
    reply = r;
    ++completions;
  });
  // Waits for the worker, so the reply string can be read below without a lock.
  DoneHttpModule();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(reply, "");
  // The test closed the module to wait for the queue, so it is opened again for the fixture.
  InitHttpModule();
}

TEST_F(HttpTransfers, AServerThatNeverAnswersIsGivenUpAtTheTimeLimit) {
  service.SetReply("GETLIST", "STALL");
  platform::THttpPostLimits limits;
  // Kept short because the test really waits this long. The limits are passed to the platform call
  // directly, as HttpPost takes none.
  limits.transfer_timeout_ms = 300;
  EXPECT_EQ(platform::HttpPostForm(service.Url("/master1"), "ACTION=GETLIST", limits), "");
}

TEST_F(HttpTransfers, AReplyLongerThanTheLimitIsNone) {
  service.SetReply("GETLIST", "OK:" + std::string(5000, 'x'));
  platform::THttpPostLimits limits;
  limits.reply_limit = 1000;
  // A reply over the limit is given up as a whole, not cut to its first 1000 bytes. With the
  // larger limit all 3 + 5000 = 5003 bytes arrive.
  EXPECT_EQ(platform::HttpPostForm(service.Url("/master1"), "ACTION=GETLIST", limits), "");
  limits.reply_limit = 10000;
  EXPECT_EQ(platform::HttpPostForm(service.Url("/master1"), "ACTION=GETLIST", limits).size(), 5003u);
}

TEST(HttpUrls, SchemeHostPortAndObject) {
  const platform::THttpUrlParts secure = platform::CrackHttpUrl("https://league.example:8443/cb/api.php?mode=2");
  EXPECT_TRUE(secure.valid);
  EXPECT_TRUE(secure.secure);
  EXPECT_EQ(secure.host, "league.example");
  EXPECT_EQ(secure.port, 8443);
  EXPECT_EQ(secure.object, "/cb/api.php?mode=2");
  const platform::THttpUrlParts plain = platform::CrackHttpUrl("http://user:pw@master.example/list.php");
  EXPECT_TRUE(plain.valid);
  EXPECT_FALSE(plain.secure);
  // No port in the address: the default of the scheme is filled in.
  EXPECT_EQ(plain.port, 80);
  EXPECT_EQ(plain.user, "user");
  EXPECT_EQ(plain.password, "pw");
  EXPECT_EQ(plain.object, "/list.php");
  // Only http and https are opened.
  EXPECT_FALSE(platform::CrackHttpUrl("file:///etc/passwd").valid);
  EXPECT_FALSE(platform::CrackHttpUrl("ftp://host/x").valid);
  // The refusal also holds one level up, where it looks like a failed transfer.
  EXPECT_EQ(platform::HttpPostForm("file:///etc/passwd", "A=1"), "");
}

}  // namespace
}  // namespace multiplayer
