// One copy of the program per settings folder. The first process that reads its queue holds a
// lock file in the settings folder and listens on a UNIX-domain socket beside it; in a later
// process FindWindow asks the first when it finds nothing of its own, and the handle it gives
// stands for the first process's window: IsIconic, ShowWindow and BringWindowToTop on it act
// there.
#pragma once

#include <string>
#include <vector>

namespace winlayer {

// What this process did for later ones ("raise", "show N"), for tests.
const std::vector<std::string>& InstanceRequestsServed();

} // namespace winlayer
