// Names of pictures that have no file yet.
#pragma once

// String 30003 ("Untitled") followed by a running number from 1, in a static buffer.
const char* AppNextUntitledName();
