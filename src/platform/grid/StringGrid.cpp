#include "platform/grid/StringGrid.h"

#include "platform/base/Regional.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kKindShift = 30;
constexpr std::uint32_t kLengthMask = (1u << kKindShift) - 1;
// Below this length comparing the characters costs less than keeping a reference to them.
constexpr qsizetype kLongText = 256;

} // namespace

// Append-only store of UTF-16 text. Offsets are global; the arena grows in blocks so that
// appending never moves text that cells already point at.
class StringGrid::Arena {
public:
    static constexpr std::uint32_t kBlockBits = 20;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;

    const char16_t* at(std::uint32_t offset) const {
        return m_slots[offset >> kBlockBits] + (offset & (kBlockSize - 1));
    }

    // Stores a copy of text and returns its offset. Text longer than a block gets an
    // allocation of its own that covers several consecutive slotCount.
    std::uint32_t add(QStringView text) {
        const auto len = static_cast<std::uint32_t>(text.size());
        if (len == 0)
            return 0;
        if (m_used + len > m_capacity)
            grow(len);
        const std::uint32_t offset = m_next + m_used;
        std::memcpy(m_current + m_used, text.utf16(), len * sizeof(char16_t));
        m_used += len;
        return offset;
    }

    void clear() {
        m_blocks.clear();
        m_slots.clear();
        m_current = nullptr;
        m_next = 0;
        m_used = 0;
        m_capacity = 0;
    }

private:
    void grow(std::uint32_t needed) {
        // Close the current block: the next text starts at the next slot boundary.
        const std::uint32_t slotCount = (needed + kBlockSize - 1) / kBlockSize;
        const std::uint32_t size = slotCount * kBlockSize;
        m_blocks.push_back(std::make_unique<char16_t[]>(size));
        char16_t* base = m_blocks.back().get();
        const std::uint32_t first = static_cast<std::uint32_t>(m_slots.size());
        for (std::uint32_t s = 0; s < slotCount; ++s)
            m_slots.push_back(base + static_cast<std::size_t>(s) * kBlockSize);
        m_current = base;
        m_next = first << kBlockBits;
        m_used = 0;
        m_capacity = size;
    }

    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::vector<char16_t*> m_slots;
    char16_t* m_current = nullptr;
    std::uint32_t m_next = 0; // global offset of m_current[0]
    std::uint32_t m_used = 0;
    std::uint32_t m_capacity = 0;
};

StringGrid::StringGrid(int colCount, QObject* parent)
    : QObject(parent), m_colCount(std::max(1, colCount)), m_arena(std::make_unique<Arena>()),
      m_longTexts(static_cast<std::size_t>(m_colCount)),
      m_values(static_cast<std::size_t>(m_colCount)),
      m_hidden(static_cast<std::size_t>(m_colCount), false) {
    resizeCells(0, m_rowCount);
}

StringGrid::~StringGrid() = default;

void StringGrid::SetRowCount(int rows) {
    rows = std::max(1, rows);
    if (rows == m_rowCount)
        return;
    resizeCells(m_rowCount, rows);
    for (auto& v : m_values) {
        if (!v.empty())
            v.resize(static_cast<std::size_t>(rows), 0.0);
    }
    if (rows < m_rowCount) {
        for (auto it = m_comments.begin(); it != m_comments.end();) {
            if (static_cast<int>(it.key() >> 16) >= rows)
                it = m_comments.erase(it);
            else
                ++it;
        }
        if (m_filtered) {
            auto cut = std::lower_bound(m_filterRows.begin(), m_filterRows.end(), rows);
            m_filterRows.erase(cut, m_filterRows.end());
        }
    }
    m_rowCount = rows;
    // Fixed rows always leave at least one scrolling row, as in any grid: one row is no title.
    m_fixedRows = std::min(m_fixedRows, m_rowCount - 1);
    structureChanged();
}

void StringGrid::ReserveRows(int rows) {
    // Only the block table is reserved: cells are allocated block by block as rows come, so a
    // guess that is too high costs nothing.
    if (rows > m_rowCount)
        m_cellBlocks.reserve(static_cast<std::size_t>(blockOf(rows - 1)) + 1);
}

void StringGrid::resizeCells(int oldRows, int newRows) {
    const std::size_t blocks = newRows > 0 ? static_cast<std::size_t>(blockOf(newRows - 1)) + 1 : 0;
    if (newRows < oldRows) {
        // Rows that come back later must come back empty; whole blocks simply go.
        const int keptEnd = std::min(oldRows, static_cast<int>(blocks) * kBlockRows);
        for (int r = newRows; r < keptEnd; ++r)
            std::fill_n(rowCells(r), m_colCount, Cell{});
        m_cellBlocks.resize(blocks);
        return;
    }
    const std::size_t blockCells = static_cast<std::size_t>(kBlockRows) * m_colCount;
    while (m_cellBlocks.size() < blocks)
        m_cellBlocks.push_back(std::make_unique<Cell[]>(blockCells));
}

void StringGrid::SetFixedRows(int rows) {
    rows = std::clamp(rows, 0, m_rowCount - 1);
    if (rows == m_fixedRows)
        return;
    m_fixedRows = rows;
    structureChanged();
}

const StringGrid::Cell* StringGrid::cellAt(int col, int row) const {
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return nullptr;
    return rowCells(row) + col;
}

QStringView StringGrid::CellView(int col, int row) const {
    const Cell* c = cellAt(col, row);
    if (!c)
        return {};
    const std::uint32_t len = c->lengthKind & kLengthMask;
    if (len == 0)
        return {};
    return QStringView(m_arena->at(c->offset), static_cast<qsizetype>(len));
}

QString StringGrid::Cells(int col, int row) const {
    return CellView(col, row).toString();
}

int StringGrid::CellLength(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c ? static_cast<int>(c->lengthKind & kLengthMask) : 0;
}

CellKind StringGrid::Kind(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c ? static_cast<CellKind>(c->lengthKind >> kKindShift) : CellKind::Text;
}

double StringGrid::Value(int col, int row) const {
    if (Kind(col, row) == CellKind::Text)
        return 0.0;
    const auto& v = m_values[static_cast<std::size_t>(col)];
    return static_cast<std::size_t>(row) < v.size() ? v[static_cast<std::size_t>(row)] : 0.0;
}

void StringGrid::store(int col, int row, QStringView text, CellKind kind) {
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return;
    // Cells are stored with a 30-bit length; anything longer is cut (a gigabyte of text in one
    // cell is not something a report holds).
    if (text.size() > static_cast<qsizetype>(kLengthMask))
        text = text.first(kLengthMask);
    Cell& c = rowCells(row)[col];
    const auto len = static_cast<std::uint32_t>(text.size());
    std::uint32_t offset = 0;
    if (len > 0) {
        // Log header values repeat on every row of a log: share the text of the cell above.
        const Cell* above = row > 0 ? rowCells(row - 1) + col : nullptr;
        if (above && (above->lengthKind & kLengthMask) == len &&
            std::memcmp(m_arena->at(above->offset), text.utf16(), len * sizeof(char16_t)) == 0)
            offset = above->offset;
        else
            offset = m_arena->add(text);
    }
    c.offset = offset;
    c.lengthKind = len | (static_cast<std::uint32_t>(kind) << kKindShift);
    if (!m_updateCount)
        Q_EMIT cellChanged(col, row);
}

void StringGrid::setValue(int col, int row, double value) {
    auto& v = m_values[static_cast<std::size_t>(col)];
    if (v.size() < static_cast<std::size_t>(m_rowCount))
        v.resize(static_cast<std::size_t>(m_rowCount), 0.0);
    v[static_cast<std::size_t>(row)] = value;
}

void StringGrid::SetCells(int col, int row, const QString& text) {
    if (text.size() < kLongText) {
        store(col, row, text, CellKind::Text);
        return;
    }
    if (shareLongText(col, row, text))
        return;
    store(col, row, text, CellKind::Text);
    rememberLongText(col, row, text);
}

bool StringGrid::shareLongText(int col, int row, const QString& text) {
    if (!cellAt(col, row))
        return false;
    // The remembered string itself: its characters are those stored at the remembered place.
    const LongText& last = m_longTexts[static_cast<std::size_t>(col)];
    if (last.length == 0 || text.constData() != last.text.constData() ||
        text.size() != last.text.size())
        return false;
    Cell& c = rowCells(row)[col];
    c.offset = last.offset;
    c.lengthKind = last.length | (static_cast<std::uint32_t>(CellKind::Text) << kKindShift);
    if (!m_updateCount)
        Q_EMIT cellChanged(col, row);
    return true;
}

void StringGrid::rememberLongText(int col, int row, const QString& text) {
    const Cell* c = cellAt(col, row);
    if (!c)
        return;
    LongText& last = m_longTexts[static_cast<std::size_t>(col)];
    // Characters that no QString owns (QString::fromRawData, literals) may change or go away
    // behind the reference: they are never taken as proof of equal text.
    if (text.capacity() == 0) {
        last = LongText{};
        return;
    }
    last.text = text;
    last.offset = c->offset;
    last.length = c->lengthKind & kLengthMask;
}

void StringGrid::setDateTime(int col, int row, double value, CellKind kind) {
    if (!cellAt(col, row))
        return;
    setValue(col, row, value);
    // Dates and times repeat on every row of a log: formatting them again for each row would
    // cost more than the rest of the row, so the text of an equal cell above is shared.
    if (row > 0 && Kind(col, row - 1) == kind && Value(col, row - 1) == value) {
        rowCells(row)[col] = rowCells(row - 1)[col];
        if (!m_updateCount)
            Q_EMIT cellChanged(col, row);
        return;
    }
    store(col, row, kind == CellKind::Date ? DateText(value) : TimeText(value), kind);
}

void StringGrid::SetDates(int col, int row, double date) {
    setDateTime(col, row, date, CellKind::Date);
}

void StringGrid::SetTimes(int col, int row, double time) {
    setDateTime(col, row, time, CellKind::Time);
}

void StringGrid::SetInts(int col, int row, int value) {
    if (!cellAt(col, row))
        return;
    setValue(col, row, value);
    char16_t buf[16];
    int n = 0;
    unsigned int u =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do {
        buf[15 - n++] = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (value < 0)
        buf[15 - n++] = u'-';
    store(col, row, QStringView(buf + 16 - n, n), CellKind::Int);
}

void StringGrid::AddComment(int col, int row, const QString& comment) {
    if (!cellAt(col, row))
        return;
    m_comments.insert(commentKey(col, row), comment);
    if (!m_updateCount)
        Q_EMIT cellChanged(col, row);
}

bool StringGrid::HasComment(int col, int row) const {
    return !m_comments.isEmpty() && m_comments.contains(commentKey(col, row));
}

QString StringGrid::Comment(int col, int row) const {
    if (m_comments.isEmpty())
        return {};
    return m_comments.value(commentKey(col, row));
}

void StringGrid::ClearAll() {
    for (int r = 0; r < m_rowCount; r += kBlockRows) {
        const int rows = std::min(kBlockRows, m_rowCount - r);
        std::fill_n(rowCells(r), static_cast<std::size_t>(rows) * m_colCount, Cell{});
    }
    for (auto& v : m_values)
        std::vector<double>().swap(v);
    m_comments.clear();
    // The remembered places are gone with the storage.
    for (LongText& t : m_longTexts)
        t = LongText{};
    m_arena->clear();
    m_filtered = false;
    std::vector<int>().swap(m_filterRows);
    structureChanged();
}

void StringGrid::HideColumn(int col) {
    if (col < 0 || col >= m_colCount || m_hidden[static_cast<std::size_t>(col)])
        return;
    m_hidden[static_cast<std::size_t>(col)] = true;
    Q_EMIT columnVisibilityChanged(col, true);
}

void StringGrid::UnHideColumn(int col) {
    if (col < 0 || col >= m_colCount || !m_hidden[static_cast<std::size_t>(col)])
        return;
    m_hidden[static_cast<std::size_t>(col)] = false;
    Q_EMIT columnVisibilityChanged(col, false);
}

void StringGrid::UnHideColumnsAll() {
    for (int c = 0; c < m_colCount; ++c)
        UnHideColumn(c);
}

bool StringGrid::IsHiddenColumn(int col) const {
    return col >= 0 && col < m_colCount && m_hidden[static_cast<std::size_t>(col)];
}

void StringGrid::BeginUpdate() {
    if (m_updateCount++ == 0)
        Q_EMIT updateLockChanged(true);
}

void StringGrid::EndUpdate() {
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0) {
        // A load is over: the long texts it handed in need not stay alive for the next one.
        for (LongText& t : m_longTexts)
            t = LongText{};
        Q_EMIT updateLockChanged(false);
        Q_EMIT layoutChanged();
    }
}

void StringGrid::structureChanged() {
    // Under the update lock the last EndUpdate publishes everything at once.
    if (!m_updateCount)
        Q_EMIT layoutChanged();
}

void StringGrid::SetRowFilter(std::vector<int> visibleDataRows) {
    visibleDataRows.erase(
        std::remove_if(visibleDataRows.begin(), visibleDataRows.end(),
                       [this](int r) { return r < m_fixedRows || r >= m_rowCount; }),
        visibleDataRows.end());
    std::sort(visibleDataRows.begin(), visibleDataRows.end());
    visibleDataRows.erase(std::unique(visibleDataRows.begin(), visibleDataRows.end()),
                          visibleDataRows.end());
    m_filterRows = std::move(visibleDataRows);
    m_filtered = true;
    structureChanged();
}

void StringGrid::ClearRowFilter() {
    if (!m_filtered)
        return;
    m_filtered = false;
    std::vector<int>().swap(m_filterRows);
    structureChanged();
}

int StringGrid::DisplRowCount() const {
    if (!m_filtered)
        return m_rowCount;
    return m_fixedRows + static_cast<int>(m_filterRows.size());
}

int StringGrid::RealRowIndex(int displRow) const {
    if (displRow < 0 || displRow >= DisplRowCount())
        return -1;
    if (!m_filtered || displRow < m_fixedRows)
        return displRow;
    return m_filterRows[static_cast<std::size_t>(displRow - m_fixedRows)];
}

int StringGrid::DisplRowIndex(int realRow) const {
    if (realRow < 0 || realRow >= m_rowCount)
        return -1;
    if (!m_filtered || realRow < m_fixedRows)
        return realRow;
    auto it = std::lower_bound(m_filterRows.begin(), m_filterRows.end(), realRow);
    if (it == m_filterRows.end() || *it != realRow)
        return -1;
    return m_fixedRows + static_cast<int>(it - m_filterRows.begin());
}

TCellLook StringGrid::CellLook(int col, int row) const {
    TCellLook look;
    if (OnGetCellColor)
        OnGetCellColor(row, col, look);
    return look;
}

TAlignment StringGrid::CellAlignment(int col, int row) const {
    TAlignment a = taLeftJustify;
    if (OnGetAlignment)
        OnGetAlignment(row, col, a);
    return a;
}
