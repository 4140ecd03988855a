/*
 * Holds an unowned pointer to the system in use; null selects the plain one.
 */
#include "system/system.h"

namespace sys {

namespace {
System* current = nullptr;
} // namespace

void SetSystem(System* system) { current = system; }

System& GetSystem() {
    static System plain;
    return current ? *current : plain;
}

} // namespace sys
