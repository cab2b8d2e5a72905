#include "platform/http/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

THttp_Limits Http_Limits;

namespace {

struct TReply {
  std::string Body;
  size_t Limit = 0;
  bool Too_Large = false;
};

size_t Collect(char* Data, size_t Size, size_t Count, void* User) {
  auto* R = static_cast<TReply*>(User);
  size_t N = Size * Count;
  if (R->Body.size() + N > R->Limit) {
    R->Too_Large = true;
    return 0;  // ends the transfer
  }
  R->Body.append(Data, N);
  return N;
}

}  // namespace

std::string Http_Post(const std::string& Url, const std::string& Data) {
  static std::once_flag Init;
  std::call_once(Init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> C(curl_easy_init(), curl_easy_cleanup);
  if (!C) throw EHttpError("no HTTP session");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> Headers(
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"),
      curl_slist_free_all);
  TReply Reply;
  Reply.Limit = Http_Limits.Max_Reply_Bytes;
  CURL* H = C.get();
  curl_easy_setopt(H, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(H, CURLOPT_POST, 1L);
  curl_easy_setopt(H, CURLOPT_POSTFIELDS, Data.data());
  curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Data.size()));
  curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
  curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, Http_Limits.Connect_Timeout_Ms);
  curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, Http_Limits.Total_Timeout_Ms);
  curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(H, CURLOPT_WRITEDATA, &Reply);
  CURLcode Rc = curl_easy_perform(H);
  if (Reply.Too_Large) throw EHttpError("reply too large");
  if (Rc != CURLE_OK) throw EHttpError(curl_easy_strerror(Rc));
  long Status = 0;
  curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
  if (Status < 200 || Status > 299) throw EHttpError("HTTP status " + std::to_string(Status));
  return Reply.Body;
}
