/*
 * Keeps the single service table, whose members all start out null.
 */
#include "document/doc_services.h"

DocServices& DocGetServices() {
    static DocServices services{};
    return services;
}
