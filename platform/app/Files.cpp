#include "platform/app/Files.h"

#include <unistd.h>

#include <cstdio>

bool Write_File_Atomic(const std::string& Path, const void* Data, size_t Size) {
  std::string Temp = Path + ".tmp" + std::to_string(getpid());
  FILE* F = std::fopen(Temp.c_str(), "wb");
  if (!F) return false;
  bool Ok = (Size == 0 || std::fwrite(Data, 1, Size, F) == Size);
  Ok = (std::fflush(F) == 0) && Ok;
  Ok = (fsync(fileno(F)) == 0) && Ok;
  Ok = (std::fclose(F) == 0) && Ok;
  if (Ok && std::rename(Temp.c_str(), Path.c_str()) == 0) return true;
  std::remove(Temp.c_str());
  return false;
}
