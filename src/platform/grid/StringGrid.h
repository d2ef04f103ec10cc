#pragma once
// The data side of the message grid: a table of cell texts with typed date, time and integer
// cells, cell comments, hidden columns, fixed (title) rows, a row filter and the options of the
// writers. It needs no display: the view (GridView) shows it through GridModel, and the
// filter, find, writers and Excel export read it directly.
//
// Storage is compact so that a million rows stay cheap: cell texts live in one append-only
// UTF-16 arena and each cell is 8 bytes (offset, length and kind); a text equal to the cell
// above it in the same column shares that cell's storage. Cells are allocated in blocks of
// 4,096 rows as the rows come, so memory follows the rows that exist and growing never copies.
// Telling that a text equals the one above costs at most its length; a long text handed in
// again as the same QString (a log header value of megabytes on every row of its log) shares the
// storage of its last copy in the column without being read again.

#include "common/uTypes.h"
#include "platform/grid/GridOptions.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class CellKind : std::uint8_t { Text = 0, Date = 1, Time = 2, Int = 3 };

// What a paint callback may change for one cell. Colours are TColor (0x00BBGGRR).
struct TCellLook {
    bool HasBrush = false;
    TColor Brush = clWhite;
    bool HasFont = false;
    TColor Font = clBlack;
    bool Bold = false;
};

class StringGrid : public QObject {
    Q_OBJECT
public:
    explicit StringGrid(int colCount = ColumnCount, QObject* parent = nullptr);
    ~StringGrid() override;

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    // Shrinking drops the rows beyond the new count; growing adds empty rows. At least 1.
    void SetRowCount(int rows);
    // Room for this many rows without moving the cells again (a load knows its line count).
    void ReserveRows(int rows);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return 0; }

    // The text shown in a cell (for typed cells the formatted value). Out of range: empty.
    QString Cells(int col, int row) const;
    // The same without allocating; valid until the grid is changed.
    QStringView CellView(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // Typed cells: the value is kept for typed comparisons and spreadsheets, the text is the
    // value in the regional short date, long time or decimal form.
    void SetDates(int col, int row, double date);
    void SetTimes(int col, int row, double time);
    void SetInts(int col, int row, int value);
    CellKind Kind(int col, int row) const;
    // Date or time value of a typed cell, the integer of an integer cell; 0 for text cells.
    double Value(int col, int row) const;

    // Cell comments (shown as hints).
    void AddComment(int col, int row, const QString& comment);
    bool HasComment(int col, int row) const;
    QString Comment(int col, int row) const;

    // Every cell emptied, comments included; row and column counts stay.
    void ClearAll();

    // Hidden columns keep their data; writers skip them unless SaveHiddenCells is set.
    void HideColumn(int col);
    void UnHideColumn(int col);
    void UnHideColumnsAll();
    bool IsHiddenColumn(int col) const;

    // Update lock: while held (they nest by count) the view is not told of changes; the last
    // EndUpdate publishes everything at once.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    // Row filter. The rows that the user sees are the fixed rows followed by the data rows
    // that pass the filter (all data rows when no filter is set). "Display rows" count those.
    bool Filtered() const { return m_filtered; }
    void SetRowFilter(std::vector<int> visibleDataRows); // ascending real row indexes
    void ClearRowFilter();
    int DisplRowCount() const;
    int RealRowIndex(int displRow) const;
    int DisplRowIndex(int realRow) const; // -1 when the row is filtered out

    // Paint callbacks, asked for every cell that is shown or exported. col is the column's
    // index (hidden columns keep their numbers), row the real row, the title row included.
    std::function<void(int row, int col, TCellLook& look)> OnGetCellColor;
    std::function<void(int row, int col, TAlignment& align)> OnGetAlignment;
    TCellLook CellLook(int col, int row) const;
    TAlignment CellAlignment(int col, int row) const;

    TGridExportOptions Options;

    // Length of every cell of a column (cheap: no text is touched); for auto-sizing.
    int CellLength(int col, int row) const;

Q_SIGNALS:
    // Structure changed (rows, fixed rows, filter, cleared); the view resets. Not sent while
    // the update lock is held: the last EndUpdate sends it once.
    void layoutChanged();
    // One cell changed outside the update lock.
    void cellChanged(int col, int row);
    void columnVisibilityChanged(int col, bool hidden);
    // The update lock was taken (true) or released (false).
    void updateLockChanged(bool locked);

private:
    struct Cell {
        std::uint32_t offset = 0;
        std::uint32_t lengthKind = 0; // length in the low 30 bits, CellKind in the top 2
    };
    class Arena;

    static constexpr int kBlockBits = 12;
    static constexpr int kBlockRows = 1 << kBlockBits;
    static int blockOf(int row) { return row >> kBlockBits; }
    // The cells of one row (row within the row count). Inline: every cell access comes here.
    Cell* rowCells(int row) {
        return m_cellBlocks[static_cast<std::size_t>(blockOf(row))].get() +
               static_cast<std::size_t>(row & (kBlockRows - 1)) * m_colCount;
    }
    const Cell* rowCells(int row) const {
        return m_cellBlocks[static_cast<std::size_t>(blockOf(row))].get() +
               static_cast<std::size_t>(row & (kBlockRows - 1)) * m_colCount;
    }
    void resizeCells(int oldRows, int newRows);
    const Cell* cellAt(int col, int row) const;
    void store(int col, int row, QStringView text, CellKind kind);
    void setValue(int col, int row, double value);
    void setDateTime(int col, int row, double value, CellKind kind);
    void structureChanged();
    bool shareLongText(int col, int row, const QString& text);
    void rememberLongText(int col, int row, const QString& text);
    static std::uint64_t commentKey(int col, int row) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 16) |
               static_cast<std::uint32_t>(col);
    }

    int m_colCount;
    int m_rowCount = 1;
    int m_fixedRows = 0;
    int m_updateCount = 0;
    // Row-major blocks of kBlockRows * m_colCount cells; the rows beyond m_rowCount are empty.
    std::vector<std::unique_ptr<Cell[]>> m_cellBlocks;
    std::unique_ptr<Arena> m_arena;
    // Per column, the last long text stored from a QString and where in the arena it went. The
    // reference keeps those characters alive and unchanged (a writer detaches), so the same
    // characters handed in again are known to hold the same text without reading them.
    struct LongText {
        QString text;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::vector<LongText> m_longTexts;
    std::vector<std::vector<double>> m_values; // per column, allocated on first typed cell
    QHash<std::uint64_t, QString> m_comments;
    std::vector<bool> m_hidden;
    bool m_filtered = false;
    std::vector<int> m_filterRows;
};
