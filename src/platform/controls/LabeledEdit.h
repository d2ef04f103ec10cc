#pragma once
// A line edit with its own caption label, above it or on its left. The label is the edit's buddy,
// so screen readers name the edit by it and the label's mnemonic focuses it.

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;

class TLabeledEdit : public QWidget {
    Q_OBJECT
public:
    enum TLabelPosition { lpAbove, lpLeft };

    explicit TLabeledEdit(const QString& caption = QString(), QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    QLabel* EditLabel() const { return m_label; }

    QString text() const;
    // Like QLineEdit::setText: textChanged follows only when the text differs.
    void setText(const QString& text);

    TLabelPosition LabelPosition() const { return m_position; }
    void SetLabelPosition(TLabelPosition position);

    // Only the digits 0-9 can be typed or pasted; text set by the program is taken as it is.
    bool NumbersOnly() const { return m_numbersOnly; }
    void SetNumbersOnly(bool numbersOnly);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QBoxLayout* m_layout;
    QLabel* m_label;
    QLineEdit* m_edit;
    TLabelPosition m_position = lpAbove;
    bool m_numbersOnly = false;
};
