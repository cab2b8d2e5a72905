// The call-site trace: the site each routine records as it starts, and the ring of the last 101.
// On its own so that the smallest helpers (core/Numbers.h) can record theirs too; the error
// handler and error log that read it are in core/Declars.h.
#pragma once

#include <cstdint>

extern int32_t Last_Err_Site;
extern int32_t Err_Site_Ring[101];
extern int32_t Err_Site_Cursor;  // next slot to write: the oldest entry
extern bool Tracing_Stopped;

// First statement of nearly every routine: a few stores, no call, no allocation. An id is six
// digits, folder, unit and routine, unique across the code (scripts/err-sites.py keeps them so).
inline void Set_Err_Site(int32_t Id) {
  if (Tracing_Stopped) return;
  Last_Err_Site = Id;
  Err_Site_Ring[Err_Site_Cursor] = Id;
  if (++Err_Site_Cursor == 101) Err_Site_Cursor = 0;
}
