// The outline tests the level's ray cast and touch test ask of a figure. They belong to the
// figure physics; until it lands a figure has no outline to hit.
#include "world/Vuxter_u.h"

bool TVuxter::Segment_Hit(const TFloatPoint&, const TFloatPoint&, TFloatPoint&) { return false; }

bool TVuxter::Edge_Crosses(const TFloatPoint&, const TFloatPoint&, TVuxterVertex*, bool) {
  return false;
}
