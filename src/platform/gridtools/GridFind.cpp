/*
 * Implements the widget-free cell search. FindInGrid narrows the walk to the scope, picks a start
 * position from the current cell and TFindStart, then visits display rows and columns in one of
 * four orders. It hands each visible cell to a GridTextMatcher, which strips tags when asked and
 * then does one of three things: a wildcard match, a prefix test, or a QStringMatcher scan with
 * word-boundary checks. Boundaries are tested on whole code points, so a letter outside the Basic
 * Multilingual Plane counts as a word character.
 */
#include "platform/gridtools/GridFind.h"

#include <algorithm>
#include <vector>

namespace {

bool isWordChar(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// The character that ends just before pos, surrogate pairs taken whole.
char32_t charBefore(QStringView s, qsizetype pos) {
    // Requires pos >= 1. A low surrogate with no high surrogate before it is returned as it
    // stands.
    const char16_t lo = s[pos - 1].unicode();
    if (QChar::isLowSurrogate(lo) && pos >= 2 && QChar::isHighSurrogate(s[pos - 2].unicode()))
        return QChar::surrogateToUcs4(s[pos - 2].unicode(), lo);
    return lo;
}

char32_t charAt(QStringView s, qsizetype pos) {
    // Requires pos < s.size(). A high surrogate at the very end is returned as it stands.
    const char16_t hi = s[pos].unicode();
    if (QChar::isHighSurrogate(hi) && pos + 1 < s.size() &&
        QChar::isLowSurrogate(s[pos + 1].unicode()))
        return QChar::surrogateToUcs4(hi, s[pos + 1].unicode());
    return hi;
}

// The start and end of the string count as boundaries. Example: "foo" in "foo_bar" at 0 fails,
// because the character at 3 is '_'.
bool boundedAsWord(QStringView s, qsizetype from, qsizetype len) {
    if (from > 0 && isWordChar(charBefore(s, from)))
        return false;
    const qsizetype end = from + len;
    return end >= s.size() || !isWordChar(charAt(s, end));
}

bool sameChar(QChar a, QChar b, Qt::CaseSensitivity cs) {
    return a == b || (cs == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
}

} // namespace

QString StripHTMLTags(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0) {
            out.append(text.mid(i));
            break;
        }
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) {
            out.append(text.mid(i));
            break;
        }
        out.append(text.mid(i, open - i));
        i = close + 1;
    }
    return out;
}

// m_matcher is declared after m_text and m_cs, so it is built from members that are already
// initialised.
GridTextMatcher::GridTextMatcher(const TFindParams& params)
    : m_text(params.Text), m_cs(params.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
      m_wholeWords(params.WholeWords), m_matchFirst(params.MatchFirst),
      m_ignoreHTML(params.IgnoreHTML), m_wildcards(params.Wildcards), m_matcher(m_text, m_cs) {}

bool GridTextMatcher::Matches(QStringView cell) const {
    // Stripping allocates, so only cells that can hold a tag pay for it.
    if (m_ignoreHTML && cell.contains(u'<'))
        return matchesText(StripHTMLTags(cell));
    return matchesText(cell);
}

bool GridTextMatcher::matchesText(QStringView text) const {
    // An empty text never matches, in any mode, wildcards included.
    if (m_text.isEmpty())
        return false;
    if (m_wildcards)
        return wildMatch(text, m_text, m_cs, m_matchFirst);
    if (m_matchFirst) {
        // With MatchFirst only the occurrence at 0 counts, so WholeWords checks just that one.
        if (!text.startsWith(m_text, m_cs))
            return false;
        return !m_wholeWords || boundedAsWord(text, 0, m_text.size());
    }
    // Each occurrence is tried in turn, overlapping ones too, since the next search starts one
    // past the last hit. Example: "cat" in "concat cat" fails at 3 ('n' before it) and passes at
    // 7.
    for (qsizetype at = m_matcher.indexIn(text); at >= 0; at = m_matcher.indexIn(text, at + 1)) {
        if (!m_wholeWords || boundedAsWord(text, at, m_text.size()))
            return true;
    }
    return false;
}

bool GridTextMatcher::wildMatch(QStringView text, QStringView mask, Qt::CaseSensitivity cs,
                                bool prefix) {
    // Greedy with a return to the last '*': linear for the usual masks, and never worse than
    // text length times mask length.
    qsizetype t = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starText = 0;
    // Example: the mask "a*c" against "abcbc" matches 'a', opens the star at t=1, and retries at
    // t=2, 3 and 4. It ends with m == 3, the mask's size, so it matches.
    while (t < text.size()) {
        // In prefix mode, a mask used up while text remains means the beginning of the cell
        // matched.
        if (prefix && m == mask.size())
            return true;
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starText = t;
        } else if (m < mask.size() && (mask[m] == u'?' || sameChar(mask[m], text[t], cs))) {
            ++m;
            ++t;
        } else if (starMask >= 0) {
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty remainder, so "ab*" matches "ab".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

TFindResult FindInGrid(const StringGrid& grid, const TFindParams& params, int curCol, int curRow,
                       TFindStart start,
                       const std::function<bool(int col, int realRow)>& isSelected) {
    TFindResult result;
    if (params.Text.isEmpty())
        return result;
    if (params.Scope == TFindScope::SelectedCells && !isSelected)
        return result;

    const int cols = grid.ColCount();
    const int displRows = grid.DisplRowCount();
    const bool forward = params.Direction == TFindDirection::ForwardTopToBottom ||
                         params.Direction == TFindDirection::ForwardLeftToRight;
    const bool byColumn = params.Direction == TFindDirection::ForwardTopToBottom ||
                          params.Direction == TFindDirection::BackwardBottomToTop;

    // The current cell in display coordinates; a row that the filter hides is no current row.
    int curD = -1;
    // curRow is a real row and is turned into a display row. DisplRowIndex gives a negative value
    // for a row that is not shown, and that case counts as no current cell.
    bool hasCurrent = curCol >= 0 && curCol < cols && curRow >= 0;
    if (hasCurrent) {
        curD = grid.DisplRowIndex(curRow);
        hasCurrent = curD >= 0;
    }

    int colLo = 0;
    int colHi = cols - 1;
    int rowLo = params.FixedCells ? 0 : grid.FixedRows();
    int rowHi = displRows - 1;
    if (params.Scope == TFindScope::CurrentRow || params.Scope == TFindScope::CurrentColumn) {
        if (!hasCurrent)
            return result;
        if (params.Scope == TFindScope::CurrentRow) {
            // If the current row is a fixed row and FixedCells is off, rowLo ends up above rowHi
            // and nothing is searched.
            rowLo = std::max(rowLo, curD);
            rowHi = curD;
        } else {
            colLo = colHi = curCol;
        }
    }

    // Position the walk starts from: just outside the grid on the side the search comes from,
    // or at the current cell.
    int posCol = forward ? -1 : cols;
    // Positions of -1 or cols/displRows never equal a loop index, so the walk begins at the
    // scope's first row of the first column in the direction.
    int posD = forward ? -1 : displRows;
    if (hasCurrent && start != TFindStart::FromEdge) {
        posCol = curCol;
        posD = curD;
    }
    // A step of 0 lets the current cell itself be the hit; a step of 1 begins one cell further on.
    const int step = hasCurrent && start == TFindStart::AtCurrent ? 0 : 1;

    const GridTextMatcher matcher(params);
    // Per column the last text looked at: repeated values share their storage, so the same
    // pointer gives the same answer without matching again.
    struct Last {
        const QChar* data = nullptr;
        qsizetype size = -1;
        bool match = false;
    };
    std::vector<Last> last(static_cast<std::size_t>(cols));

    // The cache starts with a null pointer and size -1, so the first cell seen in each column is
    // always matched.
    auto test = [&](int c, int d) {
        if (grid.IsHiddenColumn(c))
            return false;
        const int real = grid.RealRowIndex(d);
        if (params.Scope == TFindScope::SelectedCells && !isSelected(c, real))
            return false;
        const QStringView cell = grid.CellView(c, real);
        Last& l = last[static_cast<std::size_t>(c)];
        if (cell.data() != l.data || cell.size() != l.size) {
            l.data = cell.data();
            l.size = cell.size();
            l.match = matcher.Matches(cell);
        }
        if (!l.match)
            return false;
        // The hit is reported with its real row, not its display row.
        result = {true, c, real};
        return true;
    };
    if (byColumn && forward) {
        // The walk never wraps. Example: forward down columns from column 2, display row 5, with
        // step 1: it searches column 2 from row 6, then columns 3 onward from rowLo. It returns
        // Found false at the end.
        for (int c = std::max(colLo, posCol); c <= colHi; ++c) {
            if (grid.IsHiddenColumn(c))
                continue;
            // When posD + step lies past rowHi, the current column is skipped entirely.
            const int from = c == posCol ? std::max(rowLo, posD + step) : rowLo;
            for (int d = from; d <= rowHi; ++d)
                if (test(c, d))
                    return result;
        }
    } else if (byColumn) {
        for (int c = std::min(colHi, posCol); c >= colLo; --c) {
            if (grid.IsHiddenColumn(c))
                continue;
            const int from = c == posCol ? std::min(rowHi, posD - step) : rowHi;
            for (int d = from; d >= rowLo; --d)
                if (test(c, d))
                    return result;
        }
    } else if (forward) {
        // Row-wise walks leave hidden columns to test, which rejects them.
        for (int d = std::max(rowLo, posD); d <= rowHi; ++d) {
            const int from = d == posD ? std::max(colLo, posCol + step) : colLo;
            for (int c = from; c <= colHi; ++c)
                if (test(c, d))
                    return result;
        }
    } else {
        for (int d = std::min(rowHi, posD); d >= rowLo; --d) {
            const int from = d == posD ? std::min(colHi, posCol - step) : colHi;
            for (int c = from; c >= colLo; --c)
                if (test(c, d))
                    return result;
        }
    }
    // Nothing was found: Found stays false and Col and Row stay -1.
    return result;
}
