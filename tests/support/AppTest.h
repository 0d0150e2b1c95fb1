#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "AppWorld.h"
#include "FakeWindow.h"

namespace pregonix::testing {

// Whether exactly one failure box was shown from message `since` on, and it names the file
// and, where given, the reason.
inline ::testing::AssertionResult OneFailureNaming(const FakeWindow& window, std::string_view file,
                                                   std::string_view reason = "",
                                                   std::size_t since = 0) {
    const app::Message* failure = nullptr;
    for (std::size_t m = since; m < window.messages.size(); ++m) {
        if (window.messages[m].icon != app::Icon::Critical) continue;
        if (failure != nullptr) {
            return ::testing::AssertionFailure()
                   << "a second failure box: " << window.messages[m].text;
        }
        failure = &window.messages[m];
    }
    if (failure == nullptr) return ::testing::AssertionFailure() << "no failure box";
    if (failure->buttons != app::Buttons::Ok) {
        return ::testing::AssertionFailure() << "the failure box asks: " << failure->text;
    }
    if (failure->text.find(file) == std::string::npos) {
        return ::testing::AssertionFailure() << "does not name " << file << ": " << failure->text;
    }
    if (failure->text.find(reason) == std::string::npos) {
        return ::testing::AssertionFailure() << "does not say " << reason << ": " << failure->text;
    }
    return ::testing::AssertionSuccess();
}

// A started window in an empty data folder, as a new user has it.
class AppTest : public ::testing::Test, public AppWorld {
  protected:
    void Load(const std::string& file) {
        ASSERT_TRUE(AppWorld::Load(file)) << file << " is not listed";
    }
};

}  // namespace pregonix::testing
