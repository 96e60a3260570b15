// Window-side PageHost: every effect happens on the window thread; callers that need an answer wait for it.
#include "gui/qt_page_host.h"

#include <ctime>
#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include "gui/translations.h"

namespace zomera::gui {

using pages::FileFilter;
using pages::MessageAnswer;
using pages::MessageKind;

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Plain:
            return QMessageBox::NoIcon;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// "label (*.a *.b)": the dialog takes the patterns from the last parentheses, so a label that names its
// patterns another way ("Golf Files(*.gof, *.gol)") still filters by the patterns given. The dialog shows the
// label alone (HideNameFilterDetails).
QStringList NameFilters(const std::vector<FileFilter>& filters) {
    QStringList names;
    for (const auto& filter : filters) {
        QStringList patterns;
        for (const auto& pattern : filter.patterns) patterns << FromUtf8(pattern);
        names << FromUtf8(filter.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return names;
}

// The index of the filter the dialog names as selected: it answers with the shown label; -1 when none matches.
int ChosenFilter(const std::vector<FileFilter>& filters, const QString& selected) {
    const QStringList names = NameFilters(filters);
    for (int index = 0; index < static_cast<int>(filters.size()); ++index)
        if (selected == names[index] || selected == FromUtf8(filters[index].label)) return index;
    return -1;
}

// A file dialog that takes any name in a folder that exists: an open dialog's typed name that names no file
// reaches the page, which reports the file it cannot open; a name in a folder that does not exist keeps the dialog
// open.
class FileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) return;
        const QFileInfo file(chosen.front());
        if (!file.exists() && !file.absoluteDir().exists()) return;
        QFileDialog::accept();
    }
};

}  // namespace

QtPageHost::QtPageHost(QWidget& window, controls::TextProgressBar& progress, std::function<void(bool)> showBusy)
    : window_(window), progress_(progress), showBusy_(std::move(showBusy)) {}

QtPageHost::~QtPageHost() {
    Shutdown();
}

void QtPageHost::Shutdown() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    answered_.notify_all();
    if (worker_.joinable()) worker_.join();
    query_.request_stop();
    if (query_.joinable()) query_.join();
}

template <class T>
T QtPageHost::OnWindowThread(std::function<T()> call, T whenClosing) {
    if (QThread::currentThread() == context_.thread()) return call();
    auto answer = std::make_shared<std::optional<T>>();
    QMetaObject::invokeMethod(
        &context_,
        [this, answer, call = std::move(call)] {
            {
                const std::lock_guard lock(mutex_);
                if (closing_) return;
            }
            T value = call();
            const std::lock_guard lock(mutex_);
            *answer = std::move(value);
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return answer->has_value() || closing_; });
    return answer->has_value() ? std::move(**answer) : whenClosing;
}

void QtPageHost::Post(std::function<void()> call) {
    if (QThread::currentThread() == context_.thread())
        call();
    else
        QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

void QtPageHost::SetProgress(int position) {
    progress_.SetValue(position);
}

void QtPageHost::SetProgressText(const std::string& text) {
    progress_.SetText(text.empty() ? QString() : PageText(text));
}

void QtPageHost::EnterBusy() {
    // The flag first, so a tab click already queued on the window thread is refused.
    busy_.store(true);
    Post([this] { showBusy_(true); });
}

void QtPageHost::LeaveBusy() {
    Post([this] { showBusy_(false); });
    busy_.store(false);
}

MessageAnswer QtPageHost::ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) {
    std::function<MessageAnswer()> show = [this, text, caption, kind] {
        const bool question = kind == MessageKind::Question;
        // The caption stays as the page gives it in every language; the text is translated.
        QMessageBox box(IconOf(kind), FromUtf8(caption), PageText(text),
                        question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, &window_);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    };
    return OnWindowThread(std::move(show), MessageAnswer::Cancel);
}

std::optional<std::string> QtPageHost::RunFileDialog(const std::string& title, const std::vector<FileFilter>& filters,
                                                     const std::string* proposedName) {
    std::function<std::optional<std::string>()> run =
        [this, title, filters,
         proposed = proposedName ? std::optional(*proposedName) : std::nullopt]() -> std::optional<std::string> {
        FileDialog dialog(&window_, title.empty() ? QString() : PageText(title));
        // Qt's own dialog, so the rules above hold whatever the desktop's dialogs would do.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        const QStringList names = NameFilters(filters);
        dialog.setNameFilters(names);
        if (!names.isEmpty()) dialog.selectNameFilter(names.front());
        if (proposed) {
            // The save dialog replaces an existing file without asking.
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.selectFile(FromUtf8(*proposed));
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::AnyFile);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        if (proposed) chosenSaveFilter_.store(std::max<int>(0, ChosenFilter(filters, dialog.selectedNameFilter())));
        return dialog.selectedFiles().front().toStdString();
    };
    return OnWindowThread(std::move(run), std::optional<std::string>());
}

std::optional<std::string> QtPageHost::OpenFile(const std::string& title, const std::vector<FileFilter>& filters) {
    return RunFileDialog(title, filters, nullptr);
}

std::optional<std::string> QtPageHost::SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                const std::string& proposedName) {
    return RunFileDialog(title, filters, &proposedName);
}

std::optional<std::string> QtPageHost::ChooseFolder(const std::string& title) {
    std::function<std::optional<std::string>()> choose = [title]() -> std::optional<std::string> {
        const QString folder =
            QFileDialog::getExistingDirectory(nullptr, PageText(title), QString(), QFileDialog::ShowDirsOnly);
        if (folder.isEmpty()) return std::nullopt;
        return folder.toStdString();
    };
    return OnWindowThread(std::move(choose), std::optional<std::string>());
}

LocalTime QtPageHost::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool QtPageHost::StartQuery(std::function<void(std::stop_token)> query) {
    if (closing_.load() || querying_.load()) return false;
    // The previous query has returned: joining it waits at most for the end of its thread.
    if (query_.joinable()) query_.join();
    querying_.store(true);
    query_ = std::jthread([this, query = std::move(query)](std::stop_token stop) {
        query(stop);
        querying_.store(false);
    });
    return true;
}

void QtPageHost::StartWorker(std::function<void()> work) {
    // One worker at a time: the previous one has left the busy state before a page can start another.
    if (worker_.joinable()) worker_.join();
    worker_ = std::jthread([work = std::move(work)] { work(); });
}

}  // namespace zomera::gui
