// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <string>

class TTemp_Dir {
 public:
  // Under Root, or else under $VUXTER_TEST_TMP (the build's own), or else the system's.
  explicit TTemp_Dir(const std::string& Root = "");
  ~TTemp_Dir();
  TTemp_Dir(const TTemp_Dir&) = delete;
  TTemp_Dir& operator=(const TTemp_Dir&) = delete;
  const std::string& Path() const { return Dir; }  // with a trailing '/'
  std::string Read_File(const std::string& Name) const;
  void Write_File(const std::string& Name, const std::string& Bytes) const;

 private:
  std::string Dir;
};
