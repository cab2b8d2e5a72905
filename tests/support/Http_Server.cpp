/*
 * Serves HTTP on loopback for tests. The constructor binds an ephemeral port and starts one worker
 * thread, which handles connections one at a time until the destructor sets Stop. For each
 * connection the worker reads until the header end plus Content-Length bytes have arrived and
 * stores the method, target and body under Lock. It then either writes a fixed reply and closes,
 * or, when Silent, keeps reading until the peer closes. Requests returns a copy of the stored
 * list. Free helpers give a port with no listener and decode form values.
 */
#include "tests/support/Http_Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {
int Bind_Local(uint16_t& Port) {
  int Fd = socket(AF_INET, SOCK_STREAM, 0);
  if (Fd < 0) throw std::runtime_error("socket");
  sockaddr_in A{};
  A.sin_family = AF_INET;
  // Port 0 in the address lets the system pick a free port, which getsockname reads back.
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) throw std::runtime_error("bind");
  socklen_t L = sizeof A;
  getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &L);
  Port = ntohs(A.sin_port);
  return Fd;
}

// Waits up to Ms for Fd to be readable.
bool Wait_Readable(int Fd, int Ms) {
  pollfd P{Fd, POLLIN, 0};
  // A timeout and a poll error both give false, so callers retry the wait.
  return poll(&P, 1, Ms) > 0;
}
}  // namespace

TTest_Http_Server::TTest_Http_Server(int Status, std::string Reply_Body, bool Silent)
    : Status(Status), Reply_Body(std::move(Reply_Body)), Silent(Silent) {
  Listen_Fd = Bind_Local(Listen_Port);
  listen(Listen_Fd, 8);
  // The worker starts after listen, so connections made right after construction wait in the
  // backlog of 8.
  Worker = std::thread([this] { Run(); });
}

TTest_Http_Server::~TTest_Http_Server() {
  // Every wait in Run polls for 50 ms, so the worker sees Stop within about that time before join
  // returns.
  Stop = true;
  Worker.join();
  close(Listen_Fd);
}

std::string TTest_Http_Server::Url(const std::string& Path) const {
  return "http://127.0.0.1:" + std::to_string(Listen_Port) + Path;
}

std::vector<TSeen_Request> TTest_Http_Server::Requests() const {
  std::lock_guard<std::mutex> G(Lock);
  return Seen;
}

void TTest_Http_Server::Run() {
  while (!Stop) {
    if (!Wait_Readable(Listen_Fd, 50)) continue;
    int C = accept(Listen_Fd, nullptr, nullptr);
    if (C < 0) continue;
    std::string In;
    size_t Header_End = std::string::npos, Need = 0;
    char Buf[4096];
    while (!Stop) {
      // The loop stops once the header and the declared body are in: a blank line at index 100
      // with Content-Length 5 needs 109 bytes.
      if (Header_End != std::string::npos && In.size() >= Header_End + 4 + Need) break;
      if (!Wait_Readable(C, 50)) continue;
      ssize_t N = read(C, Buf, sizeof Buf);
      // A closed or failing read ends the request with whatever has arrived.
      if (N <= 0) break;
      In.append(Buf, size_t(N));
      if (Header_End == std::string::npos &&
          (Header_End = In.find("\r\n\r\n")) != std::string::npos) {
        // The header name is matched exactly as written, 15 characters. Without it Need stays 0.
        size_t P = In.find("Content-Length:");
        if (P != std::string::npos && P < Header_End)
          Need = std::strtoul(In.c_str() + P + 15, nullptr, 10);
      }
    }
    // Connections that never sent a full header are not recorded, but they still get the reply or
    // the silent hold.
    if (Header_End != std::string::npos) {
      TSeen_Request R;
      // The method is the text before the first space, and the target the text between the first
      // two spaces.
      size_t Sp1 = In.find(' '), Sp2 = In.find(' ', Sp1 + 1);
      R.Method = In.substr(0, Sp1);
      R.Target = In.substr(Sp1 + 1, Sp2 - Sp1 - 1);
      // The body is everything after the blank line, including bytes past Content-Length.
      R.Body = In.substr(Header_End + 4);
      std::lock_guard<std::mutex> G(Lock);
      Seen.push_back(R);
    }
    if (Silent) {
      // No reply is sent; the connection stays open until the client closes it or Stop is set.
      while (!Stop)
        if (Wait_Readable(C, 50) && read(C, Buf, sizeof Buf) <= 0) break;
    } else {
      std::string Out = "HTTP/1.1 " + std::to_string(Status) +
                        " X\r\nContent-Length: " + std::to_string(Reply_Body.size()) +
                        "\r\nConnection: close\r\n\r\n" + Reply_Body;
      (void)!write(C, Out.data(), Out.size());
    }
    close(C);
  }
}

uint16_t Closed_Local_Port() {
  uint16_t Port = 0;
  int Fd = Bind_Local(Port);  // bound, never listening: connections are refused
  // The port is returned with its socket closed, so nothing of this process listens on it.
  close(Fd);
  return Port;
}

std::string Percent_Decode(const std::string& S) {
  std::string Out;
  for (size_t I = 0; I < S.size(); ++I) {
    // A '%' is decoded only when two more characters follow: "a+b%21" gives "a b!".
    if (S[I] == '%' && I + 2 < S.size()) {
      Out.push_back(char(std::strtol(S.substr(I + 1, 2).c_str(), nullptr, 16)));
      I += 2;
    } else {
      Out.push_back(S[I] == '+' ? ' ' : S[I]);
    }
  }
  return Out;
}

std::string Form_Value(const std::string& Form, const std::string& Key) {
  size_t P = 0;
  // A trailing '&' lets P reach Form.size(), giving one empty last part.
  while (P <= Form.size()) {
    size_t E = Form.find('&', P);
    std::string Part = Form.substr(P, E == std::string::npos ? std::string::npos : E - P);
    // A part matches only when Key is followed by '=', so "ab=1" is not taken for key "a". The
    // first match wins.
    if (Part.compare(0, Key.size() + 1, Key + "=") == 0)
      return Percent_Decode(Part.substr(Key.size() + 1));
    if (E == std::string::npos) break;
    P = E + 1;
  }
  return {};
}
