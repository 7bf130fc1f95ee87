// Binds the services below the shell to the shell: fills the hook record with the calls they
// make up into the program. Start-up calls it once the application state is settled.
#pragma once

void AppBindCoreServices();
