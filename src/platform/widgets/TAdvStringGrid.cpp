/*
 * Combines a StringGrid with its GridModel in a QTableView: the grid holds the data, the model
 * shows it, and the view keeps header visibility, hidden columns and repainting in step with the
 * grid's signals. Cells with a comment get a red corner mark from CommentDelegate. AutoSizeColumns
 * measures only the longest texts of each column, and Col, Row, GotoCell and IsSelected speak in
 * real grid rows, converting through the model.
 */
#include "platform/widgets/TAdvStringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

namespace {

// Paints cells as usual and adds the comment mark, a small triangle in the top-right corner.
class CommentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Example: a 24-pixel row gets an 8-pixel triangle along its top and right edges; rows under
    // 12 pixels still get 4.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(GridModel::HasCommentRole).toBool())
            return;
        const QRect r = option.rect;
        const int size = std::max(4, r.height() / 3);
        const std::array<QPoint, 3> mark{QPoint(r.right() - size + 1, r.top()),
                                         QPoint(r.right() + 1, r.top()),
                                         QPoint(r.right() + 1, r.top() + size)};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(220, 0, 0));
        painter->drawPolygon(mark.data(), static_cast<int>(mark.size()));
        painter->restore();
    }
};

constexpr int kCandidatesPerColumn = 32;
// A column sized to a 30,000-character message would be unusable; the text stays complete in
// the cell, its tooltip and every export.
constexpr int kMaxAutoWidth = 2500;

} // namespace

TAdvStringGrid::TAdvStringGrid(QWidget* parent)
    : QTableView(parent), m_grid(new StringGrid(ColumnCount, this)),
      m_model(new GridModel(m_grid, this)) {
    setModel(m_model);
    setItemDelegate(new CommentDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAccessibleName(tr("Messages"));

    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, QColor(38, 160, 218));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(38, 160, 218));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(171, 171, 171); }"));

    QFont cellFont = font();
    QFont titleFont = cellFont;
    titleFont.setBold(true);
    m_model->SetFonts(cellFont, titleFont);

    // A million rows of one height: the view must never ask for every row's size.
    QHeaderView* vh = verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(fontMetrics().height() + 6);
    vh->setMinimumSectionSize(fontMetrics().height() + 2);
    vh->hide();

    QHeaderView* hh = horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setDefaultSectionSize(64);
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setFont(titleFont);
    // The header keeps a fixed height of the bold title font's height plus 8, at least 22 pixels.
    hh->setFixedHeight(std::max(22, QFontMetrics(titleFont).height() + 8));
    QPalette hp = hh->palette();
    hp.setColor(QPalette::Button, QColor(243, 243, 243));
    hp.setColor(QPalette::ButtonText, Qt::black);
    hh->setPalette(hp);

    connect(m_grid, &StringGrid::layoutChanged, this, &TAdvStringGrid::applyLayout);
    // While the grid holds its update lock the viewport does not repaint, so bulk changes are
    // drawn once the lock is released.
    connect(m_grid, &StringGrid::updateLockChanged, this,
            [this](bool locked) { viewport()->setUpdatesEnabled(!locked); });
    connect(m_grid, &StringGrid::columnVisibilityChanged, this,
            [this](int col, bool hidden) { setColumnHidden(col, hidden); });
    applyLayout();
}

TAdvStringGrid::~TAdvStringGrid() = default;

// A grid without a fixed row has no title, so the header is hidden.
void TAdvStringGrid::applyLayout() {
    // The title row is the header: it stays in view while the rows scroll.
    horizontalHeader()->setVisible(m_grid->FixedRows() >= 1);
}

// Sets each column's width to the widest of its up to 32 longest cells and its title, plus
// padding, capped at kMaxAutoWidth. Measuring only candidates keeps the cost at one length query
// per cell plus a bounded number of text measurements per column.
void TAdvStringGrid::AutoSizeColumns(bool doFixedCols, int padding) {
    Q_UNUSED(doFixedCols); // this grid has no fixed columns; the title row is always measured
    const StringGrid& g = *m_grid;
    const int cols = g.ColCount();
    const int rows = g.RowCount();
    const int first = g.FixedRows();

    // Pick the longest texts of each column by length alone, then measure only those.
    struct Candidate {
        int length;
        int row;
    };
    std::vector<std::vector<Candidate>> best(static_cast<std::size_t>(cols));
    // The comparator makes the heap a min-heap on length, so front() is the shortest kept
    // candidate and the one replaced. Example: with 32 kept and the shortest at 10 characters, a
    // cell of 15 replaces it, a cell of 10 does not.
    auto byLength = [](const Candidate& a, const Candidate& b) { return a.length > b.length; };
    for (int r = first; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int len = g.CellLength(c, r);
            // Empty cells never become candidates.
            if (len == 0)
                continue;
            auto& heap = best[static_cast<std::size_t>(c)];
            if (heap.size() < kCandidatesPerColumn) {
                heap.push_back({len, r});
                std::push_heap(heap.begin(), heap.end(), byLength);
            } else if (len > heap.front().length) {
                std::pop_heap(heap.begin(), heap.end(), byLength);
                heap.back() = {len, r};
                std::push_heap(heap.begin(), heap.end(), byLength);
            }
        }
    }

    const QFontMetrics cellMetrics(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    // The delegate draws text inside a margin on each side; keep the text clear of it.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int headerMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);

    for (int c = 0; c < cols; ++c) {
        int width = 0;
        for (const Candidate& cand : best[static_cast<std::size_t>(c)]) {
            // Measured as shown: a cell of megabytes is shown cut, and measured whole it would
            // take seconds.
            const QString text = GridModel::ShownText(g.CellView(c, cand.row));
            const bool isBold = g.CellLook(c, cand.row).Bold;
            const int w = (isBold ? boldMetrics : cellMetrics).horizontalAdvance(text) + margin;
            width = std::max(width, w);
        }
        // With a title row the title is measured in the header font with the header's margin;
        // without one, row 0 is an ordinary cell, measured like the others when the grid has rows.
        if (first > 0) {
            const QString title = GridModel::ShownText(g.CellView(c, 0));
            width = std::max(width, titleMetrics.horizontalAdvance(title) + headerMargin);
        } else if (rows > 0) {
            width = std::max(width,
                             cellMetrics.horizontalAdvance(GridModel::ShownText(g.CellView(c, 0))) +
                                 margin);
        }
        // Example: a widest text of 300 pixels with padding 10 gives 310; one measured at 3000
        // gives 2500.
        setColumnWidth(c, std::min(kMaxAutoWidth, width + padding));
    }
}

int TAdvStringGrid::Col() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

// The real grid row of the current cell, or -1 when there is none or its model row no longer maps
// to a grid row.
int TAdvStringGrid::Row() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model->RealRow(i.row()) : -1;
}

// An out-of-range column or a filtered-out row does nothing. For a fixed row the view scrolls to
// the column and to the top while the current cell and selection stay as they were; any other row
// becomes the current, sole selected cell and is scrolled into view.
void TAdvStringGrid::GotoCell(int col, int realRow) {
    if (col < 0 || col >= m_grid->ColCount())
        return;
    if (realRow >= 0 && realRow < m_grid->FixedRows()) {
        // The title row is the header: bring its column into view.
        if (m_model->rowCount() > 0)
            scrollTo(m_model->index(0, col), QAbstractItemView::PositionAtTop);
        verticalScrollBar()->setValue(0);
        return;
    }
    const int mr = m_model->ModelRow(realRow);
    if (mr < 0)
        return;
    const QModelIndex idx = m_model->index(mr, col);
    setCurrentIndex(idx);
    selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect);
    scrollTo(idx, QAbstractItemView::EnsureVisible);
}

// Fixed and filtered-out rows count as not selected.
bool TAdvStringGrid::IsSelected(int col, int realRow) const {
    const int mr = m_model->ModelRow(realRow);
    if (mr < 0 || !selectionModel())
        return false;
    return selectionModel()->isSelected(m_model->index(mr, col));
}
