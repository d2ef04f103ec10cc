#pragma once
// The value box of a filter condition: free text, with the column's distinct values offered in
// its list. The list is built only when the user opens it, so choosing a column costs nothing.

#include <QComboBox>
#include <QStringList>

#include <functional>

class FilterValueCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FilterValueCombo(QWidget* parent = nullptr);

    // Where the offered values come from; called once per Invalidate, when the list opens.
    void SetValueSource(std::function<QStringList()> source);
    // The offered values are stale (another column, another file); the typed text stays.
    void Invalidate();
    // Builds the list now if it is stale.
    void EnsureValues();

    QString Value() const { return currentText(); }
    void SetValue(const QString& value) { setEditText(value); }

    void showPopup() override;

private:
    std::function<QStringList()> m_source;
    bool m_stale = true;
};
