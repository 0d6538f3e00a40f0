#include "platform/agent.h"

namespace platform {

CAgent::~CAgent() {
    // An agent must be stopped by its owner before it is destroyed; joining here only guards the
    // process from std::terminate when that was forgotten.
    if (thread_.joinable()) thread_.join();
}

bool CAgent::start() {
    Status expected = Status::Created;
    if (!status_.compare_exchange_strong(expected, Status::Started)) return false;
    thread_ = std::thread([this] {
        run();
        status_.store(Status::Done);
    });
    return true;
}

void CAgent::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
