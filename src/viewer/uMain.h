#pragma once
// The main window: the command bar, the Grid, Filter and Header pages, the column and colour
// tables, and the commands that open, search and export a report.

#include "common/uTypes.h"
#include "viewer/logic/uSettings.h"
#include "viewer/uHeaderView.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFileDialog;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TAdvGridExcelExport;
class TAdvGridFilterPanel;
class TAdvGridFindDialog;
class TAdvStringGrid;
struct TCellLook;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Full path of the settings file, fixed at creation.
    QString FFicherINI;
    // The colours of the five message types.
    tyColors FColors;

    // Built-in titles, visibility and alignment, and with pINI the settings file's values.
    void InitColumns(tyColums& pColumns, bool pINI);

    tyColums& Columns() { return FColumns; }
    const QString& Langue() const { return FLangue; }
    TAdvStringGrid* Grid() const { return AdvStringGrid; }
    bool IsLoading() const { return m_loading; }
    // The report's header block as read, each line whole; the Header tab shows long lines cut.
    const ReportHeaderLines& HeaderLines() const { return memHeader->Lines(); }

    // The Open command after its file dialog: loads a report into the grid.
    void OpenFile(const QString& fileName);

    // Components, named as in the window's design so that tests and tools can find them.
    QWidget* pnlBottom = nullptr;
    QWidget* pnlClient = nullptr;
    QPushButton* bbtAbout = nullptr;
    QPushButton* bbtConfig = nullptr;
    QPushButton* bbtOpen = nullptr;
    QPushButton* bbtColumns = nullptr;
    QPushButton* bbtFind = nullptr;
    QPushButton* bbtExcelExport = nullptr;
    QPushButton* bbtExport = nullptr;
    QPushButton* bbtClose = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tshGrid = nullptr;
    QWidget* tshFilter = nullptr;
    QWidget* tshHeader = nullptr;
    TAdvStringGrid* AdvStringGrid = nullptr;
    TAdvGridFilterPanel* AdvGridFilterPanel = nullptr;
    ReportHeaderView* memHeader = nullptr;
    // The file dialogs of Open and Excel Export while they are shown.
    QFileDialog* OpenTextFileDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;
    TAdvGridFindDialog* AdvGridFindDialog = nullptr;

public Q_SLOTS:
    void bbtAboutClick();
    void bbtConfigClick();
    void bbtOpenClick();
    void bbtColumnsClick();
    void bbtFindClick();
    void bbtExcelExportClick();
    void bbtExportClick();
    void bbtCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void UpdateButtons();
    QString ReadHeaderLabel(const QString& language) const;
    void LoadLabels();
    void LoadColors();
    void SetDefaultFieldDescr();
    void AdvStringGridGetCellColor(int ARow, int ACol, TCellLook& look) const;
    void AdvStringGridGetAlignment(int ARow, int ACol, TAlignment& HAlign) const;
    void AdvGridFilterPanelApplyFilter();

    void buildWindow();
    QPushButton* makeButton(const QString& name, const QString& caption, const QString& theme,
                            const QString& fallback, int width, const QString& accessibleName);
    // Pending events run at most every 30 ms during a long operation; returns false when the
    // window was asked to close meanwhile.
    bool keepResponsive(int position);
    // Whether a command may run now: none runs during a load, nor behind a modal dialog.
    bool commandAllowed() const;
    bool modalDialogOpen() const;
    void finishLoad();
    QStringList runFileDialog(QFileDialog*& dialog);
    // Runs a long command: no second one can start meanwhile, and the progress bar is
    // hidden again however it ends.
    void runOperation(const std::function<void()>& operation);
    void showProgress(int done, int total);
    bool startOperation();
    void endOperation();

    QString FLangue;
    QString F_ID_LOG_NUMBER;
    QString F_ID_EXTERNAL_ID;
    QString F_ID_OBJECT;
    QString F_ID_SUB_OBJECT;
    QString F_ID_DATE_TIME_USER;
    tyColums FColumns;

    bool m_shownOnce = false;
    bool m_loading = false;
    bool m_closeRequested = false;
    qint64 m_pumpStart = 0; // when pending events last ran, on a coarse clock (ms)
    QString m_lastOpenFolder;
    QString m_lastExcelFile;
};

// The one main window of the run.
extern TfrmMain* frmMain;
