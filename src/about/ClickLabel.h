#pragma once
// A label that acts as a link or a button: it takes the keyboard focus (Tab), answers a left
// click, Space and Enter with clicked(), draws a focus frame, and tells accessibility tools its
// role and a "Press" action, so that screen readers and test tools can find and use it.

#include <QAccessible>
#include <QLabel>

class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr);

    QAccessible::Role AccessibleRole() const { return m_role; }
    void SetAccessibleRole(QAccessible::Role role) { m_role = role; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAccessible::Role m_role = QAccessible::Link;
    bool m_pressed = false;
};
