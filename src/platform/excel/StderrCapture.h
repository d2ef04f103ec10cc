#pragma once
// libxlsxwriter prints its failures on the standard error output as well as returning them.
// The user hears of a failure through our own message, so while the library works, the
// process's standard error goes to a private memory file. Afterwards the library's lines are
// dropped, anything else that came meanwhile (another thread's output) is passed on, and the
// system's reason for a failure ("System error = ...") can be taken from what was caught.

#include <QString>

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture(); // finish() when it has not been called
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives the standard error output back; returns the system's reason from the library's
    // last "System error = " line, or an empty text.
    QString finish();

private:
    int m_sink = -1;
    int m_saved = -1;
};
