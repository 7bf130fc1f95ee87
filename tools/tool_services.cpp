/*
 * Keeps the one shared hook table, whose members start out null.
 */
#include "tools/tool_services.h"

ToolServices& ToolGetServices() {
    static ToolServices services{};
    return services;
}
