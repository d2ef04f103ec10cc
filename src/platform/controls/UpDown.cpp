/*
 * Steps an integer within [m_min, m_max] from two auto-repeating arrow buttons, or from the Up and
 * Down keys caught by an event filter on the associated edit. Both paths end in step, which reads
 * the edit's number first and writes the result back. The QPointer turns null when the edit is
 * destroyed, so the filter is only removed from an edit that still exists.
 */
#include "platform/controls/UpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {m_up, m_down}) {
        // Auto-repeat keeps stepping for as long as a button is held down.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus); // the keyboard steps through the edit's arrow keys
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAccessibleName(tr("Increase"));
    m_down->setAccessibleName(tr("Decrease"));
    connect(m_up, &QToolButton::clicked, this, &TUpDown::StepUp);
    connect(m_down, &QToolButton::clicked, this, &TUpDown::StepDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

TUpDown::~TUpDown() {
    if (m_associate)
        m_associate->removeEventFilter(this);
}

QLineEdit* TUpDown::Associate() const {
    return m_associate.data();
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate)
        m_associate->installEventFilter(this);
}

void TUpDown::SetRange(int min, int max) {
    // A reversed range is put in order: SetRange(10, 0) gives 0 to 10.
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_position = std::clamp(m_position, m_min, m_max);
}

void TUpDown::SetIncrement(int increment) {
    // Increments below 1 become 1, so Up never moves the value down.
    m_increment = std::max(1, increment);
}

void TUpDown::SetPosition(int position) {
    m_position = std::clamp(position, m_min, m_max);
}

void TUpDown::step(int direction) {
    if (!isEnabled())
        return;
    int base = m_position;
    if (m_associate) {
        bool ok = false;
        const int typed = m_associate->text().toInt(&ok);
        // Text that is not an integer, such as an empty edit, leaves the step starting from
        // m_position.
        if (ok)
            base = std::clamp(typed, m_min, m_max);
    }
    // In 64 bits, so that a range touching INT_MAX cannot overflow while stepping.
    long long next = static_cast<long long>(base) + static_cast<long long>(direction) * m_increment;
    // Range 0 to 100, increment 7, edit showing 98: Up gives 105, which becomes 100, or 0 with
    // wrap on. Wrapping jumps to the far end rather than carrying the remainder.
    if (next > m_max)
        next = m_wrap ? m_min : m_max;
    else if (next < m_min)
        next = m_wrap ? m_max : m_min;
    m_position = static_cast<int>(next);
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // The event type first: the edit also sends events while it is being destroyed, when it is
    // no longer a QLineEdit and the guarded pointer must not be read.
    if (event->type() == QEvent::KeyPress && watched == m_associate) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? +1 : -1);
            // Consumed, so the edit does not act on the arrow key itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
