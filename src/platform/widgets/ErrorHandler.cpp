/*
 * Shows an exception that reaches RunCommand or TApplication::notify in a modal critical box and
 * lets the program go on; an EVantreelError shows its own message, any other std::exception its
 * what() text, anything else a fixed sentence.
 */
#include "platform/widgets/ErrorHandler.h"

#include "platform/base/Errors.h"

#include <QMessageBox>

namespace {

// The box is parented to the active modal dialog when there is one, else the active window, so it
// appears over whatever the user is working in.
void ShowMessage(const QString& text) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

} // namespace

void ShowException(const std::exception& e) {
    if (const auto* ve = dynamic_cast<const EVantreelError*>(&e))
        ShowMessage(ve->message());
    else
        ShowMessage(QString::fromLocal8Bit(e.what()));
}

void ShowUnknownException() {
    ShowMessage(QObject::tr("An unexpected error occurred."));
}

void RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
    return false;
}
