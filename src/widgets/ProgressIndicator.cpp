#include "widgets/ProgressIndicator.h"

#include <QPainter>
#include <QProgressBar>

#include <algorithm>

namespace vorla {

PercentGauge::PercentGauge(QWidget* parent) : QWidget(parent) {}

void PercentGauge::SetMaxValue(qint64 value) {
    maxValue_ = value;
    Update();
}

void PercentGauge::SetProgress(qint64 value) {
    progress_ = value;
    Update();
}

QString PercentGauge::Text() const {
    return QString::number(shownPercent_) + QLatin1Char('%');
}

void PercentGauge::Update() {
    int percent = 0;
    if (maxValue_ > 0) {
        const qint64 position = std::clamp<qint64>(progress_, 0, maxValue_);
        percent = static_cast<int>(100 * position / maxValue_);
    }
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    // Painted at once: during a load the event loop does not run.
    repaint();
}

void PercentGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, Text());
}

ProgressIndicator::ProgressIndicator(QProgressBar* bar, PercentGauge* gauge) : bar_(bar), gauge_(gauge) {
    ShowBar();
}

void ProgressIndicator::Start(int steps) {
    barMaximum_ = std::max(steps, 0);
    barPosition_ = 0;
    ShowBar();
    gauge_->SetMaxValue(barMaximum_);
    gauge_->SetProgress(barPosition_);
}

void ProgressIndicator::Step() {
    ++barPosition_;
    ShowBar();
    gauge_->SetProgress(barPosition_);
}

void ProgressIndicator::Advance(int steps) {
    barPosition_ += std::max(steps, 0);
    ShowBar();
    gauge_->SetProgress(barPosition_);
}

void ProgressIndicator::Reset() {
    barPosition_ = 0;
    ShowBar();
    gauge_->SetProgress(barPosition_);
}

void ProgressIndicator::ShowBar() {
    // A QProgressBar with maximum 0 shows a busy animation; the empty bar of 0 of 0 is
    // drawn as 0 of 1 instead. Positions past the maximum show as full.
    const int maximum = static_cast<int>(std::max<qint64>(barMaximum_, 1));
    const int position = static_cast<int>(std::min(barPosition_, barMaximum_));
    if (bar_->maximum() != maximum) bar_->setRange(0, maximum);
    // Setting the bar costs more than a step of a load: it is set only when the drawn bar
    // grows by a pixel, and at its ends.
    const qint64 pixel = static_cast<qint64>(position) * std::max(bar_->width(), 1) / maximum;
    if (pixel == shownPixel_ && position != 0 && position != maximum) return;
    shownPixel_ = pixel;
    bar_->setValue(position);
}

}  // namespace vorla
