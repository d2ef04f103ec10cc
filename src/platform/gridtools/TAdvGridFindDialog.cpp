/*
 * Builds the find dialog's controls, turns them into TFindParams, and on each Ok runs FindInGrid
 * over the attached grid, moving its current cell to the hit. The running sequence lives in
 * m_hits, m_exhausted, m_lastHit, the current cell right after that hit and a saved selection.
 * ResetSequence clears all of them and runs when a grid is attached or detached, when the grid's
 * layout changes, and when a hidden dialog is shown again. OkClick compares settings and current
 * cell against that state to choose whether to start at the current cell, after the last hit, or
 * from the direction's first cell.
 */
#include "platform/gridtools/TAdvGridFindDialog.h"

#include "platform/widgets/TAdvStringGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Find text");
const QString kTextToFind = QStringLiteral("Text to find");
const QString kDirection = QStringLiteral("Direction");
const QString kDirForward1 = QStringLiteral("Forward (top to bottom)");
const QString kDirForward2 = QStringLiteral("Forward (left to right)");
const QString kDirBackward1 = QStringLiteral("Backward (bottom to top)");
const QString kDirBackward2 = QStringLiteral("Backward (right to left)");
const QString kScope = QStringLiteral("Scope");
const QString kScopeAllCells = QStringLiteral("All cells");
const QString kScopeCurrRow = QStringLiteral("Current row only");
const QString kScopeCurrCol = QStringLiteral("Current column only");
const QString kScopeSelectedCells = QStringLiteral("Selected cells");
const QString kOptions = QStringLiteral("Options");
const QString kOptionsCase = QStringLiteral("&Case sensitive");
const QString kOptionsWholeWords = QStringLiteral("&Whole words only");
const QString kOptionsMatchFirst = QStringLiteral("&Match from first char");
const QString kOptionsIgnoreHTML = QStringLiteral("&Ignore HTML tags");
const QString kOptionsFixedCells = QStringLiteral("&Find in fixed cells");
const QString kOptionsWildcards = QStringLiteral("Match with &wildcards");
const QString kBtnOk = QStringLiteral("Ok");
const QString kBtnCancel = QStringLiteral("Cancel");
const QString kMsgNotFound = QStringLiteral("Could not find text");
const QString kMsgNoMoreFound = QStringLiteral("No more occurrences of text ");

// At most this many earlier search texts stay in the text box, newest first.
constexpr int kHistorySize = 20;
// Room left between the dialog and the window or cell it keeps clear of.
constexpr int kGap = 8;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TAdvGridFindDialog::TAdvGridFindDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(kCaption);
    setModal(false);

    auto* outer = new QVBoxLayout(this);

    auto* textRow = new QHBoxLayout;
    auto* label = new QLabel(kTextToFind, this);
    m_text = new QComboBox(this);
    m_text->setObjectName(QStringLiteral("cbxText"));
    m_text->setEditable(true);
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setMinimumContentsLength(24);
    m_text->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(m_text);
    textRow->addWidget(label);
    textRow->addWidget(m_text, 1);
    outer->addLayout(textRow);

    // Button ids are the positions in texts, so checkedId() maps straight to the enum value; the
    // first button starts checked.
    auto makeRadioGroup = [this](const QString& title, const QStringList& texts,
                                 QButtonGroup*& group) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(box);
        group = new QButtonGroup(box);
        for (int i = 0; i < texts.size(); ++i) {
            auto* radio = new QRadioButton(texts[i], box);
            group->addButton(radio, i);
            layout->addWidget(radio);
        }
        group->button(0)->setChecked(true);
        return box;
    };
    auto* groups = new QHBoxLayout;
    // Button ids follow the order of TFindDirection and TFindScope.
    groups->addWidget(makeRadioGroup(
        kDirection, {kDirForward1, kDirForward2, kDirBackward1, kDirBackward2}, m_direction));
    groups->addWidget(makeRadioGroup(
        kScope, {kScopeAllCells, kScopeCurrRow, kScopeCurrCol, kScopeSelectedCells}, m_scope));
    outer->addLayout(groups);

    auto* options = new QGroupBox(kOptions, this);
    auto* optionLayout = new QGridLayout(options);
    auto makeCheck = [options, optionLayout](const QString& text, int row, int col) {
        auto* check = new QCheckBox(text, options);
        optionLayout->addWidget(check, row, col);
        return check;
    };
    m_case = makeCheck(kOptionsCase, 0, 0);
    m_wholeWords = makeCheck(kOptionsWholeWords, 1, 0);
    m_matchFirst = makeCheck(kOptionsMatchFirst, 2, 0);
    m_ignoreHTML = makeCheck(kOptionsIgnoreHTML, 0, 1);
    m_fixedCells = makeCheck(kOptionsFixedCells, 1, 1);
    m_wildcards = makeCheck(kOptionsWildcards, 2, 1);
    outer->addWidget(options);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnOk = new QPushButton(kBtnOk, this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    // Ok starts disabled for the empty text; the editTextChanged handler below enables it once
    // text is typed.
    m_btnOk->setEnabled(false);
    m_btnCancel = new QPushButton(kBtnCancel, this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    outer->addLayout(buttons);

    connect(m_text, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_btnOk->setEnabled(!text.isEmpty()); });
    connect(m_btnOk, &QPushButton::clicked, this, &TAdvGridFindDialog::OkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TAdvGridFindDialog::~TAdvGridFindDialog() = default;

TAdvStringGrid* TAdvGridFindDialog::Grid() const {
    return m_grid.data();
}

// Passing the grid already attached does nothing. Otherwise the old grid's connections to this
// dialog are cut and the sequence is dropped, since its hit and saved selection belong to the old
// grid's rows.
void TAdvGridFindDialog::SetGrid(TAdvStringGrid* grid) {
    if (m_grid == grid)
        return;
    if (m_grid)
        disconnect(&m_grid->Grid(), nullptr, this, nullptr);
    m_grid = grid;
    ResetSequence();
    if (grid) {
        // Rows that come and go (a filter, another file) end the running search.
        connect(&grid->Grid(), &StringGrid::layoutChanged, this,
                &TAdvGridFindDialog::ResetSequence);
    }
}

TFindParams TAdvGridFindDialog::Params() const {
    TFindParams p;
    p.Text = m_text->currentText();
    // checkedId() is -1 when no button is checked; std::max turns that into 0, the first choice.
    p.Direction = static_cast<TFindDirection>(std::max(0, m_direction->checkedId()));
    p.Scope = static_cast<TFindScope>(std::max(0, m_scope->checkedId()));
    p.CaseSensitive = m_case->isChecked();
    p.WholeWords = m_wholeWords->isChecked();
    p.MatchFirst = m_matchFirst->isChecked();
    p.IgnoreHTML = m_ignoreHTML->isChecked();
    p.FixedCells = m_fixedCells->isChecked();
    p.Wildcards = m_wildcards->isChecked();
    return p;
}

// Only a hidden dialog starts a new sequence and is placed beside its owner; an open one keeps
// both. Either way it comes to the front with the text selected, so typing replaces it.
void TAdvGridFindDialog::Execute() {
    if (!isVisible()) {
        ResetSequence();
        PlaceBesideOwner();
        show();
    }
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->lineEdit()->selectAll();
}

void TAdvGridFindDialog::ResetSequence() {
    m_hits = 0;
    m_exhausted = false;
    m_lastHit = {};
    m_currentColAtHit = -1;
    m_currentRowAtHit = -1;
    m_selection.clear();
}

// Moves text to the top of the history: an exact, case-sensitive duplicate is removed, the list is
// cut to kHistorySize, and item 0 becomes current. Text already at item 0 changes nothing.
void TAdvGridFindDialog::RememberText(const QString& text) {
    if (m_text->itemText(0) == text)
        return;
    // Keeps the item moves from firing editTextChanged.
    const QSignalBlocker block(m_text);
    const int old = m_text->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old >= 0)
        m_text->removeItem(old);
    m_text->insertItem(0, text);
    while (m_text->count() > kHistorySize)
        m_text->removeItem(m_text->count() - 1);
    m_text->setCurrentIndex(0);
}

void TAdvGridFindDialog::Inform(const QString& message) {
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(), message);
}

void TAdvGridFindDialog::OkClick() {
    if (!m_grid)
        return;
    const TFindParams params = Params();
    if (params.Text.isEmpty())
        return;
    RememberText(params.Text);

    TAdvStringGrid* grid = m_grid;
    const int col = grid->Col();
    const int row = grid->Row();
    // The press continues the sequence only if it already hit or ran out, every setting equals the
    // last press's, and the current cell is still where the last hit left it; moving the cell or
    // changing an option starts over at the current cell.
    const bool sameSequence = (m_hits > 0 || m_exhausted) && params == m_lastParams &&
                              col == m_currentColAtHit && row == m_currentRowAtHit;
    int fromCol = col;
    int fromRow = row;
    TFindStart start = TFindStart::AtCurrent;
    // Example: after three hits and "No more occurrences", the next press with nothing changed
    // searches FromEdge, from the first cell of the direction, with the hit count back at 0.
    if (sameSequence && m_exhausted) {
        start = TFindStart::FromEdge;
    } else if (sameSequence) {
        // Go on from the last hit; a hit in the title row does not move the current cell.
        fromCol = m_lastHit.Col;
        fromRow = m_lastHit.Row;
        start = TFindStart::AfterCurrent;
    }
    // The selection is copied at the start of a sequence, before GotoCell replaces it with the one
    // found cell.
    if (!sameSequence) {
        m_selection =
            grid->selectionModel() ? grid->selectionModel()->selection() : QItemSelection();
    }
    // Starting over after "No more occurrences" searches the cells the sequence began with;
    // by now only the last hit is selected.
    if (!sameSequence || m_exhausted) {
        m_hits = 0;
        m_exhausted = false;
    }
    m_lastParams = params;

    const GridModel* model = grid->Model();
    const QItemSelection& selection = m_selection;
    // Fixed and filtered-out rows have no model row and count as unselected for the selected-cells
    // scope.
    const TFindResult hit = FindInGrid(
        grid->Grid(), params, fromCol, fromRow, start, [model, &selection](int c, int realRow) {
            const int mr = model->ModelRow(realRow);
            return mr >= 0 && selection.contains(model->index(mr, c));
        });
    // A miss after hits keeps the sequence, marked exhausted, so the next press can start over
    // from the edge; a miss with no hits ends it.
    if (!hit.Found) {
        if (m_hits > 0) {
            m_exhausted = true;
            Inform(kMsgNoMoreFound + QLatin1Char(' ') + QLatin1Char('\n') + quoted(params.Text));
        } else {
            ResetSequence();
            Inform(kMsgNotFound + QLatin1Char(' ') + QLatin1Char('\n') + quoted(params.Text));
        }
        return;
    }
    ++m_hits;
    m_lastHit = hit;
    grid->GotoCell(hit.Col, hit.Row);
    // The current cell is read back rather than copied from the hit, because a title-row hit
    // leaves it unmoved; the next press compares against what the grid really shows.
    m_currentColAtHit = grid->Col();
    m_currentRowAtHit = grid->Row();
    if (m_autoPosition)
        MoveOffCell(hit.Col, hit.Row);
}

// Example: owner frame at x 100..1199, kGap 8, a 400-pixel dialog, screen available up to x 1919:
// x = 1208 and 1208 + 400 = 1608 fits, so the dialog sits right of the window. Had it not fit, x =
// 100 - 8 - 400 = -308 would be left of the screen, so it would fall back to 1920 - 400 = 1520,
// over the window at the screen's right edge.
void TAdvGridFindDialog::PlaceBesideOwner() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    adjustSize();
    const QRect frame = owner->frameGeometry();
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    QScreen* screen = owner->screen();
    const QRect avail = screen ? screen->availableGeometry() : frame;
    // Right of the window, else left of it, else at the screen's right edge over the window.
    int x = frame.right() + 1 + kGap;
    if (x + size.width() > avail.right() + 1) {
        x = frame.left() - kGap - size.width();
        if (x < avail.left())
            x = avail.right() + 1 - size.width();
    }
    // The top follows the owner's but stays on screen; the inner max keeps the range valid when
    // the dialog is taller than the screen, pinning it to the top.
    const int y = std::clamp(frame.top(), avail.top(),
                             std::max(avail.top(), avail.bottom() + 1 - size.height()));
    move(std::max(avail.left(), x), y);
}

// Moves the dialog only vertically and only when it covers the hit cell: kGap below the cell, or
// above it when below would pass the screen's bottom. A title-row hit has no model row, so its
// rectangle comes from the header section.
void TAdvGridFindDialog::MoveOffCell(int col, int realRow) {
    if (!m_grid)
        return;
    TAdvStringGrid* grid = m_grid;
    QRect cell;
    const int mr = grid->Model()->ModelRow(realRow);
    if (mr >= 0) {
        const QRect r = grid->visualRect(grid->Model()->index(mr, col));
        cell = QRect(grid->viewport()->mapToGlobal(r.topLeft()), r.size());
    } else {
        QHeaderView* header = grid->horizontalHeader();
        const QRect r(header->sectionViewportPosition(col), 0, header->sectionSize(col),
                      header->height());
        cell = QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    const QRect frame = frameGeometry();
    if (!frame.intersects(cell))
        return;
    QScreen* screen = grid->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    int y = cell.bottom() + 1 + kGap;
    if (avail.isValid() && y + frame.height() > avail.bottom() + 1)
        y = cell.top() - kGap - frame.height();
    move(frame.left(), y);
}
