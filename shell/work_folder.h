// The folder of the artists' pictures: option "Control.WorkPath", else the program folder's
// "Artists"; when that cannot be written, "Artists" beside or inside the Windows folder.
#pragma once

// Settles App().workFolder (upper case, ending in "\") and writes it back as the option.
void AppSettleWorkFolder();
