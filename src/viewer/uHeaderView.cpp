#include "viewer/uHeaderView.h"

#include "platform/widgets/GridModel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// --- ReportHeaderLines ---

QStringView ReportHeaderLines::view(qsizetype i) const {
    if (!m_own.isEmpty()) {
        auto own = m_own.constFind(i);
        if (own != m_own.constEnd())
            return *own;
    }
    const qsizetype base = m_bases[i / kBlockLines];
    const qsizetype start = i % kBlockLines == 0 ? base : base + m_ends[i - 1];
    return QStringView(m_text).sliced(start, base + m_ends[i] - start);
}

void ReportHeaderLines::append(const QString& line) {
    const qsizetype i = size();
    if (i % kBlockLines == 0)
        m_bases.push_back(m_text.size());
    if (line.size() >= kOwnStringLength)
        m_own.insert(i, line);
    else
        m_text.append(line);
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size() - m_bases.back()));
}

void ReportHeaderLines::clear() {
    // Swapped out, not cleared: a header of millions of lines gives its memory back.
    QString().swap(m_text);
    std::vector<qsizetype>().swap(m_bases);
    std::vector<std::uint32_t>().swap(m_ends);
    m_own.clear();
}

// --- ReportHeaderModel ---

void ReportHeaderModel::Publish() {
    const int count = static_cast<int>(m_lines.size());
    if (count <= m_published)
        return;
    beginInsertRows(QModelIndex(), m_published, count - 1);
    m_published = count;
    endInsertRows();
}

void ReportHeaderModel::Clear() {
    beginResetModel();
    m_lines.clear();
    m_published = 0;
    endResetModel();
}

QString ReportHeaderModel::ShownLine(int row) const {
    return GridModel::ShownText(m_lines.view(row));
}

int ReportHeaderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_published;
}

int ReportHeaderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant ReportHeaderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_published)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ShownLine(index.row());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

// --- ReportHeaderView ---

namespace {

// A text's width as the item view lays it out on one line.
qreal laidOutWidth(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 2);
    layout.endLayout();
    return line.naturalTextWidth();
}

} // namespace

ReportHeaderView::ReportHeaderView(QWidget* parent) : QTableView(parent) {
    m_model = new ReportHeaderModel(this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    // One wide column: scrolling by whole columns would jump from one end to the other.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fontChanged();
}

void ReportHeaderView::AppendLine(const QString& line) {
    m_model->Append(line);
    m_contentWidth = std::max(m_contentWidth, lineWidth(line));
}

void ReportHeaderView::ShowPending() {
    m_model->Publish();
    applyWidth();
}

void ReportHeaderView::Clear() {
    m_model->Clear();
    m_contentWidth = 0;
    applyWidth();
}

QString ReportHeaderView::SelectedText() const {
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        spans.emplace_back(r.top(), r.bottom());
    std::sort(spans.begin(), spans.end());
    QString text;
    int next = 0; // the first row not yet taken
    bool first = true;
    for (const auto& [top, bottom] : spans) {
        for (int row = std::max(top, next); row <= bottom; ++row) {
            if (!first)
                text += QLatin1Char('\n');
            first = false;
            text += m_model->ShownLine(row);
        }
        next = std::max(next, bottom + 1);
    }
    return text;
}

void ReportHeaderView::CopySelection() const {
    if (!selectionModel()->hasSelection())
        return;
    QGuiApplication::clipboard()->setText(SelectedText());
}

void ReportHeaderView::keyPressEvent(QKeyEvent* event) {
    // The item view would copy the current line alone.
    if (event == QKeySequence::Copy) {
        CopySelection();
        event->accept();
        return;
    }
    // Left and Right have no column to move to: they scroll the long lines into view.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        event->modifiers() == Qt::NoModifier) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportHeaderView::contextMenuEvent(QContextMenuEvent* event) {
    // What the read-only text box offered before.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("HeaderMenu"));
    QAction* copy = menu.addAction(tr("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selectionModel()->hasSelection());
    connect(copy, &QAction::triggered, this, &ReportHeaderView::CopySelection);
    QAction* all = menu.addAction(tr("Select All"));
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
    all->setEnabled(m_model->rowCount() > 0);
    menu.exec(event->globalPos());
}

void ReportHeaderView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyWidth();
}

void ReportHeaderView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fontChanged();
}

void ReportHeaderView::fontChanged() {
    const QFontMetricsF fm(font());
    for (int c = 0; c < 128; ++c)
        m_asciiAdvance[c] = fm.horizontalAdvance(QChar(c));
    // A tab reaches at most to the next tab stop, which is as far as a tab at the start goes.
    m_asciiAdvance['\t'] = laidOutWidth(QStringLiteral("\t"), font());
    m_otherAdvance.clear();
    // The item delegate keeps this margin on each side of the text.
    m_textMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int rowHeight = std::max(1, static_cast<int>(std::ceil(fm.lineSpacing())));
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    m_contentWidth = 0;
    const ReportHeaderLines& lines = m_model->Lines();
    for (qsizetype i = 0; i < lines.size(); ++i)
        m_contentWidth = std::max(m_contentWidth, lineWidth(lines.view(i)));
    applyWidth();
}

qreal ReportHeaderView::advance(char32_t c) {
    auto it = m_otherAdvance.constFind(c);
    if (it != m_otherAdvance.constEnd())
        return *it;
    const qreal w = QFontMetricsF(font()).horizontalAdvance(QString::fromUcs4(&c, 1));
    m_otherAdvance.insert(c, w);
    return w;
}

qreal ReportHeaderView::lineWidth(QStringView line) {
    // A fixed-pitch font neither kerns nor joins, so a line is as wide as its characters' advances
    // together; laying each line out would cost what the text editor cost.
    const bool cut = line.size() > GridModel::MaxShownLength;
    if (cut)
        line = line.first(GridModel::MaxShownLength - 1);
    qreal width = 0;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = line[i].unicode();
        if (u < 128) {
            width += m_asciiAdvance[u];
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(line[i + 1].unicode()))
            c = QChar::surrogateToUcs4(u, line[++i].unicode());
        width += advance(c);
    }
    if (cut)
        width += advance(0x2026);
    return width == 0 ? 0 : width + m_textMargin + 1;
}

void ReportHeaderView::applyWidth() {
    // The column is at least as wide as the view, so a selected line is marked across it.
    // A section is at most the header's maximum wide; no shown line comes near it.
    const qreal most = horizontalHeader()->maximumSectionSize();
    const int width =
        std::max(static_cast<int>(std::ceil(std::min(m_contentWidth, most))), viewport()->width());
    if (width != columnWidth(0))
        setColumnWidth(0, width);
}
