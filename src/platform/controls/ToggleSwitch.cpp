/*
 * Draws a checkable button as a rounded track with a circular knob and the current state's caption
 * beside it. The toggled signal drives showCaption, which swaps the button text and repaints.
 * sizeHint and paintEvent both take the track size from the font, so both follow a font change the
 * same way.
 */
#include "platform/controls/ToggleSwitch.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {
constexpr int kGap = 6; // between the track and the caption
constexpr int kKnobInset = 2;
} // namespace

TToggleSwitch::TToggleSwitch(QWidget* parent)
    : QAbstractButton(parent), m_captionOff(tr("Off")), m_captionOn(tr("On")) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The caption is the button's text so that accessibility and tests read the state in words.
    connect(this, &QAbstractButton::toggled, this, &TToggleSwitch::showCaption);
    showCaption();
}

void TToggleSwitch::SetStateCaptions(const QString& captionOff, const QString& captionOn) {
    m_captionOff = captionOff;
    m_captionOn = captionOn;
    // The captions decide sizeHint's width, so the layout is asked to measure again.
    showCaption();
    updateGeometry();
}

void TToggleSwitch::showCaption() {
    setText(isChecked() ? m_captionOn : m_captionOff);
    update();
}

int TToggleSwitch::trackHeight() const {
    // At least 12 pixels high, and trackWidth is twice this: a 16-pixel font gives a 32 by 16
    // track.
    return std::max(12, fontMetrics().height());
}

QSize TToggleSwitch::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // Wide enough for either caption, so the switch does not jump when it changes state.
    const int textWidth =
        std::max(fm.horizontalAdvance(m_captionOff), fm.horizontalAdvance(m_captionOn));
    // With a 32 by 16 track and captions 20 and 16 pixels wide, the hint is 32 + 6 + 20 + 4 = 62
    // wide and 20 high.
    return {trackWidth() + kGap + textWidth + 4, std::max(trackHeight(), fm.height()) + 4};
}

void TToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const int h = trackHeight();
    // Half-pixel offsets put the one-pixel antialiased outline on pixel centres, so it stays
    // sharp.
    const QRectF track(0.5, (height() - h) / 2.0 + 0.5, trackWidth() - 1.0, h - 1.0);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor on = palette().color(group, QPalette::Highlight);
    const QColor off = palette().color(group, QPalette::Mid);

    p.setPen(QPen(isChecked() ? on.darker(120) : off.darker(120), 1.0));
    p.setBrush(isChecked() ? on : off);
    p.drawRoundedRect(track, track.height() / 2.0, track.height() / 2.0);

    // The knob leaves kKnobInset on each side: a track rectangle 15 high gives a knob 11 across,
    // placed at the right end when checked.
    const qreal knob = track.height() - 2.0 * kKnobInset;
    const qreal knobX = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(group, QPalette::Base));
    p.drawEllipse(QRectF(knobX, track.top() + kKnobInset, knob, knob));

    const QRect textRect(trackWidth() + kGap, 0, width() - trackWidth() - kGap, height());
    p.setPen(palette().color(group, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());

    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = fontMetrics()
                       .boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text())
                       .adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}
