/*
 * Installs a hook that the file-writing steps report to, counting them by kind and, if asked,
 * answering one of them with a fault. The hook holds `this`, so the destructor has to take it out
 * before the counters go away.
 */
#include "FaultInjection.h"

namespace pregonix::testing {

namespace {
std::size_t Index(store::faults::Step step) {
    return static_cast<std::size_t>(step);
}
}  // namespace

ScopedFault::ScopedFault() {
    store::faults::SetHook(
        [this](store::faults::Step step,
               const std::filesystem::path&) -> std::optional<store::faults::Injection> {
            ++seen_[Index(step)];
            return std::nullopt;
        });
}

ScopedFault::ScopedFault(store::faults::Step step, std::size_t occurrence,
                         store::faults::Injection fault)
    : step_(step), occurrence_(occurrence), fault_(fault) {
    store::faults::SetHook(
        [this](store::faults::Step seenStep,
               const std::filesystem::path&) -> std::optional<store::faults::Injection> {
            // The count before this step, so occurrence 2 hits the third step of its kind. Later
            // ones have moved past it and go through.
            const std::size_t n = seen_[Index(seenStep)]++;
            if (step_ && seenStep == *step_ && n == occurrence_) {
                fired_ = true;
                return fault_;
            }
            return std::nullopt;
        });
}

ScopedFault::~ScopedFault() {
    store::faults::ClearHook();
}

std::size_t ScopedFault::Seen(store::faults::Step step) const {
    return seen_[Index(step)];
}

}  // namespace pregonix::testing
