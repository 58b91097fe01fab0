// The widget sampler: every shared widget in its states in one window, to
// check the look by eye. With --screenshot FILE it saves the whole window as
// a PNG and quits.

#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/ApplicationLook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Section boxes with a column index go into vertical columns, ordered left to right. Full-width
// boxes go into the outer rows below the row of columns, in list order.
QWidget* buildContents()
{
    auto* contents = new QWidget;
    auto* rows = new QVBoxLayout(contents);
    auto* columns = new QHBoxLayout;
    rows->addLayout(columns);
    QList<QVBoxLayout*> columnLayouts;
    for (const SamplerSection& section : samplerSections()) {
        auto* box = new QGroupBox(section.title);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(section.build());
        if (section.column == kFullWidth) {
            rows->addWidget(box);
            continue;
        }
        // Columns are made up to the highest index seen. A first section with column 2 makes
        // columns 0, 1 and 2, and 0 and 1 stay empty until later sections fill them.
        while (columnLayouts.size() <= section.column) {
            auto* column = new QVBoxLayout;
            columns->addLayout(column);
            columnLayouts << column;
        }
        columnLayouts[section.column]->addWidget(box);
    }
    for (QVBoxLayout* column : columnLayouts) {
        // A stretch at the foot of each column keeps its boxes at the top when the columns differ
        // in height.
        column->addStretch(1);
    }
    return contents;
}

} // namespace

int main(int argc, char* argv[])
{
    // Called before the application object exists, so the desktop's fonts and palette are not
    // applied over the look set next.
    QApplication::setDesktopSettingsAware(false);
    QApplication app(argc, argv);
    styleTheApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription("Shows Plexwyn's shared widgets in their states.");
    parser.addHelpOption();
    QCommandLineOption screenshot("screenshot", "Save the window as a PNG file and quit.", "file");
    parser.addOption(screenshot);
    parser.process(app);

    QScrollArea window;
    window.setWindowTitle("Plexwyn widget sampler");
    QWidget* contents = buildContents();
    window.setWidget(contents);
    // The contents' size hint plus 4 pixels each way, limited to the screen's available area;
    // anything beyond that is reached by scrolling.
    const QSize wanted = contents->sizeHint() + QSize(4, 4);
    const QSize available = window.screen()->availableSize();
    window.resize(wanted.boundedTo(available));
    window.show();
    window.activateWindow();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Give the window time to be mapped, activated and painted.
        QTimer::singleShot(700, &app, [&] {
            SamplerKit::runBeforeScreenshot();
            // Grabs the contents widget rather than the window, so the image holds the whole
            // sampler even when the window is smaller; the exit code is 0 if saved and 1 if not.
            const bool saved = contents->grab().save(file, "PNG");
            std::fprintf(saved ? stdout : stderr, "%s %s (%dx%d, window %s)\n",
                         saved ? "saved" : "could not save", qPrintable(file), contents->width(),
                         contents->height(), window.isActiveWindow() ? "active" : "inactive");
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
