#include <string>

#include "ops/BuildSettings.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {
constexpr std::string_view kHelpFile = "pregonix.hlp";
constexpr std::string_view kVersionLine = "Pregonix - v.2.1, release #1, March 1, 2000";
constexpr std::string_view kMakersNotice =
    "Keeps your program facts and walks you through every submission.";
}  // namespace

void WindowController::ShowHelpContents() {
    // Few systems still have a viewer for the old help file, so the guide in the help window
    // is the default; a build may still name a viewer for it.
    if (helpViewer_.empty()) {
        window_.ShowGuide();
        return;
    }
    // Started detached and never waited for; the viewer finds the file by its bare name.
    const std::string viewer = helpViewer_;
    if (!window_.StartProcess(viewer, {std::string(kHelpFile)})) {
        ShowMessage("The help viewer \"" + viewer + "\" could not be started.", "Help",
                    Icon::Critical);
    }
}

void WindowController::ShowAbout() {
    ShowMessage(std::string(kVersionLine) + "\r\n" + std::string(kMakersNotice), "", Icon::None);
}

}  // namespace pregonix::app
