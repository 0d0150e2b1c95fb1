// The Qt window, headless: building and showing it against a bare main window with the same
// widgets, and refreshing the file list from a large folder against listing that folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>

#include "TempFolder.h"
#include "ops/ProgramOperations.h"
#include "store/ProgramFiles.h"
#include "ui/QtMainWindow.h"

namespace {

using pregonix::testing::TempFolder;
using pregonix::ui::QtMainWindow;
namespace store = pregonix::store;

constexpr int kProgramFiles = 10'000;

void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

// How many widgets of each class the real window has, and the items of each menu title
// (-1 for a title that is itself a command).
struct WidgetCensus {
    std::map<std::string, int> classes;
    std::vector<int> menuItems;
    int count(const char* name) const {
        const auto it = classes.find(name);
        return it == classes.end() ? 0 : it->second;
    }
};

WidgetCensus CountWidgets() {
    TempFolder folder;
    QtMainWindow window(folder.path());
    WidgetCensus census;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Counted as the stock Qt class it is made from.
        const QMetaObject* meta = widget->metaObject();
        while (meta->superClass() != nullptr &&
               std::string_view(meta->className()).rfind("Q", 0) != 0) {
            meta = meta->superClass();
        }
        ++census.classes[meta->className()];
    }
    for (const QAction* title : window.menuBar()->actions()) {
        census.menuItems.push_back(
            title->menu() != nullptr ? static_cast<int>(title->menu()->actions().size()) : -1);
    }
    return census;
}

const WidgetCensus& Census() {
    static const WidgetCensus census = CountWidgets();
    return census;
}

void BM_MainWindowConstructAndShow(benchmark::State& state) {
    TempFolder folder;
    for (auto _ : state) {
        QtMainWindow window(folder.path());
        window.show();
        Settle();
        benchmark::DoNotOptimize(window.winId());
    }
}
BENCHMARK(BM_MainWindowConstructAndShow)->Unit(benchmark::kMillisecond);

// The same numbers of the same stock widgets and menus, each given a place in one central
// widget; no names, fonts, limits, validators, models, files or commands.
void BM_BareWindowSameWidgetsConstructAndShow(benchmark::State& state) {
    const WidgetCensus& census = Census();
    for (auto _ : state) {
        QMainWindow window;
        for (const int items : census.menuItems) {
            if (items < 0) {
                window.menuBar()->addAction("Title");
                continue;
            }
            QMenu* menu = window.menuBar()->addMenu("Title");
            for (int i = 0; i < items; ++i) menu->addAction("Item");
        }
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        int placed = 0;
        const auto place = [&](QWidget* widget) {
            widget->setGeometry((placed % 4) * 140, (placed / 4) * 8 % 360, 130, 19);
            ++placed;
        };
        for (int i = 0; i < census.count("QLineEdit"); ++i) place(new QLineEdit("text", client));
        for (int i = 0; i < census.count("QLabel"); ++i) place(new QLabel("Label", client));
        for (int i = 0; i < census.count("QPushButton"); ++i)
            place(new QPushButton("Save", client));
        for (int i = 0; i < census.count("QGroupBox"); ++i) place(new QGroupBox("Box", client));
        for (int i = 0; i < census.count("QFrame"); ++i) place(new QFrame(client));
        for (int i = 0; i < census.count("QPlainTextEdit"); ++i)
            place(new QPlainTextEdit("text", client));
        for (int i = 0; i < census.count("QListView"); ++i) {
            auto* list = new QListView(client);
            list->setModel(new QStringListModel(list));
            place(list);
        }
        window.resize(605, 404);
        window.show();
        Settle();
        benchmark::DoNotOptimize(window.winId());
    }
}
BENCHMARK(BM_BareWindowSameWidgetsConstructAndShow)->Unit(benchmark::kMillisecond);

// A folder of program files (empty: the list reads names only).
class ProgramFolder {
  public:
    ProgramFolder() {
        for (int i = 0; i < kProgramFiles; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Program %05d_1.%d._PI", (i * 7919) % kProgramFiles,
                          i % 10);
            std::ofstream(folder_.path() / name);
        }
    }
    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    TempFolder folder_;
};

const ProgramFolder& TenThousandFiles() {
    static const ProgramFolder folder;
    return folder;
}

// Listed in display order and shown in the visible list.
void BM_FileListRefresh10k(benchmark::State& state) {
    QtMainWindow window(TenThousandFiles().path());
    window.show();
    window.SetPaneVisible(pregonix::app::Pane::File1, true);
    Settle();
    const QAbstractItemModel* files = window.findChild<QListView*>("File1")->model();
    for (auto _ : state) {
        window.controller().RefreshProgramFiles();
        Settle();
        benchmark::DoNotOptimize(files->rowCount());
    }
    if (files->rowCount() != kProgramFiles) state.SkipWithError("program files not listed");
    state.counters["files"] = files->rowCount();
}
BENCHMARK(BM_FileListRefresh10k)->Unit(benchmark::kMillisecond);

// Listing the folder and nothing else: every entry's name read.
void BM_ListFolderOnly10k(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t names = 0;
        for (const auto& entry : std::filesystem::directory_iterator(TenThousandFiles().path())) {
            benchmark::DoNotOptimize(entry.path().filename().string());
            ++names;
        }
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListFolderOnly10k)->Unit(benchmark::kMillisecond);

// The store's finding: filtered by "._pi" in any case and converted, in the system's order.
void BM_FindProgramFiles10k(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(store::FindProgramFiles(TenThousandFiles().path()));
}
BENCHMARK(BM_FindProgramFiles10k)->Unit(benchmark::kMillisecond);

// The same names put in display order, as the file list shows them.
void BM_ListProgramFiles10k(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(pregonix::app::ListProgramFiles(TenThousandFiles().path()));
}
BENCHMARK(BM_ListProgramFiles10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
