#include "platform/widgets/ErrorHandler.h"
#include "viewer/uMain.h"

#include <QIcon>

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantreel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREEL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vantreel.svg")));

    TfrmMain window;
    window.show();
    return QApplication::exec();
}
