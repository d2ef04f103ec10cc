#pragma once
// The export dialog: format, file name, the options of the writers and the two field tables
// (start positions for fixed-width text, element names for XML). The option controls write the
// main window's grid options the moment they change; those options last for the run, also after
// "Annuler". The RTF options belong to the dialog's own exporter and start afresh every time.

#include "common/uTypes.h"
#include "platform/writers/GridRTFIO.h"
#include "platform/writers/GridWriters.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TAdvStringGrid;
class TLabeledEdit;
class TToggleSwitch;
class TUpDown;
class TValueListEditor;

class TfrmExport : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog for `grid` and loads its controls: both field tables filled, every
    // option control set from the grid and the RTF exporter, the Global page current. The
    // column table is read only, and must outlive the dialog.
    TfrmExport(TAdvStringGrid& grid, const tyColums& columns, QWidget* parent = nullptr);
    ~TfrmExport() override;

    void FillFixedPositions();
    void FillFieldDescr();
    void LoadOptionsFromGrid();

    // Writes the file named in the dialog with the writer of the selected format; nothing
    // without a format. Writers raise EWriteError when the file cannot be written. A Fixed
    // start position that is not a whole number, is negative or is smaller than the one before
    // it raises EVantreelError naming the column and the value, and nothing is written.
    void ExportFile(const WriterProgress& progress = {});

    const TAdvGridRTFIO& RTFIO() const { return AdvGridRTFIO; }

    // Event handlers, bound to their controls in the constructor.
    void FormShow();
    void lbxFormatClick();
    void lbxFormatKeyUp();
    void bbtSaveFileNameClick();
    void chkSaveHiddenCellsClick();
    void chkSaveFixedCellsClick();
    void chkSaveFixedRowsClick();
    void chkSaveFixedColsClick();
    void chkQuoteEmptyCellsClick();
    void chkAlwaysQuotesClick();
    void chkCSVTrimspacesClick();
    void chkRtfConvertHTMLClick();
    void chkRtfExportBackgroundClick();
    void chkRtfExportBordersClick();
    void chkRtfExportCellPropertiesClick();
    void chkRtfExportHiddenColumnsClick();
    void chkRtfExportImagesClick();
    void chkRtfExportMSWordFeaturesClick();
    void chkRtfExportRTFCellClick();
    void chkRtfExportSelectedCellsClick();
    void chkRtfExportShowInWordClick();
    void cbxDelimiterChange();
    void edtDelimiterChange();
    void ledtRtfGridStartRowChange();
    void ledtRtfGridStartColChange();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGlobalPage();
    QWidget* buildCSVPage();
    QWidget* buildXMLPage();
    QWidget* buildFixedPage();
    QWidget* buildHTMLPage();
    QWidget* buildRTFPage();
    QCheckBox* addCheckBox(QWidget* page, const char* name, const QString& caption,
                           void (TfrmExport::*handler)());

    int selectedFormat() const;
    bool isExported(const tyColum& column) const;
    void applySaveRule();
    static void clearTable(TValueListEditor* table);
    QStringList fieldNames() const;
    QList<qint64> positions() const;
    void exportRTF(const QString& fileName, const WriterProgress& progress);

    const tyColums& FLocColumns;
    TAdvStringGrid* FGrid;
    TAdvGridRTFIO AdvGridRTFIO;
    // The save dialog's default extension, with its dot. It outlives each file dialog, so a name
    // chosen while no format is selected gets the extension of the format chosen last.
    QString FSaveDialogDefaultExt;

    QListWidget* lbxFormat = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tshGlobal = nullptr;
    QWidget* tshCSV = nullptr;
    QWidget* tshXML = nullptr;
    QWidget* tshFixed = nullptr;
    QWidget* tshHTML = nullptr;
    QWidget* tshRTF = nullptr;

    QCheckBox* chkSaveFixedCells = nullptr;
    QCheckBox* chkSaveFixedCols = nullptr;
    QCheckBox* chkSaveFixedRows = nullptr;
    QCheckBox* chkSaveHiddenCells = nullptr;
    TToggleSwitch* tsReplaceAppend = nullptr;
    TLabeledEdit* ledtFileName = nullptr;
    QPushButton* bbtSaveFileName = nullptr;

    QComboBox* cbxDelimiter = nullptr;
    QLineEdit* edtDelimiter = nullptr;
    QCheckBox* chkQuoteEmptyCells = nullptr;
    QCheckBox* chkAlwaysQuotes = nullptr;
    QCheckBox* chkCSVTrimspaces = nullptr;

    TLabeledEdit* ledtListDescr = nullptr;
    TLabeledEdit* ledtRecordDescr = nullptr;
    TLabeledEdit* ledtXMLEncoding = nullptr;
    TValueListEditor* vleFieldDescr = nullptr;
    TValueListEditor* vleFixed = nullptr;

    QPushButton* BitBtn1 = nullptr;

    QCheckBox* chkRtfConvertHTML = nullptr;
    QCheckBox* chkRtfExportBackground = nullptr;
    QCheckBox* chkRtfExportBorders = nullptr;
    QCheckBox* chkRtfExportCellProperties = nullptr;
    QCheckBox* chkRtfExportHiddenColumns = nullptr;
    QCheckBox* chkRtfExportImages = nullptr;
    QCheckBox* chkRtfExportMSWordFeatures = nullptr;
    QCheckBox* chkRtfExportRTFCell = nullptr;
    QCheckBox* chkRtfExportSelectedCells = nullptr;
    QCheckBox* chkRtfExportShowInWord = nullptr;
    TLabeledEdit* ledtRtfGridStartRow = nullptr;
    TUpDown* udRtfGridStartRow = nullptr;
    TLabeledEdit* ledtRtfGridStartCol = nullptr;
    TUpDown* udRtfGridStartCol = nullptr;

    QPushButton* bbtSave = nullptr;
    QPushButton* bbtCancel = nullptr;
};

// The Export command: runs the dialog modally over `parent` and, when the user presses Save,
// writes the file. `progress` is handed to the writer. A writer's EWriteError leaves this
// function after the dialog has been freed.
void ShowExport(TAdvStringGrid* grid, const tyColums& columns, QWidget* parent = nullptr,
                const WriterProgress& progress = {});
