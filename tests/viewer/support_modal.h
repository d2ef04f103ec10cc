#pragma once
// Acting on modal windows from tests: a timer polls for the active modal widget and hands it
// to a callback, which returns true once it has dealt with it.

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// Pollers still waiting; a test's cleanup() stops them so that none outlives its test.
inline QList<QPointer<QTimer>>& PendingModalPollers() {
    static QList<QPointer<QTimer>> timers;
    return timers;
}

inline void StopModalPollers() {
    for (const QPointer<QTimer>& t : PendingModalPollers()) {
        if (t)
            t->deleteLater();
    }
    PendingModalPollers().clear();
}

inline void WhenModal(const std::function<bool(QWidget*)>& act, int tries = 1000) {
    auto* timer = new QTimer(qApp);
    PendingModalPollers().append(timer);
    auto left = std::make_shared<int>(tries);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, left] {
        QWidget* w = QApplication::activeModalWidget();
        if ((w && act(w)) || --*left <= 0) {
            timer->stop();
            PendingModalPollers().removeAll(timer);
            timer->deleteLater();
        }
    });
    timer->start();
}

// Answers the next file dialog with a file name (or cancels it when the name is empty).
inline void AnswerFileDialog(const QString& fileName) {
    WhenModal([fileName](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return false;
        if (fileName.isEmpty()) {
            dialog->reject();
            return true;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return false;
        // A file that the dialog selected by itself (the name chosen last time, once its folder
        // is listed) wins over a typed name unless the edit has the focus, which it need not
        // have here; a user who types drops that selection.
        for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
            if (view->selectionModel())
                view->selectionModel()->clearSelection();
        }
        edit->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        return true;
    });
}

// Closes the next message box, recording its text.
inline void CloseMessageBox(QString* text, QMessageBox::Icon* icon = nullptr) {
    WhenModal([text, icon](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        *text = box->text();
        if (icon)
            *icon = box->icon();
        box->accept();
        return true;
    });
}
