#include "viewer/uMain.h"

#include "about/uAbout102.h"
#include "about/uIncMatomo.h"
#include "common/uLabels.h"
#include "platform/base/Errors.h"
#include "platform/base/TextFile.h"
#include "platform/excel/GridExcelExport.h"
#include "platform/gridtools/TAdvGridFilterPanel.h"
#include "platform/gridtools/TAdvGridFindDialog.h"
#include "platform/widgets/ErrorHandler.h"
#include "platform/widgets/FixedPitchFont.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "settings/uColumns.h"
#include "settings/uConfig.h"
#include "settings/uExport.h"
#include "viewer/logic/uLogReader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <ctime>
#include <new>

TfrmMain* frmMain = nullptr;

// The icons are linked in from a static library, whose resources need registering by hand.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

constexpr int kPumpIntervalMs = 30;

// A monotonic clock in milliseconds that is read after every line of a report. The coarse
// clock costs a few nanoseconds a read against some tens for the precise one, which on a report
// of millions of short lines was a third of the load; its few milliseconds of grain are nothing
// against the pump interval.
qint64 CoarseMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
        return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    static const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

// Restores the cursor however the operation ends, or earlier through Release().
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void Release() {
        if (m_held)
            QApplication::restoreOverrideCursor();
        m_held = false;
    }

private:
    bool m_held = true;
};

QWidget* framed(QWidget* parent, QWidget* content, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return panel;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    frmMain = this;
    InitResources();
    buildWindow();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The grid outlives this part of the window: QWidget's destructor hides it, and its header
    // may still ask for the looks of its cells then.
    StringGrid& g = AdvStringGrid->Grid();
    g.OnGetCellColor = nullptr;
    g.OnGetAlignment = nullptr;
    if (frmMain == this)
        frmMain = nullptr;
}

QPushButton* TfrmMain::makeButton(const QString& name, const QString& caption, const QString& theme,
                                  const QString& fallback, int width,
                                  const QString& accessibleName) {
    auto* b = new QPushButton(caption, pnlBottom);
    b->setObjectName(name);
    b->setIcon(QIcon::fromTheme(theme, QIcon(fallback)));
    b->setFixedSize(width, 25);
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    // Enter on a focused button runs that button, as everywhere else; only when no button has
    // the focus does it run the default command, Open.
    b->setAutoDefault(true);
    return b;
}

void TfrmMain::buildWindow() {
    resize(905, 559);

    // Command bar.
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(33);
    auto* bar = new QHBoxLayout(pnlBottom);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(0);

    bbtAbout = makeButton(QStringLiteral("bbtAbout"), QString(), QStringLiteral("help-about"),
                          QStringLiteral(":/icons/about.svg"), 25, tr("About"));
    bbtConfig =
        makeButton(QStringLiteral("bbtConfig"), QString(), QStringLiteral("preferences-system"),
                   QStringLiteral(":/icons/config.svg"), 25, tr("Configuration"));
    bbtOpen = makeButton(QStringLiteral("bbtOpen"), QStringLiteral("&Open"),
                         QStringLiteral("document-open"), QStringLiteral(":/icons/open.svg"), 84,
                         tr("Open"));
    bbtColumns = makeButton(QStringLiteral("bbtColumns"), QStringLiteral("Columns"),
                            QStringLiteral("view-list-details"),
                            QStringLiteral(":/icons/columns.svg"), 75, tr("Columns"));
    bbtFind =
        makeButton(QStringLiteral("bbtFind"), QStringLiteral("Find"), QStringLiteral("edit-find"),
                   QStringLiteral(":/icons/find.svg"), 75, tr("Find"));
    bbtExcelExport = makeButton(QStringLiteral("bbtExcelExport"), QStringLiteral("Excel Export"),
                                QStringLiteral("x-office-spreadsheet"),
                                QStringLiteral(":/icons/excel.svg"), 98, tr("Excel Export"));
    bbtExport = makeButton(QStringLiteral("bbtExport"), QStringLiteral("Export"),
                           QStringLiteral("document-save-as"), QStringLiteral(":/icons/export.svg"),
                           98, tr("Export"));
    bbtClose = makeButton(QStringLiteral("bbtClose"), QStringLiteral("&Close"),
                          QStringLiteral("window-close"), QStringLiteral(":/icons/close.svg"), 75,
                          tr("Close"));
    // An auto-default button outside a dialog drops its default flag when it loses the focus.
    bbtOpen->setAutoDefault(false);
    bbtOpen->setDefault(true);

    ProgressBar = new QProgressBar(pnlBottom);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setAccessibleName(tr("Progress"));
    ProgressBar->setFixedHeight(25);
    ProgressBar->setTextVisible(false);
    ProgressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar's slot keeps its room while the bar is hidden, so Close stays on the right.
    QSizePolicy keep = ProgressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ProgressBar->setSizePolicy(keep);
    ProgressBar->hide();

    bar->addWidget(bbtAbout);
    bar->addSpacing(8);
    bar->addWidget(bbtConfig);
    bar->addSpacing(16);
    bar->addWidget(bbtOpen);
    bar->addSpacing(8);
    bar->addWidget(bbtColumns);
    bar->addSpacing(16);
    bar->addWidget(bbtFind);
    bar->addSpacing(8);
    bar->addWidget(bbtExcelExport);
    bar->addSpacing(8);
    bar->addWidget(bbtExport);
    bar->addSpacing(16);
    bar->addWidget(ProgressBar, 1);
    bar->addSpacing(16);
    bar->addWidget(bbtClose);

    // Pages.
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(4, 4, 4, 4);
    PageControl = new QTabWidget(pnlClient);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    client->addWidget(PageControl);

    AdvStringGrid = new TAdvStringGrid;
    AdvStringGrid->setObjectName(QStringLiteral("AdvStringGrid"));
    tshGrid = framed(PageControl, AdvStringGrid, QStringLiteral("tshGrid"));

    AdvGridFilterPanel = new TAdvGridFilterPanel;
    AdvGridFilterPanel->setObjectName(QStringLiteral("AdvGridFilterPanel"));
    tshFilter = framed(PageControl, framed(nullptr, AdvGridFilterPanel, QStringLiteral("Panel1")),
                       QStringLiteral("tshFilter"));
    tshFilter->layout()->setContentsMargins(0, 0, 0, 0);

    memHeader = new ReportHeaderView;
    memHeader->setObjectName(QStringLiteral("memHeader"));
    memHeader->setFont(FixedPitchFont());
    memHeader->setAccessibleName(tr("Report header"));
    tshHeader = framed(PageControl, framed(nullptr, memHeader, QStringLiteral("Panel3")),
                       QStringLiteral("tshHeader"));
    tshHeader->layout()->setContentsMargins(0, 0, 0, 0);

    PageControl->addTab(
        tshGrid,
        QIcon::fromTheme(QStringLiteral("view-grid"), QIcon(QStringLiteral(":/icons/grid.svg"))),
        QStringLiteral("Grid"));
    PageControl->addTab(tshFilter,
                        QIcon::fromTheme(QStringLiteral("view-filter"),
                                         QIcon(QStringLiteral(":/icons/filter.svg"))),
                        QStringLiteral("Filter"));
    PageControl->addTab(tshHeader,
                        QIcon::fromTheme(QStringLiteral("text-x-generic"),
                                         QIcon(QStringLiteral(":/icons/header.svg"))),
                        QStringLiteral("Header"));
    PageControl->setCurrentWidget(tshGrid);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(pnlClient, 1);
    main->addWidget(pnlBottom);

    // Tab order: the command bar first, in the order its users know, then the pages.
    setTabOrder(bbtAbout, bbtOpen);
    setTabOrder(bbtOpen, bbtColumns);
    setTabOrder(bbtColumns, bbtFind);
    setTabOrder(bbtFind, bbtExcelExport);
    setTabOrder(bbtExcelExport, bbtClose);
    setTabOrder(bbtClose, bbtExport);
    setTabOrder(bbtExport, bbtConfig);
    setTabOrder(bbtConfig, PageControl);

    // The components that live as long as the window.
    AdvGridFindDialog = new TAdvGridFindDialog(this);
    AdvGridFindDialog->setObjectName(QStringLiteral("AdvGridFindDialog"));
    AdvGridFindDialog->SetGrid(AdvStringGrid);

    connect(bbtAbout, &QPushButton::clicked, this, &TfrmMain::bbtAboutClick);
    connect(bbtConfig, &QPushButton::clicked, this, &TfrmMain::bbtConfigClick);
    connect(bbtOpen, &QPushButton::clicked, this, &TfrmMain::bbtOpenClick);
    connect(bbtColumns, &QPushButton::clicked, this, &TfrmMain::bbtColumnsClick);
    connect(bbtFind, &QPushButton::clicked, this, &TfrmMain::bbtFindClick);
    connect(bbtExcelExport, &QPushButton::clicked, this, &TfrmMain::bbtExcelExportClick);
    connect(bbtExport, &QPushButton::clicked, this, &TfrmMain::bbtExportClick);
    connect(bbtClose, &QPushButton::clicked, this, &TfrmMain::bbtCloseClick);
    connect(AdvGridFilterPanel, &TAdvGridFilterPanel::OnApplyFilter, this,
            &TfrmMain::AdvGridFilterPanelApplyFilter);

    StringGrid& g = AdvStringGrid->Grid();
    g.OnGetCellColor = [this](int row, int col, TCellLook& look) {
        AdvStringGridGetCellColor(row, col, look);
    };
    g.OnGetAlignment = [this](int row, int col, TAlignment& a) {
        AdvStringGridGetAlignment(row, col, a);
    };
    AdvGridFilterPanel->SetGrid(AdvStringGrid);
}

void TfrmMain::FormCreate() {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    FFicherINI = DefaultSettingsFilePath();
    FColumns.resize(ColumnCount);
    SetDefaultFieldDescr();
    InitColumns(FColumns, true);
    LoadColors();
}

void TfrmMain::showEvent(QShowEvent* event) {
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Centred on its screen, with Open as the active control.
        if (QScreen* sc = screen())
            move(sc->availableGeometry().center() - rect().center());
        bbtOpen->setFocus();
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::FormShow() {
    UpdateButtons();
    SendUsageHit();
}

void TfrmMain::UpdateButtons() {
    auto rows = [this] { return AdvStringGrid->Grid().RowCount() >= 2; };
    bbtAbout->setEnabled(true);
    bbtOpen->setEnabled(true);
    bbtFind->setEnabled(rows());
    bbtExcelExport->setEnabled(rows());
    bbtColumns->setEnabled(rows());
    bbtExport->setEnabled(rows());
    PageControl->setTabVisible(PageControl->indexOf(tshFilter), rows());
    tshFilter->setVisible(rows());
    PageControl->setCurrentWidget(tshFilter);
    PageControl->setCurrentWidget(tshGrid);
}

void TfrmMain::InitColumns(tyColums& pColumns, bool pINI) {
    ::InitColumns(FFicherINI, pColumns, pINI);
}

QString TfrmMain::ReadHeaderLabel(const QString& language) const {
    return ::ReadHeaderLabel(FFicherINI, language);
}

void TfrmMain::LoadLabels() {
    TLabels labels{F_ID_LOG_NUMBER, F_ID_EXTERNAL_ID, F_ID_OBJECT, F_ID_SUB_OBJECT,
                   F_ID_DATE_TIME_USER};
    ::LoadLabels(FFicherINI, FLangue, labels);
    F_ID_LOG_NUMBER = labels.LogNumber;
    F_ID_EXTERNAL_ID = labels.ExternalID;
    F_ID_OBJECT = labels.Object;
    F_ID_SUB_OBJECT = labels.SubObject;
    F_ID_DATE_TIME_USER = labels.DateTimeUser;
}

void TfrmMain::LoadColors() {
    ::LoadColors(FFicherINI, FColors);
}

void TfrmMain::SetDefaultFieldDescr() {
    ::SetDefaultFieldDescr(FColumns);
}

void TfrmMain::AdvStringGridGetCellColor(int ARow, int ACol, TCellLook& look) const {
    if (ACol != colType)
        return;
    const QString text = AdvStringGrid->Grid().Cells(ACol, ARow);
    const QStringView s = StripBlanks(text);
    if (s.isEmpty())
        return;
    const tyColor* pair = nullptr;
    switch (s[0].unicode()) {
    case u'S':
        pair = &FColors.S;
        break;
    case u'I':
        pair = &FColors.I;
        break;
    case u'W':
        pair = &FColors.W;
        break;
    case u'E':
        pair = &FColors.E;
        break;
    case u'A':
        pair = &FColors.A;
        break;
    default:
        return;
    }
    look.HasBrush = true;
    look.Brush = pair->B;
    look.HasFont = true;
    look.Font = pair->F;
    look.Bold = true;
}

void TfrmMain::AdvStringGridGetAlignment(int ARow, int ACol, TAlignment& HAlign) const {
    Q_UNUSED(ARow);
    if (ACol >= 0 && ACol < FColumns.size())
        HAlign = FColumns[ACol].HAlign;
}

void TfrmMain::AdvGridFilterPanelApplyFilter() {
    PageControl->setCurrentWidget(tshGrid);
}

bool TfrmMain::startOperation() {
    // Pending events run during long operations; they must not start a second one.
    if (m_loading)
        return false;
    m_loading = true;
    m_closeRequested = false;
    m_pumpStart = CoarseMilliseconds();
    // Searching or filtering the grid while it is filled or written would work on rows that
    // are about to change.
    AdvGridFindDialog->setEnabled(false);
    AdvGridFilterPanel->setEnabled(false);
    return true;
}

void TfrmMain::endOperation() {
    m_loading = false;
    AdvGridFindDialog->setEnabled(true);
    AdvGridFilterPanel->setEnabled(true);
    if (m_closeRequested)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TfrmMain::keepResponsive(int position) {
    if (CoarseMilliseconds() - m_pumpStart < kPumpIntervalMs)
        return !m_closeRequested;
    ProgressBar->setValue(position);
    memHeader->ShowPending();
    QCoreApplication::processEvents();
    m_pumpStart = CoarseMilliseconds();
    return !m_closeRequested;
}

bool TfrmMain::modalDialogOpen() const {
    // A file dialog that the desktop draws natively is not among Qt's modal windows.
    return QApplication::activeModalWidget() || OpenTextFileDialog || SaveDialog;
}

bool TfrmMain::commandAllowed() const {
    // Mouse and keys cannot reach the window behind a modal dialog, but an assistive tool's
    // press can: a command run from there would change what the open dialog works on (Open
    // behind the column manager, whose OK would then give the new file the old file's columns).
    return !m_loading && !modalDialogOpen();
}

QStringList TfrmMain::runFileDialog(QFileDialog*& dialog) {
    // A fresh dialog each time: a reused one keeps its old selection, which would win over a
    // name the user types. What the user expects to find again (the folder, the last name of
    // the Excel export) is carried over by hand.
    const bool save = &dialog == &SaveDialog;
    QFileDialog box(this);
    box.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenTextFileDialog"));
    if (save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        // An existing workbook is replaced without a question.
        box.setOption(QFileDialog::DontConfirmOverwrite, true);
        box.setNameFilters(
            {QStringLiteral("Excel file (*.xls)"), QStringLiteral("Excel file (*.xlsx)")});
        if (!m_lastExcelFile.isEmpty()) {
            box.setDirectory(QFileInfo(m_lastExcelFile).absolutePath());
            box.selectFile(QFileInfo(m_lastExcelFile).fileName());
        }
    } else {
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(QFileDialog::ExistingFile);
        if (!m_lastOpenFolder.isEmpty())
            box.setDirectory(m_lastOpenFolder);
    }
    dialog = &box;
    const int result = box.exec();
    dialog = nullptr;
    if (result != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    const QStringList files = box.selectedFiles();
    if (save)
        m_lastExcelFile = files.first();
    else
        m_lastOpenFolder = QFileInfo(files.first()).absolutePath();
    return files;
}

void TfrmMain::bbtOpenClick() {
    if (!commandAllowed())
        return;
    const QStringList files = runFileDialog(OpenTextFileDialog);
    if (files.isEmpty())
        return;
    RunCommand([&] { OpenFile(files.first()); });
}

void TfrmMain::OpenFile(const QString& fileName) {
    if (!startOperation())
        return;
    WaitCursor wait;
    StringGrid& grid = AdvStringGrid->Grid();
    grid.ClearAll();
    grid.UnHideColumnsAll();
    grid.BeginUpdate();
    grid.SetRowCount(1);
    memHeader->Clear();
    AdvGridFilterPanel->ResetActiveFilter();
    AdvGridFilterPanel->SetGrid(nullptr);
    FLangue.clear();
    for (tyColum& c : FColumns)
        c.TextMaxtWidth = 0;

    bool recognised = true;
    try {
        const TextLines lines = TextLines::LoadFromFile(fileName);
        // No rows are reserved by the line count: a report of a few messages and millions of
        // blank lines would reserve grid memory for every line. The grid grows by blocks.
        ProgressBar->setMaximum(std::max(1, lines.Count()));
        ProgressBar->setMinimum(0);
        ProgressBar->setValue(0);
        ProgressBar->setVisible(true);

        TLogReaderHost host;
        host.ReadHeaderLabel = [this](const QString& language) {
            return ReadHeaderLabel(language);
        };
        host.LoadLabels = [this](const QString& language, TLabels& labels) {
            FLangue = language;
            LoadLabels();
            labels = {F_ID_LOG_NUMBER, F_ID_EXTERNAL_ID, F_ID_OBJECT, F_ID_SUB_OBJECT,
                      F_ID_DATE_TIME_USER};
        };
        host.AddHeaderLine = [this](const QString& line) { memHeader->AppendLine(line); };
        host.LineHandled = [this](int n) { return keepResponsive(n); };

        TLogReader reader(grid, FColumns, std::move(host));
        recognised = reader.Run(lines) != TLogReader::Result::Unrecognised;
    } catch (const std::bad_alloc&) {
        // The text and the reader's work are gone by now, which leaves room to say so.
        finishLoad();
        UpdateButtons();
        throw EVantreelError(QStringLiteral("Not enough memory to open \"%1\".").arg(fileName));
    } catch (...) {
        // The load ends here; the rows read so far stay and the window leaves the loading
        // state before the error is shown.
        finishLoad();
        UpdateButtons();
        throw;
    }
    finishLoad();
    // The message below is no part of the load: it gets the normal cursor.
    wait.Release();
    if (m_closeRequested)
        return;
    if (!recognised) {
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("The format of this file is unknown"), QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("UnknownFormatBox"));
        box.exec();
    }
    UpdateButtons();
}

void TfrmMain::finishLoad() {
    StringGrid& grid = AdvStringGrid->Grid();
    memHeader->ShowPending();
    AdvStringGrid->AutoSizeColumns(true, 4);
    while (grid.IsUpdating())
        grid.EndUpdate();
    for (int c = 0; c < FColumns.size(); ++c) {
        if (FColumns[c].Hidden)
            grid.HideColumn(c);
    }
    ProgressBar->setVisible(false);
    AdvGridFilterPanel->SetGrid(AdvStringGrid);
    endOperation();
}

void TfrmMain::bbtAboutClick() {
    // The about box may open during a load (the load waits for it), never behind a dialog.
    if (modalDialogOpen())
        return;
    ShowAbout(this);
}

void TfrmMain::bbtConfigClick() {
    if (!commandAllowed())
        return;
    RunCommand([this] {
        ShowConfig(FColumns, FColors, FFicherINI, this);
        // The grid paints the type cells with the new colours now, not at its next repaint.
        AdvStringGrid->viewport()->update();
    });
}

void TfrmMain::bbtColumnsClick() {
    if (!commandAllowed() || AdvStringGrid->Grid().RowCount() < 2)
        return;
    RunCommand([&] {
        ManageColumns(
            AdvStringGrid, FColumns, [this](tyColums& columns) { InitColumns(columns, false); },
            this);
    });
}

void TfrmMain::bbtFindClick() {
    if (!commandAllowed())
        return;
    if (AdvStringGrid->Grid().RowCount() >= 2)
        AdvGridFindDialog->Execute();
}

void TfrmMain::bbtExcelExportClick() {
    if (!commandAllowed())
        return;
    const QStringList files = runFileDialog(SaveDialog);
    if (files.isEmpty())
        return;
    const QString fileName = files.first();
    int cutCells = 0;
    RunCommand([&] {
        runOperation([&] {
            WaitCursor wait;
            TAdvGridExcelExport exporter;
            exporter.AdvStringGrid = &AdvStringGrid->Grid();
            exporter.OnProgress = [this](int done, int total) { showProgress(done, total); };
            exporter.ExportGridToWorkbookFile(fileName, QString());
            cutCells = exporter.CutCells();
        });
    });
    // The workbook is complete but for these texts: the user must know that it does not hold
    // the whole report.
    if (cutCells > 0 && !m_closeRequested) {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QString text =
            cutCells == 1
                ? QStringLiteral("1 cell held more than 32,767 characters, the most that a "
                                 "workbook cell holds. Its text was cut to that length in \"%1\".")
                      .arg(fileName)
                : QStringLiteral("%1 cells held more than 32,767 characters, the most that a "
                                 "workbook cell holds. Their texts were cut to that length in "
                                 "\"%2\".")
                      .arg(english.toString(cutCells), fileName);
        QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("CutCellsBox"));
        box.exec();
    }
}

void TfrmMain::runOperation(const std::function<void()>& operation) {
    if (!startOperation())
        return;
    struct Done {
        TfrmMain* w;
        ~Done() {
            w->ProgressBar->setVisible(false);
            w->endOperation();
        }
    } done{this};
    operation();
}

void TfrmMain::showProgress(int done, int total) {
    ProgressBar->setMaximum(std::max(1, total));
    ProgressBar->setVisible(true);
    keepResponsive(done);
}

void TfrmMain::bbtExportClick() {
    if (!commandAllowed())
        return;
    RunCommand([&] {
        runOperation([&] {
            ShowExport(AdvStringGrid, FColumns, this,
                       [this](int done, int total) { showProgress(done, total); });
        });
    });
}

void TfrmMain::bbtCloseClick() {
    // Close stays available during a load, which it stops; behind a dialog it would leave the
    // dialog open over no window.
    if (modalDialogOpen())
        return;
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (m_loading) {
        // The load stops at its next line and the window closes then.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    AdvGridFindDialog->close();
    QWidget::closeEvent(event);
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    // Open is the default command: Enter runs it wherever the focus is, unless the focused
    // control uses the key itself.
    // The keypad's Enter carries the keypad modifier and is the same key to the user.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (bbtOpen->isEnabled()) {
            bbtOpen->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
