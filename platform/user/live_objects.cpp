/*
 * Gathers live window, GDI and module handle counts and the timer count into one LiveObjects.
 */
#include "win/live_objects.h"

#include "queue.h"
#include "win/handles.h"

namespace winlayer {

LiveObjects LiveObjectCounts() {
    return LiveObjects{HandleCountLive(HandleKind::Window), HandleCountLive(HandleKind::Gdi),
                       HandleCountLive(HandleKind::Module), wm::TimerCount()};
}

} // namespace winlayer
