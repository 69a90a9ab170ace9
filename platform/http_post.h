// HTTP POST of a form over libcurl: the transport of the online services.
//
// One call is one transfer in the caller's thread: the form goes as the body of
// a POST with the type application/x-www-form-urlencoded, and the reply body
// comes back as bytes, read as they come (no status code or charset is looked
// at). Any failure (a bad address, no answer within the time limits, a refused
// certificate, a reply longer than the limit) gives the empty reply; nothing is
// raised. Only http and https addresses are opened, redirects are not followed,
// and libcurl's certificate and host checks stay on for https.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct THttpPostLimits {
  int32_t connect_timeout_ms = 10000;  // to reach the server
  int32_t transfer_timeout_ms = 30000;  // for the whole transfer
  size_t reply_limit = 256 * 1024;      // a longer reply is a failed one
};

// The reply body of a POST of the form to the address; empty on any failure.
std::string HttpPostForm(const std::string& url, const std::string& form, const THttpPostLimits& limits = {});

// The parts of an address as a request uses them.
struct THttpUrlParts {
  bool valid = false;
  bool secure = false;   // https
  std::string scheme, user, password, host;
  int32_t port = 0;      // the scheme's default when the address names none
  std::string object;    // the path and the query: what the request asks for
};
THttpUrlParts CrackHttpUrl(const std::string& url);

}  // namespace platform
