#pragma once

#include <string>
#include <vector>

#include "device/sample.h"

namespace trelvo {

// One Sample per record of the .DAT file at `path`, in file order, in physical units.
// Empty when the file is empty or cannot be opened. Throws std::bad_alloc when memory runs
// out.
std::vector<Sample> decodeFile(std::string path);

}  // namespace trelvo
