// Window PageHost: dialogs asked from a worker, answered on the window thread; shutdown while a worker waits.
#include "gui/qt_page_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "gui/when_modal.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace zomera::gui {
namespace {

using pages::MessageAnswer;
using pages::MessageKind;

// Each test gets a bare window, a progress bar inside it and a host bound to both. busyShown_
// starts at -1, so a test can tell whether the busy callback ran at all, since the callback stores
// only 0 or 1.
class QtPageHostTest : public ::testing::Test {
  protected:
    QWidget window_;
    controls::TextProgressBar progress_{&window_};
    std::atomic<int> busyShown_{-1};
    std::unique_ptr<QtPageHost> host_ =
        std::make_unique<QtPageHost>(window_, progress_, [this](bool busy) { busyShown_ = busy; });
};

// One row per message kind, giving the icon and the standard buttons that the host's box must use
// for that kind.
struct StyleRow {
    const char* name;
    MessageKind kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

const StyleRow kStyleRows[] = {
    {"plain", MessageKind::Plain, QMessageBox::NoIcon, QMessageBox::Ok},
    {"error", MessageKind::Error, QMessageBox::Critical, QMessageBox::Ok},
    {"warning", MessageKind::Warning, QMessageBox::Warning, QMessageBox::Ok},
    {"information", MessageKind::Information, QMessageBox::Information, QMessageBox::Ok},
    {"question", MessageKind::Question, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel},
};

// For each kind, a worker calls ShowMessage and blocks. The box must appear while done is still
// false, which proves the worker waits. The handler clicks Cancel where it is offered and Ok
// otherwise, so the question row must return Cancel and every other row Ok.
TEST_F(QtPageHostTest, MessageBoxFromAWorkerWaitsForTheAnswer) {
    for (const auto& row : kStyleRows) {
        SCOPED_TRACE(row.name);
        std::optional<MessageAnswer> answer;
        std::atomic<bool> done{false};
        const bool hasCancel = row.buttons.testFlag(QMessageBox::Cancel);
        test::WhenModal<QMessageBox>(window_, [&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral(" "));
            EXPECT_EQ(box->text(), QStringLiteral("端末とUSBの接続を確認してください"));
            EXPECT_EQ(box->icon(), row.icon);
            EXPECT_EQ(box->standardButtons(), row.buttons);
            EXPECT_FALSE(done.load());
            box->button(hasCancel ? QMessageBox::Cancel : QMessageBox::Ok)->click();
        });
        host_->StartWorker([&] {
            answer = host_->ShowMessage("端末とUSBの接続を確認してください", " ", row.kind);
            done = true;
        });
        // The test thread keeps running events inside qWaitFor. Without that, the dialog queued
        // for the window thread would never open and the worker would never return.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
        EXPECT_EQ(answer, hasCancel ? MessageAnswer::Cancel : MessageAnswer::Ok);
    }
}

// The host receives each filter as a label plus patterns and must show it as "CSV (*.csv)".
// Picking the second filter in the dialog must come back as ChosenSaveFilter 1, counted from zero.
TEST_F(QtPageHostTest, SaveDialogOffersTheFiltersAndProposedName) {
    test::TempDir folder;
    const QString chosen = QString::fromStdString((folder / "round.txt").string());
    std::optional<std::string> path;
    std::atomic<bool> done{false};
    test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存"));
        EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("CSV (*.csv)"), QStringLiteral("Text (*.txt)")}));
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("CSV"));  // the label as shown
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("play.csv"));
        dialog->selectNameFilter(QStringLiteral("Text (*.txt)"));
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    host_->StartWorker([&] {
        path = host_->SaveFile("保存", {{"CSV", {"*.csv"}}, {"Text", {"*.txt"}}}, "play.csv");
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    EXPECT_EQ(path, chosen.toStdString());
    EXPECT_EQ(host_->ChosenSaveFilter(), 1);
}

// An empty file is created first, so the chosen name already exists. If the host left overwrite
// confirmation on, accept() would open a nested question that no timer answers. The handler
// therefore rejects in that case, and the path check fails instead of hanging.
TEST_F(QtPageHostTest, SaveDialogReplacesAnExistingFileWithoutAsking) {
    test::TempDir folder;
    const QString existing = QString::fromStdString((folder / "round.csv").string());
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::optional<std::string> path;
    std::atomic<bool> done{false};
    test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
        dialog->selectFile(existing);
        // Asking first would open a question inside accept(); without the option the test cancels instead.
        if (dialog->testOption(QFileDialog::DontConfirmOverwrite))
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
    });
    host_->StartWorker([&] {
        path = host_->SaveFile("保存", {{"CSV", {"*.csv"}}}, "play.csv");
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    EXPECT_EQ(path, existing.toStdString());
}

// typed is a path under a fresh temporary folder; accepted says whether the open dialog must close
// with that name.
struct OpenNameRow {
    const char* name;
    const char* typed;  // under the temporary folder
    bool accepted;
};

const OpenNameRow kOpenNameRows[] = {
    {"a name that names no file, in an existing folder", "missing.bin", true},
    {"a name in a folder that does not exist", "no-folder/missing.bin", false},
};

// A refused accept() leaves the dialog visible, and the handler then rejects it so that OpenFile
// returns nullopt. An accepted name closes the dialog, so the second call inside the handler does
// nothing.
TEST_F(QtPageHostTest, OpenDialogTakesAnyNameInAnExistingFolder) {
    for (const auto& row : kOpenNameRows) {
        SCOPED_TRACE(row.name);
        test::TempDir folder;
        const QString typed = QString::fromStdString((folder / row.typed).string());
        std::optional<std::string> path;
        std::atomic<bool> done{false};
        test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible()) dialog->reject();  // refused: the dialog stayed open
        });
        host_->StartWorker([&] {
            path = host_->OpenFile("開く", {{"Firmware", {"*.bin"}}});
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
        EXPECT_EQ(path, row.accepted ? std::optional(typed.toStdString()) : std::nullopt);
    }
}

// The worker is inside ShowMessage before the window thread has run the queued box. Shutdown must
// release it with Cancel. Once the host is destroyed and pending events are processed, no modal
// box may remain.
TEST_F(QtPageHostTest, ShutdownAnswersAWaitingWorkerAndDropsItsDialog) {
    std::atomic<bool> asked{false};
    std::optional<MessageAnswer> answer;
    host_->StartWorker([&] {
        asked = true;
        answer = host_->ShowMessage("text", "caption", MessageKind::Question);
    });
    ASSERT_TRUE(test::WaitUntil([&] { return asked.load(); }));
    host_->Shutdown();  // the window thread has not run the queued box: the worker must not wait for it
    // answer is a plain optional written by the worker, so reading it here relies on Shutdown
    // returning only after the worker has stored its result.
    EXPECT_EQ(answer, MessageAnswer::Cancel);
    host_.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// These calls come from the window thread itself and are checked at once, with no event processing
// in between, so they must update the bar directly.
TEST_F(QtPageHostTest, ProgressCallsReachTheBar) {
    host_->SetProgress(42);
    host_->SetProgressText("完了しました。");
    EXPECT_EQ(progress_.Value(), 42);
    EXPECT_EQ(progress_.Text(), QStringLiteral("完了しました。"));
}

}  // namespace
}  // namespace zomera::gui
