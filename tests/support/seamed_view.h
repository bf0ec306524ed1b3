#pragma once
// A run view shown offscreen on a run of the test's, with its seams answered
// by the test: the save dialog's answer, the errors it reported, and what it
// asked the run to keep.

#include "run_view_window.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtTest>

#include <qcustomplot.h>

#include <memory>

struct SeamedView {
    lumetra::SaveChoice answer;
    QStringList errors;
    QList<QByteArray> kept;  // what the view asked the run to keep
    std::unique_ptr<lumetra::RunViewWindow> window;

    explicit SeamedView(lumetra::ViewedRun run)
    {
        lumetra::ViewSeams seams;
        seams.askSaveFile = [this](QWidget*, const lumetra::SaveRequest&) { return answer; };
        seams.showError = [this](QWidget*, const QString& text) { errors << text; };
        seams.keepQuantities = [this](const QByteArray& bytes) { kept << bytes; };
        window = std::make_unique<lumetra::RunViewWindow>(std::move(run), QLatin1Char(','), seams);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->plot()->replot();
    }
};
