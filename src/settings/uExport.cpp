/*
 * Builds and runs the export dialog, which has a format list, tabbed option pages, a file name and
 * Save and Cancel buttons. Each option check box writes its state straight into the grid's export
 * options or the RTF exporter's options as it toggles. LoadOptionsFromGrid sets those boxes from
 * the same options, so it has to run after every handler is connected. The Fixed and XML pages
 * list the columns of FLocColumns that are visible, or all of them when hidden cells are saved.
 * ShowExport runs the dialog modally; on acceptance ExportFile commits any open table edit and
 * calls the writer for the selected format.
 */
#include "settings/uExport.h"

#include "platform/base/TextFile.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/ToggleSwitch.h"
#include "platform/controls/UpDown.h"
#include "platform/controls/ValueListEditor.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "settings/HTMLSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace {

// The values equal the rows of the format list in the order they are added to it, so
// selectedFormat can be compared with them directly.
enum ExportFormat { fmtCSV = 0, fmtXML, fmtASCII, fmtFixed, fmtHTML, fmtRTF };

// The delimiters of the first four items of the delimiter list; the fifth is "<Other>".
constexpr std::array<char16_t, 4> kDelimiters{u'\t', u';', u',', u' '};
// Index of "<Other>" in the delimiter list and also the number of listed delimiters, which is why
// it serves as the loop bound.
constexpr int kOtherDelimiter = 4;

// Base 10 only: "12" gives 12, while "", "1a" or "0x10" give the fallback.
int TextToIntegerOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

// The name with its extension (from the last dot of the file name, dot included) replaced by
// `ext`, or `ext` appended when it has none. The comparison is case-sensitive, so ".CSV" is
// replaced by ".csv". Dots in folder names do not count.
QString withDefaultExt(const QString& name, const QString& ext) {
    // Example: "/a.b/report" has its last slash at 4 and last dot at 2, so it has no extension and
    // becomes "/a.b/report.csv"; "/x/r.txt" with ".csv" becomes "/x/r.csv".
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > slash;
    if ((hasExt ? name.mid(dot) : QString()) == ext)
        return name;
    return (hasExt ? name.left(dot) : name) + ext;
}

// What the delimiter edit shows for a delimiter that is none of the four listed ones. A code that
// came from the edit's own ANSI conversion is shown as the character typed for it (the euro sign
// for 128), so that reopening the dialog converts it back to the same code instead of '?'.
QString delimiterText(QChar delimiter) {
    // A null delimiter shows an empty edit.
    if (delimiter.isNull())
        return {};
    // A code below 256 is taken as one code-page byte; its decoded character is shown only when
    // encoding it again gives back that same byte.
    if (delimiter.unicode() < 256) {
        const char byte = static_cast<char>(delimiter.unicode());
        const QString shown = DecodeWindows1252(QByteArrayView(&byte, 1));
        if (EncodeWindows1252(shown) == QByteArrayView(&byte, 1))
            return shown;
    }
    // Codes of 256 and above, or bytes that do not survive the round trip, are shown as the
    // character itself.
    return QString(delimiter);
}

} // namespace

TfrmExport::TfrmExport(TAdvStringGrid& grid, const tyColums& columns, QWidget* parent)
    : QDialog(parent), FLocColumns(columns), FGrid(&grid) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(tr("Export"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // The dialog's own start values; the exporter component would start at row and column 1.
    AdvGridRTFIO.GridStartRow = 0;
    AdvGridRTFIO.GridStartCol = 0;
    // exportRTF depends on this: a false result from the exporter is reported as an existing file
    // left unchanged.
    AdvGridRTFIO.ExportOverwrite = omNever;

    lbxFormat = new QListWidget(this);
    lbxFormat->setObjectName(QStringLiteral("lbxFormat"));
    lbxFormat->addItems({QStringLiteral("CSV"), QStringLiteral("XML"), QStringLiteral("ASCII"),
                         QStringLiteral("Fixed"), QStringLiteral("HTML"), QStringLiteral("RTF")});
    lbxFormat->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxFormat->setAccessibleName(tr("Format"));
    auto* pnlFormat = new QGroupBox(tr("Format"), this);
    pnlFormat->setObjectName(QStringLiteral("pnlFormat"));
    auto* formatLayout = new QVBoxLayout(pnlFormat);
    formatLayout->addWidget(lbxFormat);
    pnlFormat->setFixedWidth(120);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(tshGlobal = buildGlobalPage(), tr("Global"));
    PageControl->addTab(tshCSV = buildCSVPage(), tr("CSV"));
    PageControl->addTab(tshXML = buildXMLPage(), tr("XML"));
    PageControl->addTab(tshFixed = buildFixedPage(), tr("Fixed"));
    PageControl->addTab(tshHTML = buildHTMLPage(), tr("HTML"));
    PageControl->addTab(tshRTF = buildRTFPage(), tr("RTF"));
    auto* pnlParameters = new QGroupBox(tr("Parameters"), this);
    pnlParameters->setObjectName(QStringLiteral("pnlParameters"));
    auto* parametersLayout = new QVBoxLayout(pnlParameters);
    parametersLayout->addWidget(PageControl);

    bbtSave = new QPushButton(tr("Save"), this);
    bbtSave->setObjectName(QStringLiteral("bbtSave"));
    // Enter in the dialog presses Save, but only once applySaveRule has enabled it.
    bbtSave->setDefault(true);
    bbtSave->setEnabled(false);
    bbtCancel = new QPushButton(QStringLiteral("Annuler"), this);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(pnlFormat);
    top->addWidget(pnlParameters, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bbtSave);
    bottom->addWidget(bbtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(537, 261);

    // Both signals are handled so that clicking the row that is already selected still switches to
    // its page.
    connect(lbxFormat, &QListWidget::itemSelectionChanged, this, &TfrmExport::lbxFormatClick);
    connect(lbxFormat, &QAbstractItemView::clicked, this, &TfrmExport::lbxFormatClick);
    // The filter handles Down on an empty selection and runs the format handler on each key
    // release.
    lbxFormat->installEventFilter(this);
    connect(bbtSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The handlers are connected by now: loading relies on them running as the controls change.
    FillFixedPositions();
    FillFieldDescr();
    LoadOptionsFromGrid();
    PageControl->setCurrentWidget(tshGlobal);
    // The exporter reads the same grid that the other writers receive, and asks the view which
    // cells are selected.
    AdvGridRTFIO.AdvStringGrid = &FGrid->Grid();
    AdvGridRTFIO.IsSelected = [view = FGrid](int col, int row) {
        return view->IsSelected(col, row);
    };
}

TfrmExport::~TfrmExport() {
    // Removed here, so that no event reaching the list while the base destructor deletes the
    // children calls back into this class.
    lbxFormat->removeEventFilter(this);
}

// Every box made here runs its handler on each toggle, and each handler reads isChecked rather
// than the signal's argument.
QCheckBox* TfrmExport::addCheckBox(QWidget* page, const char* name, const QString& caption,
                                   void (TfrmExport::*handler)()) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QLatin1String(name));
    // toggled follows every change of state, the program's included, and none when the state
    // is set to what it already is.
    connect(box, &QCheckBox::toggled, this, handler);
    return box;
}

QWidget* TfrmExport::buildGlobalPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshGlobal"));
    chkSaveFixedCells = addCheckBox(page, "chkSaveFixedCells", tr("Save fixed cells"),
                                    &TfrmExport::chkSaveFixedCellsClick);
    chkSaveFixedCols = addCheckBox(page, "chkSaveFixedCols", tr("Save fixed cols"),
                                   &TfrmExport::chkSaveFixedColsClick);
    chkSaveFixedRows = addCheckBox(page, "chkSaveFixedRows", tr("Save fixed rows"),
                                   &TfrmExport::chkSaveFixedRowsClick);
    chkSaveHiddenCells = addCheckBox(page, "chkSaveHiddenCells", tr("Save hidden cells"),
                                     &TfrmExport::chkSaveHiddenCellsClick);

    // Off means Replace and On means Append, as ExportFile reads it.
    tsReplaceAppend = new TToggleSwitch(page);
    tsReplaceAppend->setObjectName(QStringLiteral("tsReplaceAppend"));
    tsReplaceAppend->SetStateCaptions(tr("Replace"), tr("Append"));

    ledtFileName = new TLabeledEdit(tr("Filename"), page);
    ledtFileName->setObjectName(QStringLiteral("ledtFileName"));
    bbtSaveFileName = new QPushButton(page);
    bbtSaveFileName->setObjectName(QStringLiteral("bbtSaveFileName"));
    bbtSaveFileName->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bbtSaveFileName->setAccessibleName(tr("Choose file"));
    bbtSaveFileName->setToolTip(tr("Choose file"));
    connect(bbtSaveFileName, &QPushButton::clicked, this, &TfrmExport::bbtSaveFileNameClick);

    // The check boxes fill column 0, the switch sits at the top of column 1, and the file row
    // spans both columns; row 5 takes the spare height so the controls stay at the top.
    auto* grid = new QGridLayout(page);
    grid->addWidget(chkSaveFixedCells, 0, 0);
    grid->addWidget(chkSaveFixedCols, 1, 0);
    grid->addWidget(chkSaveFixedRows, 2, 0);
    grid->addWidget(chkSaveHiddenCells, 3, 0);
    grid->addWidget(tsReplaceAppend, 0, 1, Qt::AlignLeft);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(ledtFileName, 1);
    fileRow->addWidget(bbtSaveFileName, 0, Qt::AlignBottom);
    grid->addLayout(fileRow, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TfrmExport::buildCSVPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshCSV"));
    cbxDelimiter = new QComboBox(page);
    cbxDelimiter->setObjectName(QStringLiteral("cbxDelimiter"));
    cbxDelimiter->addItems({QStringLiteral("Tabulation"), QStringLiteral("Semicolon \";\""),
                            QStringLiteral("Coma \",\""), QStringLiteral("Space \" \""),
                            QStringLiteral("<Other>")});
    // No delimiter is shown until LoadOptionsFromGrid picks the item for the grid's delimiter.
    cbxDelimiter->setCurrentIndex(-1);
    auto* lblDelimiter = new QLabel(tr("Delimiter"), page);
    // As the buddy, the label also names the combo box for screen readers.
    lblDelimiter->setBuddy(cbxDelimiter);
    edtDelimiter = new QLineEdit(page);
    edtDelimiter->setObjectName(QStringLiteral("edtDelimiter"));
    edtDelimiter->setAccessibleName(tr("Other delimiter"));
    edtDelimiter->setFixedWidth(40);
    chkQuoteEmptyCells = addCheckBox(page, "chkQuoteEmptyCells", tr("Quote empty cells"),
                                     &TfrmExport::chkQuoteEmptyCellsClick);
    chkAlwaysQuotes = addCheckBox(page, "chkAlwaysQuotes", tr("Always quotes"),
                                  &TfrmExport::chkAlwaysQuotesClick);
    chkCSVTrimspaces = addCheckBox(page, "chkCSVTrimspaces", tr("Trim spaces"),
                                   &TfrmExport::chkCSVTrimspacesClick);
    // activated, not currentIndexChanged: choosing an item runs the handler, setting the index
    // from the program does not.
    connect(cbxDelimiter, &QComboBox::activated, this, &TfrmExport::cbxDelimiterChange);
    // textChanged also fires when the program sets the text, which is why the edit's enabled state
    // decides whether the handler acts.
    connect(edtDelimiter, &QLineEdit::textChanged, this, &TfrmExport::edtDelimiterChange);

    auto* grid = new QGridLayout(page);
    grid->addWidget(lblDelimiter, 0, 0, 1, 2);
    grid->addWidget(cbxDelimiter, 1, 0);
    grid->addWidget(edtDelimiter, 1, 1, Qt::AlignLeft);
    grid->addWidget(chkQuoteEmptyCells, 2, 0, 1, 2);
    grid->addWidget(chkAlwaysQuotes, 3, 0, 1, 2);
    grid->addWidget(chkCSVTrimspaces, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TfrmExport::buildXMLPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshXML"));
    ledtListDescr = new TLabeledEdit(tr("List description"), page);
    ledtListDescr->setObjectName(QStringLiteral("ledtListDescr"));
    // Start text for the XML names; LoadOptionsFromGrid sets the same values again.
    ledtListDescr->setText(QStringLiteral("ListDescr"));
    ledtRecordDescr = new TLabeledEdit(tr("Record description"), page);
    ledtRecordDescr->setObjectName(QStringLiteral("ledtRecordDescr"));
    ledtRecordDescr->setText(QStringLiteral("RecordDescr"));
    ledtXMLEncoding = new TLabeledEdit(tr("XML Encoding"), page);
    ledtXMLEncoding->setObjectName(QStringLiteral("ledtXMLEncoding"));
    // Column 0 holds column titles and column 1 the XML field names that fieldNames reads.
    vleFieldDescr = new TValueListEditor(page);
    vleFieldDescr->setObjectName(QStringLiteral("vleFieldDescr"));
    vleFieldDescr->SetTitleCaptions(QStringLiteral("Field"), QStringLiteral("FieldDescription"));
    vleFieldDescr->setAccessibleName(tr("XML field names"));

    auto* edits = new QHBoxLayout;
    edits->addWidget(ledtListDescr);
    edits->addWidget(ledtRecordDescr);
    edits->addWidget(ledtXMLEncoding);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(edits);
    layout->addWidget(vleFieldDescr, 1);
    return page;
}

QWidget* TfrmExport::buildFixedPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshFixed"));
    // Column 1 holds the start positions that positions reads and that the Fixed writer receives.
    vleFixed = new TValueListEditor(page);
    vleFixed->setObjectName(QStringLiteral("vleFixed"));
    vleFixed->SetTitleCaptions(QStringLiteral("Field"), QStringLiteral("Position"));
    vleFixed->setAccessibleName(tr("Start positions"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(vleFixed);
    return page;
}

QWidget* TfrmExport::buildHTMLPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshHTML"));
    BitBtn1 = new QPushButton(tr("HTML Settings"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmExport::BitBtn1Click);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BitBtn1, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmExport::buildRTFPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshRTF"));
    chkRtfConvertHTML = addCheckBox(page, "chkRtfConvertHTML", tr("Convert HTML"),
                                    &TfrmExport::chkRtfConvertHTMLClick);
    chkRtfExportBackground = addCheckBox(page, "chkRtfExportBackground", tr("Export background"),
                                         &TfrmExport::chkRtfExportBackgroundClick);
    chkRtfExportBorders = addCheckBox(page, "chkRtfExportBorders", tr("Export borders"),
                                      &TfrmExport::chkRtfExportBordersClick);
    chkRtfExportCellProperties =
        addCheckBox(page, "chkRtfExportCellProperties", tr("Export cell properties"),
                    &TfrmExport::chkRtfExportCellPropertiesClick);
    chkRtfExportHiddenColumns =
        addCheckBox(page, "chkRtfExportHiddenColumns", tr("Export hidden columns"),
                    &TfrmExport::chkRtfExportHiddenColumnsClick);
    chkRtfExportImages = addCheckBox(page, "chkRtfExportImages", tr("Export images"),
                                     &TfrmExport::chkRtfExportImagesClick);
    chkRtfExportMSWordFeatures =
        addCheckBox(page, "chkRtfExportMSWordFeatures", tr("Export MS Word features"),
                    &TfrmExport::chkRtfExportMSWordFeaturesClick);
    chkRtfExportRTFCell = addCheckBox(page, "chkRtfExportRTFCell", tr("Export RTF cell"),
                                      &TfrmExport::chkRtfExportRTFCellClick);
    chkRtfExportSelectedCells =
        addCheckBox(page, "chkRtfExportSelectedCells", tr("Export selected  cells"),
                    &TfrmExport::chkRtfExportSelectedCellsClick);
    chkRtfExportShowInWord =
        addCheckBox(page, "chkRtfExportShowInWord", tr("Export show in MS Word"),
                    &TfrmExport::chkRtfExportShowInWordClick);

    // Builds a numbers-only edit that starts at "0", with an up-down limited to 0..100 attached to
    // it; the pointers are passed by reference so the members are set.
    const auto startEdit = [page](TLabeledEdit*& edit, TUpDown*& upDown, const char* editName,
                                  const char* upDownName, const QString& caption) {
        edit = new TLabeledEdit(caption, page);
        edit->setObjectName(QLatin1String(editName));
        edit->SetLabelPosition(TLabeledEdit::lpLeft);
        edit->SetNumbersOnly(true);
        edit->setText(QStringLiteral("0"));
        edit->Edit()->setFixedWidth(48);
        upDown = new TUpDown(page);
        upDown->setObjectName(QLatin1String(upDownName));
        upDown->SetRange(0, 100);
        upDown->SetIncrement(1);
        upDown->SetWrap(false);
        upDown->SetPosition(0);
        upDown->SetAssociate(edit->Edit());
        // The up-down takes the edit's height so the two line up in the row.
        upDown->setFixedHeight(edit->Edit()->sizeHint().height());
    };
    startEdit(ledtRtfGridStartRow, udRtfGridStartRow, "ledtRtfGridStartRow", "udRtfGridStartRow",
              tr("Start row"));
    startEdit(ledtRtfGridStartCol, udRtfGridStartCol, "ledtRtfGridStartCol", "udRtfGridStartCol",
              tr("Start col"));
    // Connected only after creation, so the initial "0" does not reach the exporter;
    // LoadOptionsFromGrid sets the start values later.
    connect(ledtRtfGridStartRow, &TLabeledEdit::textChanged, this,
            &TfrmExport::ledtRtfGridStartRowChange);
    connect(ledtRtfGridStartCol, &TLabeledEdit::textChanged, this,
            &TfrmExport::ledtRtfGridStartColChange);

    auto* grid = new QGridLayout(page);
    const std::array<QCheckBox*, 10> boxes{chkRtfConvertHTML,          chkRtfExportBackground,
                                           chkRtfExportBorders,        chkRtfExportCellProperties,
                                           chkRtfExportHiddenColumns,  chkRtfExportImages,
                                           chkRtfExportMSWordFeatures, chkRtfExportRTFCell,
                                           chkRtfExportSelectedCells,  chkRtfExportShowInWord};
    // i % 5 is the row and i / 5 the column, giving two columns of five: box 7 goes to row 2,
    // column 1.
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        grid->addWidget(boxes[static_cast<std::size_t>(i)], i % 5, i / 5);
    auto* starts = new QHBoxLayout;
    starts->addWidget(ledtRtfGridStartRow);
    starts->addWidget(udRtfGridStartRow);
    starts->addSpacing(16);
    starts->addWidget(ledtRtfGridStartCol);
    starts->addWidget(udRtfGridStartCol);
    starts->addStretch(1);
    grid->addLayout(starts, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}

void TfrmExport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show made by the program, not one that comes from the window system such as a
    // restore, rebuilds the Fixed table.
    if (!event->spontaneous())
        FormShow();
}

bool TfrmExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbxFormat && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
        lbxFormat->selectedItems().isEmpty()) {
        // The list makes its first row current, unselected, when it takes the focus; Down
        // would step from there to the second format. With nothing chosen yet, Down chooses
        // the first.
        lbxFormat->setCurrentRow(0);
        // The key is consumed, so the list does not also move its current row.
        return true;
    }
    // Release is not consumed, and it updates the page and the Save state after any key that
    // changed the selection.
    if (watched == lbxFormat && event->type() == QEvent::KeyRelease)
        lbxFormatKeyUp();
    return QDialog::eventFilter(watched, event);
}

// --- field tables -------------------------------------------------------------------------

bool TfrmExport::isExported(const tyColum& column) const {
    // A hidden column is listed only while "Save hidden cells" is checked.
    return !column.Hidden || chkSaveHiddenCells->isChecked();
}

// Each start position is the sum of the widths of the exported columns before it: widths 10, 5 and
// 8 give 0, 10 and 15, and a skipped column adds nothing.
void TfrmExport::FillFixedPositions() {
    // 64 bits: twelve widths near the 32-bit limit must not wrap into negative positions.
    qint64 position = 0;
    for (const tyColum& column : FLocColumns) {
        if (!isExported(column))
            continue;
        vleFixed->InsertRow(column.Title, QString::number(position), true);
        position += column.TextMaxtWidth;
    }
}

void TfrmExport::FillFieldDescr() {
    for (const tyColum& column : FLocColumns) {
        if (isExported(column))
            vleFieldDescr->InsertRow(column.Title, column.FieldDescr, true);
    }
}

// Deletes from the bottom up to row 1, so the row indexes still to delete do not shift, and row 0
// stays.
void TfrmExport::clearTable(TValueListEditor* table) {
    for (int row = table->RowCount() - 1; row >= 1; --row)
        table->DeleteRow(row);
}

// One name per data row, taken from column 1 and in row order, which follows the order of
// FLocColumns.
QStringList TfrmExport::fieldNames() const {
    QStringList names;
    names.reserve(vleFieldDescr->RowCount() - 1);
    for (int row = 1; row < vleFieldDescr->RowCount(); ++row)
        names.append(vleFieldDescr->Cells(1, row));
    return names;
}

// Titles and texts are parallel lists with one entry per data row, and the conversion to numbers
// is left to FixedPositionsFromText.
QList<qint64> TfrmExport::positions() const {
    QStringList titles;
    QStringList texts;
    for (int row = 1; row < vleFixed->RowCount(); ++row) {
        titles.append(vleFixed->Cells(0, row));
        texts.append(vleFixed->Cells(1, row));
    }
    return FixedPositionsFromText(titles, texts);
}

// --- format, file name and the Save rule ----------------------------------------------------

int TfrmExport::selectedFormat() const {
    // -1 when no row is selected; otherwise the row, which matches ExportFormat.
    const QList<QListWidgetItem*> selected = lbxFormat->selectedItems();
    return selected.isEmpty() ? -1 : lbxFormat->row(selected.first());
}

void TfrmExport::applySaveRule() {
    // Save needs both a selected format and a non-empty file name.
    bbtSave->setEnabled(selectedFormat() >= 0 && !ledtFileName->text().isEmpty());
}

void TfrmExport::lbxFormatClick() {
    // Maps a format row to its tab: XML 1 goes to tab 2, Fixed 3 to tab 3, and ASCII 2, which has
    // no page, shows Global at tab 0.
    static constexpr std::array<int, 6> kPageOfFormat{1, 2, 0, 3, 4, 5};
    const int format = selectedFormat();
    if (format >= 0)
        PageControl->setCurrentIndex(kPageOfFormat[static_cast<std::size_t>(format)]);
    applySaveRule();
}

void TfrmExport::lbxFormatKeyUp() {
    lbxFormatClick();
}

void TfrmExport::bbtSaveFileNameClick() {
    // The chooser's filter and extension follow the format selected at the time it is opened.
    QFileDialog SaveDialog(this);
    SaveDialog.setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog.setFileMode(QFileDialog::AnyFile);
    SaveDialog.setOption(QFileDialog::DontConfirmOverwrite);

    QString filter;
    // ASCII and Fixed share ".txt"; with no format selected, no filter is set and
    // FSaveDialogDefaultExt keeps whatever value it had before.
    switch (selectedFormat()) {
    case fmtCSV:
        filter = QStringLiteral("CSV file (*.csv)");
        FSaveDialogDefaultExt = QStringLiteral(".csv");
        break;
    case fmtXML:
        filter = QStringLiteral("XML file (*.xml)");
        FSaveDialogDefaultExt = QStringLiteral(".xml");
        break;
    case fmtASCII:
    case fmtFixed:
        filter = QStringLiteral("Text file (*.txt)");
        FSaveDialogDefaultExt = QStringLiteral(".txt");
        break;
    case fmtHTML:
        filter = QStringLiteral("HTML file (*.html)");
        FSaveDialogDefaultExt = QStringLiteral(".html");
        break;
    case fmtRTF:
        filter = QStringLiteral("Rich Text Format (*.rtf)");
        FSaveDialogDefaultExt = QStringLiteral(".rtf");
        break;
    default:
        break;
    }
    if (!filter.isEmpty())
        SaveDialog.setNameFilter(filter);

    // On acceptance the extension is forced, so "/tmp/out" chosen for CSV becomes "/tmp/out.csv";
    // cancelling clears the name, and the rule below then disables Save.
    if (SaveDialog.exec() == QDialog::Accepted && !SaveDialog.selectedFiles().isEmpty())
        ledtFileName->setText(
            withDefaultExt(SaveDialog.selectedFiles().constFirst(), FSaveDialogDefaultExt));
    else
        ledtFileName->setText(QString());
    applySaveRule();
}

// --- option handlers ------------------------------------------------------------------------

void TfrmExport::chkSaveHiddenCellsClick() {
    // Both tables are rebuilt from FLocColumns, so positions or names typed into them are replaced
    // by the computed ones.
    FGrid->Grid().Options.SaveHiddenCells = chkSaveHiddenCells->isChecked();
    clearTable(vleFixed);
    FillFixedPositions();
    clearTable(vleFieldDescr);
    FillFieldDescr();
}

void TfrmExport::chkSaveFixedCellsClick() {
    // These handlers write into the grid's own options, so a change stays even when the dialog is
    // cancelled.
    FGrid->Grid().Options.SaveFixedCells = chkSaveFixedCells->isChecked();
}

void TfrmExport::chkSaveFixedRowsClick() {
    FGrid->Grid().Options.SaveFixedRows = chkSaveFixedRows->isChecked();
}

void TfrmExport::chkSaveFixedColsClick() {
    FGrid->Grid().Options.SaveFixedCols = chkSaveFixedCols->isChecked();
}

void TfrmExport::chkQuoteEmptyCellsClick() {
    FGrid->Grid().Options.QuoteEmptyCells = chkQuoteEmptyCells->isChecked();
}

void TfrmExport::chkAlwaysQuotesClick() {
    FGrid->Grid().Options.AlwaysQuotes = chkAlwaysQuotes->isChecked();
}

void TfrmExport::chkCSVTrimspacesClick() {
    FGrid->Grid().Options.CSVTrimSpaces = chkCSVTrimspaces->isChecked();
}

void TfrmExport::chkRtfConvertHTMLClick() {
    // The RTF handlers write the exporter's options, which exportRTF later uses.
    AdvGridRTFIO.Options.ConvertHTML = chkRtfConvertHTML->isChecked();
}

void TfrmExport::chkRtfExportBackgroundClick() {
    AdvGridRTFIO.Options.ExportBackGround = chkRtfExportBackground->isChecked();
}

void TfrmExport::chkRtfExportBordersClick() {
    AdvGridRTFIO.Options.ExportBorders = chkRtfExportBorders->isChecked();
}

void TfrmExport::chkRtfExportCellPropertiesClick() {
    AdvGridRTFIO.Options.ExportCellProperties = chkRtfExportCellProperties->isChecked();
}

void TfrmExport::chkRtfExportHiddenColumnsClick() {
    AdvGridRTFIO.Options.ExportHiddenColumns = chkRtfExportHiddenColumns->isChecked();
}

void TfrmExport::chkRtfExportImagesClick() {
    AdvGridRTFIO.Options.ExportImages = chkRtfExportImages->isChecked();
}

void TfrmExport::chkRtfExportMSWordFeaturesClick() {
    AdvGridRTFIO.Options.ExportMsWordFeatures = chkRtfExportMSWordFeatures->isChecked();
}

void TfrmExport::chkRtfExportRTFCellClick() {
    AdvGridRTFIO.Options.ExportRTFCell = chkRtfExportRTFCell->isChecked();
}

void TfrmExport::chkRtfExportSelectedCellsClick() {
    AdvGridRTFIO.Options.ExportSelectedCells = chkRtfExportSelectedCells->isChecked();
}

void TfrmExport::chkRtfExportShowInWordClick() {
    AdvGridRTFIO.Options.ExportShowInWord = chkRtfExportShowInWord->isChecked();
}

// Runs only when the user chooses an item; choosing "<Other>" leaves the delimiter as it is until
// something is typed.
void TfrmExport::cbxDelimiterChange() {
    const int item = cbxDelimiter->currentIndex();
    if (item >= 0 && item < kOtherDelimiter) {
        const QChar delimiter(kDelimiters[static_cast<std::size_t>(item)]);
        // Item 1, for example, gives ';'.
        FGrid->Grid().Options.Delimiter = delimiter;
        // Disabled first, so that the edit's own handler leaves the delimiter alone.
        edtDelimiter->setEnabled(false);
        // Because the edit is disabled, this text change returns early in edtDelimiterChange.
        edtDelimiter->setText(QString(delimiter));
    } else {
        edtDelimiter->setEnabled(true);
        edtDelimiter->setFocus();
    }
}

void TfrmExport::edtDelimiterChange() {
    // A disabled edit only mirrors a listed delimiter; clearing the edit keeps the previous
    // delimiter.
    if (!edtDelimiter->isEnabled())
        return;
    const QString text = edtDelimiter->text();
    if (text.isEmpty())
        return;
    // Only the first character counts; a surrogate pair is one character.
    const qsizetype first = (text.at(0).isHighSurrogate() && text.size() > 1) ? 2 : 1;
    const QByteArray ansi = EncodeWindows1252(QStringView(text).left(first));
    // A character the code page cannot encode leaves the delimiter unchanged.
    if (ansi.isEmpty())
        return;
    // The delimiter is the character that the code page's byte stands for: a euro sign stays a
    // euro sign in the file rather than becoming the control character U+0080.
    FGrid->Grid().Options.Delimiter = DecodeWindows1252(QByteArrayView(ansi).first(1)).at(0);
}

void TfrmExport::ledtRtfGridStartRowChange() {
    // Text that is no number, such as an empty edit while retyping, keeps the previous start row;
    // "12" gives 12.
    AdvGridRTFIO.GridStartRow =
        TextToIntegerOr(ledtRtfGridStartRow->text(), AdvGridRTFIO.GridStartRow);
}

void TfrmExport::ledtRtfGridStartColChange() {
    // Same parsing as the start row: a non-number keeps the previous start column.
    AdvGridRTFIO.GridStartCol =
        TextToIntegerOr(ledtRtfGridStartCol->text(), AdvGridRTFIO.GridStartCol);
}

void TfrmExport::BitBtn1Click() {
    // The settings dialog works on the grid directly, so its changes do not wait for Save.
    HTMLSettingsDialog dialog(this);
    dialog.Grid = &FGrid->Grid();
    dialog.Execute();
}

void TfrmExport::FormShow() {
    // The Fixed table is rebuilt on each show, while the XML table keeps its rows.
    clearTable(vleFixed);
    FillFixedPositions();
    PageControl->setCurrentWidget(tshGlobal);
}

// --- loading ----------------------------------------------------------------------------

void TfrmExport::LoadOptionsFromGrid() {
    // Every check box and edit set here runs its handler when its state changes; the order
    // matters because of that (the delimiter edit is still enabled when its text is set).
    TGridExportOptions& options = FGrid->Grid().Options;
    // Each setChecked that changes a state runs the box's handler, which writes the same value
    // back to the options.
    chkSaveFixedCells->setChecked(options.SaveFixedCells);
    chkSaveFixedRows->setChecked(options.SaveFixedRows);
    chkSaveFixedCols->setChecked(options.SaveFixedCols);
    // If this box becomes checked, its handler rebuilds both column tables to include the hidden
    // columns.
    chkSaveHiddenCells->setChecked(options.SaveHiddenCells);
    // Each dialog starts at Replace.
    tsReplaceAppend->SetState(tssOff);

    const QChar delimiter = options.Delimiter;
    int item = kOtherDelimiter;
    // A listed delimiter selects its item, so ',' gives item 2; any other delimiter selects
    // "<Other>".
    for (int i = 0; i < kOtherDelimiter; ++i) {
        if (delimiter == QChar(kDelimiters[static_cast<std::size_t>(i)]))
            item = i;
    }
    // Setting the index does not emit activated, so the lines below do what cbxDelimiterChange
    // would do.
    cbxDelimiter->setCurrentIndex(item);
    if (item < kOtherDelimiter) {
        edtDelimiter->setText(QString(delimiter));
        edtDelimiter->setEnabled(false);
    } else {
        // delimiterText yields text that the edit's handler converts back into the same delimiter
        // code.
        edtDelimiter->setText(delimiterText(delimiter));
        edtDelimiter->setEnabled(true);
    }

    chkQuoteEmptyCells->setChecked(options.QuoteEmptyCells);
    chkAlwaysQuotes->setChecked(options.AlwaysQuotes);
    chkCSVTrimspaces->setChecked(options.CSVTrimSpaces);
    // The XML names are reset to their defaults each time, while the encoding comes from the
    // grid's options.
    ledtListDescr->setText(QStringLiteral("ListDescr"));
    ledtRecordDescr->setText(QStringLiteral("RecordDescr"));
    ledtXMLEncoding->setText(options.XMLEncoding);

    const TASGRTFIOOptions& rtf = AdvGridRTFIO.Options;
    // Loads the boxes from the exporter's current options; each change of state runs its handler,
    // which writes the same value back.
    chkRtfConvertHTML->setChecked(rtf.ConvertHTML);
    chkRtfExportBackground->setChecked(rtf.ExportBackGround);
    chkRtfExportCellProperties->setChecked(rtf.ExportCellProperties);
    chkRtfExportHiddenColumns->setChecked(rtf.ExportHiddenColumns);
    chkRtfExportMSWordFeatures->setChecked(rtf.ExportMsWordFeatures);
    chkRtfExportImages->setChecked(rtf.ExportImages);
    chkRtfExportShowInWord->setChecked(rtf.ExportShowInWord);
    chkRtfExportRTFCell->setChecked(rtf.ExportRTFCell);
    chkRtfExportBorders->setChecked(rtf.ExportBorders);
    chkRtfExportSelectedCells->setChecked(rtf.ExportSelectedCells);

    // The up-downs are positioned before the texts are set; both start at 0 from the constructor.
    udRtfGridStartRow->SetPosition(AdvGridRTFIO.GridStartRow);
    udRtfGridStartCol->SetPosition(AdvGridRTFIO.GridStartCol);
    // Setting the text runs the change handlers, which parse back the same number.
    ledtRtfGridStartRow->setText(QString::number(AdvGridRTFIO.GridStartRow));
    ledtRtfGridStartCol->setText(QString::number(AdvGridRTFIO.GridStartCol));
}

// --- export -------------------------------------------------------------------------------

void TfrmExport::ExportFile(const WriterProgress& progress) {
    const int format = selectedFormat();
    // Nothing is written when no format is selected.
    if (format < 0)
        return;
    // A cell still being typed in either table is committed first, so the writers see its text.
    vleFixed->CommitEdit();
    vleFieldDescr->CommitEdit();

    const QString fileName = ledtFileName->text();
    // Append applies only when the switch is on and the name is an existing file; otherwise the
    // file is replaced. The XML and Fixed writers receive no append flag.
    const bool append = tsReplaceAppend->State() == tssOn && QFileInfo(fileName).isFile();
    const StringGrid& grid = FGrid->Grid();
    switch (format) {
    case fmtCSV:
        SaveToCSV(grid, fileName, append, progress);
        break;
    case fmtXML:
        SaveToXML(grid, fileName, ledtListDescr->text(), ledtRecordDescr->text(), fieldNames(),
                  false, progress);
        break;
    case fmtASCII:
        SaveToASCII(grid, fileName, append, progress);
        break;
    case fmtFixed:
        // A start position that is no number or out of order stops the export here, before
        // the file is touched.
        SaveToFixed(grid, fileName, positions(), progress);
        break;
    case fmtHTML:
        SaveToHTML(grid, fileName, append, progress);
        break;
    case fmtRTF:
        exportRTF(fileName, progress);
        break;
    default:
        break;
    }
}

// The file is written with the options and start row and column that the RTF page set.
void TfrmExport::exportRTF(const QString& fileName, const WriterProgress& progress) {
    if (!AdvGridRTFIO.ExportRTF(fileName, progress)) {
        // The exporter never overwrites; without a word here the user would believe the
        // existing file to be the new export.
        QMessageBox::information(
            parentWidget(), windowTitle(),
            tr("The file \"%1\" already exists and has been left unchanged. Nothing was "
               "exported.")
                .arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    // With "show in MS Word" checked, the new file is opened through the desktop's default
    // application, using its absolute path as a file URL.
    if (AdvGridRTFIO.Options.ExportShowInWord)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void ShowExport(TAdvStringGrid* grid, const tyColums& columns, QWidget* parent,
                const WriterProgress& progress) {
    // A null grid shows no dialog.
    if (!grid)
        return;
    TfrmExport dialog(*grid, columns, parent);
    // The export runs after exec returns, while the dialog and its controls still exist, and only
    // when Save accepted it.
    if (dialog.exec() == QDialog::Accepted)
        dialog.ExportFile(progress);
}
