/*
 * Holds one process-wide record that is replaced whole, so fields left unset in the new one become
 * empty.
 */
#include "engine/base/FrameServices.h"

namespace engine {

namespace {
FrameServices& record() {
    static FrameServices services;
    return services;
}
} // namespace

const FrameServices& frameServices() { return record(); }

void setFrameServices(FrameServices services) { record() = std::move(services); }

} // namespace engine
