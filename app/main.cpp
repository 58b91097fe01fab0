#include "app/MainWindow.h"
#include "app/StartupChoice.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/ModelMetaTypes.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "widgets/ApplicationLook.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char** argv)
{
    // Starting.
    QApplication::setDesktopSettingsAware(false);
    // No real argument reaches the toolkit's own option parsing; argc must
    // outlive the application object.
    static int qtArgc = 0;
    auto* app = new QApplication(qtArgc, nullptr);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/plexwyn_32x32.png")));
    styleTheApplication();

    // The first use of the port directory lists the ports for the whole run.
    if (!hasAnyInputPorts() || !hasAnyOutputPorts()) {
        QMessageBox::warning(nullptr, QStringLiteral("Plexwyn Warning"),
                             QStringLiteral("Insufficient MIDI I/O ports detected.\n\n"
                                            "For best results please check MIDI device "
                                            "connections and relaunch."));
    }

    registerModelMetaTypes();
    registerBuiltInTransforms();
    registerBuiltInInitializers();

    auto* mainWindow = new MainWindow(nullptr);
    mainWindow->show();
    QCoreApplication::processEvents();

    openSetupAtStart(chooseSetupFileToOpenAtStart(programArgumentsFrom(argc, argv)));

    // Running.
    const int result = app->exec();

    // Shutting down: what the preferences dialog changed about ports is
    // stored only here.
    MIDIPortInfo::GetInstance()->updateAliasesInPrefs();
    MIDIPortInfo::GetInstance()->updatePortUseInPrefs();
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    return result;
}
