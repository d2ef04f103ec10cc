/*
 * Builds the configuration dialog's three pages and its button bar, and runs it through
 * ShowConfig. ShowConfig gives the dialog its column copy and then fills three things: the
 * Constants grid from the settings file, the Columns grid from that copy, and the Colors page from
 * the colour table. It then runs the dialog modally. While the dialog is open, the grids are the
 * only store of edited labels and columns: done commits an open cell edit on OK, Values reads the
 * grids and the samples, and SaveConfig writes the result. Reset rebuilds the column copy and the
 * six English labels in place.
 */
#include "settings/uConfig.h"

#include "settings/uConfigColors.h"
#include "settings/uConfigGrid.h"
#include "viewer/logic/uSettings.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The Columns page's grid columns.
enum { colIndex = 0, colTitle, colFieldDescr, colHidden, colAlignement };

} // namespace

TfrmConfig::TfrmConfig(const QString& iniPath, QWidget* parent)
    : QDialog(parent), FFicherINI(iniPath) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configuration"));
    resize(527, 242);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* client = new QVBoxLayout(Panel2);
    client->setContentsMargins(4, 4, 4, 0);
    PageControl = new QTabWidget(Panel2);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    client->addWidget(PageControl);

    tshConstants = new QWidget;
    tshConstants->setObjectName(QStringLiteral("tshConstants"));
    asgConst = new TConfigGrid(tshConstants);
    asgConst->setObjectName(QStringLiteral("asgConst"));
    asgConst->setAccessibleName(QStringLiteral("Constants"));
    // Column 0 holds the label sections and row 0 the language names, hence one extra of each;
    // label id of language lang sits at cell (lang + 1, id + 1).
    asgConst->SetColCount(1 + LanguageCount);
    asgConst->SetRowCount(1 + LabelIdCount);
    (new QVBoxLayout(tshConstants))->addWidget(asgConst);

    tshColumns = new QWidget;
    tshColumns->setObjectName(QStringLiteral("tshColumns"));
    asgColumns = new TConfigGrid(tshColumns);
    asgColumns->setObjectName(QStringLiteral("asgColumns"));
    asgColumns->setAccessibleName(QStringLiteral("Columns"));
    asgColumns->SetColCount(5);
    // The grid asks for each cell's editor through this callback, which decides which cells of the
    // Columns page edit as text, as a checkbox or as a list.
    asgColumns->OnGetEditorType = [this](int col, int row, TEditorType& editor) {
        asgColumnsGetEditorType(col, row, editor);
    };
    (new QVBoxLayout(tshColumns))->addWidget(asgColumns);

    tshCouleurs = new TConfigColorsPage;
    tshCouleurs->setObjectName(QStringLiteral("tshCouleurs"));

    PageControl->addTab(tshConstants, QStringLiteral("Constants"));
    PageControl->addTab(tshColumns, QStringLiteral("Columns"));
    PageControl->addTab(tshCouleurs, QStringLiteral("Colors"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(0);

    bbtReset = new QPushButton(Panel1);
    bbtReset->setObjectName(QStringLiteral("bbtReset"));
    bbtReset->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo"),
                                       style()->standardIcon(QStyle::SP_BrowserReload)));
    bbtReset->setAccessibleName(QStringLiteral("Reset"));
    bbtReset->setToolTip(QStringLiteral("Reset"));
    bbtReset->setFixedSize(25, 25);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Default button, so Enter in the dialog presses OK.
    BitBtn1->setDefault(true);
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(8);
    bbtCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("Annuler"), Panel1);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));

    bar->addWidget(bbtReset);
    bar->addStretch(1);
    bar->addWidget(BitBtn1);
    bar->addWidget(Panel3);
    bar->addWidget(bbtCancel);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel2, 1);
    main->addWidget(Panel1);

    // QDialog::accept ends in done(Accepted), so the edit commit in done runs before exec returns.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtReset, &QPushButton::clicked, this, &TfrmConfig::bbtResetClick);
}

void TfrmConfig::FillConstants() {
    asgConst->SetCells(0, 0, QStringLiteral("CONST"));
    for (int id = 0; id < LabelIdCount; ++id)
        asgConst->SetCells(0, id + 1, LabelSection(id));
    for (int lang = 0; lang < LanguageCount; ++lang)
        asgConst->SetCells(lang + 1, 0, LanguageNames()[lang]);
    showLabels(ReadConfigLabels(FFicherINI));
    asgConst->AutoSizeColumns(4);
}

void TfrmConfig::FillColumns() {
    // Pads a short copy so FLocColumns[i] below stays in range; a longer copy keeps its extra
    // entries, which are not shown.
    if (FLocColumns.size() < ColumnCount)
        FLocColumns.resize(ColumnCount);
    asgColumns->SetRowCount(1 + ColumnCount);
    const QString titles[] = {QStringLiteral("C"), QStringLiteral("Title"),
                              QStringLiteral("FieldDescr"), QStringLiteral("Hidden"),
                              QStringLiteral("Alignement")};
    for (int c = 0; c < 5; ++c)
        asgColumns->SetCells(c, 0, titles[c]);
    for (int i = 0; i < ColumnCount; ++i) {
        const tyColum& col = FLocColumns[i];
        const int row = i + 1;
        // Two-digit index: column 7 shows "07", column 11 shows "11".
        asgColumns->SetCells(colIndex, row, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        asgColumns->SetCells(colTitle, row, col.Title);
        asgColumns->SetCells(colFieldDescr, row, col.FieldDescr);
        // FillColumns runs again at Reset, so a row that already has its checkbox gets its state
        // set instead of a second checkbox.
        if (asgColumns->HasCheckBox(colHidden, row))
            asgColumns->SetCheckBoxState(colHidden, row, col.Hidden);
        else
            asgColumns->AddCheckBox(colHidden, row, col.Hidden);
        asgColumns->SetCells(colAlignement, row, AlignmentName(col.HAlign));
    }
    asgColumns->AutoSizeColumns(4);
    // Cleared first so a refill at Reset leaves the three alignment choices once each rather than
    // twice.
    asgColumns->ClearComboString();
    asgColumns->AddComboString(QStringLiteral("Left"));
    asgColumns->AddComboString(QStringLiteral("Right"));
    asgColumns->AddComboString(QStringLiteral("Center"));
}

void TfrmConfig::ShowColors(const tyColors& colors) {
    tshCouleurs->ShowColors(colors);
}

void TfrmConfig::asgColumnsGetEditorType(int ACol, int ARow, TEditorType& AEditor) const {
    // The title row and the index column leave AEditor as the grid passed it in.
    if (ARow < 1 || ACol < 1)
        return;
    switch (ACol) {
    case colTitle:
    case colFieldDescr:
        AEditor = edNormal;
        break;
    case colHidden:
        AEditor = edCheckBox;
        break;
    case colAlignement:
        AEditor = edComboList;
        break;
    default:
        break;
    }
}

void TfrmConfig::bbtResetClick() {
    // Commits an open cell edit first, so labels() below sees it and edits to labels that Reset
    // does not touch survive the refill.
    asgConst->CommitEdit();
    asgColumns->CommitEdit();
    // The main window's column-table operation, without the settings file: built-in titles, no
    // hidden column, built-in alignments; the field names stay as the copy had them.
    InitColumns(FFicherINI, FLocColumns, false);
    // Rewrites every row of the Columns grid from the rebuilt copy, dropping edits made there.
    FillColumns();
    // Read from the grid, not the file: only the six English labels change, and every other label
    // keeps what is on screen.
    TConfigLabels l = labels();
    ResetEnglishLabels(l);
    showLabels(l);
}

TConfigLabels TfrmConfig::labels() const {
    TConfigLabels l;
    for (int lang = 0; lang < LanguageCount; ++lang) {
        for (int id = 0; id < LabelIdCount; ++id)
            l[lang][id] = asgConst->Cells(lang + 1, id + 1);
    }
    return l;
}

void TfrmConfig::showLabels(const TConfigLabels& l) {
    for (int lang = 0; lang < LanguageCount; ++lang) {
        for (int id = 0; id < LabelIdCount; ++id)
            asgConst->SetCells(lang + 1, id + 1, l[lang][id]);
    }
}

// Columns come from the grid cells, not from FLocColumns, so edits on the Columns page count;
// Hidden is the checkbox state and the alignment is the cell text.
TConfigValues TfrmConfig::Values() const {
    TConfigValues v;
    v.Labels = labels();
    v.Colors = tshCouleurs->SampleColors();
    for (int i = 0; i < ColumnCount; ++i) {
        const int row = i + 1;
        v.Columns.append({asgColumns->Cells(colTitle, row), asgColumns->Cells(colFieldDescr, row),
                          asgColumns->GetCheckBoxState(colHidden, row),
                          asgColumns->Cells(colAlignement, row)});
    }
    return v;
}

void TfrmConfig::done(int r) {
    // Only OK commits a pending edit; Cancel and Esc drop it along with the dialog.
    if (r == QDialog::Accepted) {
        asgConst->CommitEdit();
        asgColumns->CommitEdit();
    }
    QDialog::done(r);
}

void ShowConfig(const tyColums& pColumns, tyColors& pColors, const QString& iniPath,
                QWidget* parent) {
    // Filled inside the block and kept after it, so the dialog is destroyed before the save
    // starts.
    TConfigValues values;
    {
        TfrmConfig dialog(iniPath, parent);
        // Must come before FillColumns, which reads this copy.
        dialog.FLocColumns = pColumns;
        dialog.FillConstants();
        dialog.FillColumns();
        dialog.ShowColors(pColors);
        // The dialog always opens on the Constants page.
        dialog.PageControl->setCurrentWidget(dialog.tshConstants);
        // Cancel returns with the file and pColors untouched.
        if (dialog.exec() != QDialog::Accepted)
            return;
        values = dialog.Values();
    }
    // The colours change only once the file holds them: a failed save leaves the main window
    // exactly as it was.
    SaveConfig(iniPath, values);
    pColors = values.Colors;
}
