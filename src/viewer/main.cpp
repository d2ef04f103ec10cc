#include "about/ShellKnownPath.h"
#include "about/uIncMatomo.h"
#include "platform/widgets/ErrorHandler.h"
#include "viewer/uMain.h"

#include <QIcon>

namespace {

// The units' start-up steps run before anything else and their closing steps after
// everything else, in this order.
struct UnitsLifetime {
    UnitsLifetime() { InitializeShellKnownPath(); }
    ~UnitsLifetime() {
        // A usage request still waiting on a silent server must not hold the program open.
        CancelUsageHits();
        FinalizeShellKnownPath();
    }
};

} // namespace

int main(int argc, char* argv[]) {
    const UnitsLifetime units;
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantreel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREEL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vantreel.svg")));

    TfrmMain window;
    window.show();
    return QApplication::exec();
}
