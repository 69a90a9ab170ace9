#include "platform/http_post.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

// libcurl's global start, once for the process, before the first transfer.
void StartCurl() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

}  // namespace

std::string HttpPostForm(const std::string& url, const std::string& form, const THttpPostLimits& limits) {
  if (!CrackHttpUrl(url).valid) return {};
  StartCurl();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return {};
  TReplyBuffer reply;
  reply.limit = limits.reply_limit;
  curl_slist* headers = curl_slist_append(nullptr, "Content-type: application/x-www-form-urlencoded");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Indy Library");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout_ms));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.transfer_timeout_ms));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendReply);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  // No cache, no cookies: every request is asked afresh.
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, nullptr);
  const CURLcode result = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // A transfer cut short keeps what was read before the failure, as a reading
  // that stopped would; a reply over the limit is no reply.
  if (reply.too_long) return {};
  if (result != CURLE_OK && result != CURLE_RECV_ERROR && result != CURLE_PARTIAL_FILE) return {};
  return reply.text;
}

THttpUrlParts CrackHttpUrl(const std::string& url) {
  THttpUrlParts parts;
  CURLU* handle = curl_url();
  if (handle == nullptr) return parts;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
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
  curl_url_cleanup(handle);
  return parts;
}

}  // namespace platform
