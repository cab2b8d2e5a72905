// A blocking HTTP POST for the score submission, with time limits so that a silent server cannot
// hold the game.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

class EHttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct THttp_Limits {
  long Connect_Timeout_Ms = 10000;
  long Total_Timeout_Ms = 20000;
  size_t Max_Reply_Bytes = 65536;
};
extern THttp_Limits Http_Limits;

// Sends Data as a form body to Url (http:// or https:// only, no redirects) and returns the
// reply's body. Throws EHttpError when the request fails, times out, the status is not 2xx or
// the reply is larger than the limit.
std::string Http_Post(const std::string& Url, const std::string& Data);
