#pragma once
// A window on a scripted counting board with a run journal folder of its
// own: runs taken, saved, listed in "&Letzte Messungen" and opened again as a
// user does it.

#include "counting_board.h"
#include "data_file.h"
#include "folders.h"
#include "form_fixture.h"

#include <QColor>

inline const QRgb Finished = QColor(221, 255, 221).rgb();
inline QRgb PlotPixel(const TForm1& w) { return w.plot().image.pixel(350, 240); }

// A window on a scripted counting board with a journal folder of its own.
struct KeptFixture : FormFixture {
    // `data` is the journal folder; data/ in the test folder when empty.
    explicit KeptFixture(bool connect = true, const QString& data = QString()) : FormFixture(false)
    {
        journalFolder = data.isEmpty() ? folder.filePath(QStringLiteral("data")) : data;
        configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l, 1); };
        make();
        if (connect) {
            ui().chooseCom(1);
            ui().tick();  // " OK "
        }
    }
    // REC with `records`, `steps` capture steps (all when -1), the tick after.
    void run(int records, int steps = -1, bool stop = false)
    {
        ui().setRecordCount(records);
        ui().rec();
        for (int k = 0; k < (steps < 0 ? records : steps); ++k)
            ui().captureStep();
        if (stop)
            ui().stop();
        ui().tick();
        ui().tick();  // the controls are enabled again
    }
    // What SAVE writes now for the run on screen (the same call it makes).
    QByteArray saveNow(const QString& name)
    {
        const QString path = folder.filePath(name);
        const lumetra::SampleRecord& record0 = state().CurrentRun.isSaved() || opened ? state().CurrentRun.record(0)
                                                                              : state().Samples[0];
        if (!lumetra::WriteDataFile(path, state().CurrentRun, record0, form->decimalSeparator()).ok())
            return {};
        return ReadAll(path);
    }
    // SAVE through the button; the file's bytes.
    QByteArray save(const QString& name)
    {
        const QString path = folder.filePath(name);
        ui().save(path);
        return ReadAll(path);
    }
    // The kept runs as the menu lists them: the captions of its run items.
    QStringList listed()
    {
        return ui().recentRuns();
    }
    // Chooses the n-th run of the menu (0: the newest).
    void openListed(int n)
    {
        ui().openRecentRun(n);
        opened = true;
    }
    void openFile(const QString& path)
    {
        ui().openDataFile(path);
        opened = true;
    }
    // Shown as a finished run: green plot, SAVE enabled, clocks, no progress bar.
    bool showsFinishedRun() const
    {
        using Part = WindowDriver::Part;
        const WindowDriver ui = this->ui();
        return PlotPixel(*form) == Finished && ui.isEnabled(Part::Save) && ui.isShown(Part::Save)
               && !ui.isShown(Part::Progress) && ui.isShown(Part::FinishedLamp) && !ui.isShown(Part::MonitorLamp)
               && ui.isShown(Part::SinceRec) && !ui.isChecked(Part::Rec);
    }
    bool opened = false;
};

