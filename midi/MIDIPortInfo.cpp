/*
 * Builds and answers the port directory. The real constructor lists the system ports once, through
 * the first RtMidi API whose clients can be made; the other constructor takes given name lists.
 * Both then load display names and not-use lists from the preferences. Each public query forwards
 * to a static helper over one PortSet, inputs or outputs, so both directions follow the same
 * rules. Display names of ports absent this run are set aside at load and survive the write-back
 * at exit. The free functions at the end forward to the single instance, making it on first use.
 */
#include "midi/MIDIPortInfo.h"

#include "midi/AppPrefs.h"
#include "midi/MIDIPortClient.h"

#include <QStringDecoder>

#include <memory>
#include <vector>

namespace {

// Names are appended in port order, so a name's place in the list is its directory index. An
// RtMidiError partway through keeps the names read so far, so the list may be shorter than
// getPortCount said.
template <typename Client> void _readPortNames(Client& client, QVector<QString>& names)
{
    try {
        const unsigned int count = client.getPortCount();
        for (unsigned int i = 0; i < count; ++i) {
            const QString name = MIDIPortInfo::portNameFromSystem(client.getPortName(i));
            // A port that vanished while we listed it reads as empty; the
            // empty name means "no port", so the list ends there.
            if (name.isEmpty())
                break;
            names.append(name);
        }
    } catch (const RtMidiError&) {
        // Keep what was read; the rest of the program copes with fewer ports.
    }
}

} // namespace

namespace {
// Set only by setInstanceBeforeFirstUse and read once, when GetInstance first runs.
MIDIPortInfo* _presetInstance = nullptr;
} // namespace

MIDIPortInfo* MIDIPortInfo::GetInstance()
{
    // The function-local static is initialised on the first call only. A directory preset after
    // that is ignored, and with none preset the real constructor lists the system ports.
    static MIDIPortInfo* instance = _presetInstance ? _presetInstance : new MIDIPortInfo;
    return instance;
}

void MIDIPortInfo::setInstanceBeforeFirstUse(MIDIPortInfo* directory)
{
    _presetInstance = directory;
}

MIDIPortInfo::MIDIPortInfo() : QObject(nullptr)
{
    // Ports must be listed before the preferences load, because _loadAliases sorts each stored
    // display name by whether its port is in the list.
    _enumerateSystemPorts();
    _loadFromPrefs();
}

MIDIPortInfo::MIDIPortInfo(const QStringList& inputPortNames, const QStringList& outputPortNames)
    : QObject(nullptr)
{
    // numPorts is taken from the copied names. No system API is asked, so midiApi stays
    // UNSPECIFIED.
    inputs.portNames = QVector<QString>(inputPortNames.cbegin(), inputPortNames.cend());
    inputs.numPorts = inputs.portNames.size();
    outputs.portNames = QVector<QString>(outputPortNames.cbegin(), outputPortNames.cend());
    outputs.numPorts = outputs.portNames.size();
    _loadFromPrefs();
}

QString MIDIPortInfo::portNameFromSystem(const std::string& systemName)
{
    // RtMidi reports ALSA and JACK names in UTF-8; reading them as Latin-1
    // would garble every non-ASCII device name.
    const QByteArrayView bytes(systemName.data(), qsizetype(systemName.size()));
    // Stateless decoding treats each name on its own. If any byte sequence is invalid UTF-8, the
    // whole name is reread as Latin-1, which maps every byte to a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return name;
}

void MIDIPortInfo::_enumerateSystemPorts()
{
    // APIs are tried in the order RtMidi reports them, skipping the dummy API. The first one for
    // which both an input and an output client can be made becomes midiApi and is the only API
    // listed, even when it reports no ports.
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (const RtMidi::Api api : apis) {
        if (api == RtMidi::RTMIDI_DUMMY)
            continue;
        std::unique_ptr<RtMidiIn> inputClient;
        std::unique_ptr<RtMidiOut> outputClient;
        try {
            // The third argument is RtMidiIn's input queue size limit.
            inputClient = std::make_unique<RtMidiIn>(api, MIDIPortClient::InputClientName, 100);
            outputClient = std::make_unique<RtMidiOut>(api, MIDIPortClient::OutputClientName);
        } catch (const RtMidiError&) {
            // No ALSA sequencer, for instance: try the next API.
            continue;
        }
        midiApi = api;
        _readPortNames(*inputClient, inputs.portNames);
        _readPortNames(*outputClient, outputs.portNames);
        break;
    }
    // The counts follow the lists, so both are zero when no API could be used.
    inputs.numPorts = inputs.portNames.size();
    outputs.numPorts = outputs.portNames.size();
}

void MIDIPortInfo::_loadFromPrefs()
{
    // The not-use lists replace the empty defaults only when a preference exists for them.
    _loadAliases(inputs, QLatin1String(PrefKeys::MIDIInputPortNameAliases), true);
    _loadAliases(outputs, QLatin1String(PrefKeys::MIDIOutputPortNameAliases), false);
    if (hasPrefValueFor(QLatin1String(PrefKeys::MIDIInputPortsToNotUse)))
        inputs.portsToNotUse =
            getStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse));
    if (hasPrefValueFor(QLatin1String(PrefKeys::MIDIOutputPortsToNotUse)))
        outputs.portsToNotUse =
            getStringListPrefValue(QLatin1String(PrefKeys::MIDIOutputPortsToNotUse));
}

void MIDIPortInfo::_loadAliases(PortSet& ports, const QString& key, bool input)
{
    if (!hasPrefValueFor(key))
        return;
    const QMap<QString, QVariant> stored = getMapPrefValue(key);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const QString alias = it.value().toString();
        // A name absent from this run's list keeps its display name aside in unavailableAliases. A
        // present one goes through the public setter, which also emits the aliased signal.
        if (!_hasPortNamed(ports, it.key()))
            ports.unavailableAliases.insert(it.key(), alias);
        else if (input)
            setInputPortAlias(it.key(), alias);
        else
            setOutputPortAlias(it.key(), alias);
    }
}

void MIDIPortInfo::_writeAliases(const PortSet& ports, const QString& key)
{
    // Starting from the stored map keeps entries of ports absent this run. Each present port's
    // entry is written, or removed when it has no display name; for example, a port "Synth"
    // aliased to "Synth" is removed.
    QMap<QString, QVariant> stored;
    if (hasPrefValueFor(key))
        stored = getMapPrefValue(key);
    for (const QString& name : ports.portNames) {
        if (_hasAlias(ports, name))
            stored.insert(name, _aliasOf(ports, name));
        else
            stored.remove(name);
    }
    setMapPrefValue(key, stored);
}

void MIDIPortInfo::updateAliasesInPrefs()
{
    _writeAliases(inputs, QLatin1String(PrefKeys::MIDIInputPortNameAliases));
    _writeAliases(outputs, QLatin1String(PrefKeys::MIDIOutputPortNameAliases));
}

void MIDIPortInfo::updatePortUseInPrefs()
{
    // Written unconditionally, so an empty list is stored too and replaces any earlier one.
    setStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse), inputs.portsToNotUse);
    setStringListPrefValue(QLatin1String(PrefKeys::MIDIOutputPortsToNotUse), outputs.portsToNotUse);
}

bool MIDIPortInfo::_hasPortNamed(const PortSet& ports, const QString& name)
{
    // The empty name counts as present, so "no port" passes as a valid choice; index lookups still
    // give -1 for it.
    return name.isEmpty() || ports.portNames.contains(name);
}

int MIDIPortInfo::_indexOfPortNamed(const PortSet& ports, const QString& name)
{
    if (name.isEmpty())
        return -1;
    // indexOf gives the first match, so a name listed twice always maps to its lower index; a name
    // not listed gives -1.
    return int(ports.portNames.indexOf(name));
}

QString MIDIPortInfo::_nameAtIndex(const PortSet& ports, int index)
{
    // numPorts equals portNames.size() after either constructor, so this check covers every stored
    // name.
    if (index < 0 || index >= ports.numPorts)
        return QString();
    return ports.portNames.at(index);
}

bool MIDIPortInfo::_hasAlias(const PortSet& ports, const QString& name)
{
    if (!_hasPortNamed(ports, name))
        return false;
    const auto it = ports.aliases.constFind(name);
    // An alias equal to the port name counts as none. For example, aliases {"Synth": "Synth"} make
    // _hasAlias false and _aliasOf a null string.
    return it != ports.aliases.cend() && it.value() != name;
}

QString MIDIPortInfo::_aliasOf(const PortSet& ports, const QString& name)
{
    return _hasAlias(ports, name) ? ports.aliases.value(name) : QString();
}

QString MIDIPortInfo::_portAliasedTo(const PortSet& ports, const QString& alias)
{
    // Walks portNames in index order, so when two ports share a display name the lower index wins.
    // Display names set aside for absent ports never match.
    for (const QString& name : ports.portNames) {
        if (_hasAlias(ports, name) && ports.aliases.value(name) == alias)
            return name;
    }
    return QString();
}

void MIDIPortInfo::_setUse(PortSet& ports, const QString& name, bool use)
{
    // The name is not checked against the port list, so absent ports can be marked too. Adding
    // appends the name once; removing with removeAll also drops duplicates loaded from
    // preferences.
    const bool used = !ports.portsToNotUse.contains(name);
    if (use == used)
        return;
    if (use)
        ports.portsToNotUse.removeAll(name);
    else
        ports.portsToNotUse.append(name);
}

QString MIDIPortInfo::_defaultPortName(const PortSet& ports)
{
    // The first port in index order that is not on the not-use list. A null string is returned
    // when every port is excluded or there are none.
    for (const QString& name : ports.portNames) {
        if (!ports.portsToNotUse.contains(name))
            return name;
    }
    return QString();
}

int MIDIPortInfo::getNumInputPorts() const
{
    return inputs.numPorts;
}

int MIDIPortInfo::getNumOutputPorts() const
{
    return outputs.numPorts;
}

bool MIDIPortInfo::hasAnyInputPorts() const
{
    return inputs.numPorts > 0;
}

bool MIDIPortInfo::hasAnyOutputPorts() const
{
    return outputs.numPorts > 0;
}

bool MIDIPortInfo::hasInputPortNamed(const QString& name) const
{
    return _hasPortNamed(inputs, name);
}

bool MIDIPortInfo::hasOutputPortNamed(const QString& name) const
{
    return _hasPortNamed(outputs, name);
}

int MIDIPortInfo::getIndexOfInputPortNamed(QString name) const
{
    return _indexOfPortNamed(inputs, name);
}

int MIDIPortInfo::getIndexOfOutputPortNamed(QString name) const
{
    return _indexOfPortNamed(outputs, name);
}

QString MIDIPortInfo::getNameOfInputPortAtIndex(int index) const
{
    return _nameAtIndex(inputs, index);
}

QString MIDIPortInfo::getNameOfOutputPortAtIndex(int index) const
{
    return _nameAtIndex(outputs, index);
}

QString MIDIPortInfo::getNameOfFirstInputPort() const
{
    return _nameAtIndex(inputs, 0);
}

QString MIDIPortInfo::getNameOfFirstOutputPort() const
{
    return _nameAtIndex(outputs, 0);
}

QStringList MIDIPortInfo::getInputPortNames() const
{
    // Returns a copy, so callers cannot change the directory's own list.
    return QStringList(inputs.portNames.cbegin(), inputs.portNames.cend());
}

QStringList MIDIPortInfo::getOutputPortNames() const
{
    return QStringList(outputs.portNames.cbegin(), outputs.portNames.cend());
}

bool MIDIPortInfo::doesInputPortHaveAnAlias(const QString& name) const
{
    return _hasAlias(inputs, name);
}

bool MIDIPortInfo::doesOutputPortHaveAnAlias(const QString& name) const
{
    return _hasAlias(outputs, name);
}

QString MIDIPortInfo::getInputPortAlias(const QString& name) const
{
    return _aliasOf(inputs, name);
}

QString MIDIPortInfo::getOutputPortAlias(const QString& name) const
{
    return _aliasOf(outputs, name);
}

void MIDIPortInfo::setInputPortAlias(const QString& portName, const QString& alias)
{
    if (!_hasPortNamed(inputs, portName))
        return;
    // An alias equal to the port name is stored, but reads as no alias through _hasAlias.
    inputs.aliases.insert(portName, alias);
    emit inputPortAliasedTo(portName, alias);
}

void MIDIPortInfo::setOutputPortAlias(const QString& portName, const QString& alias)
{
    if (!_hasPortNamed(outputs, portName))
        return;
    outputs.aliases.insert(portName, alias);
    emit outputPortAliasedTo(portName, alias);
}

QString MIDIPortInfo::getInputPortAliasedTo(const QString& alias) const
{
    return _portAliasedTo(inputs, alias);
}

QString MIDIPortInfo::getOutputPortAliasedTo(const QString& alias) const
{
    return _portAliasedTo(outputs, alias);
}

QString MIDIPortInfo::getAliasOfUnavailableInputPortNamed(const QString& name) const
{
    // Filled only at load, from stored entries whose port was not listed; setting aliases later
    // never adds here.
    return inputs.unavailableAliases.value(name);
}

QString MIDIPortInfo::getAliasOfUnavailableOutputPortNamed(const QString& name) const
{
    return outputs.unavailableAliases.value(name);
}

bool MIDIPortInfo::shouldInputPortBeUsed(const QString& name) const
{
    // Works for any name, present or not. Any name missing from the not-use list counts as used.
    return !inputs.portsToNotUse.contains(name);
}

bool MIDIPortInfo::shouldOutputPortBeUsed(const QString& name) const
{
    return !outputs.portsToNotUse.contains(name);
}

void MIDIPortInfo::setUseInputPort(const QString& name, bool use)
{
    _setUse(inputs, name, use);
}

void MIDIPortInfo::setUseOutputPort(const QString& name, bool use)
{
    _setUse(outputs, name, use);
}

QString MIDIPortInfo::getDefaultInputPortName() const
{
    return _defaultPortName(inputs);
}

QString MIDIPortInfo::getDefaultOutputPortName() const
{
    return _defaultPortName(outputs);
}

QStringList getInputPortNames()
{
    // Each free function goes through GetInstance, so whichever is called first may list the
    // system ports.
    return MIDIPortInfo::GetInstance()->getInputPortNames();
}

QStringList getOutputPortNames()
{
    return MIDIPortInfo::GetInstance()->getOutputPortNames();
}

QString getNameOfFirstInputPort()
{
    return MIDIPortInfo::GetInstance()->getNameOfFirstInputPort();
}

QString getNameOfFirstOutputPort()
{
    return MIDIPortInfo::GetInstance()->getNameOfFirstOutputPort();
}

bool hasInputPortNamed(const QString& name)
{
    return MIDIPortInfo::GetInstance()->hasInputPortNamed(name);
}

bool hasOutputPortNamed(const QString& name)
{
    return MIDIPortInfo::GetInstance()->hasOutputPortNamed(name);
}

bool hasAnyInputPorts()
{
    return MIDIPortInfo::GetInstance()->hasAnyInputPorts();
}

bool hasAnyOutputPorts()
{
    return MIDIPortInfo::GetInstance()->hasAnyOutputPorts();
}
