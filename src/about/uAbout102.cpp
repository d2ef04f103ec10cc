/*
 * Builds the about box by hand at fixed pixel positions, then fills it. FormCreate sets the title
 * and version, then runs CheckNewVersion, which downloads the update descriptor into a temporary
 * file and keeps its notes, installer name and newer-version flag in FNews, FExeSetup and
 * FNewVersionAvalaible. It then lays out the system and compiler lines. Later, the red label's
 * menu reads those fields: menNewVersionClick picks a file by the action's Tag and downloads it
 * into the Downloads folder. The web-site link, the E.U.L.A. button and the donate image share
 * WebLinkClick, which also tells them apart by Tag.
 */
#include "about/uAbout102.h"

#include "about/ClickLabel.h"
#include "about/DownloadHelpers.h"
#include "about/DownloadProgress.h"
#include "about/RevealFile.h"
#include "about/ShellKnownPath.h"
#include "about/logic/uAboutLinks.h"
#include "about/logic/uUpdateCheck.h"
#include "platform/widgets/ErrorHandler.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QTemporaryFile>
#include <QUrl>

// Registers the about resource bundle so that the ":/about/images/..." paths resolve; the
// constructor calls it before buildWindow renders them.
static void InitAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace {

// The update check runs before the box opens: a server that does not answer may hold it up for
// a few seconds, never for the download helper's full minute.
constexpr int kCheckConnectTimeoutMs = 3000;
constexpr int kCheckTotalTimeoutMs = 5000;

// The dynamic property that lets shared slots tell their senders apart: 1 web site, 2 donate and 3
// E.U.L.A. for WebLinkClick; 1 installer and 2 executable-only package for menNewVersionClick.
const char* const kTag = "Tag";

// The running file's name without its folder, e.g. "prog.exe"; the descriptor and package names
// are derived from it.
QString exeFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Scales the SVG to fill the whole size, on a transparent background so that any part the drawing
// leaves empty shows what lies beneath.
QPixmap renderSvg(const QString& resource, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// Plain-text format keeps announced or system texts from being read as rich text; a pixelSize of 0
// keeps the dialog's 11-pixel font. Sizing is left to the caller.
QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, int pixelSize) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

} // namespace

// Resources come first because buildWindow renders the SVGs, and widgets before FormCreate because
// it fills them; the update check therefore runs inside the constructor, before exec shows the
// box.
TfrmAbout102::TfrmAbout102(QWidget* parent) : QDialog(parent) {
    InitAboutResources();
    buildWindow();
    FormCreate();
}

void TfrmAbout102::buildWindow() {
    setObjectName(QStringLiteral("frmAbout102"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Matches the background picture's 450 by 288 pixels; every position below uses these pixels,
    // with the right margin at x = 442.
    setFixedSize(450, 288);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 450, 288);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(renderSvg(QStringLiteral(":/about/images/background.svg"), {450, 288}));
    Image1->setAccessibleName(QStringLiteral("Background picture"));

    lblApplicationTitle = makeLabel(this, QStringLiteral("lblApplicationTitle"), 170, 8, 21);
    lblVersion = makeLabel(this, QStringLiteral("lblVersion"), 170, 36, 16);
    lblVersionHistory = makeLabel(this, QStringLiteral("lblVersionHistory"), 170, 64, 0);
    lblVersionHistory->setText(QStringLiteral("Version History"));

    lblNewVersion = new TClickLabel(this);
    lblNewVersion->setObjectName(QStringLiteral("lblNewVersion"));
    lblNewVersion->setText(QStringLiteral("New version available"));
    {
        // Right-aligned at the dialog's margin, growing to the left when the font needs room.
        const int width =
            qMax(104, lblNewVersion->fontMetrics().horizontalAdvance(lblNewVersion->text()) + 4);
        // With a text 120 pixels wide, width is 124 and the label spans x = 318 to 442; a shorter
        // text still gets 104.
        lblNewVersion->setGeometry(442 - width, 64, width, 15);
    }
    lblNewVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNewVersion->setStyleSheet(QStringLiteral("color: red;"));
    lblNewVersion->SetAccessibleRole(QAccessible::ButtonMenu);
    lblNewVersion->setAccessibleDescription(
        QStringLiteral("Offers the installation program or the executable only"));
    // A right-click asks for a custom menu, which lblNewVersionContextMenu answers with the same
    // download menu as a click.
    lblNewVersion->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stays hidden until FormCreate learns from the check that a newer version exists.
    lblNewVersion->setVisible(false);
    connect(lblNewVersion, &TClickLabel::clicked, this, &TfrmAbout102::lblNewVersionClick);
    connect(lblNewVersion, &QWidget::customContextMenuRequested, this,
            &TfrmAbout102::lblNewVersionContextMenu);

    memNews = new QPlainTextEdit(this);
    memNews->setObjectName(QStringLiteral("memNews"));
    memNews->setGeometry(170, 80, 272, 137);
    memNews->setReadOnly(true);
    memNews->setTabChangesFocus(true);
    memNews->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNews->setAccessibleName(QStringLiteral("Version History"));
    lblVersionHistory->setBuddy(memNews);

    lblWindowsVersion = makeLabel(this, QStringLiteral("lblWindowsVersion"), 170, 223, 0);
    lblCompilerVersion = makeLabel(this, QStringLiteral("lblCompilerVersion"), 170, 239, 0);

    lblWebSite = new TClickLabel(this);
    lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
    lblWebSite->setProperty(kTag, 1);
    lblWebSite->setText(WebHost());
    lblWebSite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QFont linkFont = lblWebSite->font();
        linkFont.setUnderline(true);
        lblWebSite->setFont(linkFont);
        // Right-aligned at the dialog's margin; a longer host name grows to the left.
        const int width = qMax(87, lblWebSite->fontMetrics().horizontalAdvance(WebHost()) + 4);
        // With an 80-pixel host name, width is 87 and the link ends at 442; FormCreate fits the
        // compiler line to end 4 pixels left of this link's x.
        lblWebSite->setGeometry(442 - width, 239, width, 15);
    }
    lblWebSite->setStyleSheet(QStringLiteral("color: blue;"));
    lblWebSite->setAccessibleDescription(QStringLiteral("Opens the documentation in the browser"));
    connect(lblWebSite, &TClickLabel::clicked, this, &TfrmAbout102::WebLinkClick);

    bbtEula = new QPushButton(QStringLiteral("E.U.L.A."), this);
    bbtEula->setObjectName(QStringLiteral("bbtEula"));
    bbtEula->setProperty(kTag, 3);
    bbtEula->setGeometry(170, 255, 75, 25);
    // Without auto-default, Enter keeps pressing Close, the default button, even while E.U.L.A.
    // has focus.
    bbtEula->setAutoDefault(false);
    bbtEula->setAccessibleDescription(QStringLiteral("Opens the licence terms in the browser"));
    connect(bbtEula, &QPushButton::clicked, this, &TfrmAbout102::WebLinkClick);

    imgDonate = new TClickLabel(this);
    imgDonate->setObjectName(QStringLiteral("imgDonate"));
    imgDonate->setProperty(kTag, 2);
    imgDonate->setGeometry(268, 257, 74, 21);
    imgDonate->setPixmap(renderSvg(QStringLiteral(":/about/images/donate.svg"), {74, 21}));
    imgDonate->setAttribute(Qt::WA_TranslucentBackground);
    imgDonate->setAccessibleName(QStringLiteral("Donate"));
    imgDonate->setAccessibleDescription(QStringLiteral("Opens the donation page in the browser"));
    connect(imgDonate, &TClickLabel::clicked, this, &TfrmAbout102::WebLinkClick);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(367, 255, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAbout102::BitBtn1Click);

    pmNewVersion = new QMenu(this);
    pmNewVersion->setObjectName(QStringLiteral("pmNewVersion"));
    menSetup = pmNewVersion->addAction(QStringLiteral("Installation program"));
    menSetup->setObjectName(QStringLiteral("menSetup"));
    // Tag 1 selects the installer named by the descriptor, and tag 2 (below) the package named
    // after the executable.
    menSetup->setProperty(kTag, 1);
    menCAB = pmNewVersion->addAction(QStringLiteral("Executable only"));
    menCAB->setObjectName(QStringLiteral("menCAB"));
    menCAB->setProperty(kTag, 2);
    connect(menSetup, &QAction::triggered, this, &TfrmAbout102::menNewVersionClick);
    connect(menCAB, &QAction::triggered, this, &TfrmAbout102::menNewVersionClick);

    // Tab order starts at Close and runs through the notes, the buttons and the links, ending on
    // the new-version label, which is skipped while hidden.
    setTabOrder(BitBtn1, memNews);
    setTabOrder(memNews, bbtEula);
    setTabOrder(bbtEula, imgDonate);
    setTabOrder(imgDonate, lblWebSite);
    setTabOrder(lblWebSite, lblNewVersion);
    BitBtn1->setFocus();
}

// Order matters: CheckNewVersion must set FNewVersionAvalaible, FNews and FExeSetup before the
// label, notes and installer item read them. The compiler line is fitted against lblWebSite's
// position, which buildWindow has already set.
void TfrmAbout102::FormCreate() {
    // A failing step is reported and the later ones are skipped; the box opens all the same.
    RunCommand([this] {
        lblApplicationTitle->setText(QGuiApplication::applicationDisplayName());
        lblApplicationTitle->adjustSize();
        lblVersion->setText(QStringLiteral("Version ") + GetExeVersion());
        lblVersion->adjustSize();
        CheckNewVersion();
        lblNewVersion->setVisible(FNewVersionAvalaible);
        memNews->setPlainText(FNews);
        ShowSystemDescription(CurrentOSVersionDescription());
        setFittedText(lblCompilerVersion, QStringLiteral("Compiled with ") + CompilerDescription(),
                      lblWebSite->x() - 4);
        // The installer item is enabled only when the descriptor named a usable file; a failed
        // check leaves FExeSetup empty, so the item stays greyed. The package item is always
        // offered, because its name comes from the executable itself.
        menSetup->setEnabled(!InstallerFileName(FExeSetup).isEmpty());
        menCAB->setEnabled(true);
    });
}

// Tries 11, 10 and then 9 pixels, keeping the first size that fits with 4 pixels to spare; when
// none fits, the 9-pixel font stays and the text is elided to the full width. Example: right 442
// and x 170 give width 272, so the text must measure at most 268.
bool TfrmAbout102::setFittedText(QLabel* label, const QString& text, int right) {
    const int width = right - label->x();
    QFont font = label->font();
    bool fits = false;
    for (int pixelSize = 11; pixelSize >= 9 && !fits; --pixelSize) {
        font.setPixelSize(pixelSize);
        // A little slack: elidedText() cuts a text that only just fits.
        fits = QFontMetrics(font).horizontalAdvance(text) <= width - 4;
    }
    label->setFont(font);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
    // The label takes the whole room up to right even for a short text, and one line's hinted
    // height.
    label->resize(width, label->sizeHint().height());
    label->setToolTip(text);
    label->setAccessibleName(text);
    return fits;
}

void TfrmAbout102::ShowSystemDescription(const QString& text) {
    constexpr int Left = 170;
    constexpr int Right = 442;
    constexpr int Top = 223;
    constexpr int NotesTop = 80;
    constexpr int NotesHeight = 137;
    // The gap is 223 - (80 + 137) = 6 pixels between the notes' bottom and the system line.
    constexpr int Gap = Top - (NotesTop + NotesHeight);
    // The room the release notes keep whatever the system line needs: a few lines.
    constexpr int MinNotesHeight = 60;

    // Resets the layout first, so a second call starts again from the full-height notes and the
    // one-line position.
    memNews->setGeometry(Left, NotesTop, Right - Left, NotesHeight);
    lblWindowsVersion->setWordWrap(false);
    lblWindowsVersion->move(Left, Top);
    if (setFittedText(lblWindowsVersion, text, Right))
        return;

    // Too long for one line even in the smallest font (a distribution's name with its release
    // and the kernel's version): the whole text on as many lines as it needs in the dialog's
    // font, ending where one line would, so that the lines below keep their places, and taking
    // its room from the release notes, which scroll. The box keeps its size.
    QFont font = lblWindowsVersion->font();
    font.setPixelSize(11);
    lblWindowsVersion->setFont(font);
    lblWindowsVersion->setWordWrap(true);
    lblWindowsVersion->setText(text);
    // bottom is where the one-line text would end: 223 plus one line's height, so the wrapped text
    // grows upward from there.
    const int bottom = Top + QFontMetrics(font).height();
    // With a 13-pixel line, bottom is 236 and the cap is 236 - (80 + 60 + 6) = 90 pixels. A text
    // that needs 39 pixels starts at y = 197, and the notes shrink to 197 - 6 - 80 = 111.
    const int height = qMin(lblWindowsVersion->heightForWidth(Right - Left),
                            bottom - (NotesTop + MinNotesHeight + Gap));
    lblWindowsVersion->setGeometry(Left, bottom - height, Right - Left, height);
    memNews->resize(Right - Left, bottom - height - Gap - NotesTop);
}

void TfrmAbout102::CheckNewVersion() {
    // Cleared first, so any failed step leaves no offer. FNews and FExeSetup keep their earlier
    // values, which are empty in a new box.
    FNewVersionAvalaible = false;
    {
        // Read once and gone when the check ends, whatever the transfer left in it.
        QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/XXXXXX.tmp"));
        if (temp.open()) {
            // The wait cursor covers the blocking download of up to 5 seconds and is restored as
            // soon as the transfer returns.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            DownloadControl control;
            control.connectTimeoutMs = kCheckConnectTimeoutMs;
            control.totalTimeoutMs = kCheckTotalTimeoutMs;
            control.maxBytes = MaxDescriptorBytes;
            const bool downloaded =
                DownloadIntoFile(DownloadUrl(DescriptorFileName(exeFileName())), temp, control);
            QApplication::restoreOverrideCursor();
            if (downloaded) {
                // Read while temp still exists, because the file is removed when this block ends.
                const TUpdateDescriptor descriptor = ReadUpdateDescriptor(temp.fileName());
                FNews = descriptor.Descr;
                FExeSetup = descriptor.RunBefore;
                FNewVersionAvalaible =
                    IsNewerVersion(ParseVersion(descriptor.NewVersion), RunningVersion());
            }
        }
    }
    // Runs whether or not the download worked, turning the descriptor's two-character "\n" markers
    // into real line breaks for the notes box.
    FNews = ExpandLineBreaks(FNews);
}

void TfrmAbout102::lblNewVersionClick() {
    // Opens the menu at the label's bottom-left corner, like a drop-down.
    pmNewVersion->popup(lblNewVersion->mapToGlobal(QPoint(0, lblNewVersion->height())));
}

void TfrmAbout102::lblNewVersionContextMenu(const QPoint& pos) {
    // pos is in the label's coordinates, as customContextMenuRequested gives it.
    pmNewVersion->popup(lblNewVersion->mapToGlobal(pos));
}

void TfrmAbout102::menNewVersionClick() {
    // The triggering action's Tag; without a sender, tag 0 picks no file and the command returns
    // early.
    const int tag = sender() ? sender()->property(kTag).toInt() : 0;
    RunCommand([this, tag] {
        const QString folder = GetKnownFolderPath(FOLDERID_Downloads);
        QString fileName;
        if (tag == 1)
            fileName = InstallerFileName(FExeSetup);
        else if (tag == 2)
            fileName = PackageFileName(exeFileName());
        // Also covers an installer name that InstallerFileName rejected, so nothing is downloaded
        // under an unusable name.
        if (fileName.isEmpty())
            return;

        const auto failed = [this] {
            QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                            QStringLiteral("Unable to download the new version"), QMessageBox::Ok,
                            this);
            box.setObjectName(QStringLiteral("DownloadFailedBox"));
            box.exec();
        };
        // A first download may find no Downloads folder yet.
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            failed();
            return;
        }
        // fileName holds no folder part, so the file lands directly in the Downloads folder.
        const QString destination = QDir(folder).filePath(fileName);
        // Cancel returns quietly, with no error box; only Failed reports.
        switch (DownloadWithProgress(this, DownloadUrl(fileName), destination)) {
        case TDownloadOutcome::Cancelled:
            return;
        case TDownloadOutcome::Failed:
            failed();
            return;
        case TDownloadOutcome::Done:
            break;
        }
        QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("File downloaded successfuly.") + QLatin1Char('\n') +
                            QStringLiteral("Open the download folder ?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("DownloadDoneBox"));
        // The file manager is opened only on Yes.
        if (box.exec() == QMessageBox::Yes)
            RevealInFileManager(destination);
    });
}

void TfrmAbout102::WebLinkClick() {
    const int tag = sender() ? sender()->property(kTag).toInt() : 0;
    // When WebLinkAddress gives the empty text (tag 0 from a direct call, for example), nothing
    // opens.
    const QString address = WebLinkAddress(tag);
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void TfrmAbout102::BitBtn1Click() {
    // close() ends the modal exec in ShowAbout, as the title bar's close button does.
    close();
}

void ShowAbout(QWidget* owner) {
    // The dialog lives on the stack for a single exec; a failure while it is built, including
    // during the update check, is reported by RunCommand instead of reaching the caller.
    RunCommand([owner] {
        TfrmAbout102 dialog(owner ? owner : QApplication::activeWindow());
        dialog.exec();
    });
}
