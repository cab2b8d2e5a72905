// A container of point arrays that the level owns and nothing fills; freeing it frees them.
#pragma once

#include <vector>

#include "core/Declars.h"

class TAseFile {
 public:
  std::vector<std::vector<TFloatPoint>> Point_Arrays;
};
