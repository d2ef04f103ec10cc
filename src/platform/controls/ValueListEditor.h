#pragma once
// A two-column key/value list: the key column is read-only, the value column editable. Rows are
// counted with the title row, so data row r (1-based) is table row r - 1 and RowCount() is one
// more than the number of pairs.

#include <QString>
#include <QTableWidget>

class TValueListEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit TValueListEditor(QWidget* parent = nullptr);

    void SetTitleCaptions(const QString& keyTitle, const QString& valueTitle);

    // Rows including the title row: 1 when the list is empty.
    int RowCount() const { return rowCount() + 1; }

    // Adds a pair at the end (append) or before the current row (at the top when there is
    // none). Returns the new pair's row number, title row counted.
    int InsertRow(const QString& keyName, const QString& value, bool append);
    // Removes data row `row` (1 .. RowCount() - 1); other numbers are ignored.
    void DeleteRow(int row);

    // Column 0 is the key, column 1 the value; row 0 gives the titles. Out of range: empty.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // Stores the text of an editor that is still open, so that a dialog closed with Enter or a
    // click elsewhere reads what the user typed.
    void CommitEdit();

private:
    static QTableWidgetItem* keyItem(const QString& text);
    static QTableWidgetItem* valueItem(const QString& text);
};
