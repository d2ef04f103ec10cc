/*
 * Wraps a caption label and a line edit in one box layout whose direction follows the label
 * position; text, textChanged and focus all pass through to the edit.
 */
#include "platform/controls/LabeledEdit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

TLabeledEdit::TLabeledEdit(const QString& caption, QWidget* parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)),
      m_label(new QLabel(caption, this)), m_edit(new QLineEdit(this)) {
    // Zero margins and spacing 3 give the lpAbove look that m_position starts with;
    // SetLabelPosition switches between this and spacing 6 side by side.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(3);
    m_layout->addWidget(m_label);
    // Stretch 1 gives the edit, not the label, any room the layout has to spare.
    m_layout->addWidget(m_edit, 1);
    m_label->setBuddy(m_edit);
    setFocusProxy(m_edit);
    setSizePolicy(m_edit->sizePolicy());
    connect(m_edit, &QLineEdit::textChanged, this, &TLabeledEdit::textChanged);
}

QString TLabeledEdit::text() const {
    return m_edit->text();
}

void TLabeledEdit::setText(const QString& text) {
    m_edit->setText(text);
}

void TLabeledEdit::SetLabelPosition(TLabelPosition position) {
    m_position = position;
    if (position == lpLeft) {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_layout->setSpacing(6);
        m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_layout->setDirection(QBoxLayout::TopToBottom);
        m_layout->setSpacing(3);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TLabeledEdit::SetNumbersOnly(bool numbersOnly) {
    m_numbersOnly = numbersOnly;
    // The pattern also matches an empty string, so the edit can still be cleared.
    if (numbersOnly)
        m_edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    else
        m_edit->setValidator(nullptr);
}
