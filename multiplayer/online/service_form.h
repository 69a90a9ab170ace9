// The request form and the replies of the online services.
//
// Every request to the master server or the clan league is an HTTP POST whose
// body is a form of name=value pairs joined by "&", both sides encoded byte by
// byte (UrlEncodeField). Every request carries ACTION first. A reply is a short
// text: "OK:" and a payload, or "ERR" and a code ("err503", "ERR401+3": a code,
// "+" and a line number); anything else (an HTML error page, an empty reply for
// a failed transfer) is shown as the word Error and the reply's bare text.
//
// This folder is the protocol code of the online services: it stands on the
// platform layer alone (no engine, no windows), so its tests and fuzz targets
// run it against the local stand-in service and a real IRC server by itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace multiplayer {

// A blank becomes "+", the bytes - . 0-9 A-Z _ a-z ~ stay, every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string UrlEncodeField(std::string_view text);
// Appends name=value (both encoded) to the form, after "&" when it is not empty.
void AddFormField(std::string& form, std::string_view name, std::string_view value);

// The reply starts with "OK:"; its payload is what follows.
bool IsOkReply(std::string_view reply);
std::string OkPayload(std::string_view reply);
// The reply starts with "ERR401".
bool IsUnauthorisedReply(std::string_view reply);
// The reply starts with "ERR" and is no "ERR401" reply.
bool IsErrorReply(std::string_view reply);
// The text of an error reply's code and line: "Service Unavailable On Line: -1".
std::string ErrorReplyText(std::string_view reply);
// The reply without its tags (each "<" up to the first ">" after it).
std::string StripTags(std::string_view reply);
// The status text of a reply that is neither "OK:" nor "ERR": Error "<bare text>".
std::string UnexpectedReplyText(std::string_view reply);
// The status text of any reply: "OK", the error reply's text, or the Error form.
std::string ReplyStatus(std::string_view reply);

// The text cut at every separator (an empty text gives no entry; a separator at
// the end gives an empty last entry).
std::vector<std::string> SplitList(std::string_view text, char separator = ';');
// "-1" for true, "0" for false.
std::string BoolToStr(bool value);
// A decimal number of the text (blanks around allowed), or fallback when it is none.
int64_t NumberOr(std::string_view text, int64_t fallback);

}  // namespace multiplayer
