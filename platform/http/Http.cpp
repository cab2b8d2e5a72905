/*
 * Sends a form POST through libcurl, which is opened with dlopen on first use rather than linked
 * in. Curl() resolves the needed entry points once and caches them, or caches null. Http_Post
 * builds a fresh easy handle for each request, limited by the global Http_Limits. Collect gathers
 * the reply up to the byte limit. Each failure, including a load failure, an aborted or failed
 * transfer, or a non-2xx status, ends in an EHttpError.
 */
#include "platform/http/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <type_traits>

// Read anew by every Http_Post, so a change takes effect on the next request.
THttp_Limits Http_Limits;

namespace {

// Handed to Collect through CURLOPT_WRITEDATA; Too_Large tells an aborted oversized reply apart
// from other transfer errors.
struct TReply {
  std::string Body;
  size_t Limit = 0;
  bool Too_Large = false;
};

// Returning fewer bytes than offered makes libcurl abort the transfer with an error. For example,
// with Limit 65536, a Body of 65000 and a chunk of 1000, 66000 exceeds the limit and the transfer
// stops.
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

// libcurl and the TLS and network libraries it brings are opened the first time a request is
// made, not at every start of the program: most sessions never submit a score.
struct TCurl {
  CURLcode (*Global_Init)(long);
  CURL* (*Easy_Init)();
  void (*Easy_Cleanup)(CURL*);
  CURLcode (*Setopt)(CURL*, CURLoption, ...);
  CURLcode (*Perform)(CURL*);
  CURLcode (*Getinfo)(CURL*, CURLINFO, ...);
  const char* (*Strerror)(CURLcode);
  curl_slist* (*Slist_Append)(curl_slist*, const char*);
  void (*Slist_Free_All)(curl_slist*);
};

// The library's entry points, or null when it cannot be opened (then every request fails).
const TCurl* Curl() {
  // A function-local static is initialised once, even across threads. A failed load is cached as
  // null too, so later calls fail at once without retrying dlopen.
  static const TCurl* Loaded = [] () -> const TCurl* {
    void* L = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!L) return nullptr;
    static TCurl C;
    bool Ok = true;
    // Casts each dlsym result to the field's own pointer type; Ok turns false if any symbol is
    // missing.
    auto Get = [&](auto& F, const char* Name) {
      F = reinterpret_cast<std::remove_reference_t<decltype(F)>>(dlsym(L, Name));
      Ok = Ok && F;
    };
    Get(C.Global_Init, "curl_global_init");
    Get(C.Easy_Init, "curl_easy_init");
    Get(C.Easy_Cleanup, "curl_easy_cleanup");
    Get(C.Setopt, "curl_easy_setopt");
    Get(C.Perform, "curl_easy_perform");
    Get(C.Getinfo, "curl_easy_getinfo");
    Get(C.Strerror, "curl_easy_strerror");
    Get(C.Slist_Append, "curl_slist_append");
    Get(C.Slist_Free_All, "curl_slist_free_all");
    // Global initialisation runs here, once, before any easy handle exists.
    if (!Ok || C.Global_Init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &C;  // the library stays loaded for the rest of the process
  }();
  return Loaded;
}

}  // namespace

std::string Http_Post(const std::string& Url, const std::string& Data) {
  const TCurl* Lib = Curl();
  if (!Lib) throw EHttpError("the HTTP library (libcurl) cannot be loaded");
  // Tying the handle and the header list to the library's own free functions releases both on
  // every throw below.
  std::unique_ptr<CURL, void (*)(CURL*)> C(Lib->Easy_Init(), Lib->Easy_Cleanup);
  if (!C) throw EHttpError("no HTTP session");
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> Headers(
      Lib->Slist_Append(nullptr, "Content-Type: application/x-www-form-urlencoded"),
      Lib->Slist_Free_All);
  TReply Reply;
  Reply.Limit = Http_Limits.Max_Reply_Bytes;
  CURL* H = C.get();
  Lib->Setopt(H, CURLOPT_URL, Url.c_str());
  // Only http and https are accepted, redirects are not followed, and NOSIGNAL keeps libcurl's
  // timeouts from using signals.
  Lib->Setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
  Lib->Setopt(H, CURLOPT_FOLLOWLOCATION, 0L);
  Lib->Setopt(H, CURLOPT_NOSIGNAL, 1L);
  Lib->Setopt(H, CURLOPT_POST, 1L);
  Lib->Setopt(H, CURLOPT_POSTFIELDS, Data.data());
  // The explicit size sends Data byte for byte, zero bytes included; libcurl reads Data during
  // Perform, while the string is still alive.
  Lib->Setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Data.size()));
  Lib->Setopt(H, CURLOPT_HTTPHEADER, Headers.get());
  Lib->Setopt(H, CURLOPT_CONNECTTIMEOUT_MS, Http_Limits.Connect_Timeout_Ms);
  Lib->Setopt(H, CURLOPT_TIMEOUT_MS, Http_Limits.Total_Timeout_Ms);
  Lib->Setopt(H, CURLOPT_WRITEFUNCTION, Collect);
  Lib->Setopt(H, CURLOPT_WRITEDATA, &Reply);
  CURLcode Rc = Lib->Perform(H);
  // Checked before Rc because the deliberate abort also appears as a failing CURLcode.
  if (Reply.Too_Large) throw EHttpError("reply too large");
  if (Rc != CURLE_OK) throw EHttpError(Lib->Strerror(Rc));
  // Status stays 0 if Getinfo reports nothing, and 0 fails the 2xx check below.
  long Status = 0;
  Lib->Getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
  if (Status < 200 || Status > 299) throw EHttpError("HTTP status " + std::to_string(Status));
  return Reply.Body;
}
