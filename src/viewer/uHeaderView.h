#pragma once
// The Header tab: the report's header block, kept once and shown in a one-column table view.
//
// A header block may hold millions of lines. A text editor would build a text block a line (a
// header of five million empty lines took most of a gigabyte and many seconds); here the lines
// live in one string with a 4-byte end position a line (a line of thousands of characters keeps
// its own string), the view asks only for the rows it paints, and the column's width comes from
// a table of character advances, not from laying every line out. The cost is the decoded text,
// about 4 bytes a line, and the 8 bytes a row that Qt's header view keeps for its sections.
//
// Long lines are shown cut as the grid cuts a long cell (GridModel::ShownText); the lines are
// kept whole. Copying (Ctrl+C, the context menu) gives the selected lines as shown, in order,
// joined by line feeds.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QTableView>

#include <array>
#include <cstdint>
#include <vector>

// The lines of a header block, whole, in the order they were appended.
class ReportHeaderLines {
public:
    qsizetype size() const { return static_cast<qsizetype>(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // Valid until the next append or clear.
    QStringView view(qsizetype i) const;
    QString at(qsizetype i) const { return view(i).toString(); }
    QString operator[](qsizetype i) const { return at(i); }

    void append(const QString& line);
    void clear();

    class const_iterator {
    public:
        const_iterator(const ReportHeaderLines* lines, qsizetype i) : m_lines(lines), m_i(i) {}
        QString operator*() const { return m_lines->at(m_i); }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

    private:
        const ReportHeaderLines* m_lines;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // A line this long keeps the string it came in (shared, not copied: a line of megabytes
    // would otherwise be held twice while it is appended).
    static constexpr qsizetype kOwnStringLength = 4096;
    // The ends of a block's lines are counted from where its first line starts; the shorter
    // lines of a block fit in 32 bits.
    static constexpr qsizetype kBlockLines = 1024;
    static_assert(kBlockLines * kOwnStringLength <= 0xFFFFFFFFLL);

    QString m_text;                    // the shorter lines, one after the other
    std::vector<qsizetype> m_bases;    // where each block's first line starts in m_text
    std::vector<std::uint32_t> m_ends; // where each line ends, from its block's start
    QHash<qsizetype, QString> m_own;   // the long lines, by line number
};

// One column, one row a line; the rows appended since the last Publish are not shown yet.
class ReportHeaderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const ReportHeaderLines& Lines() const { return m_lines; }
    void Append(const QString& line) { m_lines.append(line); }
    // Shows the rows appended since the last call.
    void Publish();
    void Clear();
    // Line `row` as the tab shows it.
    QString ShownLine(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ReportHeaderLines m_lines;
    int m_published = 0;
};

class ReportHeaderView : public QTableView {
    Q_OBJECT
public:
    explicit ReportHeaderView(QWidget* parent = nullptr);

    const ReportHeaderLines& Lines() const { return m_model->Lines(); }
    // Lines appended are shown at the next ShowPending; a load calls it now and then, so the
    // tab fills while the report is read without the view reacting to every line.
    void AppendLine(const QString& line);
    void ShowPending();
    void Clear();

    // The selected lines as shown, top to bottom, joined by line feeds.
    QString SelectedText() const;
    void CopySelection() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fontChanged();
    qreal lineWidth(QStringView line);
    qreal advance(char32_t c);
    void applyWidth();

    ReportHeaderModel* m_model = nullptr;
    // The widest line's width in pixels, text margins included.
    qreal m_contentWidth = 0;
    int m_textMargin = 0;
    std::array<qreal, 128> m_asciiAdvance{};
    QHash<char32_t, qreal> m_otherAdvance;
};
