#pragma once

#include <cstddef>
#include <new>
#include <optional>
#include <string>

#include "store/FaultSeam.h"

namespace pregonix::testing {

// Makes the n-th occurrence (from 0) of a step of the file-writing helper fail for as long as it
// lives; counts every step it sees, so a test can first run a command cleanly to learn how many
// points it has and then fail each in turn.
class ScopedFault {
  public:
    ScopedFault();  // counts only, injects nothing
    ScopedFault(store::faults::Step step, std::size_t occurrence, store::faults::Injection fault);
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;

    std::size_t Seen(store::faults::Step step) const;
    bool Fired() const { return fired_; }

  private:
    std::optional<store::faults::Step> step_;
    std::size_t occurrence_ = 0;
    store::faults::Injection fault_{};
    std::size_t seen_[store::faults::kStepCount] = {};
    bool fired_ = false;
};

// Makes the first step of every write throw std::bad_alloc for as long as it lives, as if the
// memory ran out in the middle of a command.
class ScopedOutOfMemory {
  public:
    ScopedOutOfMemory() {
        store::faults::SetHook(
            [](store::faults::Step,
               const std::filesystem::path&) -> std::optional<store::faults::Injection> {
                throw std::bad_alloc();
            });
    }
    ~ScopedOutOfMemory() { store::faults::ClearHook(); }
    ScopedOutOfMemory(const ScopedOutOfMemory&) = delete;
    ScopedOutOfMemory& operator=(const ScopedOutOfMemory&) = delete;
};

}  // namespace pregonix::testing
