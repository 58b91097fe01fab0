#ifndef PLEXWYN_MIDI_MIDIPORTINFO_H
#define PLEXWYN_MIDI_MIDIPORTINFO_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <rtmidi/RtMidi.h>

#include <string>

// The directory of the system's MIDI ports, listed once when it is made and
// never again during the run. A port is known by its system name; its index
// is its place in that list. Around the list it keeps the user's display
// names (aliases), the display names stored for ports absent this run, and
// the ports not to use, all persisted in the preferences at exit.
//
// The MIDI API is chosen here, once: the first compiled RtMidi API whose
// clients can be created (ALSA before JACK). The port manager uses the same
// one, so indexes mean the same ports. When none can be created, or listing
// fails, the directory simply has no ports.
//
// Names: the empty name stands for no port (present for hasXPortNamed, index
// -1). Comparisons are exact and case-sensitive. A display name equal to the
// port name means the port has none.
//
// Threads: GUI thread only.
class MIDIPortInfo : public QObject
{
    Q_OBJECT

public:
    // Made (ports listed, display names and not-use lists loaded) on first
    // call, never deleted.
    static MIDIPortInfo* GetInstance();
    // Makes the given directory (usually one made with the name-list
    // constructor) the one GetInstance() returns, for tests and tools that
    // need a known port layout. Only before the first GetInstance(); the
    // directory is then never deleted.
    static void setInstanceBeforeFirstUse(MIDIPortInfo* directory);

    // A directory over the given names, without asking the system: for tests
    // and tools. Loads display names and not-use lists like the real one.
    MIDIPortInfo(const QStringList& inputPortNames, const QStringList& outputPortNames);

    // The API chosen at start; RtMidi::UNSPECIFIED when none could be used.
    RtMidi::Api getMIDIApi() const { return midiApi; }

    // A port name as RtMidi reports it, decoded as UTF-8 (Latin-1 when the
    // bytes are not valid UTF-8).
    static QString portNameFromSystem(const std::string& systemName);

    int getNumInputPorts() const;
    int getNumOutputPorts() const;
    bool hasAnyInputPorts() const;
    bool hasAnyOutputPorts() const;
    bool hasInputPortNamed(const QString& name) const;
    bool hasOutputPortNamed(const QString& name) const;
    // The lowest index with that name; -1 when none (the empty name included).
    int getIndexOfInputPortNamed(QString name) const;
    int getIndexOfOutputPortNamed(QString name) const;
    // Empty for an index out of range.
    QString getNameOfInputPortAtIndex(int index) const;
    QString getNameOfOutputPortAtIndex(int index) const;
    QString getNameOfFirstInputPort() const;
    QString getNameOfFirstOutputPort() const;
    QStringList getInputPortNames() const;
    QStringList getOutputPortNames() const;

    bool doesInputPortHaveAnAlias(const QString& name) const;
    bool doesOutputPortHaveAnAlias(const QString& name) const;
    // The display name, or a null string when the port has none.
    QString getInputPortAlias(const QString& name) const;
    QString getOutputPortAlias(const QString& name) const;
    // For a present port (or the empty name): store and always emit.
    void setInputPortAlias(const QString& portName, const QString& alias);
    void setOutputPortAlias(const QString& portName, const QString& alias);
    // The first port in index order whose display name is the text; empty
    // when none.
    QString getInputPortAliasedTo(const QString& alias) const;
    QString getOutputPortAliasedTo(const QString& alias) const;
    // The display name stored for a port absent this run; empty when none.
    QString getAliasOfUnavailableInputPortNamed(const QString& name) const;
    QString getAliasOfUnavailableOutputPortNamed(const QString& name) const;

    bool shouldInputPortBeUsed(const QString& name) const;
    bool shouldOutputPortBeUsed(const QString& name) const;
    // Acts only on a change; no signal.
    void setUseInputPort(const QString& name, bool use);
    void setUseOutputPort(const QString& name, bool use);
    // The first port in index order that should be used; empty when none.
    QString getDefaultInputPortName() const;
    QString getDefaultOutputPortName() const;

    // Called once at exit: write display names (keeping entries of absent
    // ports) and the not-use lists to the preferences.
    void updateAliasesInPrefs();
    void updatePortUseInPrefs();

signals:
    void inputPortAliasedTo(QString portName, QString aliasedTo);
    void outputPortAliasedTo(QString portName, QString aliasedTo);

private:
    struct PortSet
    {
        int numPorts = 0;
        QVector<QString> portNames;
        QMap<QString, QString> aliases;
        QMap<QString, QString> unavailableAliases;
        QStringList portsToNotUse;
    };

    MIDIPortInfo();
    void _enumerateSystemPorts();
    void _loadFromPrefs();
    void _loadAliases(PortSet& ports, const QString& key, bool input);
    void _writeAliases(const PortSet& ports, const QString& key);

    static bool _hasPortNamed(const PortSet& ports, const QString& name);
    static int _indexOfPortNamed(const PortSet& ports, const QString& name);
    static QString _nameAtIndex(const PortSet& ports, int index);
    static bool _hasAlias(const PortSet& ports, const QString& name);
    static QString _aliasOf(const PortSet& ports, const QString& name);
    static QString _portAliasedTo(const PortSet& ports, const QString& alias);
    static void _setUse(PortSet& ports, const QString& name, bool use);
    static QString _defaultPortName(const PortSet& ports);

    RtMidi::Api midiApi = RtMidi::UNSPECIFIED;
    PortSet inputs;
    PortSet outputs;
};

QStringList getInputPortNames();
QStringList getOutputPortNames();
QString getNameOfFirstInputPort();
QString getNameOfFirstOutputPort();
bool hasInputPortNamed(const QString& name);
bool hasOutputPortNamed(const QString& name);
bool hasAnyInputPorts();
bool hasAnyOutputPorts();

#endif // PLEXWYN_MIDI_MIDIPORTINFO_H
