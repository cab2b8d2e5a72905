#include "platform/app/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// A file that exists and may not be written: the process lacks the permission, or the file
// carries no write permission for anyone (kept as it is even by a process that could override
// that, such as one run by root).
static bool Write_Protected(const std::string& Path) {
  struct stat St;
  if (stat(Path.c_str(), &St) != 0) return false;
  if ((St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

bool Write_File_Atomic(const std::string& Path, const void* Data, size_t Size) {
  // The rename below would replace a write-protected file as readily as any other.
  if (Write_Protected(Path)) {
    errno = EACCES;
    return false;
  }
  std::string Temp = Path + ".tmp" + std::to_string(getpid());
  FILE* F = std::fopen(Temp.c_str(), "wb");
  if (!F) return false;
  bool Ok = (Size == 0 || std::fwrite(Data, 1, Size, F) == Size);
  Ok = (std::fflush(F) == 0) && Ok;
  Ok = (fsync(fileno(F)) == 0) && Ok;
  Ok = (std::fclose(F) == 0) && Ok;
  if (Ok && std::rename(Temp.c_str(), Path.c_str()) == 0) return true;
  const int Err = errno;
  std::remove(Temp.c_str());
  errno = Err;  // the cause, for the report
  return false;
}
