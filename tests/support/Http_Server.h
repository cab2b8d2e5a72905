// A one-thread HTTP server on 127.0.0.1 for tests: answers each request with a set status and
// body (or holds the connection without answering), and keeps what it was sent.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TSeen_Request {
  std::string Method, Target, Body;  // Target: path and query as sent
};

class TTest_Http_Server {
 public:
  // Listens on an ephemeral port; every request gets Status and Reply_Body, or no answer at all
  // when Silent.
  explicit TTest_Http_Server(int Status = 200, std::string Reply_Body = "12345",
                             bool Silent = false);
  ~TTest_Http_Server();
  TTest_Http_Server(const TTest_Http_Server&) = delete;
  TTest_Http_Server& operator=(const TTest_Http_Server&) = delete;

  uint16_t Port() const { return Listen_Port; }
  std::string Url(const std::string& Path) const;

  const int Status;
  const std::string Reply_Body;
  const bool Silent;
  std::vector<TSeen_Request> Requests() const;

 private:
  void Run();
  int Listen_Fd = -1;
  uint16_t Listen_Port = 0;
  std::atomic<bool> Stop{false};
  mutable std::mutex Lock;
  std::vector<TSeen_Request> Seen;
  std::thread Worker;
};

// A port on 127.0.0.1 on which nothing listens.
uint16_t Closed_Local_Port();
// Decodes %XX and '+' of a form value.
std::string Percent_Decode(const std::string& S);
// The decoded value of Key in a form text "a=1&b=2"; empty when absent.
std::string Form_Value(const std::string& Form, const std::string& Key);
