/*
 * Makes a QLabel act as a clickable control, with mouse, key and accessibility input all ending in
 * clicked(). A left press and a left release are paired through m_pressed, while keys act at once.
 * The first constructor installs an accessibility factory for the whole process, which gives each
 * TClickLabel an interface that reads its role live and offers a press action.
 */
#include "about/ClickLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(TClickLabel* label)
        : QAccessibleWidget(label, label->AccessibleRole()) {}

    // The role may be chosen after the interface was first asked for.
    QAccessible::Role role() const override {
        return static_cast<TClickLabel*>(widget())->AccessibleRole();
    }

    // Uses the label's shown text as the name only when the base class finds none, for instance
    // when no accessible name was set.
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = static_cast<TClickLabel*>(widget())->text();
        return s;
    }

    // The press action is listed first, and only while the widget is enabled, matching the check
    // in doAction.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && widget()->isEnabled())
            Q_EMIT static_cast<TClickLabel*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Answers only for objects whose class name is exactly TClickLabel; any other object gets nullptr.
QAccessibleInterface* clickLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TClickLabel") && object && object->isWidgetType())
        return new ClickLabelAccessible(static_cast<TClickLabel*>(object));
    return nullptr;
}

} // namespace

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) {
    // A function-local static runs the lambda once, so the factory is installed a single time
    // however many labels are made.
    static const bool installed = [] {
        QAccessible::installFactory(clickLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void TClickLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Both press and release must be the left button and the release must land inside rect(), so
    // pressing, dragging out and releasing emits nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

void TClickLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            Q_EMIT clicked();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void TClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
