#pragma once
// The "Colors" page of the configuration dialog: for each message type S, I, W, E and A a
// "Font color" button, a sample of the type's colours and a "Background color" button. While the
// dialog is open the ten colours live only in the five samples; the dialog reads them back at OK.
//
// The ten buttons share one click handler, told apart by their "Tag" property: 1 to 5 are the
// backgrounds of S, I, W, E and A, 10 to 50 their font colours. The colour chooser belongs to the
// page, so its custom-colour list starts empty with every opening of the dialog and is filled
// with the palette at the first click.

#include "common/uTypes.h"
#include "platform/widgets/TColorDialog.h"

#include <QWidget>

class QLabel;
class QPushButton;

class TConfigColorsPage : public QWidget {
    Q_OBJECT
public:
    explicit TConfigColorsPage(QWidget* parent = nullptr);

    // Sets each sample from a colour table, font colour first, in the order S, I, W, E, A.
    void ShowColors(const tyColors& colors);
    // The samples' colours: the font colour of each as F, its background as B.
    tyColors SampleColors() const;

    // The colour buttons' click handler; Sender is the clicked button (or any object with a Tag).
    void bbtColorClick(QObject* Sender);

    TColorDialog ColorDialog;

    QLabel* pnlSampleS = nullptr;
    QLabel* pnlSampleI = nullptr;
    QLabel* pnlSampleW = nullptr;
    QLabel* pnlSampleE = nullptr;
    QLabel* pnlSampleA = nullptr;
    QPushButton* bbtFontS = nullptr;
    QPushButton* bbtFontI = nullptr;
    QPushButton* bbtFontW = nullptr;
    QPushButton* bbtFontE = nullptr;
    QPushButton* bbtFontA = nullptr;
    QPushButton* bbtBackS = nullptr;
    QPushButton* bbtBackI = nullptr;
    QPushButton* bbtBackW = nullptr;
    QPushButton* bbtBackE = nullptr;
    QPushButton* bbtBackA = nullptr;

    // A sample's colours.
    static TColor SampleColor(const QLabel* sample);
    static TColor SampleFontColor(const QLabel* sample);
    static void SetSampleColor(QLabel* sample, TColor color);
    static void SetSampleFontColor(QLabel* sample, TColor color);

private:
    // The sample a Tag names (1 to 5 or 10 to 50), nullptr for any other Tag.
    QLabel* sampleOfTag(int tag) const;
};
