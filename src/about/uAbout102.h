#pragma once
// The about box: the program's title and version, the release notes of the newest published
// version, the system and build descriptions, and the links to the maker's pages. Each opening
// asks the maker's download server for the update descriptor; when it announces a newer
// version, a red label offers the installation program or the executable alone, downloaded into
// the user's Downloads folder.
//
// The check runs while the dialog is created, so the box opens once it has ended; its short
// time-outs keep an unreachable server to a few seconds. The new version's download shows a
// progress dialog with Cancel.

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TClickLabel;

class TfrmAbout102 : public QDialog {
    Q_OBJECT
public:
    // Builds the box and runs the update check.
    explicit TfrmAbout102(QWidget* parent = nullptr);

    // Shows the system line (the running system's, when the box is built): on one line where
    // it fits, else wrapped on several, above the compiler line, with the release notes above
    // made shorter to give it room.
    void ShowSystemDescription(const QString& text);

    QLabel* Image1 = nullptr;
    QLabel* lblApplicationTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblVersionHistory = nullptr;
    TClickLabel* lblNewVersion = nullptr;
    QPlainTextEdit* memNews = nullptr;
    QLabel* lblWindowsVersion = nullptr;
    QLabel* lblCompilerVersion = nullptr;
    TClickLabel* lblWebSite = nullptr;
    QPushButton* bbtEula = nullptr;
    TClickLabel* imgDonate = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QMenu* pmNewVersion = nullptr;
    QAction* menSetup = nullptr;
    QAction* menCAB = nullptr;

private:
    void buildWindow();
    void FormCreate();
    void CheckNewVersion();
    void lblNewVersionClick();
    void lblNewVersionContextMenu(const QPoint& pos);
    void menNewVersionClick();
    void WebLinkClick();
    void BitBtn1Click();
    // Shows a text in a label that ends at right, in a smaller font when it does not fit and
    // cut with "..." when even that is too wide; the whole text stays in its tool tip and
    // accessible name. False when the text had to be cut.
    static bool setFittedText(QLabel* label, const QString& text, int right);

    bool FNewVersionAvalaible = false;
    QString FNews;
    QString FExeSetup;
};

// Opens the about box modally, centred over owner; without an owner, over the active window.
// The main window passes itself, so that the box belongs to it even when the command comes
// from an accessibility tool while another window is active.
void ShowAbout(QWidget* owner = nullptr);
