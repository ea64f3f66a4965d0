#pragma once

#include <QWidget>

#include "data/ProgressSink.h"

class QProgressBar;

namespace vorla {

// Gauge1: a percentage shown as text only, centred, without a bar.
class PercentGauge : public QWidget {
    Q_OBJECT
public:
    explicit PercentGauge(QWidget* parent = nullptr);

    qint64 MaxValue() const { return maxValue_; }
    qint64 Progress() const { return progress_; }
    void SetMaxValue(qint64 value);
    void SetProgress(qint64 value);
    // trunc(100 * progress / maximum) and "%"; "0%" for maximum 0; at most "100%".
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Update();

    qint64 maxValue_ = 100;
    qint64 progress_ = 0;
    int shownPercent_ = 0;
};

// ProgressBar1 and Gauge1 driven together: each operation changes the bar, then copies it
// to the gauge. Both repaint at once (the window takes no input during a load), but only
// when what they show changes, so a million steps stay cheap.
class ProgressIndicator final : public ProgressSink {
public:
    ProgressIndicator(QProgressBar* bar, PercentGauge* gauge);

    void Start(int steps) override;
    void Step() override;
    void Advance(int steps) override;
    void Reset();

    qint64 BarMaximum() const { return barMaximum_; }

private:
    void ShowBar();

    QProgressBar* bar_;
    PercentGauge* gauge_;
    qint64 barMaximum_ = 100;
    qint64 barPosition_ = 0;
    qint64 shownPixel_ = -1;
};

}  // namespace vorla
