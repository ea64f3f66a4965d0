#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStringList>
#include <QTest>

#include <functional>

namespace vorla::test {

// Waits, answering events, until `done` holds (a worker's answer has come), at most
// `milliseconds`; whether it holds.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return done();
}

// The texts of a list's items, top to bottom.
inline QStringList Items(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

}  // namespace vorla::test
