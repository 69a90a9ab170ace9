#include "platform/http_post.h"

// The calls go through a table of their own (Curl() below), so the macro
// that checks setopt's argument types would no longer find the function.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// libcurl, loaded when a URL is first read or posted to: the library and the
// thirty it needs (TLS, Kerberos, LDAP, ...) stay unmapped in a program that
// never goes online, which starts that much sooner.
struct TCurlLibrary {
#define QUEL_CURL_FUNCTIONS(X)                                                                        \
  X(curl_easy_cleanup) X(curl_easy_init) X(curl_easy_perform) X(curl_easy_setopt) X(curl_free)        \
  X(curl_global_init) X(curl_slist_append) X(curl_slist_free_all) X(curl_url) X(curl_url_cleanup)     \
  X(curl_url_get) X(curl_url_set)
#define QUEL_CURL_POINTER(name) decltype(&::name) name = nullptr;
  QUEL_CURL_FUNCTIONS(QUEL_CURL_POINTER)
#undef QUEL_CURL_POINTER
  bool loaded = false;
};

TCurlLibrary LoadCurl() {
  TCurlLibrary c;
  // libcurl's soname has stayed the same through all its versions.
  void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return c;
#define QUEL_CURL_FIND(name)                                          \
  c.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!c.name) return c;
  QUEL_CURL_FUNCTIONS(QUEL_CURL_FIND)
#undef QUEL_CURL_FIND
  c.loaded = true;
  return c;
}
#undef QUEL_CURL_FUNCTIONS

// The table, loaded on the first call; without the library every URL is
// invalid and every post gets no reply.
const TCurlLibrary& Curl() {
  static const TCurlLibrary library = LoadCurl();
  return library;
}


// libcurl's global start, once for the process, before the first transfer.
void StartCurl() {
  static std::once_flag started;
  std::call_once(started, [] { Curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TReplyBuffer {
  std::string text;
  size_t limit = 0;
  bool too_long = false;
};

size_t AppendReply(char* data, size_t size, size_t count, void* user) {
  TReplyBuffer& reply = *static_cast<TReplyBuffer*>(user);
  const size_t bytes = size * count;
  if (reply.text.size() + bytes > reply.limit) {
    reply.too_long = true;
    return 0;  // ends the transfer with an error
  }
  reply.text.append(data, bytes);
  return bytes;
}

std::string Part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  if (Curl().curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  Curl().curl_free(text);
  return out;
}

}  // namespace

std::string HttpPostForm(const std::string& url, const std::string& form, const THttpPostLimits& limits) {
  if (!Curl().loaded || !CrackHttpUrl(url).valid) return {};
  StartCurl();
  CURL* curl = Curl().curl_easy_init();
  if (curl == nullptr) return {};
  TReplyBuffer reply;
  reply.limit = limits.reply_limit;
  curl_slist* headers = Curl().curl_slist_append(nullptr, "Content-type: application/x-www-form-urlencoded");
  Curl().curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  Curl().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  Curl().curl_easy_setopt(curl, CURLOPT_USERAGENT, "Indy Library");
  Curl().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  Curl().curl_easy_setopt(curl, CURLOPT_POST, 1L);
  Curl().curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.data());
  Curl().curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  Curl().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout_ms));
  Curl().curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.transfer_timeout_ms));
  Curl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendReply);
  Curl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  // No cache, no cookies: every request is asked afresh.
  Curl().curl_easy_setopt(curl, CURLOPT_COOKIEFILE, nullptr);
  const CURLcode result = Curl().curl_easy_perform(curl);
  Curl().curl_slist_free_all(headers);
  Curl().curl_easy_cleanup(curl);
  // A transfer cut short keeps what was read before the failure, as a reading
  // that stopped would; a reply over the limit is no reply.
  if (reply.too_long) return {};
  if (result != CURLE_OK && result != CURLE_RECV_ERROR && result != CURLE_PARTIAL_FILE) return {};
  return reply.text;
}

THttpUrlParts CrackHttpUrl(const std::string& url) {
  THttpUrlParts parts;
  if (!Curl().loaded) return parts;
  CURLU* handle = Curl().curl_url();
  if (handle == nullptr) return parts;
  if (Curl().curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    parts.scheme = Part(handle, CURLUPART_SCHEME);
    parts.host = Part(handle, CURLUPART_HOST);
    parts.user = Part(handle, CURLUPART_USER, CURLU_URLDECODE);
    parts.password = Part(handle, CURLUPART_PASSWORD, CURLU_URLDECODE);
    const std::string port = Part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.port = port.empty() ? 0 : std::stoi(port);
    parts.object = Part(handle, CURLUPART_PATH);
    const std::string query = Part(handle, CURLUPART_QUERY);
    if (!query.empty()) parts.object += "?" + query;
    parts.secure = parts.scheme == "https";
    parts.valid = (parts.scheme == "http" || parts.secure) && !parts.host.empty();
  }
  Curl().curl_url_cleanup(handle);
  return parts;
}

}  // namespace platform
