/*
 * Checks MIDIPortInfo, the port directory, on both sides: names and indexes, display names
 * (aliases), and marks for ports not to use, including how aliases and marks are written to
 * preferences and read back by a later instance. Side turns each operation into its input or its
 * output variant, and every _data function adds one row per side, so each test body runs once for
 * inputs and once for outputs. init clears all preferences before each row, so the round-trip
 * tests start from nothing and sidesAreIndependent reads exactly what one instance wrote.
 */
#include "midi/AppPrefs.h"
#include "midi/MIDIPortInfo.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString A = QStringLiteral("Keys A");
const QString B = QStringLiteral("Keys B");
const QString C = QStringLiteral("Pads");

// One side of the directory, so each case runs for inputs and for outputs.
struct Side
{
    // Picks the side; true routes every helper to the input variant.
    bool input;

    // Builds a directory with the names on the chosen side and an empty list on the other.
    std::unique_ptr<MIDIPortInfo> make(const QStringList& names) const
    {
        return input ? std::make_unique<MIDIPortInfo>(names, QStringList())
                     : std::make_unique<MIDIPortInfo>(QStringList(), names);
    }
    int count(const MIDIPortInfo& d) const
    {
        return input ? d.getNumInputPorts() : d.getNumOutputPorts();
    }
    bool hasAny(const MIDIPortInfo& d) const
    {
        return input ? d.hasAnyInputPorts() : d.hasAnyOutputPorts();
    }
    bool has(const MIDIPortInfo& d, const QString& n) const
    {
        return input ? d.hasInputPortNamed(n) : d.hasOutputPortNamed(n);
    }
    int index(const MIDIPortInfo& d, const QString& n) const
    {
        return input ? d.getIndexOfInputPortNamed(n) : d.getIndexOfOutputPortNamed(n);
    }
    QString nameAt(const MIDIPortInfo& d, int i) const
    {
        return input ? d.getNameOfInputPortAtIndex(i) : d.getNameOfOutputPortAtIndex(i);
    }
    QString first(const MIDIPortInfo& d) const
    {
        return input ? d.getNameOfFirstInputPort() : d.getNameOfFirstOutputPort();
    }
    QStringList names(const MIDIPortInfo& d) const
    {
        return input ? d.getInputPortNames() : d.getOutputPortNames();
    }
    bool hasAlias(const MIDIPortInfo& d, const QString& n) const
    {
        return input ? d.doesInputPortHaveAnAlias(n) : d.doesOutputPortHaveAnAlias(n);
    }
    QString alias(const MIDIPortInfo& d, const QString& n) const
    {
        return input ? d.getInputPortAlias(n) : d.getOutputPortAlias(n);
    }
    void setAlias(MIDIPortInfo& d, const QString& n, const QString& a) const
    {
        input ? d.setInputPortAlias(n, a) : d.setOutputPortAlias(n, a);
    }
    QString aliasedTo(const MIDIPortInfo& d, const QString& a) const
    {
        return input ? d.getInputPortAliasedTo(a) : d.getOutputPortAliasedTo(a);
    }
    QString unavailableAlias(const MIDIPortInfo& d, const QString& n) const
    {
        return input ? d.getAliasOfUnavailableInputPortNamed(n)
                     : d.getAliasOfUnavailableOutputPortNamed(n);
    }
    bool used(const MIDIPortInfo& d, const QString& n) const
    {
        return input ? d.shouldInputPortBeUsed(n) : d.shouldOutputPortBeUsed(n);
    }
    void setUse(MIDIPortInfo& d, const QString& n, bool use) const
    {
        input ? d.setUseInputPort(n, use) : d.setUseOutputPort(n, use);
    }
    QString defaultName(const MIDIPortInfo& d) const
    {
        return input ? d.getDefaultInputPortName() : d.getDefaultOutputPortName();
    }
    // Returns a new spy that the caller owns; tests wrap it in a unique_ptr, and it records the
    // port name and the alias of each emission.
    QSignalSpy* aliasSpy(MIDIPortInfo& d) const
    {
        return input ? new QSignalSpy(&d, &MIDIPortInfo::inputPortAliasedTo)
                     : new QSignalSpy(&d, &MIDIPortInfo::outputPortAliasedTo);
    }
    QString aliasKey() const
    {
        return QLatin1String(input ? PrefKeys::MIDIInputPortNameAliases
                                   : PrefKeys::MIDIOutputPortNameAliases);
    }
    QString notUseKey() const
    {
        return QLatin1String(input ? PrefKeys::MIDIInputPortsToNotUse
                                   : PrefKeys::MIDIOutputPortsToNotUse);
    }
};

} // namespace

// Lets Side serve as a QTest data column.
Q_DECLARE_METATYPE(Side)

class TestPortDirectory : public QObject
{
    Q_OBJECT

private slots:
    void init() { removeAllPrefValues(); }

    void names_data() { sides(); }
    void names();
    void noPorts_data() { sides(); }
    void noPorts();
    void displayNames_data() { sides(); }
    void displayNames();
    void portsNotToUse_data() { sides(); }
    void portsNotToUse();
    void displayNamesRoundTripThroughPreferences_data() { sides(); }
    void displayNamesRoundTripThroughPreferences();
    void portsNotToUseRoundTripThroughPreferences_data() { sides(); }
    void portsNotToUseRoundTripThroughPreferences();
    void sidesAreIndependent();

private:
    static void sides()
    {
        QTest::addColumn<Side>("side");
        QTest::newRow("inputs") << Side{true};
        QTest::newRow("outputs") << Side{false};
    }
};

void TestPortDirectory::names()
{
    QFETCH(Side, side);
    // Duplicates and a lowercase variant are kept as given, so the count is 4 and the list holds
    // both copies of A.
    const auto dir = side.make({A, B, A, QStringLiteral("keys a")});
    QCOMPARE(side.count(*dir), 4);
    QVERIFY(side.hasAny(*dir));
    QCOMPARE(side.names(*dir), (QStringList{A, B, A, QStringLiteral("keys a")}));
    QCOMPARE(side.first(*dir), A);

    // Equal names always mean the lower index; letter case matters.
    QCOMPARE(side.index(*dir, A), 0);
    QCOMPARE(side.index(*dir, B), 1);
    QCOMPARE(side.index(*dir, QStringLiteral("keys a")), 3);
    QCOMPARE(side.index(*dir, QStringLiteral("KEYS A")), -1);
    QVERIFY(!side.has(*dir, QStringLiteral("KEYS A")));

    // The empty name is "no port": present, but without an index.
    QVERIFY(side.has(*dir, QString()));
    QCOMPARE(side.index(*dir, QString()), -1);

    QCOMPARE(side.nameAt(*dir, 1), B);
    // Indexes outside 0 to count - 1, at either end, give an empty name.
    QVERIFY(side.nameAt(*dir, -1).isEmpty());
    QVERIFY(side.nameAt(*dir, side.count(*dir)).isEmpty());
}

void TestPortDirectory::noPorts()
{
    QFETCH(Side, side);
    const auto dir = side.make({});
    QCOMPARE(side.count(*dir), 0);
    QVERIFY(!side.hasAny(*dir));
    QVERIFY(side.first(*dir).isEmpty());
    // With no ports there is no default, yet the empty name still counts as present.
    QVERIFY(side.defaultName(*dir).isEmpty());
    QVERIFY(!side.has(*dir, A));
    QVERIFY(side.has(*dir, QString()));
}

void TestPortDirectory::displayNames()
{
    QFETCH(Side, side);
    const auto dir = side.make({A, B, C});
    std::unique_ptr<QSignalSpy> spy(side.aliasSpy(*dir));

    side.setAlias(*dir, A, QStringLiteral("Left hand"));
    side.setAlias(*dir, A, QStringLiteral("Left hand"));
    QCOMPARE(spy->count(), 2); // also when nothing changed
    // Each emission carries the port name and the new display name.
    QCOMPARE(spy->at(1), (QList<QVariant>{A, QStringLiteral("Left hand")}));
    QVERIFY(side.hasAlias(*dir, A));
    QCOMPARE(side.alias(*dir, A), QStringLiteral("Left hand"));
    QVERIFY(!side.hasAlias(*dir, B));
    // A port that was never given a display name returns a null string, not merely an empty one.
    QVERIFY(side.alias(*dir, B).isNull());

    // Two ports with one display name: the lower index wins.
    side.setAlias(*dir, C, QStringLiteral("Left hand"));
    QCOMPARE(side.aliasedTo(*dir, QStringLiteral("Left hand")), A);
    // Lookup by display name is case-sensitive.
    QVERIFY(side.aliasedTo(*dir, QStringLiteral("left hand")).isEmpty());
    // A port's own name finds nothing unless another port carries it.
    QVERIFY(side.aliasedTo(*dir, B).isEmpty());
    side.setAlias(*dir, C, B);
    QCOMPARE(side.aliasedTo(*dir, B), C);

    // Resetting to the port name means no display name.
    side.setAlias(*dir, A, A);
    QVERIFY(!side.hasAlias(*dir, A));
    QVERIFY(side.alias(*dir, A).isEmpty());

    // Not a port: nothing stored, nothing emitted.
    const int emitted = spy->count();
    side.setAlias(*dir, QStringLiteral("Gone"), QStringLiteral("x"));
    QCOMPARE(spy->count(), emitted);
    QVERIFY(!side.hasAlias(*dir, QStringLiteral("Gone")));
}

void TestPortDirectory::portsNotToUse()
{
    QFETCH(Side, side);
    // Stored marks may repeat a name; B is marked twice before the directory is built.
    setStringListPrefValue(side.notUseKey(), {B, B});
    const auto dir = side.make({A, B, C});

    QVERIFY(side.used(*dir, A));
    QVERIFY(!side.used(*dir, B));
    // The default is the first port in list order that is not marked, here A.
    QCOMPARE(side.defaultName(*dir), A);

    side.setUse(*dir, A, false);
    side.setUse(*dir, A, false);
    QVERIFY(!side.used(*dir, A));
    // With A and B marked, C is the only unmarked port left.
    QCOMPARE(side.defaultName(*dir), C);
    // The marks filter; they never hide a port from the list.
    QCOMPARE(side.names(*dir), (QStringList{A, B, C}));

    side.setUse(*dir, B, true); // removes every copy
    QVERIFY(side.used(*dir, B));
    QCOMPARE(side.defaultName(*dir), B);

    side.setUse(*dir, C, false);
    side.setUse(*dir, B, false);
    QVERIFY(side.defaultName(*dir).isEmpty());

    dir->updatePortUseInPrefs();
    // Trace: from {B, B}, marking A twice adds it once; using B drops both copies, leaving {A};
    // marking C and then B appends them, giving {A, C, B}.
    QCOMPARE(getStringListPrefValue(side.notUseKey()), (QStringList{A, C, B}));
}

void TestPortDirectory::displayNamesRoundTripThroughPreferences()
{
    QFETCH(Side, side);
    {
        const auto firstRun = side.make({A, B, C});
        side.setAlias(*firstRun, A, QStringLiteral("Left hand"));
        side.setAlias(*firstRun, B, QStringLiteral("Right hand"));
        // Setting C to its own name stores nothing, so only A and B reach the preference map.
        side.setAlias(*firstRun, C, C);
        firstRun->updateAliasesInPrefs();
    }
    QCOMPARE(getMapPrefValue(side.aliasKey()),
             (QMap<QString, QVariant>{{A, QStringLiteral("Left hand")},
                                      {B, QStringLiteral("Right hand")}}));

    {
        // B is unplugged this run: its display name is kept aside and written
        // back untouched; A's display name is reset.
        const auto secondRun = side.make({C, A});
        std::unique_ptr<QSignalSpy> spy(side.aliasSpy(*secondRun));
        QCOMPARE(side.alias(*secondRun, A), QStringLiteral("Left hand"));
        QVERIFY(!side.has(*secondRun, B));
        QCOMPARE(side.unavailableAlias(*secondRun, B), QStringLiteral("Right hand"));
        QVERIFY(side.unavailableAlias(*secondRun, A).isEmpty());
        // Only absent ports report an unavailable alias, and an absent port's display name is not
        // found by lookup.
        QCOMPARE(side.aliasedTo(*secondRun, QStringLiteral("Right hand")), QString());
        QCOMPARE(spy->count(), 0); // loaded in the constructor, before anyone listened
        side.setAlias(*secondRun, A, A);
        secondRun->updateAliasesInPrefs();
    }
    // The reset to its own name drops A from the map, while B's kept entry is written back.
    QCOMPARE(getMapPrefValue(side.aliasKey()),
             (QMap<QString, QVariant>{{B, QStringLiteral("Right hand")}}));

    // B is back: so is its display name; A stays without one.
    const auto thirdRun = side.make({A, B});
    QCOMPARE(side.alias(*thirdRun, B), QStringLiteral("Right hand"));
    QVERIFY(!side.hasAlias(*thirdRun, A));
    // Once B is present again its display name is an ordinary one, so it is no longer reported as
    // unavailable.
    QVERIFY(side.unavailableAlias(*thirdRun, B).isEmpty());
}

void TestPortDirectory::portsNotToUseRoundTripThroughPreferences()
{
    QFETCH(Side, side);
    {
        const auto firstRun = side.make({A, B});
        side.setUse(*firstRun, B, false);
        firstRun->updatePortUseInPrefs();
    }
    {
        // A mark for a port absent at start is kept and written back.
        const auto secondRun = side.make({A});
        // B is absent, yet it is still reported as not to be used, so its mark survives into the
        // next write.
        QVERIFY(!side.used(*secondRun, B));
        QCOMPARE(side.defaultName(*secondRun), A);
        secondRun->updatePortUseInPrefs();
    }
    const auto thirdRun = side.make({B, A});
    QVERIFY(!side.used(*thirdRun, B));
    // B comes first in this run but is still marked, so the default falls to A.
    QCOMPARE(side.defaultName(*thirdRun), A);
}

void TestPortDirectory::sidesAreIndependent()
{
    // Both sides hold a port named A; setting one side's alias or mark must leave the other side
    // unchanged.
    MIDIPortInfo dir({A}, {A});
    dir.setInputPortAlias(A, QStringLiteral("In"));
    dir.setUseOutputPort(A, false);
    QVERIFY(!dir.doesOutputPortHaveAnAlias(A));
    QVERIFY(dir.shouldInputPortBeUsed(A));
    dir.updateAliasesInPrefs();
    dir.updatePortUseInPrefs();
    QCOMPARE(getMapPrefValue(QLatin1String(PrefKeys::MIDIOutputPortNameAliases)),
             (QMap<QString, QVariant>{}));
    // The output alias key exists and holds an empty map, so updateAliasesInPrefs writes that side
    // even when it has no aliases.
    QVERIFY(hasPrefValueFor(QLatin1String(PrefKeys::MIDIOutputPortNameAliases)));
    // The input not-use list reads as empty because only the output side marked A.
    QCOMPARE(getStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse)),
             QStringList());
}

QTEST_GUILESS_MAIN(TestPortDirectory)
#include "tst_port_directory.moc"
