/*
 * Turns a list of filter conditions into the real row indexes that pass, and hands them to the
 * grid as its row filter. EvaluateFilter compiles each condition once. For order operations it
 * uses ColumnKind to choose between typed and text comparison, and reads the user's value in that
 * type through Regional. It then tests every data row, joining the conditions left to right.
 * ApplyGridFilter clears the grid's filter when no condition names a column, sets the passing rows
 * otherwise, and leaves the grid untouched on an error. DistinctColumnValues and FilterColumnTitle
 * read the grid for the value list and the column captions.
 */
#include "platform/gridtools/GridFilter.h"

#include "platform/base/Regional.h"

#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// Typed cells compare as whole numbers: integers as they are, dates and times in milliseconds,
// so that a time read from the user's text equals the same time stored by the reader even when
// the two were computed along different roads.
std::int64_t typedKey(CellKind kind, double value) {
    if (kind == CellKind::Int)
        return std::llround(value);
    // Dates and times are fractions of a day, so noon (0.5) becomes the key 43200000 and is
    // compared as that integer.
    return std::llround(value * 86400000.0);
}

// Only these six compare a cell with a value by order, so only they can compare typed values;
// every other operation tests text.
bool isOrderOperation(TFilterOperation op) {
    switch (op) {
    case TFilterOperation::Equal:
    case TFilterOperation::NotEqual:
    case TFilterOperation::SmallerThen:
    case TFilterOperation::LargerThen:
    case TFilterOperation::SmallerOrEqual:
    case TFilterOperation::LargerOrEqual:
        return true;
    default:
        return false;
    }
}

// cmp is negative, zero or positive as the cell is below, equal to or above the value; an
// operation without an order answers false.
bool verdict(TFilterOperation op, int cmp) {
    switch (op) {
    case TFilterOperation::Equal:
        return cmp == 0;
    case TFilterOperation::NotEqual:
        return cmp != 0;
    case TFilterOperation::SmallerThen:
        return cmp < 0;
    case TFilterOperation::LargerThen:
        return cmp > 0;
    case TFilterOperation::SmallerOrEqual:
        return cmp <= 0;
    case TFilterOperation::LargerOrEqual:
        return cmp >= 0;
    default:
        return false;
    }
}

// One condition made ready for a million rows: the value is converted once, the substring
// search is prepared once, and no cell text is ever copied.
class CompiledCondition {
public:
    // A condition is typed only on a typed column with an order operation, so Contains on a date
    // column matches the formatted text. An empty Contains value builds no matcher and then passes
    // every cell.
    CompiledCondition(const TFilterCondition& c, CellKind columnKind)
        : m_col(c.Column), m_op(c.Operation), m_join(c.Operator),
          m_cs(c.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive), m_text(c.Value),
          m_typed(columnKind != CellKind::Text && isOrderOperation(c.Operation)),
          m_kind(columnKind) {
        if (m_op == TFilterOperation::Contains && !m_text.isEmpty())
            m_matcher.emplace(m_text, m_cs);
    }

    // Reads the value in the column's type; false with a message when it does not convert.
    bool Prepare(const Regional& regional, QString& error) {
        if (!m_typed)
            return true;
        // Blanks around the value are ignored for conversion, while the message quotes the value
        // as the user typed it.
        const QStringView text = QStringView(m_text).trimmed();
        double value = 0;
        bool ok = false;
        switch (m_kind) {
        case CellKind::Date:
            ok = regional.TryTextToDate(text, value);
            if (!ok)
                error = QStringLiteral("'%1' is not a valid date").arg(m_text);
            break;
        case CellKind::Time:
            ok = regional.TryTextToTime(text, value);
            if (!ok)
                error = QStringLiteral("'%1' is not a valid time").arg(m_text);
            break;
        case CellKind::Int: {
            const qlonglong n = text.toLongLong(&ok);
            value = static_cast<double>(n);
            if (!ok)
                error = QStringLiteral("'%1' is not a valid integer value").arg(m_text);
            break;
        }
        case CellKind::Text:
            break;
        }
        if (ok)
            m_key = typedKey(m_kind, value);
        return ok;
    }

    TFilterOperator Join() const { return m_join; }

    bool Test(const StringGrid& grid, int row) const {
        if (m_typed) {
            // A cell whose kind differs from the column's kind, such as a blank text cell in a
            // date column, passes only NotEqual.
            const CellKind kind = grid.Kind(m_col, row);
            if (kind != m_kind) {
                // A blank or otherwise untyped cell in a typed column has no value to order.
                return m_op == TFilterOperation::NotEqual;
            }
            const std::int64_t key = typedKey(kind, grid.Value(m_col, row));
            return verdict(m_op, key < m_key ? -1 : (key > m_key ? 1 : 0));
        }
        const QStringView cell = grid.CellView(m_col, row);
        // Repeated header values share one stored text, so the same pointer means the same
        // verdict; that saves most of the work on the columns that repeat per log.
        if (cell.data() == m_lastData && cell.size() == m_lastSize)
            return m_lastResult;
        // The cache holds one entry, so it pays only when consecutive tests meet cells that share
        // storage.
        const bool result = testText(cell);
        m_lastData = cell.data();
        m_lastSize = cell.size();
        m_lastResult = result;
        return result;
    }

private:
    bool testText(QStringView cell) const {
        switch (m_op) {
        // TrueFalse passes any non-empty cell, whatever its text.
        case TFilterOperation::TrueFalse:
            return !cell.isEmpty();
        case TFilterOperation::Contains:
            return !m_matcher || m_matcher->indexIn(cell) >= 0;
        case TFilterOperation::BeginsWith:
            return cell.startsWith(m_text, m_cs);
        case TFilterOperation::EndsWith:
            return cell.endsWith(m_text, m_cs);
        // The six order operations on text compare whole texts with the condition's case
        // sensitivity, so "10" sorts before "9".
        default:
            return verdict(m_op, cell.compare(m_text, m_cs));
        }
    }

    int m_col;
    TFilterOperation m_op;
    TFilterOperator m_join;
    Qt::CaseSensitivity m_cs;
    QString m_text;
    bool m_typed;
    CellKind m_kind;
    std::int64_t m_key = 0;
    std::optional<QStringMatcher> m_matcher;
    // Pointer, size and verdict of the last text tested; the size -1 matches no real cell, so the
    // first test always reads the text.
    mutable const QChar* m_lastData = nullptr;
    mutable qsizetype m_lastSize = -1;
    mutable bool m_lastResult = false;
};

} // namespace

// The column takes the kind of its first typed data cell. Blank rows followed by a date give Date,
// even if later cells are times. A column with no typed data cell gives Text.
CellKind ColumnKind(const StringGrid& grid, int col) {
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        const CellKind k = grid.Kind(col, r);
        if (k != CellKind::Text)
            return k;
    }
    return CellKind::Text;
}

TFilterResult EvaluateFilter(const StringGrid& grid, const TFilterConditions& conditions,
                             const Regional& regional) {
    TFilterResult result;
    std::vector<std::unique_ptr<CompiledCondition>> compiled;
    for (const TFilterCondition& c : conditions) {
        // A negative column marks an unused condition; if every condition is skipped, the result
        // asks for all rows.
        if (c.Column < 0)
            continue;
        if (c.Column >= grid.ColCount()) {
            result.Ok = false;
            result.Error = QStringLiteral("The grid has no column %1").arg(c.Column + 1);
            return result;
        }
        // Operations without an order never need the column scan, so they are compiled as text
        // conditions.
        const CellKind kind =
            isOrderOperation(c.Operation) ? ColumnKind(grid, c.Column) : CellKind::Text;
        auto cc = std::make_unique<CompiledCondition>(c, kind);
        if (!cc->Prepare(regional, result.Error)) {
            result.Ok = false;
            return result;
        }
        compiled.push_back(std::move(cc));
    }
    if (compiled.empty()) {
        result.ShowAll = true;
        return result;
    }

    const int rows = grid.RowCount();
    // Only data rows are tested; fixed rows stay visible because the grid always shows them ahead
    // of the filtered rows.
    for (int r = grid.FixedRows(); r < rows; ++r) {
        bool pass = compiled.front()->Test(grid, r);
        // There is no precedence: A or B and C is evaluated as (A or B) and C.
        for (std::size_t i = 1; i < compiled.size(); ++i) {
            const CompiledCondition& c = *compiled[i];
            // Left to right without precedence; a condition whose outcome cannot change the
            // result so far is not evaluated.
            if (c.Join() == TFilterOperator::And) {
                if (pass)
                    pass = c.Test(grid, r);
            } else if (!pass) {
                pass = c.Test(grid, r);
            }
        }
        if (pass)
            result.Rows.push_back(r);
    }
    return result;
}

bool ApplyGridFilter(StringGrid& grid, const TFilterConditions& conditions,
                     const Regional& regional, QString& error) {
    TFilterResult result = EvaluateFilter(grid, conditions, regional);
    if (!result.Ok) {
        error = result.Error;
        return false;
    }
    if (result.ShowAll)
        grid.ClearRowFilter();
    else
        grid.SetRowFilter(std::move(result.Rows));
    return true;
}

// Collects distinct non-empty texts in row order until limit values are found, so values that
// first appear later are missing. Typed cells then sort ahead of text cells, by value. Text sorts
// without case, with case deciding ties, so "ABC" precedes "abc". The views point into the grid
// and are copied only when the list is built.
QStringList DistinctColumnValues(const StringGrid& grid, int col, int limit) {
    struct Entry {
        QStringView text;
        bool typed;
        double value;
    };
    std::vector<Entry> entries;
    if (col < 0 || col >= grid.ColCount() || limit <= 0)
        return {};
    QSet<QStringView> seen;
    const QChar* lastData = nullptr;
    qsizetype lastSize = -1;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        const QStringView v = grid.CellView(col, r);
        // A cell sharing storage with the previous non-empty cell is a repeat and skips the hash
        // lookup.
        if (v.isEmpty() || (v.data() == lastData && v.size() == lastSize))
            continue;
        lastData = v.data();
        lastSize = v.size();
        if (seen.contains(v))
            continue;
        seen.insert(v);
        const CellKind k = grid.Kind(col, r);
        entries.push_back({v, k != CellKind::Text, grid.Value(col, r)});
        if (static_cast<int>(entries.size()) >= limit)
            break;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.typed != b.typed)
            return a.typed;
        if (a.typed)
            return a.value < b.value;
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.text.compare(b.text, Qt::CaseSensitive) < 0;
    });
    QStringList out;
    out.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& e : entries)
        out.append(e.text.toString());
    return out;
}

// With a title row, the trimmed text of row 0 names the column; otherwise, or when that text is
// blank, the 1-based number does, so column 0 gives "1".
QString FilterColumnTitle(const StringGrid& grid, int col) {
    if (grid.FixedRows() >= 1) {
        const QStringView title = grid.CellView(col, 0).trimmed();
        if (!title.isEmpty())
            return title.toString();
    }
    return QString::number(col + 1);
}
