#include "ops/ReleaseSizes.h"
#include "window/WindowController.h"

namespace pregonix::app {

void WindowController::TakeReleaseSizes() {
    const auto chosen =
        window_.ChooseFile(FileDialog::Open, "Sizes From Release File", "All files (*)");
    if (!chosen) return;
    ReleaseSizes sizes;
    if (!Guarded("take the sizes from the release file",
                 [&] { sizes = SizesOfRelease(*chosen); })) {
        return;
    }
    FieldTexts texts;
    PutReleaseSizes(texts, sizes);
    for (const Field field : {Field::appBytes, Field::appKB, Field::appMB, Field::appFileName}) {
        window_.SetFieldText(field, texts[field]);
    }
    // An empty field is never left without a word: the user may type a figure of their own.
    if (!sizes.leftEmpty.empty()) {
        ShowMessage("The release file is too large for some of the size fields:\r\n\r\n" +
                        LeftEmptyNote(sizes) + "\r\nThe " + kSizesRule + ".",
                    "Sizes From Release File", Icon::Information);
    }
}

}  // namespace pregonix::app
