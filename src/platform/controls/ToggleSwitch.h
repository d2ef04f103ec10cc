#pragma once
// An off/on switch that shows the caption of its current state beside a sliding knob. It is a
// checkable button: Space and a click toggle it, toggled() reports the change, and screen
// readers see a check box named by the current caption.

#include <QAbstractButton>
#include <QString>

enum TToggleSwitchState { tssOff, tssOn };

class TToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TToggleSwitch(QWidget* parent = nullptr);

    TToggleSwitchState State() const { return isChecked() ? tssOn : tssOff; }
    void SetState(TToggleSwitchState state) { setChecked(state == tssOn); }

    void SetStateCaptions(const QString& captionOff, const QString& captionOn);
    const QString& CaptionOff() const { return m_captionOff; }
    const QString& CaptionOn() const { return m_captionOn; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int trackHeight() const;
    int trackWidth() const { return 2 * trackHeight(); }
    void showCaption();

    QString m_captionOff;
    QString m_captionOn;
};
