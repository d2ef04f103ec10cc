#pragma once
// Driving nested modal dialogs from a test: a script of steps, each naming the dialog (by its
// object name) that must be the active modal window and what to do with it. A step's action
// runs from a zero-delay timer of its own, so an action that opens another modal dialog does
// not stop the polling. When no step matches for about five seconds every open modal dialog
// is rejected, so a failing test fails instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;

    ModalScript() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& on(const QString& dialogName, Action act) {
        m_steps.push_back({dialogName, std::move(act)});
        m_timer.start();
        return *this;
    }

    // Every step has run.
    bool finished() const { return m_next == m_steps.size() && !m_pending; }
    // The object name that the script was waiting for when it gave up; empty when it did not.
    const QString& stuckAt() const { return m_stuckAt; }

private:
    struct Step {
        QString dialog;
        Action act;
    };

    void poll() {
        if (m_pending)
            return;
        if (m_next == m_steps.size()) {
            m_timer.stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() == m_steps[m_next].dialog) {
            m_tries = 0;
            m_pending = true;
            const std::size_t step = m_next++;
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0, modal, [this, step, target] {
                m_pending = false;
                if (target)
                    m_steps[step].act(target);
            });
            return;
        }
        if (++m_tries > 500) {
            m_stuckAt = m_steps[m_next].dialog;
            m_timer.stop();
            for (int i = 0; i < 10; ++i) {
                auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!open)
                    break;
                open->reject();
            }
        }
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_pending = false;
    int m_tries = 0;
    QString m_stuckAt;
    QTimer m_timer;
};
