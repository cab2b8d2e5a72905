// Files written whole.
#pragma once

#include <cstddef>
#include <string>

// Writes a file through a temporary file in the same folder renamed over the old one, so a crash
// never leaves half a file. Returns false (and leaves any old file) when it could not, errno
// saying why. A file that exists but may not be written (no write permission for this process,
// or none for anyone) is left as it is, with EACCES.
bool Write_File_Atomic(const std::string& Path, const void* Data, size_t Size);
