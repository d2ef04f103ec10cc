#pragma once
// The application-wide error handler. An exception that leaves a command is shown in a modal
// error box with its message, and the program goes on. Qt does not let exceptions cross its
// event loop, so commands run through RunCommand, and the application's notify() catches
// whatever still escapes an event handler.

#include <QApplication>

#include <exception>
#include <functional>

class QWidget;

void ShowException(const std::exception& e);
void ShowUnknownException();

// Runs a command and hands any exception to the error handler.
void RunCommand(const std::function<void()>& command);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
