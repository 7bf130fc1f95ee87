/*
 * Keeps one shared hook record whose members start out null.
 */
#include "toolkit/tool_hooks.h"

ToolHooks& ToolGetHooks() {
    static ToolHooks hooks;
    return hooks;
}
