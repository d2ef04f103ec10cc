#include "platform/gridtools/FilterValueCombo.h"

#include <QCompleter>
#include <QLineEdit>

FilterValueCombo::FilterValueCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    setMaxVisibleItems(20);
    // Typing should never silently turn into a listed value with other letter case.
    if (completer())
        completer()->setCaseSensitivity(Qt::CaseSensitive);
}

void FilterValueCombo::SetValueSource(std::function<QStringList()> source) {
    m_source = std::move(source);
    m_stale = true;
}

void FilterValueCombo::Invalidate() {
    m_stale = true;
}

void FilterValueCombo::EnsureValues() {
    if (!m_stale)
        return;
    m_stale = false;
    // Refilling the list must not replace what the user has typed.
    const QString typed = currentText();
    const QSignalBlocker block(this);
    clear();
    if (m_source)
        addItems(m_source());
    setCurrentIndex(-1);
    setEditText(typed);
}

void FilterValueCombo::showPopup() {
    EnsureValues();
    QComboBox::showPopup();
}
