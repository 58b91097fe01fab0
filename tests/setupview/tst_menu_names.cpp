// Names in menu entries show as typed: "Rock & Roll" lost its ampersand and
// underlined the R (a shortcut mark), and a name of megabytes went whole into
// the entries, so that a right click took seconds and the menu was wider
// than any screen. Long names are shortened in the middle; the object keeps
// its whole name.

#include "app/RecentFileAction.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "widgets/MenuItemText.h"

#include "../model/ModelTestRig.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

// What a menu draws for an entry's text: "&&" is an ampersand, a single
// "&" marks the next character as the shortcut and is not drawn.
QString drawnText(const QString& text)
{
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
        }
        drawn += text.at(i);
    }
    return drawn;
}

QString longName()
{
    QString name = QStringLiteral("Start & ");
    while (name.size() < 20000) {
        name += QStringLiteral("middle ");
    }
    return name + QStringLiteral("& End");
}

// A long name as menus show it: its start and its end around an ellipsis.
QString shortened(const QString& name)
{
    if (name.size() <= MaxMenuNameLength) {
        return name;
    }
    const int kept = MaxMenuNameLength - 1;
    return name.first(kept - kept / 2) + QChar(0x2026) + name.last(kept / 2);
}

} // namespace

class TestMenuNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestRig::setUp(); }
    void cleanup()
    {
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::clipboard()->clear();
    }

    void entriesShowNamesAsTyped_data();
    void entriesShowNamesAsTyped();
};

void TestMenuNames::entriesShowNamesAsTyped_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry"); // %1 stands for the name
    QTest::addColumn<QString>("name");

    const QStringList names = {QStringLiteral("Rock & Roll"), QStringLiteral("&Drums&"),
                               longName()};
    const QList<QPair<QString, QString>> entries = {
        {"recent file", "%1.ms"},     {"input", "Duplicate %1"},
        {"input", "Add Output '%1'"}, {"input", "Remove %1"},
        {"output", "Make %1 Active"}, {"output", "Copy %1"},
        {"output", "Duplicate %1"},   {"output", "Copy Patch \"%1\""},
        {"output", "Add Patch '%1'"}, {"output", "Remove %1"},
        {"patch", "Copy %1"},         {"patch", "Duplicate %1"},
        {"patch", "Add Patch '%1'"},  {"patch", "Replace Patch '%1' with '%1'"},
        {"patch", "Remove %1"},
    };
    for (const auto& [menu, entry] : entries) {
        for (const QString& name : names) {
            const QString kind = name.size() > 100 ? QStringLiteral("a long name")
                                                   : QStringLiteral("\"") + name + u'"';
            QTest::addRow("%s: %s, %s", qPrintable(menu), qPrintable(entry), qPrintable(kind))
                << menu << entry << name;
        }
    }
}

void TestMenuNames::entriesShowNamesAsTyped()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, name);

    // Every object and both clipboard payloads carry the name; an output
    // whose only patch has it, beside a second output.
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    MIDIRoute* input = setup->createNewMIDIRoute(false);
    input->setName(name);
    input->createNewMIDIOutput(false);
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    output->setName(name);
    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
    patch->setName(name);
    input->getMIDIOutputAtIndex(1)->setActive(true);
    auto* clip = new QMimeData;
    clip->setData(QLatin1String(MIDIOutputMimeType), makeMIDIOutputPayload(output));
    clip->setData(QLatin1String(MIDIPatchTargetMimeType), makeMIDIPatchTargetPayload(patch));
    QGuiApplication::clipboard()->setMimeData(clip);

    QStringList texts;
    std::unique_ptr<QWidget> item;
    std::unique_ptr<QMenu> built;
    if (menu == QLatin1String("recent file")) {
        RecentFileAction action(QStringLiteral("/setups/") + name + QStringLiteral(".ms"), nullptr);
        texts << action.text();
    } else {
        if (menu == QLatin1String("input")) {
            auto* inputItem = new MIDIRouteInputWidget(input, nullptr);
            item.reset(inputItem);
            built.reset(inputItem->buildContextMenu());
        } else if (menu == QLatin1String("output")) {
            auto* outputItem = new MIDIOutputWidget(output, nullptr);
            item.reset(outputItem);
            built.reset(outputItem->buildContextMenu());
        } else {
            // A second patch, so that the patch menu offers removal.
            output->createNewMIDIPatchTarget(false, QString());
            auto* patchItem = new MIDIPatchTargetWidget(patch, nullptr);
            item.reset(patchItem);
            built.reset(patchItem->buildContextMenu());
        }
        QVERIFY(built);
        for (QAction* action : built->actions()) {
            texts << action->text();
        }
    }

    // A file's name is shortened with its extension.
    const QString expected = menu == QLatin1String("recent file")
                                 ? shortened(name + QStringLiteral(".ms"))
                                 : entry.arg(shortened(name));
    bool found = false;
    for (const QString& text : texts) {
        if (drawnText(text) == expected) {
            QVERIFY2(QKeySequence::mnemonic(text).isEmpty(), qPrintable(text));
            found = true;
        }
    }
    QVERIFY2(found, qPrintable(QStringLiteral("no \"%1\" among:\n").arg(expected.left(200)) +
                               texts.join(u'\n').left(2000)));
    // Only what is shown is shortened.
    QCOMPARE(input->getName(), name);
    QCOMPARE(output->getName(), name);
    QCOMPARE(patch->getName(), name);
}

QTEST_MAIN(TestMenuNames)
#include "tst_menu_names.moc"
